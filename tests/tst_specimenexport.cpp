/*
 * Runs the main window's specimen export end to end. Each test selects families in fontList,
 * queues an answer for the file dialog with DialogAnswerer and triggers specimenAction. It then
 * checks the status bar and inspects the written PDF with poppler's pdfinfo and pdftotext.
 * Cancelling either the file dialog or the progress dialog must leave no file behind. Each test
 * starts from fresh settings through FreshSettingsTest.
 */
#include "testsupport.h"

#include "core/fontsetlock.h"
#include "mainwindow.h"

#include <QAction>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quillary::test;

namespace {

// This is the action's label before any language is loaded, in simplified Chinese.
const QString ExportText = QStringLiteral("导出字体样张…");

// The output of a poppler tool run on a file; fails the test when the tool fails.
QString poppler(const QString &tool, const QStringList &arguments)
{
    // The tool is looked up on PATH. A missing tool, a run longer than 60 seconds or a nonzero
    // exit fails the test with the tool's error output, and an empty string is returned.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        failTest(tool + QStringLiteral(" is missing (poppler-utils)"));
        return QString();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        failTest(tool + QStringLiteral(" failed: ")
                 + QString::fromUtf8(process.readAllStandardError()));
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void selectFamilies(MainWindow &window, const QStringList &families)
{
    // The selection is cleared first, then the first family is made current before all of them are
    // selected, so the current item is always families.first().
    auto *list = child<QListWidget>(&window, "fontList");
    list->clearSelection();
    list->setCurrentItem(familyItem(list, families.first()));
    for (const QString &family : families)
        familyItem(list, family)->setSelected(true);
}

// The families of a sheet of several pages: Latin, fixed pitch and ideographs.
const QStringList SheetFamilies = {QStringLiteral("Fixture Sans"), QStringLiteral("Fixture Mono"),
                                   QStringLiteral("Fixture CJK")};

QAction *specimenAction(MainWindow &window)
{
    return child<QAction>(&window, "specimenAction");
}

} // namespace

class tst_SpecimenExport : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void initTestCase();

    void actionInHeaderAndContextMenu();
    void writesOnePagePerSelectedFamily();
    void addsThePdfSuffix();
    void cancelledDialogWritesNothing();
    void cancelledExportLeavesNoFile();
    void pagesNameEachFamilysFeatures();
};

// A family with features, and a face for the page's Chinese labels (the system fixtures lack
// most of their characters), as installed fonts.
void tst_SpecimenExport::initTestCase()
{
    // The features fixture and the labels face are installed through the app's own
    // addApplicationFontFile.
    for (const char *file : {"typography/FixtureFeatures.ttf", "specimen/FixtureLabels.ttf"})
        QVERIFY2(quillary::addApplicationFontFile(fixturePath(QLatin1String(file))) >= 0, file);
}

void tst_SpecimenExport::actionInHeaderAndContextMenu()
{
    MainWindow window;
    QAction *action = specimenAction(window);
    QCOMPARE(action->text(), ExportText);
    QVERIFY(headerMenu(window)->actions().contains(action));
    // loadLanguage is called by name, so it must stay invokable. The same action object is
    // expected to be retranslated and to stay in the header menu.
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("zh_TW")));
    QCOMPARE(action->text(), QStringLiteral("匯出字型樣張…"));
    QVERIFY(headerMenu(window)->actions().contains(action));
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
    QCOMPARE(action->text(), QStringLiteral("Export Specimen PDF…"));
}

void tst_SpecimenExport::writesOnePagePerSelectedFamily()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sheets.pdf"));
    MainWindow window;
    selectFamilies(window, SheetFamilies);
    DialogAnswerer answerer;
    answerer.answerFileDialog({path});
    specimenAction(window)->trigger();
    // A pending count of 0 shows the file dialog was actually shown and answered.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));

    // The only file in the folder is the PDF, so no temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheets.pdf")});
    QCOMPARE(statusText(window),
             QStringLiteral("字体样张已导出到: %1").arg(QDir::toNativeSeparators(path)));
    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    // Three selected families give three pages.
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    // Every family name and the "TrueType" format text must appear as extractable text.
    for (const QString &expected : SheetFamilies + QStringList{QStringLiteral("TrueType")})
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
}

void tst_SpecimenExport::addsThePdfSuffix()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    MainWindow window;
    selectFamilies(window, {QStringLiteral("Fixture Sans")});
    DialogAnswerer answerer;
    // The answer names no suffix, yet the written file is sheet.pdf.
    answerer.answerFileDialog({dir.filePath(QStringLiteral("sheet"))});
    specimenAction(window)->trigger();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("sheet.pdf")});
    const QString info = poppler(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("sheet.pdf"))});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
}

void tst_SpecimenExport::cancelledDialogWritesNothing()
{
    MainWindow window;
    selectFamilies(window, {QStringLiteral("Fixture Sans")});
    const QString before = statusText(window);
    DialogAnswerer answerer;
    // An empty answer list cancels the file dialog. The status text stays as it was, so nothing
    // was reported as written.
    answerer.answerFileDialog({});
    specimenAction(window)->trigger();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(statusText(window), before);
}

// Cancel in the progress dialog, pressed while the second family is being written.
void tst_SpecimenExport::cancelledExportLeavesNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cancelled.pdf"));
    MainWindow window;
    selectFamilies(window, SheetFamilies);
    DialogAnswerer answerer;
    answerer.answerFileDialog({path});
    int cancelled = 0;
    QTimer canceller;
    // With a 0 ms interval, the timer runs each time the export processes events. It cancels only
    // once the progress value reaches 1, after the first family, and the wasCanceled check makes
    // it count once.
    connect(&canceller, &QTimer::timeout, this, [&] {
        auto *progress = window.findChild<QProgressDialog *>(QStringLiteral("specimenProgress"));
        if (progress && progress->value() >= 1 && !progress->wasCanceled()) {
            progress->cancel();
            ++cancelled;
        }
    });
    canceller.start(0);
    specimenAction(window)->trigger();
    canceller.stop();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(cancelled, 1);
    // Hidden files are listed too, so a leftover hidden temporary file would also fail this check.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList());
    // The status text must report the cancelled export with no file written.
    QCOMPARE(statusText(window), QStringLiteral("已取消导出字体样张，未写入文件"));
}

// Each family's page is set with the features the typography panel had for it and names them;
// a family left at its face's defaults names nothing.
void tst_SpecimenExport::pagesNameEachFamilysFeatures()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("features.pdf"));
    const QString features = QStringLiteral("Fixture Features");
    MainWindow window;
    auto *panel = child<QWidget>(&window, "typographyPanel");
    auto *list = child<QListWidget>(panel, "featureList");
    selectFamilies(window, {features});
    // The test waits until the typography panel has filled its feature list for the family.
    QTRY_VERIFY(list->count() > 0);
    QListWidgetItem *ss01 = nullptr;
    // Rows are matched by the tag stored under Qt::UserRole, not by their visible text.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toString() == QLatin1String("ss01"))
            ss01 = list->item(row);
    }
    QVERIFY(ss01);
    ss01->setCheckState(Qt::Checked);
    // Another family shown since keeps the first one's settings for its page.
    selectFamilies(window, {QStringLiteral("Fixture Sans"), features});
    selectFamilies(window, {QStringLiteral("Fixture Sans")});
    // Fixture Features is selected last, again first in the list, so its page can come first or
    // second.
    selectFamilies(window, {features, QStringLiteral("Fixture Sans")});

    DialogAnswerer answerer;
    answerer.answerFileDialog({path});
    specimenAction(window)->trigger();
    QCOMPARE(answerer.pending(), 0);
    const QStringList pages =
        poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}).split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 2);
    // The page holding the features family's name is found by its content, not by a fixed
    // position.
    const int featuresPage = pages.at(0).contains(features) ? 0 : 1;
    QVERIFY2(pages.at(featuresPage).contains(QStringLiteral("特性: ss01")),
             qPrintable(pages.at(featuresPage)));
    // The Fixture Sans page was left at its defaults, so it must carry no features line at all.
    QVERIFY2(!pages.at(1 - featuresPage).contains(QStringLiteral("特性: ")),
             qPrintable(pages.at(1 - featuresPage)));
}

QUILLARY_TEST_MAIN(tst_SpecimenExport)
#include "tst_specimenexport.moc"
