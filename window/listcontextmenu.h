#ifndef QUILLARY_LISTCONTEXTMENU_H
#define QUILLARY_LISTCONTEXTMENU_H

class QListWidget;
class QPoint;

namespace quillary {

class FamilyTags;
class InstalledFonts;
class WindowActions;

// Runs the font list's context menu for its current row: the commands on one family
// (WindowActions::contextMenu), with the family's tags, in their order, to remove. It opens at
// pos, or at the row's centre when pos lies outside the row (the menu key). Nothing without a
// current row.
void popUpListContextMenu(QListWidget *list, const QPoint &pos, WindowActions &actions,
                          const FamilyTags &tags, const InstalledFonts &installed);

} // namespace quillary

#endif // QUILLARY_LISTCONTEXTMENU_H
