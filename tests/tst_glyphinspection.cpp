/*
 * Tests GlyphInspection against small fixture fonts: glyph names, encoded characters and the
 * features that reach a glyph, unencoded glyphs, search, metrics, outlines, SVG paths, variable
 * axes and damaged faces. Outlines and metrics are checked against a JSON record keyed by font
 * file (with "@weight" for variable instances) and then glyph name; each entry holds the gid,
 * points as [x, y, onCurve], contour ends, advance, bounds and lsb. Each test builds its own
 * GlyphInspection, so no state passes between tests. Each data function adds columns that its test
 * function fetches by the same names.
 */
#include "testsupport.h"

#include "core/glyphinspection.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quillary;
using quillary::test::fixturePath;

namespace {

const QString GlyphsFile = QStringLiteral("glyphs/FixtureGlyphs.ttf");
const QString NoNamesFile = QStringLiteral("glyphs/FixtureGlyphsNoNames.ttf");
const QString VariableFile = QStringLiteral("typography/FixtureVariable.ttf");

// Face index 0 is the first face in the file.
FaceFile fixtureFace(const QString &relative)
{
    return {fixturePath(relative), 0};
}

// What fontTools read of the fixtures' outlines when it made them (tools/make_fonts.py).
QJsonObject fontToolsOutlines(const QString &key)
{
    QFile file(fixturePath(QStringLiteral("glyphs/outlines.json")));
    // A missing or unreadable record gives an empty object, so callers that need data check
    // isEmpty before relying on it.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // An absent key also yields an empty object.
    return QJsonDocument::fromJson(file.readAll()).object().value(key).toObject();
}

// Linear scan by name that returns the lowest matching id, so for duplicate names it finds the
// first, and -1 when no glyph has the name.
int glyphNamed(const GlyphInspection &inspection, const QString &name)
{
    for (int glyph = 0; glyph < inspection.glyphCount(); ++glyph) {
        if (inspection.glyphName(glyph) == name)
            return glyph;
    }
    return -1;
}

// The outline's points against fontTools' reading: position, on or off the curve, contours.
void compareOutline(const GlyphOutline &outline, const QJsonObject &expected)
{
    const QJsonArray points = expected.value(QStringLiteral("points")).toArray();
    // Sizes must match before the loop indexes both lists by the same i.
    QCOMPARE(outline.points.size(), points.size());
    for (int i = 0; i < points.size(); ++i) {
        const QJsonArray p = points.at(i).toArray();
        const GlyphPoint &got = outline.points.at(i);
        QCOMPARE(got.position, QPointF(p.at(0).toDouble(), p.at(1).toDouble()));
        QCOMPARE(got.onCurve, p.at(2).toBool());
        // Every point compared here must be quadratic, so no point may be flagged cubic.
        QVERIFY(!got.cubic);
    }
    // Contour ends are indices of each contour's last point, compared as a whole list.
    QList<int> ends;
    for (const QJsonValue end : expected.value(QStringLiteral("ends")).toArray())
        ends.append(end.toInt());
    QCOMPARE(outline.contourEnds, ends);
}

void compareMetrics(const GlyphMetrics &metrics, const QJsonObject &expected)
{
    QCOMPARE(metrics.advance, expected.value(QStringLiteral("advance")).toDouble());
    const QJsonArray bounds = expected.value(QStringLiteral("bounds")).toArray();
    // Empty bounds mark a glyph without an outline, such as space; its bounds must be null and the
    // side bearings go unchecked.
    if (bounds.isEmpty()) {
        QVERIFY(metrics.bounds.isNull());
        return;
    }
    QCOMPARE(metrics.leftSideBearing, expected.value(QStringLiteral("lsb")).toDouble());
    // Bounds are stored as xMin, yMin, xMax, yMax and become a QRectF from its two corners.
    QCOMPARE(metrics.bounds, QRectF(QPointF(bounds.at(0).toDouble(), bounds.at(1).toDouble()),
                                    QPointF(bounds.at(2).toDouble(), bounds.at(3).toDouble())));
    // Right side bearing is advance minus xMax: for the ring, 600 - 500 = 100.
    QCOMPARE(metrics.rightSideBearing,
             metrics.advance - bounds.at(2).toDouble());
}

} // namespace

class tst_GlyphInspection : public QObject
{
    Q_OBJECT

private slots:
    void namesCharactersAndFeatures_data();
    void namesCharactersAndFeatures();
    void unencodedGlyphs();
    void search_data();
    void search();
    void knownGlyphMetrics();
    void outlinesMatchFontTools_data();
    void outlinesMatchFontTools();
    void contoursBeyondThirtyTwoEms();
    void brokenContoursNamedUnreadable();
    void svgPath();
    void variableOutlinesFollowAxes_data();
    void variableOutlinesFollowAxes();
    void badFaces_data();
    void badFaces();
};

void tst_GlyphInspection::namesCharactersAndFeatures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("glyph");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<char32_t>>("characters");
    QTest::addColumn<QStringList>("features");

    const QJsonObject outlines = fontToolsOutlines(QStringLiteral("FixtureGlyphs.ttf"));
    // Glyph ids come from the record, so the rows hold no fixed numbers.
    const auto gid = [&outlines](const char *name) {
        return outlines.value(QLatin1String(name)).toObject().value(QStringLiteral("gid")).toInt();
    };
    QTest::newRow("unencoded alternate reached by ss01 and smcp")
        << GlyphsFile << gid("a.alt") << QStringLiteral("a.alt") << QList<char32_t>()
        << QStringList{QStringLiteral("smcp"), QStringLiteral("ss01")};
    QTest::newRow("the letter the features replace")
        << GlyphsFile << gid("a") << QStringLiteral("a") << QList<char32_t>{U'a'} << QStringList();
    QTest::newRow("encoded outside Latin") << GlyphsFile << gid("ring") << QStringLiteral("ring")
                                          << QList<char32_t>{0x25CB} << QStringList();
    QTest::newRow("duplicate name, first") << GlyphsFile << gid("dupa") << QStringLiteral("dupa")
                                          << QList<char32_t>() << QStringList();
    // The second "dupa" is expected at the id right after the first.
    QTest::newRow("duplicate name, second")
        << GlyphsFile << gid("dupa") + 1 << QStringLiteral("dupa") << QList<char32_t>()
        << QStringList();
    // With no glyph names in the font, the name falls back to "gid" plus the id, while the
    // features reaching the glyph are still found.
    QTest::newRow("no post names: gid") << NoNamesFile << gid("a.alt")
                                         << QStringLiteral("gid%1").arg(gid("a.alt"))
                                         << QList<char32_t>()
                                         << QStringList{QStringLiteral("smcp"), QStringLiteral("ss01")};
    // An id past the last glyph still gets a gid name and empty lists.
    QTest::newRow("glyph past the last: gid")
        << GlyphsFile << 70000 << QStringLiteral("gid70000") << QList<char32_t>() << QStringList();
}

void tst_GlyphInspection::namesCharactersAndFeatures()
{
    QFETCH(QString, file);
    QFETCH(int, glyph);
    QFETCH(QString, name);
    QFETCH(QList<char32_t>, characters);
    QFETCH(QStringList, features);

    GlyphInspection inspection(fixtureFace(file));
    QVERIFY(inspection.isReadable());
    QCOMPARE(inspection.glyphName(glyph), name);
    QCOMPARE(inspection.characters(glyph), characters);
    QCOMPARE(inspection.features(glyph), features);
    // Character lookup must lead back to the same glyph, checked for encoded glyphs only.
    if (!characters.isEmpty())
        QCOMPARE(inspection.glyphForCharacter(characters.first()), glyph);
}

void tst_GlyphInspection::unencodedGlyphs()
{
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    QStringList names;
    for (const int glyph : inspection.unencodedGlyphs())
        names << inspection.glyphName(glyph);
    // Compared in the order returned; both "dupa" glyphs must appear.
    QCOMPARE(names, (QStringList{QStringLiteral(".notdef"), QStringLiteral("a.alt"),
                                 QStringLiteral("far"), QStringLiteral("dupa"),
                                 QStringLiteral("dupa"), QStringLiteral("broken")}));
}

void tst_GlyphInspection::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Name matches ignore case: "ALT" finds "a.alt".
    QTest::newRow("part of a name, any case") << QStringLiteral("ALT") << QStringList{QStringLiteral("a.alt")};
    QTest::newRow("the character") << QStringLiteral("○") << QStringList{QStringLiteral("ring")};
    // "U+" followed by hex, in either case, is read as a code point.
    QTest::newRow("code point") << QStringLiteral("U+25cb") << QStringList{QStringLiteral("ring")};
    // A single letter finds the glyph it maps to plus every name containing it in either case, so
    // "A" and "space" both match "a".
    QTest::newRow("one letter: the character and every name with it, any case")
        << QStringLiteral("a") << QStringList{QStringLiteral("a"), QStringLiteral("A"),
                                               QStringLiteral("space"), QStringLiteral("far"),
                                               QStringLiteral("a.alt"), QStringLiteral("dupa"),
                                               QStringLiteral("dupa")};
    QTest::newRow("duplicate names both found") << QStringLiteral("dupa")
                                                 << QStringList{QStringLiteral("dupa"), QStringLiteral("dupa")};
    QTest::newRow("nothing") << QStringLiteral("zzz") << QStringList();
    // Text of spaces only finds nothing rather than every glyph.
    QTest::newRow("blank") << QStringLiteral("  ") << QStringList();
}

void tst_GlyphInspection::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    QStringList found;
    for (const int glyph : inspection.search(text))
        found << inspection.glyphName(glyph);
    // Both lists are sorted so the order of search results does not matter.
    found.sort();
    names.sort();
    QCOMPARE(found, names);
}

void tst_GlyphInspection::knownGlyphMetrics()
{
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    const int ring = inspection.glyphForCharacter(0x25CB);
    const GlyphMetrics metrics = inspection.metrics(ring);
    QCOMPARE(metrics.advance, 600.0);
    // Left side bearing is xMin, 100; right is 600 - 500 = 100.
    QCOMPARE(metrics.leftSideBearing, 100.0);
    QCOMPARE(metrics.rightSideBearing, 100.0);
    QCOMPARE(metrics.bounds, QRectF(100, 0, 400, 700));

    // Vertical values are in font units against unitsPerEm.
    const FaceVerticals verticals = inspection.verticals();
    QCOMPARE(verticals.unitsPerEm, 1000);
    QCOMPARE(verticals.ascender, 800.0);
    QCOMPARE(verticals.descender, -200.0);
    // xHeight and capHeight are optional, so the test compares them as set.
    QCOMPARE(verticals.xHeight, std::optional<qreal>(500));
    QCOMPARE(verticals.capHeight, std::optional<qreal>(700));

    const GlyphMetrics space = inspection.metrics(inspection.glyphForCharacter(U' '));
    QCOMPARE(space.advance, 600.0);
    // Space has no outline, so its bounds are null and its whole advance of 600 counts as right
    // side bearing.
    QVERIFY(space.bounds.isNull());
    QCOMPARE(space.rightSideBearing, 600.0);
}

void tst_GlyphInspection::outlinesMatchFontTools_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QJsonObject>("expected");
    const QJsonObject outlines = fontToolsOutlines(QStringLiteral("FixtureGlyphs.ttf"));
    // Fails instead of running with no rows when the record is missing.
    QVERIFY(!outlines.isEmpty());
    for (auto it = outlines.begin(); it != outlines.end(); ++it) {
        // "far" has a contour beyond the em limit: contoursBeyondThirtyTwoEms.
        if (it.key() != QLatin1String("far"))
            QTest::newRow(qPrintable(it.key())) << it.key() << it.value().toObject();
    }
}

void tst_GlyphInspection::outlinesMatchFontTools()
{
    QFETCH(QString, name);
    QFETCH(QJsonObject, expected);
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    // The glyph is looked up by the recorded gid, not by its name.
    const int glyph = expected.value(QStringLiteral("gid")).toInt();
    const GlyphOutline outline = inspection.outline(glyph);
    QCOMPARE(outline.problem, GlyphProblem::None);
    compareOutline(outline, expected);
    compareMetrics(inspection.metrics(glyph), expected);
}

void tst_GlyphInspection::contoursBeyondThirtyTwoEms()
{
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    const int far = glyphNamed(inspection, QStringLiteral("far"));
    // Greater than zero rules out both a missing name (-1) and .notdef.
    QVERIFY(far > 0);
    const GlyphOutline outline = inspection.outline(far);
    // The glyph is flagged, but the contour within range is still kept: one contour of points 0 to
    // 3, bounded by 100..500 across and 0..500 up.
    QCOMPARE(outline.problem, GlyphProblem::OutsideEm);
    QCOMPARE(outline.contourEnds, QList<int>{3});
    QCOMPARE(outline.path.boundingRect(), QRectF(100, 0, 400, 500));
}

// The second contour ends before the first: FreeType refuses the glyph, which is named so; its
// advance still comes from the metrics table.
void tst_GlyphInspection::brokenContoursNamedUnreadable()
{
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    const int broken = glyphNamed(inspection, QStringLiteral("broken"));
    QVERIFY(broken > 0);
    const GlyphOutline outline = inspection.outline(broken);
    QCOMPARE(outline.problem, GlyphProblem::Unreadable);
    QVERIFY(outline.path.isEmpty());
    QVERIFY(outline.svgPath.isEmpty());
    // Advance still reads as 600 although the outline is refused.
    QCOMPARE(inspection.metrics(broken).advance, 600.0);
    // The glyphs around it are read as before.
    QCOMPARE(inspection.outline(broken - 1).problem, GlyphProblem::None);
}

void tst_GlyphInspection::svgPath()
{
    GlyphInspection inspection(fixtureFace(GlyphsFile));
    // In the expected string y is negated (top 700 becomes -700), numbers run together where a
    // minus sign follows, and the first contour starts at 300 0, halfway between its last
    // off-curve point (500, 0) and its first (100, 0).
    const GlyphOutline ring = inspection.outline(inspection.glyphForCharacter(0x25CB));
    // Quadratic segments stay quadratic; y turns down; the all-off-curve contour starts halfway
    // between its last and first points.
    QCOMPARE(ring.svgPath,
             QStringLiteral("M300 0Q100 0 100-350Q100-700 300-700Q500-700 500-350Q500 0 300 0Z"
                            "M300-100Q200-100 200-350Q200-600 300-600Q400-600 400-350"
                            "Q400-100 300-100Z"));
    const GlyphOutline space = inspection.outline(inspection.glyphForCharacter(U' '));
    // Space gives an empty path and no problem: having no outline is not a fault.
    QVERIFY(space.svgPath.isEmpty());
    QCOMPARE(space.problem, GlyphProblem::None);
}

void tst_GlyphInspection::variableOutlinesFollowAxes_data()
{
    QTest::addColumn<int>("weight");
    QTest::newRow("thin") << 100;
    QTest::newRow("black") << 900;
}

void tst_GlyphInspection::variableOutlinesFollowAxes()
{
    QFETCH(int, weight);
    // Instances are recorded under the font name plus "@" and the weight.
    const QJsonObject expected =
        fontToolsOutlines(QStringLiteral("FixtureVariable.ttf@%1").arg(weight));
    QVERIFY(!expected.isEmpty());
    GlyphInspection inspection(fixtureFace(VariableFile));
    // The variable fixture has a single axis.
    QCOMPARE(inspection.axes().size(), 1);
    // Start elsewhere, so the values set are what the outline follows.
    inspection.setAxes({{QStringLiteral("wght"), weight == 100 ? 900.f : 100.f}});
    inspection.setAxes({{QStringLiteral("wght"), float(weight)}});
    // The values read back must be the ones last set.
    QCOMPARE(inspection.axisValues().value(QStringLiteral("wght")), float(weight));
    // Both an upper and a lower case glyph must follow the axis.
    for (const char *letter : {"A", "a"}) {
        const QJsonObject glyph = expected.value(QLatin1String(letter)).toObject();
        const int gid = glyph.value(QStringLiteral("gid")).toInt();
        compareOutline(inspection.outline(gid), glyph);
        compareMetrics(inspection.metrics(gid), glyph);
    }
}

void tst_GlyphInspection::badFaces_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<GlyphProblem>("problem"); // of the glyph of "A"
    QTest::addColumn<bool>("cubic");

    // Rows from here to the loop are fonts that open; only the CFF curves row expects cubic
    // points.
    QTest::newRow("CFF2") << QStringLiteral("metadata/FixtureCFF2.otf") << true
                          << GlyphProblem::None << false;
    QTest::newRow("CFF curves") << QStringLiteral("glyphs/FixtureGlyphsCFF.otf") << true
                                << GlyphProblem::None << true;
    QTest::newRow("COLR colour glyph") << QStringLiteral("metadata/FixtureColourCOLR.ttf") << true
                                       << GlyphProblem::None << false;
    QTest::newRow("SVG colour glyph") << QStringLiteral("metadata/FixtureColourSVG.ttf") << true
                                      << GlyphProblem::None << false;
    // Bitmap-only glyphs open but report BitmapOnly instead of an outline.
    QTest::newRow("bitmap only") << QStringLiteral("coverage/FixtureBitmap.ttf") << true
                                 << GlyphProblem::BitmapOnly << false;
    QTest::newRow("colour bitmaps only") << QStringLiteral("metadata/FixtureColourBitmap.ttf")
                                         << true << GlyphProblem::BitmapOnly << false;
    // A damaged substitution or variation table still leaves the face readable.
    QTest::newRow("GSUB damaged") << QStringLiteral("typography/FixtureBadGsub.ttf") << true
                                  << GlyphProblem::None << false;
    QTest::newRow("fvar damaged") << QStringLiteral("typography/FixtureBadFvar.ttf") << true
                                  << GlyphProblem::None << false;
    // Each bad file, a missing one included, must be unreadable.
    for (const char *bad : {"empty.ttf", "random.ttf", "truncated.ttf", "truncated-directory.ttf",
                            "random-otto.otf", "random.woff2", "collection-self.ttc",
                            "collection-huge-count.ttc", "missing.ttf"}) {
        QTest::newRow(bad) << QStringLiteral("bad/") + QLatin1String(bad) << false
                           << GlyphProblem::Unreadable << false;
    }
}

void tst_GlyphInspection::badFaces()
{
    QFETCH(QString, file);
    QFETCH(bool, readable);
    QFETCH(GlyphProblem, problem);
    QFETCH(bool, cubic);

    GlyphInspection inspection(fixtureFace(file));
    QCOMPARE(inspection.isReadable(), readable);
    // An unreadable face reports no glyphs, still answers an outline request with Unreadable, and
    // finds nothing.
    if (!readable) {
        QCOMPARE(inspection.glyphCount(), 0);
        QCOMPARE(inspection.outline(0).problem, GlyphProblem::Unreadable);
        QVERIFY(inspection.search(QStringLiteral("a")).isEmpty());
        return;
    }
    // Every glyph is read, and each name and list asked for, without a crash.
    for (int glyph = 0; glyph < inspection.glyphCount(); ++glyph) {
        inspection.glyphName(glyph);
        inspection.features(glyph);
        inspection.metrics(glyph);
        inspection.outline(glyph);
    }
    const int a = inspection.glyphForCharacter(U'A');
    // "A" must map to a real glyph, not .notdef.
    QVERIFY(a > 0);
    const GlyphOutline outline = inspection.outline(a);
    QCOMPARE(outline.problem, problem);
    if (problem == GlyphProblem::None) {
        QVERIFY(!outline.path.isEmpty());
        // Whether any point is cubic must match the row's cubic flag.
        QCOMPARE(std::any_of(outline.points.cbegin(), outline.points.cend(),
                             [](const GlyphPoint &p) { return p.cubic; }),
                 cubic);
    } else {
        QVERIFY(outline.path.isEmpty());
        // A glyph without an outline must still have a positive advance.
        QVERIFY(inspection.metrics(a).advance > 0);
    }
}

QUILLARY_TEST_MAIN(tst_GlyphInspection)
#include "tst_glyphinspection.moc"
