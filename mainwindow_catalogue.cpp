#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/familyfacts.h"
#include "core/fontfileregistry.h"
#include "core/glyphfallback.h"
#include "widgets/slicedwork.h"

#include <QBrush>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QTimer>

namespace {

// A favourite row is drawn in blue with a star; any other row in black without an icon.
void showFavouriteMark(QListWidgetItem *item, bool isFavourite)
{
    static const QBrush plain(Qt::black);
    static const QBrush favourite(Qt::blue);
    // A row already marked right is left alone: every change of an item makes the list lay out
    // again, and after a single toggle nearly every row is right.
    if (item->foreground() == (isFavourite ? favourite : plain)
        && item->icon().isNull() != isFavourite)
        return;
    item->setForeground(isFavourite ? favourite : plain);
    // Made once: loading the icon reads and parses its file.
    static const QIcon *const mark = new QIcon(QStringLiteral(":/icons/favorite.svg"));
    item->setIcon(isFavourite ? *mark : QIcon());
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
    m_foundrySplitRows = quillary::foundrySplitRows(listed);
    // Rows of a family split by foundry also wear the favourite mark kept under its plain name.
    for (auto it = m_foundrySplitRows.cbegin(); it != m_foundrySplitRows.cend(); ++it) {
        if (!m_favoriteFonts.contains(it.value()))
            continue;
        const QList<QListWidgetItem *> items = ui->fontList->findItems(it.key(), Qt::MatchExactly);
        for (QListWidgetItem *item : items)
            showFavouriteMark(item, true);
    }
    // Before the first paint only the filter's fixed entries are made, unless a language is
    // chosen and decides which rows show.
    m_detailsPending = m_beforeFirstPaint && m_languageFilterKey.isEmpty();
    if (m_detailsPending)
        resetLanguageFilter(listed);
    else
        refreshLanguageFilter(listed);
    // The faces for the names' other scripts are chosen between events, before their rows
    // scroll into view: each new one would cost that frame tens of milliseconds.
    ui->fontList->ensurePolished();
    quillary::GlyphFallback::shared().prepare(listed, ui->fontList->font());

    ui->state_abel->setText(tr("已加载 %1 种字体").arg(families.size()));

    // setCurrentRow does not emit itemClicked, so the panels are refreshed by hand, now; the
    // refresh that emptying the list and choosing row 0 scheduled would show row 0 once more.
    if (ui->fontList->count() > 0) {
        ui->fontList->setCurrentRow(0);
        if (m_detailsPending)
            onTextChanged();
        else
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
    for (int row = 0; row < ui->fontList->count(); ++row)
        markFavorite(ui->fontList->item(row));
}

void MainWindow::markFavorite(QListWidgetItem *item)
{
    showFavouriteMark(item, isFavouriteRow(item->text()));
}

QString MainWindow::plainFamilyOfRow(const QString &row) const
{
    return m_foundrySplitRows.value(row, row);
}

bool MainWindow::isFavouriteRow(const QString &row) const
{
    return m_favoriteFonts.contains(row) || m_favoriteFonts.contains(plainFamilyOfRow(row));
}

QSet<QString> MainWindow::tagsOfRow(const QString &row) const
{
    QSet<QString> tags = m_fontTags.value(row);
    const QString plain = plainFamilyOfRow(row);
    if (plain != row)
        tags.unite(m_fontTags.value(plain));
    return tags;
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
    m_familyFacts->reserve(ui->fontList->count());
    return quillary::runSliced(
        this, families, [this](const QString &family) { m_familyFacts->measure(family); },
        {tr("正在分析字体…"), tr("取消")});
}
