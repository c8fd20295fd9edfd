#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <unistd.h>

using namespace quillary::test;

namespace {

// CTest counts this exit code as a skipped test (SKIP_RETURN_CODE in tests/CMakeLists.txt).
constexpr int skipped = 77;

const QString packageName = QStringLiteral("quillary");

struct Run
{
    int exitCode = -1;
    QString output;
};

Run run(const QString &command, const QStringList &arguments, int timeoutMs = 600000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DEBIAN_FRONTEND"), QStringLiteral("noninteractive"));
    process.setProcessEnvironment(environment);
    process.start(command, arguments);
    Run result;
    if (process.waitForStarted() && process.waitForFinished(timeoutMs)
        && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// apt and dpkg change the machine: as root directly, otherwise through sudo without a password.
Run runAsRoot(const QStringList &command)
{
    if (geteuid() == 0)
        return run(command.first(), command.mid(1));
    return run(QStringLiteral("sudo"), QStringList{QStringLiteral("-n")} + command);
}

// The newest package that `cpack -G DEB` left in the build folder.
QString packagePath()
{
    const QFileInfoList packages = QDir(QStringLiteral(QUILLARY_BINARY_DIR))
                                       .entryInfoList({packageName + QStringLiteral("_*.deb")},
                                                      QDir::Files, QDir::Time);
    return packages.isEmpty() ? QString() : packages.first().absoluteFilePath();
}

bool packageInstalled()
{
    return run(QStringLiteral("dpkg-query"),
               {QStringLiteral("-W"), QStringLiteral("-f=${Status}"), packageName})
        .output.contains(QLatin1String("install ok installed"));
}

QStringList aptGet(const QStringList &arguments)
{
    // Another apt on the machine holds the lock for a while; wait for it rather than fail.
    return QStringList{QStringLiteral("apt-get"), QStringLiteral("-y"), QStringLiteral("-o"),
                       QStringLiteral("DPkg::Lock::Timeout=600")}
           + arguments;
}

// Why the test cannot run here, or an empty string when it can.
QString reasonToSkip()
{
    if (packagePath().isEmpty())
        return QStringLiteral("no package in the build folder: run `cpack -G DEB` there first");
    if (geteuid() != 0
        && run(QStringLiteral("sudo"), {QStringLiteral("-n"), QStringLiteral("true")}).exitCode != 0)
        return QStringLiteral("installing a package needs root or sudo without a password");
    if (packageInstalled())
        return QStringLiteral("quillary is already installed on this machine; left alone");
    return QString();
}

} // namespace

// Installs the Debian package on this machine with apt, checks what it brought and that the
// installed program starts, and removes the package again.
class tst_DebPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void installedFiles_data();
    void installedFiles();
    void dependencies_data();
    void dependencies();
    void installedProgramRuns();

private:
    bool m_installed = false;
};

void tst_DebPackage::initTestCase()
{
    qInfo("installing %s", qPrintable(packagePath()));
    const Run install = runAsRoot(aptGet({QStringLiteral("install"), packagePath()}));
    m_installed = packageInstalled();
    QVERIFY2(install.exitCode == 0 && m_installed, qPrintable(install.output));
}

void tst_DebPackage::cleanupTestCase()
{
    if (!m_installed)
        return;
    const Run remove = runAsRoot(aptGet({QStringLiteral("remove"), QStringLiteral("--purge"),
                                         packageName}));
    QVERIFY2(remove.exitCode == 0 && !packageInstalled(), qPrintable(remove.output));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/usr/bin/quillary")));
}

void tst_DebPackage::installedFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "/usr/bin/quillary";
    QTest::newRow("desktop entry") << "/usr/share/applications/org.quillary.Quillary.desktop";
    QTest::newRow("AppStream metadata") << "/usr/share/metainfo/org.quillary.Quillary.metainfo.xml";
    QTest::newRow("icon") << "/usr/share/icons/hicolor/scalable/apps/org.quillary.Quillary.svg";
}

void tst_DebPackage::installedFiles()
{
    QFETCH(QString, path);
    const Run listing = run(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), packageName});
    QVERIFY2(listing.output.split(QLatin1Char('\n')).contains(path), qPrintable(listing.output));
    QVERIFY(QFileInfo(path).isFile());
}

void tst_DebPackage::dependencies_data()
{
    QTest::addColumn<QString>("dependency");

    // Read from the binary's libraries by dpkg-shlibdeps.
    QTest::newRow("widgets library") << "libqt6widgets6";
    QTest::newRow("C library") << "libc6";
    // Loaded at run time, so named by hand: the package that holds the SVG image plugin here.
    const QString svgPlugin = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                              + QStringLiteral("/imageformats/libqsvg.so");
    const QString owner = run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), svgPlugin})
                              .output.section(QLatin1Char(':'), 0, 0).trimmed();
    QTest::newRow("SVG image plugin") << (owner.isEmpty() ? svgPlugin : owner);
    // The face cache's SQL driver, which libqt6sql6 only recommends.
    const QString sqliteDriver = QLibraryInfo::path(QLibraryInfo::PluginsPath)
                                 + QStringLiteral("/sqldrivers/libqsqlite.so");
    const QString driverOwner =
        run(QStringLiteral("dpkg-query"), {QStringLiteral("-S"), sqliteDriver})
            .output.section(QLatin1Char(':'), 0, 0)
            .trimmed();
    QTest::newRow("SQLite driver") << (driverOwner.isEmpty() ? sqliteDriver : driverOwner);
    QTest::newRow("Latin font") << "fonts-dejavu-core";
    QTest::newRow("CJK font") << "fonts-wqy-zenhei | fonts-noto-cjk";
}

void tst_DebPackage::dependencies()
{
    QFETCH(QString, dependency);
    const QString depends = run(QStringLiteral("dpkg-query"),
                                {QStringLiteral("-W"), QStringLiteral("-f=${Depends}"), packageName})
                                .output;
    QStringList names;
    for (const QString &entry : depends.split(QStringLiteral(", ")))
        names << entry.section(QLatin1String(" ("), 0, 0).trimmed();
    QVERIFY2(names.contains(dependency), qPrintable(depends));
}

// Started offscreen, the installed program builds its window and keeps running until it is
// stopped; a missing library or plugin ends it at once.
void tst_DebPackage::installedProgramRuns()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("QT_DEBUG_PLUGINS"), QStringLiteral("1"));

    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral("/usr/bin/quillary"), QStringList());
    QVERIFY2(program.waitForStarted(), qPrintable(program.errorString()));
    const bool ended = program.waitForFinished(5000);
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished();
    const QString output = QString::fromUtf8(program.readAll());
    QVERIFY2(!ended && running, qPrintable(output));

    // The window's icons are SVG files: their icon engine was loaded from the plugin folder.
    QVERIFY2(output.contains(QLatin1String("libqsvgicon.so")), qPrintable(output));
}

int main(int argc, char *argv[])
{
    prepareEnvironment();
    QApplication app(argc, argv);
    const QString reason = reasonToSkip();
    if (!reason.isEmpty()) {
        std::fprintf(stderr, "SKIP: %s\n", qPrintable(reason));
        return skipped;
    }
    tst_DebPackage test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_debpackage.moc"
