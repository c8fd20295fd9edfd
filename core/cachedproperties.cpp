#include "core/cachedproperties.h"

#include "core/similarity/descriptorcache.h"

#include <QtEndian>

namespace quillary {

namespace {

// Bumped whenever what fileProperties() reads changes, so that older records are read again.
constexpr int CacheVersion = 1;
constexpr qsizetype StoreBatch = 512;

QString faceKey(const QString &path, int index)
{
    return path + QLatin1Char('\n') + QString::number(index);
}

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
    if (state != DescriptorCache::State::Ready && state != DescriptorCache::State::Rebuilt) {
        m_cache.reset();
        return;
    }
    for (const CacheRecord &record : m_cache->loadAll())
        m_stored.insert(faceKey(record.key.path, record.key.faceIndex), record);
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
        if (!m_used.contains(it.key())
            && !DescriptorCache::isCurrent(it->key, cacheKeyFor(it->key.path, it->key.faceIndex)))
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
    const QString key = faceKey(file, faceIndex);
    m_used.insert(key);
    const CacheKey now = cacheKeyFor(file, faceIndex);
    if (const auto stored = m_stored.constFind(key);
        stored != m_stored.constEnd() && stored->data.size() == 4
        && DescriptorCache::isCurrent(stored->key, now))
        return FontProperties::fromInt(int(qFromLittleEndian<quint32>(stored->data.constData())));
    const FontProperties read = m_reader.fileProperties(file, faceIndex);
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
