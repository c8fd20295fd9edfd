#include "testsupport.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "mainwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <sys/types.h>

using namespace quillary::test;
namespace keys = quillary::settings;


namespace {

// A run of the second program (tests/support/instance.cpp) with the given commands. By default
// it shares this process's home; configHome gives it settings of its own.
class Instance : public ProgramRun
{
public:
    explicit Instance(const QStringList &commands, const QString &configHome = QString())
        : ProgramRun(QStringLiteral(QUILLARY_INSTANCE), commands, environmentFor(configHome))
    {
    }

private:
    static QProcessEnvironment environmentFor(const QString &configHome)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!configHome.isEmpty())
            environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        return environment;
    }
};

QString storePath(const QString &configHome)
{
    return configHome + QStringLiteral("/Brackwater/DaziZevirad.conf");
}

QString languagePath(const QString &configHome)
{
    return configHome + QStringLiteral("/Quillary/Quillary.conf");
}

// Read from a copy, so that nothing this process has cached stands in for the file.
quillary::TagStore storeOnDisk(const QString &path)
{
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("copy.conf"));
    if (!QFile::copy(path, copy))
        return {};
    QSettings settings(copy, QSettings::IniFormat);
    return quillary::readTagStore(settings);
}

QString storedValue(const QString &path, const QString &key)
{
    QTemporaryDir copies;
    const QString copy = copies.filePath(QStringLiteral("copy.conf"));
    if (!QFile::copy(path, copy))
        return {};
    return QSettings(copy, QSettings::IniFormat).value(key).toString();
}

} // namespace

class tst_Instances : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void twoInstancesKeepEachOthersEdits();
    void resetInAnotherInstanceIsNotUndone();
    void languageSurvivesAKill();
    void startUpWritesNoLanguage();
    void blockingSettingsFileIsLeftAlone();
    void oversizedSettingsFileIsMovedAside();
};

// The first window stays open while a second process edits and closes; the first learns of the
// edits, shows them, and its own edit and its close keep them.
void tst_Instances::twoInstancesKeepEachOthersEdits()
{
    const QString config = homePath() + QStringLiteral("/config");
    auto first = std::make_unique<MainWindow>();
    QListWidgetItem *sans = nullptr;
    {
        auto *list = child<QListWidget>(first.get(), QStringLiteral("fontList"));
        const QList<QListWidgetItem *> items =
            list->findItems(QStringLiteral("Fixture Sans"), Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        sans = items.first();
    }

    Instance second({QStringLiteral("favorite"), QStringLiteral("Fixture Sans"),
                     QStringLiteral("tag"), QStringLiteral("Fixture Sans"),
                     QStringLiteral("from the second"), QStringLiteral("close")});
    QVERIFY(second.finish());

    // The running window learns of the other instance's edits and shows them.
    QTRY_VERIFY(MainWindowTestAccess::favoriteFonts(*first).contains("Fixture Sans"));
    QTRY_COMPARE(MainWindowTestAccess::fontTags(*first).value("Fixture Sans"),
                 StringSet{"from the second"});
    QCOMPARE(sans->foreground().color(), QColor(Qt::blue));

    QVERIFY(selectFamily(*first, "Fixture Mono"));
    QTest::mouseClick(child<QPushButton>(first.get(), "favoriteButton"), Qt::LeftButton);
    first->close();
    first.reset();

    const quillary::TagStore onDisk = storeOnDisk(storePath(config));
    QCOMPARE(onDisk.favorites, StringSet({"Fixture Sans", "Fixture Mono"}));
    QCOMPARE(onDisk.tags.value("Fixture Sans"), StringSet{"from the second"});
}

// A reset made while another instance runs stays made when that instance closes.
void tst_Instances::resetInAnotherInstanceIsNotUndone()
{
    const QString config = homePath() + QStringLiteral("/config");
    {
        QSettings settings(QString(keys::Organization), QString(keys::Application));
        quillary::writeTagStore(settings, {{"Fixture Mono", {"old"}}}, {"Fixture Mono"});
    }
    auto first = std::make_unique<MainWindow>();
    QCOMPARE(MainWindowTestAccess::favoriteFonts(*first), StringSet{"Fixture Mono"});

    Instance resetter({QStringLiteral("reset")});
    QVERIFY(resetter.finish());

    QTRY_VERIFY(MainWindowTestAccess::favoriteFonts(*first).isEmpty());
    QTRY_VERIFY(MainWindowTestAccess::fontTags(*first).value("Fixture Mono").isEmpty());
    first->close();
    first.reset();
    const quillary::TagStore onDisk = storeOnDisk(storePath(config));
    QVERIFY(onDisk.favorites.isEmpty());
    QVERIFY(onDisk.tags.value("Fixture Mono").isEmpty());
}

// Switch to English, kill the process: the next start is in English.
void tst_Instances::languageSurvivesAKill()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    {
        Instance run({QStringLiteral("language"), QStringLiteral("en_US"),
                      QStringLiteral("wait")},
                     config);
        QVERIFY(!run.waitForLine(QStringLiteral("WAITING")).isEmpty());
        run.killHard();
    }
    QCOMPARE(storedValue(languagePath(config), QStringLiteral("language")),
             QStringLiteral("en_US"));
    QCOMPARE(storedValue(storePath(config), QStringLiteral("language")), QStringLiteral("en_US"));

    Instance again({QStringLiteral("close")}, config);
    const QString ready = again.waitForLine(QStringLiteral("READY"));
    QVERIFY2(ready.startsWith(QStringLiteral("READY Loaded ")), qPrintable(ready));
    QVERIFY(again.finish());
}

// Start-up reads the recorded language and never writes it: a start killed half way leaves the
// files as they were.
void tst_Instances::startUpWritesNoLanguage()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    writeFile(languagePath(config), "[General]\nlanguage=en_US\n");
    writeFile(storePath(config), "[General]\nlanguage=en_US\n");
    const QDateTime languageTime = QFileInfo(languagePath(config)).lastModified();
    const QDateTime storeTime = QFileInfo(storePath(config)).lastModified();
    QThread::msleep(50);

    Instance run({QStringLiteral("wait")}, config);
    const QString ready = run.waitForLine(QStringLiteral("READY"));
    QVERIFY2(ready.startsWith(QStringLiteral("READY Loaded ")), qPrintable(ready));
    QVERIFY(!run.waitForLine(QStringLiteral("WAITING")).isEmpty());
    run.killHard();

    QCOMPARE(QFileInfo(languagePath(config)).lastModified(), languageTime);
    QCOMPARE(QFileInfo(storePath(config)).lastModified(), storeTime);
}

// A settings file replaced by a FIFO: opening it would block until someone writes into it.
// Start-up leaves it alone, starts with defaults and says so.
void tst_Instances::blockingSettingsFileIsLeftAlone()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    QVERIFY(QDir().mkpath(QFileInfo(storePath(config)).path()));
    if (::mkfifo(QFile::encodeName(storePath(config)).constData(), 0600) != 0)
        QSKIP("this file system cannot hold a FIFO");
    writeFile(languagePath(config), "[General]\nlanguage=en_US\n");

    Instance run({QStringLiteral("close")}, config);
    const QString ready = run.waitForLine(QStringLiteral("READY"), 30000);
    QVERIFY2(!ready.isEmpty(), "start-up blocked on the FIFO");
    QVERIFY2(ready.contains(storePath(config)), qPrintable(ready));
    QVERIFY(run.finish());

    struct stat info;
    QVERIFY(::stat(QFile::encodeName(storePath(config)).constData(), &info) == 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

// A settings file far too large (sparse, so it costs no disk) is moved aside unread.
void tst_Instances::oversizedSettingsFileIsMovedAside()
{
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    writeFile(storePath(config), "[General]\nlanguage=en_US\n");
    {
        QFile file(storePath(config));
        QVERIFY(file.resize(512LL * 1024 * 1024));
    }

    Instance run({QStringLiteral("close")}, config);
    const QString ready = run.waitForLine(QStringLiteral("READY"), 30000);
    QVERIFY2(!ready.isEmpty(), "start-up did not finish");
    QVERIFY(run.finish());

    const QString aside = storePath(config) + QStringLiteral(".damaged");
    QVERIFY(QFileInfo(aside).isFile());
    QCOMPARE(QFileInfo(aside).size(), 512LL * 1024 * 1024);
    QVERIFY2(ready.contains(aside), qPrintable(ready));
    // Started with defaults, and the close wrote a sound file again.
    QVERIFY(QFileInfo(storePath(config)).size() < 4096);
    QCOMPARE(storedValue(storePath(config), QStringLiteral("language")), QStringLiteral("zh_CN"));
}

QUILLARY_TEST_MAIN(tst_Instances)
#include "tst_instances.moc"
