#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/fontdrop.h"
#include "core/fontfileregistry.h"
#include "core/fontsetlock.h"
#include "core/safefile.h"
#include "core/userfontfolder.h"

#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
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

// By default fonts are registered for this process only. With "install for all my programs" a
// copy goes into the user's font folder first, and the copy is what gets registered, so the
// registry (and the information panel) name it. Every id is kept by file path, because
// unregistering a file means removing each registration it got (a file installed twice has two).
void MainWindow::installFontFiles(const QStringList &paths)
{
    const bool forAllPrograms = installsForAllPrograms();
    QStringList failures;
    QStringList copied;
    const QStringList files =
        forAllPrograms ? copyForAllPrograms(paths, &copied, &failures) : paths;

    QStringList refused;
    const int accepted = registerFontFiles(files, &refused);
    // A copy that the font database turned down after all is not left in the folder.
    bool removedCopies = false;
    for (const QString &path : std::as_const(refused)) {
        if (copied.contains(path) && QFile::remove(path))
            removedCopies = true;
    }
    if (removedCopies)
        quillary::refreshFontconfigFolder(quillary::userFontFolder());

    if (accepted == 0) {
        ui->state_abel->setText(tr("字体安装失败"));
    } else {
        // The rebuild writes its own count into the status label; the installation text
        // replaces it.
        loadFontList();
        if (forAllPrograms)
            ui->state_abel->setText(tr("已为所有程序安装 %1 个字体文件").arg(accepted));
        else
            ui->state_abel->setText(tr("成功安装 %1 个字体文件").arg(accepted));
    }

    if (!failures.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, tr("警告"),
                        tr("以下字体文件无法为所有程序安装，没有留下不完整的副本:\n%1")
                            .arg(failures.join(QLatin1Char('\n'))),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}


// The rows under which the list shows the families of one registered file: hidden names (a
// leading ".") are never listed, and a family split by foundry is listed as "family [foundry]".
QStringList MainWindow::rowsOfFontFile(const QString &path, const QList<int> &ids,
                                       const QStringList &listed) const
{
    QStringList rows;
    for (int id : ids) {
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (family.isEmpty() || family.startsWith(QLatin1Char('.')))
                continue;
            QString row = quillary::listedNameFor(family, QString(), listed);
            if (!listed.contains(row))
                row = quillary::listedNameFor(family, quillary::fontFileFoundry(path, family),
                                              listed);
            if (!rows.contains(row))
                rows << row;
        }
    }
    return rows;
}

// Registers each file and records its families in the registry under the rows that show them.
// A file whose families the list never shows (hidden names) is unregistered again and not
// counted: it would report an install that nobody could see or undo. Returns the number of
// files counted; refused (when given) receives the others that the database took or refused.
int MainWindow::registerFontFiles(const QStringList &paths, QStringList *refused)
{
    QList<QPair<QString, int>> registrations;
    for (const QString &path : paths) {
        // Only regular files are read: the database reads a path to its end, so a named pipe
        // would block the window until some writer came, and a folder or device is no font.
        const int id = QFileInfo(path).isFile() ? quillary::addApplicationFontFile(path) : -1;
        if (id == -1) {
            if (refused)
                refused->append(path);
            continue;
        }
        registrations.append({path, id});
    }
    if (registrations.isEmpty())
        return 0;

    // One look at the whole list for all files. It also makes the database answer for every
    // id again after an earlier removal.
    const QStringList listed = QFontDatabase::families();
    int accepted = 0;
    QList<int> unseen;
    for (const auto &[path, id] : std::as_const(registrations)) {
        const QStringList rows = rowsOfFontFile(path, {id}, listed);
        if (rows.isEmpty()) {
            // Removed only after the loop: after a removal the database answers the other ids
            // with empty family lists until it has been asked for all families again.
            unseen << id;
            if (refused)
                refused->append(path);
            continue;
        }
        m_fontFileIds[path].append(id);
        for (const QString &row : rows)
            m_installedFontFiles.insert(row, path);
        ++accepted;
    }
    for (int id : std::as_const(unseen))
        quillary::removeApplicationFontFile(id);
    return accepted;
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

    // Never overwrites: a file of that name already in the folder is a failure, and the file
    // that was there stays as it was. The installed file may have been swapped for a pipe or a
    // device since it was installed; only a regular file is copied, and never half of one.
    const QString destination = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    if (!quillary::copyRegularFile(source, destination)) {
        ui->state_abel->setText(tr("导出失败"));
        return;
    }
    ui->state_abel->setText(tr("字体文件已导出到: ") + destination);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
