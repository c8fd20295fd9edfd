// Writes the seed inputs of fuzz_descriptorcache into the folder given: a small cache as the
// program writes it, the same with the smallest pages (so that mutations reach the records
// within the fuzzer's input length), a cache cut short, and garbage.
//
// Usage: make_descriptorcache_seeds <folder>

#include "core/similarity/descriptorcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using namespace quillary;

namespace {

bool writeCache(const QString &path)
{
    DescriptorCache cache(path, QStringLiteral("appearance"), 1);
    if (cache.open() != DescriptorCache::State::Ready)
        return false;
    return cache.store({
        CacheRecord{CacheKey{QStringLiteral("/fonts/Sans.ttf"), 0, 1000, 1700000000000}, "sans"},
        CacheRecord{CacheKey{QStringLiteral("/fonts/Han.ttc"), 3, 90000, 1600000000000},
                    QByteArray(40, '\x2a')},
        CacheRecord{CacheKey{QStringLiteral("/fonts/fuzz.ttf"), 2, 1, 2}, "older"},
    });
}

// Rewrites a closed cache file with 512-byte pages (a page size takes effect only by a vacuum
// out of WAL mode).
bool shrinkPages(const QString &path)
{
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "shrink");
        db.setDatabaseName(path);
        QSqlQuery query(db);
        ok = db.open();
        for (const char *statement : {"PRAGMA journal_mode = DELETE", "PRAGMA page_size = 512",
                                      "VACUUM", "PRAGMA journal_mode = WAL"})
            ok = ok && query.exec(QString::fromLatin1(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase("shrink");
    return ok;
}

bool copyTo(const QString &from, const QString &to, qint64 length = -1)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = in.readAll();
    return out.write(length < 0 ? bytes : bytes.left(length)) >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2)
        return 2;
    const QDir out(app.arguments().at(1));
    QTemporaryDir work;
    const QString cache = work.filePath(QStringLiteral("faces.sqlite"));
    if (!out.mkpath(QStringLiteral(".")) || !writeCache(cache)
        || !copyTo(cache, out.filePath(QStringLiteral("cache"))) || !shrinkPages(cache)
        || !copyTo(cache, out.filePath(QStringLiteral("cache-small-pages")))
        || !copyTo(cache, out.filePath(QStringLiteral("cache-cut-short")),
                   QFile(cache).size() / 2)) {
        std::fprintf(stderr, "cannot write the seeds\n");
        return 1;
    }
    QFile garbage(out.filePath(QStringLiteral("garbage")));
    QByteArray bytes("SQLite format 3", 16);
    for (int i = 0; bytes.size() < 1024; ++i)
        bytes.append(char((i * 7919) >> 3));
    if (!garbage.open(QIODevice::WriteOnly) || garbage.write(bytes) != bytes.size())
        return 1;
    return 0;
}
