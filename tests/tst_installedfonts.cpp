/*
 * Checks InstalledFonts without a window, using real fixture files in the process's font database.
 * It covers which files are accepted, the family-to-file registry, the ids kept per file, and
 * copies made into the user font folder. Uninstalling takes two steps: planUninstall() works out
 * paths, lost families and the remaining registry without changing anything, then uninstall()
 * carries the plan out. init() and cleanup() empty the folder and drop application fonts, so no
 * test sees another's registrations. The copy-failure cases mount a small file system over the
 * folder to force read-only or full-disk errors, and skip when mounting is not allowed.
 */
#include "testsupport.h"

#include "core/installedfonts.h"
#include "core/userfontfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

using Registry = QMap<QString, QString>;
using FailureKind = InstalledFonts::CopyFailure::Kind;
using Outcome = InstalledFonts::UninstallOutcome;

// The registry of installed font files without a window: real fixture files registered with the
// process's font database, and copies for every program in the temporary home's font folder.
class tst_InstalledFonts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void registerFiles_data();
    void registerFiles();
    void rowsOfFileNamesEachListedRowOnce();
    void fileRegisteredTwiceIsUnregisteredWhole();
    void sameFamilyFromTwoFilesLastRegisteredWins();
    void uninstallOfProcessInstall();
    void uninstallOfCopyForEveryProgram();
    void copyFailure_data();
    void copyFailure();
    void copiesThatCannotGoStayInstalled();

private:
    static QString folder() { return userFontFolder(); }
    // The listing includes hidden and system files and is sorted by name. A leftover partial or
    // hidden file therefore fails the exact comparisons below.
    static QStringList folderEntries();

    // Mounts made by the copy tests; cleanup() removes them all.
    TmpfsMounts m_mounts;
};

void tst_InstalledFonts::init()
{
    // Each test starts with no copies in the folder, whatever an earlier run left there.
    QDir(folder()).removeRecursively();
}

// Application fonts belong to the process: without this a file registered by one test would
// still be listed in the next.
void tst_InstalledFonts::cleanup()
{
    // Unmounting comes first, so the removal below acts on the folder itself rather than on a
    // read-only or full mount.
    m_mounts.unmountAll();
    QDir(folder()).removeRecursively();
    refreshFontconfigFolder(folder());
    removeApplicationFonts();
}

QStringList tst_InstalledFonts::folderEntries()
{
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void tst_InstalledFonts::registerFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<QStringList>("refused");
    // The registry maps each listed family row to the file it comes from.
    QTest::addColumn<Registry>("registry");

    const QString a = fixturePath("install/FixtureInstallA.ttf");
    const QString pair = fixturePath("install/FixturePair.ttc");
    const QString hidden = fixturePath("system/FixtureHidden.ttf");
    const QString otherFoundry = fixturePath("install/FixtureMonoOtherFoundry.ttf");
    const QString monoCopy = fixturePath("install/FixtureMonoCopy.ttf");
    const QString notAFont = fixturePath("bad/random.ttf");
    const QString aFolder = fixturePath("bad/folder.ttf");
    const QString missing = fixturePath("install/Missing.ttf");

    // The count is of accepted files, not families: the two-family collection still counts 1.
    QTest::newRow("one family") << QStringList{a} << 1 << QStringList{}
                                << Registry{{"Fixture Install A", a}};
    QTest::newRow("collection of two families")
        << QStringList{pair} << 1 << QStringList{}
        << Registry{{"Fixture Pair One", pair}, {"Fixture Pair Two", pair}};
    QTest::newRow("copy of a system family") << QStringList{monoCopy} << 1 << QStringList{}
                                             << Registry{{"Fixture Mono", monoCopy}};
    // The row name here differs from the plain family name, following the split by foundry.
    QTest::newRow("family of another foundry splits by foundry")
        << QStringList{otherFoundry} << 1 << QStringList{}
        << Registry{{"Fixture Mono [????]", otherFoundry}};
    // This file loads, yet it gives no listed row, so it is refused like a broken file.
    QTest::newRow("hidden family is no install") << QStringList{hidden} << 0 << QStringList{hidden}
                                                 << Registry{};
    QTest::newRow("not a font") << QStringList{notAFont} << 0 << QStringList{notAFont}
                                << Registry{};
    QTest::newRow("folder named like a font") << QStringList{aFolder} << 0
                                              << QStringList{aFolder} << Registry{};
    QTest::newRow("missing file") << QStringList{missing} << 0 << QStringList{missing}
                                  << Registry{};
    // The expected refused list is not in input order; exact order is compared.
    QTest::newRow("refused files beside a good one")
        << QStringList{hidden, a, notAFont} << 1 << QStringList{notAFont, hidden}
        << Registry{{"Fixture Install A", a}};
}

void tst_InstalledFonts::registerFiles()
{
    QFETCH(QStringList, files);
    QFETCH(int, accepted);
    QFETCH(QStringList, refused);
    QFETCH(Registry, registry);

    InstalledFonts fonts;
    QStringList refusedFiles;
    QCOMPARE(fonts.registerFiles(files, &refusedFiles), accepted);
    QCOMPARE(refusedFiles, refused);
    QCOMPARE(fonts.files(), registry);
    for (auto it = registry.cbegin(); it != registry.cend(); ++it) {
        QVERIFY(fonts.isInstalled(it.key()));
        QCOMPARE(fonts.fileOf(it.key()), it.value());
        // Here each file was registered once, so it holds exactly one id.
        QCOMPARE(fonts.ids().value(it.value()).size(), 1);
        QVERIFY2(QFontDatabase::families().contains(it.key()), qPrintable(it.key()));
    }
    // A refused file leaves no registration behind it.
    QCOMPARE(fonts.ids().size(), QSet<QString>(registry.cbegin(), registry.cend()).size());
    for (const QString &path : std::as_const(refused))
        QVERIFY2(!fonts.ids().contains(path), qPrintable(path));
}

void tst_InstalledFonts::rowsOfFileNamesEachListedRowOnce()
{
    const QString pair = fixturePath("install/FixturePair.ttc");
    const QString otherFoundry = fixturePath("install/FixtureMonoOtherFoundry.ttf");
    const QString hidden = fixturePath("system/FixtureHidden.ttf");
    // The same collection is registered twice, so it has two ids. rowsOfFile must still name each
    // of its rows once.
    const int pairFirst = QFontDatabase::addApplicationFont(pair);
    const int pairSecond = QFontDatabase::addApplicationFont(pair);
    const int foundryId = QFontDatabase::addApplicationFont(otherFoundry);
    const int hiddenId = QFontDatabase::addApplicationFont(hidden);
    // -1 is the value addApplicationFont returns when a file cannot be registered.
    QVERIFY(pairFirst != -1 && pairSecond != -1 && foundryId != -1 && hiddenId != -1);
    const QStringList listed = QFontDatabase::families();

    QCOMPARE(InstalledFonts::rowsOfFile(pair, {pairFirst, pairSecond}, listed),
             (QStringList{"Fixture Pair One", "Fixture Pair Two"}));
    QCOMPARE(InstalledFonts::rowsOfFile(otherFoundry, {foundryId}, listed),
             QStringList{"Fixture Mono [????]"});
    // The hidden file has a valid id but no listed family, so it has no rows.
    QCOMPARE(InstalledFonts::rowsOfFile(hidden, {hiddenId}, listed), QStringList{});
}

// A file installed twice holds two registrations; uninstalling it removes both, so the family
// leaves the font database.
void tst_InstalledFonts::fileRegisteredTwiceIsUnregisteredWhole()
{
    const QString a = fixturePath("install/FixtureInstallA.ttf");
    InstalledFonts fonts;
    QCOMPARE(fonts.registerFiles({a}, nullptr), 1);
    QCOMPARE(fonts.registerFiles({a}, nullptr), 1);
    // The second registration adds a second id under the same file. The registry still has a
    // single row.
    QCOMPARE(fonts.ids().value(a).size(), 2);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", a}}));

    const InstalledFonts::UninstallPlan plan =
        fonts.planUninstall(QStringLiteral("Fixture Install A"), QStringLiteral("Fixture Install A"));
    QCOMPARE(plan.paths, QStringList{a});
    // Registered in the process only, not copied into the user folder.
    QVERIFY(!plan.copiedForAll);
    QCOMPARE(fonts.uninstall(plan), Outcome::Uninstalled);
    QVERIFY(fonts.files().isEmpty());
    QVERIFY(fonts.ids().isEmpty());
    // Both ids were removed; if one were left, the family would still be listed.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Fixture Install A")));
}

// The registry names one file per row: the one registered last. Each registration of a file
// keeps its own id.
void tst_InstalledFonts::sameFamilyFromTwoFilesLastRegisteredWins()
{
    const QString original = fixturePath("install/FixtureInstallA.ttf");
    const QString copy = copyOfFixture("install/FixtureInstallA.ttf", "FixtureInstallA-copy.ttf");
    QVERIFY(!copy.isEmpty());

    InstalledFonts fonts;
    // With original then copy, the copy is registered last, so the row names the copy.
    QCOMPARE(fonts.registerFiles({original, copy}, nullptr), 2);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", copy}}));

    // Registering the original again makes it the latest: the row names it, and it now holds 2 ids
    // to the copy's 1.
    QCOMPARE(fonts.registerFiles({original}, nullptr), 1);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", original}}));
    QCOMPARE(fonts.ids().value(original).size(), 2);
    QCOMPARE(fonts.ids().value(copy).size(), 1);

    // Uninstalling the row takes its file; the family stays, now from the other file.
    const InstalledFonts::UninstallPlan plan =
        fonts.planUninstall(QStringLiteral("Fixture Install A"), QStringLiteral("Fixture Install A"));
    // Only the row's current file is planned for removal; the copy keeps providing the family.
    QCOMPARE(plan.paths, QStringList{original});
    QCOMPARE(fonts.uninstall(plan), Outcome::Uninstalled);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", copy}}));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Fixture Install A")));
}

// A process install: the plan names the row's file only, keeps the others with their rows, and
// says which other families go with the file. Nothing changes before uninstall().
void tst_InstalledFonts::uninstallOfProcessInstall()
{
    const QString pair = fixturePath("install/FixturePair.ttc");
    const QString b = fixturePath("install/FixtureInstallB.ttf");
    InstalledFonts fonts;
    QCOMPARE(fonts.registerFiles({pair, b}, nullptr), 2);
    const Registry before = fonts.files();

    const InstalledFonts::UninstallPlan plan =
        fonts.planUninstall(QStringLiteral("Fixture Pair One"), QStringLiteral("Fixture Pair One"));
    QCOMPARE(plan.family, QStringLiteral("Fixture Pair One"));
    QCOMPARE(plan.paths, QStringList{pair});
    QVERIFY(!plan.copiedForAll);
    // alsoRemoved lists the other families that go with the file. The removal's registry and
    // remainingFiles show what stays afterwards.
    QCOMPARE(plan.removal.alsoRemoved, QStringList{"Fixture Pair Two"});
    QCOMPARE(plan.removal.registry, (Registry{{"Fixture Install B", b}}));
    QCOMPARE(plan.remainingFiles, (QMap<QString, QStringList>{{b, {"Fixture Install B"}}}));
    // Planning alone left the registry and the font database untouched.
    QCOMPARE(fonts.files(), before);
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Fixture Pair Two")));

    QCOMPARE(fonts.uninstall(plan), Outcome::Uninstalled);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install B", b}}));
    QCOMPARE(fonts.ids().keys(), QStringList{b});
    const QStringList families = QFontDatabase::families();
    QVERIFY(!families.contains(QStringLiteral("Fixture Pair One")));
    QVERIFY(!families.contains(QStringLiteral("Fixture Pair Two")));
    QVERIFY(families.contains(QStringLiteral("Fixture Install B")));
    // The source file is the user's own: a process install never deletes it.
    QVERIFY(QFileInfo::exists(pair));
}

// A copy for every program lives in the user's font folder and is what the registry names;
// uninstalling it deletes the copy, and a later start no longer finds it.
void tst_InstalledFonts::uninstallOfCopyForEveryProgram()
{
    const QString pair = fixturePath("install/FixturePair.ttc");
    const QString b = fixturePath("install/FixtureInstallB.ttf");
    const QString pairCopy = folder() + QStringLiteral("/FixturePair.ttc");
    const QString bCopy = folder() + QStringLiteral("/FixtureInstallB.ttf");
    InstalledFonts fonts;
    // true asks for copies in the user font folder; the registry then names the copies, not the
    // sources.
    const InstalledFonts::InstallResult result = fonts.install({pair, b}, true);
    QCOMPARE(result.accepted, 2);
    QVERIFY(result.failures.isEmpty());
    QCOMPARE(folderEntries(), (QStringList{"FixtureInstallB.ttf", "FixturePair.ttc"}));
    QCOMPARE(fonts.files(), (Registry{{"Fixture Pair One", pairCopy},
                                      {"Fixture Pair Two", pairCopy},
                                      {"Fixture Install B", bCopy}}));

    const InstalledFonts::UninstallPlan plan =
        fonts.planUninstall(QStringLiteral("Fixture Pair Two"), QStringLiteral("Fixture Pair Two"));
    // The plan marks a copy, so uninstall deletes it from the folder.
    QVERIFY(plan.copiedForAll);
    QCOMPARE(plan.paths, QStringList{pairCopy});
    QCOMPARE(plan.removal.alsoRemoved, QStringList{"Fixture Pair One"});
    QCOMPARE(fonts.uninstall(plan), Outcome::Uninstalled);
    QCOMPARE(folderEntries(), QStringList{"FixtureInstallB.ttf"});
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install B", bCopy}}));
    // Deleting the copy leaves the source fixture in place.
    QVERIFY(QFileInfo::exists(pair));

    // The next run registers what the folder still holds, and only that.
    removeApplicationFonts();
    InstalledFonts nextRun;
    nextRun.registerUserFontFolder();
    QCOMPARE(nextRun.files(), (Registry{{"Fixture Install B", bCopy}}));
}

void tst_InstalledFonts::copyFailure_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<FailureKind>("kind");
    // The options go to the mount. A read-only mount should give FolderNotWritable, and a 4k size
    // too small for the file should give DiskFull.
    QTest::newRow("read-only folder") << "ro,size=64k" << FailureKind::FolderNotWritable;
    QTest::newRow("full disk") << "size=4k" << FailureKind::DiskFull;
}

// A copy that cannot be made is reported by kind, leaves nothing in the folder and nothing
// registered.
void tst_InstalledFonts::copyFailure()
{
    QFETCH(QString, options);
    QFETCH(FailureKind, kind);
    if (!m_mounts.mount(folder(), options))
        QSKIP("this machine does not let the test mount a small file system");

    InstalledFonts fonts;
    const InstalledFonts::InstallResult result =
        fonts.install({fixturePath("install/FixtureInstallA.ttf")}, true);
    QCOMPARE(result.accepted, 0);
    QCOMPARE(result.failures.size(), 1);
    // The failure names the file by its base name, not its full path.
    QCOMPARE(result.failures.first().fileName, QStringLiteral("FixtureInstallA.ttf"));
    QCOMPARE(result.failures.first().kind, kind);
    // A failed copy leaves no partial file behind.
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(fonts.files().isEmpty());
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Fixture Install A")));
}

// Copies that cannot be deleted stay installed for every program, so they stay registered; once
// the folder can be written again, the uninstall goes through.
void tst_InstalledFonts::copiesThatCannotGoStayInstalled()
{
    // 1m is large enough for the copy to succeed.
    if (!m_mounts.mount(folder(), QStringLiteral("size=1m")))
        QSKIP("this machine does not let the test mount a small file system");
    const QString aCopy = folder() + QStringLiteral("/FixtureInstallA.ttf");
    InstalledFonts fonts;
    QCOMPARE(fonts.install({fixturePath("install/FixtureInstallA.ttf")}, true).accepted, 1);
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", aCopy}}));

    // Switching to read-only after the install makes deleting the copy fail.
    QVERIFY(TmpfsMounts::remount(folder(), QStringLiteral("ro")));
    InstalledFonts::UninstallPlan plan =
        fonts.planUninstall(QStringLiteral("Fixture Install A"), QStringLiteral("Fixture Install A"));
    // CopiesKept: the file stays, and so do its registry row and its font database family.
    QCOMPARE(fonts.uninstall(plan), Outcome::CopiesKept);
    QVERIFY(QFileInfo::exists(aCopy));
    QCOMPARE(fonts.files(), (Registry{{"Fixture Install A", aCopy}}));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Fixture Install A")));

    QVERIFY(TmpfsMounts::remount(folder(), QStringLiteral("rw")));
    // A fresh plan is made once the folder is writable again.
    plan = fonts.planUninstall(QStringLiteral("Fixture Install A"), QStringLiteral("Fixture Install A"));
    QCOMPARE(fonts.uninstall(plan), Outcome::Uninstalled);
    QVERIFY(folderEntries().isEmpty());
    QVERIFY(fonts.files().isEmpty());
}

QUILLARY_TEST_MAIN(tst_InstalledFonts)
#include "tst_installedfonts.moc"
