/*
 * Checks the appearance descriptor measured from fixture fonts: its state, scripts, category and
 * pitch, the distance between two descriptors, the ranking of candidate families built on that
 * distance, the byte encoding and its refusal of any other bytes, and the handling of files that
 * cannot be measured. Each fixture family is measured once in initTestCase into m_looks, and the
 * other tests read those descriptors by family name instead of measuring again. Faces that no
 * fixture file holds are built by copying measured descriptors and then appending a block or
 * setting the maths flag.
 */
#include "testsupport.h"

#include "core/similarity/appearance.h"
#include "core/similarity/similarrank.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include <sys/stat.h>

using quillary::Appearance;
using quillary::FontCategory;
using quillary::WritingScript;

// Both enums travel through QTest data columns and QFETCH, which need them registered as
// metatypes.
Q_DECLARE_METATYPE(FontCategory)
Q_DECLARE_METATYPE(WritingScript)

namespace {

using quillary::test::LookFamilies;
using quillary::test::lookFile;

// Measures face 0 of the family's fixture file, the same way initTestCase fills m_looks.
Appearance measured(const QString &family)
{
    return quillary::measureAppearance(lookFile(family), 0);
}

} // namespace

class tst_Appearance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void measuresFixtures_data();
    void measuresFixtures();
    void nearestNeighbour_data();
    void nearestNeighbour();
    void distance();
    void secondScriptsAndMathsFaces();
    void rankingTiers();

    void bytesRoundTrip_data();
    void bytesRoundTrip();
    void foreignBytesAreRefused_data();
    void foreignBytesAreRefused();
    void everyTruncationAndFlipIsRefused();

    void unreadableFiles_data();
    void unreadableFiles();
    void namedPipeDoesNotBlock();

private:
    // Filled once per run by initTestCase with one descriptor per LookFamilies entry; the tests
    // index it with the non-const operator[], so a name missing from LookFamilies would silently
    // add a default descriptor instead of failing.
    QHash<QString, Appearance> m_looks;
};

void tst_Appearance::initTestCase()
{
    for (const QString &family : LookFamilies) {
        // A missing fixture fails initTestCase here with its path in the message, so no test goes
        // on to read a default descriptor for it.
        QVERIFY2(QFile::exists(lookFile(family)), qPrintable(lookFile(family)));
        m_looks.insert(family, measured(family));
    }
}

void tst_Appearance::measuresFixtures_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("state");
    QTest::addColumn<QList<WritingScript>>("scripts");
    QTest::addColumn<FontCategory>("category");
    QTest::addColumn<bool>("fixedPitch");

    const int measuredState = int(Appearance::State::Measured);
    const QList<WritingScript> latin{WritingScript::Latin};
    QTest::newRow("sans") << "Fixture Look Sans" << measuredState << latin
                          << FontCategory::SansSerif << false;
    QTest::newRow("serif: slabs on the stems") << "Fixture Look Serif" << measuredState << latin
                                               << FontCategory::Serif << false;
    QTest::newRow("wide and heavy sans") << "Fixture Look Wide" << measuredState << latin
                                         << FontCategory::SansSerif << false;
    QTest::newRow("monospace from the advances")
        << "Fixture Look Mono" << measuredState << latin << FontCategory::Monospace << true;
    QTest::newRow("Hebrew only")
        << "Fixture Look Hebrew" << measuredState << QList<WritingScript>{WritingScript::Hebrew}
        << FontCategory::SansSerif << false;
    // Arrows give no letters to measure: the row expects the NoLetters state and an empty script
    // list, while the category and pitch columns still expect SansSerif and proportional advances.
    QTest::newRow("arrows: no letters") << "Fixture Look Symbols"
                                        << int(Appearance::State::NoLetters)
                                        << QList<WritingScript>() << FontCategory::SansSerif
                                        << false;
}

void tst_Appearance::measuresFixtures()
{
    QFETCH(QString, family);
    QFETCH(int, state);
    QFETCH(QList<WritingScript>, scripts);
    QFETCH(FontCategory, category);
    QFETCH(bool, fixedPitch);

    const Appearance &look = m_looks[family];
    QCOMPARE(int(look.state), state);
    QCOMPARE(look.scripts(), scripts);
    for (WritingScript script : scripts)
        QVERIFY(look.hasScript(script));
    // None of the rows lists Cyrillic, so this check holds for every row, the one without letters
    // included.
    QVERIFY(!look.hasScript(WritingScript::Cyrillic));
    QCOMPARE(quillary::categoryKey(look.category), quillary::categoryKey(category));
    QCOMPARE(look.fixedPitch, fixedPitch);
    // Only rows whose scripts include Latin reach this block, because block(Latin) is dereferenced
    // and needs a Latin block to exist.
    if (scripts.contains(WritingScript::Latin)) {
        // The fixtures draw x at 500 and H at 700 units of a 1000-unit em.
        const quillary::GlyphTraits &traits = look.block(WritingScript::Latin)->traits;
        QVERIFY2(std::abs(traits.xHeight - 0.5) < 0.01, qPrintable(QString::number(traits.xHeight)));
        QVERIFY2(std::abs(traits.capHeight - 0.7) < 0.01,
                 qPrintable(QString::number(traits.capHeight)));
        QVERIFY(traits.stem > 0.07 && traits.stem < 0.14);
    }
}

void tst_Appearance::nearestNeighbour_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("nearest");

    QTest::newRow("one design under two names") << "Fixture Look Sans" << "Fixture Look Twin";
    QTest::newRow("the same the other way") << "Fixture Look Twin" << "Fixture Look Sans";
    QTest::newRow("serif: the sans of its weight and width, ties by name")
        << "Fixture Look Serif" << "Fixture Look Sans";
    QTest::newRow("monospace: the sans it was drawn from")
        << "Fixture Look Mono" << "Fixture Look Sans";
}

void tst_Appearance::nearestNeighbour()
{
    QFETCH(QString, family);
    QFETCH(QString, nearest);

    // Shuffling keeps the first place from coming out of input order; the serif row relies on ties
    // being broken by name, not by position.
    QStringList candidates = LookFamilies;
    std::shuffle(candidates.begin(), candidates.end(), *QRandomGenerator::global());
    const QList<quillary::RankedFamily> ranked = quillary::rankSimilarFamilies(
        family, candidates, [this](const QString &name) { return &m_looks[name]; });
    QVERIFY(!ranked.isEmpty());
    QCOMPARE(ranked.constFirst().family, nearest);
    QVERIFY(ranked.constFirst().measured);
    QVERIFY(ranked.constFirst().sharedScript);
}

void tst_Appearance::distance()
{
    const Appearance &sans = m_looks[QStringLiteral("Fixture Look Sans")];
    const Appearance &twin = m_looks[QStringLiteral("Fixture Look Twin")];
    const Appearance &serif = m_looks[QStringLiteral("Fixture Look Serif")];
    const Appearance &wide = m_looks[QStringLiteral("Fixture Look Wide")];
    const Appearance &hebrew = m_looks[QStringLiteral("Fixture Look Hebrew")];
    const Appearance &symbols = m_looks[QStringLiteral("Fixture Look Symbols")];

    // Distance is zero for a face against itself and against its twin, the same design under
    // another name; the serif must be closer to the sans than the wide, heavy sans is; swapping
    // the arguments gives the same value; and it is infinite whenever the faces share no script,
    // when either has no letters (even against itself), or against a default-constructed
    // descriptor.
    QCOMPARE(quillary::appearanceDistance(sans, sans), 0.0);
    QCOMPARE(quillary::appearanceDistance(sans, twin), 0.0);
    const double toSerif = quillary::appearanceDistance(sans, serif);
    const double toWide = quillary::appearanceDistance(sans, wide);
    QVERIFY2(toSerif > 0 && toSerif < toWide,
             qPrintable(QStringLiteral("%1 %2").arg(toSerif).arg(toWide)));
    QCOMPARE(quillary::appearanceDistance(serif, sans), toSerif);
    QVERIFY(std::isinf(quillary::appearanceDistance(sans, hebrew)));
    QVERIFY(std::isinf(quillary::appearanceDistance(hebrew, sans)));
    QVERIFY(std::isinf(quillary::appearanceDistance(sans, symbols)));
    QVERIFY(std::isinf(quillary::appearanceDistance(symbols, symbols)));
    QVERIFY(std::isinf(quillary::appearanceDistance(sans, Appearance())));
    QCOMPARE(quillary::appearanceDistance(hebrew, hebrew), 0.0);
}

// Faces put together from the fixtures' measured blocks: a Hebrew face carrying an exact copy of
// the sans's Latin, one carrying the serif's, and a maths face with the twin's letters.
void tst_Appearance::secondScriptsAndMathsFaces()
{
    const Appearance &sans = m_looks[QStringLiteral("Fixture Look Sans")];
    const Appearance &twin = m_looks[QStringLiteral("Fixture Look Twin")];
    const Appearance &serif = m_looks[QStringLiteral("Fixture Look Serif")];
    const Appearance &hebrew = m_looks[QStringLiteral("Fixture Look Hebrew")];
    // withLatinOf takes the first block of the other face as its Latin, and appends it to the
    // Hebrew face's block list; these checks make sure the sans and the Hebrew face each hold
    // exactly one block.
    QCOMPARE(sans.blocks.size(), 1);
    QCOMPARE(hebrew.blocks.size(), 1);
    const auto withLatinOf = [&hebrew](const Appearance &latin) {
        // The copy keeps the Hebrew face's state and flags; only its block list grows, to Hebrew
        // plus the borrowed Latin.
        Appearance face = hebrew;
        face.blocks.append(latin.blocks.constFirst());
        return face;
    };
    const Appearance hebrewWithSans = withLatinOf(sans);
    const Appearance hebrewWithSerif = withLatinOf(serif);
    const double toSerif = quillary::appearanceDistance(sans, serif);

    // The copied Latin is the Hebrew face's companion: behind the sans's own twin, ahead of a
    // heavier, wider design.
    const double toCopy = quillary::appearanceDistance(sans, hebrewWithSans);
    const double toWide =
        quillary::appearanceDistance(sans, m_looks[QStringLiteral("Fixture Look Wide")]);
    // toCopy must be strictly above the twin's zero, so a face carrying an identical Latin block
    // as a second script still ranks behind the same design, yet ahead of the wide face.
    QVERIFY2(toCopy > quillary::appearanceDistance(sans, twin) && toCopy < toWide,
             qPrintable(QStringLiteral("%1 %2").arg(toCopy).arg(toWide)));
    QCOMPARE(quillary::appearanceDistance(hebrewWithSans, sans), toCopy);
    // Between a Hebrew-plus-Latin face and a Latin-only face the comparison is made on Latin, the
    // one script they share.
    QCOMPARE(quillary::comparedScript(hebrewWithSans, sans), quillary::WritingScript::Latin);

    // Two Hebrew faces are compared on their Hebrew and on the Latin they carry: the same
    // Hebrew with another Latin is not the same look, and the Hebrew-only face stays as close to
    // both.
    QCOMPARE(quillary::appearanceDistance(hebrewWithSans, hebrewWithSans), 0.0);
    const double otherLatin = quillary::appearanceDistance(hebrewWithSans, hebrewWithSerif);
    // The two faces differ in Latin exactly as the sans and the serif do, yet their distance must
    // stay below the sans-to-serif distance while staying above zero.
    QVERIFY2(otherLatin > 0 && otherLatin < toSerif,
             qPrintable(QStringLiteral("%1 %2").arg(otherLatin).arg(toSerif)));
    // The Hebrew-only face shares just Hebrew with each composed face, and that block is
    // identical, so both distances must be zero whatever Latin the other face carries.
    QCOMPARE(quillary::appearanceDistance(hebrew, hebrewWithSans), 0.0);
    QCOMPARE(quillary::appearanceDistance(hebrew, hebrewWithSerif), 0.0);

    // A maths face stands behind the text faces, even with the very letters of the sans; two
    // maths faces compare as text faces do.
    Appearance maths = twin;
    maths.maths = true;
    // The twin is at distance zero from the sans as a text face; setting the maths flag alone must
    // put it beyond the sans-to-serif distance.
    QVERIFY(quillary::appearanceDistance(sans, maths) > toSerif);
    QCOMPARE(quillary::appearanceDistance(maths, maths), 0.0);
    // The maths flag must survive a trip through the byte form, and a text face must read back
    // with it unset.
    const std::optional<Appearance> back =
        quillary::appearanceFromBytes(quillary::appearanceToBytes(maths));
    QVERIFY(back);
    QVERIFY(back->maths);
    QVERIFY(!quillary::appearanceFromBytes(quillary::appearanceToBytes(twin))->maths);
}

// Every fixture and a damaged file, ranked from the sans: the Latin faces by distance, then the
// Hebrew face and the one without letters (no shared script, by name), then the damaged file.
void tst_Appearance::rankingTiers()
{
    // Works on a copy so the damaged entry never reaches m_looks, which the other tests read.
    QHash<QString, Appearance> looks = m_looks;
    looks.insert(QStringLiteral("A Damaged"),
                 quillary::measureAppearance(
                     quillary::test::fixturePath(QStringLiteral("bad/truncated.ttf")), 0));
    QStringList candidates = looks.keys();
    // This name has no entry in looks, so the lookup below returns nullptr for it, and the ranking
    // must still place it.
    candidates.append(QStringLiteral("A Family Without File"));
    std::shuffle(candidates.begin(), candidates.end(), *QRandomGenerator::global());
    const QList<quillary::RankedFamily> ranked = quillary::rankSimilarFamilies(
        QStringLiteral("Fixture Look Sans"), candidates, [&looks](const QString &name) {
            const auto found = looks.constFind(name);
            return found == looks.constEnd() ? nullptr : &*found;
        });
    const QStringList names = quillary::rankedNames(ranked);
    // The candidates include the sans being ranked from, and the ranked list must be exactly one
    // entry shorter than them.
    QCOMPARE(names.size(), candidates.size() - 1);
    QCOMPARE(names.mid(names.size() - 4),
             QStringList({"Fixture Look Hebrew", "Fixture Look Symbols", "A Damaged",
                          "A Family Without File"}));
    QCOMPARE(names.constFirst(), QStringLiteral("Fixture Look Twin"));
    // The twin sits at distance zero and must get the top closeness of 100.
    QCOMPARE(ranked.constFirst().closeness, 100);
    for (int i = 0; i < ranked.size(); ++i) {
        const quillary::RankedFamily &r = ranked.at(i);
        // With N entries, indexes 0 to N-5 are Latin faces with finite, non-decreasing distances;
        // N-4 and N-3 are measured but share no script; N-2 and N-1 are unmeasured and flagged
        // NotMeasured. For example, with N = 9, entries 0 to 4 are Latin, 5 and 6 are Hebrew and
        // Symbols, and 7 and 8 are the damaged file and the family without a file.
        const bool latin = i < ranked.size() - 4;
        QCOMPARE(r.sharedScript, latin);
        QCOMPARE(r.measured, i < ranked.size() - 2);
        QCOMPARE(std::isfinite(r.distance), latin);
        QCOMPARE(r.reasons.testFlag(quillary::SimilarityReason::NotMeasured), i >= ranked.size() - 2);
        if (latin && i > 0)
            QVERIFY(r.distance >= ranked.at(i - 1).distance);
    }
}

void tst_Appearance::bytesRoundTrip_data()
{
    QTest::addColumn<QString>("family");
    for (const QString &family : LookFamilies)
        QTest::newRow(qPrintable(family)) << family;
}

void tst_Appearance::bytesRoundTrip()
{
    QFETCH(QString, family);
    const Appearance &look = m_looks[family];
    const QByteArray bytes = quillary::appearanceToBytes(look);
    // Each encoded descriptor must stay under 800 bytes; the message prints the actual size.
    QVERIFY2(bytes.size() < 800, qPrintable(QString::number(bytes.size())));
    const std::optional<Appearance> read = quillary::appearanceFromBytes(bytes);
    QVERIFY(read);
    // Encoding the decoded descriptor must give back the very same bytes, so a descriptor has only
    // one byte form.
    QCOMPARE(quillary::appearanceToBytes(*read), bytes);
    QCOMPARE(int(read->state), int(look.state));
    QCOMPARE(read->scripts(), look.scripts());
    QCOMPARE(read->category, look.category);
    // Distance is infinite for a face without letters even against itself, so the zero-distance
    // check applies only to measured faces.
    if (look.state == Appearance::State::Measured) {
        // Measured traits are kept at the steps the bytes store: a descriptor read back ranks
        // exactly as the one measured.
        QCOMPARE(quillary::appearanceDistance(look, *read), 0.0);
        QCOMPARE(quillary::appearanceDistance(*read, look), 0.0);
    }
}

void tst_Appearance::foreignBytesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good =
        quillary::appearanceToBytes(measured(QStringLiteral("Fixture Look Sans")));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("magic only") << QByteArray("QA");
    // Overwrites byte 2 of a valid descriptor, the position this row treats as the version.
    QTest::newRow("another version") << QByteArray(good).replace(2, 1, "\x7f");
    QTest::newRow("text") << QByteArray("not a descriptor at all, only words");
    QTest::newRow("zeros") << QByteArray(700, '\0');
    QTest::newRow("random") << QByteArray::fromStdString(std::string(760, 'x'));
    // A complete descriptor followed by anything, whether a second copy or a single zero byte,
    // must be refused as a whole.
    QTest::newRow("two copies") << good + good;
    QTest::newRow("one byte more") << good + QByteArray(1, '\0');
}

void tst_Appearance::foreignBytesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!quillary::appearanceFromBytes(bytes));
}

// One measured face with blocks and one face without letters, so both shapes of descriptor are cut
// and damaged.
void tst_Appearance::everyTruncationAndFlipIsRefused()
{
    for (const QString &family : {QStringLiteral("Fixture Look Serif"),
                                  QStringLiteral("Fixture Look Symbols")}) {
        const QByteArray good = quillary::appearanceToBytes(m_looks[family]);
        // Every proper prefix, from empty up to one byte short, must be refused.
        for (int size = 0; size < good.size(); ++size)
            QVERIFY2(!quillary::appearanceFromBytes(good.left(size)), qPrintable(QString::number(size)));
        for (int at = 0; at < good.size(); ++at) {
            QByteArray flipped = good;
            // XOR with the nonzero 0x5A changes every byte it touches, so each position is tried
            // with a value different from the valid one.
            flipped[at] = char(flipped.at(at) ^ 0x5A);
            QVERIFY2(!quillary::appearanceFromBytes(flipped), qPrintable(QString::number(at)));
        }
    }
    // A fixed seed makes the 2000 noise buffers the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(20261214);
    for (int i = 0; i < 2000; ++i) {
        // Lengths run from 1 to 1399 bytes because bounded's upper limit is exclusive; the
        // uninitialised buffer is filled byte by byte right after.
        QByteArray noise(int(random.bounded(1, 1400)), Qt::Uninitialized);
        for (char &c : noise)
            c = char(random.bounded(256));
        // Odd iterations overwrite the first three bytes with a fixed prefix; those buffers must
        // be refused just like the raw ones.
        if (i % 2)
            noise.replace(0, 3, QByteArray("QA\x01"));
        QVERIFY(!quillary::appearanceFromBytes(noise));
    }
}

void tst_Appearance::unreadableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    // Every file under the bad fixture folder becomes a row, plus a missing path, the folder
    // itself, and two face indexes the sans file cannot hold: 3 and -1.
    const QDir bad(quillary::test::fixturePath(QStringLiteral("bad")));
    for (const QString &name : bad.entryList(QDir::Files))
        QTest::newRow(qPrintable(name)) << bad.filePath(name) << 0;
    QTest::newRow("missing file") << bad.filePath(QStringLiteral("no such font.ttf")) << 0;
    QTest::newRow("a folder") << bad.path() << 0;
    QTest::newRow("face index beyond the file") << lookFile(QStringLiteral("Fixture Look Sans"))
                                                << 3;
    QTest::newRow("negative face index") << lookFile(QStringLiteral("Fixture Look Sans")) << -1;
}

void tst_Appearance::unreadableFiles()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    const Appearance look = quillary::measureAppearance(path, index);
    // A path that cannot be measured must give the Unreadable state with no blocks, and its
    // distance from the sans must be infinite.
    QCOMPARE(int(look.state), int(Appearance::State::Unreadable));
    QVERIFY(look.blocks.isEmpty());
    QVERIFY(std::isinf(quillary::appearanceDistance(m_looks[QStringLiteral("Fixture Look Sans")], look)));
}

void tst_Appearance::namedPipeDoesNotBlock()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString pipe = dir.filePath(QStringLiteral("pipe.ttf"));
    // Opening a FIFO for reading in blocking mode waits for a writer, and nothing here writes, so
    // measureAppearance must come back Unreadable without waiting on one.
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QCOMPARE(int(quillary::measureAppearance(pipe, 0).state), int(Appearance::State::Unreadable));
}

QUILLARY_TEST_MAIN(tst_Appearance)
#include "tst_appearance.moc"
