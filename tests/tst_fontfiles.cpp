/*
 * Tests the main window's font-file features: installing files through the install button,
 * uninstalling a family after a confirmation, and exporting its file to a chosen folder. It also
 * tests the plain helpers planFontFileRemoval, foundrySplitRows and listedNameFor. Each window
 * test builds a MainWindow, queues answers in a DialogAnswerer before clicking a button, and then
 * inspects the rows, the status text and, through MainWindowTestAccess, the registry, ids, tags
 * and favourites. init and cleanup reset the stored settings, the recorded URLs and the
 * process-wide application fonts around every test. Snapshot captures all of that state at once,
 * so tests that cancel or refuse can show that nothing moved.
 */
#include "testsupport.h"

#include "core/fontfileregistry.h"
#include "core/settingskeys.h"
#include "mainwindow.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillary::test;

using Registry = QMap<QString, QString>;
using FileFamilies = QMap<QString, QStringList>;

class tst_FontFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void planRemoval_data();
    void planRemoval();
    void foundrySplitRows_data();
    void foundrySplitRows();

    void install_data();
    void install();
    void installCancelledChangesNothing();
    void installSameFamilyTwiceLastFileWins();

    void noSelectionWarns_data();
    void noSelectionWarns();
    void systemFamilyRefused_data();
    void systemFamilyRefused();

    void uninstallRemovesFamilyAndReinstallBringsItBack();
    void uninstallRemovesEveryRegistrationOfTheFile();
    void uninstallCollectionNamesAndRemovesBothFamilies();
    void uninstallSystemCopyLeavesSystemFamily();
    void uninstallSecondFileFallsBackToFirst();
    void uninstallAnsweredNoChangesNothing();
    void uninstallKeepsTagsWhileFamilyListed_data();
    void uninstallKeepsTagsWhileFamilyListed();
    void familySplitByFoundry();
    void hiddenFamilyNotCounted();

    void exportCopiesFileAndOpensFolder_data();
    void exportCopiesFileAndOpensFolder();
    void exportNeverOverwrites_data();
    void exportNeverOverwrites();
    void exportCancelledChangesNothing();
    void exportOfPipeFailsWithoutWaiting();

private:
    // Everything a user action in these tests could change, compared as a whole so that a
    // cancelled or refused action is shown to change none of it.
    struct Snapshot
    {
        // Row texts in display order, so a reordered list also counts as a change.
        QStringList rows;
        QString status;
        Registry registry;
        // Keyed by file path, holding one font database id for each registration of that file.
        QMap<QString, QList<int>> ids;
        QMap<QString, QSet<QString>> tags;
        QSet<QString> favorites;

        // Compares field by field; the tests check it with QVERIFY, because QCOMPARE could not
        // print a Snapshot when they differ.
        bool operator==(const Snapshot &other) const
        {
            return rows == other.rows && status == other.status && registry == other.registry
                   && ids == other.ids && tags == other.tags && favorites == other.favorites;
        }
    };

    static Snapshot snapshot(MainWindow &window);
    static void click(MainWindow &window, const char *button);
    // Installs the files through the install button, the way a user does.
    static void install(MainWindow &window, const QStringList &paths);

    // URLs the window asked to open, such as the folder after an export; cleared in init so each
    // test sees only its own.
    OpenedUrls m_openedUrls;
};

void tst_FontFiles::init()
{
    // Tags and favourites are stored in settings, and seedTagStore writes there, so stale values
    // from the previous test must not reach the next window.
    clearSettings();
    m_openedUrls.clear();
}

// Application fonts belong to the process, not to a window: without this, a font installed by
// one test would still be in the database for the next.
void tst_FontFiles::cleanup()
{
    removeApplicationFonts();
}

tst_FontFiles::Snapshot tst_FontFiles::snapshot(MainWindow &window)
{
    // The values follow the Snapshot field order, because the struct is built by aggregate
    // initialisation.
    return {rowTexts(window),
            statusText(window),
            MainWindowTestAccess::installedFontFiles(window),
            MainWindowTestAccess::fontFileIds(window),
            MainWindowTestAccess::fontTags(window),
            MainWindowTestAccess::favoriteFonts(window)};
}

void tst_FontFiles::click(MainWindow &window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(&window, QString::fromLatin1(button)), Qt::LeftButton);
}

void tst_FontFiles::install(MainWindow &window, const QStringList &paths)
{
    // The answer is queued before the click, because the file dialog opens and blocks inside the
    // click; checkAnswered runs only after it returns.
    DialogAnswerer answerer;
    answerer.answerFileDialog(paths);
    click(window, "installButton");
    checkAnswered(answerer);
}

void tst_FontFiles::planRemoval_data()
{
    QTest::addColumn<Registry>("registry");
    QTest::addColumn<QString>("family");
    QTest::addColumn<FileFamilies>("remainingFiles");
    QTest::addColumn<Registry>("expected");
    QTest::addColumn<QStringList>("alsoRemoved");

    // Two families, each in its own file.
    const Registry two{{"A", "/f/a.ttf"}, {"B", "/f/b.ttf"}};
    // Nothing else lives in a.ttf, so only A leaves the registry and no partner family is
    // reported.
    QTest::newRow("single family file") << two << "A" << FileFamilies{{"/f/b.ttf", {"B"}}}
                                        << Registry{{"B", "/f/b.ttf"}} << QStringList();

    // One and Two share pair.ttc, and X has a file of its own.
    const Registry pair{{"One", "/f/pair.ttc"}, {"Two", "/f/pair.ttc"}, {"X", "/f/x.ttf"}};
    // Removing Two takes the whole collection file, so One leaves with it and is listed as also
    // removed, while X stays.
    QTest::newRow("collection goes whole") << pair << "Two" << FileFamilies{{"/f/x.ttf", {"X"}}}
                                           << Registry{{"X", "/f/x.ttf"}} << QStringList{"One"};

    // C is not in the registry: the registry stays as it was, and the planned path is empty
    // because QMap::value returns a default string.
    QTest::newRow("family not installed") << two << "C" << FileFamilies() << two << QStringList();

    const Registry later{{"A", "/f/a-copy.ttf"}};
    // The registry points A at a-copy.ttf, but a.ttf still provides A, so the entry is moved to
    // a.ttf instead of being dropped.
    QTest::newRow("other file keeps the family")
        << later << "A" << FileFamilies{{"/f/a.ttf", {"A"}}} << Registry{{"A", "/f/a.ttf"}}
        << QStringList();

    // Two is still provided by two.ttf, so it is moved there and not reported as also removed,
    // even though it shared pair.ttc with One.
    QTest::newRow("collection partner provided elsewhere")
        << pair << "One" << FileFamilies{{"/f/x.ttf", {"X"}}, {"/f/two.ttf", {"Two"}}}
        << Registry{{"Two", "/f/two.ttf"}, {"X", "/f/x.ttf"}} << QStringList();

    // Two is already recorded for two.ttf, not for the collection One comes from.
    const Registry moved{{"One", "/f/pair.ttc"}, {"Two", "/f/two.ttf"}};
    // Removing One's file does not touch Two, because Two's registry entry names another file.
    QTest::newRow("family recorded for another file is left alone")
        << moved << "One" << FileFamilies{{"/f/two.ttf", {"Two"}}} << Registry{{"Two", "/f/two.ttf"}}
        << QStringList();

    // "a" and "A" are separate keys that share one file, so removing "a" takes "A" as a partner;
    // neither name is folded into the other.
    QTest::newRow("names are case-sensitive")
        << Registry{{"a", "/f/a.ttf"}, {"A", "/f/a.ttf"}} << "a" << FileFamilies() << Registry()
        << QStringList{"A"};
}

void tst_FontFiles::planRemoval()
{
    QFETCH(Registry, registry);
    QFETCH(QString, family);
    QFETCH(FileFamilies, remainingFiles);
    QFETCH(Registry, expected);
    QFETCH(QStringList, alsoRemoved);

    const quillary::FontFileRemoval removal =
        quillary::planFontFileRemoval(registry, family, remainingFiles);
    // The planned path is whatever file the registry held for the family, which is empty when the
    // family was not installed.
    QCOMPARE(removal.path, registry.value(family));
    QCOMPARE(removal.registry, expected);
    QCOMPARE(removal.alsoRemoved, alsoRemoved);
}

void tst_FontFiles::foundrySplitRows_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("split");

    QTest::newRow("two foundries") << QStringList{"Mono [QFXT]", "Mono [????]", "Sans"}
                                   << QStringList{"Mono [????]", "Mono [QFXT]"};
    // A qualified row counts as split even when the plain name is listed too.
    QTest::newRow("foundry beside the plain name") << QStringList{"Mono", "Mono [urw]"}
                                                   << QStringList{"Mono [urw]"};
    // A bracketed name with no other row sharing its base name is a whole family name, not a
    // foundry split.
    QTest::newRow("lone name ending in brackets") << QStringList{"Fixture [Bracket]", "Fixture Sans"}
                                                  << QStringList();
    // Brackets in the middle of a name are not a foundry suffix.
    QTest::newRow("brackets inside a name") << QStringList{"A [b] c", "A"} << QStringList();
}

void tst_FontFiles::foundrySplitRows()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, split);
    const QHash<QString, QString> found = quillary::foundrySplitRows(rows);
    // The keys come from a QHash, whose order is arbitrary, so they are sorted before the compare.
    QStringList keys = found.keys();
    keys.sort();
    QCOMPARE(keys, split);
    // Each split row maps to its text before the last " [", for example "Mono [urw]" to "Mono".
    for (const QString &row : split)
        QCOMPARE(found.value(row), row.left(row.lastIndexOf(QLatin1String(" ["))));

    // The row of a family from a given foundry, whatever the letter case of the foundry.
    QCOMPARE(quillary::listedNameFor("Mono", "qfxt", {"Mono [QFXT]", "Mono [????]"}),
             QStringLiteral("Mono [QFXT]"));
    // The lookup matches the foundry text as given, including a bracket content made of question
    // marks.
    QCOMPARE(quillary::listedNameFor("Mono", "????", {"Mono [QFXT]", "Mono [????]"}),
             QStringLiteral("Mono [????]"));
    // With no foundry, the plain row wins when it is listed, and the only qualified row is the
    // answer when it is not.
    QCOMPARE(quillary::listedNameFor("Mono", "", {"Mono", "Mono [x]"}), QStringLiteral("Mono"));
    QCOMPARE(quillary::listedNameFor("Mono", "", {"Mono [x]"}), QStringLiteral("Mono [x]"));
}

void tst_FontFiles::install_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expectedStatus");
    QTest::addColumn<QStringList>("expectedFamilies");
    // Expected number of model resets, one per accepted batch and zero when every file was
    // rejected.
    QTest::addColumn<int>("rebuilds");

    QTest::newRow("one file") << QStringList{"install/FixtureInstallA.ttf"}
                              << QString::fromUtf8("成功安装 1 个字体文件")
                              << QStringList{"Fixture Install A"} << 1;
    // The unreadable file is skipped rather than failing the batch, and the count covers only the
    // accepted files, all in a single rebuild.
    QTest::newRow("two good files and one bad count two")
        << QStringList{"install/FixtureInstallA.ttf", "bad/random.ttf", "install/FixtureInstallC.otf"}
        << QString::fromUtf8("成功安装 2 个字体文件")
        << QStringList{"Fixture Install A", "Fixture Install C"} << 1;
    // A collection counts as one file even though it adds two families.
    QTest::newRow("collection counts once")
        << QStringList{"install/FixturePair.ttc"} << QString::fromUtf8("成功安装 1 个字体文件")
        << QStringList{"Fixture Pair One", "Fixture Pair Two"} << 1;
    // A copy of a family the system already provides is still recorded as installed.
    QTest::newRow("system family becomes installed")
        << QStringList{"install/FixtureMonoCopy.ttf"} << QString::fromUtf8("成功安装 1 个字体文件")
        << QStringList{"Fixture Mono"} << 1;
    // When every file is rejected the status reports failure and the list is not rebuilt.
    QTest::newRow("only rejected files")
        << QStringList{"bad/empty.ttf", "bad/truncated.ttf", "bad/png.ttf", "bad/text.otf"}
        << QString::fromUtf8("字体安装失败") << QStringList() << 0;
}

void tst_FontFiles::install()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expectedStatus);
    QFETCH(QStringList, expectedFamilies);
    QFETCH(int, rebuilds);

    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    // A rebuild makes row 0 current again, so a later row shows whether the list was rebuilt.
    list->setCurrentRow(3);
    // Counts rebuilds of the list model caused by the install.
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

    QStringList paths;
    for (const QString &file : files)
        paths << fixturePath(file);
    DialogAnswerer answerer;
    answerer.answerFileDialog(paths);
    click(window, "installButton");
    checkAnswered(answerer);

    // Exactly one dialog opens, the file dialog, with the title and extension filter checked
    // below.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QString::fromUtf8("选择字体文件"));
    QCOMPARE(answerer.seen().first().text,
             QString::fromUtf8("字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)"));

    QCOMPARE(statusText(window), expectedStatus);
    QCOMPARE(resets.size(), rebuilds);
    // Checks the rebuild a second way, through the current row falling back to 0.
    QCOMPARE(list->currentRow(), rebuilds ? 0 : 3);

    const Registry registry = MainWindowTestAccess::installedFontFiles(window);
    // QMap keys come out sorted, so every expectedFamilies list in the data is written in sorted
    // order.
    QCOMPARE(registry.keys(), expectedFamilies);
    for (const QString &family : expectedFamilies) {
        QVERIFY2(rowTexts(window).contains(family), qPrintable(family));
        // Each family is recorded against one of the files the user chose.
        QVERIFY(paths.contains(registry.value(family)));
    }
    // Only accepted files leave an id behind, one per registration.
    const QMap<QString, QList<int>> ids = MainWindowTestAccess::fontFileIds(window);
    for (auto it = ids.cbegin(); it != ids.cend(); ++it) {
        // Ids exist only for files from the install fixture folder, so the rejected bad/ files
        // left none.
        QVERIFY(it.key().contains(QLatin1String("/install/")));
        QCOMPARE(it.value().size(), 1);
    }
    // The registry and the ids name the same set of files: no file is registered without an id,
    // and no id is kept without a registry entry.
    QCOMPARE(QSet<QString>(registry.cbegin(), registry.cend()),
             QSet<QString>(ids.keyBegin(), ids.keyEnd()));
}

void tst_FontFiles::installCancelledChangesNothing()
{
    MainWindow window;
    // A known label text means any status written by the cancelled install would show up as a
    // difference in the snapshot.
    child<QLabel>(&window, "state_abel")->setText(QStringLiteral("before"));
    auto *list = child<QListWidget>(&window, "fontList");
    // The current row is not part of Snapshot, so it is checked on its own after the cancel.
    list->setCurrentRow(2);
    const Snapshot before = snapshot(window);

    // An empty answer list makes the file dialog return nothing, as a cancelled dialog does.
    install(window, {});

    QVERIFY(snapshot(window) == before);
    QCOMPARE(list->currentRow(), 2);
}

void tst_FontFiles::installSameFamilyTwiceLastFileWins()
{
    const QString original = fixturePath("install/FixtureInstallA.ttf");
    const QString copy = copyOfFixture("install/FixtureInstallA.ttf", "FixtureInstallA-copy.ttf");
    QVERIFY(!copy.isEmpty());

    // Which file the registry keeps is InstalledFonts' business (tst_installedfonts); here, what
    // the user is told and sees.
    MainWindow window;
    // Both files are accepted and counted, though they provide one family that is listed once.
    install(window, {original, copy});
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 2 个字体文件"));
    QCOMPARE(rowTexts(window).count("Fixture Install A"), 1);

    // Installing a file again registers it anew and counts it.
    install(window, {original});
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 1 个字体文件"));
    QCOMPARE(rowTexts(window).count("Fixture Install A"), 1);
}

void tst_FontFiles::noSelectionWarns_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("uninstall") << "uninstallButton";
    QTest::newRow("export file") << "exportFilesButton";
}

// With no family selected, both actions must show the warning and change nothing.
void tst_FontFiles::noSelectionWarns()
{
    QFETCH(QString, button);

    MainWindow window;
    install(window, {fixturePath("install/FixtureInstallA.ttf")});
    clearCurrentFamily(window);
    const Snapshot before = snapshot(window);

    // The helper returns text describing how the warning differed from the expected one; an empty
    // string means it matched.
    const QString told = differenceFromNoFamilyWarning(window, button);
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QVERIFY(snapshot(window) == before);
    // No folder was opened, because the export stopped at the warning.
    QVERIFY(m_openedUrls.urls().isEmpty());
}

void tst_FontFiles::systemFamilyRefused_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("text");
    QTest::newRow("uninstall") << "uninstallButton" << QString::fromUtf8("系统字体无法卸载");
    QTest::newRow("export file") << "exportFilesButton" << QString::fromUtf8("系统字体无法导出");
}

void tst_FontFiles::systemFamilyRefused()
{
    QFETCH(QString, button);
    QFETCH(QString, text);

    MainWindow window;
    install(window, {fixturePath("install/FixtureInstallA.ttf")});
    // Fixture Sans comes from the system fixtures and is not installed, so neither uninstall nor
    // export may act on it.
    selectFamily(window, QStringLiteral("Fixture Sans"));
    const Snapshot before = snapshot(window);

    // The information box is the only dialog: no question, no folder dialog.
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    bool anotherDialog = false;
    // A catch-all for any further dialog: it records that one appeared and rejects it so the test
    // cannot block.
    answerer.answerWith([&anotherDialog](QWidget *dialog) {
        anotherDialog = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    click(window, button.toLatin1().constData());
    QVERIFY(answerer.errors().isEmpty());
    // One queued answer was left unused, meaning the catch-all, because only the information box
    // opened.
    QCOMPARE(answerer.pending(), 1);
    QVERIFY(!anotherDialog);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QString::fromUtf8("信息"));
    QCOMPARE(answerer.seen().first().text, text);
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Information);
    QVERIFY(snapshot(window) == before);
}

void tst_FontFiles::uninstallRemovesFamilyAndReinstallBringsItBack()
{
    const QString family = QStringLiteral("Fixture Install A");
    const QString path = fixturePath("install/FixtureInstallA.ttf");

    // Seeds tags and favourites for the family about to be uninstalled and for a family that
    // stays.
    seedTagStore({{family, {"old"}}, {"Fixture Sans", {"kept"}}}, {family, "Fixture Sans"});
    MainWindow window;
    QVERIFY(!rowTexts(window).contains(family));
    install(window, {path});
    QVERIFY(rowTexts(window).contains(family));
    selectFamily(window, family);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QString::fromUtf8("确认卸载"));
    QCOMPARE(answerer.seen().first().text,
             QString::fromUtf8("确定要卸载字体 'Fixture Install A' 吗?"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Question);

    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    QVERIFY(!rowTexts(window).contains(family));
    // The family is gone from the process-wide font database, not only from the list.
    QVERIFY(!QFontDatabase::families().contains(family));
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    QVERIFY(MainWindowTestAccess::fontFileIds(window).isEmpty());
    // Only the uninstalled family loses its tags and favourite mark; Fixture Sans keeps both.
    QCOMPARE(MainWindowTestAccess::fontTags(window),
             (QMap<QString, QSet<QString>>{{"Fixture Sans", {"kept"}}}));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), QSet<QString>{"Fixture Sans"});

    // The tag store on disk follows at once.
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, quillary::settings::Organization,
                     quillary::settings::Application);
    QCOMPARE(stored.value(quillary::settings::Favorites).toStringList(),
             QStringList{"Fixture Sans"});

    // Installing the same file again brings the family back under the same path.
    install(window, {path});
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 1 个字体文件"));
    QVERIFY(rowTexts(window).contains(family));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window), Registry({{family, path}}));
}

void tst_FontFiles::uninstallRemovesEveryRegistrationOfTheFile()
{
    const QString family = QStringLiteral("Fixture Install B");
    const QString path = fixturePath("install/FixtureInstallB.ttf");

    MainWindow window;
    // The second install registers the same file again, so the family has two registrations.
    install(window, {path});
    install(window, {path});
    // The repeated install still counts one file.
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 1 个字体文件"));

    selectFamily(window, family);
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    // Uninstall must drop both registrations; a leftover one would keep the family in the font
    // database.
    QVERIFY(!QFontDatabase::families().contains(family));
    QVERIFY(!rowTexts(window).contains(family));
}

void tst_FontFiles::uninstallCollectionNamesAndRemovesBothFamilies()
{
    const QString path = fixturePath("install/FixturePair.ttc");
    const QString one = QStringLiteral("Fixture Pair One");
    const QString two = QStringLiteral("Fixture Pair Two");
    const QString other = fixturePath("install/FixtureInstallC.otf");

    // Both families of the collection are tagged and marked as favourites before the install.
    seedTagStore({{one, {"pair"}}, {two, {"pair"}}}, {one, two});
    MainWindow window;
    install(window, {path, other});
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             Registry({{one, path}, {two, path}, {"Fixture Install C", other}}));
    selectFamily(window, two);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(answerer.seen().size(), 1);
    // The confirmation names the partner family that shares the chosen family's file.
    QCOMPARE(answerer.seen().first().text,
             QString::fromUtf8("确定要卸载字体 'Fixture Pair Two' 吗?\n"
                               "同一文件中的以下字体也会被卸载: 'Fixture Pair One'"));
    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    const QStringList rows = rowTexts(window);
    QVERIFY(!rows.contains(one));
    QVERIFY(!rows.contains(two));
    QVERIFY(rows.contains(QStringLiteral("Fixture Install C")));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window),
             Registry({{"Fixture Install C", other}}));
    // Only the other file keeps its ids; the collection's ids are all released.
    QCOMPARE(MainWindowTestAccess::fontFileIds(window).keys(), QStringList{other});
    // Only the chosen family loses its tags and its favourite mark.
    QCOMPARE(MainWindowTestAccess::fontTags(window),
             (QMap<QString, QSet<QString>>{{one, {"pair"}}}));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), QSet<QString>{one});
}

void tst_FontFiles::uninstallSystemCopyLeavesSystemFamily()
{
    const QString family = QStringLiteral("Fixture Mono");
    MainWindow window;
    // Fixture Mono is a system family before anything is installed.
    QVERIFY(rowTexts(window).contains(family));
    install(window, {fixturePath("install/FixtureMonoCopy.ttf")});
    selectFamily(window, family);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    // The row stays after the uninstall, because the system copy still provides the family.
    QVERIFY(rowTexts(window).contains(family));
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    QVERIFY(MainWindowTestAccess::fontFileIds(window).isEmpty());

    // It is a system family again: a second attempt is refused.
    selectFamily(window, family);
    // The same answerer is reused; this time the refusal is an information box answered with Ok.
    answerer.answerMessageBox(QMessageBox::Ok);
    click(window, "uninstallButton");
    checkAnswered(answerer);
    QCOMPARE(answerer.seen().last().text, QString::fromUtf8("系统字体无法卸载"));
}

void tst_FontFiles::uninstallSecondFileFallsBackToFirst()
{
    const QString family = QStringLiteral("Fixture Install A");
    const QString original = fixturePath("install/FixtureInstallA.ttf");
    const QString copy = copyOfFixture("install/FixtureInstallA.ttf", "FixtureInstallA-copy.ttf");
    QVERIFY(!copy.isEmpty());

    MainWindow window;
    install(window, {original, copy});
    // Of two files of one family, the registry keeps the one installed last.
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window), Registry({{family, copy}}));

    // The family is still registered from the other file, so it stays installed and can be
    // uninstalled again instead of turning into a "system" font nobody can remove.
    DialogAnswerer answerer;
    // The first round removes the copy and leaves the original registered and listed; the second,
    // with an empty remaining path, removes the family completely.
    for (const QString &remaining : {original, QString()}) {
        selectFamily(window, family);
        answerer.answerMessageBox(QMessageBox::Yes);
        click(window, "uninstallButton");
        checkAnswered(answerer);
        QCOMPARE(answerer.seen().last().text,
                 QString::fromUtf8("确定要卸载字体 'Fixture Install A' 吗?"));
        QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
        // After the second round QMap::value gives an empty string, which matches the empty
        // remaining path.
        QCOMPARE(rowTexts(window).contains(family), !remaining.isEmpty());
        QCOMPARE(MainWindowTestAccess::installedFontFiles(window).value(family), remaining);
    }
    // The ids of both files are released after the two rounds.
    QVERIFY(MainWindowTestAccess::fontFileIds(window).isEmpty());
}

void tst_FontFiles::uninstallAnsweredNoChangesNothing()
{
    const QString family = QStringLiteral("Fixture Pair One");
    seedTagStore({{family, {"t"}}}, {family});
    MainWindow window;
    install(window, {fixturePath("install/FixturePair.ttc")});
    child<QLabel>(&window, "state_abel")->setText(QStringLiteral("before"));
    selectFamily(window, family);
    const Snapshot before = snapshot(window);

    DialogAnswerer answerer;
    // Answering No must leave every part of the state as it was.
    answerer.answerMessageBox(QMessageBox::No);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(answerer.seen().first().text,
             QString::fromUtf8("确定要卸载字体 'Fixture Pair One' 吗?\n"
                               "同一文件中的以下字体也会被卸载: 'Fixture Pair Two'"));
    QVERIFY(snapshot(window) == before);
    // The collection's family is still loaded in the font database.
    QVERIFY(QFontDatabase::families().contains(family));
}

void tst_FontFiles::uninstallKeepsTagsWhileFamilyListed_data()
{
    QTest::addColumn<bool>("systemFamily");
    QTest::newRow("system family with an installed copy") << true;
    QTest::newRow("family installed from two files") << false;
}

// The tags and the favourite mark belong to the family: uninstalling one file of it leaves them
// as long as the family is still listed, in memory and on disk, and they go with its last file.
void tst_FontFiles::uninstallKeepsTagsWhileFamilyListed()
{
    QFETCH(bool, systemFamily);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // In the system case the family stays listed through the system file; otherwise it stays
    // listed through a second installed copy.
    const QString family = systemFamily ? QStringLiteral("Fixture Mono") : QStringLiteral("Fixture Install A");
    const QString file = systemFamily ? fixturePath("install/FixtureMonoCopy.ttf")
                                      : fixturePath("install/FixtureInstallA.ttf");
    QStringList files{file};
    if (!systemFamily) {
        files << dir.filePath("FixtureInstallA-copy.ttf");
        QVERIFY(QFile::copy(file, files.last()));
    }

    seedTagStore({{family, {"kept"}}}, {family});
    MainWindow window;
    install(window, files);
    QVERIFY(rowTexts(window).contains(family));

    // Reads the favourites straight from settings on every call, so the test sees what is on disk
    // rather than the window's memory.
    auto stored = [] {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           quillary::settings::Organization, quillary::settings::Application);
        return settings.value(quillary::settings::Favorites).toStringList();
    };
    DialogAnswerer answerer;
    selectFamily(window, family);
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);

    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    // One file is gone, but the family is still listed, so its tags and favourite mark survive in
    // memory and in settings.
    QVERIFY(rowTexts(window).contains(family));
    QCOMPARE(MainWindowTestAccess::fontTags(window), (QMap<QString, QSet<QString>>{{family, {"kept"}}}));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), QSet<QString>{family});
    QCOMPARE(stored(), QStringList{family});

    // A system family cannot be uninstalled again, so the system case ends here.
    if (systemFamily)
        return;
    // The last file takes the family out of the list, and its tags and mark with it.
    selectFamily(window, family);
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);
    QVERIFY(!rowTexts(window).contains(family));
    QVERIFY(MainWindowTestAccess::fontTags(window).isEmpty());
    QVERIFY(MainWindowTestAccess::favoriteFonts(window).isEmpty());
    QVERIFY(stored().isEmpty());
}

// The system's Fixture Mono comes from the foundry QFXT; installing a Fixture Mono from
// another foundry splits the family into one row per foundry. The installed row is the one
// that can be uninstalled and exported, and what was kept for the plain name shows on both.
void tst_FontFiles::familySplitByFoundry()
{
    const QString source = fixturePath("install/FixtureMonoOtherFoundry.ttf");
    const QString installedRow = QStringLiteral("Fixture Mono [????]");
    const QString systemRow = QStringLiteral("Fixture Mono [QFXT]");

    // Tags and the favourite are kept under the plain family name, before any split exists.
    seedTagStore({{"Fixture Mono", {"old tag"}}}, {"Fixture Mono"});
    MainWindow window;
    install(window, {source});
    QVERIFY2(rowTexts(window).contains(installedRow), qPrintable(rowTexts(window).join(", ")));
    QVERIFY(rowTexts(window).contains(systemRow));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window), Registry({{installedRow, source}}));

    auto *list = child<QListWidget>(&window, "fontList");
    auto *info = child<QTextEdit>(&window, "infoTextEdit");
    for (const QString &row : {installedRow, systemRow}) {
        selectFamily(window, row);
        // Refreshes the info panel for the row directly, so it shows the tags kept under the plain
        // name even for a qualified row.
        MainWindowTestAccess::updateFontInfo(window, row);
        QVERIFY2(info->toPlainText().contains(QString::fromUtf8("标签: old tag")), qPrintable(row));
        // Both rows get the same blue foreground, so the plain name's favourite covers each split
        // row.
        QCOMPARE(list->currentItem()->foreground().color(), QColor(Qt::blue));
    }

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    selectFamily(window, installedRow);
    DialogAnswerer answerer;
    answerer.answerFileDialog({folder.path()});
    click(window, "exportFilesButton");
    checkAnswered(answerer);
    // The export copies the installed row's own file, byte for byte, under its original file name.
    QCOMPARE(fileContents(folder.filePath("FixtureMonoOtherFoundry.ttf")), fileContents(source));

    selectFamily(window, installedRow);
    answerer.answerMessageBox(QMessageBox::Yes);
    click(window, "uninstallButton");
    checkAnswered(answerer);
    QCOMPARE(statusText(window), QString::fromUtf8("字体已卸载"));
    // With the second foundry gone, the family is listed under its plain name again.
    QVERIFY(rowTexts(window).contains("Fixture Mono"));
    QVERIFY(!rowTexts(window).contains(installedRow));
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    // The system family is still listed, so the tags kept under the plain name remain.
    QCOMPARE(MainWindowTestAccess::fontTags(window).value("Fixture Mono"), QSet<QString>{"old tag"});
}

// A family whose name begins with "." is never listed, so its file is no install to report.
void tst_FontFiles::hiddenFamilyNotCounted()
{
    MainWindow window;
    install(window, {fixturePath("system/FixtureHidden.ttf")});
    // The hidden family leaves nothing listed, so the install reports failure and records nothing.
    QCOMPARE(statusText(window), QString::fromUtf8("字体安装失败"));
    QVERIFY(MainWindowTestAccess::installedFontFiles(window).isEmpty());
    QVERIFY(MainWindowTestAccess::fontFileIds(window).isEmpty());

    // In a mixed batch only the file with a listed family is counted.
    install(window, {fixturePath("system/FixtureHidden.ttf"), fixturePath("install/FixtureInstallB.ttf")});
    QCOMPARE(statusText(window), QString::fromUtf8("成功安装 1 个字体文件"));
}

void tst_FontFiles::exportCopiesFileAndOpensFolder_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("family");
    QTest::newRow("single family file") << "install/FixtureInstallC.otf" << "Fixture Install C";
    QTest::newRow("collection by its first family") << "install/FixturePair.ttc" << "Fixture Pair One";
    QTest::newRow("collection by its second family") << "install/FixturePair.ttc" << "Fixture Pair Two";
}

void tst_FontFiles::exportCopiesFileAndOpensFolder()
{
    QFETCH(QString, file);
    QFETCH(QString, family);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = fixturePath(file);
    // The export keeps the source's file name inside the chosen folder.
    const QString destination = folder.path() + QLatin1Char('/') + QFileInfo(source).fileName();

    MainWindow window;
    install(window, {source});
    const Registry registry = MainWindowTestAccess::installedFontFiles(window);
    selectFamily(window, family);

    DialogAnswerer answerer;
    answerer.answerFileDialog({folder.path()});
    click(window, "exportFilesButton");
    checkAnswered(answerer);

    QCOMPARE(answerer.seen().first().title, QString::fromUtf8("选择导出目录"));
    QCOMPARE(statusText(window), QString::fromUtf8("字体文件已导出到: ") + destination);
    QCOMPARE(fileContents(destination), fileContents(source));
    QVERIFY(!fileContents(source).isEmpty());
    // The folder holds exactly the exported file, so no temporary or partial file is left behind.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(source).fileName()});
    // After a successful export the chosen folder is opened once.
    QCOMPARE(m_openedUrls.urls(), QList<QUrl>{QUrl::fromLocalFile(folder.path())});
    // Exporting does not change which files are registered.
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window), registry);
}

void tst_FontFiles::exportNeverOverwrites_data()
{
    QTest::addColumn<bool>("exportFirst");
    QTest::newRow("second export into the same folder") << true;
    QTest::newRow("another file of that name already there") << false;
}

void tst_FontFiles::exportNeverOverwrites()
{
    QFETCH(bool, exportFirst);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString source = fixturePath("install/FixtureInstallA.ttf");
    const QString destination = folder.filePath("FixtureInstallA.ttf");

    MainWindow window;
    install(window, {source});
    selectFamily(window, QStringLiteral("Fixture Install A"));

    DialogAnswerer answerer;
    // Either an earlier export or an unrelated file already holds the destination name.
    if (exportFirst) {
        answerer.answerFileDialog({folder.path()});
        click(window, "exportFilesButton");
        checkAnswered(answerer);
        QCOMPARE(statusText(window), QString::fromUtf8("字体文件已导出到: ") + destination);
    } else {
        QFile existing(destination);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("not the font");
    }
    // Kept so that a change to the existing file, even a partial write, would show.
    const QByteArray first = fileContents(destination);
    const qsizetype openedBefore = m_openedUrls.urls().size();

    answerer.answerFileDialog({folder.path()});
    click(window, "exportFilesButton");
    checkAnswered(answerer);

    // The second export fails instead of replacing the file or writing one under another name.
    QCOMPARE(statusText(window), QString::fromUtf8("导出失败"));
    QCOMPARE(fileContents(destination), first);
    // A failed export opens no folder.
    QCOMPARE(m_openedUrls.urls().size(), openedBefore);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"FixtureInstallA.ttf"});
}

void tst_FontFiles::exportCancelledChangesNothing()
{
    MainWindow window;
    install(window, {fixturePath("install/FixtureInstallA.ttf")});
    selectFamily(window, QStringLiteral("Fixture Install A"));
    child<QLabel>(&window, "state_abel")->setText(QStringLiteral("before"));
    const Snapshot before = snapshot(window);

    DialogAnswerer answerer;
    answerer.answerFileDialog({});
    click(window, "exportFilesButton");
    checkAnswered(answerer);

    QVERIFY(snapshot(window) == before);
    QVERIFY(m_openedUrls.urls().isEmpty());
}

// An installed file that was replaced by a named pipe while the program ran: the export neither
// waits for a writer nor copies what one might send, and reports the usual failure.
void tst_FontFiles::exportOfPipeFailsWithoutWaiting()
{
    QTemporaryDir dir;
    QTemporaryDir folder;
    QVERIFY(dir.isValid() && folder.isValid());
    const QString path = dir.filePath("FixtureInstallA.ttf");
    QVERIFY(QFile::copy(fixturePath("install/FixtureInstallA.ttf"), path));

    MainWindow window;
    install(window, {path});
    // The panels read the family once it is selected; that happens before the swap, so only
    // the export meets the pipe.
    selectFamily(window, QStringLiteral("Fixture Install A"));
    // Gives the window time to finish its reads of the selected family before the file is swapped.
    QTest::qWait(200);
    QVERIFY(QFile::remove(path));
    // Puts a named pipe at the registered path, so the export meets a FIFO instead of a font file.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    // Should the export open the pipe and wait, this writer releases it after a while with a
    // few bytes, so the test fails on the copy instead of hanging.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        // Waits up to 40 times 50 ms, about 2 seconds, and stops early once the export has
        // returned.
        for (int i = 0; i < 40 && !done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // O_NONBLOCK makes this open fail at once when no reader has the pipe open, so the writer
        // itself never blocks.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
            (void)!::write(fd, "garbage", 7);
            ::close(fd);
        }
    });

    DialogAnswerer answerer;
    answerer.answerFileDialog({folder.path()});
    QElapsedTimer timer;
    timer.start();
    click(window, "exportFilesButton");
    // Stops the writer's wait, so join returns within about one 50 ms sleep when the export did
    // not wait.
    done = true;
    writer.join();
    checkAnswered(answerer);

    QCOMPARE(statusText(window), QString::fromUtf8("导出失败"));
    // Hidden and system entries are listed too, so a leftover temporary file would also fail the
    // check.
    QVERIFY(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
    QVERIFY(m_openedUrls.urls().isEmpty());
    // The writer would release a waiting export only after about 2 seconds, so a shorter time
    // shows the export did not wait on the pipe.
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

QUILLARY_TEST_MAIN(tst_FontFiles)
#include "tst_fontfiles.moc"
