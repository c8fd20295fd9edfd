#include "testsupport.h"

#include "core/familyfacts.h"
#include "core/similarity/similarrank.h"

#include <QDir>
#include <QFontDatabase>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using quillary::FaceDesign;
using quillary::SimilarityReason;
using quillary::SimilarityReasons;

Q_DECLARE_METATYPE(FaceDesign)

namespace {

FaceDesign design(int weight, int width = 5, double advance = 0.5, double xHeight = 0.48,
                  double angle = 0)
{
    FaceDesign d;
    d.weightClass = weight;
    d.widthClass = width;
    d.averageAdvance = advance;
    d.xHeight = xHeight;
    d.capHeight = 0.7;
    d.italicAngle = angle;
    return d;
}

using Designs = QHash<QString, FaceDesign>;

// Every name is sans serif except those starting with "Mono".
quillary::FontCategory categoryOf(const QString &name)
{
    return name.startsWith(QLatin1String("Mono")) ? quillary::FontCategory::Monospace
                                                   : quillary::FontCategory::SansSerif;
}

QStringList namesOf(const QList<quillary::RankedFamily> &ranked)
{
    return quillary::rankedNames(ranked);
}

// The similar-ranking fixtures: one sans serif family per file, with chosen OS/2 and post
// figures (tools/make_fonts.py, SIMILAR_FONTS).
const QStringList RankFamilies = {
    QStringLiteral("Fixture Rank Base"),     QStringLiteral("Fixture Rank Twin Zulu"),
    QStringLiteral("Fixture Rank Twin Alpha"), QStringLiteral("Fixture Rank Light"),
    QStringLiteral("Fixture Rank Semibold"), QStringLiteral("Fixture Rank Slanted"),
    QStringLiteral("Fixture Rank Tall X"),   QStringLiteral("Fixture Rank Wide"),
    QStringLiteral("Fixture Rank Bold Wide")};

} // namespace

class tst_SimilarRank : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void order_data();
    void order();
    void reasons_data();
    void reasons();
    void missingFiguresAreLeftOut();

    void figuresFromFiles_data();
    void figuresFromFiles();
    void fixtureOrder_data();
    void fixtureOrder();
    void fixtureReasons_data();
    void fixtureReasons();

private:
    QList<int> m_fontIds;
};

void tst_SimilarRank::initTestCase()
{
    const QDir dir(quillary::test::fixturePath(QStringLiteral("similar")));
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        QVERIFY2(id >= 0, qPrintable(file));
        m_fontIds.append(id);
    }
    QCOMPARE(m_fontIds.size(), RankFamilies.size());
}

void tst_SimilarRank::cleanupTestCase()
{
    for (int id : std::as_const(m_fontIds))
        QFontDatabase::removeApplicationFont(id);
}

void tst_SimilarRank::order_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<Designs>("designs"); // a name without figures is one the reader declined
    QTest::addColumn<QStringList>("expected");

    const Designs weights{{"Base", design(400)},       {"Light", design(300)},
                          {"Bold", design(700)},       {"Black", design(900)},
                          {"Mono Same", design(400)}};
    QTest::newRow("nearest weight first, other categories left out")
        << "Base" << QStringList{"Black", "Mono Same", "Bold", "Light", "Base"} << weights
        << QStringList{"Light", "Bold", "Black"};
    QTest::newRow("the same from the other end")
        << "Black" << QStringList{"Light", "Base", "Bold"} << weights
        << QStringList{"Bold", "Base", "Light"};

    const Designs ties{{"Base", design(400)},  {"zeta", design(500)}, {"Alpha", design(500)},
                       {"beta", design(300)},  {"Beta", design(300)}, {"Far", design(900)}};
    QTest::newRow("equal distances by name, letter case last")
        << "Base" << QStringList{"Far", "zeta", "Beta", "Alpha", "beta"} << ties
        << QStringList{"Alpha", "Beta", "beta", "zeta", "Far"};

    const Designs someRead{{"Base", design(400)}, {"Far", design(900)}, {"Near", design(400)}};
    QTest::newRow("unread families after the measured ones, by name")
        << "Base" << QStringList{"Unread B", "Far", "Unread A", "Near"} << someRead
        << QStringList{"Near", "Far", "Unread A", "Unread B"};
    QTest::newRow("chosen family unread: all by name")
        << "Unread" << QStringList{"Near", "Far", "Base"} << someRead
        << QStringList{"Base", "Far", "Near"};
    QTest::newRow("duplicate rows stay, side by side")
        << "Base" << QStringList{"Far", "Near", "Far"} << someRead
        << QStringList{"Near", "Far", "Far"};

    const Designs traits{{"Base", design(400)},
                         {"Wide", design(400, 7, 0.6)},
                         {"Slanted", design(400, 5, 0.5, 0.48, -12)},
                         {"Tall X", design(400, 5, 0.5, 0.56)},
                         {"Semibold", design(600)}};
    QTest::newRow("a weight step costs less than an italic, an italic less than a wide width")
        << "Base" << QStringList{"Wide", "Tall X", "Slanted", "Semibold"} << traits
        << QStringList{"Semibold", "Slanted", "Tall X", "Wide"};
}

void tst_SimilarRank::order()
{
    QFETCH(QString, family);
    QFETCH(QStringList, candidates);
    QFETCH(Designs, designs);
    QFETCH(QStringList, expected);

    QHash<QString, int> asked;
    const auto designOf = [&](const QString &name) -> std::optional<FaceDesign> {
        ++asked[name];
        const auto it = designs.constFind(name);
        return it == designs.constEnd() ? std::nullopt : std::optional<FaceDesign>(*it);
    };
    const QList<quillary::RankedFamily> ranked =
        quillary::rankSimilarFamilies(family, candidates, categoryOf, designOf);
    QCOMPARE(namesOf(ranked), expected);
    for (auto it = asked.cbegin(); it != asked.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    for (const quillary::RankedFamily &r : ranked)
        QCOMPARE(r.measured, designs.contains(family) && designs.contains(r.family));
}

void tst_SimilarRank::reasons_data()
{
    QTest::addColumn<FaceDesign>("chosen");
    QTest::addColumn<FaceDesign>("other");
    QTest::addColumn<SimilarityReasons>("expected");

    QTest::newRow("identical: the first two traits, the same")
        << design(400) << design(400)
        << SimilarityReasons(SimilarityReason::SameWeight | SimilarityReason::SameWidth);
    QTest::newRow("one weight step: weight drops out of the two strongest")
        << design(400) << design(500)
        << SimilarityReasons(SimilarityReason::SameWidth | SimilarityReason::SameXHeight);
    QTest::newRow("slightly wider and a weight step: same x-height, similar width")
        << design(400) << design(500, 5, 0.51, 0.48, -12)
        << SimilarityReasons(SimilarityReason::SameXHeight | SimilarityReason::SimilarWidth);
    QTest::newRow("two italics far apart agree in their slant")
        << design(400, 5, 0.5, 0.48, -12) << design(900, 9, 0.9, 0.6, -11)
        << SimilarityReasons(SimilarityReason::SimilarSlant);
    QTest::newRow("two upright faces far apart: the slant is no reason")
        << design(400) << design(900, 9, 0.9, 0.6)
        << SimilarityReasons(SimilarityReason::SameCategoryOnly);
    QTest::newRow("far in everything but the category")
        << design(400) << design(900, 9, 0.9, 0.6, -12)
        << SimilarityReasons(SimilarityReason::SameCategoryOnly);
}

void tst_SimilarRank::reasons()
{
    QFETCH(FaceDesign, chosen);
    QFETCH(FaceDesign, other);
    QFETCH(SimilarityReasons, expected);
    QCOMPARE(quillary::designAgreements(chosen, other), expected);
}

// A figure one face does not have (no x-height in an old OS/2 table) neither helps nor hurts.
void tst_SimilarRank::missingFiguresAreLeftOut()
{
    const FaceDesign base = design(400);
    FaceDesign noXHeight = design(400);
    noXHeight.xHeight = 0;
    noXHeight.capHeight = 0;
    QCOMPARE(quillary::designDistance(base, noXHeight), 0.0);
    QVERIFY(quillary::designDistance(base, design(400, 5, 0.5, 0.56)) > 0);
    FaceDesign panose = design(400);
    panose.panose = {2, 11, 5, 3, 2, 2, 2, 2, 2, 4};
    FaceDesign otherPanose = panose;
    QCOMPARE(quillary::designDistance(panose, otherPanose), 0.0);
    otherPanose.panose[1] = 2; // a serif style digit
    QVERIFY(quillary::designDistance(panose, otherPanose) > 0);
    QCOMPARE(quillary::designDistance(base, otherPanose), 0.0); // base leaves PANOSE empty
}

void tst_SimilarRank::figuresFromFiles_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("weightClass");
    QTest::addColumn<int>("widthClass");
    QTest::addColumn<double>("averageAdvance");
    QTest::addColumn<double>("xHeight");
    QTest::addColumn<double>("italicAngle");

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
    facts.measure(family);
    const std::optional<FaceDesign> read = facts.design(family);
    QVERIFY(read);
    QCOMPARE(read->weightClass, weightClass);
    QCOMPARE(read->widthClass, widthClass);
    QCOMPARE(read->averageAdvance, averageAdvance);
    QCOMPARE(read->xHeight, xHeight);
    QCOMPARE(read->capHeight, 0.56);
    QCOMPARE(read->italicAngle, italicAngle);
    QCOMPARE(read->panose[0], quint8(2));
    QVERIFY(read->stemDarkness > 0 && read->stemDarkness <= 1);
}

void tst_SimilarRank::fixtureOrder_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("similar to the base")
        << "Fixture Rank Base"
        << QStringList{"Fixture Rank Twin Alpha", "Fixture Rank Twin Zulu", "Fixture Rank Light",
                       "Fixture Rank Semibold", "Fixture Rank Slanted", "Fixture Rank Tall X",
                       "Fixture Rank Wide", "Fixture Rank Bold Wide"};
    QTest::newRow("similar to the bold wide")
        << "Fixture Rank Bold Wide"
        << QStringList{"Fixture Rank Wide", "Fixture Rank Semibold", "Fixture Rank Base",
                       "Fixture Rank Twin Alpha", "Fixture Rank Twin Zulu", "Fixture Rank Light",
                       "Fixture Rank Slanted", "Fixture Rank Tall X"};
}

// Real files read through the family facts, candidates in a shuffled order.
void tst_SimilarRank::fixtureOrder()
{
    QFETCH(QString, family);
    QFETCH(QStringList, expected);

    quillary::FamilyFacts facts;
    QStringList candidates = RankFamilies;
    std::shuffle(candidates.begin(), candidates.end(), *QRandomGenerator::global());
    const QList<quillary::RankedFamily> ranked = quillary::rankSimilarFamilies(
        family, candidates, [&](const QString &name) { return facts.category(name); },
        [&](const QString &name) { return facts.design(name); });
    QCOMPARE(namesOf(ranked), expected);
    for (const quillary::RankedFamily &r : ranked)
        QVERIFY2(r.measured, qPrintable(r.family));
}

void tst_SimilarRank::fixtureReasons_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<SimilarityReasons>("expected");

    QTest::newRow("twin")
        << "Fixture Rank Twin Alpha"
        << SimilarityReasons(SimilarityReason::SameWeight | SimilarityReason::SameWidth);
    QTest::newRow("light: similar weight is not among the strongest")
        << "Fixture Rank Light"
        << SimilarityReasons(SimilarityReason::SameWidth | SimilarityReason::SameXHeight);
    QTest::newRow("wide")
        << "Fixture Rank Wide"
        << SimilarityReasons(SimilarityReason::SameWeight | SimilarityReason::SameXHeight);
    QTest::newRow("bold wide: the x-height alone, upright faces do not agree in slant")
        << "Fixture Rank Bold Wide" << SimilarityReasons(SimilarityReason::SameXHeight);
}

void tst_SimilarRank::fixtureReasons()
{
    QFETCH(QString, family);
    QFETCH(SimilarityReasons, expected);

    quillary::FamilyFacts facts;
    const QList<quillary::RankedFamily> ranked = quillary::rankSimilarFamilies(
        QStringLiteral("Fixture Rank Base"), RankFamilies,
        [&](const QString &name) { return facts.category(name); },
        [&](const QString &name) { return facts.design(name); });
    const auto it = std::find_if(ranked.cbegin(), ranked.cend(),
                                 [&](const quillary::RankedFamily &r) { return r.family == family; });
    QVERIFY(it != ranked.cend());
    QCOMPARE(it->reasons, expected);
}

QUILLARY_TEST_MAIN(tst_SimilarRank)

#include "tst_similarrank.moc"
