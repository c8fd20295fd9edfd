/*
 * Checks the font doctor's report over a fixture folder. initTestCase runs one scan and keeps its
 * report in m_report, and most slots then read that shared report instead of scanning again.
 * Findings are matched by file paths made relative to the fixture folder through names(), so a
 * data row can name files such as a/DoctorCopy.ttf. A few slots run their own scans with changed
 * options (an extra disabled copy, one thread on a QThread, or a cancel flag) and compare the
 * result with the shared report or check its cancelled state.
 */
#include "testsupport.h"

#include "core/fontdoctor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

using namespace quillary::test;
using quillary::DoctorFinding;
using quillary::DoctorKind;
using quillary::DoctorProblem;
using quillary::DoctorReport;

// Declares both enums as metatypes so QTest::addColumn and QFETCH can carry them as data columns.
Q_DECLARE_METATYPE(DoctorKind)
Q_DECLARE_METATYPE(DoctorProblem)

// The font doctor over the fixture set made for it (doctor/fonts.conf, which the CTest
// environment names): one file of each finding beside healthy files.
class tst_FontDoctor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void eachFixtureOnceUnderItsKind_data();
    void eachFixtureOnceUnderItsKind();
    void healthyFilesAreNotReported();
    void newestVersionIsTheOneUsed();
    void filesCarryTheirDetails();
    void disabledFilesAreChecked();
    void runsOnAWorkerThread();
    void cancelStopsTheScan_data();
    void cancelStopsTheScan();

private:
    // Root of the doctor fixtures, and also the base that names() makes paths relative to.
    static QString fontsFolder() { return fixturePath(QStringLiteral("doctor/fonts")); }
    static quillary::DoctorOptions options();
    static QStringList names(const DoctorFinding &finding);

    // The report of the one scan made in initTestCase; every slot that compares against it needs
    // initTestCase to have passed first.
    DoctorReport m_report;
};

// A scan over the fixture folder alone; slots copy these options and change threads or
// disabledFiles for their own runs.
quillary::DoctorOptions tst_FontDoctor::options()
{
    quillary::DoctorOptions options;
    options.checkedFolders = {fontsFolder()};
    return options;
}

// Keeps the finding's own order of files, e.g. <fixtures>/a/DoctorCopy.ttf becomes
// a/DoctorCopy.ttf, so a data row can compare whole lists.
QStringList tst_FontDoctor::names(const DoctorFinding &finding)
{
    QStringList relative;
    for (const quillary::DoctorFile &file : finding.files)
        relative << QDir(fontsFolder()).relativeFilePath(file.path);
    return relative;
}

void tst_FontDoctor::initTestCase()
{
    // Stops at once when fontconfig is pointed at another configuration, because every expected
    // finding depends on fontconfig seeing the doctor fixtures.
    QVERIFY2(qEnvironmentVariable("FONTCONFIG_FILE").endsWith(QStringLiteral("doctor/fonts.conf")),
             "the doctor's fixtures need their own font configuration");
    m_report = quillary::runFontDoctor(options());
    QVERIFY(!m_report.cancelled);
    // The broken GSUB row expects InvalidLayout, which can only come from a scan that validated
    // layouts.
    QVERIFY(m_report.layoutsValidated);
    // Only a lower bound is checked; on failure the message gives the count actually scanned.
    QVERIFY2(m_report.files >= 15, qPrintable(QString::number(m_report.files)));
}

void tst_FontDoctor::eachFixtureOnceUnderItsKind_data()
{
    QTest::addColumn<DoctorKind>("kind");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("subject");
    QTest::addColumn<DoctorProblem>("problem");
    QTest::addColumn<QStringList>("tables");

    // Each row lists every file the finding must hold, in the order the report gives them, and the
    // subject it is filed under; tables stays empty unless the damage lies inside the file.
    QTest::newRow("identical copy")
        << DoctorKind::IdenticalFiles << QStringList{"a/DoctorCopy.ttf", "b/DoctorCopy.ttf"}
        << "DoctorCopy.ttf" << DoctorProblem::None << QStringList{};
    QTest::newRow("renamed copy")
        << DoctorKind::SamePostScriptName
        << QStringList{"DoctorRenamed.ttf", "DoctorRenamedCopy.ttf"} << "DoctorRenamed-Regular"
        << DoctorProblem::None << QStringList{};
    QTest::newRow("same family and style")
        << DoctorKind::SameFamilyStyle << QStringList{"DoctorTwin.ttf", "DoctorTwinOther.ttf"}
        << "Doctor Twin Regular" << DoctorProblem::None << QStringList{};
    QTest::newRow("older version")
        << DoctorKind::OlderVersion << QStringList{"DoctorVersioned.ttf", "DoctorVersionedOld.ttf"}
        << "Doctor Versioned Regular" << DoctorProblem::None << QStringList{};
    QTest::newRow("variable beside static")
        << DoctorKind::VariableBesideStatic << QStringList{"DoctorFlex-Bold.ttf", "DoctorFlexVF.ttf"}
        << "Doctor Flex" << DoctorProblem::None << QStringList{};
    // The truncated file carries Skipped and no table names, unlike the two damaged files that
    // fontconfig did load.
    QTest::newRow("truncated file fontconfig skipped")
        << DoctorKind::Damaged << QStringList{"DoctorTruncated.ttf"} << "DoctorTruncated.ttf"
        << DoctorProblem::Skipped << QStringList{};
    QTest::newRow("cut file without its tables")
        << DoctorKind::Damaged << QStringList{"DoctorCut.ttf"} << "DoctorCut.ttf"
        << DoctorProblem::MissingTables << QStringList{"name", "glyf"};
    QTest::newRow("broken GSUB")
        << DoctorKind::Damaged << QStringList{"DoctorBrokenGsub.ttf"} << "DoctorBrokenGsub.ttf"
        << DoctorProblem::InvalidLayout << QStringList{"GSUB"};
}

void tst_FontDoctor::eachFixtureOnceUnderItsKind()
{
    QFETCH(DoctorKind, kind);
    QFETCH(QStringList, files);
    QFETCH(QString, subject);
    QFETCH(DoctorProblem, problem);
    QFETCH(QStringList, tables);

    // Gathers every finding that mentions any of the row's files, so a file reported twice, or
    // under a second kind, makes the count differ from one.
    QList<DoctorFinding> mentioning;
    for (const DoctorFinding &finding : std::as_const(m_report.findings)) {
        const QStringList found = names(finding);
        if (std::any_of(files.cbegin(), files.cend(), [&](const QString &f) { return found.contains(f); }))
            mentioning << finding;
    }
    QCOMPARE(mentioning.size(), 1);
    const DoctorFinding &finding = mentioning.first();
    QCOMPARE(finding.kind, kind);
    // Comparing the whole list checks both that no extra file joined the finding and the order of
    // its files.
    QCOMPARE(names(finding), files);
    QCOMPARE(finding.subject, subject);
    QCOMPARE(finding.problem, problem);
    if (problem == DoctorProblem::MissingTables) {
        // Which tables FreeType still finds in the cut directory is its business; these lie
        // wholly beyond the cut.
        for (const QString &table : std::as_const(tables))
            QVERIFY2(finding.tables.contains(table), qPrintable(finding.tables.join(' ')));
    } else {
        // For every other problem the list must match exactly, which for rows with no problem
        // means empty.
        QCOMPARE(finding.tables, tables);
    }
}

void tst_FontDoctor::healthyFilesAreNotReported()
{
    // Neither healthy fixture may appear in any finding's file list.
    for (const DoctorFinding &finding : std::as_const(m_report.findings)) {
        for (const QString &name : names(finding))
            QVERIFY2(name != "DoctorFeatures.ttf" && name != "DoctorPlain.ttf", qPrintable(name));
    }
    // Findings come by kind, in the order of the kinds.
    for (qsizetype i = 1; i < m_report.findings.size(); ++i)
        QVERIFY(m_report.findings.at(i - 1).kind <= m_report.findings.at(i).kind);
}

void tst_FontDoctor::newestVersionIsTheOneUsed()
{
    // Only the first OlderVersion finding is checked: the newer file comes first and is in use,
    // the older comes second and is not; reaching the end without one fails.
    for (const DoctorFinding &finding : std::as_const(m_report.findings)) {
        if (finding.kind != DoctorKind::OlderVersion)
            continue;
        QCOMPARE(finding.files.size(), 2);
        QCOMPARE(quillary::fontVersionText(finding.files.at(0).version), QStringLiteral("2.000"));
        QCOMPARE(quillary::fontVersionText(finding.files.at(1).version), QStringLiteral("1.000"));
        QVERIFY(finding.files.at(0).used);
        QVERIFY(!finding.files.at(1).used);
        return;
    }
    QFAIL("no older version found");
}

void tst_FontDoctor::filesCarryTheirDetails()
{
    for (const DoctorFinding &finding : std::as_const(m_report.findings)) {
        for (const quillary::DoctorFile &file : finding.files) {
            const QFileInfo info(file.path);
            QVERIFY2(info.isFile(), qPrintable(file.path));
            QCOMPARE(file.size, info.size());
            // The modification time is kept in whole seconds since the epoch, so the file's time
            // is converted the same way before comparing.
            QCOMPARE(file.modified, info.lastModified().toSecsSinceEpoch());
            // The shared scan passes no disabledFiles, so no file in it may be marked disabled.
            QVERIFY(!file.disabled);
        }
        if (finding.kind == DoctorKind::SameFamilyStyle) {
            QCOMPARE(finding.files.at(0).family, QStringLiteral("Doctor Twin"));
            QCOMPARE(finding.files.at(0).style, QStringLiteral("Regular"));
            QCOMPARE(finding.files.at(0).postscriptName, QStringLiteral("DoctorTwin-Regular"));
            QCOMPARE(finding.files.at(1).postscriptName, QStringLiteral("DoctorTwinOther-Regular"));
            // fontconfig gives programs exactly one of the two.
            QCOMPARE(int(finding.files.at(0).used) + int(finding.files.at(1).used), 1);
        }
    }
}

// A file the rule file disables is not in fontconfig's list, yet it is checked: here a copy of
// a healthy font outside the configuration.
void tst_FontDoctor::disabledFilesAreChecked()
{
    // The copy lives in a temporary folder outside checkedFolders, so only the disabledFiles list
    // brings it into the scan.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("DoctorPlainDisabled.ttf"));
    QVERIFY(QFile::copy(fontsFolder() + QStringLiteral("/DoctorPlain.ttf"), copy));
    quillary::DoctorOptions withDisabled = options();
    withDisabled.disabledFiles = {copy};
    const DoctorReport report = quillary::runFontDoctor(withDisabled);
    // The disabled copy adds exactly one file to the shared scan's count.
    QCOMPARE(report.files, m_report.files + 1);
    int found = 0;
    for (const DoctorFinding &finding : report.findings) {
        if (!names(finding).contains(QStringLiteral("DoctorPlain.ttf")))
            continue;
        ++found;
        QCOMPARE(finding.kind, DoctorKind::IdenticalFiles);
        QCOMPARE(finding.files.size(), 2);
        // Which of the two entries is the copy is not assumed; its path picks it out.
        const quillary::DoctorFile &disabled =
            finding.files.at(0).path == copy ? finding.files.at(0) : finding.files.at(1);
        QCOMPARE(disabled.path, copy);
        QVERIFY(disabled.disabled);
        QCOMPARE(disabled.family, QStringLiteral("Doctor Plain"));
    }
    // Exactly one finding may mention the healthy original: the pair of it and its copy.
    QCOMPARE(found, 1);
}

void tst_FontDoctor::runsOnAWorkerThread()
{
    DoctorReport report;
    QList<std::pair<int, int>> steps;
    // The lambda runs on the new thread and writes report and steps there; the test thread reads
    // them only after wait has returned.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        quillary::DoctorOptions one = options();
        one.threads = 1;
        report = quillary::runFontDoctor(one, nullptr, [&](int done, int total) {
            steps.append({done, total});
        });
    }));
    thread->start();
    // Waits up to 60 seconds; a false return fails the test before the results are read.
    QVERIFY(thread->wait(60000));
    // Finding by finding, the worker thread's report must match the kinds and files of the scan
    // made in initTestCase.
    QCOMPARE(report.findings.size(), m_report.findings.size());
    for (qsizetype i = 0; i < report.findings.size(); ++i) {
        QCOMPARE(report.findings.at(i).kind, m_report.findings.at(i).kind);
        QCOMPARE(names(report.findings.at(i)), names(m_report.findings.at(i)));
    }
    QVERIFY(!steps.isEmpty());
    // The last progress step reports done equal to total, e.g. (15, 15), and done never drops from
    // one step to the next.
    QCOMPARE(steps.last().first, steps.last().second);
    for (qsizetype i = 1; i < steps.size(); ++i)
        QVERIFY(steps.at(i).first >= steps.at(i - 1).first);
}

void tst_FontDoctor::cancelStopsTheScan_data()
{
    // True sets the flag before runFontDoctor is called; false sets it from the first progress
    // callback.
    QTest::addColumn<bool>("beforeStart");
    QTest::newRow("cancelled before it starts") << true;
    QTest::newRow("cancelled at the first progress") << false;
}

void tst_FontDoctor::cancelStopsTheScan()
{
    QFETCH(bool, beforeStart);
    // Starts already raised when beforeStart, so the scan sees the cancel before any work.
    std::atomic<bool> cancel{beforeStart};
    int calls = 0;
    quillary::DoctorOptions one = options();
    one.threads = 1;
    const DoctorReport report = quillary::runFontDoctor(one, &cancel, [&](int, int) {
        // Each progress call counts itself and raises the flag, so at most one call may come
        // before the scan stops.
        ++calls;
        cancel = true;
    });
    QVERIFY(report.cancelled);
    // A cancelled report keeps no findings, whenever the cancel came.
    QVERIFY(report.findings.isEmpty());
    QVERIFY(calls <= 1);
}

// The doctor's own font configuration comes from the CTest environment.
QUILLARY_TEST_MAIN(tst_FontDoctor)
#include "tst_fontdoctor.moc"
