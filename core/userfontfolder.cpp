#include "core/userfontfolder.h"

#include "core/fontsetlock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillary {

namespace {

bool sameBytes(const QString &path, const QByteArray &bytes)
{
    if (QFileInfo(path).size() != bytes.size())
        return false;
    QByteArray existing;
    return readRegularFile(path, existing) && existing == bytes;
}

QString candidateName(const QString &fileName, int attempt)
{
    if (attempt == 1)
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.completeSuffix();
    const QString stem = info.baseName();
    return stem + QLatin1Char('-') + QString::number(attempt)
           + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

} // namespace

QString userFontFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QLatin1String("/fonts/Quillary");
}

bool isFileInFolder(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(folder);
}

UserFontPlacement placeFontFile(const QByteArray &bytes, const QString &fileName,
                                const QString &folder)
{
    UserFontPlacement placement;
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int number = errno ? errno : EACCES;
        placement.error = {number, QString::fromLocal8Bit(std::strerror(number))};
        return placement;
    }
    for (const QString &existing : filesInFolder(folder)) {
        if (sameBytes(existing, bytes)) {
            placement.outcome = UserFontPlacement::Outcome::AlreadyThere;
            placement.path = existing;
            return placement;
        }
    }

    QString name = fileName;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QStringLiteral("font");
    // A name can be taken between the look and the write (another instance); writeNewFile never
    // replaces a file, so the next name is tried then.
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        const QString path = folder + QLatin1Char('/') + candidateName(name, attempt);
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            continue;
        FileError error;
        if (writeNewFile(path, bytes, &error)) {
            placement.outcome = UserFontPlacement::Outcome::Copied;
            placement.path = path;
            return placement;
        }
        if (error.number != EEXIST) {
            placement.error = error;
            return placement;
        }
    }
    placement.error = {EEXIST, QString::fromLocal8Bit(std::strerror(EEXIST))};
    return placement;
}

QStringList filesInFolder(const QString &folder)
{
    const QDir dir(folder);
    QStringList files;
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!info.isSymLink())
            files << info.absoluteFilePath();
    }
    return files;
}

void refreshFontconfigFolder(const QString &folder)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    const QWriteLocker changing(&fontSetLock());
    FcConfig *config = FcConfigGetCurrent();
    if (!config)
        return;
    // Our own folder is rescanned whatever its cache says; the parent only when its cache no
    // longer matches it (when our folder was just made). The scan writes the cache file, as
    // fc-cache would for these two folders.
    const QString parent = QFileInfo(folder).absolutePath();
    for (const auto &[dir, force] : {std::pair{folder, FcTrue}, std::pair{parent, FcFalse}}) {
        if (!QFileInfo(dir).isDir())
            continue;
        const QByteArray path = QFile::encodeName(dir);
        if (FcCache *cache = FcDirCacheRead(reinterpret_cast<const FcChar8 *>(path.constData()),
                                            force, config))
            FcDirCacheUnload(cache);
    }
    // The running configuration keeps the font list it was loaded with; a reload reads the new
    // cache files. The toolkit's own font registrations are added again at its next rebuild.
    FcInitReinitialize();
#else
    Q_UNUSED(folder);
#endif
}

} // namespace quillary
