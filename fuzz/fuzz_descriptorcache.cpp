// The descriptor cache on arbitrary database files: the input is written as the cache file, and
// the cache is opened, read whole, written once and pruned, as a start of the program does.
// Whatever the file holds, nothing may crash or leak, the cache must end in a defined state, and
// a cache that says it stored a record must give it back.

#include "fuzzsupport.h"

#include "core/similarity/descriptorcache.h"

#include <QDir>
#include <QTemporaryDir>

using namespace quillary;

namespace {

// SQLite waits for the disk at every checkpoint: in memory (/dev/shm, where there is one) that
// costs nothing, on a disk it made each input take about 100 ms.
QString scratchFolder()
{
    static QTemporaryDir inMemory(QStringLiteral("/dev/shm/quillary-fuzz-XXXXXX"));
    return inMemory.isValid() ? inMemory.path() : fuzz::scratchPath();
}

void checkInput(const QByteArray &input)
{
    static quint64 inputs = 0;
    // The cache puts its journal, its lock index and a damaged file's copy next to the file.
    const QString folder = scratchFolder() + QStringLiteral("/cache-%1").arg(++inputs);
    if (!QDir().mkpath(folder))
        fuzz::finding(QStringLiteral("cannot make the folder ") + folder);
    const QString path = folder + QStringLiteral("/faces.sqlite");
    fuzz::writeFile(path, input);
    {
        DescriptorCache cache(path, QStringLiteral("appearance"), 1);
        // Short: a file that claims a lock nobody holds must not stall the run.
        cache.setBusyTimeout(50);
        const DescriptorCache::State opened = cache.open();
        if (opened == DescriptorCache::State::Closed)
            fuzz::finding(QStringLiteral("open() left the cache closed"));
        if (opened != DescriptorCache::State::Ready && cache.problem().isEmpty())
            fuzz::finding(QStringLiteral("a rebuilt or bypassed cache names no problem"));

        const QHash<QString, CacheRecord> loaded = cache.loadAll();
        for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
            if (it.key() != DescriptorCache::recordId(it->key.path, it->key.faceIndex))
                fuzz::finding(QStringLiteral("a record under another key: ") + it.key());

        const CacheRecord record{CacheKey{QStringLiteral("/fonts/fuzz.ttf"), 2, 1234, 5678},
                                 QByteArray("descriptor")};
        const bool stored = cache.store({record});
        const QString id = DescriptorCache::recordId(record.key.path, record.key.faceIndex);
        if (stored) {
            const CacheRecord back = cache.loadAll().value(id);
            // A read that finds damage rebuilds the cache and returns nothing.
            if (cache.state() != DescriptorCache::State::Bypassed
                && cache.state() != DescriptorCache::State::Rebuilt
                && (back.key != record.key || back.data != record.data))
                fuzz::finding(QStringLiteral("a stored record did not come back"));
        } else if (cache.state() != DescriptorCache::State::Bypassed) {
            fuzz::finding(QStringLiteral("a failed store left the cache in use"));
        }
        cache.remove({record.key, CacheKey{QStringLiteral("/fonts/gone.ttf"), 0, -1, 0}});
    }
    QDir(folder).removeRecursively();
}

} // namespace

QUILLARY_FUZZ_TARGET(false, checkInput)
