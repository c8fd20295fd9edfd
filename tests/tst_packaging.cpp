/*
 * Installs the built program with CMake into a temporary prefix, then checks the installed files
 * three ways: against the files they were copied from, through the two external validators, and by
 * reading the desktop entry and metainfo XML. The checks confirm that the names, command, icon and
 * identifiers in those two files agree with each other and with the install layout. initTestCase
 * fills m_prefix, and every other test turns its prefix-relative path into a real one through
 * installed(). All of them therefore look at the tree that single install produced. The path
 * constants below are shared by the data rows and the checks, so a file moved in the install
 * layout changes in one place.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <memory>

using namespace quillary::test;

namespace {

// The icon file's base name must equal this id: desktopEntryNamesAndTypes compares Icon both with
// appId and with the completeBaseName of icon, which for "org.quillary.Quillary.svg" is
// "org.quillary.Quillary". The paths that follow are relative to the install prefix.
const QString appId = QStringLiteral("org.quillary.Quillary");
const QString desktopEntry = QStringLiteral("share/applications/org.quillary.Quillary.desktop");
const QString metainfo = QStringLiteral("share/metainfo/org.quillary.Quillary.metainfo.xml");
const QString icon = QStringLiteral("share/icons/hicolor/scalable/apps/org.quillary.Quillary.svg");
// Its file name, "quillary", is what both the desktop entry's Exec command and the metainfo's
// binary element must name.
const QString program = QStringLiteral("bin/quillary");

// Outcome of one child process. If the process never starts or does not end normally, exitCode
// stays -1, so checks that compare it with 0 fail.
struct Run
{
    bool started = false;
    int exitCode = -1;
    QString output;
};

// Waits for the process to start, then up to 120000 ms (two minutes) for it to finish. The exit
// code is taken only on a normal exit, so a crash or a timeout leaves -1. Output is read either
// way, so it can go into a failure message.
Run run(const QString &command, const QStringList &arguments)
{
    QProcess process;
    // Both streams are merged so that the complaint filter in validators() and the failure
    // messages see whatever the tool writes to stderr as well.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command, arguments);
    Run result;
    result.started = process.waitForStarted();
    if (result.started && process.waitForFinished(120000))
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The keys of the [Desktop Entry] group, localised ones as "Name[zh_CN]".
QMap<QString, QString> desktopEntryKeys(const QString &path)
{
    QMap<QString, QString> keys;
    // Lines are split on '\n' only; the trimmed() on key and value also removes a trailing '\r'
    // from files with CRLF line ends.
    const QStringList lines = QString::fromUtf8(fileContents(path)).split(QLatin1Char('\n'));
    bool inGroup = false;
    for (const QString &line : lines) {
        // Every group header switches the state, so keys under other groups are ignored, for
        // example a later "[Desktop Action ...]" group with its own Name. Only the exact "[Desktop
        // Entry]" header switches it on.
        if (line.startsWith(QLatin1Char('['))) {
            inGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines without '=' and lines that begin with '='. If a key repeats,
        // QMap::insert keeps the later value.
        if (inGroup && equals > 0)
            keys.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return keys;
}

} // namespace

// `cmake --install` into a temporary prefix, then the installed files are checked the way a
// desktop reads them.
class tst_Packaging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void installedFiles_data();
    void installedFiles();
    void validators_data();
    void validators();
    void desktopEntryNamesAndTypes_data();
    void desktopEntryNamesAndTypes();
    void metainfoMatchesDesktopEntry();

private:
    QString installed(const QString &relative) const { return m_prefix->filePath(relative); }

    // Held by pointer so the directory is created in initTestCase and lives as long as the test
    // object. QTemporaryDir removes it with its contents when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_prefix;
};

void tst_Packaging::initTestCase()
{
    m_prefix = std::make_unique<QTemporaryDir>();
    QVERIFY(m_prefix->isValid());
    // QUILLARY_CMAKE and QUILLARY_BINARY_DIR must expand to string literals, since QStringLiteral
    // accepts nothing else. The install's merged output becomes the failure message.
    const Run install = run(QStringLiteral(QUILLARY_CMAKE),
                            {QStringLiteral("--install"), QStringLiteral(QUILLARY_BINARY_DIR),
                             QStringLiteral("--prefix"), m_prefix->path()});
    QVERIFY2(install.started && install.exitCode == 0, qPrintable(install.output));
}

void tst_Packaging::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");

    // An empty source marks the program row. installedFiles checks that file for the executable
    // bit and for the build tree's binary size instead of comparing contents.
    QTest::newRow("program") << program << QString();
    QTest::newRow("desktop entry") << desktopEntry << "packaging/org.quillary.Quillary.desktop";
    QTest::newRow("AppStream metadata") << metainfo
                                        << "packaging/org.quillary.Quillary.metainfo.xml";
    QTest::newRow("scalable icon is the logo") << icon << "icons/logo.svg";
    QTest::newRow("Debian copyright file") << "share/doc/quillary/copyright"
                                           << "packaging/copyright";
}

void tst_Packaging::installedFiles()
{
    QFETCH(QString, path);
    QFETCH(QString, source);

    const QFileInfo file(installed(path));
    QVERIFY2(file.isFile(), qPrintable(file.filePath()));
    if (source.isEmpty()) {
        QVERIFY(file.isExecutable());
        // Only the size is compared, against the build tree's "Quillary". The installed name
        // "quillary" differs in case.
        QCOMPARE(file.size(), QFileInfo(QStringLiteral(QUILLARY_BINARY_DIR "/Quillary")).size());
    } else {
        // Data files must not be installed executable, and must match their source file byte for
        // byte.
        QVERIFY(!file.isExecutable());
        QCOMPARE(fileContents(file.filePath()),
                 fileContents(QStringLiteral(QUILLARY_SOURCE_DIR "/") + source));
    }
}

void tst_Packaging::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("package");

    // The package column is used only in the failure message that says which package
    // tools/setup.sh installs. "--no-net" keeps appstreamcli validation offline.
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList() << desktopEntry
                                   << "desktop-file-utils";
    QTest::newRow("AppStream metadata") << "appstreamcli" << QStringList{"validate", "--no-net"}
                                        << metainfo << "appstream";
}

// Both tools print warnings and hints as well as errors; any of them fails the check.
void tst_Packaging::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(QString, package);

    // findExecutable searches PATH and returns an empty string when the tool is absent. The test
    // then fails with the install hint rather than being skipped.
    const QString command = QStandardPaths::findExecutable(tool);
    QVERIFY2(!command.isEmpty(),
             qPrintable(tool + QStringLiteral(" is missing: tools/setup.sh installs ") + package));
    // << appends the installed path to the local copy of arguments that QFETCH made, not to the
    // data row.
    const Run check = run(command, arguments << installed(path));
    QVERIFY2(check.started && check.exitCode == 0, qPrintable(check.output));
    // A line counts as a complaint if it starts with "E:", "W:" or "I:", or contains "error",
    // "warning" or "hint" in any case. For example, "I: foo: some-hint" matches twice, and a plain
    // success line matches nothing. A tool that exits 0 can still fail here.
    const QStringList complaints =
        check.output.split(QLatin1Char('\n')).filter(QRegularExpression(
            QStringLiteral("^(E|W|I):|error|warning|hint"), QRegularExpression::CaseInsensitiveOption));
    QVERIFY2(complaints.isEmpty(), qPrintable(check.output));
}

void tst_Packaging::desktopEntryNamesAndTypes_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("program") << "Exec" << "quillary %F";
    QTest::newRow("icon") << "Icon" << appId;
    QTest::newRow("name") << "Name" << "Quillary";
    QTest::newRow("name, Simplified Chinese") << "Name[zh_CN]" << QString::fromUtf8("羽墨坊");
    QTest::newRow("name, Traditional Chinese") << "Name[zh_TW]" << QString::fromUtf8("羽墨坊");
    QTest::newRow("generic name") << "GenericName" << "Font Manager";
    QTest::newRow("generic name, Simplified Chinese")
        << "GenericName[zh_CN]" << QString::fromUtf8("字体管理器");
    QTest::newRow("generic name, Traditional Chinese")
        << "GenericName[zh_TW]" << QString::fromUtf8("字體管理器");
    // Compared as one exact string, so both the order of the types and the trailing semicolon
    // matter.
    QTest::newRow("font types the install dialog offers, with their older names")
        << "MimeType"
        << "font/ttf;font/otf;font/woff;font/woff2;font/collection;application/x-font-ttf;"
           "application/x-font-otf;application/x-font-woff;application/font-woff;"
           "application/x-font-ttc;";
}

void tst_Packaging::desktopEntryNamesAndTypes()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);

    // Parsed afresh for each data row, so each row checks the installed file independently.
    const QMap<QString, QString> keys = desktopEntryKeys(installed(desktopEntry));
    QCOMPARE(keys.value(key), expected);
    // Every text a user reads is there in the three languages of the interface.
    for (const QString &text : {QStringLiteral("Name"), QStringLiteral("GenericName"),
                                QStringLiteral("Comment")}) {
        // Three texts times three suffixes gives nine keys, from "Name" to "Comment[zh_TW]". Each
        // must have a non-empty value on every data row.
        for (const QString &suffix : {QString(), QStringLiteral("[zh_CN]"), QStringLiteral("[zh_TW]")})
            QVERIFY2(!keys.value(text + suffix).isEmpty(), qPrintable(text + suffix));
    }
    // The command the entry runs is the program the install put in bin/.
    QCOMPARE(keys.value(QStringLiteral("Exec")).section(QLatin1Char(' '), 0, 0),
             QFileInfo(program).fileName());
    // The Icon value must be the bare icon name, without folder or ".svg". For example,
    // "org.quillary.Quillary.svg" gives "org.quillary.Quillary".
    QCOMPARE(keys.value(QStringLiteral("Icon")), QFileInfo(icon).completeBaseName());
}

void tst_Packaging::metainfoMatchesDesktopEntry()
{
    QFile file(installed(metainfo));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Elements are matched by name alone, whatever their parent. If a name occurs twice, the last
    // occurrence's text wins; for example, the last <image> is the one checked.
    QXmlStreamReader xml(&file);
    QString id, launchable, binary, image;
    bool description = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"id")
            id = xml.readElementText();
        else if (name == u"launchable")
            launchable = xml.readElementText();
        else if (name == u"binary")
            binary = xml.readElementText();
        else if (name == u"image")
            image = xml.readElementText();
        else if (name == u"description")
            description = true;
    }
    // Checked after the loop, because atEnd() also becomes true when the reader stops on malformed
    // XML.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));

    QCOMPARE(id, appId);
    // The launchable must name the desktop file itself, "org.quillary.Quillary.desktop", not the
    // application id.
    QCOMPARE(launchable, QFileInfo(desktopEntry).fileName());
    QCOMPARE(binary, QFileInfo(program).fileName());
    QVERIFY(description);

    // The software centre shows the README's screenshot, which lives in the repository.
    const QString readmeImage = QStringLiteral("docs/screenshot.png");
    // The image must be an https URL whose path ends in "/docs/screenshot.png", the same file the
    // README links.
    QVERIFY2(image.startsWith(QLatin1String("https://")) && image.endsWith(u'/' + readmeImage),
             qPrintable(image));
    // The README must contain the Markdown link target "](docs/screenshot.png)", and the next
    // check requires that file in the source tree.
    QVERIFY(fileContents(QStringLiteral(QUILLARY_SOURCE_DIR "/README.md"))
                .contains(QByteArray("](") + readmeImage.toUtf8() + ')'));
    QVERIFY(QFileInfo::exists(QStringLiteral(QUILLARY_SOURCE_DIR "/") + readmeImage));
}

QUILLARY_TEST_MAIN(tst_Packaging)
#include "tst_packaging.moc"
