#ifndef QUILLARY_USERFONTFOLDER_H
#define QUILLARY_USERFONTFOLDER_H

#include "core/safefile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Installing fonts for every program of the user: a copy goes into a subfolder of the user's
// font folder of the freedesktop layout ($XDG_DATA_HOME/fonts), which fontconfig, and with it
// every program, reads. The subfolder itself is the record of what was installed this way.
namespace quillary {

// QStandardPaths::GenericDataLocation + "/fonts/Quillary".
QString userFontFolder();

// Whether path names a file directly inside folder.
bool isFileInFolder(const QString &path, const QString &folder);

struct UserFontPlacement
{
    enum class Outcome { Copied, AlreadyThere, Failed };
    Outcome outcome = Outcome::Failed;
    // The file in the folder that holds the bytes.
    QString path;
    // Why it failed (errno and the system's words).
    FileError error;
};

// Puts bytes into folder (made when missing) under fileName. A file of the folder that already
// holds exactly these bytes is used as it is. Otherwise a new file is written whole or not at all
// (see writeNewFile); when a different file has that name, the copy takes the first free name of
// "stem-2.suffix", "stem-3.suffix", ... A leading "." of fileName is dropped, because font
// folder scans skip hidden files.
UserFontPlacement placeFontFile(const QByteArray &bytes, const QString &fileName,
                                const QString &folder);

// The regular, not hidden files directly inside folder, as absolute paths in name order.
QStringList filesInFolder(const QString &folder);

// Tells fontconfig that the font files of folder changed, without scanning anything else: the
// cache files of folder and of its parent (which lists folder) are written anew, so that other
// programs find them current, and this process's configuration is reloaded, so that its next
// font query (and the toolkit's next look at the font database) sees the change. Does nothing
// without fontconfig.
void refreshFontconfigFolder(const QString &folder);

} // namespace quillary

#endif // QUILLARY_USERFONTFOLDER_H
