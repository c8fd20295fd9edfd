/*
 * Builds the header button's drop-down menu anew on each rebuild and turns its own entries into
 * HeaderMenu's signals, while the actions handed in (fonts, collections, specimen) are only listed
 * and keep their own connections. The own-font-names check is kept in m_ownFontNames so it
 * survives rebuilds, and setFontActions and setCollectionActions only take effect at the next
 * rebuild.
 */
#include "window/headermenu.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QMenu>
#include <QPushButton>

namespace quillary {

HeaderMenu::HeaderMenu(QPushButton *button, QAction *specimen, QWidget *window)
    : QObject(window)
    , m_button(button)
    , m_specimen(specimen)
    , m_window(window)
{
    // Hides the arrow the button style would otherwise draw for a button that has a menu.
    m_button->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; }"));
}

// A rebuild can be started from one of the old menu's own actions, so the old menu is only
// scheduled for deletion: deleting it while it is still delivering its triggered signal would
// pull the menu out from under QMenu's own code.
QMenu *HeaderMenu::rebuild(const QString &language, bool installsForAllPrograms)
{
    if (QMenu *previous = m_button->menu()) {
        m_button->setMenu(nullptr);
        previous->hide();
        previous->deleteLater();
    }

    auto *menu = new QMenu(m_window);
    auto *languages = new QActionGroup(menu);
    languages->setExclusive(true);
    // The names are only marked for extraction here and are translated inside the loop, so they
    // follow the catalogue loaded when rebuild runs; the code, stored as the action's data, is
    // what languageChosen sends.
    const std::pair<QString, const char *> entries[] = {
        {QStringLiteral("zh_CN"), QT_TRANSLATE_NOOP("MainWindow", "简体中文")},
        {QStringLiteral("zh_TW"), QT_TRANSLATE_NOOP("MainWindow", "繁體中文")},
        {QStringLiteral("en_US"), QT_TRANSLATE_NOOP("MainWindow", "English")},
    };
    for (const auto &[code, name] : entries) {
        auto *action = new QAction(QCoreApplication::translate("MainWindow", name), menu);
        action->setCheckable(true);
        // Only the entry whose code equals language starts checked; with an unknown code none is,
        // and the exclusive group checks whichever one the user then picks.
        action->setChecked(code == language);
        action->setData(code);
        languages->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, code = code] { emit languageChosen(code); });
        menu->addAction(action);
    }

    menu->addSeparator();
    QAction *forAllPrograms =
        menu->addAction(QCoreApplication::translate("MainWindow", "为所有程序安装"));
    forAllPrograms->setObjectName(QStringLiteral("installForAllProgramsAction"));
    forAllPrograms->setCheckable(true);
    forAllPrograms->setChecked(installsForAllPrograms);
    connect(forAllPrograms, &QAction::toggled, this,
            &HeaderMenu::installForAllProgramsToggled);

    QAction *ownFontNames =
        menu->addAction(QCoreApplication::translate("MainWindow", "以字体本身显示名称"));
    ownFontNames->setObjectName(QStringLiteral("ownFontNamesAction"));
    ownFontNames->setCheckable(true);
    ownFontNames->setChecked(m_ownFontNames);
    // Recording the state here is what keeps the check across the next rebuild, which reads
    // m_ownFontNames.
    connect(ownFontNames, &QAction::toggled, this, [this](bool on) {
        m_ownFontNames = on;
        emit ownFontNamesToggled(on);
    });

    if (!m_fontActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_fontActions);
    }
    if (!m_collectionActions.isEmpty()) {
        menu->addSeparator();
        menu->addActions(m_collectionActions);
    }

    menu->addSeparator();
    menu->addAction(m_specimen);

    menu->addSeparator();
    QAction *reset = menu->addAction(QCoreApplication::translate("MainWindow", "一键重置"));
    connect(reset, &QAction::triggered, this, &HeaderMenu::resetRequested);

    menu->addSeparator();
    QAction *about = menu->addAction(QCoreApplication::translate("MainWindow", "关于羽墨坊"));
    connect(about, &QAction::triggered, this, &HeaderMenu::aboutRequested);

    m_button->setMenu(menu);
    // m_menu is a QPointer, so it reads null if the menu is deleted with the window, and popUp
    // then does nothing.
    m_menu = menu;
    return menu;
}

void HeaderMenu::popUp()
{
    if (m_menu)
        m_menu->exec(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

} // namespace quillary
