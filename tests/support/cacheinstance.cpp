// A second process for the descriptor cache's tests: another instance of the program using the
// same cache file, or a process in a file system of its own (read-only, full). It follows the
// commands of its command line, one after the other, on the cache file given first:
//
//   timeout <ms>                  busy timeout for the opens that follow
//   open                          open the cache; prints "STATE <state> <problem>"
//   store <prefix> <count>        store records <prefix>0 … in one transaction;
//                                 prints "STORED <1|0> STATE <state> <problem>"
//   load                          prints "LOADED <records> <records whose data does not match>"
//   write <prefix> <batches> <n>  store n records per batch; after each batch read everything
//                                 back and check that every record of <prefix> so far is there
//                                 and that no record read has data other than its key's;
//                                 prints "WROTE <records>" or "MISMATCH <what>" (and exits 1)
//   hold <ms>                     take the file's write lock with a connection of its own,
//                                 print "HOLDING", keep it for ms, then print "RELEASED"
//
// The records' data is derived from their keys (recordData()), so any process can check what
// another one wrote.

#include "core/similarity/descriptorcache.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>

using namespace quillary;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString stateName(DescriptorCache::State state)
{
    switch (state) {
    case DescriptorCache::State::Closed:
        return QStringLiteral("Closed");
    case DescriptorCache::State::Ready:
        return QStringLiteral("Ready");
    case DescriptorCache::State::Rebuilt:
        return QStringLiteral("Rebuilt");
    case DescriptorCache::State::Bypassed:
        return QStringLiteral("Bypassed");
    }
    return QString();
}

QString describe(const DescriptorCache &cache)
{
    return QStringLiteral("STATE ") + stateName(cache.state()) + QLatin1Char(' ') + cache.problem();
}

CacheKey keyOf(const QString &prefix, int i)
{
    CacheKey key;
    key.path = QStringLiteral("/fonts/%1/%2.ttf").arg(prefix).arg(i);
    key.faceIndex = i % 4;
    key.size = 1000 + i;
    key.modified = 1700000000000 + i;
    return key;
}

// About 300 bytes that only this key gives.
QByteArray recordData(const CacheKey &key)
{
    return (key.path + QLatin1Char('#') + QString::number(key.faceIndex)).toUtf8().repeated(12);
}

QList<CacheRecord> records(const QString &prefix, int first, int count)
{
    QList<CacheRecord> list;
    for (int i = first; i < first + count; ++i) {
        const CacheKey key = keyOf(prefix, i);
        list << CacheRecord{key, recordData(key)};
    }
    return list;
}

int mismatches(const QHash<QString, CacheRecord> &loaded)
{
    int bad = 0;
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        bad += it->data != recordData(it->key)
               || it.key() != DescriptorCache::recordId(it->key.path, it->key.faceIndex);
    return bad;
}

bool write(DescriptorCache &cache, const QString &prefix, int batches, int perBatch)
{
    for (int batch = 0; batch < batches; ++batch) {
        if (!cache.store(records(prefix, batch * perBatch, perBatch))) {
            say(QStringLiteral("MISMATCH store failed: ") + describe(cache));
            return false;
        }
        const QHash<QString, CacheRecord> loaded = cache.loadAll();
        if (const int bad = mismatches(loaded)) {
            say(QStringLiteral("MISMATCH %1 records with other data").arg(bad));
            return false;
        }
        for (int i = 0; i < (batch + 1) * perBatch; ++i) {
            const CacheKey key = keyOf(prefix, i);
            if (!loaded.contains(DescriptorCache::recordId(key.path, key.faceIndex))) {
                say(QStringLiteral("MISMATCH missing ") + key.path);
                return false;
            }
        }
    }
    say(QStringLiteral("WROTE %1").arg(batches * perBatch));
    return true;
}

bool hold(const QString &path, int milliseconds)
{
    const QString name = QStringLiteral("holder");
    bool held = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        held = db.open() && query.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        if (held) {
            say(QStringLiteral("HOLDING"));
            QThread::msleep(ulong(milliseconds));
            query.exec(QStringLiteral("COMMIT"));
            say(QStringLiteral("RELEASED"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return held;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return 2;
    DescriptorCache cache(args.first(), QStringLiteral("appearance"), 1);
    for (int i = 1; i < args.size(); ++i) {
        const QString command = args.at(i);
        const auto number = [&](int offset) { return args.value(i + offset).toInt(); };
        if (command == QLatin1String("timeout") && i + 1 < args.size()) {
            cache.setBusyTimeout(number(1));
            i += 1;
        } else if (command == QLatin1String("open")) {
            cache.open();
            say(describe(cache));
        } else if (command == QLatin1String("store") && i + 2 < args.size()) {
            const bool stored = cache.store(records(args.at(i + 1), 0, number(2)));
            say(QStringLiteral("STORED %1 ").arg(stored ? 1 : 0) + describe(cache));
            i += 2;
        } else if (command == QLatin1String("load")) {
            const QHash<QString, CacheRecord> loaded = cache.loadAll();
            say(QStringLiteral("LOADED %1 %2").arg(loaded.size()).arg(mismatches(loaded)));
        } else if (command == QLatin1String("write") && i + 3 < args.size()) {
            if (!write(cache, args.at(i + 1), number(2), number(3)))
                return 1;
            i += 3;
        } else if (command == QLatin1String("hold") && i + 1 < args.size()) {
            if (!hold(args.first(), number(1)))
                return 1;
            i += 1;
        } else {
            return 2;
        }
    }
    return 0;
}
