#include "testsupport.h"

#include "core/classification.h"
#include "core/familyfacts.h"
#include "core/familyfont.h"

#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTest>

namespace {

// What the toolkit says, measured the slow way for every family.
quillary::FontCategory toolkitCategory(const QString &family)
{
    return quillary::classifyFont(quillary::measureFontFigures(family), family);
}

quillary::FaceStyle toolkitStyle(const QString &family)
{
    const QFontInfo chosen{quillary::familyFont(family)};
    return {QFontDatabase::bold(chosen.family(), chosen.styleName()),
            QFontDatabase::italic(chosen.family(), chosen.styleName())};
}

} // namespace

// The cached facts, however they were read, are the toolkit's. QUILLARY_TEST_SYSTEM_FONTS runs
// the same checks over the machine's own fonts (a second CTest entry).
class tst_FamilyFacts : public QObject
{
    Q_OBJECT

private slots:
    void sameAsTheToolkit_data();
    void sameAsTheToolkit();
    void clearFollowsInstalledFonts();
    void bitmapFaceIsMeasuredFromItsStrike();
    void comparedSomeMachineFonts();
};

namespace {
// Families whose facts came from their font file, each compared with the toolkit.
int fromFileFamilies = 0;
} // namespace

void tst_FamilyFacts::sameAsTheToolkit_data()
{
    quillary::test::addFontDatabaseFamilyRows();
}

void tst_FamilyFacts::sameAsTheToolkit()
{
    QFETCH(QString, family);
    static quillary::FamilyFacts facts;
    static quillary::FontFileMetricsReader reader;
    if (reader.read(family, quillary::defaultFontPixelSize()))
        ++fromFileFamilies;
    QCOMPARE(facts.category(family), toolkitCategory(family));
    const quillary::FaceStyle style = facts.style(family);
    const quillary::FaceStyle expected = toolkitStyle(family);
    QCOMPARE(style.bold, expected.bold);
    QCOMPARE(style.italic, expected.italic);
}

// A family that appears with an installed file has facts only after clear(); removing it again
// makes its name fall back to a substitute.
void tst_FamilyFacts::clearFollowsInstalledFonts()
{
    if (quillary::test::onMachineFonts())
        return;
    quillary::FamilyFacts facts;
    const QString family = QStringLiteral("Fixture Install C");
    QCOMPARE(facts.category(family), toolkitCategory(family));

    const int id = QFontDatabase::addApplicationFont(
        quillary::test::fixturePath(QStringLiteral("install/FixtureInstallC.otf")));
    QVERIFY(id >= 0);
    facts.clear();
    QCOMPARE(facts.category(family), toolkitCategory(family));
    QCOMPARE(facts.style(family).bold, toolkitStyle(family).bold);

    QVERIFY(QFontDatabase::removeApplicationFont(id));
    facts.clear();
    QCOMPARE(facts.category(family), toolkitCategory(family));
}

// A bitmap-only face whose glyphs are all equally wide is monospace, although the toolkit reports
// its average width unscaled from the OS/2 table.
void tst_FamilyFacts::bitmapFaceIsMeasuredFromItsStrike()
{
    if (quillary::test::onMachineFonts())
        return;
    const quillary::test::ScopedApplicationFont font(QStringLiteral("coverage/FixtureBitmap.ttf"));
    QVERIFY(font.isAdded());
    const QString family = QStringLiteral("Fixture Bitmap");
    const quillary::FontFigures figures = quillary::measureFontFigures(family);
    QCOMPARE(figures.averageCharWidth, figures.maxWidth);
    quillary::FamilyFacts facts;
    QCOMPARE(quillary::categoryKey(facts.category(family)), QLatin1StringView("monospace"));
}

// Over the machine's fonts, a run whose facts all came from the toolkit compared the toolkit
// with itself.
void tst_FamilyFacts::comparedSomeMachineFonts()
{
    if (!quillary::test::onMachineFonts())
        return;
    qInfo("compared %d of %lld families read from their files", fromFileFamilies,
          qlonglong(QFontDatabase::families().size()));
    if (fromFileFamilies == 0)
        QSKIP("the reader declined every font of this machine");
}

QUILLARY_TEST_MAIN(tst_FamilyFacts)
#include "tst_familyfacts.moc"
