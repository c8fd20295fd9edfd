/*
 * Connects each shortcut action of WindowActions to a lambda on the window, the search box, the
 * preview or the list through WindowActions::bind.
 */
#include "window/keycommands.h"

#include "window/familylist.h"
#include "window/previewpanel.h"
#include "window/windowactions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>

namespace quillary {

void bindKeyCommands(const WindowActions &actions, const KeyCommandTargets &targets)
{
    QWidget *window = targets.window;
    QLineEdit *box = targets.searchBox;
    PreviewPanel &preview = targets.preview;
    const FamilyList &list = targets.list;
    WindowActions::bind(actions.find, window, [box] {
        box->setFocus(Qt::ShortcutFocusReason);
        box->selectAll();
    });
    // Esc first empties a box that has text, which sends the box's own change; only an Esc on an
    // already empty box calls search directly.
    WindowActions::bind(actions.clearSearch, window, [box, search = targets.search] {
        if (box->text().isEmpty())
            search(QString());
        else
            box->clear();
    });
    // The lambdas hold references to preview and list and raw pointers to window and box, so these
    // must outlive the bindings.
    WindowActions::bind(actions.sizeUp, window,
                        [&preview] { preview.changeSize(PreviewPanel::SizeStep); });
    WindowActions::bind(actions.sizeDown, window,
                        [&preview] { preview.changeSize(-PreviewPanel::SizeStep); });
    WindowActions::bind(actions.sizeReset, window, [&preview] { preview.resetSize(); });
    // close() runs the window's close event, which saves the settings and the store.
    WindowActions::bind(actions.quit, window, [window] { window->close(); });
    // With no current family the clipboard is left as it was.
    WindowActions::bind(actions.copyName, window, [&list] {
        if (const QString family = list.currentFamily(); !family.isEmpty())
            QGuiApplication::clipboard()->setText(family);
    });
}

} // namespace quillary
