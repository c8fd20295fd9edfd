#ifndef QUILLARY_HEADERMENU_H
#define QUILLARY_HEADERMENU_H

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QPushButton;
class QWidget;

namespace quillary {

// The header's menu: the interface languages, installing for every program, the actions it is
// handed (the specimen export, disabling and enabling fonts, the doctor), reset and About. It is
// built anew on every language load so that its texts follow the catalogue; its own entries are
// told through the signals.
class HeaderMenu : public QObject
{
    Q_OBJECT

public:
    HeaderMenu(QPushButton *button, QAction *specimen, QWidget *window);

    // Builds the menu (a child of the window) and attaches it to the button, which then pops
    // it up when pressed; the previous menu goes once it has finished delivering its signals.
    QMenu *rebuild(const QString &language, bool installsForAllPrograms);
    QMenu *menu() const { return m_menu; }
    // Actions the menu lists after installing for every program, from the next rebuild on.
    void setFontActions(const QList<QAction *> &actions) { m_fontActions = actions; }
    // The check of the own-font-names entry, from the next rebuild on.
    void setShowsOwnFontNames(bool on) { m_ownFontNames = on; }
    // The collections' actions, listed after those.
    void setCollectionActions(const QList<QAction *> &actions) { m_collectionActions = actions; }
    // Pops the menu up just below the button's bottom-left corner.
    void popUp();

signals:
    void languageChosen(const QString &language);
    void installForAllProgramsToggled(bool on);
    void ownFontNamesToggled(bool on);
    void resetRequested();
    void aboutRequested();

private:
    QPushButton *m_button;
    QAction *m_specimen;
    QWidget *m_window;
    QPointer<QMenu> m_menu;
    QList<QAction *> m_fontActions;
    bool m_ownFontNames = true;
    QList<QAction *> m_collectionActions;
};

} // namespace quillary

#endif
