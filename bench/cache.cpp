// The descriptor cache on its own: how long a store of every face takes in batches, how long a
// later start takes to read it all back, and how large the file grows. Records are as large as
// a descriptor (about 800 bytes, random so that nothing compresses) under paths as long as those
// of Debian's font packages.
//
// Usage: quillary_cache_bench [records (default 50000)] [bytes per record (default 800)]
// Prints RESULT lines (milliseconds, megabytes) as the other benchmarks do.

#include "benchsupport.h"
#include "core/similarity/descriptorcache.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace quillary;

namespace {

constexpr int BatchSize = 500;

QList<CacheRecord> makeRecords(int count, int bytes)
{
    QRandomGenerator random(34);
    QList<CacheRecord> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        CacheRecord record;
        record.key.path = QStringLiteral("/usr/share/fonts/truetype/family-%1/Family%1-Regular.ttf")
                              .arg(i / 3, 5, 10, QLatin1Char('0'));
        record.key.faceIndex = i % 3;
        record.key.size = 100000 + i;
        record.key.modified = 1700000000000 + i;
        record.data.resize(bytes);
        random.fillRange(reinterpret_cast<quint32 *>(record.data.data()), bytes / 4);
        records << record;
    }
    return records;
}

// CPU time of the process in milliseconds: the machine may be shared, and the wall time then
// holds other programs' turns.
double cpuMilliseconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double megabytes(const QString &path)
{
    return double(QFileInfo(path).size()) / (1024.0 * 1024.0);
}

// Stores the records in batches; returns the total time and reports the slowest batch.
double storeAll(DescriptorCache &cache, const QList<CacheRecord> &records)
{
    QElapsedTimer total;
    total.start();
    const double cpuStart = cpuMilliseconds();
    double slowest = 0;
    for (qsizetype first = 0; first < records.size(); first += BatchSize) {
        QElapsedTimer batch;
        batch.start();
        if (!cache.store(records.mid(first, BatchSize))) {
            std::fprintf(stderr, "store failed: %s\n", qPrintable(cache.problem()));
            return -1;
        }
        slowest = qMax(slowest, bench::millisecondsSince(batch));
    }
    bench::report("cache_store_slowest_batch_ms", slowest);
    bench::report("cache_store_all_cpu_ms", cpuMilliseconds() - cpuStart);
    return bench::millisecondsSince(total);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args.at(1).toInt() : 50000;
    const int bytes = args.size() > 2 ? args.at(2).toInt() : 800;
    QTemporaryDir folder;
    if (!folder.isValid() || count <= 0 || bytes < 4)
        return 1;
    const QString path = folder.filePath(QStringLiteral("faces.sqlite"));
    const QList<CacheRecord> records = makeRecords(count, bytes);
    std::printf("%d records of %d bytes in %s\n", count, bytes, qPrintable(path));

    {
        DescriptorCache cache(path, QStringLiteral("appearance"), 1);
        QElapsedTimer timer;
        timer.start();
        if (cache.open() != DescriptorCache::State::Ready) {
            std::fprintf(stderr, "open failed: %s\n", qPrintable(cache.problem()));
            return 1;
        }
        bench::report("cache_create_ms", bench::millisecondsSince(timer));
        const double stored = storeAll(cache, records);
        if (stored < 0)
            return 1;
        bench::report("cache_store_all_ms", stored);
        bench::report("cache_store_per_record_us", stored * 1000.0 / count);
        bench::report("cache_wal_open_mb", megabytes(path + QStringLiteral("-wal")));
    }
    bench::report("cache_file_mb", megabytes(path));
    bench::report("cache_wal_closed_mb", megabytes(path + QStringLiteral("-wal")));

    // A later start: open and read everything, three times (the first with the file fresh from
    // the writes, so in the page cache as it would be on a second start soon after the first).
    double loadCpu = 0;
    const double load = bench::median(3, [&] {
        DescriptorCache cache(path, QStringLiteral("appearance"), 1);
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = cpuMilliseconds();
        cache.open();
        const QHash<QString, CacheRecord> loaded = cache.loadAll();
        const double ms = bench::millisecondsSince(timer);
        loadCpu = qMax(loadCpu, cpuMilliseconds() - cpuStart);
        if (loaded.size() != count)
            std::fprintf(stderr, "loaded %lld of %d records\n", qlonglong(loaded.size()), count);
        return ms;
    });
    bench::report("cache_open_and_load_all_ms", load);
    bench::report("cache_open_and_load_all_cpu_ms_worst", loadCpu);

    DescriptorCache cache(path, QStringLiteral("appearance"), 1);
    cache.open();
    const QHash<QString, CacheRecord> loaded = cache.loadAll();
    QElapsedTimer timer;
    timer.start();
    int current = 0;
    for (const CacheRecord &record : records)
        current += DescriptorCache::isCurrent(
            loaded.value(DescriptorCache::recordId(record.key.path, record.key.faceIndex)).key,
            record.key);
    bench::report("cache_compare_all_keys_ms", bench::millisecondsSince(timer));
    if (current != count)
        std::fprintf(stderr, "%d of %d keys current\n", current, count);

    QList<CacheKey> gone;
    for (int i = 0; i < count; i += 10)
        gone << records.at(i).key;
    timer.restart();
    const int removed = cache.remove(gone);
    bench::report("cache_remove_tenth_ms", bench::millisecondsSince(timer));
    if (removed != gone.size())
        std::fprintf(stderr, "removed %d of %lld\n", removed, qlonglong(gone.size()));
    bench::report("cache_peak_rss_mb", bench::peakResidentMegabytes());
    return 0;
}
