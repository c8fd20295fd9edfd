/*
 * Tests the similarity ranking of font families. Synthetic measured faces built by look(),
 * twoScripts() and withState() are handed to rankSimilarFamilies through a name-to-appearance
 * lookup. The tests then check the order of the result, the fields of each entry, the agreements
 * reported by appearanceAgreements and the closenessOf curve. initTestCase must run first: it
 * registers the fixture fonts from the "similar" folder so that figuresFromFiles can read their
 * design figures through FamilyFacts. cleanupTestCase removes them again.
 */
#include "testsupport.h"

#include "core/familyfacts.h"
#include "core/similarity/similarrank.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>

using quillary::Appearance;
using quillary::FaceDesign;
using quillary::FontCategory;
using quillary::SimilarityReason;
using quillary::SimilarityReasons;
using quillary::WritingScript;

// Registering Appearance as a metatype lets reasons_data use it as a column type.
Q_DECLARE_METATYPE(Appearance)

namespace {

// A measured face of one script whose glyph images are blank and whose advances all equal its
// width: apart from the script, only the traits tell two of them apart.
Appearance look(double stem, double width = 0.55, double xHeight = 0.5, double slant = 0,
                WritingScript script = WritingScript::Latin,
                FontCategory category = FontCategory::SansSerif)
{
    // Every look has exactly one block, so its first block is also its main script.
    quillary::ScriptAppearance block;
    block.script = script;
    // Both masks get the same value in every look, so they never tell two looks apart.
    block.shapeMask = 0x3F;
    block.advanceMask = 0x3F;
    // Each advance is the width scaled by 200 and rounded: 0.55 gives 110 and 0.6 gives 120. This
    // is why a wider face also differs in its advances.
    block.advances.fill(quint8(std::lround(width * 200)));
    block.traits.stem = float(stem);
    block.traits.width = float(width);
    block.traits.xHeight = float(xHeight);
    // Cap height, contrast and serif are the same in every look, so two faces of one script always
    // agree on contrast. That is why SameContrast appears in most rows of reasons_data.
    block.traits.capHeight = 0.7f;
    block.traits.contrast = 0.2f;
    block.traits.serif = 0;
    block.traits.slant = float(slant);
    Appearance a;
    // The state is Measured, so the ranking treats the look as read even when nothing else in it
    // matches.
    a.state = Appearance::State::Measured;
    a.category = category;
    a.blocks.append(block);
    return a;
}

// A face of two scripts, the first its main one.
Appearance twoScripts(const Appearance &main, const Appearance &second)
{
    // The copy keeps main's block first, so main's script stays the main one and the second face's
    // block becomes the extra script.
    Appearance a = main;
    a.blocks.append(second.blocks.constFirst());
    return a;
}

// The appearance has a state and no blocks. It stands for faces that were read but yielded no
// letters, or that failed to read.
Appearance withState(Appearance::State state)
{
    Appearance a;
    a.state = state;
    return a;
}

using Looks = QHash<QString, Appearance>;

// The similar-ranking fixtures: one sans serif family per file, with chosen OS/2 and post
// figures (tools/make_fonts.py, SIMILAR_FONTS).
const QStringList RankFamilies = {
    QStringLiteral("Fixture Rank Base"),     QStringLiteral("Fixture Rank Twin Zulu"),
    QStringLiteral("Fixture Rank Twin Alpha"), QStringLiteral("Fixture Rank Light"),
    QStringLiteral("Fixture Rank Semibold"), QStringLiteral("Fixture Rank Slanted"),
    QStringLiteral("Fixture Rank Tall X"),   QStringLiteral("Fixture Rank Wide"),
    QStringLiteral("Fixture Rank Bold Wide")};

} // namespace

// Each slot is one Qt Test function, and the data-driven ones take their rows from the matching
// _data slot.
class tst_SimilarRank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void order_data();
    void order();
    void entries();
    void reasons_data();
    void reasons();
    void closeness();

    void figuresFromFiles_data();
    void figuresFromFiles();

private:
    // These ids come from addApplicationFont and are kept so that cleanupTestCase can remove
    // exactly the fonts this test added.
    QList<int> m_fontIds;
};

void tst_SimilarRank::initTestCase()
{
    // Every .ttf file in the fixture folder is loaded, and each one must succeed. A file that
    // fails to load fails the test and is named in the message.
    const QDir dir(quillary::test::fixturePath(QStringLiteral("similar")));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        QVERIFY2(id >= 0, qPrintable(file));
        m_fontIds.append(id);
    }
    // Comparing the count with RankFamilies makes a missing or extra fixture file fail the test
    // here, not later in figuresFromFiles.
    QCOMPARE(m_fontIds.size(), RankFamilies.size());
}

void tst_SimilarRank::cleanupTestCase()
{
    // The fonts are removed so that later tests in the same process do not see these families.
    for (int id : std::as_const(m_fontIds))
        QFontDatabase::removeApplicationFont(id);
}

void tst_SimilarRank::order_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<Looks>("looks"); // a name without a look is one nobody could read
    QTest::addColumn<QStringList>("expected");

    // These looks differ only in stem, except Mono Same, which shares Base's stem but has another
    // width and category.
    const Looks stems{{"Base", look(0.08)},
                      {"Near", look(0.084)},
                      {"Mid", look(0.1)},
                      {"Far", look(0.12)},
                      {"Mono Same", look(0.08, 0.6, 0.5, 0, WritingScript::Latin,
                                         FontCategory::Monospace)}};
    // The family's own row is dropped. The stem gaps are 0.004, 0.02 and 0.04. Mono Same still
    // ranks after Far, so its width and category difference outweighs a stem gap of 0.04.
    QTest::newRow("nearest first, other categories and widths too")
        << "Base" << QStringList{"Far", "Mono Same", "Mid", "Near", "Base"} << stems
        << QStringList{"Near", "Mid", "Far", "Mono Same"};
    // Seen from Far (0.12), the gaps are Mid 0.02, Near 0.036 and Base 0.04, so the order
    // reverses.
    QTest::newRow("the same from the other end")
        << "Far" << QStringList{"Near", "Base", "Mid"} << stems
        << QStringList{"Mid", "Near", "Base"};

    // Four faces are at the same 0.09 stem, so only their names can order them.
    const Looks ties{{"Base", look(0.08)},  {"zeta", look(0.09)}, {"Alpha", look(0.09)},
                     {"beta", look(0.09)},  {"Beta", look(0.09)}, {"Far", look(0.16)}};
    // Ties are ordered by name without regard to case, and Beta comes before beta when two names
    // differ only in case. Far stays last because it is farther.
    QTest::newRow("equal distances by name, letter case last")
        << "Base" << QStringList{"Far", "zeta", "Beta", "Alpha", "beta"} << ties
        << QStringList{"Alpha", "Beta", "beta", "zeta", "Far"};

    // Unread is deliberately absent from this map, so the lookup returns null for it.
    const Looks tiers{{"Base", look(0.08)},
                      {"Far", look(0.16)},
                      {"Near", look(0.08)},
                      {"Hebrew", look(0.08, 0.55, 0.5, 0, WritingScript::Hebrew)},
                      {"Arabic", look(0.08, 0.55, 0.5, 0, WritingScript::Arabic)},
                      {"Dingbats", withState(Appearance::State::NoLetters)},
                      {"Broken", withState(Appearance::State::Unreadable)}};
    // The tiers are: Near then Far by distance, then Arabic, Dingbats and Hebrew by name. That
    // middle tier mixes faces with no shared script and the NoLetters face. Last come Broken,
    // which is Unreadable, and Unread, which has no look at all, by name.
    QTest::newRow("shared script by distance, then no shared script by name, then unmeasured")
        << "Base"
        << QStringList{"Unread", "Dingbats", "Broken", "Far", "Hebrew", "Arabic", "Near"}
        << tiers
        << QStringList{"Near", "Far", "Arabic", "Dingbats", "Hebrew", "Broken", "Unread"};
    // With no look for the chosen family, every read face, Dingbats included, is ordered by name.
    // Only the Unreadable one follows.
    QTest::newRow("chosen family unread: read ones by name, then the rest")
        << "Unread" << QStringList{"Near", "Broken", "Far", "Base", "Dingbats"} << tiers
        << QStringList{"Base", "Dingbats", "Far", "Near", "Broken"};
    // A NoLetters face has no script to share, so Hebrew and Near are simply ordered by name.
    QTest::newRow("chosen family without letters: no one shares its script")
        << "Dingbats" << QStringList{"Near", "Broken", "Hebrew"} << tiers
        << QStringList{"Hebrew", "Near", "Broken"};
    // Both Far rows are kept next to each other, and both Base rows vanish because they name the
    // chosen family.
    QTest::newRow("duplicate rows stay, side by side; the family itself never")
        << "Base" << QStringList{"Far", "Base", "Near", "Far", "Base"} << tiers
        << QStringList{"Near", "Far", "Far"};

    // Compared on the query's main script when the other has it: the ideographs of a Chinese
    // face outweigh a Latin that matches exactly.
    const Appearance hanBase = look(0.07, 1.0, 0.8, 0, WritingScript::Han);
    // CJK's main block is Han at stem 0.07 and its second block is Latin at 0.08. CJK Other has
    // Han at 0.075 and Latin at 0.14.
    const Looks scripts{{"CJK", twoScripts(hanBase, look(0.08))},
                        {"Latin Same", look(0.08)},
                        {"CJK Other", twoScripts(look(0.075, 1.0, 0.8, 0, WritingScript::Han),
                                                 look(0.14))},
                        {"Han Only", look(0.07, 1.0, 0.8, 0, WritingScript::Han)}};
    // From CJK, Han Only matches the main Han block exactly and CJK Other is 0.005 off. Latin Same
    // shares only the second script, so it comes last even though that Latin matches exactly.
    QTest::newRow("the main script first")
        << "CJK" << QStringList{"Latin Same", "CJK Other", "Han Only"} << scripts
        << QStringList{"Han Only", "CJK Other", "Latin Same"};
    // From a Latin face, CJK's Latin block matches exactly and CJK Other's is at 0.14. Han Only
    // has no Latin, so it falls into the tier with no shared script.
    QTest::newRow("a Latin face finds the Latin of East Asian faces")
        << "Latin Same" << QStringList{"CJK Other", "CJK", "Han Only"} << scripts
        << QStringList{"CJK", "CJK Other", "Han Only"};
}

void tst_SimilarRank::order()
{
    QFETCH(QString, family);
    QFETCH(QStringList, candidates);
    QFETCH(Looks, looks);
    QFETCH(QStringList, expected);

    // The lookup counts how often each name is asked for. The returned pointer points into looks,
    // which lives past the call.
    QHash<QString, int> asked;
    const auto appearanceOf = [&](const QString &name) -> const Appearance * {
        ++asked[name];
        const auto found = looks.constFind(name);
        return found == looks.constEnd() ? nullptr : &*found;
    };
    const QList<quillary::RankedFamily> ranked =
        quillary::rankSimilarFamilies(family, candidates, appearanceOf);
    QCOMPARE(quillary::rankedNames(ranked), expected);
    // Once for the family, once for each row that is not the family.
    QCOMPARE(asked.value(family), 1);
    // For duplicates the count must match: in the duplicate row, Far is asked for twice and Base
    // once, even though Base appears twice in the candidates.
    for (const QString &name : std::as_const(candidates)) {
        if (name != family)
            QCOMPARE(asked.value(name), int(candidates.count(name)));
    }
}

// What each entry says besides its place.
void tst_SimilarRank::entries()
{
    // Base and Same are identical, Mono differs in width and category, Hebrew shares no script,
    // and Unread has no look.
    const Looks looks{{"Base", look(0.08)},
                      {"Same", look(0.08)},
                      {"Mono", look(0.08, 0.6, 0.5, 0, WritingScript::Latin,
                                    FontCategory::Monospace)},
                      {"Hebrew", look(0.08, 0.55, 0.5, 0, WritingScript::Hebrew)}};
    const QList<quillary::RankedFamily> ranked = quillary::rankSimilarFamilies(
        QStringLiteral("Base"), {"Unread", "Hebrew", "Mono", "Same"},
        [&looks](const QString &name) {
            const auto found = looks.constFind(name);
            return found == looks.constEnd() ? nullptr : &*found;
        });
    // Hebrew ranks ahead of Unread because a measured face without a shared script still comes
    // before an unmeasured one.
    QCOMPARE(quillary::rankedNames(ranked), QStringList({"Same", "Mono", "Hebrew", "Unread"}));

    const quillary::RankedFamily &same = ranked.at(0);
    // Identical traits give a distance of exactly 0, which maps to the top closeness of 100.
    QCOMPARE(same.distance, 0.0);
    QCOMPARE(same.closeness, 100);
    QVERIFY(same.measured && same.sharedScript);
    QVERIFY(same.reasons.testFlag(SimilarityReason::SameCategory));
    QCOMPARE(same.category, FontCategory::SansSerif);

    const quillary::RankedFamily &mono = ranked.at(1);
    QVERIFY(mono.distance > 0 && std::isfinite(mono.distance));
    QVERIFY(mono.closeness > 0 && mono.closeness < 100);
    QCOMPARE(mono.category, FontCategory::Monospace);
    QVERIFY(!mono.reasons.testFlag(SimilarityReason::SameCategory));

    // Without a shared script the distance is infinite and the closeness 0. The face still counts
    // as measured, so NotMeasured is not set.
    const quillary::RankedFamily &hebrew = ranked.at(2);
    QVERIFY(hebrew.measured && !hebrew.sharedScript);
    QVERIFY(std::isinf(hebrew.distance));
    QCOMPARE(hebrew.closeness, 0);
    QVERIFY(!hebrew.reasons.testFlag(SimilarityReason::NotMeasured));

    const quillary::RankedFamily &unread = ranked.at(3);
    QVERIFY(!unread.measured && !unread.sharedScript);
    QCOMPARE(unread.closeness, 0);
    // For a face with no look, NotMeasured is the only reason reported.
    QCOMPARE(unread.reasons, SimilarityReasons(SimilarityReason::NotMeasured));
}

void tst_SimilarRank::reasons_data()
{
    QTest::addColumn<Appearance>("chosen");
    QTest::addColumn<Appearance>("other");
    QTest::addColumn<SimilarityReasons>("expected");

    // X-height and contrast agree too, yet only weight and width are expected. The result holds at
    // most two agreements, chosen in a fixed order.
    QTest::newRow("the same look: weight and width, the first two of the table")
        << look(0.08) << look(0.08)
        << SimilarityReasons(SimilarityReason::SameWeight | SimilarityReason::SameWidth);
    // A stem of 0.14 loses the weight agreement, so the next two exact ones in the order, width
    // and x-height, take its place.
    QTest::newRow("heavier: width and x-height")
        << look(0.08) << look(0.14)
        << SimilarityReasons(SimilarityReason::SameWidth | SimilarityReason::SameXHeight);
    // A stem of 0.088 and a width of 0.57 are close but not equal. The exact x-height and contrast
    // agreements therefore win over a similar weight.
    QTest::newRow("a little heavier and wider: the exact agreements come first")
        << look(0.08) << look(0.088, 0.57)
        << SimilarityReasons(SimilarityReason::SameXHeight | SimilarityReason::SameContrast);
    // Once width and x-height also differ, the similar weight becomes the second reason after
    // contrast.
    QTest::newRow("a little heavier: similar weight")
        << look(0.08) << look(0.088, 0.8, 0.6)
        << SimilarityReasons(SimilarityReason::SameContrast | SimilarityReason::SimilarWeight);
    // Both slants are 0, but an upright pair does not yield SameSlant, so contrast is the only
    // agreement left.
    QTest::newRow("upright faces do not agree in slant")
        << look(0.08) << look(0.14, 0.8, 0.6)
        << SimilarityReasons(SimilarityReason::SameContrast);
    // Both faces slant 12 while weight, width and x-height all differ, so the slant is named.
    QTest::newRow("an italic names its slant")
        << look(0.14, 0.8, 0.6, 12) << look(0.08, 0.55, 0.5, 12)
        << SimilarityReasons(SimilarityReason::SameContrast | SimilarityReason::SameSlant);
    // The traits match exactly, but across different scripts no agreement is reported.
    QTest::newRow("no shared script: nothing agrees")
        << look(0.08) << look(0.08, 0.55, 0.5, 0, WritingScript::Greek) << SimilarityReasons();
}

void tst_SimilarRank::reasons()
{
    QFETCH(Appearance, chosen);
    QFETCH(Appearance, other);
    QFETCH(SimilarityReasons, expected);
    QCOMPARE(quillary::appearanceAgreements(chosen, other), expected);
}

void tst_SimilarRank::closeness()
{
    // Distance 0 maps to 100 and distance 2 to 50. The value falls as the distance grows, stays
    // above 0 for 50 and is 0 for an infinite distance.
    QCOMPARE(quillary::closenessOf(0), 100);
    QCOMPARE(quillary::closenessOf(2), 50);
    QVERIFY(quillary::closenessOf(0.5) > quillary::closenessOf(1));
    QVERIFY(quillary::closenessOf(50) < 10);
    QCOMPARE(quillary::closenessOf(std::numeric_limits<double>::infinity()), 0);
}

void tst_SimilarRank::figuresFromFiles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weightClass");
    QTest::addColumn<int>("widthClass");
    QTest::addColumn<double>("averageAdvance");
    QTest::addColumn<double>("xHeight");
    QTest::addColumn<double>("italicAngle");

    // Each row changes one figure from base: weight class 600, width class 7 with a wider average
    // advance, x-height 0.56, or italic angle -12.
    QTest::newRow("base") << "Fixture Rank Base" << 400 << 5 << 0.551 << 0.48 << 0.0;
    QTest::newRow("semibold") << "Fixture Rank Semibold" << 600 << 5 << 0.551 << 0.48 << 0.0;
    QTest::newRow("wide") << "Fixture Rank Wide" << 400 << 7 << 0.651 << 0.48 << 0.0;
    QTest::newRow("tall x-height") << "Fixture Rank Tall X" << 400 << 5 << 0.551 << 0.56 << 0.0;
    QTest::newRow("slanted") << "Fixture Rank Slanted" << 400 << 5 << 0.551 << 0.48 << -12.0;
}

// The figures come from the same read of the file as the category.
void tst_SimilarRank::figuresFromFiles()
{
    QFETCH(QString, family);
    QFETCH(int, weightClass);
    QFETCH(int, widthClass);
    QFETCH(double, averageAdvance);
    QFETCH(double, xHeight);
    QFETCH(double, italicAngle);

    quillary::FamilyFacts facts;
    // Here measure() is called before design() on the same object. QVERIFY fails the row if
    // design() returns an empty optional.
    facts.measure(family);
    const std::optional<FaceDesign> read = facts.design(family);
    QVERIFY(read);
    QCOMPARE(read->weightClass, weightClass);
    QCOMPARE(read->widthClass, widthClass);
    QCOMPARE(read->averageAdvance, averageAdvance);
    QCOMPARE(read->xHeight, xHeight);
    // Cap height and the first PANOSE byte are expected to be the same in every fixture.
    QCOMPARE(read->capHeight, 0.56);
    QCOMPARE(read->italicAngle, italicAngle);
    QCOMPARE(read->panose[0], quint8(2));
    // Only the range of the stem darkness is checked: above 0 and at most 1.
    QVERIFY(read->stemDarkness > 0 && read->stemDarkness <= 1);
}

QUILLARY_TEST_MAIN(tst_SimilarRank)

#include "tst_similarrank.moc"
