/*
 * Tests the rule file that hides font families from every fontconfig client, by driving quillary's
 * disable, enable and read calls and checking the XML written, the files left alone, and what a
 * separate fc-list process lists. initTestCase registers two fixture fonts with the toolkit. After
 * each test, cleanup deletes the rule file and reloads fontconfig and then the toolkit database,
 * so no test starts with a rule file. listedByAnotherProcess gives the outside view through
 * fc-list, optionally under a private configuration. The last two tests ask which languages would
 * lose their last family and which families share files with the asked names.
 */
#include "testsupport.h"

#include "core/coverage.h"
#include "core/disabledfonts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace quillary::test;
using quillary::DisabledFamily;
using quillary::RuleFileProblem;

// QTest::addColumn and QFETCH can only carry types registered as metatypes, so the data rows below
// can hold these two types.
Q_DECLARE_METATYPE(QList<DisabledFamily>)
Q_DECLARE_METATYPE(RuleFileProblem)

// The rule file that disables families for every program: its text, its reading back, the
// files it leaves alone, what another fontconfig client sees, and the question whether
// disabling would leave a language without any family.
class tst_DisabledFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void ruleFileRoundTrip_data();
    void ruleFileRoundTrip();
    void disableAndEnableForOtherProcesses();
    void thisProcessStillPreviewsFromTheFile();
    void familiesAddUpAndGoOneByOne();
    void otherFilesAreLeftAlone_data();
    void otherFilesAreLeftAlone();
    void wildcardNamesRejectOnlyThemselves_data();
    void wildcardNamesRejectOnlyThemselves();
    void lastFamilyOfALanguage_data();
    void lastFamilyOfALanguage();
    void familiesSharingFiles_data();
    void familiesSharingFiles();

private:
    // Every test reads, writes or deletes the same path the library uses, so the test and the code
    // under test always agree on the one file.
    static QString rulePath() { return quillary::disabledFontsRulePath(); }
    // Families (or, with format "%{file}", files) a new fc-list process lists under the
    // configuration file config (the test's own when empty).
    static QStringList listedByAnotherProcess(const QString &format = QStringLiteral("%{family}"),
                                              const QString &config = QString());
};

void tst_DisabledFonts::initTestCase()
{
    // The rule path must lie under homePath(), so writing and deleting it here stays inside that
    // folder.
    QVERIFY2(rulePath().startsWith(homePath()), qPrintable(rulePath()));
    // The file sits in fontconfig's conf.d folder; the wildcard test's private configuration
    // includes that same folder through its xdg include, so the rule applies there too.
    QVERIFY(rulePath().endsWith(QStringLiteral("/fontconfig/conf.d/70-quillary-disabled-fonts.conf")));
    // The languages below need families that fontconfig counts as Chinese and Russian.
    for (const char *file : {"coverage/FixtureChinese.ttf", "coverage/FixtureCyrillic.ttf"})
        QVERIFY(QFontDatabase::addApplicationFont(fixturePath(QString::fromLatin1(file))) != -1);
}

void tst_DisabledFonts::cleanup()
{
    // QFile::remove returns false when the file is already gone, so cleanup also works after tests
    // that deleted it or never wrote it.
    QFile::remove(rulePath());
    // A reloaded configuration holds none of the toolkit's application fonts until the toolkit
    // rebuilds its database and registers them again.
    quillary::reloadFontconfigConfiguration();
    // The toolkit database is rebuilt only after fontconfig has reloaded, so it reads the new
    // configuration.
    reloadFontDatabase();
}

QStringList tst_DisabledFonts::listedByAnotherProcess(const QString &format, const QString &config)
{
    // Without a config argument the child inherits this process's environment and so sees the same
    // configuration as the tests.
    QProcess list;
    if (!config.isEmpty()) {
        // FONTCONFIG_FILE makes fc-list load the given file instead of its usual configuration.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        list.setProcessEnvironment(env);
    }
    // fc-list's --format prints records with no separator, so a newline is appended to put each
    // family or file on its own line.
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), format + QLatin1Char('\n')});
    // waitForFinished also returns false when fc-list could not start; errorString then says why,
    // and the empty list keeps callers from reading output of a failed run.
    if (!list.waitForFinished(30000) || list.exitCode() != 0) {
        failTest(QStringLiteral("fc-list did not run: %1").arg(list.errorString()));
        return {};
    }
    // fontconfig reports a configuration file it cannot take on its error output.
    const QByteArray complaints = list.readAllStandardError();
    // Any error output fails the test, even when fc-list still exits with 0, so a rule file that
    // fontconfig parses with complaints cannot pass unnoticed.
    if (!complaints.isEmpty())
        failTest(QStringLiteral("fc-list complained: %1").arg(QString::fromUtf8(complaints)));
    // SkipEmptyParts drops the empty piece after the last newline.
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_DisabledFonts::ruleFileRoundTrip_data()
{
    // Each row gives the families passed to disableFamilies and every glob element the written
    // file must contain.
    QTest::addColumn<QList<DisabledFamily>>("families");
    QTest::addColumn<QStringList>("globs");

    // The paths need not exist: this test only looks at the text and at reading it back.
    const QString dir = QStringLiteral("/srv/fonts/");
    QTest::newRow("plain family and file")
        << QList<DisabledFamily>{{"Fixture Sans", {dir + "FixtureSans.ttf"}}}
        << QStringList{"<glob>/srv/fonts/FixtureSans.ttf</glob>"};
    QTest::newRow("several files of one family")
        << QList<DisabledFamily>{{"Fixture Sans", {dir + "Sans.ttf", dir + "Sans Bold.ttf"}}}
        << QStringList{"<glob>/srv/fonts/Sans.ttf</glob>", "<glob>/srv/fonts/Sans Bold.ttf</glob>"};
    // Only the path reaches a glob; its & < > come out as entities, while the family name's markup
    // must not break the comments.
    QTest::newRow("markup in path and family")
        << QList<DisabledFamily>{{"<b>Bold</b> & \"quoted\" -->", {dir + "a&b<c>.ttf"}}}
        << QStringList{"<glob>/srv/fonts/a&amp;b&lt;c&gt;.ttf</glob>"};
    // A "--" inside an XML comment makes the file ill-formed, which the reader check below would
    // catch.
    QTest::newRow("comment breakers in family")
        << QList<DisabledFamily>{{"Fixture -- Dash -", {dir + "dash--.ttf"}}}
        << QStringList{"<glob>/srv/fonts/dash--.ttf</glob>"};
    // Each * becomes ?, which matches exactly one character, including the * itself; for example
    // a*b?.ttf is written as a?b?.ttf.
    QTest::newRow("glob wildcards become single-character matches")
        << QList<DisabledFamily>{{"Star", {dir + "a*b?.ttf"}}}
        << QStringList{"<glob>/srv/fonts/a?b?.ttf</glob>"};
    // Brackets and backslashes are written unchanged; the wildcard test checks that such globs
    // still reject only their own file.
    QTest::newRow("brackets and backslashes stay as they are")
        << QList<DisabledFamily>{{"Bracket", {dir + "a[x]\\y.ttf"}}}
        << QStringList{"<glob>/srv/fonts/a[x]\\y.ttf</glob>"};
    // Line break and tab go in as character references, so a parser returns them exactly.
    QTest::newRow("line break and tab in the path")
        << QList<DisabledFamily>{{"Line\nBreak", {dir + "line\nbreak\t.ttf"}}}
        << QStringList{"<glob>/srv/fonts/line&#10;break&#9;.ttf</glob>"};
    // XML 1.0 cannot carry the bell character even as a reference, so the glob holds ? there;
    // reading back must still return the original path.
    QTest::newRow("control character XML cannot carry")
        << QList<DisabledFamily>{{"Bell", {dir + QStringLiteral("bell\u0007.ttf")}}}
        << QStringList{"<glob>/srv/fonts/bell?.ttf</glob>"};
    QTest::newRow("Chinese and emoji")
        << QList<DisabledFamily>{{QStringLiteral("测试字体 😀"), {dir + QStringLiteral("测试😀.ttf")}}}
        << QStringList{QStringLiteral("<glob>/srv/fonts/测试😀.ttf</glob>")};
    // Both values of the third DisabledFamily field must survive writing and reading back.
    QTest::newRow("copies of a family and the whole family")
        << QList<DisabledFamily>{{"Twin", {dir + "TwinCopy.ttf"}, true},
                                 {"Other", {dir + "Other.ttf"}, false}}
        << QStringList{"<glob>/srv/fonts/TwinCopy.ttf</glob>", "<glob>/srv/fonts/Other.ttf</glob>"};
}

void tst_DisabledFonts::ruleFileRoundTrip()
{
    QFETCH(QList<DisabledFamily>, families);
    QFETCH(QStringList, globs);

    // With no file left from earlier tests, the families returned after writing are exactly the
    // ones passed in.
    const quillary::RuleFileResult written = quillary::disableFamilies(families);
    QCOMPARE(written.problem, RuleFileProblem::None);
    QCOMPARE(written.families, families);

    const QByteArray text = fileContents(rulePath());
    const QString decoded = QString::fromUtf8(text);
    for (const QString &glob : std::as_const(globs))
        QVERIFY2(decoded.contains(glob), qPrintable(decoded));
    // The count must equal the expected globs, so no glob may be duplicated or added.
    QCOMPARE(decoded.count(QStringLiteral("<glob>")), globs.size());

    // Well-formed, and the comments hold no text that could end them early.
    QXmlStreamReader xml(text);
    int comments = 0;
    // QXmlStreamReader stops with an error at the first ill-formed spot, such as "--" inside a
    // comment.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::Comment)
            ++comments;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    // At least one comment more than there are families is required, as in the "ours" rows below:
    // a header plus one family comment each.
    QVERIFY(comments >= 1 + families.size());

    // A separate read of the file must give the same families in the same order.
    const quillary::RuleFileResult read = quillary::readDisabledFonts();
    QCOMPARE(read.problem, RuleFileProblem::None);
    QCOMPARE(read.families, families);
}

void tst_DisabledFonts::disableAndEnableForOtherProcesses()
{
    const QString file = fixturePath("system/FixtureTall.ttf");
    // Precondition: fontconfig finds the family in exactly this fixture file and fc-list lists it,
    // so its later absence comes from the rule.
    QCOMPARE(quillary::fontFilesOfFamily(QStringLiteral("Fixture Tall")), QStringList{file});
    QVERIFY(listedByAnotherProcess().contains("Fixture Tall"));

    const auto disabled = quillary::disableFamilies({{"Fixture Tall", {file}}});
    QCOMPARE(disabled.problem, RuleFileProblem::None);
    const QString text = QString::fromUtf8(fileContents(rulePath()));
    QVERIFY2(text.contains("<selectfont>") && text.contains("<rejectfont>"), qPrintable(text));
    // The family comment percent-encodes the space in the name.
    QVERIFY2(text.contains("<!-- family Fixture%20Tall -->"), qPrintable(text));
    // A path with no special characters goes into the glob as it is.
    QVERIFY2(text.contains("<glob>" + file + "</glob>"), qPrintable(text));

    const QStringList whileDisabled = listedByAnotherProcess();
    QVERIFY(!whileDisabled.contains("Fixture Tall"));
    // Only the disabled family's file is rejected; other fixture families stay listed.
    QVERIFY(whileDisabled.contains("Fixture Sans"));

    const auto enabled = quillary::enableFamilies({"Fixture Tall"});
    QCOMPARE(enabled.problem, RuleFileProblem::None);
    QVERIFY(enabled.families.isEmpty());
    // Enabling the last family deletes the file instead of leaving a rule file with no families.
    QVERIFY2(!QFileInfo::exists(rulePath()), "the last family enabled leaves no rule file");
    QVERIFY(listedByAnotherProcess().contains("Fixture Tall"));
}

// fontconfig in this process forgets the family once reloaded, as the window needs for its
// list; the file itself still registers as an application font, which is how the window keeps
// previewing a disabled family.
void tst_DisabledFonts::thisProcessStillPreviewsFromTheFile()
{
    const QString file = fixturePath("system/FixtureEven.ttf");
    QVERIFY(QFontDatabase::families().contains("Fixture Even"));
    QCOMPARE(quillary::disableFamilies({{"Fixture Even", {file}}}).problem, RuleFileProblem::None);
    // Both reloads are needed, in this order, before this process stops listing the family.
    quillary::reloadFontconfigConfiguration();
    reloadFontDatabase();
    QVERIFY(!QFontDatabase::families().contains("Fixture Even"));
    QVERIFY(quillary::fontFilesOfFamily(QStringLiteral("Fixture Even")).isEmpty());

    // The toolkit reads the rejected file directly, so the rule does not stop the font from
    // loading.
    const int id = QFontDatabase::addApplicationFont(file);
    QVERIFY(id != -1);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"Fixture Even"});
    QVERIFY(QFontDatabase::families().contains("Fixture Even"));
    // fontFilesOfFamily reads the configuration only, never the process's own registrations.
    QVERIFY(quillary::fontFilesOfFamily(QStringLiteral("Fixture Even")).isEmpty());
    // Removed here so the application font cannot make the family look enabled in the checks after
    // enabling.
    QFontDatabase::removeApplicationFont(id);

    QCOMPARE(quillary::enableFamilies({"Fixture Even"}).problem, RuleFileProblem::None);
    quillary::reloadFontconfigConfiguration();
    reloadFontDatabase();
    QVERIFY(QFontDatabase::families().contains("Fixture Even"));
    // After enabling and reloading, the configuration again gives exactly the one fixture file.
    QCOMPARE(quillary::fontFilesOfFamily(QStringLiteral("Fixture Even")), QStringList{file});
}

void tst_DisabledFonts::familiesAddUpAndGoOneByOne()
{
    // The paths need not exist; disableFamilies records them as given.
    const QString a = QStringLiteral("/srv/a.ttf"), b = QStringLiteral("/srv/b.ttf"),
                  c = QStringLiteral("/srv/c.ttf");
    QCOMPARE(quillary::disableFamilies({{"One", {a}}}).problem, RuleFileProblem::None);
    // One is disabled again with a and c: the result keeps it ahead of Two, holding a and c with a
    // not repeated.
    auto result = quillary::disableFamilies({{"Two", {b}}, {"One", {a, c}}});
    QCOMPARE(result.problem, RuleFileProblem::None);
    const QList<DisabledFamily> both{{"One", {a, c}}, {"Two", {b}}};
    QCOMPARE(result.families, both);
    QCOMPARE(quillary::readDisabledFonts().families, both);

    // A family without files has nothing to reject and is not recorded.
    QCOMPARE(quillary::disableFamilies({{"Empty", {}}}).families, both);

    // An unknown name is no problem; only One is removed.
    result = quillary::enableFamilies({"One", "Not There"});
    QCOMPARE(result.problem, RuleFileProblem::None);
    QCOMPARE(result.families, (QList<DisabledFamily>{{"Two", {b}}}));
    QCOMPARE(quillary::readDisabledFonts().families, result.families);
    // disabledFiles gathers the files of all the given families into one set, here only b.
    QCOMPARE(quillary::disabledFiles(result.families), (QSet<QString>{b}));
}

void tst_DisabledFonts::otherFilesAreLeftAlone_data()
{
    QTest::addColumn<QByteArray>("contents");
    // The kind decides what sits at the rule path: a file with the contents, a link to a file
    // elsewhere, or a folder.
    QTest::addColumn<QString>("kind"); // "file", "link" or "folder"
    QTest::addColumn<RuleFileProblem>("problem");

    // Only files carrying the header comment count as ours; a well-formed fontconfig file without
    // it is NotOurs.
    QTest::newRow("someone else's configuration")
        << QByteArray("<?xml version=\"1.0\"?>\n<fontconfig>\n  <selectfont><rejectfont>"
                      "<glob>/usr/share/fonts/*</glob></rejectfont></selectfont>\n</fontconfig>\n")
        << "file" << RuleFileProblem::NotOurs;
    QTest::newRow("plain text")
        << QByteArray("not a configuration at all\n") << "file" << RuleFileProblem::NotOurs;
    // An empty file has no header, so it is NotOurs, not Damaged.
    QTest::newRow("empty file") << QByteArray() << "file" << RuleFileProblem::NotOurs;
    // Header present but the XML stops mid-element, so the file is Damaged.
    QTest::newRow("ours, cut short")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- quillary-disabled-fonts: x -->\n<fontconfig>\n"
                      "  <selectfont>\n    <rejectfont>\n      <!-- family A -->\n      <glob>/a.t")
        << "file" << RuleFileProblem::Damaged;
    // A dir element carries the header, yet the writer never writes it, so the file is Damaged.
    QTest::newRow("ours, with an element we never write")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- quillary-disabled-fonts: x -->\n<fontconfig>\n"
                      "  <dir>/tmp</dir>\n</fontconfig>\n")
        << "file" << RuleFileProblem::Damaged;
    // A glob needs a family comment before it, or the file counts as Damaged.
    QTest::newRow("ours, a glob without its family")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- quillary-disabled-fonts: x -->\n<fontconfig>\n"
                      "  <selectfont><rejectfont><glob>/a.ttf</glob></rejectfont></selectfont>\n"
                      "</fontconfig>\n")
        << "file" << RuleFileProblem::Damaged;
    // The writer never leaves a * in a glob, so a file holding one is Damaged.
    QTest::newRow("ours, a wildcard glob we would not write")
        << QByteArray("<?xml version=\"1.0\"?>\n<!-- quillary-disabled-fonts: x -->\n<fontconfig>\n"
                      "  <selectfont><rejectfont><!-- family A --><glob>/usr/*</glob></rejectfont>"
                      "</selectfont>\n</fontconfig>\n")
        << "file" << RuleFileProblem::Damaged;
    // A link is Unreadable even though its target holds fontconfig XML.
    QTest::newRow("a link to another file") << QByteArray("<fontconfig/>\n") << "link"
                                            << RuleFileProblem::Unreadable;
    QTest::newRow("a folder of that name") << QByteArray() << "folder" << RuleFileProblem::Unreadable;
}

void tst_DisabledFonts::otherFilesAreLeftAlone()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, kind);
    QFETCH(RuleFileProblem, problem);

    const QString folder = QFileInfo(rulePath()).absolutePath();
    // A fresh home may lack the conf.d folder, and the link and folder cases need it.
    QVERIFY(QDir().mkpath(folder));
    // The link target lives outside conf.d, so only the link itself shows in the folder listing.
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("target.conf"));
    if (kind == QLatin1String("link")) {
        writeFile(target, contents);
        QVERIFY(QFile::link(target, rulePath()));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(rulePath()));
    } else {
        writeFile(rulePath(), contents);
    }
    // Hidden entries are included, so a leftover temporary file from an attempted write would show
    // up in the comparison after the calls.
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // Reading, disabling and enabling must each report the same problem and give back no families.
    QCOMPARE(quillary::readDisabledFonts().problem, problem);
    QVERIFY(quillary::readDisabledFonts().families.isEmpty());
    const auto disabled = quillary::disableFamilies({{"Fixture Sans", {fixturePath("system/FixtureSans.ttf")}}});
    QCOMPARE(disabled.problem, problem);
    QCOMPARE(quillary::enableFamilies({"A"}).problem, problem);

    // Nothing changed, nothing left behind, and a link's target untouched.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (kind == QLatin1String("folder")) {
        QVERIFY(QFileInfo(rulePath()).isDir());
        // cleanup's QFile::remove cannot delete a folder, so it goes here.
        QVERIFY(QDir(rulePath()).removeRecursively());
    } else {
        QCOMPARE(fileContents(kind == QLatin1String("link") ? target : rulePath()), contents);
        // For the link case this deletes the link only; the target stays in the temporary folder.
        QVERIFY(QFile::remove(rulePath()));
    }
    // fontconfig keeps listing what the foreign file does not reject.
    QVERIFY(listedByAnotherProcess().contains("Fixture Sans"));
}

void tst_DisabledFonts::wildcardNamesRejectOnlyThemselves_data()
{
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QStringList>("others");

    // Each row holds a name with a glob or XML special character, and sibling names that must stay
    // listed after it is disabled.
    QTest::newRow("star") << "a*b.ttf" << QStringList{"aXb.ttf", "a*bc.ttf", "ab.ttf"};
    QTest::newRow("question mark") << "a?b.ttf" << QStringList{"aXb.ttf", "a-b.ttf"};
    QTest::newRow("brackets") << "a[x]b.ttf" << QStringList{"axb.ttf", "a[y]b.ttf"};
    QTest::newRow("backslash") << "a\\qb.ttf" << QStringList{"aqb.ttf", "a\\\\qb.ttf"};
    QTest::newRow("markup") << "a&<b>.ttf" << QStringList{"a&amp;<b>.ttf", "ab.ttf"};
}

// A real fontconfig client over a folder of copies whose names only wildcards tell apart: only
// the disabled one goes.
void tst_DisabledFonts::wildcardNamesRejectOnlyThemselves()
{
    QFETCH(QString, disabled);
    QFETCH(QStringList, others);

    // The private configuration lists only the copies in this folder, keeps its cache in the
    // temporary folder, and includes the xdg conf.d folder where the rule file lives.
    QTemporaryDir root;
    const QString fonts = root.filePath(QStringLiteral("fonts"));
    QVERIFY(QDir().mkpath(fonts));
    for (const QString &name : QStringList{disabled} + others)
        QVERIFY(QFile::copy(fixturePath("system/FixtureSans.ttf"), fonts + QLatin1Char('/') + name));
    const QString config = root.filePath(QStringLiteral("fonts.conf"));
    writeFile(config, QStringLiteral("<?xml version=\"1.0\"?>\n<fontconfig>\n"
                                     "  <dir>%1</dir>\n  <cachedir>%2</cachedir>\n"
                                     "  <include ignore_missing=\"yes\" prefix=\"xdg\">"
                                     "fontconfig/conf.d</include>\n</fontconfig>\n")
                          .arg(fonts, root.filePath(QStringLiteral("cache")))
                          .toUtf8());
    const QString format = QStringLiteral("%{file}");
    // Precondition: all copies are listed before disabling, which is the others plus the one to
    // disable.
    QCOMPARE(listedByAnotherProcess(format, config).size(), others.size() + 1);

    // Only the one copy's path is given, though all copies share the family name.
    QCOMPARE(quillary::disableFamilies({{"Fixture Sans", {fonts + QLatin1Char('/') + disabled}}}).problem,
             RuleFileProblem::None);
    QStringList expected;
    for (const QString &name : std::as_const(others))
        expected << fonts + QLatin1Char('/') + name;
    // Both lists are sorted because fc-list gives no fixed order.
    expected.sort();
    QStringList listed = listedByAnotherProcess(format, config);
    listed.sort();
    QCOMPARE(listed, expected);
    // Reading back returns the path with its wildcard characters unchanged.
    QCOMPARE(quillary::readDisabledFonts().families,
             (QList<DisabledFamily>{{"Fixture Sans", {fonts + QLatin1Char('/') + disabled}}}));
}

void tst_DisabledFonts::lastFamilyOfALanguage_data()
{
    QTest::addColumn<QStringList>("toDisable");
    QTest::addColumn<QStringList>("languages");
    // lost is the expected result, the languages that would be left without any enabled family.
    QTest::addColumn<QStringList>("lost");

    // Only the Chinese fixture covers zh-cn; en keeps other families.
    QTest::newRow("the only Chinese family")
        << QStringList{"Fixture Chinese"} << QStringList{"zh-cn", "en"} << QStringList{"zh-cn"};
    QTest::newRow("another family still writes the language")
        << QStringList{"Fixture Cyrillic"} << QStringList{"ru"} << QStringList{};
    // Result order follows the languages asked: ru, en, zh-cn gives ru, zh-cn, and en is not lost.
    QTest::newRow("the last two families of two languages")
        << QStringList{"Fixture Sans", "Fixture Cyrillic", "Fixture Chinese"}
        << QStringList{"ru", "en", "zh-cn"} << QStringList{"ru", "zh-cn"};
    QTest::newRow("one Latin family of many") << QStringList{"Fixture Sans"}
                                              << QStringList{"en"} << QStringList{};
    // A family that does not cover the language cannot cost it.
    QTest::newRow("a family that does not write the language")
        << QStringList{"Fixture Sans"} << QStringList{"zh-cn"} << QStringList{};
    // The generic name neither counts as a family that disabling removes nor as one that keeps
    // zh-cn covered, so the result matches disabling the Chinese fixture alone.
    QTest::newRow("generic names do not count as a family")
        << QStringList{"Fixture Chinese", "Sans Serif"} << QStringList{"zh-cn"}
        << QStringList{"zh-cn"};
}

void tst_DisabledFonts::lastFamilyOfALanguage()
{
    QFETCH(QStringList, toDisable);
    QFETCH(QStringList, languages);
    QFETCH(QStringList, lost);

    quillary::FontCoverage coverage;
    // The toolkit's family list, which includes the fixtures registered in initTestCase, stands
    // for the enabled families.
    QStringList enabled = QFontDatabase::families();
    QVERIFY(enabled.contains("Fixture Chinese"));
    QVERIFY(enabled.contains("Sans Serif"));
    QCOMPARE(quillary::languagesLosingLastFamily(coverage, enabled, toDisable, languages), lost);
}


void tst_DisabledFonts::familiesSharingFiles_data()
{
    QTest::addColumn<QStringList>("asked");
    // found lists the family names expected back, sorted.
    QTest::addColumn<QStringList>("found");

    QTest::newRow("a family alone in its file") << QStringList{"Fixture Tall"}
                                                << QStringList{"Fixture Tall"};
    // fontconfig compares family names ignoring case and blanks, so fixturetall finds Fixture
    // Tall.
    QTest::newRow("case and blanks, as fontconfig ignores them")
        << QStringList{"fixturetall"} << QStringList{"Fixture Tall"};
    // The bracketed foundry the list adds narrows the search; a foundry no face has finds nothing.
    QTest::newRow("with the foundry the list adds") << QStringList{"Fixture Tall [QFXT]"}
                                                    << QStringList{"Fixture Tall"};
    QTest::newRow("a foundry no face has") << QStringList{"Fixture Tall [none]"} << QStringList{};
    QTest::newRow("two families") << QStringList{"Fixture Even", "Fixture Tall"}
                                  << QStringList{"Fixture Even", "Fixture Tall"};
    QTest::newRow("no such family") << QStringList{"Fixture Nowhere"} << QStringList{};
}

// A collection's other families come from its shared file; that case runs in the window's
// tests, which install a collection where fontconfig sees it.
void tst_DisabledFonts::familiesSharingFiles()
{
    QFETCH(QStringList, asked);
    QFETCH(QStringList, found);
    QStringList names;
    for (const quillary::ListedFamily &family : quillary::familiesSharingFiles(asked)) {
        // Each fixture face has foundry QFXT, matched here ignoring case.
        QCOMPARE(family.foundry.toUpper(), QStringLiteral("QFXT"));
        names.append(family.family);
    }
    // Sorted because the order of the returned families is not fixed.
    names.sort();
    QCOMPARE(names, found);
}

// The moc output is included below because the Q_OBJECT class is declared in this source file.
QUILLARY_TEST_MAIN(tst_DisabledFonts)
#include "tst_disabledfonts.moc"
