#ifndef QUILLARY_DESCRIPTORCACHE_H
#define QUILLARY_DESCRIPTORCACHE_H

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QSqlError;
class QSqlQuery;

namespace quillary {

// A face of a font file as the cache keys it: path, face index, and the file's size and
// modification time (milliseconds since the epoch) when it was read. A file that is gone has
// size -1.
struct CacheKey
{
    QString path;
    int faceIndex = 0;
    qint64 size = -1;
    qint64 modified = 0;

    bool operator==(const CacheKey &other) const
    {
        return path == other.path && faceIndex == other.faceIndex && size == other.size
               && modified == other.modified;
    }
    bool operator!=(const CacheKey &other) const { return !(*this == other); }
};

// The key of a face of the file at path as it is now (the file's size and modification time,
// symbolic links followed; size -1 when there is no such file, or something other than a file).
CacheKey cacheKeyFor(const QString &path, int faceIndex);

// What the cache keeps for a face: its key as it was when the data was computed, and the data,
// which the cache never looks into.
struct CacheRecord
{
    CacheKey key;
    QByteArray data;
};

// A cache database on disk of data computed per face of a font file (a descriptor, the
// properties read from the file), so that a later start reads the file's row instead of opening
// the font. One SQLite file (through Qt SQL) holds every kind of data; each DescriptorCache object
// reads and writes one kind at one version. Records of the same kind at another version are left
// alone and never returned; a new record of a face replaces the one of any version.
//
// The file is disposable and shared:
// - Several programs (two instances, each with its threads) use it at once: it is in WAL mode,
//   writers wait up to the busy timeout for each other, and a store is one short transaction.
// - A file that SQLite finds damaged, that is not a cache at all, or that another version of the
//   cache's layout wrote, is moved aside to "<path>.damaged" (with its -wal and -shm files;
//   an older one there is replaced) and an empty cache takes its place: State::Rebuilt. This
//   happens when it is opened or at the first query that finds the damage. A damaged file that
//   another connection still has open is not moved but bypassed, since moving it would pair that
//   connection's journal with the new file.
// - A cache that cannot be written (a read-only folder, file or file system), stays locked beyond
//   the busy timeout, fills the disk (or its size limit), lacks the SQLite driver, or cannot be
//   made, is bypassed: from then on nothing is read or written, and the caller computes every
//   face. problem() says why, in English (the window words its own translated sentence around
//   it). Nothing here throws, and a failed store never touches the caller's data.
//
// A DescriptorCache belongs to the thread that calls open(): its connection may be used only
// there, and the object is destroyed there too. Objects in other threads open connections of
// their own on the same file.
class DescriptorCache
{
public:
    enum class State {
        Closed,   // not opened yet
        Ready,    // read and written
        Rebuilt,  // the damaged file was moved aside and an empty cache started; read and written
        Bypassed, // nothing is read or written: problem() says why
    };

    // The cache file in the user's cache location (QStandardPaths::CacheLocation).
    static QString defaultPath();

    // The layout of the database. A file of another layout is moved aside.
    static constexpr int SchemaVersion = 1;
    // How long a store or an open waits for another program's write before the cache is bypassed.
    static constexpr int DefaultBusyTimeoutMs = 3000;
    // The cache stops growing here: a store beyond it fails as on a full disk. Kinds share it.
    static constexpr qint64 DefaultSizeLimit = qint64(256) * 1024 * 1024;

    // kind names the data ("appearance"); version is the version of its layout, which the caller
    // raises whenever what it stores changes meaning.
    DescriptorCache(const QString &databasePath, const QString &kind, int version);
    ~DescriptorCache();
    DescriptorCache(const DescriptorCache &) = delete;
    DescriptorCache &operator=(const DescriptorCache &) = delete;

    // Take effect at the next open().
    void setBusyTimeout(int milliseconds);
    void setSizeLimit(qint64 bytes);

    // Opens (creating the folder and the file when missing) a connection for the calling thread.
    // Opening again closes the earlier connection first.
    State open();
    State state() const { return m_state; }
    // Why the cache was rebuilt or is bypassed, in plain English words; empty when Ready.
    QString problem() const { return m_problem; }
    QString databasePath() const { return m_path; }

    // The key of the hash loadAll() returns: path and face index joined by a line feed
    // ("path\n3"). A path may hold a line feed itself, but the face index after the last one
    // tells the keys apart.
    static QString recordId(const QString &path, int faceIndex);

    // Every record of this kind at this version, keyed by recordId(). Empty when the cache is
    // closed or bypassed, or when the read found the file damaged (then the state is Rebuilt).
    QHash<QString, CacheRecord> loadAll();

    // Whether a stored key still describes the file on disk now: same path and face, and the
    // file there has the same size and modification time. A file that is gone never matches.
    // Modification times are compared to the millisecond.
    static bool isCurrent(const CacheKey &stored, const CacheKey &now);

    // Stores the records in one transaction, each replacing the face's record of this kind.
    // False (and the cache bypassed, with a problem text) when the transaction fails; a damaged
    // file is rebuilt and the records stored into the new one.
    bool store(const QList<CacheRecord> &records);

    // Drops the records of this kind (any version) stored under these keys, for files that
    // vanished or changed; returns how many went. A key matches a record of the same path and face
    // with the same size and modification time, so a record that another instance has stored
    // anew meanwhile stays. A key with size -1 (a file that is gone) matches the face whatever
    // its record says. A failure bypasses the cache as store() does.
    int remove(const QList<CacheKey> &keys);

private:
    enum class Outcome { Usable, Damaged, Failed };
    struct Attempt
    {
        Outcome outcome = Outcome::Failed;
        QString detail;
    };

    State establish(QString damage);
    Attempt prepareFile();
    Attempt createFile();
    Attempt connect();
    Attempt failed(const QSqlError &error) const;
    QString failureText(int sqliteCode, const QString &detail) const;
    // Runs work between BEGIN IMMEDIATE and COMMIT, rolling back when either fails.
    Attempt inTransaction(const std::function<bool(QSqlQuery &)> &work);
    bool moveAside();
    void closeConnection();
    State bypass(const QString &problem);
    bool usable() const;
    // After a failed query: rebuilds on damage (true when the cache is usable again), bypasses
    // otherwise.
    bool recover(const Attempt &failure);

    QString m_path;
    QString m_kind;
    int m_version = 0;
    int m_busyTimeoutMs = DefaultBusyTimeoutMs;
    qint64 m_sizeLimit = DefaultSizeLimit;
    QString m_connection; // empty while no connection is open
    State m_state = State::Closed;
    QString m_problem;
};

} // namespace quillary

#endif // QUILLARY_DESCRIPTORCACHE_H
