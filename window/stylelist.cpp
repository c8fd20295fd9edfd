/*
 * Keeps the style list of the shown family and the disabled-styles rule file in step. showFamily
 * lists the family's faces, each checked unless the rule file names it. Toggling a mark rewrites
 * the whole rule list through writeDisabledStyles. A family's faces are those coverage lists plus
 * the disabled ones it no longer lists, so the count of styles off is compared against a stable
 * total. When a change makes a family fully off, or brings it back, the font list is rebuilt
 * through reloadList and the family's row is selected again.
 */
#include "window/stylelist.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSignalBlocker>

namespace quillary {

namespace {

// Item data roles carrying what onItemChanged needs to find and rebuild the face's rule entry,
// apart from the row's shown text.
constexpr int FileRole = Qt::UserRole + 1;
constexpr int IndexRole = Qt::UserRole + 2;
constexpr int CollectionRole = Qt::UserRole + 3;
constexpr int StyleRole = Qt::UserRole + 4;
// The font list row's tooltip was written here (and may be replaced).
constexpr int StylesOffRole = Qt::UserRole + 45;

// Only file and face index are compared; the family and style names play no part.
bool isOff(const QList<DisabledStyle> &off, const QString &file, int index)
{
    for (const DisabledStyle &style : off) {
        if (style.file == file && style.index == index)
            return true;
    }
    return false;
}

// With one of three styles off this reads "1/3 样式已停用".
QString stylesOffText(int off, int total)
{
    return QCoreApplication::translate("MainWindow", "%1/%2 样式已停用").arg(off).arg(total);
}

} // namespace

StyleList::StyleList(QListWidget *styles, QListWidget *fontList, FamilyFacts &facts,
                     StatusLine &status, std::function<void()> reloadList, QObject *parent)
    : QObject(parent)
    , m_styles(styles)
    , m_fontList(fontList)
    , m_facts(facts)
    , m_status(status)
    , m_reloadList(std::move(reloadList))
{
    connect(m_styles, &QListWidget::itemChanged, this, &StyleList::onItemChanged);
}

QList<StyleList::Face> StyleList::facesOf(const QString &family, const QList<DisabledStyle> &off)
{
    QList<Face> faces;
    FontCoverage &coverage = m_facts.coverage();
    // Faces come in coverage's order; disabled faces that coverage does not list follow at the
    // end.
    for (const FamilyFace &face : coverage.facesOf(coverage.entryOf(family))) {
        // A variable font as a whole: its named instances are its styles.
        if (face.variable && face.instance() == 0 && face.style.isEmpty())
            continue;
        // A face counts as in a collection when its index is nonzero or its file ends in .ttc or
        // .otc in any case, so index 0 of a collection file is marked too.
        const bool collection = face.index != 0
                                || QFileInfo(face.file).suffix().compare(QLatin1String("ttc"), Qt::CaseInsensitive) == 0
                                || QFileInfo(face.file).suffix().compare(QLatin1String("otc"), Qt::CaseInsensitive) == 0;
        faces.append({face.style, face.file, face.index, collection});
    }
    for (const DisabledStyle &style : off) {
        if (style.family != family)
            continue;
        bool listed = false;
        // A disabled face that coverage still lists is not appended a second time.
        for (const Face &face : std::as_const(faces))
            listed = listed || (face.file == style.file && face.index == style.index);
        if (!listed)
            faces.append({style.style, style.file, style.index, style.inCollection});
    }
    return faces;
}

void StyleList::showFamily(const QString &family)
{
    m_family = family;
    // Blocked so that adding rows and setting their check states does not reach onItemChanged and
    // rewrite the rule file.
    const QSignalBlocker blocker(m_styles);
    m_styles->clear();
    if (family.isEmpty())
        return;
    // A rule file that cannot be read counts as no styles off, so every face shows checked.
    const QList<DisabledStyle> off = readDisabledStyles().value_or(QList<DisabledStyle>());
    for (const Face &face : facesOf(family, off)) {
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 — %2").arg(face.style, QFileInfo(face.file).fileName()), m_styles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(isOff(off, face.file, face.index) ? Qt::Unchecked : Qt::Checked);
        item->setToolTip(face.file);
        item->setData(FileRole, face.file);
        item->setData(IndexRole, face.index);
        item->setData(CollectionRole, face.inCollection);
        item->setData(StyleRole, face.style);
    }
}

void StyleList::onItemChanged(QListWidgetItem *item)
{
    // Read fresh on each change, so entries written to the rule file since the list was filled are
    // kept.
    std::optional<QList<DisabledStyle>> off = readDisabledStyles();
    const QString file = item->data(FileRole).toString();
    const int index = item->data(IndexRole).toInt();
    const bool enable = item->checkState() == Qt::Checked;
    if (off) {
        // Any entry for this face is removed first, so enabling deletes it and disabling replaces
        // it rather than adding a second one.
        off->removeIf([&](const DisabledStyle &style) {
            return style.file == file && style.index == index;
        });
        if (!enable)
            off->append({m_family, item->data(StyleRole).toString(), file, index,
                         item->data(CollectionRole).toBool()});
    }
    // Taken before the write, so it can be compared with the state after it to see whether the
    // family crossed between partly and fully off.
    const bool wasFullyOff = fullyOffFamilies().contains(m_family);
    if (!off || !writeDisabledStyles(*off)) {
        const QSignalBlocker blocker(m_styles);
        // The click is undone under a signal blocker, so the restored mark does not come back here
        // as another change.
        item->setCheckState(enable ? Qt::Unchecked : Qt::Checked);
        m_status.show(QCoreApplication::translate("MainWindow", "无法写入样式规则文件: %1")
                          .arg(disabledStylesRulePath()));
        return;
    }
    m_status.show((enable ? QCoreApplication::translate("MainWindow", "已启用样式: %1 %2")
                          : QCoreApplication::translate("MainWindow", "已停用样式: %1 %2"))
                      .arg(m_family, item->data(StyleRole).toString()));
    // Given the list just written, so the tooltip's count matches the file without reading it
    // again.
    markRow(m_family, *off);
    if (fullyOffFamilies().contains(m_family) != wasFullyOff && m_reloadList) {
        // Queued: the list build refills this list, whose item is still reporting its change.
        QMetaObject::invokeMethod(
            this,
            [this, family = m_family] {
                m_reloadList();
                // The rebuilt list holds new items, so the family's row is found again by its
                // exact name.
                const QList<QListWidgetItem *> rows =
                    m_fontList->findItems(family, Qt::MatchExactly);
                if (!rows.isEmpty())
                    m_fontList->setCurrentItem(rows.first());
            },
            Qt::QueuedConnection);
    }
}

// A family is fully off when it has at least as many rule entries as faces, counting the disabled
// ones. With four faces and three entries, facesOf gives 4 and 3 < 4 keeps the family; a fourth
// entry makes it 4 >= 4. An unreadable file gives an empty set.
QSet<QString> StyleList::fullyOffFamilies()
{
    const QList<DisabledStyle> off = readDisabledStyles().value_or(QList<DisabledStyle>());
    QHash<QString, int> counts;
    for (const DisabledStyle &style : off)
        ++counts[style.family];
    QSet<QString> families;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() >= facesOf(it.key(), off).size())
            families.insert(it.key());
    }
    return families;
}

void StyleList::markRow(const QString &family, const QList<DisabledStyle> &off)
{
    const QList<QListWidgetItem *> rows = m_fontList->findItems(family, Qt::MatchExactly);
    if (rows.isEmpty())
        return;
    int count = 0;
    for (const DisabledStyle &style : off)
        count += style.family == family ? 1 : 0;
    const int total = int(facesOf(family, off).size());
    for (QListWidgetItem *row : rows) {
        // Another tooltip (a disabled family, unknown languages) says more: it stays.
        if (!row->toolTip().isEmpty() && !row->data(StylesOffRole).toBool())
            continue;
        // StylesOffRole marks this tooltip as the style count, so a later call may replace or
        // clear it while other tooltips stay.
        row->setToolTip(count > 0 ? stylesOffText(count, total) : QString());
        row->setData(StylesOffRole, count > 0);
    }
}

void StyleList::markRows()
{
    const QList<DisabledStyle> off = readDisabledStyles().value_or(QList<DisabledStyle>());
    QStringList families;
    for (const DisabledStyle &style : off) {
        if (!families.contains(style.family))
            families << style.family;
    }
    for (const QString &family : std::as_const(families))
        markRow(family, off);
}

void StyleList::enableAll(const QStringList &families)
{
    // An unreadable rule file leaves everything as it is.
    std::optional<QList<DisabledStyle>> off = readDisabledStyles();
    if (!off)
        return;
    const qsizetype before = off->size();
    off->removeIf([&](const DisabledStyle &style) { return families.contains(style.family); });
    // Read before the write, so it names the families that were fully off before their styles come
    // back.
    const QSet<QString> wereFullyOff = fullyOffFamilies();
    // When nothing was removed, there is no write and no refresh.
    if (off->size() == before || !writeDisabledStyles(*off))
        return;
    for (const QString &family : families)
        markRow(family, *off);
    // The list is rebuilt only when one of these families was fully off, since only those rows
    // change between disabled and enabled.
    bool rowsChange = false;
    for (const QString &family : families)
        rowsChange = rowsChange || wereFullyOff.contains(family);
    if (rowsChange && m_reloadList) {
        const QString current = m_family;
        m_reloadList();
        const QList<QListWidgetItem *> rows = m_fontList->findItems(current, Qt::MatchExactly);
        if (!rows.isEmpty())
            m_fontList->setCurrentItem(rows.first());
    }
    // The shown family's marks are redrawn from the new file; showFamily blocks signals, so this
    // causes no further writes.
    if (families.contains(m_family))
        showFamily(m_family);
}

} // namespace quillary
