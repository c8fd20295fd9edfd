#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <utility>

namespace {

constexpr int PreviewSizeStep = 2;
constexpr int DefaultPreviewSize = 24;

} // namespace

// Every command is a window-wide action, so its shortcut works wherever the focus is in the
// window, and never while a modal dialog is the active window. The check on the modal widget
// stands guard for shortcuts that reach the window all the same (a key event sent to it
// directly): a second command started under an open dialog would run in its nested loop.
void MainWindow::setupActions()
{
    const auto add = [this](QWidget *owner, const char *objectName,
                            const QList<QKeySequence> &keys, std::function<void()> run) {
        auto *action = new QAction(owner);
        action->setObjectName(QString::fromLatin1(objectName));
        action->setShortcuts(keys);
        action->setShortcutContext(owner == this ? Qt::WindowShortcut : Qt::WidgetShortcut);
        owner->addAction(action);
        connect(action, &QAction::triggered, this, [run = std::move(run)] {
            if (!QApplication::activeModalWidget())
                run();
        });
        return action;
    };
    const auto key = [](QKeyCombination combination) { return QKeySequence(combination); };
    // The platform's bindings for a standard key, with the usual ones added where the platform
    // has none or others (a Windows-like scheme binds no key to Quit, for one).
    const auto standard = [](QKeySequence::StandardKey which,
                             std::initializer_list<QKeyCombination> usual) {
        QList<QKeySequence> keys = QKeySequence::keyBindings(which);
        for (QKeyCombination combination : usual) {
            if (!keys.contains(QKeySequence(combination)))
                keys.append(QKeySequence(combination));
        }
        return keys;
    };

    Actions &a = m_actions;
    a.find = add(this, "findAction", standard(QKeySequence::Find, {Qt::CTRL | Qt::Key_F}),
                 [this] {
                     ui->searchEdit->setFocus(Qt::ShortcutFocusReason);
                     ui->searchEdit->selectAll();
                 });
    a.clearSearch = add(ui->searchEdit, "clearSearchAction", {key(Qt::Key_Escape)},
                        [this] { ui->searchEdit->clear(); });
    a.install = add(this, "installAction", standard(QKeySequence::Open, {Qt::CTRL | Qt::Key_O}),
                    [this] { onInstallFont(); });
    // Only while the list has the focus: in the search box or the sample text Delete edits.
    // The Delete key alone: the platform's other Delete bindings (Ctrl+D on X11) belong to
    // other commands here.
    a.uninstall = add(ui->fontList, "uninstallAction", {key(Qt::Key_Delete)},
                      [this] { onUninstallFont(); });
    a.favorite = add(this, "favoriteAction", {key(Qt::CTRL | Qt::Key_D)},
                     [this] { onToggleFavorite(); });
    a.addTag = add(this, "addTagAction", {key(Qt::CTRL | Qt::Key_T)},
                   [this] { onAddCustomTag(); });
    a.filterByTag = add(this, "filterByTagAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_F)},
                        [this] { onFilterByTag(); });
    a.exportList = add(this, "exportListAction", {key(Qt::CTRL | Qt::Key_E)},
                       [this] { onExportFontList(); });
    a.exportFile = add(this, "exportFileAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
                       [this] { onExportFontFiles(); });
    a.compare = add(this, "compareAction", {key(Qt::CTRL | Qt::Key_K)},
                    [this] { onCompareFonts(); });
    a.charMap = add(this, "charMapAction", {key(Qt::CTRL | Qt::Key_M)},
                    [this] { onShowCharacterMap(); });
    a.similar = add(this, "similarAction", {key(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                    [this] { onFindSimilarFonts(); });
    // Ctrl+= as well: on most layouts "+" needs Shift, and users press the key without it.
    a.sizeUp = add(this, "sizeUpAction",
                   standard(QKeySequence::ZoomIn,
                            {Qt::CTRL | Qt::Key_Plus, Qt::CTRL | Qt::Key_Equal}),
                   [this] { changePreviewSize(PreviewSizeStep); });
    a.sizeDown = add(this, "sizeDownAction",
                     standard(QKeySequence::ZoomOut, {Qt::CTRL | Qt::Key_Minus}),
                     [this] { changePreviewSize(-PreviewSizeStep); });
    a.sizeReset = add(this, "sizeResetAction", {key(Qt::CTRL | Qt::Key_0)},
                      [this] { ui->fontSizeSlider->setValue(DefaultPreviewSize); });
    // close() runs the close event, which saves the settings and the store.
    a.quit = add(this, "quitAction", standard(QKeySequence::Quit, {Qt::CTRL | Qt::Key_Q}),
                 [this] { close(); });
    a.copyName = add(this, "copyNameAction", {}, [this] {
        if (const QListWidgetItem *current = ui->fontList->currentItem())
            QGuiApplication::clipboard()->setText(current->text());
    });

    const auto buttons = buttonActions();
    for (const auto &[button, action] : buttons)
        connect(button, &QPushButton::clicked, action, &QAction::trigger);

    ui->fontList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->fontList, &QWidget::customContextMenuRequested, this,
            &MainWindow::onFontListContextMenu);

    retranslateActions();
}

// Runs after every retranslation of the form: the form's texts stay, the actions' names and the
// buttons' tooltips follow the catalogue in force.
void MainWindow::retranslateActions()
{
    Actions &a = m_actions;
    if (!a.install)
        return;
    a.find->setText(tr("搜索"));
    a.clearSearch->setText(tr("清除搜索"));
    a.install->setText(tr("安装字体"));
    a.uninstall->setText(tr("卸载字体"));
    a.favorite->setText(tr("收藏"));
    a.addTag->setText(tr("添加标签"));
    a.filterByTag->setText(tr("按标签筛选"));
    a.exportList->setText(tr("导出列表"));
    a.exportFile->setText(tr("导出文件"));
    a.compare->setText(tr("比较字体"));
    a.charMap->setText(tr("字符映射"));
    a.similar->setText(tr("查找相似"));
    a.sizeUp->setText(tr("放大预览"));
    a.sizeDown->setText(tr("缩小预览"));
    a.sizeReset->setText(tr("默认预览字号"));
    a.quit->setText(tr("退出"));
    a.copyName->setText(tr("复制字体名称"));

    const auto buttons = buttonActions();
    for (const auto &[button, action] : buttons) {
        button->setToolTip(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    }
}

QList<std::pair<QPushButton *, QAction *>> MainWindow::buttonActions() const
{
    const Actions &a = m_actions;
    return {
        {ui->installButton, a.install},         {ui->uninstallButton, a.uninstall},
        {ui->compareButton, a.compare},         {ui->exportButton, a.exportList},
        {ui->favoriteButton, a.favorite},       {ui->charMapButton, a.charMap},
        {ui->exportFilesButton, a.exportFile},  {ui->addTagButton, a.addTag},
        {ui->filterTagButton, a.filterByTag},   {ui->similarFontsButton, a.similar},
    };
}

void MainWindow::changePreviewSize(int step)
{
    ui->fontSizeSlider->setValue(ui->fontSizeSlider->value() + step);
}

// The commands that act on one family, for the current row; right click makes the clicked row
// current first (and keeps a selection it falls into), the Menu key uses the current row.
QMenu *MainWindow::createFontListMenu(const QString &family)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("fontListMenu"));
    const Actions &a = m_actions;
    menu->addAction(a.favorite);
    menu->addAction(a.addTag);
    menu->addAction(a.charMap);
    menu->addAction(a.similar);
    if (ui->fontList->selectedItems().size() >= 2)
        menu->addAction(a.compare);
    if (m_installedFontFiles.contains(family)) {
        menu->addSeparator();
        menu->addAction(a.uninstall);
        menu->addAction(a.exportFile);
    }
    menu->addSeparator();
    menu->addAction(a.copyName);

    QMenu *removeTag = menu->addMenu(tr("移除标签"));
    removeTag->setObjectName(QStringLiteral("removeTagMenu"));
    const QSet<QString> tagSet = m_fontTags.value(family);
    QStringList tags(tagSet.cbegin(), tagSet.cend());
    tags.sort(Qt::CaseSensitive);
    for (const QString &tag : std::as_const(tags)) {
        // A "&" in a tag would otherwise mark a mnemonic and vanish from the entry.
        QString text = tag;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *entry = removeTag->addAction(text);
        entry->setData(tag);
        connect(entry, &QAction::triggered, this,
                [this, family, tag] { removeCustomTag(family, tag); });
    }
    removeTag->setEnabled(!tags.isEmpty());
    return menu;
}

void MainWindow::onFontListContextMenu(const QPoint &pos)
{
    const QListWidgetItem *current = ui->fontList->currentItem();
    if (!current)
        return;
    const QRect row = ui->fontList->visualItemRect(current);
    const QPoint at = row.contains(pos) ? pos : row.center();

    QMenu *menu = createFontListMenu(current->text());
    menu->exec(ui->fontList->viewport()->mapToGlobal(at));
    // An entry may have started a nested loop (a dialog) that is still unwinding.
    menu->deleteLater();
}
