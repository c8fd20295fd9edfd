#ifndef QUILLARY_KEYCOMMANDS_H
#define QUILLARY_KEYCOMMANDS_H

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace quillary {

class FamilyList;
class PreviewPanel;
class WindowActions;

// The commands that have a shortcut but no slot of their own: finding (the search box takes the
// focus with its text selected), clearing the search, the preview's size up, down and back,
// quitting (closing the window, which saves), and copying the current family's name.
struct KeyCommandTargets
{
    QWidget *window;
    QLineEdit *searchBox;
    PreviewPanel &preview;
    const FamilyList &list;
    // Runs the search for a text; Esc in an empty box runs it for none, since the box then
    // sends no change, yet a "show in list" of similar families must still clear.
    std::function<void(const QString &)> search;
};

void bindKeyCommands(const WindowActions &actions, const KeyCommandTargets &targets);

} // namespace quillary

#endif // QUILLARY_KEYCOMMANDS_H
