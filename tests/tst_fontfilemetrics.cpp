#include "testsupport.h"

#include "core/familyfont.h"
#include "core/fontfilemetrics.h"

#include <QFile>
#include <QScopeGuard>
#include <QFont>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using quillary::FontFileFace;
using quillary::FontFigures;
using quillary::FontFileMetricsReader;
using quillary::test::onMachineFonts;

namespace {

FontFigures toolkitMetrics(const QString &family)
{
    const QFontMetrics metrics{quillary::familyFont(family)};
    return {metrics.averageCharWidth(), metrics.maxWidth(), metrics.ascent(), metrics.height()};
}

QByteArray describe(const FontFigures &m)
{
    return QStringLiteral("avg %1 max %2 ascent %3 height %4")
        .arg(m.averageCharWidth)
        .arg(m.maxWidth)
        .arg(m.ascent)
        .arg(m.height)
        .toUtf8();
}

QStringList manifestSystemFamilies()
{
    QFile file(quillary::test::fixturePath(QStringLiteral("fixtures.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList families;
    const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object()
                                .value(QStringLiteral("systemFamilies"))
                                .toArray();
    for (const QJsonValue &value : list)
        families << value.toString();
    return families;
}

} // namespace

class tst_FontFileMetrics : public QObject
{
    Q_OBJECT

private slots:
    void sameFiguresAsFontMetrics_data();
    void sameFiguresAsFontMetrics();
    void answersForEveryFixtureFamily();
    void readsManyAsOneByOne();
    void declinesNamesTheDatabaseDoesNotList_data();
    void declinesNamesTheDatabaseDoesNotList();
    void followsInstalledFontsAfterInvalidate();
    void readsLargeCollectionsInPieces();
    void hostileNamesAnswerAsTheToolkitOrNotAtAll();
    void defaultPixelSizeIsTheToolkits();
    void declinesFilesReplacedByNonFonts_data();
    void declinesFilesReplacedByNonFonts();
    void namesInTheDesktopLanguage();
    void familiesOfTwoFoundries();
    void comparedSomeMachineFonts();
};

namespace {
// Families the reader answered for in sameFiguresAsFontMetrics, each compared with the toolkit.
int comparedFamilies = 0;
} // namespace

void tst_FontFileMetrics::sameFiguresAsFontMetrics_data()
{
    quillary::test::addFontDatabaseFamilyRows();
}

// Wherever the file path answers, it must give exactly what QFontMetrics and QFontInfo give.
static void compareWithToolkit(const QString &family, const FontFileFace &fromFile)
{
    const FontFigures expected = toolkitMetrics(family);
    if (fromFile.metrics != expected)
        qWarning("%s: file %s, toolkit %s", qPrintable(family), describe(fromFile.metrics).constData(),
                 describe(expected).constData());
    QCOMPARE(fromFile.metrics, expected);
    const QFontInfo info{quillary::familyFont(family)};
    QCOMPARE(info.family(), family);
    QCOMPARE(fromFile.styleName, info.styleName());
    if (fromFile.styleKnown) {
        QCOMPARE(fromFile.bold, QFontDatabase::bold(info.family(), info.styleName()));
        QCOMPARE(fromFile.italic, QFontDatabase::italic(info.family(), info.styleName()));
    }
}

void tst_FontFileMetrics::sameFiguresAsFontMetrics()
{
    QFETCH(QString, family);
    static FontFileMetricsReader reader;
    const std::optional<FontFileFace> fromFile =
        reader.read(family, quillary::defaultFontPixelSize());
    if (fromFile) {
        compareWithToolkit(family, *fromFile);
        ++comparedFamilies;
    }
}

// The fixture fonts are plain single-face TrueType families, so the fast path must take every
// one of them; on the machine's fonts some families are legitimately left to QFontMetrics.
void tst_FontFileMetrics::answersForEveryFixtureFamily()
{
    if (onMachineFonts())
        return;
    FontFileMetricsReader reader;
    QVERIFY(reader.isActive());
    const QStringList families = manifestSystemFamilies();
    QVERIFY(!families.isEmpty());
    const qreal pixelSize = quillary::defaultFontPixelSize();
    for (const QString &family : families) {
        const std::optional<FontFileFace> fromFile = reader.read(family, pixelSize);
        QVERIFY2(fromFile.has_value(), qPrintable(family));
        compareWithToolkit(family, *fromFile);
        if (QTest::currentTestFailed())
            return;
    }
}

// The threads that read many families at once answer exactly what one read each would, in
// the order asked, declined names included. Enough names that the work is shared out.
void tst_FontFileMetrics::readsManyAsOneByOne()
{
    FontFileMetricsReader reader;
    QStringList families{QStringLiteral("No Such Family"), QStringLiteral("Sans Serif")};
    const QStringList listed = QFontDatabase::families();
    while (families.size() < 400)
        families += listed;
    const qreal pixelSize = quillary::defaultFontPixelSize();
    const QList<std::optional<FontFileFace>> many = reader.readMany(families, pixelSize);
    QCOMPARE(many.size(), families.size());
    int answered = 0;
    for (qsizetype i = 0; i < families.size(); ++i) {
        const std::optional<FontFileFace> one = reader.read(families.at(i), pixelSize);
        QVERIFY2(one.has_value() == many.at(i).has_value(), qPrintable(families.at(i)));
        if (!one)
            continue;
        ++answered;
        const FontFileFace &a = *one;
        const FontFileFace &b = *many.at(i);
        QCOMPARE(b.metrics, a.metrics);
        QCOMPARE(b.styleName, a.styleName);
        QCOMPARE(b.styleKnown, a.styleKnown);
        QCOMPARE(b.bold, a.bold);
        QCOMPARE(b.italic, a.italic);
        QCOMPARE(b.design.weightClass, a.design.weightClass);
        QCOMPARE(b.design.xHeight, a.design.xHeight);
        QCOMPARE(b.design.stemDarkness, a.design.stemDarkness);
        QCOMPARE(b.design.contrast, a.design.contrast);
        QCOMPARE(b.design.panose, a.design.panose);
    }
    QVERIFY2(answered > 0, "no family was read from its file");
}

void tst_FontFileMetrics::declinesNamesTheDatabaseDoesNotList_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("unknown family") << QStringLiteral("No Such Fixture Family");
    QTest::newRow("trailing blank") << QStringLiteral("Fixture Sans ");
    QTest::newRow("leading blank") << QStringLiteral(" Fixture Sans");
    QTest::newRow("list of two families") << QStringLiteral("Fixture Sans,Fixture Mono");
    QTest::newRow("quoted") << QStringLiteral("\"Fixture Sans\"");
    QTest::newRow("foundry suffix") << QStringLiteral("Fixture Sans [fixture]");
    QTest::newRow("other letter case") << QStringLiteral("fixture sans");
    QTest::newRow("generic alias") << QStringLiteral("Sans Serif");
    QTest::newRow("empty") << QString();
}

// Names the database does not list as they are: it would look them up in another spelling, read
// a foundry out of them or fall back to another family; none of that is copied, so such names
// go to QFontMetrics.
void tst_FontFileMetrics::declinesNamesTheDatabaseDoesNotList()
{
    QFETCH(QString, family);
    if (onMachineFonts())
        return;
    FontFileMetricsReader reader;
    QVERIFY(!reader.read(family, quillary::defaultFontPixelSize()).has_value());
}

// Application fonts join the index once it is rebuilt; a second file of an existing family is
// read too, and the reader answers when both files agree.
void tst_FontFileMetrics::followsInstalledFontsAfterInvalidate()
{
    if (onMachineFonts())
        return;
    const QString installFamily = QStringLiteral("Fixture Install A");
    const qreal pixelSize = quillary::defaultFontPixelSize();
    FontFileMetricsReader reader;
    QVERIFY(!reader.read(installFamily, pixelSize).has_value());

    const int id = QFontDatabase::addApplicationFont(
        quillary::test::fixturePath(QStringLiteral("install/FixtureInstallA.ttf")));
    QVERIFY(id >= 0);
    const int copyId = QFontDatabase::addApplicationFont(
        quillary::test::fixturePath(QStringLiteral("install/FixtureMonoCopy.ttf")));
    QVERIFY(copyId >= 0);

    reader.invalidate();
    const std::optional<FontFileFace> installed = reader.read(installFamily, pixelSize);
    QVERIFY(installed.has_value());
    compareWithToolkit(installFamily, *installed);
    // Two files of one face: whichever of them the database loads, the figures are the same.
    const std::optional<FontFileFace> twice = reader.read(QStringLiteral("Fixture Mono"), pixelSize);
    QVERIFY(twice.has_value());
    compareWithToolkit(QStringLiteral("Fixture Mono"), *twice);

    QVERIFY(QFontDatabase::removeApplicationFont(copyId));
    QVERIFY(QFontDatabase::removeApplicationFont(id));
    reader.invalidate();
    QVERIFY(!reader.read(installFamily, pixelSize).has_value());
    QVERIFY(reader.read(QStringLiteral("Fixture Mono"), pixelSize).has_value());
}

// A file past the size read whole (CJK collections hold tens of megabytes) is read as FreeType
// asks for its tables; both faces of a collection must still measure as the toolkit's.
void tst_FontFileMetrics::readsLargeCollectionsInPieces()
{
    if (onMachineFonts())
        return;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile source(quillary::test::fixturePath(QStringLiteral("install/FixturePair.ttc")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    // Data after the last table is never read; it only makes the file large.
    const QByteArray padded = source.readAll() + QByteArray(2 * 1024 * 1024, '\0');
    const QString path = folder.filePath(QStringLiteral("LargePair.ttc"));
    quillary::test::writeFile(path, padded);

    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
    FontFileMetricsReader reader;
    for (const QString &family :
         {QStringLiteral("Fixture Pair One"), QStringLiteral("Fixture Pair Two")}) {
        const std::optional<FontFileFace> fromFile =
            reader.read(family, quillary::defaultFontPixelSize());
        QVERIFY2(fromFile.has_value(), qPrintable(family));
        compareWithToolkit(family, *fromFile);
    }
    QVERIFY(QFontDatabase::removeApplicationFont(id));
}

// Names with markup, quotes, commas, line breaks, brackets, right-to-left text, emoji and
// three spellings of one name, all installed at once.
void tst_FontFileMetrics::hostileNamesAnswerAsTheToolkitOrNotAtAll()
{
    if (onMachineFonts())
        return;
    QList<int> ids;
    const QDir hostile(quillary::test::fixturePath(QStringLiteral("hostile")));
    for (const QString &file : hostile.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(hostile.filePath(file));
        QVERIFY2(id >= 0, qPrintable(file));
        ids << id;
    }
    QVERIFY(!ids.isEmpty());

    FontFileMetricsReader reader;
    const qreal pixelSize = quillary::defaultFontPixelSize();
    int answered = 0;
    for (const QString &family : QFontDatabase::families()) {
        const std::optional<FontFileFace> fromFile = reader.read(family, pixelSize);
        if (!fromFile)
            continue;
        ++answered;
        compareWithToolkit(family, *fromFile);
        if (QTest::currentTestFailed())
            break;
    }
    QVERIFY(answered > 0);
    // One exact family reaches the database even with a comma or quotes in its name.
    QVERIFY(reader.read(QStringLiteral("Fixture, Comma; Semicolon"), pixelSize).has_value());
    QVERIFY(reader.read(QStringLiteral("'Fixture Quoted Whole'"), pixelSize).has_value());
    QVERIFY(!reader.read(QStringLiteral("Fixture Case Twin"), pixelSize).has_value());
    QVERIFY(!reader.read(QStringLiteral("Fixture [Bracket]"), pixelSize).has_value());

    for (int id : std::as_const(ids))
        QFontDatabase::removeApplicationFont(id);
}

void tst_FontFileMetrics::defaultPixelSizeIsTheToolkits()
{
    if (onMachineFonts())
        return;
    QCOMPARE(QFontInfo(QFont(QStringLiteral("Fixture Sans"))).pixelSize(),
             qRound(quillary::defaultFontPixelSize()));
}

void tst_FontFileMetrics::declinesFilesReplacedByNonFonts_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("file replaced by a FIFO") << QStringLiteral("fifo") << false;
    QTest::newRow("link target replaced by a FIFO") << QStringLiteral("fifo") << true;
    QTest::newRow("link target replaced by a directory") << QStringLiteral("directory") << true;
    QTest::newRow("link target grown over the size cap")
        << QStringLiteral("oversized") << true;
    QTest::newRow("link target emptied") << QStringLiteral("empty") << true;
}

// A registered font path that later names a FIFO, a directory, a huge or an empty file: the
// reader gives no answer, without blocking and without reading the oversized file.
void tst_FontFileMetrics::declinesFilesReplacedByNonFonts()
{
    QFETCH(QString, replacement);
    QFETCH(bool, throughLink);
    if (onMachineFonts())
        return;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.ttf"));
    const QString registered = throughLink ? dir.filePath(QStringLiteral("link.ttf")) : target;
    QVERIFY(QFile::copy(quillary::test::fixturePath(QStringLiteral("install/FixtureInstallA.ttf")),
                        target));
    if (throughLink)
        QVERIFY(QFile::link(target, registered));

    const int id = QFontDatabase::addApplicationFont(registered);
    QVERIFY(id >= 0);
    const auto removeFont = qScopeGuard([&] {
        QFile::remove(target);
        QDir(target).removeRecursively();
        QFontDatabase::removeApplicationFont(id);
    });
    const QString family = QStringLiteral("Fixture Install A");
    const qreal pixelSize = quillary::defaultFontPixelSize();
    FontFileMetricsReader reader;
    QVERIFY(reader.read(family, pixelSize).has_value());

    QVERIFY(QFile::remove(target));
    const QByteArray path = QFile::encodeName(target);
    if (replacement == QLatin1String("fifo")) {
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    } else if (replacement == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(target));
    } else {
        QVERIFY(QFile::copy(
            quillary::test::fixturePath(QStringLiteral("install/FixtureInstallA.ttf")), target));
        QFile file(target);
        // Sparse beyond the cap: the font data comes first, so only the size can refuse it.
        QVERIFY(file.resize(replacement == QLatin1String("oversized")
                                ? quillary::maxFontFileSize + 1 : 0));
    }

    reader.invalidate();
    QVERIFY(!reader.read(family, pixelSize).has_value());
}

// The database lists a family under its name in the desktop's language (FC_LANG=zh-cn in the
// second fixture run): the reader knows that name, and stays on for every other family.
void tst_FontFileMetrics::namesInTheDesktopLanguage()
{
    if (onMachineFonts())
        return;
    const quillary::test::ScopedApplicationFont font(QStringLiteral("reader/FixtureBilingual.ttf"));
    QVERIFY(font.isAdded());
    const bool chinese = qgetenv("FC_LANG") == "zh-cn";
    const QString family =
        chinese ? QStringLiteral("双语测试字体") : QStringLiteral("Fixture Bilingual");
    QVERIFY2(QFontDatabase::families().contains(family), qPrintable(family));
    FontFileMetricsReader reader;
    QVERIFY(reader.isActive());
    quillary::FontFileDecline why = quillary::FontFileDecline::None;
    const std::optional<FontFileFace> fromFile =
        reader.read(family, quillary::defaultFontPixelSize(), &why);
    // An installed font is registered under its file's first name too, which makes the Chinese
    // name an alias of that family as well: then the toolkit decides.
    if (chinese && !fromFile)
        QCOMPARE(why, quillary::FontFileDecline::Alias);
    else
        QVERIFY(fromFile.has_value());
    if (fromFile)
        compareWithToolkit(family, *fromFile);
    // The other families are still read from their files.
    QVERIFY(reader.read(QStringLiteral("Fixture Sans"), quillary::defaultFontPixelSize()));
}

// One family from two foundries is listed as "family [foundry]" twice; each name gets the
// faces of its own foundry.
void tst_FontFileMetrics::familiesOfTwoFoundries()
{
    if (onMachineFonts())
        return;
    const quillary::test::ScopedApplicationFont font(
        QStringLiteral("reader/FixtureSansOtherFoundry.ttf"));
    QVERIFY(font.isAdded());
    QStringList qualified;
    for (const QString &family : QFontDatabase::families()) {
        if (family.startsWith(QLatin1String("Fixture Sans [")))
            qualified << family;
    }
    QCOMPARE(qualified.size(), 2);
    FontFileMetricsReader reader;
    QList<FontFigures> figures;
    for (const QString &family : std::as_const(qualified)) {
        const std::optional<FontFileFace> fromFile =
            reader.read(family, quillary::defaultFontPixelSize());
        QVERIFY2(fromFile.has_value(), qPrintable(family));
        compareWithToolkit(family, *fromFile);
        figures << fromFile->metrics;
    }
    QVERIFY(figures.at(0) != figures.at(1));
}

// Over the machine's fonts, a run that compared nothing proves nothing.
void tst_FontFileMetrics::comparedSomeMachineFonts()
{
    if (!onMachineFonts())
        return;
    qInfo("compared %d of %lld families with the toolkit", comparedFamilies,
          qlonglong(QFontDatabase::families().size()));
    if (comparedFamilies == 0)
        QSKIP("the reader declined every font of this machine");
}

QUILLARY_TEST_MAIN(tst_FontFileMetrics)
#include "tst_fontfilemetrics.moc"
