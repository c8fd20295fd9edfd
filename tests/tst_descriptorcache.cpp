/*
 * Tests DescriptorCache, which keeps one record of data per font face in an SQLite file, keyed by
 * the font's path and face index and stamped with the file's size and modification time. init
 * gives each test row a new temporary folder, and cleanup unmounts any tmpfs made inside it and
 * gives write permission back before the folder is deleted. The tests cover round trips, kinds and
 * versions sharing one file, invalidation, races between writers, recovery from damaged files,
 * locking, and unwritable or full storage, and check which of the states Ready, Rebuilt or
 * Bypassed the cache ends in. Cases that need a second process run the cache's helper program and
 * wait for the lines it prints, such as STATE, WROTE, LOADED and HOLDING.
 */
#include "testsupport.h"

#include "core/similarity/descriptorcache.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

using namespace quillary;
using namespace quillary::test;

using State = DescriptorCache::State;
// Lets CacheRecord be a data column for QTest::addColumn and QFETCH, as in roundTrip_data.
Q_DECLARE_METATYPE(CacheRecord)

namespace {

// The kind most tests store under; kindsAndVersionsApart adds "properties" to show that kinds in
// one file stay apart.
const QString Kind = QStringLiteral("appearance");

// A run of the cache's second program (tests/support/cacheinstance.cpp) on the file at path.
class CacheInstance : public quillary::test::ProgramRun
{
public:
    // The helper gets the cache file's path as its first argument, followed by commands such as
    // open, write, load or hold with their numbers.
    CacheInstance(const QString &path, const QStringList &commands)
        : ProgramRun(QStringLiteral(QUILLARY_CACHE_INSTANCE), QStringList{path} + commands)
    {
    }
};

// The default size and time give every row the same key stamp, so a row varies only path, face or
// data; invalidation uses a real file instead.
CacheRecord record(const QString &path, int face, const QByteArray &data, qint64 size = 4242,
                   qint64 modified = 1700000000123)
{
    return CacheRecord{CacheKey{path, face, size, modified}, data};
}

// Each record gets its own path under prefix, a face index cycling 0, 1, 2, size 1000 + i, and
// data made of the decimal index repeated 100 times: i = 12 gives "/fonts/a/12.ttf", face 0, size
// 1012 and 200 bytes of data. Separate prefixes keep batches from different writers distinct, so
// their counts add up.
QList<CacheRecord> manyRecords(const QString &prefix, int count)
{
    QList<CacheRecord> records;
    for (int i = 0; i < count; ++i)
        records << record(QStringLiteral("/fonts/%1/%2.ttf").arg(prefix).arg(i), i % 3,
                          QByteArray::number(i).repeated(100), 1000 + i);
    return records;
}

// State as a number plus the problem text, for failure messages.
QString problemOf(const DescriptorCache &cache)
{
    return QStringLiteral("state %1: %2").arg(int(cache.state())).arg(cache.problem());
}

// Whether this process can write where permission bits say it cannot (root can).
bool writesThroughPermissions(const QString &folder)
{
    // Tries to create a file named probe in folder; unwritable uses this to skip when the user,
    // such as root, ignores mode bits.
    QFile probe(folder + QStringLiteral("/probe"));
    const bool written = probe.open(QIODevice::WriteOnly);
    probe.close();
    // The probe is closed and removed whether or not it opened, so the folder is left as it was
    // found.
    probe.remove();
    return written;
}

} // namespace

class tst_DescriptorCache : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void roundTrip_data();
    void roundTrip();
    void kindsAndVersionsApart();
    void unusualDatabasePath();
    void invalidation_data();
    void invalidation();
    void removeKeepsRecordStoredAnew();
    void damage_data();
    void damage();
    void damagedFileInUseIsLeftInPlace_data();
    void damagedFileInUseIsLeftInPlace();
    void twoProcessesShareTheFile();
    void threadsShareTheFile();
    void locked_data();
    void locked();
    void unwritable_data();
    void unwritable();
    void full_data();
    void full();

private:
    // This test's own folder; file systems are mounted inside it.
    QString folderPath(const QString &name) const { return m_folder->filePath(name); }

    // Held by pointer so that init makes a new folder for every row and cleanup can delete it only
    // after the mounts are gone and permissions are restored.
    std::unique_ptr<QTemporaryDir> m_folder;
    // tmpfs mounts made inside m_folder by unwritable and full; cleanup unmounts them all.
    TmpfsMounts m_mounts;
};

void tst_DescriptorCache::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void tst_DescriptorCache::cleanup()
{
    // Unmounted first, since the mount points lie inside the folder that is about to be deleted.
    m_mounts.unmountAll();
    // A test that took write permission away gives it back, so that the folder can go.
    const QFileDevice::Permissions writable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Both the folder and the file are restored because unwritable takes write permission from one
    // or the other, depending on the row.
    QFile::setPermissions(folderPath(QStringLiteral("mount")), writable);
    QFile::setPermissions(folderPath(QStringLiteral("mount/faces.sqlite")), writable);
    // Deletes the temporary folder and everything under it.
    m_folder.reset();
}

// Whatever a face's key and data hold comes back as it went in, under the documented hash key.
void tst_DescriptorCache::roundTrip_data()
{
    QTest::addColumn<CacheRecord>("stored");
    QTest::newRow("plain") << record(QStringLiteral("/usr/share/fonts/a.ttf"), 0, "abc");
    // The path mixes CJK, a space and Latin letters with diacritics, so it must be stored as
    // Unicode text.
    QTest::newRow("unicode path") << record(QStringLiteral("/fonts/宋体 粗/ß é.otf"), 0, "x");
    // The record id joins path and face with a line feed; the face index follows the last line
    // feed, so "/fonts/two\nlines\n0.ttf" with face 1 gives an id ending in "0.ttf\n1", which no
    // other pair produces.
    QTest::newRow("line feed in path")
        << record(QStringLiteral("/fonts/two\nlines\n0.ttf"), 1, "x");
    QTest::newRow("quote and percent in path")
        << record(QStringLiteral("/fonts/it's 100%?#.ttf"), 0, "x");
    QTest::newRow("empty data") << record(QStringLiteral("/fonts/e.ttf"), 0, QByteArray());
    // Includes the zero byte and every byte above 0x7f, so data must be stored as a blob rather
    // than text.
    QTest::newRow("bytes of every value")
        << record(QStringLiteral("/fonts/b.ttf"), 0, [] {
               QByteArray all;
               for (int i = 0; i < 256; ++i)
                   all.append(char(i));
               return all;
           }());
    QTest::newRow("one megabyte") << record(QStringLiteral("/fonts/big.ttc"), 0,
                                            QByteArray(1024 * 1024, '\x7f'));
    // 65535 is the largest value that fits in 16 bits.
    QTest::newRow("last face of a collection")
        << record(QStringLiteral("/fonts/c.ttc"), 65535, "x");
    // -86400000 ms is one day before 1970, so the modification time must survive as a negative
    // number.
    QTest::newRow("file from before 1970") << record(QStringLiteral("/fonts/old.pfb"), 0, "x",
                                                      12, -86400000);
    // 5 << 30 is 5368709120 bytes, too large for 32 bits.
    QTest::newRow("file over 4 GB") << record(QStringLiteral("/fonts/huge.ttf"), 0, "x",
                                               qint64(5) << 30);
}

void tst_DescriptorCache::roundTrip()
{
    QFETCH(CacheRecord, stored);
    const QString path = folderPath(QStringLiteral("cache/faces.sqlite"));
    {
        // This cache goes out of scope before later opens the file, so the second half reads from
        // disk, not from the first object.
        DescriptorCache cache(path, Kind, 1);
        QCOMPARE(cache.open(), State::Ready);
        QVERIFY(cache.problem().isEmpty());
        QVERIFY(cache.loadAll().isEmpty());
        // A second record is stored so that loadAll must pick the right one out of two.
        QVERIFY2(cache.store({stored, record(QStringLiteral("/fonts/other.ttf"), 0, "o")}),
                 qPrintable(problemOf(cache)));
    }
    DescriptorCache later(path, Kind, 1);
    QCOMPARE(later.open(), State::Ready);
    const QHash<QString, CacheRecord> loaded = later.loadAll();
    QCOMPARE(loaded.size(), 2);
    // The id is the path, a line feed, then the face index: "/fonts/c.ttc" with face 65535 gives
    // "/fonts/c.ttc\n65535".
    const QString id = stored.key.path + QLatin1Char('\n') + QString::number(stored.key.faceIndex);
    QCOMPARE(DescriptorCache::recordId(stored.key.path, stored.key.faceIndex), id);
    QVERIFY(loaded.contains(id));
    QCOMPARE(loaded.value(id).key, stored.key);
    // Null data comes back as an empty but non-null array, hence the comparison with "".
    QCOMPARE(loaded.value(id).data, stored.data.isNull() ? QByteArray("") : stored.data);
}

// One file holds every kind; a kind reads only its own version, and a new version of a face's
// record takes the place of the old one.
void tst_DescriptorCache::kindsAndVersionsApart()
{
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    const QString font = QStringLiteral("/fonts/a.ttf");
    DescriptorCache appearance1(path, Kind, 1);
    DescriptorCache properties(path, QStringLiteral("properties"), 1);
    QCOMPARE(appearance1.open(), State::Ready);
    QCOMPARE(properties.open(), State::Ready);
    QVERIFY(appearance1.store({record(font, 0, "looks v1"), record(font, 1, "face 1 v1")}));
    QVERIFY(properties.store({record(font, 0, "properties")}));

    // Version 2 of the same kind sees none of version 1's records.
    DescriptorCache appearance2(path, Kind, 2);
    QCOMPARE(appearance2.open(), State::Ready);
    QVERIFY(appearance2.loadAll().isEmpty());
    // Storing face 0 under version 2 replaces version 1's face 0 record, so appearance1 is left
    // with face 1 only.
    QVERIFY(appearance2.store({record(font, 0, "looks v2")}));

    const QString face0 = DescriptorCache::recordId(font, 0);
    const QString face1 = DescriptorCache::recordId(font, 1);
    QCOMPARE(appearance2.loadAll().keys(), QList<QString>{face0});
    QCOMPARE(appearance2.loadAll().value(face0).data, QByteArray("looks v2"));
    QCOMPARE(appearance1.loadAll().keys(), QList<QString>{face1});
    QCOMPARE(properties.loadAll().value(face0).data, QByteArray("properties"));
    // Removing a kind's record leaves the other kinds' records of the face alone.
    QCOMPARE(appearance2.remove({cacheKeyFor(font, 0)}), 1);
    QCOMPARE(properties.loadAll().size(), 1);
}

// The file is opened by an SQLite URI, where "?", "#" and "%" mean something.
void tst_DescriptorCache::unusualDatabasePath()
{
    // The folder and file names hold "?", "#", "%41", a space and CJK text, each of which must
    // reach the file system as written.
    const QString path = folderPath(QStringLiteral("a?b#c%41 d 缓存/faces?.sqlite"));
    {
        DescriptorCache cache(path, Kind, 1);
        QCOMPARE(cache.open(), State::Ready);
        QVERIFY(cache.store({record(QStringLiteral("/fonts/a.ttf"), 0, "x")}));
        QVERIFY(QFileInfo(path).isFile());
    }
    {
        DescriptorCache later(path, Kind, 1);
        QCOMPARE(later.open(), State::Ready);
        QCOMPARE(later.loadAll().size(), 1);
    }
    // Only the intended name is in the folder: nothing was made under a name cut at "?" or with
    // "%41" decoded, and no journal file stays after the caches close.
    QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::Files),
             QStringList{QStringLiteral("faces?.sqlite")});
}

// A record is current while its file keeps its size and modification time; a changed or
// vanished file's record is dropped by its stored key.
void tst_DescriptorCache::invalidation_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("current");
    QTest::newRow("unchanged") << "none" << true;
    QTest::newRow("rewritten with the same bytes and time") << "same" << true;
    QTest::newRow("grown") << "grow" << false;
    QTest::newRow("same size, a second later") << "touch" << false;
    QTest::newRow("same size, a millisecond earlier") << "earlier" << false;
    QTest::newRow("vanished") << "delete" << false;
    QTest::newRow("replaced by a folder") << "folder" << false;
}

// change picks how the font file is altered after its record is stored; current is what isCurrent
// must then report.
void tst_DescriptorCache::invalidation()
{
    QFETCH(QString, change);
    QFETCH(bool, current);
    const QString font = folderPath(QStringLiteral("fonts/Fixture.ttf"));
    writeFile(font, QByteArray(1000, 'f'));
    // The time has a nonzero millisecond part, so a change of a single millisecond is visible in
    // the key.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1700000000500);
    {
        QFile file(font);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    }
    // cacheKeyFor reads the real file's size and modification time in milliseconds, as the two
    // checks below confirm.
    const CacheKey stored = cacheKeyFor(font, 0);
    QCOMPARE(stored.size, 1000);
    QCOMPARE(stored.modified, when.toMSecsSinceEpoch());

    DescriptorCache cache(folderPath(QStringLiteral("faces.sqlite")), Kind, 1);
    QCOMPARE(cache.open(), State::Ready);
    QVERIFY(cache.store({CacheRecord{stored, "descriptor"}}));

    QDateTime newTime = when;
    QByteArray newBytes(1000, 'f');
    // "same" changes neither bytes nor time, yet still rewrites the file below, showing that
    // content is not compared, only size and time.
    if (change == QLatin1String("grow"))
        newBytes.append('g');
    else if (change == QLatin1String("touch"))
        newTime = when.addSecs(1);
    else if (change == QLatin1String("earlier"))
        newTime = when.addMSecs(-1);
    // A folder in the file's place counts as vanished, like a deleted file.
    if (change == QLatin1String("delete") || change == QLatin1String("folder")) {
        QVERIFY(QFile::remove(font));
        if (change == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(font));
    } else if (change != QLatin1String("none")) {
        writeFile(font, newBytes);
        QFile file(font);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(newTime, QFileDevice::FileModificationTime));
    }

    const CacheKey now = cacheKeyFor(font, 0);
    const CacheRecord loaded = cache.loadAll().value(DescriptorCache::recordId(font, 0));
    // loadAll gives back the stored key unchanged; judging it against the file is left to
    // isCurrent.
    QCOMPARE(loaded.key, stored);
    QCOMPARE(DescriptorCache::isCurrent(loaded.key, now), current);
    // A record never counts as current for another face of the same file.
    QVERIFY(!DescriptorCache::isCurrent(loaded.key, cacheKeyFor(font, 1)));
    if (change == QLatin1String("delete") || change == QLatin1String("folder"))
        QCOMPARE(now.size, -1);
    if (current)
        return;
    // The caller drops what is no longer current by the key it read.
    QCOMPARE(cache.remove({loaded.key}), 1);
    QVERIFY(cache.loadAll().isEmpty());
}

// Another instance may store a face's new record between this one's read and its removal of the
// old record: the new record stays. A file that is gone goes whatever its record says.
void tst_DescriptorCache::removeKeepsRecordStoredAnew()
{
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    const QString font = QStringLiteral("/fonts/a.ttf");
    DescriptorCache mine(path, Kind, 1);
    DescriptorCache other(path, Kind, 1);
    QCOMPARE(mine.open(), State::Ready);
    QCOMPARE(other.open(), State::Ready);
    QVERIFY(mine.store({record(font, 0, "old", 100, 1)}));
    // The key as this instance read it: size 100, time 1.
    const CacheKey stale = mine.loadAll().value(DescriptorCache::recordId(font, 0)).key;
    QVERIFY(other.store({record(font, 0, "new", 200, 2)}));
    // other has stored size 200, time 2 under the same id, so the stale key matches nothing and
    // remove returns 0.
    QCOMPARE(mine.remove({stale}), 0);
    QCOMPARE(mine.loadAll().value(DescriptorCache::recordId(font, 0)).data, QByteArray("new"));
    // Size -1 marks a vanished file, and such a key removes the record whatever size and time it
    // holds.
    QCOMPARE(mine.remove({CacheKey{font, 0, -1, 0}}), 1);
    QVERIFY(other.loadAll().isEmpty());
}

// A file that is not a usable cache is moved aside as it was, and an empty cache starts in its
// place at once: at the open, or at the first read that meets the damage.
void tst_DescriptorCache::damage_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("garbage bytes") << "garbage";
    QTest::newRow("garbage after a database header") << "header";
    QTest::newRow("zero-length file") << "empty";
    QTest::newRow("real cache cut in half") << "truncated";
    QTest::newRow("real cache with pages overwritten") << "overwritten";
    QTest::newRow("another program's database") << "foreign";
    QTest::newRow("a cache of another layout") << "layout";
    QTest::newRow("a cache with a trigger") << "trigger";
}

void tst_DescriptorCache::damage()
{
    QFETCH(QString, damage);
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    if (damage == QLatin1String("garbage") || damage == QLatin1String("header")) {
        // QByteArray(literal, 16) takes the 15 characters of "SQLite format 3" plus the literal's
        // terminating zero byte.
        QByteArray bytes = damage == QLatin1String("header") ? QByteArray("SQLite format 3", 16)
                                                             : QByteArray();
        // Appends a fixed byte pattern until the file reaches 20000 bytes, so every run damages
        // the same way.
        for (int i = 0; bytes.size() < 20000; ++i)
            bytes.append(char((i * 7919) >> 3));
        writeFile(path, bytes);
    } else if (damage == QLatin1String("empty")) {
        writeFile(path, QByteArray());
    } else {
        {
            DescriptorCache cache(path, Kind, 1);
            QCOMPARE(cache.open(), State::Ready);
            // 2000 records spread the file over many pages, so cutting or overwriting its middle
            // hits stored records.
            QVERIFY(cache.store(manyRecords(QStringLiteral("a"), 2000)));
        }
        // With no -wal file left, all the data is in the main file, and damaging that file is
        // exactly what the next open meets.
        QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
        const QString name = QStringLiteral("damage");
        {
            // A raw connection under its own name, separate from any the cache makes, alters the
            // file's tables directly.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            if (damage == QLatin1String("foreign"))
                QVERIFY(query.exec(QStringLiteral("DROP TABLE meta")));
            else if (damage == QLatin1String("layout"))
                QVERIFY(query.exec(QStringLiteral("UPDATE meta SET value = 99")));
            else if (damage == QLatin1String("trigger"))
                QVERIFY(query.exec(QStringLiteral("CREATE TRIGGER t AFTER INSERT ON records "
                                                  "BEGIN DELETE FROM records; END")));
            db.close();
        }
        // Called after db has gone out of scope in the block above, so no handle still uses the
        // connection name.
        QSqlDatabase::removeDatabase(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == QLatin1String("truncated")) {
            QVERIFY(file.resize(file.size() / 2));
        } else if (damage == QLatin1String("overwritten")) {
            QVERIFY(file.seek(file.size() / 2));
            // Writes 24576 bytes of 0x5a starting at the file's midpoint.
            file.write(QByteArray(3 * 8192, '\x5a'));
        }
    }
    // The damaged bytes as they are now, to compare with the file moved aside.
    const QByteArray before = fileContents(path);

    DescriptorCache cache(path, Kind, 1);
    const State opened = cache.open();
    // Open may still see Ready when the damage lies beyond what it reads; the check after loadAll
    // settles the state.
    QVERIFY2(opened == State::Rebuilt || opened == State::Ready, qPrintable(problemOf(cache)));
    // Damage deep in the file shows only when the records are read.
    QVERIFY(cache.loadAll().isEmpty());
    QCOMPARE(cache.state(), State::Rebuilt);
    QVERIFY2(cache.problem().contains(QStringLiteral("faces.sqlite.damaged")),
             qPrintable(cache.problem()));
    // The file moved aside holds exactly the bytes it had before the cache touched it.
    QCOMPARE(fileContents(path + QStringLiteral(".damaged")), before);

    // The new cache in its place accepts records, and a later instance finds them in the file.
    QVERIFY2(cache.store(manyRecords(QStringLiteral("b"), 10)), qPrintable(problemOf(cache)));
    QCOMPARE(cache.loadAll().size(), 10);
    DescriptorCache later(path, Kind, 1);
    QCOMPARE(later.open(), State::Ready);
    QCOMPARE(later.loadAll().size(), 10);
}

// A damaged file that another connection still has open stays where it is: moving it would pair
// that connection's journal with the new file.
void tst_DescriptorCache::damagedFileInUseIsLeftInPlace_data()
{
    QTest::addColumn<bool>("otherProcess");
    QTest::newRow("open in this process") << false;
    QTest::newRow("open in another process") << true;
}

void tst_DescriptorCache::damagedFileInUseIsLeftInPlace()
{
    QFETCH(bool, otherProcess);
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    {
        DescriptorCache cache(path, Kind, 1);
        QCOMPARE(cache.open(), State::Ready);
        QVERIFY(cache.store(manyRecords(QStringLiteral("a"), 10)));
    }
    DescriptorCache first(path, Kind, 1);
    std::unique_ptr<CacheInstance> holder;
    if (otherProcess) {
        // The helper keeps the file open for up to 60 s and prints HOLDING once it does.
        holder = std::make_unique<CacheInstance>(
            path, QStringList{QStringLiteral("hold"), QStringLiteral("60000")});
        QCOMPARE(holder->waitForLine(QStringLiteral("HOLDING")), QStringLiteral("HOLDING"));
    } else {
        QCOMPARE(first.open(), State::Ready);
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwrites the first 100 bytes, where the file starts, while the other connection still
        // has it open.
        file.write(QByteArray(100, '\x5a'));
    }
    const QByteArray damaged = fileContents(path);
    DescriptorCache second(path, Kind, 1);
    // Bypassed, not Rebuilt: with the file in use, nothing is moved and the file's bytes stay as
    // they were.
    QCOMPARE(second.open(), State::Bypassed);
    QVERIFY2(second.problem().contains(QStringLiteral("still has it open")),
             qPrintable(second.problem()));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".damaged")));
    QCOMPARE(fileContents(path), damaged);
}

// Two processes that start on no file at once both make it, then write and read it at the same
// time: each sees every record it wrote, and no record with another's data.
void tst_DescriptorCache::twoProcessesShareTheFile()
{
    const QString path = folderPath(QStringLiteral("shared/faces.sqlite"));
    const QStringList write = {QStringLiteral("open"), QStringLiteral("write")};
    // The folder shared does not exist yet, so both processes race to make it and the file; each
    // reports 1200 records written, as the WROTE line shows.
    CacheInstance a(path, write + QStringList{QStringLiteral("a"), QStringLiteral("30"),
                                              QStringLiteral("40")});
    CacheInstance b(path, write + QStringList{QStringLiteral("b"), QStringLiteral("30"),
                                              QStringLiteral("40")});
    QCOMPARE(a.waitForLine(QStringLiteral("STATE")), QStringLiteral("STATE Ready"));
    QCOMPARE(b.waitForLine(QStringLiteral("STATE")), QStringLiteral("STATE Ready"));
    QCOMPARE(a.waitForLine(QStringLiteral("WROTE")), QStringLiteral("WROTE 1200"));
    QCOMPARE(b.waitForLine(QStringLiteral("WROTE")), QStringLiteral("WROTE 1200"));
    QVERIFY(a.finish());
    QVERIFY(b.finish());

    CacheInstance reader(path, {QStringLiteral("open"), QStringLiteral("load")});
    // 2400 is both writers' 1200 records together, and the second number must be 0.
    QCOMPARE(reader.waitForLine(QStringLiteral("LOADED")), QStringLiteral("LOADED 2400 0"));
    QVERIFY(reader.finish());
    // After every process has closed the file, no -wal, -shm or other journal file is left beside
    // it.
    QStringList left = QDir(folderPath(QStringLiteral("shared"))).entryList(QDir::Files);
    left.removeAll(QStringLiteral("faces.sqlite"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// Threads of one process, each with a cache object of its own, write and read the file at once.
void tst_DescriptorCache::threadsShareTheFile()
{
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    constexpr int Threads = 3;
    constexpr int Batches = 20;
    QAtomicInt failures;
    QList<QThread *> threads;
    for (int t = 0; t < Threads; ++t) {
        // Each thread has a cache object of its own; failures counts any open, store or read that
        // falls short.
        threads << QThread::create([&, t] {
            DescriptorCache cache(path, Kind, 1);
            if (cache.open() != State::Ready) {
                failures.ref();
                return;
            }
            // 200 records per thread, under the thread's number as prefix, stored 10 at a time.
            const QList<CacheRecord> mine = manyRecords(QString::number(t), Batches * 10);
            for (int batch = 0; batch < Batches; ++batch) {
                // After each batch a thread must see at least its own records so far; the other
                // threads' records may push the count higher, hence < rather than !=.
                if (!cache.store(mine.mid(batch * 10, 10))
                    || cache.loadAll().size() < (batch + 1) * 10)
                    failures.ref();
            }
        });
        threads.last()->start();
    }
    for (QThread *thread : std::as_const(threads)) {
        QVERIFY(thread->wait(60000));
        delete thread;
    }
    QCOMPARE(failures.loadRelaxed(), 0);
    DescriptorCache cache(path, Kind, 1);
    QCOMPARE(cache.open(), State::Ready);
    // 3 threads × 20 batches × 10 records gives 600.
    QCOMPARE(cache.loadAll().size(), Threads * Batches * 10);
}

// Another process holds the write lock: a lock let go within the busy timeout is waited for; one
// held beyond it bypasses the cache, at the open or at a store.
void tst_DescriptorCache::locked_data()
{
    QTest::addColumn<int>("holdMs");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("lockBeforeOpen");
    QTest::addColumn<bool>("usable");
    QTest::newRow("let go within the timeout") << 400 << 20000 << true << true;
    QTest::newRow("held beyond the timeout, at the open") << 60000 << 300 << true << false;
    QTest::newRow("held beyond the timeout, at a store") << 60000 << 300 << false << false;
}

void tst_DescriptorCache::locked()
{
    QFETCH(int, holdMs);
    QFETCH(int, timeoutMs);
    QFETCH(bool, lockBeforeOpen);
    QFETCH(bool, usable);
    const QString path = folderPath(QStringLiteral("faces.sqlite"));
    {
        DescriptorCache cache(path, Kind, 1);
        QCOMPARE(cache.open(), State::Ready);
        QVERIFY(cache.store(manyRecords(QStringLiteral("a"), 5)));
    }
    DescriptorCache cache(path, Kind, 1);
    // Set before open so that it governs both the open and the stores.
    cache.setBusyTimeout(timeoutMs);
    // In the store row the cache opens before the lock is taken, so only the store meets it.
    if (!lockBeforeOpen)
        QCOMPARE(cache.open(), State::Ready);
    // The helper holds the write lock for holdMs and prints HOLDING once it has it.
    CacheInstance holder(path, {QStringLiteral("hold"), QString::number(holdMs)});
    QCOMPARE(holder.waitForLine(QStringLiteral("HOLDING")), QStringLiteral("HOLDING"));
    if (lockBeforeOpen)
        cache.open();
    const bool stored = cache.store(manyRecords(QStringLiteral("b"), 5));
    QCOMPARE(stored, usable);
    QCOMPARE(cache.state(), usable ? State::Ready : State::Bypassed);
    // Usable gives the 5 records from before plus the 5 just stored; a bypassed cache reads
    // nothing, though the file holds 5.
    QCOMPARE(cache.loadAll().size(), usable ? 10 : 0);
    if (!usable)
        QVERIFY2(cache.problem().contains(QStringLiteral("locked")), qPrintable(cache.problem()));
}

// Where the cache cannot be written, nothing is read or written and the problem is named.
void tst_DescriptorCache::unwritable_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("read-only file system, cache there") << "ro-fs";
    QTest::newRow("read-only file system, no cache yet") << "ro-fs-empty";
    QTest::newRow("a file where the folder should be") << "file-in-way";
    QTest::newRow("folder without write permission") << "folder-mode";
    QTest::newRow("file without write permission") << "file-mode";
}

void tst_DescriptorCache::unwritable()
{
    QFETCH(QString, where);
    const QString mount = folderPath(QStringLiteral("mount"));
    QString path = mount + QStringLiteral("/faces.sqlite");
    // Fills the cache with 5 records while it is still writable, so the read-only rows can differ
    // in whether a cache file exists.
    const auto fill = [&] {
        DescriptorCache cache(path, Kind, 1);
        QCOMPARE(cache.open(), State::Ready);
        QVERIFY(cache.store(manyRecords(QStringLiteral("a"), 5)));
    };
    if (where.startsWith(QLatin1String("ro-fs"))) {
        QString error;
        // Mounting can fail without the needed privileges, so the row is skipped rather than
        // failed.
        if (!m_mounts.mount(mount, QStringLiteral("size=1m"), &error))
            QSKIP(qPrintable(QStringLiteral("cannot mount a file system: ") + error));
        if (where == QLatin1String("ro-fs"))
            fill();
        // Remounted read-only after any fill, so the file system holds the cache file but refuses
        // writes.
        QVERIFY(TmpfsMounts::remount(mount, QStringLiteral("ro")));
    } else if (where == QLatin1String("file-in-way")) {
        // A file named mount stands where the cache's folder must be.
        writeFile(mount, "a file");
    } else {
        QVERIFY(QDir().mkpath(mount));
        fill();
        const QString target = where == QLatin1String("file-mode") ? path : mount;
        // Leaves read and execute but takes away write, on the file or its folder depending on the
        // row.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (writesThroughPermissions(mount) && where == QLatin1String("folder-mode"))
            QSKIP("this user writes through permission bits");
        if (where == QLatin1String("file-mode") && QFileInfo(path).isWritable())
            QSKIP("this user writes through permission bits");
    }
    DescriptorCache cache(path, Kind, 1);
    QCOMPARE(cache.open(), State::Bypassed);
    QVERIFY(!cache.problem().isEmpty());
    // With a file in the way, the problem text is not checked for this wording.
    if (where != QLatin1String("file-in-way"))
        QVERIFY2(cache.problem().contains(QStringLiteral("cannot be written")),
                 qPrintable(cache.problem()));
    QVERIFY(cache.loadAll().isEmpty());
    QVERIFY(!cache.store(manyRecords(QStringLiteral("b"), 5)));
    // Even a vanished-file key removes nothing from a bypassed cache.
    QCOMPARE(cache.remove({CacheKey{QStringLiteral("/fonts/a/0.ttf"), 0, -1, 0}}), 0);
    QCOMPARE(cache.state(), State::Bypassed);
}

// A full disk, or the cache's own size limit, fails the store that meets it: the cache is
// bypassed from then on, and the file keeps what was stored before.
void tst_DescriptorCache::full_data()
{
    QTest::addColumn<bool>("smallFileSystem");
    QTest::newRow("file system of 160 KiB") << true;
    QTest::newRow("size limit of 64 KiB") << false;
}

void tst_DescriptorCache::full()
{
    QFETCH(bool, smallFileSystem);
    const QString mount = folderPath(QStringLiteral("mount"));
    const QString path = mount + QStringLiteral("/faces.sqlite");
    if (smallFileSystem) {
        QString error;
        // 160 KiB is room for the first 5 records but not for the batch of 500.
        if (!m_mounts.mount(mount, QStringLiteral("size=160k"), &error))
            QSKIP(qPrintable(QStringLiteral("cannot mount a file system: ") + error));
    }
    DescriptorCache cache(path, Kind, 1);
    if (!smallFileSystem)
        cache.setSizeLimit(64 * 1024);
    QCOMPARE(cache.open(), State::Ready);
    QVERIFY(cache.store(manyRecords(QStringLiteral("a"), 5)));
    // The data alone comes to 10 × 100 + 90 × 200 + 400 × 300 = 139000 bytes, over both the 64 KiB
    // limit and the small file system.
    const QList<CacheRecord> batch = manyRecords(QStringLiteral("b"), 500);
    QVERIFY(!cache.store(batch));
    QCOMPARE(cache.state(), State::Bypassed);
    QVERIFY2(cache.problem().contains(QStringLiteral("no room")), qPrintable(cache.problem()));
    QCOMPARE(batch.size(), 500);
    // Once bypassed, the cache reads nothing, though the file still holds the first 5 records.
    QVERIFY(cache.loadAll().isEmpty());

    if (smallFileSystem)
        QVERIFY(TmpfsMounts::remount(mount, QStringLiteral("size=4m")));
    DescriptorCache later(path, Kind, 1);
    QCOMPARE(later.open(), State::Ready);
    // The failed store left the 5 records stored earlier in place.
    QCOMPARE(later.loadAll().size(), 5);
}

QUILLARY_TEST_MAIN(tst_DescriptorCache)
#include "tst_descriptorcache.moc"
