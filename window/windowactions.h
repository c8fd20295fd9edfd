#ifndef QUILLARY_WINDOWACTIONS_H
#define QUILLARY_WINDOWACTIONS_H

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <utility>

class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace quillary {

// Every command of the window as an action with its shortcut. The buttons and the list's
// context menu trigger these same actions, so a shortcut, a click and a menu entry can never
// drift apart.
class WindowActions : public QObject
{
    Q_OBJECT

public:
    struct Buttons
    {
        QPushButton *install, *uninstall, *compare, *exportList, *favorite, *charMap,
            *exportFile, *addTag, *filterByTag, *similar;
    };

    // Actions are window-wide (their shortcuts work wherever the focus is in the window), but
    // clearSearch belongs to the search box and uninstall to the list: in the text boxes
    // Escape and Delete edit.
    WindowActions(QWidget *window, QWidget *searchBox, QListWidget *list, const Buttons &buttons);

    QAction *find = nullptr;
    QAction *clearSearch = nullptr;
    QAction *install = nullptr;
    QAction *uninstall = nullptr;
    QAction *favorite = nullptr;
    QAction *addTag = nullptr;
    QAction *filterByTag = nullptr;
    QAction *exportList = nullptr;
    QAction *exportFile = nullptr;
    QAction *compare = nullptr;
    QAction *charMap = nullptr;
    QAction *similar = nullptr;
    QAction *glyphInspector = nullptr;
    QAction *sizeUp = nullptr;
    QAction *sizeDown = nullptr;
    QAction *sizeReset = nullptr;
    QAction *quit = nullptr;
    QAction *copyName = nullptr;
    QAction *specimen = nullptr;
    // On every selected family; the doctor lives in the header menu.
    QAction *disableFonts = nullptr;
    QAction *enableFonts = nullptr;
    QAction *fontDoctor = nullptr;
    // The collections: the filter in force saved under a name, and the chosen collection's edit,
    // rename, delete and export; the import of a collection file.
    QAction *saveCollection = nullptr;
    QAction *editCollection = nullptr;
    QAction *renameCollection = nullptr;
    QAction *deleteCollection = nullptr;
    QAction *exportCollection = nullptr;
    QAction *importCollection = nullptr;

    // Runs run (while context lives) when the action is triggered, unless a modal dialog is
    // open: the guard stands for shortcuts that reach the window all the same (a key event
    // sent to it directly), since a second command started under an open dialog would run in
    // its nested loop.
    template <typename Run>
    static void bind(QAction *action, QObject *context, Run run)
    {
        connect(action, &QAction::triggered, context, [run = std::move(run)] {
            if (!QApplication::activeModalWidget())
                run();
        });
    }

    // The actions' names and the buttons' tooltips in the catalogue in force.
    void retranslate();

    // The commands that act on one family, for the list's context menu. The caller runs and
    // deletes the menu; a chosen entry of its "remove tag" submenu emits removeTagRequested.
    QMenu *contextMenu(const QString &family, bool installed, int selectedCount,
                       const QStringList &tags);

signals:
    void removeTagRequested(const QString &family, const QString &tag);

private:
    QAction *add(QWidget *owner, const char *objectName, const QList<QKeySequence> &keys);
    QList<std::pair<QPushButton *, QAction *>> buttonActions() const;

    QWidget *m_window;
    Buttons m_buttons;
};

} // namespace quillary

#endif
