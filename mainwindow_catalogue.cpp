#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "widgets/slicedwork.h"

#include <QBrush>
#include <QComboBox>
#include <QLineEdit>
#include <QFontDatabase>
#include <QIcon>
#include <QInputDialog>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// A favourite row is drawn in blue with a star; any other row in black without an icon.
void showFavouriteMark(QListWidgetItem *item, bool isFavourite)
{
    static const QBrush plain(Qt::black);
    static const QBrush favourite(Qt::blue);
    item->setForeground(isFavourite ? favourite : plain);
    item->setIcon(isFavourite ? QIcon(QStringLiteral(":/icons/favorite.svg")) : QIcon());
}

} // namespace

// Rebuilds every row from the font database. Tags, favourites and the registry are untouched;
// any search or tag filter is dropped until the search text is edited again.
void MainWindow::loadFontList()
{
    if (m_listLoadsDeferred)
        return;
    ui->fontList->clear();

    QStringList families = QFontDatabase::families(QFontDatabase::Any);
    families.sort(Qt::CaseSensitive);

    const QBrush background(QColor(240, 240, 240));
    QStringList listed;
    listed.reserve(families.size());
    for (const QString &family : std::as_const(families)) {
        // Names beginning with "." are the platform's hidden fonts.
        if (family.isEmpty() || family.startsWith(QLatin1Char('.')))
            continue;
        listed.append(family);
        auto *item = new QListWidgetItem(family);
        item->setBackground(background);
        showFavouriteMark(item, m_favoriteFonts.contains(family));
        ui->fontList->insertItem(ui->fontList->count(), item);
    }
    m_familySearch.reset(listed);
    refreshLanguageFilter(listed);

    ui->state_abel->setText(tr("已加载 %1 种字体").arg(families.size()));

    // setCurrentRow does not emit itemClicked, so the panels are refreshed by hand, now; the
    // refresh that emptying the list and choosing row 0 scheduled would show row 0 once more.
    if (ui->fontList->count() > 0) {
        ui->fontList->setCurrentRow(0);
        onFontSelected(ui->fontList->item(0));
    }
    if (m_panelRefresh)
        m_panelRefresh->stop();
}

// Arrow keys, Page Up/Down, Home/End and type-ahead all move the current row. Refreshing the
// panels for every step of a held key would fall behind the key's repeat on a long list, so a
// change only schedules a refresh, unless one is already waiting: the refresh runs once the
// pending key events are handled and reads whichever row is current by then.
void MainWindow::scheduleCurrentFamilyRefresh()
{
    if (!m_panelRefresh->isActive())
        m_panelRefresh->start();
}

void MainWindow::refreshCurrentFamily()
{
    if (QListWidgetItem *current = ui->fontList->currentItem())
        onFontSelected(current);
}

std::optional<QString> MainWindow::currentFamilyOrWarn()
{
    const QListWidgetItem *current = ui->fontList->currentItem();
    if (!current) {
        QMessageBox::warning(this, tr("警告"), tr("请先选择一种字体"), QMessageBox::Ok);
        return std::nullopt;
    }
    return current->text();
}

void MainWindow::updateFavoriteMarks()
{
    for (int row = 0; row < ui->fontList->count(); ++row) {
        QListWidgetItem *item = ui->fontList->item(row);
        showFavouriteMark(item, m_favoriteFonts.contains(item->text()));
    }
}

// The rule lives in core so that it can be checked branch by branch; here it only gets its
// words. The figures come from m_familyFacts, once per family.
QString MainWindow::classifyFont(const QString &family)
{
    switch (m_familyFacts->category(family)) {
    case quillary::FontCategory::Monospace:
        return tr("等宽字体");
    case quillary::FontCategory::Serif:
        return tr("衬线字体");
    case quillary::FontCategory::Handwriting:
        return tr("手写字体");
    case quillary::FontCategory::Decorative:
        return tr("装饰字体");
    case quillary::FontCategory::SansSerif:
        break;
    }
    return tr("无衬线字体");
}

// Describes the face that familyFont(family) really gets (see quillary::FamilyFacts::style).
QString MainWindow::fontStyleName(const QString &family)
{
    const quillary::FaceStyle style = m_familyFacts->style(family);
    QStringList words;
    if (style.bold)
        words.append(tr("粗体"));
    if (style.italic)
        words.append(tr("斜体"));
    if (words.isEmpty())
        return tr("常规");
    return words.join(QStringLiteral(", "));
}

// Works out the category and style of every listed family that has none yet, before a pass that
// needs them all. Families the file reader declines cost a font engine each (tens of
// milliseconds on a Chinese desktop), so the work runs in slices behind a progress dialog once it
// gets long. False when the user cancelled.
bool MainWindow::measureListedFamilies()
{
    QStringList families;
    for (int row = 0; row < ui->fontList->count(); ++row) {
        const QString family = ui->fontList->item(row)->text();
        if (!m_familyFacts->hasFacts(family))
            families.append(family);
    }
    if (families.isEmpty())
        return true;
    return quillary::runSliced(
        this, families, [this](const QString &family) { m_familyFacts->measure(family); },
        {tr("正在分析字体…"), tr("取消")});
}

namespace {

// Hides and shows rows as `shown` says. Only rows whose state changes are touched (the index
// remembers what was applied last), and the list neither updates nor relayouts row by row:
// with tens of thousands of rows the hide calls themselves are most of a keystroke's work.
void applyRowVisibility(QListWidget *list, quillary::FamilySearchIndex &index,
                        const QList<bool> &shown)
{
    const QList<bool> &applied = index.shownRows();
    bool changing = false;
    for (int row = 0; row < list->count() && row < shown.size(); ++row) {
        if (applied.at(row) == shown.at(row))
            continue;
        if (!changing) {
            list->setUpdatesEnabled(false);
            changing = true;
        }
        list->setRowHidden(row, !shown.at(row));
    }
    if (changing)
        list->setUpdatesEnabled(true);
    index.setShownRows(shown);
}

// The rows' family names, from the index built with the list; read from the rows themselves
// should the two ever disagree.
quillary::FamilySearchIndex &searchIndexFor(QListWidget *list, quillary::FamilySearchIndex &index)
{
    bool same = index.size() == list->count();
    for (int row = 0; same && row < list->count(); row += qMax(1, list->count() / 16))
        same = list->item(row)->text() == index.families().at(row);
    if (!same) {
        QStringList families;
        families.reserve(list->count());
        QList<bool> shown;
        shown.reserve(list->count());
        for (int row = 0; row < list->count(); ++row) {
            families.append(list->item(row)->text());
            shown.append(!list->isRowHidden(row));
        }
        index.reset(families);
        index.setShownRows(shown);
    }
    return index;
}

} // namespace

// Every edit of the search box decides each row's hidden flag anew, so it also replaces the
// result of an earlier tag filter. Hiding a row leaves the current row and the selection alone.
void MainWindow::onSearchFonts(QString searchText)
{
    quillary::FamilySearchIndex &index = searchIndexFor(ui->fontList, m_familySearch);
    m_textFilterRows = index.matches(searchText, m_fontTags);
    applyLanguageFilter(!m_languageFilterKey.isEmpty());
}

// Leaves the search box as it is: its text may no longer describe what is visible until the
// next edit of it runs the search again.
void MainWindow::onFilterByTag()
{
    // A cancelled dialog returns an empty text, which shows every row.
    const QString tag = QInputDialog::getText(this, tr("按标签筛选"),
                                              tr("请输入标签名称 (留空显示所有):"),
                                              QLineEdit::Normal, QString());
    quillary::FamilySearchIndex &index = searchIndexFor(ui->fontList, m_familySearch);
    m_textFilterRows = index.tagFilterMatches(tag, m_fontTags);
    applyLanguageFilter(!m_languageFilterKey.isEmpty());
}

namespace {

// The language filter's entry for the families that draw the sample text; never a language key.
const QString SampleTextFilter = QStringLiteral(":sample");

// How long typing in the sample text must pause before the filter follows it: with tens of
// thousands of families, checking every one on each keystroke would make typing lag.
constexpr int SampleFilterDelayMs = 150;

} // namespace

void MainWindow::initLanguageFilter()
{
    m_sampleFilterTimer = new QTimer(this);
    m_sampleFilterTimer->setSingleShot(true);
    m_sampleFilterTimer->setInterval(SampleFilterDelayMs);
    connect(m_sampleFilterTimer, &QTimer::timeout, this, [this] { applyLanguageFilter(true); });
    const auto sampleChanged = [this] {
        if (m_languageFilterKey == SampleTextFilter)
            m_sampleFilterTimer->start();
    };
    connect(ui->textEdit, &QLineEdit::textChanged, this, sampleChanged);
    connect(ui->presetComboBox, &QComboBox::currentIndexChanged, this, sampleChanged);
    connect(ui->languageFilter, &QComboBox::currentIndexChanged, this,
            &MainWindow::onLanguageFilterChanged);
}

// Runs with every list build: the languages offered and their counts follow the families
// listed, and a chosen language that no family covers any more falls back to all languages.
void MainWindow::refreshLanguageFilter(const QStringList &families)
{
    quillary::FontCoverage &coverage = m_familyFacts->coverage();
    m_coverageEntries = coverage.entriesOf(families);
    for (int row = 0; row < m_coverageEntries.size() && row < ui->fontList->count(); ++row) {
        if (m_coverageEntries.at(row) == quillary::FontCoverage::UnknownEntry)
            ui->fontList->item(row)->setToolTip(tr("不知道这种字体支持哪些语言"));
    }

    const QSignalBlocker blocker(ui->languageFilter);
    ui->languageFilter->clear();
    ui->languageFilter->addItem(tr("所有语言"), QString());
    ui->languageFilter->addItem(tr("能显示当前预览文字"), SampleTextFilter);
    m_languageRank.clear();
    const QList<std::pair<QString, int>> counts = coverage.languageCounts(m_coverageEntries);
    for (const auto &[key, count] : counts) {
        m_languageRank.insert(key, int(m_languageRank.size()));
        ui->languageFilter->addItem(
            QStringLiteral("%1 (%2)").arg(quillary::languageDisplayName(key)).arg(count), key);
    }
    int index = ui->languageFilter->findData(m_languageFilterKey);
    if (m_languageFilterKey.isEmpty() || index < 0) {
        index = 0;
        m_languageFilterKey.clear();
    }
    ui->languageFilter->setCurrentIndex(index);

    m_textFilterRows = QList<bool>(families.size(), true);
    applyLanguageFilter(false);
}

void MainWindow::onLanguageFilterChanged(int index)
{
    m_languageFilterKey = ui->languageFilter->itemData(index).toString();
    applyLanguageFilter(true);
}

// Shows the rows that both the latest search or tag filter and the language filter accept.
void MainWindow::applyLanguageFilter(bool reportCount)
{
    quillary::FamilySearchIndex &index = searchIndexFor(ui->fontList, m_familySearch);
    quillary::FontCoverage &coverage = m_familyFacts->coverage();
    if (m_coverageEntries.size() != index.size())
        m_coverageEntries = coverage.entriesOf(index.families());

    QList<bool> shown = m_textFilterRows;
    shown.resize(index.size(), true);
    if (m_languageFilterKey == SampleTextFilter)
        m_languageFilterRows = coverage.drawing(m_coverageEntries, sampleText());
    else if (!m_languageFilterKey.isEmpty())
        m_languageFilterRows = coverage.covering(m_coverageEntries, m_languageFilterKey);
    else
        m_languageFilterRows.clear();
    for (qsizetype row = 0; row < m_languageFilterRows.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && m_languageFilterRows.at(row);
    applyRowVisibility(ui->fontList, index, shown);

    if (reportCount) {
        const qsizetype visible = std::count(shown.cbegin(), shown.cend(), true);
        ui->state_abel->setText(tr("显示 %1 / %2 种字体").arg(visible).arg(shown.size()));
    }
}

// The information panel's language line: the interface's language first when the family
// covers it, then the languages most families cover.
QString MainWindow::languageInfoLine(const QString &family)
{
    constexpr int MoreShown = 5;
    quillary::FontCoverage &coverage = m_familyFacts->coverage();
    const int entry = coverage.entryOf(family);
    if (entry == quillary::FontCoverage::UnknownEntry)
        return tr("语言: %1\n").arg(tr("未知"));
    QStringList keys = coverage.languagesOf(entry);
    if (keys.isEmpty())
        return tr("语言: %1\n").arg(tr("无"));

    const QString own = quillary::languageKeyOf(m_currentLanguage);
    // Languages with a name of their own come before bare tags QLocale cannot name.
    const auto named = [](const QString &key) { return quillary::languageDisplayName(key) != key; };
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        if ((a == own) != (b == own))
            return a == own;
        if (named(a) != named(b))
            return named(a);
        return m_languageRank.value(a, INT_MAX) < m_languageRank.value(b, INT_MAX);
    });
    const int shownCount = int(std::min<qsizetype>(keys.size(), MoreShown + (keys.first() == own ? 1 : 0)));
    QStringList names;
    for (int i = 0; i < shownCount; ++i)
        names << quillary::languageDisplayName(keys.at(i));
    QString line = names.join(QStringLiteral(", "));
    const int rest = int(keys.size()) - shownCount;
    if (rest > 0)
        line += QLatin1Char(' ') + tr("等 %1 种").arg(rest);
    return tr("语言: %1\n").arg(line);
}
