/*
 * Builds each command of the window as a QAction with its shortcuts and object name, owned by the
 * widget whose focus scope the shortcut needs, and lets the window's push buttons trigger those
 * same actions. The constructor creates the actions through add(), connects the buttons listed by
 * buttonActions(), and ends with retranslate(). retranslate() dereferences every action and reads
 * its shortcut, so it can only run once all actions exist; it runs again whenever the catalogue
 * changes. contextMenu() builds a fresh menu from the shared actions, plus a submenu made on each
 * call whose entries emit removeTagRequested.
 */
#include "window/windowactions.h"

#include "widgets/fontdoctordialog.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <initializer_list>

namespace quillary {

namespace {

// Wraps one combination so that a single key can be passed where add() expects a list of
// sequences.
QKeySequence key(QKeyCombination combination)
{
    return QKeySequence(combination);
}

// The platform's bindings for a standard key, with the usual ones added where the platform has
// none or others (a Windows-like scheme binds no key to Quit, for one).
QList<QKeySequence> standard(QKeySequence::StandardKey which,
                             std::initializer_list<QKeyCombination> usual)
{
    // The platform's list comes first, so its primary binding stays first and is the one
    // shortcut() reports later. Each usual combination is appended only when it is missing, so no
    // key is listed twice. Example: if the platform binds Ctrl+F to Find, the list stays {Ctrl+F};
    // if it binds nothing, the list becomes {Ctrl+F}.
    QList<QKeySequence> keys = QKeySequence::keyBindings(which);
    for (QKeyCombination combination : usual) {
        if (!keys.contains(QKeySequence(combination)))
            keys.append(QKeySequence(combination));
    }
    return keys;
}

} // namespace

WindowActions::WindowActions(QWidget *window, QWidget *searchBox, QListWidget *list,
                             const Buttons &buttons)
    : QObject(window)
    , m_window(window)
    , m_buttons(buttons)
{
    find = add(window, "findAction", standard(QKeySequence::Find, {Qt::CTRL | Qt::Key_F}));
    clearSearch = add(searchBox, "clearSearchAction", {key(Qt::Key_Escape)});
    install = add(window, "installAction", standard(QKeySequence::Open, {Qt::CTRL | Qt::Key_O}));
    // The Delete key alone: the platform's other Delete bindings (Ctrl+D on X11) belong to
    // other commands here.
    uninstall = add(list, "uninstallAction", {key(Qt::Key_Delete)});
    // Ctrl+D is taken by favorite here, which is why uninstall keeps only the Delete key.
    favorite = add(window, "favoriteAction", {key(Qt::CTRL | Qt::Key_D)});
    addTag = add(window, "addTagAction", {key(Qt::CTRL | Qt::Key_T)});
    // The Shift variants share a letter with a plain command: Ctrl+Shift+F sits beside find's
    // Ctrl+F, and Ctrl+Shift+E beside exportList's Ctrl+E.
    filterByTag = add(window, "filterByTagAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F)});
    exportList = add(window, "exportListAction", {key(Qt::CTRL | Qt::Key_E)});
    exportFile = add(window, "exportFileAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_E)});
    compare = add(window, "compareAction", {key(Qt::CTRL | Qt::Key_K)});
    charMap = add(window, "charMapAction", {key(Qt::CTRL | Qt::Key_M)});
    similar = add(window, "similarAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)});
    glyphInspector = add(window, "glyphInspectorAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_G)});
    // Ctrl+= as well: on most layouts "+" needs Shift, and users press the key without it.
    sizeUp = add(window, "sizeUpAction",
                 standard(QKeySequence::ZoomIn, {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}));
    sizeDown = add(window, "sizeDownAction",
                   standard(QKeySequence::ZoomOut, {Qt::CTRL | Qt::Key_Minus}));
    sizeReset = add(window, "sizeResetAction", {key(Qt::CTRL | Qt::Key_0)});
    quit = add(window, "quitAction", standard(QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q}));
    // An empty list leaves the action with no shortcut, so it is reached only through menus; none
    // of these actions is paired with a button in buttonActions().
    copyName = add(window, "copyNameAction", {});
    specimen = add(window, "specimenAction", {});
    disableFonts = add(window, "disableFontsAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_D)});
    enableFonts = add(window, "enableFontsAction", {});
    // fontDoctor has no entry in retranslate()'s table; its text comes from
    // FontDoctorDialog::actionText().
    fontDoctor = add(window, "fontDoctorAction", {});
    saveCollection = add(window, "saveCollectionAction", {});
    editCollection = add(window, "editCollectionAction", {});
    renameCollection = add(window, "renameCollectionAction", {});
    deleteCollection = add(window, "deleteCollectionAction", {});
    exportCollection = add(window, "exportCollectionAction", {});
    importCollection = add(window, "importCollectionAction", {});

    // Each click triggers the action itself, so whatever handlers are bound to the action's
    // triggered signal do the work for the shortcut, the button and the menu entry alike.
    const auto pairs = buttonActions();
    for (const auto &[button, action] : pairs)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // Texts come last: retranslate() dereferences every action pointer assigned above and reads
    // the shortcuts already set.
    retranslate();
}

QAction *WindowActions::add(QWidget *owner, const char *objectName,
                            const QList<QKeySequence> &keys)
{
    // The owner is the action's Qt parent, so the action is destroyed with that widget rather than
    // with this object.
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcuts(keys);
    // Only actions owned by the window itself are window-wide. For any other owner, such as the
    // search box or the list, the shortcut fires only while that widget has focus.
    action->setShortcutContext(owner == m_window ? Qt::WindowShortcut : Qt::WidgetShortcut);
    // A shortcut works only while its action is added to a widget; being the parent alone does not
    // register it.
    owner->addAction(action);
    return action;
}

// Runs after every retranslation of the form: the form's texts stay, the actions' names and the
// buttons' tooltips follow the catalogue in force.
void WindowActions::retranslate()
{
    // QT_TRANSLATE_NOOP only marks these source texts for extraction under the "MainWindow"
    // context. The lookup happens in the loop below under that same context, so the two contexts
    // must match.
    const std::pair<QAction *, const char *> names[] = {
        {find, QT_TRANSLATE_NOOP("MainWindow", "搜索")},
        {clearSearch, QT_TRANSLATE_NOOP("MainWindow", "清除搜索")},
        {install, QT_TRANSLATE_NOOP("MainWindow", "安装字体")},
        {uninstall, QT_TRANSLATE_NOOP("MainWindow", "卸载字体")},
        {favorite, QT_TRANSLATE_NOOP("MainWindow", "收藏")},
        {addTag, QT_TRANSLATE_NOOP("MainWindow", "添加标签")},
        {filterByTag, QT_TRANSLATE_NOOP("MainWindow", "按标签筛选")},
        {exportList, QT_TRANSLATE_NOOP("MainWindow", "导出列表")},
        {exportFile, QT_TRANSLATE_NOOP("MainWindow", "导出文件")},
        {compare, QT_TRANSLATE_NOOP("MainWindow", "比较字体")},
        {charMap, QT_TRANSLATE_NOOP("MainWindow", "字符映射")},
        {similar, QT_TRANSLATE_NOOP("MainWindow", "查找相似")},
        {glyphInspector, QT_TRANSLATE_NOOP("MainWindow", "字形检查")},
        {sizeUp, QT_TRANSLATE_NOOP("MainWindow", "放大预览")},
        {sizeDown, QT_TRANSLATE_NOOP("MainWindow", "缩小预览")},
        {sizeReset, QT_TRANSLATE_NOOP("MainWindow", "默认预览字号")},
        {quit, QT_TRANSLATE_NOOP("MainWindow", "退出")},
        {copyName, QT_TRANSLATE_NOOP("MainWindow", "复制字体名称")},
        {specimen, QT_TRANSLATE_NOOP("MainWindow", "导出字体样张…")},
        {disableFonts, QT_TRANSLATE_NOOP("MainWindow", "停用")},
        {enableFonts, QT_TRANSLATE_NOOP("MainWindow", "启用")},
        {saveCollection, QT_TRANSLATE_NOOP("MainWindow", "将当前筛选存为字体集…")},
        {editCollection, QT_TRANSLATE_NOOP("MainWindow", "编辑字体集…")},
        {renameCollection, QT_TRANSLATE_NOOP("MainWindow", "重命名字体集…")},
        {deleteCollection, QT_TRANSLATE_NOOP("MainWindow", "删除字体集")},
        {exportCollection, QT_TRANSLATE_NOOP("MainWindow", "导出字体集…")},
        {importCollection, QT_TRANSLATE_NOOP("MainWindow", "导入字体集…")},
    };
    // With no translation installed for a text, translate() returns the source text unchanged.
    for (const auto &[action, name] : names)
        action->setText(QCoreApplication::translate("MainWindow", name));
    fontDoctor->setText(FontDoctorDialog::actionText());

    const auto pairs = buttonActions();
    for (const auto &[button, action] : pairs) {
        // Runs after the names are set, so the tooltips pick up the new text. shortcut() is the
        // primary key, the first one in the list set by add(), and NativeText writes it in the
        // platform's own form. Example: a name "Install" with Ctrl+O gives the tooltip "Install
        // (Ctrl+O)".
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    }
}

// Pairs each button in Buttons with the action it stands for. The constructor connects these pairs
// and retranslate() calls setToolTip on each button, so a pair added here gets both the click and
// the tooltip.
QList<std::pair<QPushButton *, QAction *>> WindowActions::buttonActions() const
{
    const Buttons &b = m_buttons;
    return {
        {b.install, install},       {b.uninstall, uninstall}, {b.compare, compare},
        {b.exportList, exportList}, {b.favorite, favorite},   {b.charMap, charMap},
        {b.exportFile, exportFile}, {b.addTag, addTag},       {b.filterByTag, filterByTag},
        {b.similar, similar},
    };
}

// Right click makes the clicked row current first (and keeps a selection it falls into); the
// Menu key uses the current row.
QMenu *WindowActions::contextMenu(const QString &family, bool installed, int selectedCount,
                                  const QStringList &tags)
{
    // Each call builds a new menu parented to the window.
    auto *menu = new QMenu(m_window);
    menu->setObjectName(QStringLiteral("fontListMenu"));
    // These are the shared actions, not copies: the menu does not own them, so deleting the menu
    // leaves them and their shortcuts in place.
    menu->addAction(favorite);
    menu->addAction(addTag);
    menu->addAction(charMap);
    menu->addAction(glyphInspector);
    menu->addAction(similar);
    menu->addAction(specimen);
    // Comparing needs two or more selected families; with 0 or 1, the entry is left out rather
    // than shown disabled.
    if (selectedCount >= 2)
        menu->addAction(compare);
    // Uninstalling and exporting the file appear only for an installed family.
    if (installed) {
        menu->addSeparator();
        menu->addAction(uninstall);
        menu->addAction(exportFile);
    }
    menu->addSeparator();
    menu->addAction(disableFonts);
    menu->addAction(enableFonts);
    menu->addSeparator();
    menu->addAction(saveCollection);
    menu->addAction(copyName);

    // The submenu is always added, even when there are no tags; it is disabled at the end, so it
    // still shows but cannot open.
    QMenu *removeTag = menu->addMenu(QCoreApplication::translate("MainWindow", "移除标签"));
    removeTag->setObjectName(QStringLiteral("removeTagMenu"));
    for (const QString &tag : tags) {
        // A "&" in a tag would otherwise mark a mnemonic and vanish from the entry.
        QString text = tag;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = removeTag->addAction(text);
        // The data keeps the raw tag, without the doubled ampersands of the displayed text.
        entry->setData(tag);
        // family and tag are captured by value, so the signal still carries them after this call
        // has returned. The entry belongs to the submenu, and the connection goes when the menu is
        // deleted.
        connect(entry, &QAction::triggered, this,
                [this, family, tag] { emit removeTagRequested(family, tag); });
    }
    removeTag->setEnabled(!tags.isEmpty());
    return menu;
}

} // namespace quillary
