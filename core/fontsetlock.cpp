#include "fontsetlock.h"

#include "safefile.h"

#include <QFile>
#include <QFontDatabase>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace quillary {

QReadWriteLock &fontSetLock()
{
    static QReadWriteLock lock;
    return lock;
}

namespace {

// FreeType opens gzip, compress and bzip2 streams as the font inside them, and seeks in one by
// inflating it again from its start: a few kilobytes can keep the database busy for seconds to
// minutes. None of the offered formats (TrueType, OpenType, WOFF, WOFF2, collections) is one.
bool isCompressedStream(const QString &path)
{
#ifndef Q_OS_UNIX
    Q_UNUSED(path);
    return false;
#else
    qint64 size = 0;
    const int fd = openRegularFile(QFile::encodeName(path), MaxFontFileSize, &size);
    if (fd < 0)
        return false;
    char head[3] = {};
    const qint64 read = readAt(fd, 0, head, sizeof head);
    ::close(fd);
    const auto starts = [&](const char *magic, qint64 length) {
        return read >= length && std::equal(magic, magic + length, head);
    };
    return starts("\x1f\x8b", 2) || starts("\x1f\x9d", 2) || starts("BZh", 3);
#endif
}

} // namespace

int addApplicationFontFile(const QString &path)
{
    if (isCompressedStream(path))
        return -1;
    const QWriteLocker changing(&fontSetLock());
    return QFontDatabase::addApplicationFont(path);
}

bool removeApplicationFontFile(int id)
{
    const QWriteLocker changing(&fontSetLock());
    return QFontDatabase::removeApplicationFont(id);
}

} // namespace quillary
