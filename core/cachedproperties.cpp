/*
 * Reads a family's properties through FontMetadataReader and keeps what the regular face's file
 * gives as four little-endian bytes per face in a DescriptorCache table. The constructor loads
 * every stored record into m_stored. Each fileProperties call takes its record out, so what
 * remains at finish is what no family asked for. finish then writes the queued records and drops
 * the remaining ones whose files changed or vanished.
 */
#include "core/cachedproperties.h"

#include "core/similarity/descriptorcache.h"

#include <QtEndian>

namespace quillary {

namespace {

// Bumped whenever what fileProperties() reads changes, so that older records are read again.
constexpr int CacheVersion = 1;
// Records are written this many at a time, so a reading that stops before finish loses at most 511
// results, which are read again next time.
constexpr qsizetype StoreBatch = 512;

// Stores the whole property set as one quint32; fileProperties accepts a record only when it is
// exactly these 4 bytes.
QByteArray propertyBytes(FontProperties properties)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(properties.toInt()), bytes.data());
    return bytes;
}

} // namespace

CachedPropertyReader::CachedPropertyReader(const QString &cachePath)
{
    if (cachePath.isEmpty())
        return;
    m_cache = std::make_unique<DescriptorCache>(cachePath, QStringLiteral("properties"),
                                                CacheVersion);
    const DescriptorCache::State state = m_cache->open();
    if (state != DescriptorCache::State::Ready)
        m_note = m_cache->problem();
    // A Rebuilt cache is still used, with m_note saying why; any other state but Ready drops the
    // cache, so every read goes to the file.
    if (state != DescriptorCache::State::Ready && state != DescriptorCache::State::Rebuilt) {
        m_cache.reset();
        return;
    }
    m_stored = m_cache->loadAll();
}

CachedPropertyReader::~CachedPropertyReader() = default;

void CachedPropertyReader::finish()
{
    if (!m_cache)
        return;
    if (!m_toStore.isEmpty())
        m_cache->store(m_toStore);
    m_toStore.clear();
    QList<CacheKey> stale;
    for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it) {
        // A record left over whose file is unchanged stays; only those whose current key no longer
        // matches are removed.
        if (!DescriptorCache::isCurrent(it->key, cacheKeyFor(it->key.path, it->key.faceIndex)))
            stale.append(it->key);
    }
    if (!stale.isEmpty())
        m_cache->remove(stale);
}

FontProperties CachedPropertyReader::properties(const QList<FamilyFace> &faces)
{
    const int regular = regularFaceOf(faces);
    if (regular < 0)
        return {};
    const FamilyFace &face = faces.at(regular);
    return FontMetadataReader::familyProperties(faces,
                                                fileProperties(face.file, face.faceIndex()));
}

FontProperties CachedPropertyReader::fileProperties(const QString &file, int faceIndex)
{
    if (!m_cache)
        return m_reader.fileProperties(file, faceIndex);
    const CacheKey now = cacheKeyFor(file, faceIndex);
    // Taken out as it is used: what is left at the end is what no family asked for.
    if (const CacheRecord stored = m_stored.take(DescriptorCache::recordId(file, faceIndex));
        stored.data.size() == 4 && DescriptorCache::isCurrent(stored.key, now))
        return FontProperties::fromInt(int(qFromLittleEndian<quint32>(stored.data.constData())));
    const FontProperties read = m_reader.fileProperties(file, faceIndex);
    // A key with a negative size is never stored, so that file is read again on every start.
    if (now.size >= 0) {
        m_toStore.append({now, propertyBytes(read)});
        if (m_toStore.size() >= StoreBatch) {
            m_cache->store(m_toStore);
            m_toStore.clear();
        }
    }
    return read;
}

} // namespace quillary
