/*
 * Checks that CachedPropertyReader gives the same properties as FontMetadataReader reading the
 * font files, both while it fills a new cache and when a later reader answers from that cache. The
 * fixture families are gathered once in initTestCase. Each test uses its own temporary cache file,
 * and the second test writes records straight into it through DescriptorCache under the reader's
 * kind and version.
 */
#include "testsupport.h"

#include "core/cachedproperties.h"
#include "core/coverage.h"
#include "core/similarity/descriptorcache.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using quillary::CachedPropertyReader;
using quillary::CacheRecord;
using quillary::DescriptorCache;
using quillary::FamilyFace;
using quillary::FontProperties;
using quillary::FontProperty;

namespace {

// The kind and version the reader keeps its records under.
const QString Kind = QStringLiteral("properties");
constexpr int Version = 1;

// The four little-endian bytes of the properties' integer value, stored as the data of each
// planted record below.
QByteArray bytesOf(FontProperties properties)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(quint32(properties.toInt()), bytes.data());
    return bytes;
}

} // namespace

// The property filter's reader keeps what each regular face's file tells in the face cache: a
// later reading answers from it, the same as reading the files, and reads a changed file again.
class tst_CachedProperties : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersAsTheFilesDo();
    void laterReadingTakesTheCacheAndChangedFilesAgain();

private:
    // The families that have a regular face, each with all of its faces.
    QList<std::pair<QString, QList<FamilyFace>>> m_families;
};

void tst_CachedProperties::initTestCase()
{
    quillary::FontCoverage coverage;
    const QStringList families = QFontDatabase::families();
    coverage.ensureRead();
    for (const QString &family : families) {
        const QList<FamilyFace> faces = coverage.facesOf(coverage.entryOf(family));
        if (quillary::regularFaceOf(faces) >= 0)
            m_families.append({family, faces});
    }
    QVERIFY2(m_families.size() > 5, "fixture families with faces");
}

void tst_CachedProperties::answersAsTheFilesDo()
{
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("faces.sqlite"));
    quillary::FontMetadataReader files;
    // The first pass fills a new cache from the files. The second pass opens the same path and
    // answers from what the first one stored. Both passes must equal the files.
    for (int pass = 0; pass < 2; ++pass) {
        CachedPropertyReader cached(cachePath);
        for (const auto &[family, faces] : std::as_const(m_families))
            QCOMPARE(cached.properties(faces), files.properties(faces));
        cached.finish();
    }
    DescriptorCache cache(cachePath, Kind, Version);
    cache.open();
    QVERIFY(!cache.loadAll().isEmpty());
}

void tst_CachedProperties::laterReadingTakesTheCacheAndChangedFilesAgain()
{
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("faces.sqlite"));
    {
        CachedPropertyReader first(cachePath);
        for (const auto &[family, faces] : std::as_const(m_families))
            first.properties(faces);
        first.finish();
    }
    // Their regular faces must lie in different files, or else both planted records would share
    // one key.
    const QList<FamilyFace> &planted = m_families.at(0).second;
    const QList<FamilyFace> &changed = m_families.at(1).second;
    const FamilyFace &plantedFace = planted.at(quillary::regularFaceOf(planted));
    const FamilyFace &changedFace = changed.at(quillary::regularFaceOf(changed));
    QVERIFY(plantedFace.file != changedFace.file);
    // Stylistic sets and an embedding restriction: properties no fixture's file has.
    const FontProperties marked = FontProperties(FontProperty::StylisticSets)
                                  | FontProperty::EmbeddingRestricted;
    QList<CacheRecord> records{
        {quillary::cacheKeyFor(plantedFace.file, plantedFace.faceIndex()), bytesOf(marked)},
        {quillary::cacheKeyFor(changedFace.file, changedFace.faceIndex()), bytesOf(marked)}};
    // Moving the second key's modification time back by 60000 makes it disagree with the file, so
    // the reader must pass that record over.
    records[1].key.modified -= 60000;
    {
        DescriptorCache cache(cachePath, Kind, Version);
        cache.open();
        QVERIFY(cache.store(records));
    }
    quillary::FontMetadataReader files;
    CachedPropertyReader later(cachePath);
    // No fixture file has these flags, so they can only come from the planted record.
    QVERIFY(later.properties(planted).testFlags(marked));
    QCOMPARE(later.properties(changed), files.properties(changed));
}

QUILLARY_TEST_MAIN(tst_CachedProperties)
#include "tst_cachedproperties.moc"
