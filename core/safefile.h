#ifndef QUILLARY_SAFEFILE_H
#define QUILLARY_SAFEFILE_H

#include <QByteArray>
#include <QString>

// Reading and copying files that may have been swapped for something else since they were
// picked: a named pipe would block a plain open or read until a writer came, and a device such
// as /dev/zero never ends. Every file is opened without blocking, checked to be a regular file on
// the opened descriptor (so the check and the read see the same file), and read only up to the
// length it had then, never beyond maxSize.
namespace quillary {

// Larger than any real font file; a file beyond it is refused rather than read.
inline constexpr qint64 MaxFontFileSize = qint64(256) * 1024 * 1024;

// Opens path (in local 8-bit encoding) for reading without blocking and returns the descriptor,
// or -1 when it cannot be opened, is not a regular file or is larger than maxSize. size receives
// the file's length at that moment. Close the descriptor with ::close. Unix only; elsewhere it
// returns -1.
int openRegularFile(const QByteArray &path, qint64 maxSize, qint64 *size);

// Reads count bytes at offset of a descriptor from openRegularFile, as many as it has; returns how
// many were read.
qint64 readAt(int fd, qint64 offset, char *data, qint64 count);

// Reads a regular file whole into buffer (resized to its length, its memory reused). False when
// the file cannot be opened as above, or shrinks while it is read.
bool readRegularFile(const QString &path, QByteArray &buffer, qint64 maxSize = MaxFontFileSize);

// Writes every byte to fd, going on after interrupted and partial writes. 0 on success,
// otherwise the errno of the failure (ENOSPC when the system took nothing and named no error).
int writeAll(int fd, const QByteArray &bytes);
// The same for a path already in local 8-bit encoding, as fontconfig gives it.
bool readRegularFile(const QByteArray &localPath, QByteArray &buffer,
                     qint64 maxSize = MaxFontFileSize);

// Why a write failed: errno and the system's words for it.
struct FileError
{
    int number = 0;
    QString text;
};

// Writes bytes as a new file named destination: they go to a hidden temporary file in the same
// folder that takes the destination's name only once all of them are on disk, and never over an
// existing file (that is a failure with EEXIST). On failure nothing is left behind.
bool writeNewFile(const QString &destination, const QByteArray &bytes, FileError *error = nullptr);

// Copies a regular file, as readRegularFile reads it, to a new file as writeNewFile writes it.
bool copyRegularFile(const QString &source, const QString &destination,
                     qint64 maxSize = MaxFontFileSize, FileError *error = nullptr);

} // namespace quillary

#endif // QUILLARY_SAFEFILE_H
