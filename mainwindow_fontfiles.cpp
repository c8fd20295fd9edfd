#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/fontdrop.h"
#include "core/fontfileregistry.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>

void MainWindow::onInstallFont()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, tr("选择字体文件"), QString(), tr("字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)"));
    if (paths.isEmpty())
        return;
    installFontFiles(paths);
}

// Fonts are registered for this process only; nothing is copied into the system's font folder.
// Every id is kept by file path, because unregistering a file means removing each registration
// it got (a file installed twice has two).
void MainWindow::installFontFiles(const QStringList &paths)
{
    int accepted = 0;
    for (const QString &path : paths) {
        // Only regular files are read: the database reads a path to its end, so a named pipe
        // would block the window until some writer came, and a folder or device is no font.
        if (!QFileInfo(path).isFile())
            continue;
        const int id = QFontDatabase::addApplicationFont(path);
        if (id == -1)
            continue;
        m_fontFileIds[path].append(id);

        QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            // After a removal the database answers with an empty list until it has been asked
            // for all families once.
            QFontDatabase::families();
            families = QFontDatabase::applicationFontFamilies(id);
        }
        for (const QString &family : std::as_const(families))
            m_installedFontFiles.insert(family, path);
        ++accepted;
    }

    if (accepted == 0) {
        ui->state_abel->setText(tr("字体安装失败"));
        return;
    }
    // The rebuild writes its own count into the status label; the installation text replaces it.
    loadFontList();
    ui->state_abel->setText(tr("成功安装 %1 个字体文件").arg(accepted));
}

namespace {

// Takes a drag only when every file in it is a font file, so the cursor tells the user before
// the drop whether it will be taken. A drop is taken as a copy, or as a link when the source
// offers no copy, never as a move: a file manager deletes the original after an accepted move,
// and an installed font stays registered at its path (the export reads it there too).
bool takeFontDrop(QDropEvent *event)
{
    if (!event->mimeData()
        || quillary::droppedFontFiles(event->mimeData()->urls()).isEmpty()) {
        event->ignore();
        return false;
    }
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
        if (event->possibleActions() & action) {
            event->setDropAction(action);
            event->accept();
            return true;
        }
    }
    event->ignore();
    return false;
}

} // namespace

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    takeFontDrop(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    takeFontDrop(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (takeFontDrop(event))
        installFontFiles(quillary::droppedFontFiles(event->mimeData()->urls()));
}

void MainWindow::onUninstallFont()
{
    const std::optional<QString> current = currentFamilyOrWarn();
    if (!current)
        return;
    const QString family = *current;
    if (m_installedFontFiles.value(family).isEmpty()) {
        QMessageBox::information(this, tr("信息"), tr("系统字体无法卸载"));
        return;
    }

    // Which families of the file stay available through another registered file decides what
    // the question names and what the registry keeps. Asking for all families first makes the
    // database answer for every id again after an earlier removal.
    QFontDatabase::families();
    const QString path = m_installedFontFiles.value(family);
    QMap<QString, QStringList> remainingFiles;
    for (auto it = m_fontFileIds.cbegin(); it != m_fontFileIds.cend(); ++it) {
        if (it.key() == path)
            continue;
        QStringList families;
        for (int id : it.value())
            families << QFontDatabase::applicationFontFamilies(id);
        remainingFiles.insert(it.key(), families);
    }
    const quillary::FontFileRemoval removal =
        quillary::planFontFileRemoval(m_installedFontFiles, family, remainingFiles);

    QString question;
    if (removal.alsoRemoved.isEmpty()) {
        question = tr("确定要卸载字体 '%1' 吗?").arg(family);
    } else {
        QStringList quoted;
        for (const QString &other : removal.alsoRemoved)
            quoted << QLatin1Char('\'') + other + QLatin1Char('\'');
        //: A collection file is unregistered whole. %1 is the chosen family; %2 lists the other
        //: families of the same file, each in single quotes, separated by ", ".
        question = tr("确定要卸载字体 '%1' 吗?\n同一文件中的以下字体也会被卸载: %2")
                       .arg(family, quoted.join(QStringLiteral(", ")));
    }
    // Plain text: a family name is outside data, and markup or entities in it would be drawn
    // as formatting instead of the name the user is asked about.
    QMessageBox confirm(QMessageBox::Question, tr("确认卸载"), question,
                        QMessageBox::Yes | QMessageBox::No, this);
    confirm.setTextFormat(Qt::PlainText);
    if (confirm.exec() != QMessageBox::Yes)
        return;

    // Removing only a fresh registration of the file would leave the earlier ones in place and
    // the family installed, so every id the file received goes.
    QList<int> failed;
    const QList<int> ids = m_fontFileIds.value(path);
    for (int id : ids) {
        if (!QFontDatabase::removeApplicationFont(id))
            failed << id;
    }
    if (ids.isEmpty() || !failed.isEmpty()) {
        if (!ids.isEmpty())
            m_fontFileIds.insert(path, failed);
        ui->state_abel->setText(tr("字体卸载失败"));
        return;
    }
    m_fontFileIds.remove(path);

    // A family that the system also provides stays in the list, now as a system family.
    m_installedFontFiles = removal.registry;
    const bool hadTags = m_fontTags.remove(family) > 0;
    const bool wasFavourite = m_favoriteFonts.remove(family);
    if (hadTags || wasFavourite)
        saveTagsAndFavorites();

    loadFontList();
    ui->state_abel->setText(tr("字体已卸载"));
}

void MainWindow::onExportFontFiles()
{
    const std::optional<QString> family = currentFamilyOrWarn();
    if (!family)
        return;
    const QString source = m_installedFontFiles.value(*family);
    if (source.isEmpty()) {
        QMessageBox::information(this, tr("信息"), tr("系统字体无法导出"));
        return;
    }

    const QString folder = QFileDialog::getExistingDirectory(this, tr("选择导出目录"), QString(),
                                                             QFileDialog::ShowDirsOnly);
    if (folder.isEmpty())
        return;

    // QFile::copy never overwrites: a file of that name already in the folder is a failure,
    // and the file that was there stays as it was.
    const QString destination = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    if (!QFile::copy(source, destination)) {
        ui->state_abel->setText(tr("导出失败"));
        return;
    }
    ui->state_abel->setText(tr("字体文件已导出到: ") + destination);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
