#ifndef QUILLARY_WHOLETEXTTIP_H
#define QUILLARY_WHOLETEXTTIP_H

class QComboBox;

namespace quillary {

// The width a combo box has for the text of its current entry (its edit field, less the
// entry's icon), under whatever style is in force.
int comboTextRoom(const QComboBox *box);

// From now on box shows its current entry's whole text as its tool tip whenever the text is
// wider than the box has room for (a count that grows, a narrow window), and no tool tip
// otherwise. For a box without a tool tip of its own.
void showWholeTextInToolTip(QComboBox *box);

} // namespace quillary

#endif // QUILLARY_WHOLETEXTTIP_H
