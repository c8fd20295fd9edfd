/*
 * Runs AppearanceIndex over every fixture family that has a regular face, and checks what the
 * index keeps in its cache file. A first run measures every family and stores one record per face.
 * A second run over the same file must take the stored records whose key still matches and measure
 * again those whose modification time differs. A file that is not a valid cache is started anew
 * and reported through cacheTrouble and cacheNote, and it is usable on the next run; the main
 * window shows that report in its status text.
 */
#include "testsupport.h"

#include "core/similarity/appearance.h"
#include "core/similarity/appearanceindex.h"
#include "core/similarity/descriptorcache.h"
#include "core/typography.h"
#include "mainwindow.h"

#include <QFile>
#include <QFontDatabase>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using quillary::Appearance;
using quillary::AppearanceIndex;
using quillary::CacheRecord;
using quillary::DescriptorCache;

namespace {

// The index keeps its faces under this kind and version; a test that plants records must use
// the same, or the index ignores them.
const QString Kind = QStringLiteral("appearance");
constexpr int Version = 2;

// Keeps only the installed families for which regularFaceFile finds a valid face, since
// storedRecordOf matches cache records against that face's path and index.
QStringList fixtureFamilies()
{
    QStringList families;
    for (const QString &family : QFontDatabase::families()) {
        if (quillary::regularFaceFile(family).isValid())
            families.append(family);
    }
    return families;
}

void measureAll(AppearanceIndex &index, const QStringList &families)
{
    // setFamilies starts the measuring; isComplete is then polled for up to 60000 ms, and
    // waitForIdle is called before the caller goes on to read results or the cache.
    index.setFamilies(families);
    QTRY_VERIFY_WITH_TIMEOUT(index.isComplete(), 60000);
    index.waitForIdle();
}

// A family whose face the cache will be asked for, and that face's stored record.
CacheRecord storedRecordOf(const QString &cachePath, const QString &family)
{
    // Opens the cache on its own under the shared Kind and Version and returns the record whose
    // key has the same path and face index as the family's regular face; if no record matches, a
    // default CacheRecord comes back.
    const quillary::FaceFile face = quillary::regularFaceFile(family);
    DescriptorCache cache(cachePath, Kind, Version);
    cache.open();
    for (const CacheRecord &record : cache.loadAll()) {
        if (record.key.path == face.path && record.key.faceIndex == face.index)
            return record;
    }
    return {};
}

} // namespace

class tst_AppearanceIndex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void measuresEveryFamilyAndKeepsItInTheCache();
    void secondRunReadsTheCacheAndMeasuresChangedFiles();
    void damagedCacheIsStartedAnewAndSaid();
    void windowSaysWhenTheCacheIsDamaged();

private:
    QStringList m_families;
};

void tst_AppearanceIndex::initTestCase()
{
    m_families = fixtureFamilies();
    QVERIFY2(m_families.size() > 5, "the fixture set has families with readable faces");
}

void tst_AppearanceIndex::measuresEveryFamilyAndKeepsItInTheCache()
{
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("faces.sqlite"));
    AppearanceIndex index(cachePath);
    QSignalSpy completed(&index, &AppearanceIndex::completed);
    measureAll(index, m_families);
    QCOMPARE(index.knownCount(), m_families.size());
    QVERIFY(!completed.isEmpty());
    QVERIFY2(index.cacheNote().isEmpty(), qPrintable(index.cacheNote()));
    int measured = 0;
    for (const QString &family : std::as_const(m_families))
        measured += index.appearance(family)->state == Appearance::State::Measured ? 1 : 0;
    // Integer division sets the bar: with 8 families, at least 5 must be measured.
    QVERIFY2(measured > m_families.size() / 2, "most fixture faces have letters to measure");
    QVERIFY(QFile::exists(cachePath));
    QVERIFY(!storedRecordOf(cachePath, m_families.first()).data.isEmpty());
}

// A planted record proves the second run reads the cache: the index would not measure a face
// as having no letters when it has them. A record whose modification time no longer matches
// the file is measured again.
void tst_AppearanceIndex::secondRunReadsTheCacheAndMeasuresChangedFiles()
{
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("faces.sqlite"));
    {
        AppearanceIndex first(cachePath);
        measureAll(first, m_families);
    }
    QString planted, changed;
    for (const QString &family : std::as_const(m_families)) {
        // The probe is built with an empty cache path; measureNow picks out two measured families
        // whose regular faces lie in different files, so each owns a separate cache record.
        AppearanceIndex probe(QString{});
        if (probe.measureNow(family).state != Appearance::State::Measured)
            continue;
        if (planted.isEmpty())
            planted = family;
        else if (quillary::regularFaceFile(family).path
                 != quillary::regularFaceFile(planted).path) {
            changed = family;
            break;
        }
    }
    QVERIFY2(!planted.isEmpty() && !changed.isEmpty(), "two measured families in other files");
    Appearance noLetters;
    noLetters.state = Appearance::State::NoLetters;
    CacheRecord plantedRecord = storedRecordOf(cachePath, planted);
    plantedRecord.data = quillary::appearanceToBytes(noLetters);
    CacheRecord outdated = storedRecordOf(cachePath, changed);
    // Moving the stored modification time back makes this key disagree with the file on disk; its
    // data also says NoLetters, so a Measured result proves the index dropped the outdated record
    // and measured again.
    outdated.key.modified -= 60000;
    outdated.data = plantedRecord.data;
    {
        DescriptorCache cache(cachePath, Kind, Version);
        cache.open();
        QVERIFY(cache.store({plantedRecord, outdated}));
    }
    AppearanceIndex second(cachePath);
    measureAll(second, m_families);
    // The planted record still matches its file, so the index takes the stored NoLetters instead
    // of measuring the letters the face has.
    QCOMPARE(second.appearance(planted)->state, Appearance::State::NoLetters);
    QCOMPARE(second.appearance(changed)->state, Appearance::State::Measured);
}

void tst_AppearanceIndex::damagedCacheIsStartedAnewAndSaid()
{
    QTemporaryDir dir;
    const QString cachePath = dir.filePath(QStringLiteral("faces.sqlite"));
    // 4096 bytes of one repeated value take the place of the cache file, so the index cannot open
    // it as a cache.
    quillary::test::writeFile(cachePath, QByteArray(4096, '\x5a'));
    AppearanceIndex index(cachePath);
    QSignalSpy trouble(&index, &AppearanceIndex::cacheTrouble);
    measureAll(index, m_families);
    QCOMPARE(index.knownCount(), m_families.size());
    // Polls because the trouble signal may arrive after measuring has completed.
    QTRY_VERIFY(!trouble.isEmpty());
    QVERIFY(!index.cacheNote().isEmpty());
    // A second index on the same path must find the cache that was started anew usable and emit no
    // trouble.
    AppearanceIndex again(cachePath);
    QSignalSpy troubleAgain(&again, &AppearanceIndex::cacheTrouble);
    measureAll(again, m_families);
    QVERIFY2(troubleAgain.isEmpty(), "the cache started anew is used the next time");
}

void tst_AppearanceIndex::windowSaysWhenTheCacheIsDamaged()
{
    // The window's own index uses the default cache path, so writing garbage there makes it meet a
    // damaged cache; the file is removed afterwards so it does not stay there for later runs.
    quillary::test::writeFile(DescriptorCache::defaultPath(), QByteArray("not a database at all"));
    MainWindow window;
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(quillary::test::statusText(window).contains(QStringLiteral("字体外观缓存")),
                             30000);
    QFile::remove(DescriptorCache::defaultPath());
}

QUILLARY_TEST_MAIN(tst_AppearanceIndex)
#include "tst_appearanceindex.moc"
