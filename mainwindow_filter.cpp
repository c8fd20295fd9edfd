#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/coverage.h"
#include "core/familyfacts.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <climits>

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

// The tag map as the rows see it: a row of a family split by foundry also has the tags kept
// under the plain family name. The map itself is handed on when no family is split.
QMap<QString, QSet<QString>> rowTags(const QMap<QString, QSet<QString>> &tags,
                                     const QHash<QString, QString> &splitRows)
{
    if (splitRows.isEmpty())
        return tags;
    QMap<QString, QSet<QString>> combined = tags;
    for (auto it = splitRows.cbegin(); it != splitRows.cend(); ++it) {
        const auto plain = tags.constFind(it.value());
        if (plain != tags.constEnd())
            combined[it.key()].unite(*plain);
    }
    return combined;
}

} // namespace

// Every edit of the search box decides each row's hidden flag anew, so it also replaces the
// result of an earlier tag filter. Hiding a row leaves the current row and the selection alone.
void MainWindow::onSearchFonts(QString searchText)
{
    quillary::FamilySearchIndex &index = searchIndexFor(ui->fontList, m_familySearch);
    m_textFilterRows = index.matches(searchText, rowTags(m_fontTags, m_foundrySplitRows));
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
    m_textFilterRows = index.tagFilterMatches(tag, rowTags(m_fontTags, m_foundrySplitRows));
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
// The filter's two fixed entries, every row shown; the languages follow with
// refreshLanguageFilter.
void MainWindow::resetLanguageFilter(const QStringList &families)
{
    const QSignalBlocker blocker(ui->languageFilter);
    ui->languageFilter->clear();
    ui->languageFilter->addItem(tr("所有语言"), QString());
    ui->languageFilter->addItem(tr("能显示当前预览文字"), SampleTextFilter);
    m_languageRank.clear();
    m_coverageEntries.clear();
    m_languageFilterRows.clear();
    m_textFilterRows = QList<bool>(families.size(), true);
}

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

// What a list build made before the first paint left out: the language filter's languages and
// the information panel of the current row.
void MainWindow::fillPendingDetails()
{
    if (!m_detailsPending)
        return;
    m_detailsPending = false;
    refreshLanguageFilter(searchIndexFor(ui->fontList, m_familySearch).families());
    if (QListWidgetItem *current = ui->fontList->currentItem())
        updateFontInfo(current->text());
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
