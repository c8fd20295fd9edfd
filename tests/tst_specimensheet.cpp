/*
 * Tests the core specimen sheet code directly, without the window. It covers specimenPangrams, and
 * writeSpecimenPdf with its progress callback, its cancelled and failed outcomes and its error
 * text. It also covers typographyInForce, which names only the features and axes that differ from
 * the face's defaults. The written PDFs are checked with poppler for text, fonts, page count and
 * size, and are drawn to pixels with pdftoppm. initTestCase must install the label and typography
 * fonts before any sheet is written.
 */
#include "testsupport.h"

#include "core/familyfont.h"
#include "core/specimensheet.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

// Registering TypographySettings as a metatype lets typographyInForce_data use it as a column.
Q_DECLARE_METATYPE(quillary::TypographySettings)

namespace {

// The output of one poppler tool run on a file; fails the test when the tool fails.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" is missing (poppler-utils)")), __FILE__,
                     __LINE__);
        return QString();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed: ")
                                + QString::fromUtf8(process.readAllStandardError())),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

SpecimenFamily specimenOf(const QString &family, const QStringList &infoLines,
                          const QString &language)
{
    SpecimenFamily specimen;
    specimen.family = family;
    specimen.infoLines = infoLines;
    specimen.languageKeys = {language};
    // The face is the family's regular face file, as regularFaceFile resolves it.
    specimen.face = regularFaceFile(family);
    return specimen;
}

// Set from their files, as the window hands them in.
QList<SpecimenFamily> threeFamilies()
{
    return {
        specimenOf(QStringLiteral("Fixture Sans"),
                   {QStringLiteral("Version: Version 1.000"), QStringLiteral("Format: TrueType")},
                   QStringLiteral("en")),
        specimenOf(QStringLiteral("Fixture Mono"), {QStringLiteral("Glyphs: 192")},
                   QStringLiteral("ru")),
        specimenOf(QStringLiteral("Fixture CJK"), {QStringLiteral("中文字体: TrueType")},
                   QStringLiteral("zh-cn")),
    };
}

// This is a preview line mixing Latin and Chinese, plus one preset made of two lines.
const SpecimenTexts sampleTexts{QStringLiteral("Hamburgefonstiv 中文预览"),
                                {QStringLiteral("Preset line one\nPreset line two")}};

// The sheet of one family, with texts, written to a file of its own in dir.
QString writeOne(const QTemporaryDir &dir, const QString &name, const SpecimenFamily &family,
                 const SpecimenTexts &texts = sampleTexts)
{
    const QString path = dir.filePath(name + QStringLiteral(".pdf"));
    // The empty progress callback writes without any chance to cancel. Any outcome other than
    // Written fails the test.
    if (writeSpecimenPdf(path, {family}, texts, {}) != SpecimenOutcome::Written)
        failTest(QStringLiteral("the sheet of %1 was not written").arg(family.family));
    return path;
}

// The first page drawn into pixels by poppler, as PNG bytes.
QByteArray pagePixels(const QString &pdf)
{
    // chopped(4) drops ".pdf". With -singlefile, pdftoppm writes stem.png for page 1 only, at a
    // low 40 dpi.
    const QString stem = pdf.chopped(4);
    poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"),
                                          QStringLiteral("-f"), QStringLiteral("1"),
                                          QStringLiteral("-singlefile"), QStringLiteral("-png"),
                                          pdf, stem});
    QFile file(stem + QStringLiteral(".png"));
    if (!file.open(QIODevice::ReadOnly))
        failTest(QStringLiteral("pdftoppm wrote no page of ") + pdf);
    return file.readAll();
}

SpecimenFamily typographyFamily(const QString &family, const QString &file,
                                const TypographySettings &settings)
{
    SpecimenFamily specimen;
    specimen.family = family;
    specimen.languageKeys = {QStringLiteral("en")};
    // The face is a path into the typography fixtures with face index 0.
    specimen.face = {fixturePath(QStringLiteral("typography/") + file), 0};
    specimen.typography = settings;
    return specimen;
}

QStringList entriesOf(const QString &folder)
{
    // Hidden entries and folders are counted too, so any leftover temporary file or folder shows
    // up.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class tst_SpecimenSheet : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pangrams_data();
    void pangrams();
    void threeFamiliesGiveAValidPdf();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void failedExportSaysWhy();
    void typographyInForce_data();
    void typographyInForce();
    void featuresChangeThePage();
    void axesChangeTheOutlines();
    void labelsOnALatinPageAreText();
    void labelsPreferTrueTypeOutlines();
};

// The page's Chinese labels are found only through the chooser, in an application font that
// has them and no Latin letters. The typography faces are application fonts too, as installed
// families are in the font database.
void tst_SpecimenSheet::initTestCase()
{
    for (const char *file : {"specimen/FixtureLabels.ttf", "typography/FixtureFeatures.ttf",
                             "typography/FixtureVariable.ttf"})
        QVERIFY2(QFontDatabase::addApplicationFont(fixturePath(QLatin1String(file))) >= 0, file);
}

void tst_SpecimenSheet::pangrams_data()
{
    QTest::addColumn<QStringList>("scripts");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    // No scripts give no pangrams, and value(0) then yields an empty string.
    QTest::newRow("none") << QStringList() << 0 << QString();
    QTest::newRow("Latin") << QStringList{QStringLiteral("Latn")} << 1
                           << QStringLiteral("The quick brown fox jumps over the lazy dog");
    // Three scripts give two pangrams here, with Latin's still first although Cyrillic was listed
    // before it.
    QTest::newRow("Latin order kept whatever the input order")
        << QStringList{QStringLiteral("Cyrl"), QStringLiteral("Latn"), QStringLiteral("Arab")} << 2
        << QStringLiteral("The quick brown fox jumps over the lazy dog");
    // Three East Asian script codes give three texts, and the Chinese one comes first.
    QTest::newRow("Chinese and Japanese")
        << QStringList{QStringLiteral("Hans"), QStringLiteral("Hant"), QStringLiteral("Kana")} << 3
        << QStringLiteral("天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。");
}

void tst_SpecimenSheet::pangrams()
{
    QFETCH(QStringList, scripts);
    QFETCH(int, count);
    QFETCH(QString, first);
    const QStringList texts = specimenPangrams(scripts);
    QCOMPARE(texts.size(), count);
    QCOMPARE(texts.value(0), first);
}

void tst_SpecimenSheet::threeFamiliesGiveAValidPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("specimen.pdf"));
    QList<std::pair<int, int>> calls;
    const SpecimenOutcome outcome =
        writeSpecimenPdf(path, threeFamilies(), sampleTexts, [&](int done, int total) {
            calls.append({done, total});
            return true;
        });
    QCOMPARE(outcome, SpecimenOutcome::Written);
    // The callback is called once before the first family and once after each family: four calls
    // for three families.
    QCOMPARE(calls, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("specimen.pdf")});

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    // pdfinfo must report three pages of A4 size.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))),
             qPrintable(info));

    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    // The PostScript names of all three faces must be among the embedded fonts.
    for (const char *name : {"FixtureSans", "FixtureMono", "FixtureCJK"})
        QVERIFY2(fonts.contains(QLatin1String(name)), qPrintable(fonts));

    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("Fixture Sans"), QStringLiteral("Version: Version 1.000"),
          QStringLiteral("Glyphs: 192"), QStringLiteral("Preset line two"),
          QStringLiteral("The quick brown fox jumps over the lazy dog"),
          QStringLiteral("中文预览"), QStringLiteral("中文字体: TrueType")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
    }
    // Pages are split by form feeds: the Latin pangram is on the English family's page only.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages.at(0).contains(QStringLiteral("The quick brown fox")));
    // The Russian family's page must not repeat the English pangram.
    QVERIFY(!pages.at(1).contains(QStringLiteral("The quick brown fox")));
}

void tst_SpecimenSheet::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("existingFile");
    // The callback returns done < cancelAt. With 0 it refuses its first call, with 2 it stops
    // after two families, and with 3 it stops even after the last family.
    QTest::newRow("before the first family") << 0 << false;
    QTest::newRow("in the middle") << 2 << false;
    QTest::newRow("at the end") << 3 << false;
    QTest::newRow("an existing file stays as it was") << 1 << true;
}

void tst_SpecimenSheet::cancelledExportLeavesNoFile()
{
    QFETCH(int, cancelAt);
    QFETCH(bool, existingFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("specimen.pdf"));
    const QByteArray before("earlier export");
    if (existingFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const SpecimenOutcome outcome = writeSpecimenPdf(
        path, threeFamilies(), sampleTexts, [&](int done, int) { return done < cancelAt; });
    QCOMPARE(outcome, SpecimenOutcome::Cancelled);
    if (existingFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // An existing file at the path keeps its earlier contents byte for byte after a cancel.
        QCOMPARE(file.readAll(), before);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("specimen.pdf")});
    } else {
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }
}

void tst_SpecimenSheet::failedExportSaysWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const SpecimenOutcome outcome =
        writeSpecimenPdf(dir.filePath(QStringLiteral("missing/specimen.pdf")), threeFamilies(),
                         sampleTexts, {}, &error);
    QCOMPARE(outcome, SpecimenOutcome::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

void tst_SpecimenSheet::typographyInForce_data()
{
    QTest::addColumn<bool>("variable");
    QTest::addColumn<TypographySettings>("settings");
    QTest::addColumn<QStringList>("features");
    QTest::addColumn<QStringList>("axes");
    // This lambda builds settings from feature tags and on/off states.
    const auto features = [](std::initializer_list<std::pair<const char *, bool>> list) {
        TypographySettings settings;
        for (const auto &[tag, on] : list)
            settings.features.insert(QString::fromLatin1(tag), on);
        return settings;
    };
    // This lambda builds settings from axis tags and values.
    const auto axes = [](std::initializer_list<std::pair<const char *, float>> list) {
        TypographySettings settings;
        for (const auto &[tag, value] : list)
            settings.axes.insert(QString::fromLatin1(tag), value);
        return settings;
    };
    QTest::newRow("nothing set names nothing") << false << TypographySettings() << QStringList()
                                               << QStringList();
    // The values given match the face's defaults (liga on, smcp and ss01 off), so nothing is
    // named.
    QTest::newRow("defaults spelled out name nothing")
        << false << features({{"liga", true}, {"smcp", false}, {"ss01", false}}) << QStringList()
        << QStringList();
    // smcp and ss01 are named in the face's list order, and liga, already on by default, is left
    // out.
    QTest::newRow("features turned on, in the face's order")
        << false << features({{"ss01", true}, {"smcp", true}, {"liga", true}})
        << QStringList{QStringLiteral("smcp"), QStringLiteral("ss01")} << QStringList();
    // A default-on feature that is turned off is named with a leading minus.
    QTest::newRow("a default feature turned off")
        << false << features({{"liga", false}}) << QStringList{QStringLiteral("-liga")}
        << QStringList();
    QTest::newRow("features the face lacks left out")
        << false << features({{"onum", true}, {"c2sc", true}}) << QStringList() << QStringList();
    // With no settings, the axes are named at their defaults. XHGT, whose last field is true, is
    // left out.
    QTest::newRow("a variable face names its visible axes at their defaults")
        << true << TypographySettings() << QStringList()
        << QStringList{QStringLiteral("wght 400"), QStringLiteral("wdth 100")};
    // opsz is not an axis of the face and XHGT is excluded, so both are dropped. 87.5 keeps its
    // fraction, and the order follows the face.
    QTest::newRow("axis values set, fractions kept, unknown axes left out")
        << true << axes({{"wght", 700}, {"wdth", 87.5f}, {"opsz", 12}, {"XHGT", 3}})
        << QStringList()
        << QStringList{QStringLiteral("wght 700"), QStringLiteral("wdth 87.5")};
}

void tst_SpecimenSheet::typographyInForce()
{
    QFETCH(bool, variable);
    QFETCH(TypographySettings, settings);
    QFETCH(QStringList, features);
    QFETCH(QStringList, axes);
    FaceTypography face;
    face.readable = true;
    // Each feature is given as its tag, whether it is on by default, and its name.
    face.features = {{QStringLiteral("liga"), true, QString()},
                     {QStringLiteral("smcp"), false, QString()},
                     {QStringLiteral("ss01"), false, QStringLiteral("Round Forms")}};
    if (variable) {
        // Each axis is given as tag, name, minimum, default, maximum and a flag. The wght default
        // of 400 and the wdth default of 100 are what the rows expect.
        face.axes = {{QStringLiteral("wght"), QString(), 100, 400, 900, false},
                     {QStringLiteral("wdth"), QString(), 75, 100, 100, false},
                     {QStringLiteral("XHGT"), QString(), 0, 0, 10, true}};
    }
    const TypographyInForce inForce = quillary::typographyInForce(face, settings);
    QCOMPARE(inForce.features, features);
    QCOMPARE(inForce.axes, axes);
}

// The same page twice draws the same pixels; with a stylistic set on, its glyphs change. The
// static face stays embedded as a font, its text searchable.
void tst_SpecimenSheet::featuresChangeThePage()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString family = QStringLiteral("Fixture Features");
    const QString file = QStringLiteral("FixtureFeatures.ttf");
    TypographySettings on;
    on.features.insert(QStringLiteral("ss01"), true);
    const QString plain = writeOne(dir, QStringLiteral("plain"), typographyFamily(family, file, {}));
    const QString again = writeOne(dir, QStringLiteral("again"), typographyFamily(family, file, {}));
    const QString styled =
        writeOne(dir, QStringLiteral("styled"), typographyFamily(family, file, on));
    const QByteArray plainPixels = pagePixels(plain);
    QVERIFY(!plainPixels.isEmpty());
    // Two identical writes must draw identical pixels, so the difference in the styled page comes
    // from ss01 alone.
    QCOMPARE(pagePixels(again), plainPixels);
    QVERIFY(pagePixels(styled) != plainPixels);

    const QString fonts = poppler(QStringLiteral("pdffonts"), {plain});
    // The static face is embedded, and its pangram can be extracted as text.
    QVERIFY2(fonts.contains(QStringLiteral("FixtureFeatures")), qPrintable(fonts));
    const QString text = poppler(QStringLiteral("pdftotext"), {plain, QStringLiteral("-")});
    QVERIFY2(text.contains(QStringLiteral("The quick brown fox jumps over the lazy dog")),
             qPrintable(text));

    SpecimenFamily named = typographyFamily(family, file, on);
    // The typography line is printed as given, so the page shows it word for word.
    named.typographyLine = QStringLiteral("特性: ss01, smcp; 轴: wght 700");
    const QString withLine = writeOne(dir, QStringLiteral("line"), named);
    const QString lineText = poppler(QStringLiteral("pdftotext"), {withLine, QStringLiteral("-")});
    QVERIFY2(lineText.contains(named.typographyLine), qPrintable(lineText));
}

// A variable face is drawn from its outlines at the chosen values: no font of it is embedded,
// and another weight draws other pixels.
void tst_SpecimenSheet::axesChangeTheOutlines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString family = QStringLiteral("Fixture Variable");
    const QString file = QStringLiteral("FixtureVariable.ttf");
    TypographySettings black;
    black.axes.insert(QStringLiteral("wght"), 900);
    const QString thin = writeOne(dir, QStringLiteral("thin"), typographyFamily(family, file, {}));
    const QString heavy =
        writeOne(dir, QStringLiteral("heavy"), typographyFamily(family, file, black));
    QVERIFY(pagePixels(thin) != pagePixels(heavy));
    const QString fonts = poppler(QStringLiteral("pdffonts"), {heavy});
    // No font named after the variable face is embedded, so the title is drawn as outlines.
    QVERIFY2(!fonts.contains(QStringLiteral("FixtureVariable")), qPrintable(fonts));
    // The family's name is still on the page as text, in the label under the drawn title.
    const QString text = poppler(QStringLiteral("pdftotext"), {heavy, QStringLiteral("-")});
    QVERIFY2(text.contains(family), qPrintable(text));
}

// The page's Chinese labels on a family that has no Chinese are embedded as text.
void tst_SpecimenSheet::labelsOnALatinPageAreText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SpecimenFamily latin;
    latin.family = QStringLiteral("Fixture Sans");
    latin.infoLines = {QStringLiteral("版本: Version 1.000"), QStringLiteral("格式: TrueType"),
                       QStringLiteral("嵌入许可: 可安装")};
    latin.languageKeys = {QStringLiteral("en")};
    latin.face = regularFaceFile(latin.family);
    // The check confirms the fixture's face file was found before the sheet is written.
    QVERIFY(latin.face.isValid());
    latin.typographyLine = QStringLiteral("特性: smcp");
    const QString path = writeOne(dir, QStringLiteral("latin"), latin);
    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const QString &line : latin.infoLines + QStringList{latin.typographyLine})
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    // The Chinese labels are embedded in FixtureLabels, the face installed in initTestCase.
    QVERIFY2(fonts.contains(QStringLiteral("FixtureLabels")), qPrintable(fonts));
}

// An interface font with CFF outlines has every label, but the PDF writer would map its glyphs
// back to the wrong characters: the labels are drawn in a face with TrueType outlines that has
// all of each label.
void tst_SpecimenSheet::labelsPreferTrueTypeOutlines()
{
    QList<int> ids;
    for (const char *file : {"specimen/FixtureLabelsCFF.otf", "specimen/FixtureLabelsLatin.ttf"}) {
        ids << QFontDatabase::addApplicationFont(fixturePath(QLatin1String(file)));
        QVERIFY2(ids.last() >= 0, file);
    }
    // The interface font is saved so it can be put back after the write.
    const QFont interfaceFont = QGuiApplication::font();
    QGuiApplication::setFont(familyFont(QStringLiteral("Fixture Labels CFF")));
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SpecimenFamily latin = specimenOf(QStringLiteral("Fixture Sans"),
                                      {QStringLiteral("版本: Version 1.000"),
                                       QStringLiteral("嵌入许可: 可安装")},
                                      QStringLiteral("en"));
    const QString path = writeOne(dir, QStringLiteral("outlines"), latin);
    // The font is restored and the added faces removed before any check runs, so a failed check
    // leaves no changed state for later tests.
    QGuiApplication::setFont(interfaceFont);
    for (const int id : std::as_const(ids))
        QFontDatabase::removeApplicationFont(id);

    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const QString &line : std::as_const(latin.infoLines))
        QVERIFY2(text.contains(line), qPrintable(line + QStringLiteral("\n---\n") + text));
    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    // The labels must come from the TrueType-outlined face, and the CFF face must not be embedded
    // at all.
    QVERIFY2(fonts.contains(QStringLiteral("FixtureLabelsLatin")), qPrintable(fonts));
    QVERIFY2(!fonts.contains(QStringLiteral("FixtureLabelsCFF")), qPrintable(fonts));
}

QUILLARY_TEST_MAIN(tst_SpecimenSheet)
#include "tst_specimensheet.moc"
