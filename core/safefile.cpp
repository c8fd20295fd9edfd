#include "core/safefile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quillary {

int writeAll(int fd, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t put = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return put < 0 ? errno : ENOSPC;
        written += put;
    }
    return 0;
}

namespace {

void setError(FileError *error, int number)
{
    if (!error)
        return;
    error->number = number;
    error->text = QString::fromLocal8Bit(std::strerror(number));
}

} // namespace

#ifdef Q_OS_UNIX

int openRegularFile(const QByteArray &path, qint64 maxSize, qint64 *size)
{
    // O_NONBLOCK makes opening a named pipe return at once instead of waiting for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maxSize) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK stays: it has no effect on reading a regular file, and clearing it would cost
    // two more system calls per font file when every file of a large collection is read.
    if (size)
        *size = qint64(info.st_size);
    return fd;
}

bool readRegularFile(const QString &path, QByteArray &buffer, qint64 maxSize)
{
    return readRegularFile(QFile::encodeName(path), buffer, maxSize);
}

bool readRegularFile(const QByteArray &localPath, QByteArray &buffer, qint64 maxSize)
{
    qint64 size = 0;
    const int fd = openRegularFile(localPath, maxSize, &size);
    if (fd < 0)
        return false;
    buffer.resize(qsizetype(size));
    const qint64 length = readAt(fd, 0, buffer.data(), size);
    ::close(fd);
    return length == size;
}

qint64 readAt(int fd, qint64 offset, char *data, qint64 count)
{
    qint64 done = 0;
    while (done < count) {
        const ssize_t got = ::pread(fd, data + done, size_t(count - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
}

bool writeNewFile(const QString &destination, const QByteArray &bytes, FileError *error)
{
    const QFileInfo target(destination);
    // A leading dot keeps the unfinished file out of font folder scans.
    QByteArray temporary = QFile::encodeName(target.absolutePath() + QLatin1String("/.")
                                             + target.fileName() + QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        setError(error, errno);
        return false;
    }
    auto fail = [&](int number) {
        ::close(fd);
        ::unlink(temporary.constData());
        setError(error, number);
        return false;
    };
    if (const int number = writeAll(fd, bytes))
        return fail(number);
    // A full disk can show up only when the data reaches it.
    if (::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int number = errno;
        ::unlink(temporary.constData());
        setError(error, number);
        return false;
    }
    // Group and others read the file as they would a font the user saved there.
    ::chmod(temporary.constData(), 0644);

    // A hard link takes the name only if it is free, so an existing file is never replaced.
    const QByteArray final = QFile::encodeName(destination);
    if (::link(temporary.constData(), final.constData()) != 0) {
        const int number = errno;
        ::unlink(temporary.constData());
        setError(error, number);
        return false;
    }
    ::unlink(temporary.constData());
    return true;
}

#else

int openRegularFile(const QByteArray &, qint64, qint64 *)
{
    return -1;
}

qint64 readAt(int, qint64, char *, qint64)
{
    return 0;
}

bool readRegularFile(const QString &path, QByteArray &buffer, qint64 maxSize)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly) || file.size() > maxSize)
        return false;
    buffer = file.read(file.size());
    return buffer.size() == file.size();
}

bool readRegularFile(const QByteArray &localPath, QByteArray &buffer, qint64 maxSize)
{
    return readRegularFile(QFile::decodeName(localPath), buffer, maxSize);
}

bool writeNewFile(const QString &destination, const QByteArray &bytes, FileError *error)
{
    if (QFileInfo::exists(destination)) {
        setError(error, EEXIST);
        return false;
    }
    QFile file(destination);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size()) {
        file.remove();
        setError(error, EIO);
        return false;
    }
    return true;
}

#endif

bool copyRegularFile(const QString &source, const QString &destination, qint64 maxSize,
                     FileError *error)
{
    QByteArray bytes;
    if (!readRegularFile(source, bytes, maxSize)) {
        setError(error, EINVAL);
        return false;
    }
    return writeNewFile(destination, bytes, error);
}

} // namespace quillary
