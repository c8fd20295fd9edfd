/*
 * Tests how fixture fonts are read for their OpenType features, variation axes and named
 * instances, how feature and axis settings are shaped and drawn, and how the typography panel and
 * the waterfall view show them. initTestCase registers five fixture families first, and most later
 * tests find those faces by family name through regularFaceFile, so it must run before the rest.
 * Small helpers build a TypesetRequest for a family, draw it with the shared GlyphFallback and
 * count inked pixels. Most checks compare whole images or ink counts rather than exact pixels.
 * Damaged and regression faces are drawn under a time limit to show that bad tables neither crash
 * nor stall the code.
 */
#include "testsupport.h"

#include "core/fontsetlock.h"
#include "core/glyphbitmaps.h"
#include "core/glyphfallback.h"
#include "core/typeset.h"
#include "core/typography.h"
#include "widgets/typographypanel.h"
#include "widgets/waterfallview.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtEndian>

using quillary::test::child;
using quillary::test::fixturePath;

namespace {

// Family names the fixture files register under. Requests and lookups below pass these exact
// strings.
const QString FeaturesFamily = QStringLiteral("Fixture Features");
const QString VariableFamily = QStringLiteral("Fixture Variable");
const QString PlainFamily = QStringLiteral("Fixture Plain");
const QString BadGsubFamily = QStringLiteral("Fixture Bad Gsub");
const QString BadFvarFamily = QStringLiteral("Fixture Bad Fvar");

// The sample the pixel checks draw: letters that ss01 (a), smcp (lower case), liga (fi) and
// kern (AV) change.
const QString Sample = QStringLiteral("fi AV abc\nbaa");

// Reads the features, axes and instances of the file that regularFaceFile resolves for the family.
quillary::FaceTypography typographyOf(const QString &family)
{
    return quillary::readFaceTypography(quillary::regularFaceFile(family));
}

// Builds a black sample at 24 pt. The fallback colour comes from fallbackTone of black, so glyphs
// taken from another face are drawn in that tone. The width is the line width the text wraps to,
// 400 unless given.
quillary::TypesetRequest requestFor(const QString &family,
                                    const quillary::TypographySettings &settings,
                                    const QString &text = Sample, int width = 400)
{
    quillary::TypesetRequest request;
    request.sample.text = text;
    request.sample.font = QFont(QStringList{family}, 24);
    request.sample.textColour = Qt::black;
    request.sample.fallbackColour = quillary::fallbackTone(Qt::black);
    request.sample.lineWidth = width;
    request.face = quillary::regularFaceFile(family);
    request.typography = settings;
    return request;
}

// Passes only the request and the shared fallback, with no faces argument. The comparisons below
// rely on two calls with equal arguments giving equal images.
QImage drawn(const QString &family, const quillary::TypographySettings &settings,
             const QString &text = Sample)
{
    return quillary::drawTypesetSample(requestFor(family, settings, text),
                                       quillary::GlyphFallback::shared())
        .image;
}

// Counts pixels with alpha above zero, so any antialiased edge counts as ink. A null area means
// the whole image. Any other area is first clipped to the image, so a rectangle running past the
// edge counts only what lies inside.
int inkedPixels(const QImage &image, const QRect &area = QRect())
{
    const QRect rect = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
}

// Takes the settings by value and returns the changed copy, so the caller's defaults stay as they
// were. Because insert replaces a tag already present, with(defaults, "liga", false) overrides a
// default that had liga on.
quillary::TypographySettings with(quillary::TypographySettings settings, const QString &tag,
                                  bool on)
{
    settings.features.insert(tag, on);
    return settings;
}

} // namespace

// A Qt Test object: each private slot runs as a test, each slot ending in _data feeds rows to the
// slot of the same name, and initTestCase runs once before all of them.
class tst_Typography : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findsTheRegularFaceFile_data();
    void findsTheRegularFaceFile();
    void listsFeatures_data();
    void listsFeatures();
    void listsAxesAndInstances();
    void namesFeaturesInTheInterfaceLanguage();
    void featuresChangeTheDrawing_data();
    void featuresChangeTheDrawing();
    void axisChangesTheDrawing();
    void missingCharactersShowTheFacesBox();
    void charactersOfAnotherFaceAreLighter();
    void keptFacesDrawTheSame();
    void deferredFaceDrawsFromOutlinesInTheSamePlaces_data();
    void deferredFaceDrawsFromOutlinesInTheSamePlaces();
    void withoutDefaultsKeepsOnlyChanges_data();
    void withoutDefaultsKeepsOnlyChanges();
    void glyphRunsSayWhatIsDrawn();
    void collectionFaceDrawsAsTheToolkitDrawsIt();
    void wrapsAndCentresLikeTheSample();
    void damagedTablesAreHarmless_data();
    void damagedTablesAreHarmless();
    void randomlyDamagedTablesAreHarmless_data();
    void randomlyDamagedTablesAreHarmless();
    void graphiteRulesAreNotShapedWith();
    void unfillableGlyphsAreDrawnAsOutlines();
    void panelListsTheFace();
    void panelTogglesFeatures();
    void namedInstanceSetsTheSliders();
    void panelKeepsSettingsPerFamily();
    void panelNotesAFaceWithNothing();
    void waterfallDrawsOneLinePerSize();
    void waterfallViewGrowsWithItsText();

private:
    // Font ids that addApplicationFontFile returned for the five fixtures, in registration order.
    QList<int> m_ids;
};

void tst_Typography::initTestCase()
{
    // If any registration fails, QVERIFY2 ends initTestCase and prints the file name. Qt Test then
    // runs no further tests, which is right, since they depend on these families.
    for (const QString &file :
         {QStringLiteral("FixtureFeatures.ttf"), QStringLiteral("FixtureVariable.ttf"),
          QStringLiteral("FixturePlain.ttf"), QStringLiteral("FixtureBadGsub.ttf"),
          QStringLiteral("FixtureBadFvar.ttf")}) {
        const int id = quillary::addApplicationFontFile(fixturePath("typography/" + file));
        QVERIFY2(id >= 0, qPrintable(file));
        m_ids.append(id);
    }
}

// An empty file column marks a family that must not resolve: a generic alias and a name nothing
// registered.
void tst_Typography::findsTheRegularFaceFile_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("file");
    QTest::newRow("static face") << FeaturesFamily << QStringLiteral("FixtureFeatures.ttf");
    QTest::newRow("variable face") << VariableFamily << QStringLiteral("FixtureVariable.ttf");
    QTest::newRow("face without layout") << PlainFamily << QStringLiteral("FixturePlain.ttf");
    QTest::newRow("generic name") << QStringLiteral("Sans Serif") << QString();
    QTest::newRow("family not installed") << QStringLiteral("Fixture Nowhere") << QString();
}

// A family that resolves must give exactly the fixture's path and index 0, the first face in a
// single-face file.
void tst_Typography::findsTheRegularFaceFile()
{
    QFETCH(QString, family);
    QFETCH(QString, file);
    const quillary::FaceFile face = quillary::regularFaceFile(family);
    if (file.isEmpty()) {
        QVERIFY(!face.isValid());
        return;
    }
    QCOMPARE(face.path, fixturePath("typography/" + file));
    QCOMPARE(face.index, 0);
}

// QCOMPARE on lists is order-sensitive, so readFaceTypography must return the features in this
// order, not merely the same set. Of the four, only kern and liga are on by default.
void tst_Typography::listsFeatures_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("onByDefault");
    QTest::newRow("static face with four features")
        << FeaturesFamily << QStringList{"kern", "liga", "smcp", "ss01"}
        << QStringList{"kern", "liga"};
    QTest::newRow("variable face without layout") << VariableFamily << QStringList()
                                                  << QStringList();
    QTest::newRow("face without layout") << PlainFamily << QStringList() << QStringList();
}

void tst_Typography::listsFeatures()
{
    QFETCH(QString, family);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, onByDefault);
    const quillary::FaceTypography face = typographyOf(family);
    // Faces without layout tables must still read as readable. Empty lists, not a failure, mean
    // there is nothing to offer.
    QVERIFY(face.readable);
    QStringList listed, on;
    for (const quillary::OpenTypeFeature &feature : face.features) {
        listed << feature.tag;
        if (feature.onByDefault)
            on << feature.tag;
    }
    QCOMPARE(listed, tags);
    QCOMPARE(on, onByDefault);
}

// The variable fixture has one weight axis whose default equals its minimum, 100. It also has
// three named instances, each holding one coordinate per axis.
void tst_Typography::listsAxesAndInstances()
{
    const quillary::FaceTypography face = typographyOf(VariableFamily);
    QCOMPARE(face.axes.size(), 1);
    const quillary::VariationAxis &axis = face.axes.first();
    QCOMPARE(axis.tag, QStringLiteral("wght"));
    QCOMPARE(axis.name, QStringLiteral("Weight"));
    QCOMPARE(axis.minimum, 100.f);
    QCOMPARE(axis.defaultValue, 100.f);
    QCOMPARE(axis.maximum, 900.f);
    QVERIFY(!axis.hidden);

    QStringList names;
    QList<float> weights;
    for (const quillary::NamedInstance &instance : face.instances) {
        names << instance.name;
        QCOMPARE(instance.coordinates.size(), 1);
        weights << instance.coordinates.first();
    }
    QCOMPARE(names, (QStringList{"Thin", "Regular", "Black"}));
    QCOMPARE(weights, (QList<float>{100, 400, 900}));

    // A static face lists no axes. The plain face has neither features nor axes, which
    // offersNothing must report.
    QVERIFY(typographyOf(FeaturesFamily).axes.isEmpty());
    QVERIFY(typographyOf(PlainFamily).offersNothing());
}

void tst_Typography::namesFeaturesInTheInterfaceLanguage()
{
    const quillary::FaceTypography face = typographyOf(FeaturesFamily);
    // Finds the feature by tag and labels it. An absent tag gives an empty string, which fails the
    // comparisons below instead of passing silently.
    auto labelOf = [&face](const QString &tag) {
        for (const quillary::OpenTypeFeature &feature : face.features)
            if (feature.tag == tag)
                return quillary::featureLabel(feature);
        return QString();
    };
    // The face's own name of its stylistic set comes first, in any language.
    QCOMPARE(labelOf("ss01"), QStringLiteral("Round Forms (ss01)"));
    // With no translator installed, smcp gets the interface's untranslated text followed by its
    // tag in brackets.
    QCOMPARE(labelOf("smcp"), QStringLiteral("小型大写字母 (smcp)"));

    // The translator is installed only around the label calls and removed before any comparison. A
    // failing comparison therefore never leaves it installed for later tests, such as
    // panelListsTheFace, which expects the untranslated weight label.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/lang_en_US.qm")));
    QCoreApplication::installTranslator(&english);
    const QString smcp = labelOf("smcp");
    const QString liga = labelOf("liga");
    // A stylistic set the face does not name still gets a generic label carrying its number.
    const QString set = quillary::featureLabel({QStringLiteral("ss03"), false, QString()});
    // QList::value(0) gives a default axis if the list were empty, so a missing axis fails the
    // comparison instead of crashing.
    const QString weight = quillary::axisLabel(typographyOf(VariableFamily).axes.value(0));
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(smcp, QStringLiteral("Small Capitals (smcp)"));
    QCOMPARE(liga, QStringLiteral("Standard Ligatures (liga)"));
    QCOMPARE(set, QStringLiteral("Stylistic Set 3 (ss03)"));
    QCOMPARE(weight, QStringLiteral("Weight"));
    // An unknown tag with no name of its own is labelled with the bare tag.
    QCOMPARE(quillary::featureLabel({QStringLiteral("zzzz"), false, QString()}),
             QStringLiteral("zzzz"));
}

// Each row turns one feature away from its default. ss01 and smcp are off by default, while liga
// and kern are on.
void tst_Typography::featuresChangeTheDrawing_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("on");
    QTest::newRow("stylistic set on") << "ss01" << true;
    QTest::newRow("small capitals on") << "smcp" << true;
    QTest::newRow("ligatures off") << "liga" << false;
    QTest::newRow("kerning off") << "kern" << false;
}

void tst_Typography::featuresChangeTheDrawing()
{
    QFETCH(QString, tag);
    QFETCH(bool, on);
    const quillary::TypographySettings defaults =
        quillary::defaultTypography(typographyOf(FeaturesFamily));
    // The settings are derived from the face itself, so they spell out every feature at its
    // default.
    const QImage plain = drawn(FeaturesFamily, defaults);
    QVERIFY(inkedPixels(plain) > 0);
    QCOMPARE(drawn(FeaturesFamily, {}), plain); // the defaults spelled out draw as no settings
    // Moving the feature away from its default must change the image. Setting it back, for example
    // liga with on false so that !on restores true, must reproduce the plain image exactly.
    QVERIFY(drawn(FeaturesFamily, with(defaults, tag, on)) != plain);
    QCOMPARE(drawn(FeaturesFamily, with(defaults, tag, !on)), plain);
}

void tst_Typography::axisChangesTheDrawing()
{
    const quillary::FaceTypography face = typographyOf(VariableFamily);
    // The default wght is 100, so this first drawing is the thinnest the face allows.
    quillary::TypographySettings settings = quillary::defaultTypography(face);
    const QImage thin = drawn(VariableFamily, settings);
    const int thinInk = inkedPixels(thin);
    QVERIFY(thinInk > 0);
    settings.axes.insert(QStringLiteral("wght"), 700);
    const QImage bold = drawn(VariableFamily, settings);
    QVERIFY(bold != thin);
    // Bold must more than double the ink. For example, if thin inks 3000 pixels, bold must ink
    // over 6000.
    QVERIFY2(inkedPixels(bold) > thinInk * 2, "heavier weights ink more");
    // Returning wght to 100 must give the exact thin image, so nothing from the bold drawing may
    // carry over.
    settings.axes.insert(QStringLiteral("wght"), 100);
    QCOMPARE(drawn(VariableFamily, settings), thin);
    // A static face has no axes to move.
    QCOMPARE(drawn(FeaturesFamily, settings), drawn(FeaturesFamily, {}));
}

void tst_Typography::missingCharactersShowTheFacesBox()
{
    // No installed font has a private-use character: the face's own .notdef box shows, a tall
    // block (400 x 700 units), in the text colour.
    const QImage box = drawn(PlainFamily, {}, QString(QChar(0xE000)));
    QVERIFY(inkedPixels(box) > 100);
    // The centre pixel must be the exact text colour, fully opaque black. This shows the box is
    // filled there and is not drawn in the lighter fallback tone.
    QCOMPARE(QColor(box.pixel(box.width() / 2, box.height() / 2)).rgb(), QColor(Qt::black).rgb());
}

void tst_Typography::keptFacesDrawTheSame()
{
    // One TypesetFaces is shared by every draw. FeaturesFamily comes again third, so its face is
    // reused from the first pass. Each request is drawn twice, and every drawing must equal the
    // one made without the cache.
    quillary::TypesetFaces faces;
    for (const QString &family : {FeaturesFamily, VariableFamily, FeaturesFamily}) {
        const quillary::TypesetRequest request = requestFor(family, {});
        const QImage alone = drawn(family, {});
        for (int time = 0; time < 2; ++time) {
            QCOMPARE(quillary::drawTypesetSample(request, quillary::GlyphFallback::shared(), &faces)
                         .image,
                     alone);
        }
    }
}

void tst_Typography::deferredFaceDrawsFromOutlinesInTheSamePlaces_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("static face with features") << FeaturesFamily;
    QTest::newRow("static face without layout") << PlainFamily;
}

// A face not loaded yet is drawn from its outlines: same lines, heights and glyph positions as
// once it is loaded, so that the hinted drawing that follows moves nothing.
void tst_Typography::deferredFaceDrawsFromOutlinesInTheSamePlaces()
{
    QFETCH(QString, family);
    // A line width of 120 makes the sample wrap, so several lines are compared and not just one.
    const quillary::TypesetRequest request = requestFor(family, {}, Sample, 120);
    quillary::TypesetFaces faces;
    // With deferring on, a face not yet loaded is laid out from its outlines rather than waited
    // for.
    faces.setDeferring(true);
    quillary::TypesetLayout deferred;
    deferred.layOut(request, quillary::GlyphFallback::shared(), &faces);
    // The first take reports that a deferred answer was given and clears the flag, so a second
    // take reads false.
    QVERIFY(faces.takeDeferredAnswer());
    QVERIFY(!faces.takeDeferredAnswer());

    // With deferring off, the same faces object loads the face, so this layout gets hinted runs
    // with a raw font.
    faces.setDeferring(false);
    quillary::TypesetLayout loaded;
    loaded.layOut(request, quillary::GlyphFallback::shared(), &faces);
    QVERIFY(!faces.takeDeferredAnswer());
    QCOMPARE(deferred.height(), loaded.height());
    QVERIFY(deferred.lineCount() > 1);
    QCOMPARE(deferred.lineCount(), loaded.lineCount());

    const QList<quillary::TypesetRun> outlines = deferred.glyphRuns();
    const QList<quillary::TypesetRun> hinted = loaded.glyphRuns();
    QCOMPARE(outlines.size(), hinted.size());
    // The runs are compared pair by pair. Outline runs carry no raw font and hinted runs do, but
    // their glyph indexes and positions must match exactly, so switching from one to the other
    // moves no glyph.
    for (int i = 0; i < outlines.size(); ++i) {
        QVERIFY(!outlines.at(i).glyphs.rawFont().isValid());
        QVERIFY(hinted.at(i).glyphs.rawFont().isValid());
        QCOMPARE(outlines.at(i).glyphs.glyphIndexes(), hinted.at(i).glyphs.glyphIndexes());
        QCOMPARE(outlines.at(i).glyphs.positions(), hinted.at(i).glyphs.positions());
    }
    // Loaded once, the face is answered while deferring too.
    faces.setDeferring(true);
    quillary::TypesetLayout again;
    again.layOut(request, quillary::GlyphFallback::shared(), &faces);
    // The face loaded above is answered directly even with deferring back on, so no deferred
    // answer is recorded.
    QVERIFY(!faces.takeDeferredAnswer());
    QVERIFY(again.glyphRuns().first().glyphs.rawFont().isValid());

    // Drawn, both show the same ink in the same places, give or take the hinting.
    const QImage fromOutlines =
        quillary::drawTypesetSample(request, quillary::GlyphFallback::shared(), nullptr).image;
    quillary::TypesetFaces deferring;
    deferring.setDeferring(true);
    const QImage first =
        quillary::drawTypesetSample(request, quillary::GlyphFallback::shared(), &deferring).image;
    QCOMPARE(first.size(), fromOutlines.size());
    const int ink = inkedPixels(fromOutlines);
    QVERIFY(ink > 0);
    // The ink counts must differ by less than a quarter. For example, 2000 reference pixels allow
    // a difference of up to 499.
    QVERIFY2(std::abs(inkedPixels(first) - ink) < ink / 4,
             qPrintable(QStringLiteral("%1 against %2").arg(inkedPixels(first)).arg(ink)));
}

void tst_Typography::withoutDefaultsKeepsOnlyChanges_data()
{
    QTest::addColumn<quillary::TypographySettings>("settings");
    QTest::addColumn<quillary::TypographySettings>("expected");
    // Builds a TypographySettings from tag and value pairs, so each row below reads as a short
    // list.
    const auto settings = [](std::initializer_list<std::pair<QString, bool>> features,
                             std::initializer_list<std::pair<QString, float>> axes) {
        quillary::TypographySettings made;
        for (const auto &[tag, on] : features)
            made.features.insert(tag, on);
        for (const auto &[tag, value] : axes)
            made.axes.insert(tag, value);
        return made;
    };
    QTest::newRow("nothing set") << settings({}, {}) << settings({}, {});
    QTest::newRow("defaults spelled out")
        << settings({{"liga", true}, {"ss01", false}}, {{"wght", 400}}) << settings({}, {});
    // liga false differs from the face's default, so it is kept. ss01 false and wght 400 equal
    // their defaults, so they are dropped.
    QTest::newRow("default feature turned off")
        << settings({{"liga", false}, {"ss01", false}}, {{"wght", 400}})
        << settings({{"liga", false}}, {});
    // liga on is the default and goes. ss01 on is a change and stays.
    QTest::newRow("optional feature turned on")
        << settings({{"liga", true}, {"ss01", true}}, {}) << settings({{"ss01", true}}, {});
    QTest::newRow("axis moved") << settings({}, {{"wght", 700}}) << settings({}, {{"wght", 700}});
    // smcp and wdth are not in the face, so there is no default to compare with and both are kept
    // as given.
    QTest::newRow("what the face lacks is kept")
        << settings({{"smcp", false}}, {{"wdth", 100}})
        << settings({{"smcp", false}}, {{"wdth", 100}});
}

void tst_Typography::withoutDefaultsKeepsOnlyChanges()
{
    QFETCH(quillary::TypographySettings, settings);
    QFETCH(quillary::TypographySettings, expected);
    quillary::FaceTypography face;
    // The face is built by hand rather than read from a file: liga is on by default and ss01 is
    // off with a name of its own. wght runs from 100 to 900 with a default of 400.
    face.features = {{QStringLiteral("liga"), true, QString()},
                     {QStringLiteral("ss01"), false, QStringLiteral("Swash")}};
    face.axes = {{QStringLiteral("wght"), QString(), 100, 400, 900, false}};
    QCOMPARE(quillary::withoutDefaults(settings, face), expected);
}

void tst_Typography::glyphRunsSayWhatIsDrawn()
{
    // Lays out without drawing and returns only the runs, so each check sees the glyphs the
    // drawing would use.
    auto runsOf = [](const QString &family, const quillary::TypographySettings &settings,
                     const QString &text) {
        quillary::TypesetLayout layout;
        layout.layOut(requestFor(family, settings, text), quillary::GlyphFallback::shared());
        return layout.glyphRuns();
    };
    // "fi" is one ligature glyph unless liga is off.
    QList<quillary::TypesetRun> runs = runsOf(FeaturesFamily, {}, QStringLiteral("fi"));
    QCOMPARE(runs.size(), 1);
    // With liga at its default, "fi" shapes to one ligature glyph from the face's own raw font,
    // not from a fallback.
    QCOMPARE(runs.first().glyphs.glyphIndexes().size(), 1);
    QVERIFY(runs.first().glyphs.rawFont().isValid());
    QVERIFY(!runs.first().fallback);
    quillary::TypographySettings noLigatures;
    noLigatures.features.insert(QStringLiteral("liga"), false);
    // Turning liga off leaves two separate glyphs for the same text.
    QCOMPARE(runsOf(FeaturesFamily, noLigatures, QStringLiteral("fi")).first().glyphs.glyphIndexes().size(), 2);

    // A character of another face comes in a run of its own, in the fallback colour.
    runs = runsOf(FeaturesFamily, {}, QStringLiteral("a\u00e9a"));
    // The accented letter is not in the fixture face, so the text splits into three runs: own
    // face, fallback, own face.
    QCOMPARE(runs.size(), 3);
    QVERIFY(!runs.at(0).fallback && runs.at(1).fallback && !runs.at(2).fallback);
    QCOMPARE(runs.at(1).colour, quillary::fallbackTone(Qt::black));
    // The first glyph's x grows from run to run. This shows the fallback run is placed in line
    // after the first run and is not restarted at the left edge.
    QVERIFY(runs.at(1).glyphs.positions().first().x() > runs.at(0).glyphs.positions().first().x());
    QVERIFY(runs.at(2).glyphs.positions().first().x() > runs.at(1).glyphs.positions().first().x());

    // A variable face's glyphs are drawn from outlines: indexes and positions, no raw font.
    runs = runsOf(VariableFamily, {}, QStringLiteral("ab"));
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().glyphs.glyphIndexes().size(), 2);
    // Runs of the variable face carry glyph indexes and positions but no valid raw font.
    QVERIFY(!runs.first().glyphs.rawFont().isValid());
}

void tst_Typography::charactersOfAnotherFaceAreLighter()
{
    // The fixture faces have no accented letters; the system fixtures do.
    const QImage own = drawn(FeaturesFamily, {}, QStringLiteral("a"));
    const QImage other = drawn(FeaturesFamily, {}, QStringLiteral("\u00e9"));
    auto strongest = [](const QImage &image) {
        int alpha = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                alpha = qMax(alpha, qAlpha(image.pixel(x, y)));
        return alpha;
    };
    // A letter of the face itself reaches full alpha somewhere.
    QCOMPARE(strongest(own), 255);
    QVERIFY(inkedPixels(other) > 0);
    // The extra 1 absorbs rounding. For example, if FallbackOpacity were 0.5, ceil(127.5) is 128
    // and the bound is 129.
    QVERIFY2(strongest(other) <= qCeil(255 * quillary::FallbackOpacity) + 1, qPrintable(QString::number(strongest(other))));
}

// The second face of a collection, which QRawFont cannot load by index, lands on the same rows as
// the toolkit draws it.
void tst_Typography::collectionFaceDrawsAsTheToolkitDrawsIt()
{
    // The collection is registered here rather than in initTestCase, and it is removed once both
    // drawings are made.
    const int id = quillary::addApplicationFontFile(fixturePath("install/FixturePair.ttc"));
    QVERIFY(id >= 0);
    const QString family = QStringLiteral("Fixture Pair Two");
    quillary::TypesetRequest request = requestFor(family, {}, QStringLiteral("H"));
    // requestFor resolves the second family of the collection to face index 1 through
    // regularFaceFile.
    QCOMPARE(request.face.index, 1);
    const QImage ours =
        quillary::drawTypesetSample(request, quillary::GlyphFallback::shared()).image;
    // drawSample draws the same sample through the toolkit's own font path, giving the reference
    // for row placement.
    const QImage toolkits = quillary::drawSample(request.sample, quillary::GlyphFallback::shared()).image;
    quillary::removeApplicationFontFile(id);
    // The toolkit registers the other application fonts with fontconfig again when it next reads
    // its database, as the window does after every change.
    QFontDatabase::families();
    // Returns the first and last rows holding a pixel with alpha above 128, so faint antialiasing
    // that differs between the two paths is ignored. An image with no such pixel gives (height,
    // -1).
    auto inkRows = [](const QImage &image) {
        int top = image.height(), bottom = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 128) {
                    top = qMin(top, y);
                    bottom = qMax(bottom, y);
                }
        return qMakePair(top, bottom);
    };
    // A bottom row of at least 0 proves our drawing has solid ink, so the row comparison is not
    // between two empty images.
    QVERIFY(inkRows(ours).second >= 0);
    QCOMPARE(ours.size(), toolkits.size());
    QCOMPARE(inkRows(ours), inkRows(toolkits));
}

void tst_Typography::wrapsAndCentresLikeTheSample()
{
    // 24 pt at 96 dpi is 32 px: each fixture letter is 19.2 px wide.
    quillary::TypesetLayout layout;
    // At 19.2 px a letter, "abc " takes 76.8 px and fits in 100, while "abc abc" would need 134.4
    // px. "abcdefghij" needs 192 px, so it breaks inside the word into two pieces of at most 5
    // letters, 96 px each.
    const int width = 100;
    layout.layOut(requestFor(FeaturesFamily, {}, QStringLiteral("abc abc abcdefghij"), width),
                  quillary::GlyphFallback::shared());
    QVERIFY(layout.isShaped());
    QCOMPARE(layout.lineCount(), 4); // "abc ", "abc ", then the long word broken inside
    // Drawn at the default width of 400, this only checks that the wrapping text draws some ink.
    const QImage wrapped = drawn(FeaturesFamily, {}, QStringLiteral("abc abc abcdefghij"));
    QVERIFY(inkedPixels(wrapped) > 0);

    // One letter, centred: as much room on either side.
    const QImage one = quillary::drawTypesetSample(
                           requestFor(FeaturesFamily, {}, QStringLiteral("l"), width),
                           quillary::GlyphFallback::shared())
                           .image;
    // left starts at the image width and right at 0, so any inked pixel narrows them to the ink's
    // horizontal extent.
    int left = one.width(), right = 0;
    for (int y = 0; y < one.height(); ++y) {
        for (int x = 0; x < one.width(); ++x) {
            if (qAlpha(one.pixel(x, y)) > 0) {
                left = qMin(left, x);
                right = qMax(right, x);
            }
        }
    }
    // The glyph's box spans 80..420 of its 600-unit advance: its ink centre lies 1.6 px left of
    // the advance's centre.
    const qreal inkCentre = (left + right + 1) / 2.0 - quillary::SampleSideMargin;
    // 19.2 px over 600 units is 0.032 px a unit. The box centre at 250 lies 50 units left of the
    // advance centre at 300, which is the 1.6 px. The tolerance of 1.5 px allows for hinting and
    // pixel rounding.
    QVERIFY2(qAbs(inkCentre - (width / 2.0 - 1.6)) <= 1.5, qPrintable(QString::number(inkCentre)));
}

void tst_Typography::damagedTablesAreHarmless_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("damaged GSUB") << BadGsubFamily;
    QTest::newRow("damaged fvar") << BadFvarFamily;
}

void tst_Typography::damagedTablesAreHarmless()
{
    QFETCH(QString, family);
    QElapsedTimer timer;
    timer.start();
    // Reading must still succeed when a table is damaged.
    const quillary::FaceTypography face = typographyOf(family);
    QVERIFY(face.readable);
    // Every axis that is listed must keep its default between its minimum and maximum.
    for (const quillary::VariationAxis &axis : face.axes)
        QVERIFY(axis.minimum <= axis.defaultValue && axis.defaultValue <= axis.maximum);
    // Features and an axis are set whether or not the damaged face has them, so its damaged tables
    // are consulted while shaping.
    quillary::TypographySettings settings;
    settings.features.insert(QStringLiteral("ss01"), true);
    settings.features.insert(QStringLiteral("liga"), false);
    settings.axes.insert(QStringLiteral("wght"), 500);
    QVERIFY(inkedPixels(drawn(family, settings)) > 0);

    // The panel and the view are both built on the damaged face. Only the view's baseline count is
    // checked; the rest must simply finish.
    quillary::TypographyPanel panel;
    panel.setFamily(family, face);
    quillary::WaterfallView view;
    view.setText(Sample);
    view.setFamily(QFont(QStringList{family}), quillary::regularFaceFile(family));
    view.setTypography(settings);
    QCOMPARE(view.baselines().size(), quillary::waterfallPointSizes().size());
    // The timer covers reading, drawing, the panel and the view together.
    QVERIFY2(timer.elapsed() < 10000, "a damaged table must not hold the reader up");
}

void tst_Typography::randomlyDamagedTablesAreHarmless_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("table");
    QTest::newRow("GSUB") << QStringLiteral("FixtureFeatures.ttf") << QByteArray("GSUB");
    QTest::newRow("GPOS") << QStringLiteral("FixtureFeatures.ttf") << QByteArray("GPOS");
    QTest::newRow("fvar") << QStringLiteral("FixtureVariable.ttf") << QByteArray("fvar");
    QTest::newRow("gvar") << QStringLiteral("FixtureVariable.ttf") << QByteArray("gvar");
}

// Bytes of one table overwritten at random, a few at a time, in many copies of the file: each copy
// is listed and drawn with features and axes set.
void tst_Typography::randomlyDamagedTablesAreHarmless()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, table);
    const QByteArray font = quillary::test::fileContents(fixturePath("typography/" + file));
    QVERIFY(font.size() > 12);
    // The font header stores the table count big-endian at bytes 4 and 5. The 16-byte table
    // records start at offset 12 and hold the tag, a checksum, the table offset and its length,
    // which are read here.
    const int tables = (uchar(font.at(4)) << 8) | uchar(font.at(5));
    qsizetype start = -1, length = 0;
    for (int i = 0; i < tables; ++i) {
        const qsizetype record = 12 + 16 * i;
        if (font.mid(record, 4) == table) {
            start = qFromBigEndian<quint32>(font.constData() + record + 8);
            length = qFromBigEndian<quint32>(font.constData() + record + 12);
        }
    }
    // The named table must be found, or there is nothing to damage.
    QVERIFY(start > 0 && length > 0);

    QTemporaryDir folder;
    // The seed depends only on the table's length, so each row damages the same bytes on every run
    // and any failure repeats.
    QRandomGenerator random(0x7970u + quint32(length));
    quillary::TypographySettings settings;
    settings.features.insert(QStringLiteral("ss01"), true);
    settings.features.insert(QStringLiteral("smcp"), true);
    settings.features.insert(QStringLiteral("kern"), false);
    settings.axes.insert(QStringLiteral("wght"), 650);
    QElapsedTimer timer;
    timer.start();
    // Each of the 150 copies gets 1 to 6 changed bytes, since bounded(6) yields 0 to 5. Every
    // index lies in the table, from start up to start plus length minus 1.
    for (int copy = 0; copy < 150; ++copy) {
        QByteArray damaged = font;
        const int changes = 1 + random.bounded(6);
        for (int c = 0; c < changes; ++c)
            damaged[start + random.bounded(int(length))] = char(random.bounded(256));
        const QString path = folder.filePath(QStringLiteral("damaged%1.ttf").arg(copy));
        quillary::test::writeFile(path, damaged);
        const quillary::FaceTypography face = quillary::readFaceTypography({path, 0});
        // The request keeps the features family's font for the sample, but its face is replaced
        // with the damaged copy, so that file is what gets shaped.
        quillary::TypesetRequest request = requestFor(FeaturesFamily, settings);
        request.face = {path, 0};
        quillary::drawTypesetSample(request, quillary::GlyphFallback::shared());
        // The waterfall is laid out as well, so its per-size layout also meets the damaged tables.
        quillary::WaterfallLayout waterfall;
        waterfall.layOut(request, quillary::GlyphFallback::shared());
        Q_UNUSED(face);
    }
    // The limit is for all 150 copies together, not for each one.
    QVERIFY2(timer.elapsed() < 60000, "damaged tables must not hold the drawing up");
}

// Found by fuzzing: a face with Graphite rules beside its OpenType tables. HarfBuzz's Graphite
// shaper leaked its tables for every such face it shaped (the sanitizer suite reports the leak
// here); the face is shaped by its OpenType rules instead.
void tst_Typography::graphiteRulesAreNotShapedWith()
{
    // The request starts from the plain family's sample, but its face points at the regression
    // file.
    quillary::TypesetRequest request = requestFor(PlainFamily, {}, QStringLiteral("Ag fi"));
    request.face = {QStringLiteral(QUILLARY_SOURCE_DIR
                                   "/fuzz/regressions/facereaders/graphite-rules-leak"),
                    0};
    // The regression face must still be readable, even with its Graphite tables present.
    QVERIFY(quillary::readFaceTypography(request.face).readable);
    quillary::TypesetLayout layout;
    layout.layOut(request, quillary::GlyphFallback::shared());
    // Shaping must succeed and produce runs.
    QVERIFY(layout.isShaped());
    QVERIFY(!layout.glyphRuns().isEmpty());
}

// Found by fuzzing: a face whose damaged .notdef outline FreeType cannot fill at some sizes
// (41 px among them, not 40). The toolkit's glyph cache then copied from a null bitmap and
// crashed; the face is drawn from its outlines instead.
void tst_Typography::unfillableGlyphsAreDrawnAsOutlines()
{
    const QString path =
        QStringLiteral(QUILLARY_SOURCE_DIR "/fuzz/regressions/facereaders/glyph-fill-overflow");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // GlyphBitmaps works on the file's raw bytes. fillsAll is asked whether glyph 0, the .notdef,
    // can be filled at a given pixel size.
    quillary::GlyphBitmaps bitmaps(file.readAll());
    QVERIFY(bitmaps.fillsAll({0}, 40));
    QVERIFY(!bitmaps.fillsAll({0}, 41));
    QVERIFY(!bitmaps.fillsAll({0}, 41)); // the answer kept

    // No installed font has a private-use character: the face's own .notdef draws it.
    quillary::TypesetRequest request = requestFor(PlainFamily, {}, QString(QChar(0xE000)));
    request.face = {path, 0};
    // At 40 px the glyph fills, so the run gets a raw font. At 41 px it cannot, so the run has no
    // raw font and is drawn from its outline. Both must still ink.
    for (const int pixels : {40, 41}) {
        request.sample.font.setPixelSize(pixels);
        quillary::TypesetLayout layout;
        layout.layOut(request, quillary::GlyphFallback::shared());
        const QList<quillary::TypesetRun> runs = layout.glyphRuns();
        QCOMPARE(runs.size(), 1);
        QCOMPARE(runs.first().glyphs.rawFont().isValid(), pixels == 40);
        QVERIFY(inkedPixels(quillary::drawTypesetSample(request, quillary::GlyphFallback::shared())
                                .image)
                > 0);
    }
}

void tst_Typography::panelListsTheFace()
{
    quillary::TypographyPanel panel;
    panel.setFamily(FeaturesFamily, typographyOf(FeaturesFamily));
    // Each list item keeps its tag in Qt::UserRole and its on or off state in its check state.
    auto *list = child<QListWidget>(&panel, QStringLiteral("featureList"));
    QStringList tags;
    QStringList checked;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        QVERIFY(item->flags().testFlag(Qt::ItemIsUserCheckable));
        tags << item->data(Qt::UserRole).toString();
        if (item->checkState() == Qt::Checked)
            checked << tags.last();
    }
    QCOMPARE(tags, (QStringList{"kern", "liga", "smcp", "ss01"}));
    QCOMPARE(checked, (QStringList{"kern", "liga"}));
    // Item 3 is ss01 in this order, labelled with the face's own name for the set.
    QCOMPARE(list->item(3)->text(), QStringLiteral("Round Forms (ss01)"));
    // A static face gets no axis sliders, and the note is hidden because the face has something to
    // offer.
    QVERIFY(panel.findChildren<QSlider *>().isEmpty());
    QVERIFY(!child<QLabel>(&panel, QStringLiteral("typographyNote"))->isVisibleTo(&panel));

    // The same panel, switched to the variable face, empties the feature list and builds one
    // slider named after the axis tag.
    panel.setFamily(VariableFamily, typographyOf(VariableFamily));
    QCOMPARE(list->count(), 0);
    auto *slider = child<QSlider>(&panel, QStringLiteral("axis_wght"));
    QCOMPARE(slider->minimum(), 100);
    QCOMPARE(slider->maximum(), 900);
    // The slider starts at the axis default, 100.
    QCOMPARE(slider->value(), 100);
    QCOMPARE(child<QLabel>(&panel, QStringLiteral("axisLabel_wght"))->text(),
             QStringLiteral("字重：100"));
    auto *combo = child<QComboBox>(&panel, QStringLiteral("namedInstanceCombo"));
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo->itemText(2), QStringLiteral("Black"));
    // Thin is current because the slider's 100 matches Thin's coordinate.
    QCOMPARE(combo->currentText(), QStringLiteral("Thin"));
}

void tst_Typography::panelTogglesFeatures()
{
    quillary::TypographyPanel panel;
    panel.setFamily(FeaturesFamily, typographyOf(FeaturesFamily));
    QSignalSpy spy(&panel, &quillary::TypographyPanel::settingsChanged);
    auto *list = child<QListWidget>(&panel, QStringLiteral("featureList"));
    // Each programmatic check change emits settingsChanged once, giving two signals.
    list->item(3)->setCheckState(Qt::Checked);  // ss01
    list->item(1)->setCheckState(Qt::Unchecked); // liga
    QCOMPARE(spy.count(), 2);
    const auto settings = spy.last().first().value<quillary::TypographySettings>();
    QCOMPARE(settings.features.value("ss01"), true);
    QCOMPARE(settings.features.value("liga"), false);
    // kern was not touched and keeps its default of on.
    QCOMPARE(settings.features.value("kern"), true);
    QCOMPARE(panel.settings(), settings);

    // The reset button restores the face's defaults in both the settings and the list's check
    // marks.
    QTest::mouseClick(child<QPushButton>(&panel, QStringLiteral("typographyResetButton")),
                      Qt::LeftButton);
    QCOMPARE(panel.settings(), quillary::defaultTypography(typographyOf(FeaturesFamily)));
    QCOMPARE(list->item(3)->checkState(), Qt::Unchecked);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
}

void tst_Typography::namedInstanceSetsTheSliders()
{
    quillary::TypographyPanel panel;
    panel.setFamily(VariableFamily, typographyOf(VariableFamily));
    QSignalSpy spy(&panel, &quillary::TypographyPanel::settingsChanged);
    auto *combo = child<QComboBox>(&panel, QStringLiteral("namedInstanceCombo"));
    auto *slider = child<QSlider>(&panel, QStringLiteral("axis_wght"));
    // Key_End selects the last item as a user would. The combo change and the slider move together
    // emit only one settingsChanged.
    QTest::keyClick(combo, Qt::Key_End); // a user's choice of the last instance
    QCOMPARE(combo->currentText(), QStringLiteral("Black"));
    QCOMPARE(slider->value(), 900);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(panel.settings().axes.value("wght"), 900.f);

    slider->setValue(350);
    QCOMPARE(panel.settings().axes.value("wght"), 350.f);
    // No instance has a weight of 350, so the combo shows no selection.
    QCOMPARE(combo->currentIndex(), -1); // no instance sits at 350
    QVERIFY(child<QLabel>(&panel, QStringLiteral("axisLabel_wght"))->text().endsWith("350"));
    // A value equal to an instance's coordinate selects that instance again.
    slider->setValue(400);
    QCOMPARE(combo->currentText(), QStringLiteral("Regular"));
}

void tst_Typography::panelKeepsSettingsPerFamily()
{
    quillary::TypographyPanel panel;
    panel.setFamily(FeaturesFamily, typographyOf(FeaturesFamily));
    // Item 2 is smcp, which is off by default, so this is a real change to remember.
    child<QListWidget>(&panel, QStringLiteral("featureList"))->item(2)->setCheckState(Qt::Checked);
    const quillary::TypographySettings chosen = panel.settings();
    panel.setFamily(VariableFamily, typographyOf(VariableFamily));
    child<QSlider>(&panel, QStringLiteral("axis_wght"))->setValue(600);
    // The spy starts only after the slider change, so it counts just the switch back.
    QSignalSpy spy(&panel, &quillary::TypographyPanel::settingsChanged);
    panel.setFamily(FeaturesFamily, typographyOf(FeaturesFamily));
    QCOMPARE(panel.settings(), chosen);
    // Returning to a family emits exactly one signal, and it carries the settings kept for that
    // family.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().value<quillary::TypographySettings>(), chosen);
    panel.setFamily(VariableFamily, typographyOf(VariableFamily));
    // The variable family's own change, 600, is kept as well.
    QCOMPARE(child<QSlider>(&panel, QStringLiteral("axis_wght"))->value(), 600);
}

void tst_Typography::panelNotesAFaceWithNothing()
{
    quillary::TypographyPanel panel;
    panel.setFamily(PlainFamily, typographyOf(PlainFamily));
    auto *note = child<QLabel>(&panel, QStringLiteral("typographyNote"));
    QVERIFY(note->isVisibleTo(&panel));
    QVERIFY(!note->text().isEmpty());
    // The note must be a single line of text.
    QVERIFY(!note->text().contains(QLatin1Char('\n')));
    QVERIFY(!child<QListWidget>(&panel, QStringLiteral("featureList"))->isVisibleTo(&panel));
    QVERIFY(!child<QComboBox>(&panel, QStringLiteral("namedInstanceCombo"))->isVisibleTo(&panel));
    QVERIFY(panel.findChildren<QSlider *>().isEmpty());

    // Switching to a face with features hides the note again.
    panel.setFamily(FeaturesFamily, typographyOf(FeaturesFamily));
    QVERIFY(!note->isVisibleTo(&panel));
}

void tst_Typography::waterfallDrawsOneLinePerSize()
{
    quillary::WaterfallLayout layout;
    quillary::TypesetRequest request = requestFor(FeaturesFamily, {}, QStringLiteral("abc"), 600);
    // layOut returns the total height the waterfall needs, used below to size the image.
    const qreal height = layout.layOut(request, quillary::GlyphFallback::shared());
    const QList<qreal> baselines = layout.baselines();
    // There is one baseline for each point size, and they must run strictly downwards.
    QCOMPARE(baselines.size(), quillary::waterfallPointSizes().size());
    for (int i = 1; i < baselines.size(); ++i)
        QVERIFY(baselines.at(i) > baselines.at(i - 1));

    // The image is 600 px wide, matching the request's line width, and its height is rounded up so
    // the last line is not cut off.
    QImage image(600, int(std::ceil(height)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        layout.draw(&painter, QPointF(0, 0));
    }
    // Each line inks just above its baseline, with its size at the left and the text beside.
    for (int i = 0; i < baselines.size(); ++i) {
        const int baseline = int(baselines.at(i));
        // The label area covers x 0 to 19 and the text area x 40 to 599, each spanning the four
        // rows just above the baseline.
        const QRect label(0, baseline - 4, 20, 4);
        const QRect text(40, baseline - 4, 560, 4);
        QVERIFY2(inkedPixels(image, label) > 0, qPrintable(QString::number(i)));
        QVERIFY2(inkedPixels(image, text) > 0, qPrintable(QString::number(i)));
    }
    // Larger sizes take more room.
    QVERIFY(baselines.last() - baselines.at(baselines.size() - 2)
            > baselines.at(1) - baselines.at(0));
}

void tst_Typography::waterfallViewGrowsWithItsText()
{
    quillary::WaterfallView view;
    view.setFamily(QFont(QStringList{VariableFamily}), quillary::regularFaceFile(VariableFamily));
    view.setText(QStringLiteral("abc"));
    // heightForWidth gives the height needed for this text at a width of 500.
    const int height = view.heightForWidth(500);
    QVERIFY(height > 96 * 2); // at least the two largest sizes
    quillary::TypographySettings black;
    black.axes.insert(QStringLiteral("wght"), 900);
    // The view is sized to that height before grabbing, so the whole waterfall is in the image.
    view.resize(500, height);
    const QImage thin = view.grab().toImage();
    view.setTypography(black);
    // Setting weight 900 must change what the view shows.
    QVERIFY(view.grab().toImage() != thin);
}

// Creates the test application and runs tst_Typography.
QUILLARY_TEST_MAIN(tst_Typography)
#include "tst_typography.moc"
