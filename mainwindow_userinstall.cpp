#include "mainwindow.h"

#include "core/safefile.h"
#include "core/settingskeys.h"
#include "core/userfontfolder.h"

#include <QFileInfo>
#include <QRawFont>
#include <QSettings>

#include <cerrno>

namespace keys = quillary::settings;

bool MainWindow::installsForAllPrograms() const
{
    const QSettings settings(QString(keys::Organization), QString(keys::Application));
    return settings.value(keys::InstallForAllPrograms, false).toBool();
}


void MainWindow::setInstallsForAllPrograms(bool on)
{
    QSettings settings(QString(keys::Organization), QString(keys::Application));
    settings.setValue(keys::InstallForAllPrograms, on);
    settings.sync();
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
