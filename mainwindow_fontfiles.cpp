#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/fontdrop.h"
#include "core/fontfileregistry.h"
#include "core/safefile.h"
#include "core/settingskeys.h"
#include "core/userfontfolder.h"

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
#include <QRawFont>
#include <QSettings>
#include <QUrl>

#include <cerrno>

namespace keys = quillary::settings;

void MainWindow::onInstallFont()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        this, tr("选择字体文件"), QString(), tr("字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)"));
    if (paths.isEmpty())
        return;
    installFontFiles(paths);
}

bool MainWindow::installsForAllPrograms() const
{
    const QSettings settings(QString(keys::Organization), QString(keys::Application));
    return settings.value(keys::InstallForAllPrograms, false).toBool();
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

// Copies each font among paths into the user's font folder and returns the copies' paths (a
// file whose bytes are already there gives that file). Only fonts are copied: a file that
// cannot be read as a regular file or that the font engine cannot open is skipped, as the
// plain install skips it. Files that could not be copied are described in failures.
QStringList MainWindow::copyForAllPrograms(const QStringList &paths, QStringList *copied,
                                           QStringList *failures)
{
    const QString folder = quillary::userFontFolder();
    QStringList placed;
    for (const QString &path : paths) {
        QByteArray bytes;
        if (!quillary::readRegularFile(path, bytes) || !QRawFont(bytes, 12).isValid())
            continue;
        const QString fileName = QFileInfo(path).fileName();
        const quillary::UserFontPlacement placement =
            quillary::placeFontFile(bytes, fileName, folder);
        switch (placement.outcome) {
        case quillary::UserFontPlacement::Outcome::Copied:
            copied->append(placement.path);
            placed.append(placement.path);
            break;
        case quillary::UserFontPlacement::Outcome::AlreadyThere:
            placed.append(placement.path);
            break;
        case quillary::UserFontPlacement::Outcome::Failed: {
            QString reason;
            switch (placement.error.number) {
            case ENOSPC:
#ifdef EDQUOT
            case EDQUOT:
#endif
                reason = tr("磁盘空间不足");
                break;
            case EACCES:
            case EPERM:
            case EROFS:
                //: %1 is the user's font folder
                reason = tr("无法写入文件夹 %1").arg(folder);
                break;
            default:
                reason = placement.error.text;
                break;
            }
            failures->append(fileName + QStringLiteral(": ") + reason);
            break;
        }
        }
    }
    if (!copied->isEmpty())
        quillary::refreshFontconfigFolder(folder);
    return placed;
}

// Fonts copied for every program in an earlier run are Quillary's to uninstall and export: they
// are registered again, so they have a registry entry and ids like any installed file.
void MainWindow::registerUserFontFolder()
{
    const QStringList files = quillary::filesInFolder(quillary::userFontFolder());
    if (!files.isEmpty())
        registerFontFiles(files, nullptr);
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
        const int id = QFileInfo(path).isFile() ? QFontDatabase::addApplicationFont(path) : -1;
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
        QFontDatabase::removeApplicationFont(id);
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

    // A font copied for every program goes with all its copies; one registered for this
    // process alone goes with its one file.
    const QString folder = quillary::userFontFolder();
    const QString path = m_installedFontFiles.value(family);
    const bool copiedForAll = quillary::isFileInFolder(path, folder);

    // Which families of the file stay available through another registered file decides what
    // the question names and what the registry keeps. Asking for all families first makes the
    // database answer for every id again after an earlier removal.
    const QStringList listed = QFontDatabase::families();
    const QString plain = plainFamilyOfRow(family);
    QStringList paths{path};
    QMap<QString, QStringList> remainingFiles;
    for (auto it = m_fontFileIds.cbegin(); it != m_fontFileIds.cend(); ++it) {
        if (it.key() == path)
            continue;
        const QStringList rows = rowsOfFontFile(it.key(), it.value(), listed);
        // Fonts of one family often come as several files (regular, bold, ...): every copy
        // that provides the family is removed with it.
        if (copiedForAll && quillary::isFileInFolder(it.key(), folder)
            && (rows.contains(family) || rows.contains(plain))) {
            paths << it.key();
            continue;
        }
        remainingFiles.insert(it.key(), rows);
    }
    const quillary::FontFileRemoval removal =
        quillary::planFontFilesRemoval(m_installedFontFiles, paths, family, remainingFiles);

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
    if (copiedForAll) {
        //: %1 lists the font files, one per line, that uninstalling deletes from the user's
        //: font folder
        question += QLatin1Char('\n')
                    + tr("以下文件将被删除:\n%1").arg(paths.join(QLatin1Char('\n')));
    }
    // Plain text: a family name is outside data, and markup or entities in it would be drawn
    // as formatting instead of the name the user is asked about.
    QMessageBox confirm(QMessageBox::Question, tr("确认卸载"), question,
                        QMessageBox::Yes | QMessageBox::No, this);
    confirm.setTextFormat(Qt::PlainText);
    if (confirm.exec() != QMessageBox::Yes)
        return;

    if (copiedForAll) {
        // The copies go first: a copy that cannot be deleted stays installed for every program,
        // so it stays registered here too.
        QStringList removed;
        for (const QString &file : std::as_const(paths)) {
            if (QFile::remove(file) || !QFileInfo::exists(file))
                removed << file;
        }
        // fontconfig forgets the files before the toolkit rebuilds its database from it.
        quillary::refreshFontconfigFolder(folder);
        if (removed.size() != paths.size()) {
            for (const QString &file : std::as_const(removed)) {
                for (int id : m_fontFileIds.take(file))
                    QFontDatabase::removeApplicationFont(id);
            }
            m_installedFontFiles =
                quillary::planFontFilesRemoval(m_installedFontFiles, removed, family,
                                               remainingFiles)
                    .registry;
            loadFontList();
            ui->state_abel->setText(tr("字体卸载失败"));
            return;
        }
    }

    // Removing only a fresh registration of the file would leave the earlier ones in place and
    // the family installed, so every id the file received goes.
    for (const QString &file : std::as_const(paths)) {
        QList<int> failed;
        const QList<int> ids = m_fontFileIds.value(file);
        for (int id : ids) {
            if (!QFontDatabase::removeApplicationFont(id))
                failed << id;
        }
        if (ids.isEmpty() || !failed.isEmpty()) {
            if (!ids.isEmpty())
                m_fontFileIds.insert(file, failed);
            ui->state_abel->setText(tr("字体卸载失败"));
            return;
        }
        m_fontFileIds.remove(file);
    }

    // A family that the system also provides stays in the list, now as a system family.
    m_installedFontFiles = removal.registry;
    loadFontList();
    // Tags and the favourite mark belong to the family, not to the file: they go only when the
    // family has left the list, not when the system or another file still provides it.
    if (ui->fontList->findItems(family, Qt::MatchExactly).isEmpty()) {
        const bool hadTags = m_fontTags.remove(family) > 0;
        const bool wasFavourite = m_favoriteFonts.remove(family);
        if (hadTags || wasFavourite)
            saveTagsAndFavorites();
    }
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
