/*
 * Exercises the install-for-all-programs option end to end through a real MainWindow. Each test
 * flips the header-menu action, queues answers on a DialogAnswerer and clicks the install,
 * uninstall or export buttons. It then checks the status text, the files in the user font folder,
 * the window's family-to-file map and what a separate fc-list process reports. main writes a
 * fontconfig file into the temporary home and points FONTCONFIG_FILE at it before the application
 * exists, so this process and every fc-list child see the same fonts. init and cleanup reset
 * settings, mounts, the folder and application fonts, so every test starts with the option off and
 * an empty folder.
 */
#include "testsupport.h"

#include "core/settingskeys.h"
#include "core/userfontfolder.h"
#include "mainwindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace quillary::test;

// Installing "for all my programs": copies in the user's font folder of a private
// XDG_DATA_HOME, seen through a private fontconfig configuration that lists the fixture fonts
// and that folder. Nothing here touches the machine's fonts or its fontconfig caches.
class tst_UserInstall : public QObject
{
    Q_OBJECT

private slots:
    // Precondition for the whole run: cleanup deletes this folder recursively, so it must lie
    // inside the test's temporary home.
    void initTestCase();
    void init();
    void cleanup();

    void settingPersistsAndResets();
    void defaultInstallCopiesNothing();
    void installCopiesOnce();
    void nameClashKeepsBoth();
    void unwritableFolderLeavesNothing_data();
    void unwritableFolderLeavesNothing();
    void secondStartListsExportsAndUninstalls();
    void otherProcessSeesInstallAndUninstall();
    void fontsQuillaryDidNotCopyStaySystemFonts();

private:
    // Every expected path in the tests is built from this one value, so copies, name clashes and
    // removal all refer to the same folder.
    static QString folder() { return quillary::userFontFolder(); }
    static QStringList folderEntries();
    // Returns null when the window has no header menu; the tests that call trigger() on the result
    // directly take the action's presence as given.
    static QAction *forAllAction(MainWindow &window);
    // The file dialog answer is queued before the click, because the click opens the dialog;
    // callers still call checkAnswered to prove the answer was used.
    static void install(MainWindow &window, const QStringList &paths, DialogAnswerer &answerer);
    // Queues Yes for the confirmation box after selecting the family; the selection must come
    // first so the button acts on that family.
    static void uninstall(MainWindow &window, const QString &family, DialogAnswerer &answerer);
    // The families that a separate fontconfig client lists with the same configuration.
    static QStringList familiesSeenByAnotherProcess();

    // Cleared before each test so URLs recorded by one test do not carry into the next.
    OpenedUrls m_openedUrls;
    // Holds the tmpfs mounts made by unwritableFolderLeavesNothing; cleanup unmounts them before
    // it removes the folder.
    TmpfsMounts m_mounts;
};

void tst_UserInstall::initTestCase()
{
    QVERIFY2(folder().startsWith(homePath()), qPrintable(folder()));
}

void tst_UserInstall::init()
{
    // With settings cleared, the for-all option starts off, which defaultInstallCopiesNothing
    // relies on and which every other test undoes by triggering the action.
    clearSettings();
    m_openedUrls.clear();
}

void tst_UserInstall::cleanup()
{
    // The order matters: unmount first so the removal reaches the real directory, then let
    // fontconfig rescan the now missing folder so fc-list stops listing deleted copies, then drop
    // this process's registrations so the next window starts clean.
    m_mounts.unmountAll();
    QDir(folder()).removeRecursively();
    quillary::refreshFontconfigFolder(folder());
    removeApplicationFonts();
}

QStringList tst_UserInstall::folderEntries()
{
    // Hidden and system files are listed too, so a leftover temporary or partial file would show
    // up. Sorting by name keeps comparisons with fixed lists stable.
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

QAction *tst_UserInstall::forAllAction(MainWindow &window)
{
    QMenu *menu = headerMenu(window);
    // Looked up by object name rather than text, so the same call finds the action in any language
    // and after the menu is rebuilt.
    return menu ? menu->findChild<QAction *>(QStringLiteral("installForAllProgramsAction")) : nullptr;
}

void tst_UserInstall::install(MainWindow &window, const QStringList &paths, DialogAnswerer &answerer)
{
    answerer.answerFileDialog(paths);
    QTest::mouseClick(child<QPushButton>(&window, "installButton"), Qt::LeftButton);
}

void tst_UserInstall::uninstall(MainWindow &window, const QString &family, DialogAnswerer &answerer)
{
    selectFamily(window, family);
    answerer.answerMessageBox(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>(&window, "uninstallButton"), Qt::LeftButton);
}

QStringList tst_UserInstall::familiesSeenByAnotherProcess()
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    // The wait is 30 seconds. On a timeout or a nonzero exit, the result is a one-entry list that
    // names no family, so negative checks would pass. This is why
    // otherProcessSeesInstallAndUninstall first checks that Fixture Sans is listed.
    if (!list.waitForFinished(30000) || list.exitCode() != 0)
        return {QStringLiteral("fc-list failed")};
    // Lines are compared whole by contains(), so a family is found only on a line that holds
    // exactly its name.
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_UserInstall::settingPersistsAndResets()
{
    {
        // This first window lives only inside the block and is destroyed before the stored value
        // is read and a second window reads it back.
        MainWindow window;
        QAction *action = forAllAction(window);
        QVERIFY(action);
        // The action starts in the default language and unchecked, since init cleared the
        // settings.
        QCOMPARE(action->text(), QString::fromUtf8("为所有程序安装"));
        QVERIFY(action->isCheckable());
        QVERIFY(!action->isChecked());
        action->trigger();
        QVERIFY(action->isChecked());
    }
    // Reads the same organization and application scope that the program writes the option to.
    QSettings stored(QString(quillary::settings::Organization), QString(quillary::settings::Application));
    QCOMPARE(stored.value(quillary::settings::InstallForAllPrograms).toBool(), true);

    MainWindow window;
    QVERIFY(forAllAction(window)->isChecked());
    // A language switch rebuilds the menu; the entry keeps its state and takes the new text.
    // Each trigger rebuilds the menu, so the action is found first and the list left alone.
    auto actionOf = [&window](auto matches) -> QAction * {
        for (QAction *action : headerMenu(window)->actions()) {
            if (matches(action))
                return action;
        }
        return nullptr;
    };
    // The language entries are the checkable actions whose data holds a language code.
    QAction *english = actionOf([](QAction *a) { return a->data().toString() == QLatin1String("en_US"); });
    QVERIFY(english);
    english->trigger();
    QCOMPARE(forAllAction(window)->text(), QStringLiteral("Install for All My Programs"));
    QVERIFY(forAllAction(window)->isChecked());

    DialogAnswerer answerer;
    // Reset opens two boxes in turn, a confirmation answered Yes and a notice answered Ok. They
    // are queued in that order, and checkAnswered verifies that both were used.
    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    QAction *reset = actionOf([](QAction *a) { return a->text() == QLatin1String("Reset"); });
    QVERIFY(reset);
    reset->trigger();
    checkAnswered(answerer);
    QVERIFY(!forAllAction(window)->isChecked());
    // The settings were changed by the window after this object was created; sync rereads the file
    // so the reset is visible here.
    stored.sync();
    // The fallback is false, so the check passes whether Reset stored false or removed the key.
    QVERIFY(!stored.value(quillary::settings::InstallForAllPrograms, false).toBool());
}

// Off, an install is what it always was: the file registered where it lies, nothing copied.
void tst_UserInstall::defaultInstallCopiesNothing()
{
    const QString source = fixturePath("install/FixtureInstallA.ttf");
    MainWindow window;
    DialogAnswerer answerer;
    install(window, {source}, answerer);
    checkAnswered(answerer);
    // The status counts one installed file.
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 1 个字体文件"));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             (QMap<QString, QString>{{"Fixture Install A", source}}));
    // With the option off, the folder is not even created.
    QVERIFY(!QFileInfo::exists(folder()));
    // The font is registered only with this process, so a separate fontconfig client does not list
    // it.
    QVERIFY(!familiesSeenByAnotherProcess().contains("Fixture Install A"));
}

// The same bytes are copied once, whatever the file is called; files that are not fonts never.
void tst_UserInstall::installCopiesOnce()
{
    const QString source = fixturePath("install/FixtureInstallA.ttf");
    // Same bytes as the source under a different file name; the check below proves that the copy
    // is recognised by content, not name.
    const QString renamed = copyOfFixture("install/FixtureInstallA.ttf", "Another name.ttf");
    QVERIFY(!renamed.isEmpty());
    const QString copy = folder() + QStringLiteral("/FixtureInstallA.ttf");

    MainWindow window;
    forAllAction(window)->trigger();
    DialogAnswerer answerer;
    // The two files under bad/ are not accepted as fonts, so the status counts 1, and only the
    // real font reaches the folder.
    install(window, {source, fixturePath("bad/random.ttf"), fixturePath("bad/png.ttf")}, answerer);
    checkAnswered(answerer);
    QCOMPARE(statusText(window), QString::fromUtf8("已为所有程序安装 1 个字体文件"));
    // The copy keeps the source's file name.
    QCOMPARE(folderEntries(), QStringList{"FixtureInstallA.ttf"});
    QCOMPARE(fileContents(copy), fileContents(source));
    // The window maps the family to the copy in the folder, not to the source it came from.
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             (QMap<QString, QString>{{"Fixture Install A", copy}}));
    QVERIFY(rowTexts(window).contains("Fixture Install A"));

    // The information panel names the copy.
    selectFamily(window, "Fixture Install A");
    MainWindowTestAccess::updateFontInfo(window, "Fixture Install A");
    QVERIFY(child<QTextEdit>(&window, "infoTextEdit")->toPlainText().contains(
        QString::fromUtf8("文件位置: ") + copy));

    // Worked case: the source again plus its renamed twin. The status counts both files as
    // installed, yet the folder still holds one file and the family still points at the first
    // copy.
    install(window, {source, renamed}, answerer);
    checkAnswered(answerer);
    QCOMPARE(statusText(window), QString::fromUtf8("已为所有程序安装 2 个字体文件"));
    QCOMPARE(folderEntries(), QStringList{"FixtureInstallA.ttf"});
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window).value("Fixture Install A"), copy);
}

// A different font that happens to have the same file name gets a free name beside it.
void tst_UserInstall::nameClashKeepsBoth()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = fixturePath("install/FixtureInstallA.ttf");
    // The impostor carries B's bytes under A's file name, in a separate temporary directory.
    const QString impostor = dir.filePath("FixtureInstallA.ttf");
    QVERIFY(QFile::copy(fixturePath("install/FixtureInstallB.ttf"), impostor));

    MainWindow window;
    forAllAction(window)->trigger();
    DialogAnswerer answerer;
    install(window, {first}, answerer);
    install(window, {impostor}, answerer);
    checkAnswered(answerer);

    // The clash gets "-2" before the extension. The name sort puts "FixtureInstallA-2.ttf" first
    // because '-' precedes '.'.
    QCOMPARE(folderEntries(), (QStringList{"FixtureInstallA-2.ttf", "FixtureInstallA.ttf"}));
    QCOMPARE(fileContents(folder() + "/FixtureInstallA.ttf"), fileContents(first));
    QCOMPARE(fileContents(folder() + "/FixtureInstallA-2.ttf"), fileContents(impostor));
    // Each family maps to the file holding its own bytes, so neither copy replaced the other.
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             (QMap<QString, QString>{{"Fixture Install A", folder() + "/FixtureInstallA.ttf"},
                                     {"Fixture Install B", folder() + "/FixtureInstallA-2.ttf"}}));
}

void tst_UserInstall::unwritableFolderLeavesNothing_data()
{
    // options are tmpfs mount options for the folder; reason is the text expected after the file
    // name in the warning.
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("reason");
    // A read-only 64k mount rejects any write, and the expected reason names the folder.
    QTest::newRow("read-only folder") << "ro,size=64k"
                                      << QString::fromUtf8("无法写入文件夹 ") + folder();
    // A writable mount of 4k is too small for the fixture font, which gives the disk-full reason.
    QTest::newRow("full disk") << "size=4k" << QString::fromUtf8("磁盘空间不足");
}

// Permission bits do not stop root, so the folder is a small file system of its own: mounted
// read-only, or too small for the font.
void tst_UserInstall::unwritableFolderLeavesNothing()
{
    QFETCH(QString, options);
    QFETCH(QString, reason);
    QString error;
    // Mounting needs privileges the run may lack; the test is skipped rather than failed.
    if (!m_mounts.mount(folder(), options, &error))
        QSKIP(qPrintable(QStringLiteral("cannot mount a tmpfs here: ") + error));

    MainWindow window;
    forAllAction(window)->trigger();
    DialogAnswerer answerer;
    // Both answers are queued before the one click: the file dialog's choice, then Ok for the
    // warning that follows the failure.
    answerer.answerFileDialog({fixturePath("install/FixtureInstallA.ttf")});
    answerer.answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, "installButton"), Qt::LeftButton);
    checkAnswered(answerer);

    QCOMPARE(statusText(window), QString::fromUtf8("字体安装失败"));
    // seen().last() is the warning box, the last dialog answered.
    QCOMPARE(answerer.seen().last().title, QString::fromUtf8("警告"));
    QCOMPARE(answerer.seen().last().text,
             QString::fromUtf8("以下字体文件无法为所有程序安装，没有留下不完整的副本:\n")
                 + QStringLiteral("FixtureInstallA.ttf: ") + reason);
    // No partial file remains, and the window neither maps nor lists the family, so the failed
    // install leaves no trace anywhere.
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    QVERIFY(!rowTexts(window).contains("Fixture Install A"));
}

// The folder is the record: at the next start its fonts are Quillary's again, to export and to
// uninstall, and uninstalling deletes the copies after naming them.
void tst_UserInstall::secondStartListsExportsAndUninstalls()
{
    const QString copy = folder() + QStringLiteral("/FixturePair.ttc");
    {
        // The first window installs and is destroyed at the end of the block, before the second
        // start.
        MainWindow window;
        forAllAction(window)->trigger();
        DialogAnswerer answerer;
        // The collection file holds two families, Fixture Pair One and Fixture Pair Two.
        install(window, {fixturePath("install/FixturePair.ttc")}, answerer);
        checkAnswered(answerer);
        QCOMPARE(folderEntries(), QStringList{"FixturePair.ttc"});
    }
    // What a process that ends leaves behind: nothing registered with the toolkit.
    removeApplicationFonts();

    MainWindow window;
    // The second window finds the families from the folder alone, since the registrations of the
    // first were dropped.
    QVERIFY(rowTexts(window).contains("Fixture Pair One"));
    // Both families map to the one collection file.
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             (QMap<QString, QString>{{"Fixture Pair One", copy}, {"Fixture Pair Two", copy}}));

    QTemporaryDir exportFolder;
    QVERIFY(exportFolder.isValid());
    selectFamily(window, "Fixture Pair Two");
    DialogAnswerer answerer;
    // The export dialog is answered with a folder; the exported file keeps the copy's name and
    // bytes.
    answerer.answerFileDialog({exportFolder.path()});
    QTest::mouseClick(child<QPushButton>(&window, "exportFilesButton"), Qt::LeftButton);
    checkAnswered(answerer);
    QCOMPARE(fileContents(exportFolder.filePath("FixturePair.ttc")), fileContents(copy));

    // A tag on the family lets the test prove that uninstalling also clears tags.
    MainWindowTestAccess::setFontTags(window, {{"Fixture Pair One", {"t"}}});
    uninstall(window, "Fixture Pair One", answerer);
    checkAnswered(answerer);
    // The confirmation names the sibling family from the same file and the file path that will be
    // deleted.
    QCOMPARE(answerer.seen().last().text,
             QString::fromUtf8("确定要卸载字体 'Fixture Pair One' 吗?\n"
                               "同一文件中的以下字体也会被卸载: 'Fixture Pair Two'\n"
                               "以下文件将被删除:\n")
                 + copy);
    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(!rowTexts(window).contains("Fixture Pair One"));
    QVERIFY(!rowTexts(window).contains("Fixture Pair Two"));
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    // The window's file ids and tags are emptied too, not only its family map.
    QVERIFY(MainWindowTestAccess::fontFileIds(window).isEmpty());
    QVERIFY(MainWindowTestAccess::fontTags(window).isEmpty());
}

// Another program, here fontconfig's own lister started as a separate process with the same
// configuration, finds the family once it is installed and no longer after the uninstall.
void tst_UserInstall::otherProcessSeesInstallAndUninstall()
{
    // Preconditions: B is not yet visible, and fc-list works and sees the fixture system fonts.
    QVERIFY(!familiesSeenByAnotherProcess().contains("Fixture Install B"));
    QVERIFY(familiesSeenByAnotherProcess().contains("Fixture Sans"));

    MainWindow window;
    forAllAction(window)->trigger();
    DialogAnswerer answerer;
    install(window, {fixturePath("install/FixtureInstallB.ttf")}, answerer);
    checkAnswered(answerer);
    QVERIFY(familiesSeenByAnotherProcess().contains("Fixture Install B"));

    uninstall(window, "Fixture Install B", answerer);
    checkAnswered(answerer);
    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    QVERIFY(!familiesSeenByAnotherProcess().contains("Fixture Install B"));
    // This process's font database no longer lists the family either.
    QVERIFY(!QFontDatabase::families().contains("Fixture Install B"));
}

// A font the user put into the font folder by hand, and the system's fonts, are not Quillary's
// to delete.
void tst_UserInstall::fontsQuillaryDidNotCopyStaySystemFonts()
{
    // The parent of the program's folder, that is, the user's font directory itself, where a
    // person would drop a font by hand.
    const QString userFonts = QFileInfo(folder()).absolutePath();
    QVERIFY(QDir().mkpath(userFonts));
    const QString own = userFonts + QStringLiteral("/FixtureInstallC.otf");
    QVERIFY(QFile::copy(fixturePath("install/FixtureInstallC.otf"), own));
    // fontconfig is told to rescan and the Qt font database is reloaded, so both see the
    // hand-placed font before the window starts.
    quillary::refreshFontconfigFolder(folder());
    reloadFontDatabase();

    MainWindow window;
    QVERIFY(rowTexts(window).contains("Fixture Install C"));
    // Only files in the program's own folder count as installed by it; the hand-placed font is
    // listed but not mapped.
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    // The hand-placed family and a fixture system family each get the same refusal, answered with
    // Ok.
    for (const QString &family : {QStringLiteral("Fixture Install C"), QStringLiteral("Fixture Sans")}) {
        DialogAnswerer answerer;
        selectFamily(window, family);
        answerer.answerMessageBox(QMessageBox::Ok);
        QTest::mouseClick(child<QPushButton>(&window, "uninstallButton"), Qt::LeftButton);
        checkAnswered(answerer);
        QCOMPARE(answerer.seen().last().text, QString::fromUtf8("系统字体无法卸载"));
    }
    // The refusal deleted nothing.
    QVERIFY(QFileInfo::exists(own));
    // cleanup removes only the program's folder, not its parent, so the hand-placed font is
    // removed here and both caches refreshed for later tests.
    QFile::remove(own);
    quillary::refreshFontconfigFolder(folder());
    reloadFontDatabase();
}

// The fixture fonts plus the user's font folder of the temporary home, with caches of its own.
int main(int argc, char *argv[])
{
    // Sets up the environment first, since the home path and the fixture paths below depend on it.
    quillary::test::prepareEnvironment();
    const QString home = quillary::test::homePath();
    const QString config = home + QStringLiteral("/fonts.conf");
    QFile file(config);
    // Without the configuration file, no test could run, so main exits with 1 before any test
    // starts.
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    // The configuration lists the fixture system fonts and the xdg-prefixed fonts folder, which
    // fontconfig resolves under XDG_DATA_HOME. It puts a cache in the home before the fixture
    // cache. A rescan interval of 0 turns off fontconfig's timed rescans, so changes appear only
    // after the explicit refreshes the tests make.
    file.write(QStringLiteral("<?xml version=\"1.0\"?>\n"
                              "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                              "<fontconfig>\n"
                              "  <dir>%1</dir>\n"
                              "  <dir prefix=\"xdg\">fonts</dir>\n"
                              "  <cachedir>%2</cachedir>\n"
                              "  <cachedir>%3</cachedir>\n"
                              "  <config><rescan><int>0</int></rescan></config>\n"
                              "</fontconfig>\n")
                   .arg(quillary::test::fixturePath(QStringLiteral("system")),
                        home + QStringLiteral("/cache/fontconfig"),
                        quillary::test::fixturePath(QStringLiteral("fccache")))
                   .toUtf8());
    file.close();
    // Set before QApplication is built, so this process reads the configuration, and fc-list
    // children inherit it through the environment.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));

    // Dialogs are then Qt's own widgets inside this process, not native platform dialogs.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    tst_UserInstall testObject;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&testObject, argc, argv);
}

#include "tst_userinstall.moc"
