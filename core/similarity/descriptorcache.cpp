#include "core/similarity/descriptorcache.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUrl>
#include <QVariant>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quillary {

namespace {

const QString Driver = QStringLiteral("QSQLITE");
const QString DamagedSuffix = QStringLiteral(".damaged");
// SQLite's own companions of a database in WAL mode.
const QStringList Companions = {QStringLiteral("-wal"), QStringLiteral("-shm")};

// New files get pages larger than SQLite's 4 KiB: four records of about 800 bytes fill a 4 KiB
// page and leave a sixth of it unused (50,000 records took 53 MB with 4 KiB pages, 48 MB with
// 8 KiB ones).
constexpr int PageSize = 8192;
// The write-ahead log is copied into the file once it holds this many pages (2 MiB; SQLite's
// 1,000 pages would be 8 MiB of these), and cut back to its limit after, instead of keeping its
// largest size: the log adds little to the file's size on disk.
constexpr int CheckpointPages = 256;
constexpr qint64 JournalSizeLimit = qint64(2) * 1024 * 1024;
// How much of the file is read through a memory mapping (address space, not memory).
constexpr qint64 MapSize = qint64(256) * 1024 * 1024;

// SQLite's primary result codes (the driver hands them over as nativeErrorCode()).
enum SqliteCode {
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteNotADb = 26,
};

// Connections of this process per database file. A file is moved aside only when no connection
// has it open: SQLite finds a database's -wal and -shm files by name, so a connection still open
// on a moved file would share them with the new file in its place.
QMutex &openFilesMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, int> &openFiles()
{
    static QHash<QString, int> files;
    return files;
}

QString nextConnectionName(const QString &kind)
{
    static QAtomicInt counter;
    return QStringLiteral("quillary-cache-%1-%2").arg(kind).arg(counter.fetchAndAddRelaxed(1));
}

// Whether another process holds any SQLite lock on the file: a connection in WAL mode keeps a
// shared lock on the file's shared-lock bytes (from the offset 2^30 on) as long as it is open.
// Only called while no connection of this process has the file open: closing any descriptor of a
// file drops every POSIX lock the process holds on it.
bool lockedByAnotherProcess(const QString &path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0x40000000;
    probe.l_len = 512;
    const bool held = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return held;
#else
    // Elsewhere a file that is open cannot be renamed, which keeps it in place all the same.
    Q_UNUSED(path);
    return false;
#endif
}

int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok && code > 0 ? (code & 0xff) : -1;
}

QString errorText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// What a failed query says about the file: SQLite's code when the driver passed it on, else its
// words.
bool isDamage(const QSqlError &error)
{
    const int code = sqliteCode(error);
    if (code == SqliteCorrupt || code == SqliteNotADb)
        return true;
    const QString text = errorText(error);
    return code < 0
           && (text.contains(QLatin1String("not a database"), Qt::CaseInsensitive)
               || text.contains(QLatin1String("malformed"), Qt::CaseInsensitive));
}

// A path as an SQLite URI that opens the file for reading and writing but never creates it: the
// cache makes its files whole under another name and renames them into place, so an empty file
// at the path is never one that another instance is still setting up.
QString openUri(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded)
           + QStringLiteral("?mode=rw");
}

bool removeWithCompanions(const QString &path)
{
    bool removed = !QFileInfo::exists(path) || QFile::remove(path);
    for (const QString &companion : Companions)
        if (QFileInfo::exists(path + companion))
            removed = QFile::remove(path + companion) && removed;
    return removed;
}

} // namespace

CacheKey cacheKeyFor(const QString &path, int faceIndex)
{
    CacheKey key;
    key.path = path;
    key.faceIndex = faceIndex;
    const QFileInfo info(path);
    // A folder in the file's place is as good as no file.
    if (info.isFile()) {
        key.size = info.size();
        key.modified = info.lastModified().toMSecsSinceEpoch();
    }
    return key;
}

QString DescriptorCache::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation)
           + QStringLiteral("/faces.sqlite");
}

DescriptorCache::DescriptorCache(const QString &databasePath, const QString &kind, int version)
    : m_path(QFileInfo(databasePath).absoluteFilePath()), m_kind(kind), m_version(version)
{
}

DescriptorCache::~DescriptorCache()
{
    closeConnection();
}

void DescriptorCache::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = qMax(0, milliseconds);
}

void DescriptorCache::setSizeLimit(qint64 bytes)
{
    m_sizeLimit = bytes;
}

QString DescriptorCache::recordId(const QString &path, int faceIndex)
{
    return path + QLatin1Char('\n') + QString::number(faceIndex);
}

bool DescriptorCache::isCurrent(const CacheKey &stored, const CacheKey &now)
{
    return now.size >= 0 && stored == now;
}

DescriptorCache::State DescriptorCache::open()
{
    closeConnection();
    m_state = State::Closed;
    m_problem.clear();
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return bypass(QStringLiteral("The SQLite driver of Qt SQL (QSQLITE) is not installed."));
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!QDir().mkpath(folder))
        return bypass(QStringLiteral("The folder %1 of the cache database cannot be made.")
                          .arg(QDir::toNativeSeparators(folder)));
    return establish(QString());
}

DescriptorCache::State DescriptorCache::establish(QString damage)
{
    // A damaged file is moved aside and the next round starts an empty one; a file that is
    // damaged again at once (another instance writing garbage, a disk that corrupts) is not
    // chased for ever.
    for (int round = 0; round < 3; ++round) {
        Attempt attempt = prepareFile();
        if (attempt.outcome == Outcome::Usable)
            attempt = connect();
        if (attempt.outcome == Outcome::Usable) {
            m_state = damage.isEmpty() ? State::Ready : State::Rebuilt;
            m_problem = damage.isEmpty()
                            ? QString()
                            : QStringLiteral("The cache database %1 was damaged (%2); it was moved "
                                             "to %3 and an empty one started.")
                                  .arg(QDir::toNativeSeparators(m_path), damage,
                                       QDir::toNativeSeparators(m_path + DamagedSuffix));
            return m_state;
        }
        if (attempt.outcome == Outcome::Failed)
            return bypass(attempt.detail);
        closeConnection();
        if (!moveAside())
            return bypass(QStringLiteral("The cache database %1 is damaged (%2), and another "
                                         "program still has it open, so it is left as it is.")
                              .arg(QDir::toNativeSeparators(m_path), attempt.detail));
        damage = attempt.detail;
    }
    return bypass(QStringLiteral("The cache database %1 was damaged again each time it was made "
                                 "anew (%2).")
                      .arg(QDir::toNativeSeparators(m_path), damage));
}

DescriptorCache::Attempt DescriptorCache::prepareFile()
{
    const QFileInfo info(m_path);
    if (!info.exists()) {
        if (info.isSymLink())
            return {Outcome::Failed,
                    QStringLiteral("The cache database %1 is a link to a file that does not "
                                   "exist.")
                        .arg(QDir::toNativeSeparators(m_path))};
        return createFile();
    }
    if (!info.isFile())
        return {Outcome::Failed, QStringLiteral("The cache database %1 is not a regular file.")
                                     .arg(QDir::toNativeSeparators(m_path))};
    // SQLite takes an empty file for an empty database; this cache never leaves one (see
    // openUri), so it is what is left of a cache that lost its contents.
    if (info.size() == 0)
        return {Outcome::Damaged, QStringLiteral("the file is empty")};
    return {Outcome::Usable, QString()};
}

QString DescriptorCache::failureText(int code, const QString &detail) const
{
    const QString path = QDir::toNativeSeparators(m_path);
    switch (code) {
    case SqliteBusy:
    case SqliteLocked:
        return QStringLiteral("The cache database %1 stayed locked by another program for more "
                              "than %2 ms (%3).")
            .arg(path)
            .arg(m_busyTimeoutMs)
            .arg(detail);
    case SqliteReadOnly:
    case SqlitePerm:
        return QStringLiteral("The cache database %1 cannot be written (%2).").arg(path, detail);
    case SqliteFull:
        return QStringLiteral("There is no room left for the cache database %1 (%2).")
            .arg(path, detail);
    case SqliteCantOpen:
        if (!QFileInfo(QFileInfo(m_path).absolutePath()).isWritable()
            || (QFileInfo::exists(m_path) && !QFileInfo(m_path).isWritable()))
            return QStringLiteral("The cache database %1 cannot be written (%2).")
                .arg(path, detail);
        return QStringLiteral("The cache database %1 cannot be opened (%2).").arg(path, detail);
    case SqliteIoErr:
        return QStringLiteral("The cache database %1 cannot be read or written (%2).")
            .arg(path, detail);
    default:
        return QStringLiteral("The cache database %1 cannot be used (%2).").arg(path, detail);
    }
}

DescriptorCache::Attempt DescriptorCache::failed(const QSqlError &error) const
{
    if (isDamage(error))
        return {Outcome::Damaged, errorText(error)};
    int code = sqliteCode(error);
    const QString text = errorText(error);
    if (code < 0) {
        // The driver reports some failures without SQLite's code.
        if (text.contains(QLatin1String("locked"), Qt::CaseInsensitive))
            code = SqliteBusy;
        else if (text.contains(QLatin1String("readonly"), Qt::CaseInsensitive))
            code = SqliteReadOnly;
        else if (text.contains(QLatin1String("full"), Qt::CaseInsensitive))
            code = SqliteFull;
    }
    return {Outcome::Failed, failureText(code, text)};
}

DescriptorCache::Attempt DescriptorCache::createFile()
{
    static QAtomicInt counter;
    const QString temporary = m_path
                              + QStringLiteral(".new-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(counter.fetchAndAddRelaxed(1));
    removeWithCompanions(temporary);
    const QString name = nextConnectionName(m_kind);
    Attempt result{Outcome::Usable, QString()};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(Driver, name);
        db.setDatabaseName(temporary);
        const QStringList statements = {
            QStringLiteral("PRAGMA page_size = %1").arg(PageSize),
            // Nothing waits for the disk while the file is made: one that a crash cuts short is
            // found damaged at the next start and made again.
            QStringLiteral("PRAGMA synchronous = OFF"),
            QStringLiteral("PRAGMA journal_mode = WAL"),
            QStringLiteral("BEGIN"),
            QStringLiteral("CREATE TABLE meta (name TEXT PRIMARY KEY, value INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO meta (name, value) VALUES ('schema', %1)")
                .arg(SchemaVersion),
            QStringLiteral("CREATE TABLE records (path TEXT NOT NULL, face INTEGER NOT NULL, "
                           "kind TEXT NOT NULL, version INTEGER NOT NULL, size INTEGER NOT NULL, "
                           "modified INTEGER NOT NULL, data BLOB NOT NULL, "
                           "PRIMARY KEY (kind, path, face))"),
            QStringLiteral("COMMIT"),
        };
        if (!db.open()) {
            result = failed(db.lastError());
        } else {
            QSqlQuery query(db);
            for (const QString &statement : statements) {
                if (!query.exec(statement)) {
                    result = failed(query.lastError());
                    break;
                }
            }
            query.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (result.outcome == Outcome::Usable && !QFile::rename(temporary, m_path)
        && !QFileInfo::exists(m_path)) {
        result = {Outcome::Failed, QStringLiteral("The cache database %1 cannot be put in place.")
                                       .arg(QDir::toNativeSeparators(m_path))};
    }
    // A file of the same name made meanwhile by another instance is as good as this one.
    removeWithCompanions(temporary);
    if (result.outcome == Outcome::Damaged) // a new file is never damaged: the disk is at fault
        result.outcome = Outcome::Failed;
    return result;
}

DescriptorCache::Attempt DescriptorCache::connect()
{
    // A valid database without the tables or columns of a cache: another program's file.
    const auto notACache = [](const QSqlError &error) {
        return Attempt{Outcome::Damaged, QStringLiteral("it is not a cache: ") + errorText(error)};
    };
    m_connection = nextConnectionName(m_kind);
    {
        QMutexLocker locker(&openFilesMutex());
        ++openFiles()[m_path];
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(Driver, m_connection);
    db.setDatabaseName(openUri(m_path));
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!db.open())
        return failed(db.lastError());

    QSqlQuery query(db);
    // The first statement reads the file's header: a file that is not a database fails here.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next())
        return failed(query.lastError());
    if (query.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return {Outcome::Failed,
                QStringLiteral("The cache database %1 cannot be shared: its journal cannot be "
                               "switched to write-ahead logging.")
                    .arg(QDir::toNativeSeparators(m_path))};
    int pageSize = 0;
    if (query.exec(QStringLiteral("PRAGMA page_size")) && query.next())
        pageSize = query.value(0).toInt();
    QStringList settings = {
        // A cache may lose its last writes when the power fails, never its consistency.
        QStringLiteral("PRAGMA synchronous = NORMAL"),
        QStringLiteral("PRAGMA wal_autocheckpoint = %1").arg(CheckpointPages),
        QStringLiteral("PRAGMA journal_size_limit = %1").arg(JournalSizeLimit),
        // Functions in a file's schema are not run.
        QStringLiteral("PRAGMA trusted_schema = OFF"),
        QStringLiteral("PRAGMA cell_size_check = ON"),
        // Pages are read from a mapping of the file rather than copied into SQLite's own cache:
        // reading every record back costs a third less.
        QStringLiteral("PRAGMA mmap_size = %1").arg(MapSize),
    };
    if (m_sizeLimit > 0 && pageSize > 0)
        settings << QStringLiteral("PRAGMA max_page_count = %1")
                        .arg(qMax<qint64>(1, m_sizeLimit / pageSize));
    for (const QString &statement : settings)
        if (!query.exec(statement))
            return failed(query.lastError());

    // Only the two tables are ours: triggers or views mean another program's database.
    if (!query.exec(QStringLiteral("SELECT count(*) FROM sqlite_master "
                                   "WHERE type IN ('trigger', 'view')"))
        || !query.next())
        return failed(query.lastError());
    if (query.value(0).toInt() != 0)
        return {Outcome::Damaged, QStringLiteral("it holds triggers or views, not a cache")};
    if (!query.exec(QStringLiteral("SELECT value FROM meta WHERE name = 'schema'"))) {
        const Attempt failure = failed(query.lastError());
        if (failure.outcome == Outcome::Failed && sqliteCode(query.lastError()) == 1)
            return notACache(query.lastError());
        return failure;
    }
    const int schema = query.next() ? query.value(0).toInt() : 0;
    if (schema != SchemaVersion)
        return {Outcome::Damaged,
                QStringLiteral("its layout is version %1, not %2").arg(schema).arg(SchemaVersion)};
    // Every column this class reads and writes, as the statements name them.
    if (!query.exec(QStringLiteral("SELECT path, face, kind, version, size, modified, data "
                                   "FROM records LIMIT 0"))) {
        const Attempt failure = failed(query.lastError());
        if (failure.outcome == Outcome::Failed && sqliteCode(query.lastError()) == 1)
            return notACache(query.lastError());
        return failure;
    }
    // Whether this program may write: a read-only file or file system, or a lock held beyond the
    // busy timeout, fail here rather than at the first store. Taking the lock is not enough: SQLite
    // opens a file it may not write for reading only and says so at the first changed row. The
    // row is rolled back, so nothing reaches the file.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(query.lastError());
    if (!query.exec(QStringLiteral("INSERT OR REPLACE INTO meta (name, value) "
                                   "VALUES ('write probe', 0)"))) {
        const Attempt failure = failed(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return failure;
    }
    if (!query.exec(QStringLiteral("ROLLBACK")))
        return failed(query.lastError());
    return {Outcome::Usable, QString()};
}

bool DescriptorCache::moveAside()
{
    QMutexLocker locker(&openFilesMutex());
    if (openFiles().value(m_path) > 0 || lockedByAnotherProcess(m_path))
        return false;
    const QString aside = m_path + DamagedSuffix;
    removeWithCompanions(aside);
    if (!QFile::rename(m_path, aside))
        return !QFileInfo::exists(m_path); // another instance moved it first
    for (const QString &companion : Companions) {
        const QString file = m_path + companion;
        if (QFileInfo::exists(file) && !QFile::rename(file, aside + companion))
            QFile::remove(file);
    }
    return true;
}

void DescriptorCache::closeConnection()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
    QMutexLocker locker(&openFilesMutex());
    auto it = openFiles().find(m_path);
    if (it != openFiles().end() && --*it <= 0)
        openFiles().erase(it);
}

DescriptorCache::State DescriptorCache::bypass(const QString &problem)
{
    closeConnection();
    m_state = State::Bypassed;
    m_problem = problem;
    return m_state;
}

bool DescriptorCache::usable() const
{
    return (m_state == State::Ready || m_state == State::Rebuilt) && !m_connection.isEmpty();
}

bool DescriptorCache::recover(const Attempt &failure)
{
    if (failure.outcome != Outcome::Damaged) {
        bypass(failure.detail);
        return false;
    }
    closeConnection();
    if (!moveAside()) {
        bypass(QStringLiteral("The cache database %1 is damaged (%2), and another program still "
                              "has it open, so it is left as it is.")
                   .arg(QDir::toNativeSeparators(m_path), failure.detail));
        return false;
    }
    return establish(failure.detail) == State::Rebuilt;
}

QHash<QString, CacheRecord> DescriptorCache::loadAll()
{
    QHash<QString, CacheRecord> records;
    if (!usable())
        return records;
    Attempt failure;
    {
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        query.setForwardOnly(true);
        // Growing the hash step by step rehashes it a dozen times on the way to 50,000 records.
        if (query.exec(QStringLiteral("SELECT count(*) FROM records")) && query.next())
            records.reserve(query.value(0).toLongLong());
        // A scan of the table in its own order: with one kind in the file (the usual case) it
        // reads each page once, where the key's index would jump between pages per record.
        query.prepare(QStringLiteral("SELECT path, face, size, modified, data FROM records "
                                     "NOT INDEXED WHERE kind = ? AND version = ?"));
        query.addBindValue(m_kind);
        query.addBindValue(m_version);
        if (query.exec()) {
            while (query.next()) {
                CacheRecord record;
                record.key.path = query.value(0).toString();
                record.key.faceIndex = query.value(1).toInt();
                record.key.size = query.value(2).toLongLong();
                record.key.modified = query.value(3).toLongLong();
                record.data = query.value(4).toByteArray();
                records.insert(recordId(record.key.path, record.key.faceIndex), record);
            }
        }
        if (!query.lastError().isValid())
            return records;
        failure = failed(query.lastError());
    }
    // What was read before the damage showed may be part of it: the caller computes it all.
    records.clear();
    recover(failure);
    return records;
}

DescriptorCache::Attempt DescriptorCache::inTransaction(
    const std::function<bool(QSqlQuery &)> &work)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout for another writer;
    // a deferred transaction could find the log moved on under it and fail without waiting.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return failed(query.lastError());
    if (work(query) && query.exec(QStringLiteral("COMMIT")))
        return {Outcome::Usable, QString()};
    const Attempt failure = failed(query.lastError());
    // SQLite may have rolled back already (a full disk does); then this fails harmlessly.
    QSqlQuery(QSqlDatabase::database(m_connection, false)).exec(QStringLiteral("ROLLBACK"));
    return failure;
}

bool DescriptorCache::store(const QList<CacheRecord> &records)
{
    if (!usable())
        return false;
    if (records.isEmpty())
        return true;
    // A file found damaged on the way is rebuilt once and the records go into the new one.
    for (int round = 0; round < 2; ++round) {
        const Attempt attempt = inTransaction([&](QSqlQuery &query) {
            if (!query.prepare(QStringLiteral(
                    "INSERT OR REPLACE INTO records (path, face, kind, version, size, modified, "
                    "data) VALUES (?, ?, ?, ?, ?, ?, ?)")))
                return false;
            for (const CacheRecord &record : records) {
                query.bindValue(0, record.key.path);
                query.bindValue(1, record.key.faceIndex);
                query.bindValue(2, m_kind);
                query.bindValue(3, m_version);
                query.bindValue(4, record.key.size);
                query.bindValue(5, record.key.modified);
                // A null QByteArray binds as NULL, which the column refuses.
                query.bindValue(6, record.data.isNull() ? QByteArray("") : record.data);
                if (!query.exec())
                    return false;
            }
            query.finish();
            return true;
        });
        if (attempt.outcome == Outcome::Usable)
            return true;
        if (!recover(attempt))
            return false;
    }
    return false;
}

int DescriptorCache::remove(const QList<CacheKey> &keys)
{
    if (!usable() || keys.isEmpty())
        return 0;
    int removed = 0;
    const Attempt attempt = inTransaction([&](QSqlQuery &query) {
        if (!query.prepare(QStringLiteral(
                "DELETE FROM records WHERE kind = ? AND path = ? AND face = ? "
                "AND (? OR (size = ? AND modified = ?))")))
            return false;
        for (const CacheKey &key : keys) {
            query.bindValue(0, m_kind);
            query.bindValue(1, key.path);
            query.bindValue(2, key.faceIndex);
            query.bindValue(3, key.size < 0 ? 1 : 0);
            query.bindValue(4, key.size);
            query.bindValue(5, key.modified);
            if (!query.exec())
                return false;
            removed += qMax(0, query.numRowsAffected());
        }
        query.finish();
        return true;
    });
    if (attempt.outcome == Outcome::Usable)
        return removed;
    // A rebuilt cache holds nothing to remove.
    recover(attempt);
    return 0;
}

} // namespace quillary
