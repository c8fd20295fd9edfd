/*
 * Tests how font families are sorted into categories. The rule rows give hand-made FontFigures and
 * a family name to classifyFont and compare the category key. Together they fix the order of
 * checks: equal average and maximum widths come first, then "serif" in the name or an ascent
 * strictly above seven tenths of the height, then "hand" or "script", then "display" or
 * "decorative", and sans-serif otherwise. The fixture rows go through FamilyDescriptions, whose
 * interface labels can differ from classifyFont for the same name. measuredFigures checks that the
 * toolkit measures those fixtures as the rows assume. Further tests cover unknown names and style
 * labels.
 */
#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/classification.h"
#include "core/familyfacts.h"
#include "window/familydescriptions.h"

#include <QFont>
#include <QFontInfo>

using namespace quillary::test;
using quillary::FontFigures;

namespace {

// Fills the four measurements the rule rows vary, in the order average width, maximum width,
// ascent, height.
FontFigures figures(int averageCharWidth, int maxWidth, int ascent, int height)
{
    FontFigures result;
    result.averageCharWidth = averageCharWidth;
    result.maxWidth = maxWidth;
    result.ascent = ascent;
    result.height = height;
    return result;
}

} // namespace

// Lets FontFigures be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(FontFigures)

class tst_Classification : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void rule_data();
    void rule();

    void fixtureFamilies_data();
    void fixtureFamilies();
    void measuredFigures_data();
    void measuredFigures();
    void unknownFamilyIsClassifiedByItsSubstitute();

    void styleName_data();
    void styleName();
};

void tst_Classification::rule_data()
{
    QTest::addColumn<FontFigures>("measured");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");

    // A proportional body font well below the serif line: 10 of 16 pixels above the baseline.
    const FontFigures plain = figures(9, 14, 10, 16);

    // Equal average and maximum widths decide monospace before anything else is looked at, as the
    // next three rows show with a serif name, a tall ascent and a script name.
    QTest::newRow("equal widths are monospace") << figures(10, 10, 10, 16) << "Plain" << "monospace";
    QTest::newRow("monospace before a serif name")
        << figures(10, 10, 10, 16) << "Courier Serif" << "monospace";
    QTest::newRow("monospace before a tall ascent")
        << figures(10, 10, 15, 16) << "Plain" << "monospace";
    QTest::newRow("monospace before a script name")
        << figures(8, 8, 10, 16) << "Mono Script" << "monospace";

    QTest::newRow("serif in the name") << plain << "Noto Serif" << "serif";
    QTest::newRow("serif in capitals") << plain << "SERIF Caps" << "serif";
    QTest::newRow("serif in mixed case") << plain << "sErIf" << "serif";
    // Name words match as case-blind substrings, so "Sans Serif" still contains "serif" and counts
    // as serif here.
    QTest::newRow("sans serif contains serif") << plain << "Open Sans Serif" << "serif";
    QTest::newRow("serif inside a word") << plain << "Superiserifa" << "serif";
    // 15 of 19 is about 0.79, well above the line.
    QTest::newRow("ascent above 0.7 of the height") << figures(9, 14, 15, 19) << "Plain" << "serif";
    // 15 of 21 is about 0.714, only just above seven tenths.
    QTest::newRow("just above 0.7") << figures(9, 14, 15, 21) << "Plain" << "serif";
    // 14 of 20 is exactly seven tenths, and the test needs a strict "above", so it falls through
    // to sans-serif.
    QTest::newRow("exactly 0.7 is not serif") << figures(9, 14, 14, 20) << "Plain" << "sans-serif";
    // 90 * 0.7 is 62.99999... in doubles, which would put this exact 0.7 above the line.
    QTest::newRow("exactly 0.7 at a height of 90")
        << figures(9, 14, 63, 90) << "Plain" << "sans-serif";
    // 10 * 119 equals 7 * 170, so this is another ascent of exactly seven tenths that must not
    // count as serif.
    QTest::newRow("exactly 0.7 at a height of 170")
        << figures(9, 14, 119, 170) << "Plain" << "sans-serif";
    // 13 of 19 is about 0.684, below the line.
    QTest::newRow("just below 0.7") << figures(9, 14, 13, 19) << "Plain" << "sans-serif";
    // The serif check, here met by the ascent, comes before the handwriting words.
    QTest::newRow("tall ascent before a script name")
        << figures(9, 14, 15, 19) << "Brush Script" << "serif";
    QTest::newRow("serif name before a hand name") << plain << "Hand Serif" << "serif";

    QTest::newRow("hand in the name") << plain << "Marker Hand" << "handwriting";
    QTest::newRow("hand in capitals") << plain << "HANDWRITING" << "handwriting";
    // "Shandy" contains "hand", which is enough.
    QTest::newRow("hand inside a word") << plain << "Shandy" << "handwriting";
    QTest::newRow("script in the name") << plain << "Fancy Script" << "handwriting";
    // "PostScript" contains "Script", so it is classed as handwriting.
    QTest::newRow("script inside a word") << plain << "PostScript Text" << "handwriting";
    QTest::newRow("hand before display") << plain << "Handwriting Display" << "handwriting";
    QTest::newRow("script before decorative") << plain << "Script Decorative" << "handwriting";

    QTest::newRow("display in the name") << plain << "Big Display" << "decorative";
    QTest::newRow("display in mixed case") << plain << "DisPlay" << "decorative";
    QTest::newRow("decorative in the name") << plain << "DECORATIVE Initials" << "decorative";

    QTest::newRow("no word, low ascent") << plain << "Fixture Sans" << "sans-serif";
    QTest::newRow("sans alone is not serif") << plain << "Sans" << "sans-serif";
    // With no name words and a low ascent, the fallback is sans-serif.
    QTest::newRow("empty name") << plain << "" << "sans-serif";
    QTest::newRow("name without Latin letters") << plain << "测试字体" << "sans-serif";
    // Matching needs the letters next to each other; "Ser If" and "Dis Play" hold neither word.
    QTest::newRow("words split by a space do not count")
        << plain << "Ser If Dis Play" << "sans-serif";
}

void tst_Classification::rule()
{
    QFETCH(FontFigures, measured);
    QFETCH(QString, family);
    QFETCH(QString, expected);

    // categoryKey turns the result into a fixed text key, so each row can give its expectation as
    // a plain string.
    QCOMPARE(QString(quillary::categoryKey(quillary::classifyFont(measured, family))), expected);
}

void tst_Classification::fixtureFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");

    // The fixtures' letters are plain boxes: no serifs, whatever the name or the figures say.
    QTest::newRow("fixed pitch") << "Fixture Mono" << "等宽字体";
    // measuredFigures shows this fixture's ascent is above seven tenths, yet the label is
    // sans-serif, unlike the rule rows.
    QTest::newRow("ascent above 0.7, no serifs") << "Fixture Tall" << "无衬线字体";
    QTest::newRow("ascent exactly 0.7") << "Fixture Even" << "无衬线字体";
    QTest::newRow("ascent below 0.7, no word") << "Fixture Sans" << "无衬线字体";
    QTest::newRow("Sans Serif in the name") << "Fixture Sans Serif" << "无衬线字体";
    // Unlike the rule rows, a serif word in the name does not make these fixtures serif.
    QTest::newRow("SERIF in the name, no serifs drawn") << "Fixture SERIF Caps" << "无衬线字体";
    // Gets the same label as the declared handwriting row below, from the word in its name.
    QTest::newRow("class unsaid, Script in the name") << "Fixture Script" << "手写字体";
    QTest::newRow("declared hand written") << "Fixture Handwriting Display" << "手写字体";
    QTest::newRow("declared decorative") << "Fixture Display" << "装饰字体";
    QTest::newRow("class unsaid, Decorative in the name") << "Fixture Decorative" << "装饰字体";
    QTest::newRow("name without Latin letters") << "测试字体" << "无衬线字体";
}

void tst_Classification::fixtureFamilies()
{
    QFETCH(QString, family);
    QFETCH(QString, expected);

    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    // Each row builds its own facts, index and descriptions, so nothing carries over between rows.
    quillary::FamilyDescriptions descriptions(facts, appearances);
    QCOMPARE(descriptions.category(family), expected);
}

// The fixtures are only worth their rows above if the toolkit measures them as they were made.
void tst_Classification::measuredFigures_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("ascentVersusSevenTenths"); // sign of 10 * ascent - 7 * height
    QTest::addColumn<bool>("equalWidths");

    QTest::newRow("Fixture Mono") << "Fixture Mono" << 1 << true;
    QTest::newRow("Fixture Tall") << "Fixture Tall" << 1 << false;
    QTest::newRow("Fixture Even") << "Fixture Even" << 0 << false;
    QTest::newRow("Fixture Sans") << "Fixture Sans" << -1 << false;
    QTest::newRow("Fixture Script") << "Fixture Script" << -1 << false;
}

void tst_Classification::measuredFigures()
{
    QFETCH(QString, family);
    QFETCH(int, ascentVersusSevenTenths);
    QFETCH(bool, equalWidths);

    // The resolved family must be the fixture itself; a substitute would make the measured figures
    // mean nothing.
    QCOMPARE(QFontInfo(QFont(family)).family(), family);
    const FontFigures measured = quillary::measureFontFigures(family);
    QVERIFY(measured.height > 0);
    // Compares ascent/height with 0.7 in integers. For an ascent of 14 at a height of 20 this
    // gives 140 - 140 = 0, the "exactly" case.
    const int difference = 10 * measured.ascent - 7 * measured.height;
    // Turns the difference into -1, 0 or 1 to match the column.
    QCOMPARE((difference > 0) - (difference < 0), ascentVersusSevenTenths);
    QCOMPARE(measured.averageCharWidth == measured.maxWidth, equalWidths);
}

// A name the database does not know is measured through the font QFont's matching picks, so it
// gets its substitute's category as long as its own name carries no category word.
void tst_Classification::unknownFamilyIsClassifiedByItsSubstitute()
{
    const QString unknown = QStringLiteral("Quillary Missing Family");
    const QString substitute = QFontInfo(QFont(unknown)).family();
    // The test only holds if no installed family has this name.
    QVERIFY(substitute != unknown);

    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions descriptions(facts, appearances);
    QCOMPARE(descriptions.category(unknown), descriptions.category(substitute));
    // A missing name with "Display" in it still gets the decorative label from its name alone.
    QCOMPARE(descriptions.category(QStringLiteral("Quillary Missing Display")),
             QStringLiteral("装饰字体"));
}

void tst_Classification::styleName_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");

    // Each row gives the interface label for the face a family offers; the bold-only and
    // italic-only fixtures have no regular face to report.
    QTest::newRow("regular face") << "Fixture Sans" << "常规";
    QTest::newRow("bold face only") << "Fixture Bold Only" << "粗体";
    QTest::newRow("italic face only") << "Fixture Italic Only" << "斜体";
    // An unknown name is described through its substitute, which has a regular face.
    QTest::newRow("unknown name, regular substitute") << "Quillary Missing Family" << "常规";
}

void tst_Classification::styleName()
{
    QFETCH(QString, family);
    QFETCH(QString, expected);

    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions descriptions(facts, appearances);
    QCOMPARE(descriptions.style(family), expected);
}

QUILLARY_TEST_MAIN(tst_Classification)
#include "tst_classification.moc"
