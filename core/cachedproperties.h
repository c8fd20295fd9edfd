#ifndef QUILLARY_CACHEDPROPERTIES_H
#define QUILLARY_CACHEDPROPERTIES_H

#include "core/familyface.h"
#include "core/fontmetadata.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace quillary {

class DescriptorCache;
struct CacheRecord;

// The property filter's reading of families' properties, with the part that each regular
// face's file tells kept in the face cache on disk: a later start opens no file whose size and
// modification time are unchanged. Made, used and destroyed on one thread (the cache's
// connection belongs to it). Without a usable cache it reads every file, as before.
class CachedPropertyReader
{
public:
    // cachePath: the cache database; empty to keep nothing.
    explicit CachedPropertyReader(const QString &cachePath);
    ~CachedPropertyReader();
    CachedPropertyReader(const CachedPropertyReader &) = delete;
    CachedPropertyReader &operator=(const CachedPropertyReader &) = delete;

    FontProperties properties(const QList<FamilyFace> &faces);
    // Why the cache could not be used as it was (started anew, bypassed), in the cache's own
    // words; empty when it was.
    QString cacheNote() const { return m_note; }
    // Every family asked for was read: writes what is not written yet and drops the records of
    // files that changed or vanished. A reading that stops early skips it, so that stopping
    // never waits for the disk; what it read since the last batch is read again next time.
    void finish();

private:
    FontProperties fileProperties(const QString &file, int faceIndex);

    FontMetadataReader m_reader;
    std::unique_ptr<DescriptorCache> m_cache;
    QHash<QString, CacheRecord> m_stored; // by DescriptorCache::recordId()
    QList<CacheRecord> m_toStore;
    QString m_note;
};

} // namespace quillary

#endif // QUILLARY_CACHEDPROPERTIES_H
