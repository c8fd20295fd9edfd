#include "window/familylist.h"

#include "core/familytags.h"
#include "core/fontfileregistry.h"
#include "core/glyphfallback.h"
#include "widgets/familyitemdelegate.h"
#include "window/statusline.h"

#include <QBrush>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QIcon>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPalette>

namespace quillary {

namespace {

// A favourite row is drawn in blue with a star; any other row in black without an icon. A row
// of a family disabled for every program is dimmed, and marked unless the star marks it. The
// dimmed tones keep a contrast of 4.5:1 on the rows' light grey, plain or hovered.
void showRowMarks(QListWidgetItem *item, bool isFavorite, bool isDisabled = false)
{
    static const QBrush plain(Qt::black);
    static const QBrush favorite(Qt::blue);
    static const QBrush dimmed(QColor(0x6b, 0x6b, 0x6b));
    static const QBrush dimmedFavorite(QColor(0x40, 0x57, 0xb0));
    const QBrush &wanted = isDisabled ? (isFavorite ? dimmedFavorite : dimmed)
                                      : (isFavorite ? favorite : plain);
    // Made once: loading an icon reads and parses its file.
    static const QIcon *const star = new QIcon(QStringLiteral(":/icons/favorite.svg"));
    static const QIcon *const off = new QIcon(QStringLiteral(":/icons/disabled.svg"));
    // A row already marked right is left alone: every change of an item makes the list lay out
    // again, and after a single toggle nearly every row is right. The colour and the disabled
    // flag together say which icon the row has.
    const bool disabledMark = item->data(DisabledFamilyRole).toBool();
    if (item->foreground() == wanted && disabledMark == isDisabled)
        return;
    item->setForeground(wanted);
    // The colour and the icon are lost on a screen reader: the row's description says them.
    // The name stays the family's, as the search and the other panels know it.
    QStringList states;
    if (isFavorite)
        //: Spoken after a family's name in the font list.
        states << QCoreApplication::translate("MainWindow", "已收藏");
    if (isDisabled)
        //: Spoken after a family's name in the font list.
        states << QCoreApplication::translate("MainWindow", "已停用");
    item->setData(Qt::AccessibleDescriptionRole,
                  states.join(QCoreApplication::translate("MainWindow", "，")));
    item->setIcon(isFavorite ? *star : isDisabled ? *off : QIcon());
    if (disabledMark != isDisabled) {
        item->setData(DisabledFamilyRole, isDisabled);
        item->setToolTip(isDisabled ? QCoreApplication::translate("MainWindow", "已对所有程序停用")
                                    : QString());
    }
}

} // namespace

FamilyList::FamilyList(QListWidget *list, const FamilyTags &tags, StatusLine &status,
                       QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_tags(tags)
    , m_status(status)
{
    m_refresh.setSingleShot(true);
    m_refresh.setInterval(0);
    connect(&m_refresh, &QTimer::timeout, this, &FamilyList::refreshNow);
    connect(m_list, &QListWidget::itemClicked, this, &FamilyList::onItemClicked);
    connect(m_list, &QListWidget::currentItemChanged, this, &FamilyList::onCurrentItemChanged);
}

void FamilyList::setUp()
{
    // Selected rows are darker than the accent green, and a selected row under the pointer
    // keeps a dark background: white text keeps a contrast of at least 4.5:1 on both. Hovered
    // rows keep their own text colour (black, or the favourites' blue) on the light grey.
    m_list->setStyleSheet(QStringLiteral(
        "QListWidget { outline: 0; border: 1px solid #eeeeee; border-radius: 0; }"
        "QListWidget::item { padding: 5px; border: none; border-radius: 0; }"
        "QListWidget::item:selected { background-color: #00785a; color: white; }"
        "QListWidget::item:hover { background-color: #eeeeee; }"
        "QListWidget:focus { border: 2px solid #00785a; }"
        "QListWidget::item:selected:hover { background-color: #006b50; color: white; }"));
    // Every row has the same font and padding; without this the list measures each of its rows
    // on every relayout, which is what a search keystroke costs with many thousand families.
    m_list->setUniformItemSizes(true);
    // Family names in scripts the window font lacks are drawn in faces chosen for them.
    m_list->setItemDelegate(new FamilyItemDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectItems);

    QPalette palette = m_list->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, QColor(0, 120, 215));
    palette.setBrush(QPalette::All, QPalette::HighlightedText, Qt::white);
    m_list->setPalette(palette);
}

void FamilyList::setOwnFontNames(bool on)
{
    if (auto *delegate = qobject_cast<FamilyItemDelegate *>(m_list->itemDelegate()))
        delegate->setOwnFontNames(on);
}

bool FamilyList::ownFontNames() const
{
    const auto *delegate = qobject_cast<FamilyItemDelegate *>(m_list->itemDelegate());
    return delegate && delegate->ownFontNames();
}

void FamilyList::holdOwnFontNames(bool held)
{
    if (auto *delegate = qobject_cast<FamilyItemDelegate *>(m_list->itemDelegate()))
        delegate->nameImages().setHeld(held);
}

QStringList FamilyList::load()
{
    m_list->clear();
    QStringList families = QFontDatabase::families(QFontDatabase::Any);
    // A disabled family whose files are gone, or not registered yet, keeps its row: it is the
    // only way to enable it again.
    for (const QString &family : std::as_const(m_disabled)) {
        if (!families.contains(family))
            families.append(family);
    }
    families.sort(Qt::CaseSensitive);

    const QBrush background(QColor(240, 240, 240));
    QStringList listed;
    listed.reserve(families.size());
    for (const QString &family : std::as_const(families)) {
        if (!isListedFamilyName(family))
            continue;
        listed.append(family);
        auto *item = new QListWidgetItem(family);
        item->setBackground(background);
        showRowMarks(item, m_tags.favorites().contains(family), m_disabled.contains(family));
        m_list->insertItem(m_list->count(), item);
    }
    m_search.reset(listed);
    m_foundrySplitRows = foundrySplitRows(listed);
    // Rows of a family split by foundry also wear the favourite mark kept under its plain name.
    for (auto it = m_foundrySplitRows.cbegin(); it != m_foundrySplitRows.cend(); ++it) {
        if (!m_tags.favorites().contains(it.value()))
            continue;
        for (QListWidgetItem *item : m_list->findItems(it.key(), Qt::MatchExactly))
            showRowMarks(item, true, m_disabled.contains(it.key()));
    }
    // The faces for the names' other scripts are chosen between events, before their rows
    // scroll into view: each new one would cost that frame tens of milliseconds.
    m_list->ensurePolished();
    GlyphFallback::shared().prepare(listed, m_list->font());

    m_status.show(QCoreApplication::translate("MainWindow", "已加载 %1 种字体")
                      .arg(families.size()));
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Emptying the list and choosing row 0 scheduled a refresh; the caller shows row 0 itself.
    m_refresh.stop();
    return listed;
}

QString FamilyList::currentFamily() const
{
    const QListWidgetItem *current = m_list->currentItem();
    return current ? current->text() : QString();
}

QStringList FamilyList::selectedFamilies() const
{
    QStringList families;
    for (const QListWidgetItem *item : m_list->selectedItems())
        families << item->text();
    return families;
}

QStringList FamilyList::families()
{
    return searchIndex().families();
}

bool FamilyList::contains(const QString &family) const
{
    return !m_list->findItems(family, Qt::MatchExactly).isEmpty();
}

bool FamilyList::selectFamily(const QString &family)
{
    const QList<QListWidgetItem *> matches = m_list->findItems(family, Qt::MatchExactly);
    if (matches.isEmpty())
        return false;
    m_list->setCurrentItem(matches.first());
    refreshNow();
    return true;
}

// From the index built with the list; rebuilt from the rows themselves should the two ever
// disagree.
FamilySearchIndex &FamilyList::searchIndex()
{
    bool same = m_search.size() == m_list->count();
    for (int row = 0; same && row < m_list->count(); row += qMax(1, m_list->count() / 16))
        same = m_list->item(row)->text() == m_search.families().at(row);
    if (!same) {
        QStringList families;
        families.reserve(m_list->count());
        QList<bool> shown;
        shown.reserve(m_list->count());
        for (int row = 0; row < m_list->count(); ++row) {
            families.append(m_list->item(row)->text());
            shown.append(!m_list->isRowHidden(row));
        }
        m_search.reset(families);
        m_search.setShownRows(shown);
    }
    return m_search;
}

// Only rows whose state changes are touched (the index remembers what was applied last), and
// the list neither updates nor relayouts row by row: with tens of thousands of rows the hide
// calls themselves are most of a keystroke's work.
void FamilyList::applyVisibility(const QList<bool> &shown)
{
    FamilySearchIndex &index = searchIndex();
    const QList<bool> &applied = index.shownRows();
    bool changing = false;
    for (int row = 0; row < m_list->count() && row < shown.size(); ++row) {
        if (applied.at(row) == shown.at(row))
            continue;
        if (!changing) {
            m_list->setUpdatesEnabled(false);
            changing = true;
        }
        m_list->setRowHidden(row, !shown.at(row));
    }
    if (changing)
        m_list->setUpdatesEnabled(true);
    index.setShownRows(shown);
}

QString FamilyList::plainFamilyOfRow(const QString &row) const
{
    return m_foundrySplitRows.value(row, row);
}

bool FamilyList::isFavoriteRow(const QString &row) const
{
    const QSet<QString> &favorites = m_tags.favorites();
    return favorites.contains(row) || favorites.contains(plainFamilyOfRow(row));
}

QSet<QString> FamilyList::tagsOfRow(const QString &row) const
{
    QSet<QString> tags = m_tags.tags().value(row);
    const QString plain = plainFamilyOfRow(row);
    if (plain != row)
        tags.unite(m_tags.tags().value(plain));
    return tags;
}

QMap<QString, QSet<QString>> FamilyList::rowTags() const
{
    const QMap<QString, QSet<QString>> &tags = m_tags.tags();
    if (m_foundrySplitRows.isEmpty())
        return tags;
    QMap<QString, QSet<QString>> combined = tags;
    for (auto it = m_foundrySplitRows.cbegin(); it != m_foundrySplitRows.cend(); ++it) {
        const auto plain = tags.constFind(it.value());
        if (plain != tags.constEnd())
            combined[it.key()].unite(*plain);
    }
    return combined;
}

void FamilyList::updateFavoriteMarks()
{
    for (int row = 0; row < m_list->count(); ++row)
        markFavorite(m_list->item(row));
}

void FamilyList::markFavorite(QListWidgetItem *item)
{
    showRowMarks(item, isFavoriteRow(item->text()), m_disabled.contains(item->text()));
}

void FamilyList::setDisabledFamilies(const QSet<QString> &families)
{
    m_disabled = families;
}

bool FamilyList::isDisabledRow(const QString &row) const
{
    return m_disabled.contains(row);
}

bool FamilyList::keepCurrentShown(bool refresh)
{
    const int current = m_list->currentRow();
    if (current >= 0 && !m_list->isRowHidden(current))
        return false;
    const int row = nearestShownRow(qMax(0, current));
    if (row < 0 && current < 0)
        return false;
    if (row >= 0) {
        // A selection of several rows stays as the user made it (commands act on the rows of it
        // that show); a single selected row goes with the current row.
        const bool several = m_list->selectedItems().size() > 1;
        m_list->setCurrentRow(row, several ? QItemSelectionModel::Select
                                           : QItemSelectionModel::ClearAndSelect);
    } else {
        const bool several = m_list->selectedItems().size() > 1;
        m_list->setCurrentItem(nullptr);
        if (!several)
            m_list->clearSelection();
    }
    if (refresh) {
        m_refresh.stop();
        emit currentFamilyChanged(currentFamily());
    } else {
        m_refresh.stop();
    }
    return true;
}

int FamilyList::nearestShownRow(int row) const
{
    for (int r = row; r < m_list->count(); ++r) {
        if (!m_list->isRowHidden(r))
            return r;
    }
    for (int r = qMin(row, m_list->count()) - 1; r >= 0; --r) {
        if (!m_list->isRowHidden(r))
            return r;
    }
    return -1;
}

// The view's own keys can land on a hidden row (Home goes to row 0 whether it shows or not):
// the current row then moves on to the nearest row that shows, in the direction the key went
// where there is one.
void FamilyList::onCurrentItemChanged(QListWidgetItem *current, QListWidgetItem *previous)
{
    if (current && current->isHidden()) {
        const int row = m_list->row(current);
        const int before = previous ? m_list->row(previous) : -1;
        int target = -1;
        if (before >= 0 && before > row) {
            for (int r = row; r >= 0 && target < 0; --r)
                target = m_list->isRowHidden(r) ? -1 : r;
        }
        if (target < 0)
            target = nearestShownRow(row);
        if (target >= 0) {
            // Queued: the view is still inside its own change of the current row.
            QMetaObject::invokeMethod(
                this, [this, target] {
                    if (target < m_list->count() && m_list->currentItem()
                        && m_list->currentItem()->isHidden())
                        m_list->setCurrentRow(target);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    scheduleRefresh();
}

// Arrow keys, Page Up/Down, Home/End and type-ahead all move the current row. Refreshing the
// panels for every step of a held key would fall behind the key's repeat on a long list, so a
// change only schedules a refresh, unless one is already waiting: the refresh runs once the
// pending key events are handled and reads whichever row is current by then.
void FamilyList::scheduleRefresh()
{
    if (!m_refresh.isActive())
        m_refresh.start();
}

void FamilyList::refreshNow()
{
    m_refresh.stop();
    if (const QListWidgetItem *current = m_list->currentItem())
        emit currentFamilyChanged(current->text());
}

// A click is answered at once, for the clicked row; the refresh its press scheduled would only
// repeat that work.
void FamilyList::onItemClicked(QListWidgetItem *item)
{
    if (item == m_list->currentItem())
        m_refresh.stop();
    emit currentFamilyChanged(item->text());
}

} // namespace quillary
