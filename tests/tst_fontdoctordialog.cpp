/*
 * Drives the font doctor's dialog over the doctor fixtures. scannedDialog builds and shows a
 * dialog and waits up to 30 seconds for its scan to end, and each slot then reads the tree,
 * actions and signals of that finished dialog. The actions work on the tree's current item, so
 * slots set the current row first and then trigger a QAction found by object name. Disable
 * requests leave the dialog as disableFilesRequested signals caught by QSignalSpy, and
 * markDisabled feeds the outcome back into the tree; m_openedUrls records the folders the dialog
 * asks to open.
 */
#include "testsupport.h"

#include "core/fontsetlock.h"
#include "widgets/fontdoctordialog.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QUrl>

#include <memory>

using namespace quillary::test;
using quillary::DisabledFamily;
using quillary::FontDoctorDialog;

// Lets a data row carry a list of DisabledFamily and lets QVariant::value convert the spied signal
// argument back to one.
Q_DECLARE_METATYPE(QList<DisabledFamily>)

// The font doctor's dialog over the doctor fixtures (doctor/fonts.conf, from the CTest
// environment): the tree it fills, the actions per finding, the report, and Cancel.
class tst_FontDoctorDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void treeGroupsFindingsByKind();
    void disableOthersKeepsTheFileInUse_data();
    void disableOthersKeepsTheFileInUse();
    void damagedFileIsDisabledItself();
    void showFolderAndCopyPaths();
    void exportWritesTheReport();
    void cancelLeavesAnEmptyTree();

private:
    static QString fontsFolder() { return fixturePath(QStringLiteral("doctor/fonts")); }
    // A dialog over the fixtures whose scan has ended.
    static std::unique_ptr<FontDoctorDialog> scannedDialog();
    // The finding row whose first column reads subject; fails the test when there is none.
    static QTreeWidgetItem *findingRow(QTreeWidget *tree, const QString &subject);

    // Records the URLs the dialog asks to open; init empties it before every slot, so each slot
    // sees only its own.
    OpenedUrls m_openedUrls;
};

void tst_FontDoctorDialog::initTestCase()
{
    // Registered at run time as well, because QSignalSpy needs the type's id to store the argument
    // of disableFilesRequested.
    qRegisterMetaType<QList<DisabledFamily>>();
    // The expected texts here and throughout the file are the Simplified Chinese ones this run
    // shows.
    QCOMPARE(FontDoctorDialog::actionText(), QString::fromUtf8("字体体检…"));
}

void tst_FontDoctorDialog::init()
{
    m_openedUrls.clear();
}

std::unique_ptr<FontDoctorDialog> tst_FontDoctorDialog::scannedDialog()
{
    // Only the fixture folder is scanned.
    quillary::DoctorOptions options;
    options.checkedFolders = {fontsFolder()};
    auto dialog = std::make_unique<FontDoctorDialog>(options, nullptr);
    dialog->show();
    // qWaitFor keeps the event loop running while it polls, so the scan's results can reach the
    // dialog; after 30 seconds the test fails.
    if (!QTest::qWaitFor([&] { return !dialog->isScanning(); }, 30000))
        failTest(QStringLiteral("the scan did not end"));
    return dialog;
}

QTreeWidgetItem *tst_FontDoctorDialog::findingRow(QTreeWidget *tree, const QString &subject)
{
    for (int top = 0; top < tree->topLevelItemCount(); ++top) {
        for (int i = 0; i < tree->topLevelItem(top)->childCount(); ++i) {
            if (tree->topLevelItem(top)->child(i)->text(0) == subject)
                return tree->topLevelItem(top)->child(i);
        }
    }
    // failTest records the failure; the static placeholder gives callers a valid item should
    // control come back here.
    failTest(QStringLiteral("no finding row \"%1\"").arg(subject));
    static QTreeWidgetItem placeholder;
    return &placeholder;
}

void tst_FontDoctorDialog::treeGroupsFindingsByKind()
{
    const auto dialog = scannedDialog();
    QCOMPARE(dialog->objectName(), QStringLiteral("fontDoctorDialog"));
    QVERIFY(dialog->isModal());
    auto *tree = child<QTreeWidget>(dialog.get(), "doctorTree");

    QStringList kinds;
    for (int top = 0; top < tree->topLevelItemCount(); ++top)
        kinds << tree->topLevelItem(top)->text(0);
    // One top-level row per kind, in the report's order of kinds, with its count of findings in
    // brackets; the three damaged files share a single row.
    const QStringList expected{QString::fromUtf8("完全相同的文件 (1)"),
                               QString::fromUtf8("PostScript 名称相同 (1)"),
                               QString::fromUtf8("字族和样式相同 (1)"),
                               QString::fromUtf8("被新版本遮盖的旧版本 (1)"),
                               QString::fromUtf8("可变字体与静态字体并存 (1)"),
                               QString::fromUtf8("损坏的文件 (3)")};
    QCOMPARE(kinds, expected);

    // Columns of a file row as read here: 0 the file name, 1 the version, 2 a value that must not
    // be empty, 3 the size in the locale's format, 4 the folder with native separators, 5 the
    // state.
    QTreeWidgetItem *versions = findingRow(tree, "Doctor Versioned Regular");
    QCOMPARE(versions->childCount(), 2);
    QCOMPARE(versions->child(0)->text(0), QStringLiteral("DoctorVersioned.ttf"));
    QCOMPARE(versions->child(0)->text(1), QStringLiteral("2.000"));
    QCOMPARE(versions->child(0)->text(4), QDir::toNativeSeparators(fontsFolder()));
    QCOMPARE(versions->child(0)->text(5), QString::fromUtf8("在用"));
    QCOMPARE(versions->child(1)->text(1), QStringLiteral("1.000"));
    QVERIFY(!versions->child(1)->text(2).isEmpty());
    QCOMPARE(versions->child(1)->text(3),
             QLocale().formattedDataSize(QFileInfo(fontsFolder() + "/DoctorVersionedOld.ttf").size()));

    // On a damaged finding the state column names the problem itself, such as the table that
    // failed validation.
    QCOMPARE(findingRow(tree, "DoctorBrokenGsub.ttf")->text(5), QString::fromUtf8("表未通过验证: GSUB"));
    QCOMPARE(findingRow(tree, "DoctorTruncated.ttf")->text(5), QString::fromUtf8("fontconfig 跳过了此文件"));
    // Eight findings in all: five kinds with one each, plus the three damaged files.
    QVERIFY(child<QLabel>(dialog.get(), "doctorStatusLabel")->text().contains(QString::fromUtf8("发现 8 个问题")));
    // Once the scan has ended, Cancel is disabled and the progress bar stands at its maximum.
    QVERIFY(!child<QPushButton>(dialog.get(), "doctorCancelButton")->isEnabled());
    auto *progress = child<QProgressBar>(dialog.get(), "doctorProgress");
    QCOMPARE(progress->value(), progress->maximum());
}

void tst_FontDoctorDialog::disableOthersKeepsTheFileInUse_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<int>("selectedFile"); // -1: the finding row itself
    QTest::addColumn<QList<DisabledFamily>>("requested");

    // Each row expects a single DisabledFamily holding the family and the files that go; the file
    // left out of it is the one that stays.
    const QString dir = fontsFolder() + QLatin1Char('/');
    QTest::newRow("older version: the newer one stays")
        << "Doctor Versioned Regular" << -1
        << QList<DisabledFamily>{{"Doctor Versioned", {dir + "DoctorVersionedOld.ttf"}, true}};
    QTest::newRow("older version: the selected file stays")
        << "Doctor Versioned Regular" << 1
        << QList<DisabledFamily>{{"Doctor Versioned", {dir + "DoctorVersioned.ttf"}, true}};
    QTest::newRow("identical copies: the first stays")
        << "DoctorCopy.ttf" << -1
        << QList<DisabledFamily>{{"Doctor Copy", {dir + "b/DoctorCopy.ttf"}, true}};
    QTest::newRow("variable beside static: the variable font stays")
        << "Doctor Flex" << -1
        << QList<DisabledFamily>{{"Doctor Flex", {dir + "DoctorFlex-Bold.ttf"}, true}};
}

void tst_FontDoctorDialog::disableOthersKeepsTheFileInUse()
{
    QFETCH(QString, subject);
    QFETCH(int, selectedFile);
    QFETCH(QList<DisabledFamily>, requested);

    const auto dialog = scannedDialog();
    auto *tree = child<QTreeWidget>(dialog.get(), "doctorTree");
    QTreeWidgetItem *row = findingRow(tree, subject);
    // With the finding row current, the dialog picks the file that stays; with a file row current,
    // that file stays instead. For example, row 1 of the older-version finding keeps
    // DoctorVersionedOld.ttf and disables DoctorVersioned.ttf.
    tree->setCurrentItem(selectedFile < 0 ? row : row->child(selectedFile));
    auto *disableOthers = dialog->findChild<QAction *>("disableOtherFilesAction");
    QVERIFY(disableOthers);
    QVERIFY(disableOthers->isEnabled());
    // On a duplicate finding only disable-others is offered, never disable-this-file.
    QVERIFY(!dialog->findChild<QAction *>("disableThisFileAction")->isEnabled());

    QSignalSpy spy(dialog.get(), &FontDoctorDialog::disableFilesRequested);
    disableOthers->trigger();
    // The request leaves as exactly one signal carrying the expected list.
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<DisabledFamily>>(), requested);

    // Once the window has written the rule, the tree says so.
    dialog->markDisabled(requested.first().files);
    bool marked = false;
    for (int i = 0; i < row->childCount(); ++i) {
        // A file row matches the disabled path either by its name joined to the fixture folder or
        // by its tooltip; the last matching row decides marked.
        if (fontsFolder() + QLatin1Char('/') + row->child(i)->text(0) == requested.first().files.first()
            || row->child(i)->toolTip(0) == requested.first().files.first())
            marked = row->child(i)->text(5).contains(QString::fromUtf8("已停用"));
    }
    QVERIFY(marked);
}

void tst_FontDoctorDialog::damagedFileIsDisabledItself()
{
    const auto dialog = scannedDialog();
    auto *tree = child<QTreeWidget>(dialog.get(), "doctorTree");
    auto *disableFile = dialog->findChild<QAction *>("disableThisFileAction");
    QVERIFY(disableFile);

    tree->setCurrentItem(findingRow(tree, "DoctorTruncated.ttf"));
    QVERIFY2(!disableFile->isEnabled(), "fontconfig skips that file already");

    // A damaged file that fontconfig did load can be disabled on its own, while disable-others
    // stays off for its single-file finding.
    tree->setCurrentItem(findingRow(tree, "DoctorBrokenGsub.ttf"));
    QVERIFY(disableFile->isEnabled());
    QVERIFY(!dialog->findChild<QAction *>("disableOtherFilesAction")->isEnabled());
    QSignalSpy spy(dialog.get(), &FontDoctorDialog::disableFilesRequested);
    disableFile->trigger();
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).value<QList<DisabledFamily>>(),
             (QList<DisabledFamily>{{"Doctor Broken Gsub",
                                     {fontsFolder() + QStringLiteral("/DoctorBrokenGsub.ttf")}, true}}));
}

void tst_FontDoctorDialog::showFolderAndCopyPaths()
{
    const auto dialog = scannedDialog();
    auto *tree = child<QTreeWidget>(dialog.get(), "doctorTree");
    QTreeWidgetItem *copies = findingRow(tree, "DoctorCopy.ttf");

    // With the second copy's file row current, show-folder opens that file's own folder b.
    tree->setCurrentItem(copies->child(1));
    dialog->findChild<QAction *>("showFolderAction")->trigger();
    QCOMPARE(m_openedUrls.urls(), QList<QUrl>{QUrl::fromLocalFile(fontsFolder() + QStringLiteral("/b"))});

    // With a file row current, copy-paths puts only that file's path on the clipboard.
    dialog->findChild<QAction *>("copyPathsAction")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), fontsFolder() + QStringLiteral("/b/DoctorCopy.ttf"));
    // With the finding row current, copy-paths gives every file's path, one per line, in the
    // finding's order.
    tree->setCurrentItem(copies);
    dialog->findChild<QAction *>("copyPathsAction")->trigger();
    QCOMPARE(QApplication::clipboard()->text(), fontsFolder() + QStringLiteral("/a/DoctorCopy.ttf\n")
                                                    + fontsFolder() + QStringLiteral("/b/DoctorCopy.ttf"));
}

void tst_FontDoctorDialog::exportWritesTheReport()
{
    const auto dialog = scannedDialog();
    // The report holds its title, the kind headings with counts, a subject and a problem, and file
    // lines of path and version joined by " | ".
    const QString text = dialog->reportText();
    for (const char *expected : {"字体体检报告", "完全相同的文件 (1)", "损坏的文件 (3)",
                                 "Doctor Versioned Regular", "表未通过验证: GSUB"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
    QVERIFY(text.contains(fontsFolder() + QStringLiteral("/DoctorVersionedOld.ttf | 1.000")));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // The answerer supplies the save path when the file dialog opens; pending 0 afterwards shows
    // the dialog was asked.
    DialogAnswerer answerer;
    answerer.answerFileDialog({path});
    dialog->findChild<QAction *>("exportReportAction")->trigger();
    QCOMPARE(answerer.pending(), 0);
    // The saved file holds exactly the report text, read back as UTF-8.
    QCOMPARE(QString::fromUtf8(fileContents(path)), text);
}

// The scan waits for the font set while the test holds it, so Cancel is sure to come first.
void tst_FontDoctorDialog::cancelLeavesAnEmptyTree()
{
    quillary::DoctorOptions options;
    options.checkedFolders = {fontsFolder()};
    std::unique_ptr<FontDoctorDialog> dialog;
    {
        // The write lock lasts to the end of this block, so the scan cannot go on inside it; that
        // is why scanFinished has not yet fired at the check below.
        const QWriteLocker holding(&quillary::fontSetLock());
        dialog = std::make_unique<FontDoctorDialog>(options, nullptr);
        dialog->show();
        QVERIFY(dialog->isScanning());
        auto *cancel = child<QPushButton>(dialog.get(), "doctorCancelButton");
        QVERIFY(cancel->isEnabled());
        QSignalSpy finished(dialog.get(), &FontDoctorDialog::scanFinished);
        // Cancel disables itself at once, even though the scan cannot stop until the lock is
        // released.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!cancel->isEnabled());
        QCOMPARE(finished.size(), 0);
    }
    // Once the lock is released, the scan sees the cancel and ends; up to 30 seconds are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isScanning(), 30000);
    QVERIFY(dialog->report().cancelled);
    // A cancelled scan leaves the tree empty, shows the cancelled status and offers no export.
    QCOMPARE(child<QTreeWidget>(dialog.get(), "doctorTree")->topLevelItemCount(), 0);
    QCOMPARE(child<QLabel>(dialog.get(), "doctorStatusLabel")->text(), QString::fromUtf8("检查已取消"));
    QVERIFY(!dialog->findChild<QAction *>("exportReportAction")->isEnabled());
}

QUILLARY_TEST_MAIN(tst_FontDoctorDialog)
#include "tst_fontdoctordialog.moc"
