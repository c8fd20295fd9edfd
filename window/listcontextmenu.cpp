/*
 * Shows the font list's context menu for the current row and deletes the menu afterwards.
 */
#include "window/listcontextmenu.h"

#include "core/familytags.h"
#include "core/installedfonts.h"
#include "window/windowactions.h"

#include <QListWidget>
#include <QMenu>

namespace quillary {

void popUpListContextMenu(QListWidget *list, const QPoint &pos, WindowActions &actions,
                          const FamilyTags &tags, const InstalledFonts &installed)
{
    const QListWidgetItem *current = list->currentItem();
    if (!current)
        return;
    const QRect row = list->visualItemRect(current);
    // pos is in viewport coordinates, as visualItemRect is, which is why the viewport maps it to
    // global coordinates below.
    const QPoint at = row.contains(pos) ? pos : row.center();
    const QString family = current->text();
    const QSet<QString> tagSet = tags.tags().value(family);
    // A QSet has no order, so the tags are sorted case-sensitively to list them the same way each
    // time.
    QStringList familyTags(tagSet.cbegin(), tagSet.cend());
    familyTags.sort(Qt::CaseSensitive);

    QMenu *menu = actions.contextMenu(family, installed.isInstalled(family),
                                      int(list->selectedItems().size()), familyTags);
    menu->exec(list->viewport()->mapToGlobal(at));
    // An entry may have started a nested loop (a dialog) that is still unwinding.
    menu->deleteLater();
}

} // namespace quillary
