/*
 * Drives the main window's font-list export end to end: each test clicks the export button while a
 * DialogAnswerer answers, in order, the save dialog and any message box that follows, then
 * inspects the written file, the status label and the recorded dialogs. Expected file contents
 * come from the same listExport formatters the window uses, fed with rows rebuilt from the list
 * widget and the window's tag and favourite store. That way each test checks which rows, fields
 * and timestamp reach the file, not the formatter itself. init and cleanup give every test a fresh
 * window, answerer and temporary folder, and cleanup fails a test that left answers unused or
 * raised answerer errors.
 */
#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/listexport.h"
#include "core/familyfacts.h"
#include "mainwindow.h"
#include "window/familydescriptions.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using quillary::ListExportRow;
using quillary::test::DialogAnswerer;
using quillary::test::MainWindowTestAccess;

// Stands in for the desktop's file handler, so answering Yes opens nothing on the machine.
namespace {

// Status-label text the window shows after a successful export.
const QString exported = QStringLiteral("字体列表已导出");
// Status-label text the window shows after any failed or refused export.
const QString failed = QStringLiteral("导出失败");
// CSV header line handed to listAsCsv, ending in one newline; on its own it is the whole file for
// an empty list.
const QString csvHeader = QStringLiteral("字体名称,样式,分类,标签,收藏\n");

// Returns a marker instead of failing, so a missing file shows up as a readable mismatch in the
// comparison that follows.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<unreadable>");
    return file.readAll();
}

// Converts expected text to the bytes a text-mode write produces: on Windows "a\nb\n" becomes
// "a\r\nb\r\n", elsewhere the UTF-8 is unchanged.
QByteArray onDisk(const QString &text)
{
    QByteArray bytes = text.toUtf8();
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}

// The export time written into the page's heading.
QString timeStampIn(const QByteArray &page)
{
    // Takes everything between the end of the time label and the first closing h1 tag, so the
    // page's own stamp can be fed back into the expected-page builder.
    const QString text = QString::fromUtf8(page);
    const QString label = QStringLiteral(" - 导出时间: ");
    const qsizetype start = text.indexOf(label) + label.size();
    return text.mid(start, text.indexOf(QLatin1String("</h1>")) - start);
}

// Counts recorded dialogs with exactly this title; for titles A, B, A and title A it returns 2.
int countOf(const QList<DialogAnswerer::Seen> &seen, const QString &title)
{
    int count = 0;
    for (const DialogAnswerer::Seen &box : seen)
        count += box.title == title;
    return count;
}

} // namespace

// Each test runs between init and cleanup, so no test sees another's window, settings, answers or
// files.
class tst_ExportList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveDialog();
    void cancelWritesNothing();
    void everyRowInEachFormat_data();
    void everyRowInEachFormat();
    void favoritesAndTags();
    void markupEscapedInHtml();
    void emptyList_data();
    void emptyList();
    void yesOpensTheFile();
    void failureReported_data();
    void failureReported();
    void pipeTargetRefused();

private:
    // Clicks the export button with the save dialog answered by the given path and the final
    // question (if it comes) answered by the given button.
    void exportTo(const QString &path, QMessageBox::StandardButton answer = QMessageBox::No,
                  bool confirmOverwrite = false);
    QList<ListExportRow> expectedRows();
    QString html(const QList<ListExportRow> &rows, const QString &timeStamp);

    // Records URLs handed to the desktop file handler, so tests can check whether the export
    // offered to open anything.
    quillary::test::OpenedUrls m_openedUrls;
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<DialogAnswerer> m_answerer;
    // Holds every export target; reset last in cleanup, after the window is gone.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Settings are cleared before the window is built so it starts without tags or favourites saved by
// an earlier test.
void tst_ExportList::init()
{
    quillary::test::clearSettings();
    m_openedUrls.clear();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<MainWindow>();
    m_answerer = std::make_unique<DialogAnswerer>();
    // Tests index item(0) and the last item, so an empty font list has to stop the test here.
    QVERIFY(m_window->findChild<QListWidget *>(QStringLiteral("fontList"))->count() > 0);
}

void tst_ExportList::cleanup()
{
    // A test whose dialogs arrived in an unexpected order, or whose queued answers were never
    // used, fails here even if its own checks passed.
    QVERIFY2(m_answerer->errors().isEmpty(), qPrintable(m_answerer->errors().join(QLatin1Char('\n'))));
    QCOMPARE(m_answerer->pending(), 0);
    m_answerer.reset();
    m_window.reset();
    m_dir.reset();
}

void tst_ExportList::exportTo(const QString &path, QMessageBox::StandardButton answer,
                              bool confirmOverwrite)
{
    // Used when the target already exists, because the save dialog then asks before replacing it.
    if (confirmOverwrite) {
        // The save dialog asks before replacing a file, from inside accept(). The answerer's
        // timer does not fire again while one of its answers runs, so accept() is left to a
        // timer of its own and the answerer stays free to answer that question.
        m_answerer->answerWith([path](QWidget *widget) {
            // Any other dialog arriving first is rejected, so the export is cancelled instead of
            // hanging on an unanswered window.
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            if (!dialog) {
                static_cast<QDialog *>(widget)->reject();
                return;
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
        });
        // Answers the save dialog's replace-file question that accept() raises.
        m_answerer->answerMessageBox(QMessageBox::Yes);
    } else {
        m_answerer->answerFileDialog({path});
    }
    // NoButton queues no answer, for exports that are expected to end without the final question;
    // queuing one anyway would leave it pending and fail cleanup.
    if (answer != QMessageBox::NoButton)
        m_answerer->answerMessageBox(answer);
    QTest::mouseClick(quillary::test::child<QPushButton>(m_window.get(), QStringLiteral("exportButton")),
                      Qt::LeftButton);
}

// What each row should hold, read from the list and the window's tag and favourite store.
QList<ListExportRow> tst_ExportList::expectedRows()
{
    // Walks every item, hidden or not, in list order, the same set the export is expected to
    // write.
    auto *list = quillary::test::child<QListWidget>(m_window.get(), QStringLiteral("fontList"));
    const auto &tags = MainWindowTestAccess::fontTags(*m_window);
    const auto &favorites = MainWindowTestAccess::favoriteFonts(*m_window);
    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions described(facts, appearances);
    QList<ListExportRow> rows;
    for (int row = 0; row < list->count(); ++row) {
        const QString family = list->item(row)->text();
        QStringList tagList;
        // Tags are joined with ';' in the stored set's iteration order.
        for (const QString &tag : tags.value(family))
            tagList << tag;
        rows.append({family, described.style(family), described.category(family),
                     tagList.join(QLatin1Char(';')),
                     favorites.contains(family) ? QStringLiteral("是") : QStringLiteral("否")});
    }
    return rows;
}

// Builds the whole expected page for the given stamp; the labels and headers here have to match
// the window's texts character for character.
QString tst_ExportList::html(const QList<ListExportRow> &rows, const QString &timeStamp)
{
    quillary::ListExportHtmlTexts texts;
    texts.title = QStringLiteral("字体列表");
    texts.exportTimeLabel = QStringLiteral("导出时间: ");
    texts.timeStamp = timeStamp;
    texts.headers = {QStringLiteral("字体名称"), QStringLiteral("样式"), QStringLiteral("分类"),
                     QStringLiteral("标签"), QStringLiteral("收藏")};
    return quillary::listAsHtml(rows, texts);
}

// Captures the save dialog's settings and cancels it, so nothing is written.
void tst_ExportList::saveDialog()
{
    QString title;
    QString initialName;
    QStringList filters;
    // Starts as AcceptOpen so that if no file dialog is reached the mode comparison fails.
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    m_answerer->answerWith([&](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog) {
            static_cast<QDialog *>(widget)->reject();
            return;
        }
        title = dialog->windowTitle();
        mode = dialog->acceptMode();
        filters = dialog->nameFilters();
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            initialName = edit->text();
        dialog->reject();
    });
    QTest::mouseClick(quillary::test::child<QPushButton>(m_window.get(), QStringLiteral("exportButton")),
                      Qt::LeftButton);

    QCOMPARE(title, QStringLiteral("导出字体列表"));
    QCOMPARE(mode, QFileDialog::AcceptSave);
    QCOMPARE(initialName, QStringLiteral("font_list_export.html"));
    QCOMPARE(filters, (QStringList{QStringLiteral("HTML文件 (*.html)"), QStringLiteral("CSV文件 (*.csv)"),
                                   QStringLiteral("文本文件 (*.txt)")}));
}

void tst_ExportList::cancelWritesNothing()
{
    auto *status = quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"));
    const QString statusBefore = status->text();
    // An empty answer cancels the save dialog, and no message box is queued because none should
    // follow.
    m_answerer->answerFileDialog({});
    QTest::mouseClick(quillary::test::child<QPushButton>(m_window.get(), QStringLiteral("exportButton")),
                      Qt::LeftButton);

    QCOMPARE(status->text(), statusBefore);
    // Only the file dialog was shown; a warning or a question would make this 2.
    QCOMPARE(m_answerer->seen().size(), 1);
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_openedUrls.urls().isEmpty());
}

void tst_ExportList::everyRowInEachFormat_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<quillary::ListExportFormat>("format");

    // Each row pairs a chosen file name with the format the window is expected to pick from it.
    QTest::newRow("html") << "list.html" << quillary::ListExportFormat::Html;
    QTest::newRow("csv") << "list.csv" << quillary::ListExportFormat::Csv;
    QTest::newRow("txt") << "list.txt" << quillary::ListExportFormat::Text;
    QTest::newRow("no suffix gives text") << "list" << quillary::ListExportFormat::Text;
    // Suffix matching is case-sensitive in these expectations: upper-case suffixes fall back to
    // plain text.
    QTest::newRow("upper-case HTML gives text") << "LIST.HTML" << quillary::ListExportFormat::Text;
    QTest::newRow("upper-case CSV gives text") << "list.CSV" << quillary::ListExportFormat::Text;
}

// Rows hidden by a filter are exported too, in list order; the file is UTF-8 without a BOM.
void tst_ExportList::everyRowInEachFormat()
{
    QFETCH(QString, fileName);
    QFETCH(quillary::ListExportFormat, format);

    auto *list = quillary::test::child<QListWidget>(m_window.get(), QStringLiteral("fontList"));
    // Hides rows 0, 2, 4 and so on; with 5 items three are hidden, and all five must still reach
    // the file.
    for (int row = 0; row < list->count(); row += 2)
        list->item(row)->setHidden(true);
    // Replaces the stored tags and favourites so the first row carries one tag and the last row is
    // the only favourite.
    MainWindowTestAccess::setFontTags(*m_window, {{list->item(0)->text(), {QStringLiteral("隐藏")}}});
    MainWindowTestAccess::setFavoriteFonts(*m_window, {list->item(list->count() - 1)->text()});

    const QString path = m_dir->filePath(fileName);
    // Qt::TextDate keeps whole seconds only, so a stamp written during this second can read
    // earlier than now; the one-second margin keeps that case inside the range.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    exportTo(path);
    const QDateTime after = QDateTime::currentDateTime();

    const QByteArray bytes = readAll(path);
    QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
    const QList<ListExportRow> rows = expectedRows();
    switch (format) {
    case quillary::ListExportFormat::Html: {
        // The stamp is read back from the file and reused, so the page comparison does not depend
        // on the clock.
        const QString stamp = timeStampIn(bytes);
        const QDateTime stamped = QDateTime::fromString(stamp, Qt::TextDate);
        QVERIFY2(stamped.isValid(), qPrintable(stamp));
        QVERIFY(stamped >= before && stamped <= after);
        QCOMPARE(bytes, html(rows, stamp).toUtf8());
        // The page is written as one line, which also means onDisk's line-ending change does not
        // apply to it.
        QVERIFY(!bytes.contains('\n'));
        break;
    }
    case quillary::ListExportFormat::Csv:
        QCOMPARE(bytes, onDisk(quillary::listAsCsv(rows, csvHeader)));
        // One newline per row plus the header's: a list of 5 fonts gives 6.
        QCOMPARE(bytes.count('\n'), list->count() + 1);
        break;
    case quillary::ListExportFormat::Text:
        QCOMPARE(bytes, onDisk(quillary::listAsText(rows)));
        // Plain text has one newline per row and no header: a list of 5 fonts gives 5.
        QCOMPARE(bytes.count('\n'), list->count());
        break;
    }

    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), exported);
    // The save dialog plus the final question, which exportTo answered No by default, so nothing
    // was opened.
    QCOMPARE(m_answerer->seen().size(), 2);
    QCOMPARE(m_answerer->seen().last().title, QStringLiteral("导出完成"));
    QCOMPARE(m_answerer->seen().last().text, QStringLiteral("是否打开导出的文件？"));
    QCOMPARE(m_answerer->seen().last().icon, QMessageBox::Question);
    QVERIFY(m_openedUrls.urls().isEmpty());
}

// A favourite with an empty tag set, a family with two tags, a family with no entry at all.
void tst_ExportList::favoritesAndTags()
{
    auto *list = quillary::test::child<QListWidget>(m_window.get(), QStringLiteral("fontList"));
    const QString sans = QStringLiteral("Fixture Sans");
    const QString mono = QStringLiteral("Fixture Mono");
    const QString zeta = QStringLiteral("Zeta Fixture");
    // Each fixture family must be in the list, or the contains checks below would fail for an
    // unrelated reason.
    for (const QString &family : {sans, mono, zeta})
        QVERIFY2(!list->findItems(family, Qt::MatchExactly).isEmpty(), qPrintable(family));

    const QSet<QString> monoTags{QStringLiteral("代码"), QStringLiteral("等宽")};
    // The sans family gets an explicit empty tag set, the mono family two tags, and the third
    // family no entry at all.
    MainWindowTestAccess::setFontTags(*m_window, {{sans, {}}, {mono, monoTags}});
    MainWindowTestAccess::setFavoriteFonts(*m_window, {sans});

    const QString path = m_dir->filePath(QStringLiteral("list.csv"));
    exportTo(path);
    const QStringList lines = QString::fromUtf8(readAll(path)).split(QLatin1Char('\n'));

    QStringList joined;
    // A QSet's iteration order is not fixed, so the expected tag field is joined from the same set
    // in the same order the export reads it.
    for (const QString &tag : monoTags)
        joined << tag;
    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions described(facts, appearances);
    // Every field of a data line is double-quoted, including empty tag fields.
    auto line = [&described](const QString &family, const QString &tags, const QString &favorite) {
        return QStringLiteral("\"%1\",\"%2\",\"%3\",\"%4\",\"%5\"")
            .arg(family, described.style(family), described.category(family), tags, favorite);
    };
    // Both an empty tag set and a missing entry must give an empty tag field.
    QVERIFY(lines.contains(line(sans, QString(), QStringLiteral("是"))));
    QVERIFY(lines.contains(line(mono, joined.join(QLatin1Char(';')), QStringLiteral("否"))));
    QVERIFY(lines.contains(line(zeta, QString(), QStringLiteral("否"))));
    QCOMPARE(lines.first(), QStringLiteral("字体名称,样式,分类,标签,收藏"));
}

void tst_ExportList::markupEscapedInHtml()
{
    // Carries each character HTML needs escaped: <, >, double and single quotes, and &.
    const QString markup = QStringLiteral("<img src=x onerror=\"alert('x')\">&");
    MainWindowTestAccess::setFontTags(*m_window, {{QStringLiteral("Fixture Mono"), {markup}}});

    const QString path = m_dir->filePath(QStringLiteral("list.html"));
    exportTo(path);
    const QByteArray bytes = readAll(path);

    // No raw tag may survive into the page; the tag cell must hold only the escaped form.
    QVERIFY(!bytes.contains("<img"));
    QVERIFY(bytes.contains(
        "<td>&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt;&amp;</td>"));
    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), exported);
}

void tst_ExportList::emptyList_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("expected");

    // The page's expected text depends on the export time and is built in the test.
    QTest::newRow("html: header and closing fragment") << "empty.html" << QString();
    QTest::newRow("csv: header line only") << "empty.csv" << csvHeader;
    QTest::newRow("text: empty file") << "empty.txt" << QString();
}

void tst_ExportList::emptyList()
{
    QFETCH(QString, fileName);
    QFETCH(QString, expected);

    // Clearing the widget leaves the export with no rows at all.
    quillary::test::child<QListWidget>(m_window.get(), QStringLiteral("fontList"))->clear();
    const QString path = m_dir->filePath(fileName);
    exportTo(path);
    const QByteArray bytes = readAll(path);

    if (fileName.endsWith(QLatin1String(".html"))) {
        const QString stamp = timeStampIn(bytes);
        QCOMPARE(bytes, html({}, stamp).toUtf8());
        // With no rows the page ends right after the header row.
        QVERIFY(bytes.endsWith("</th></tr></table></body></html>"));
    } else {
        // For text, the expected empty QString gives an empty file, which still has to exist.
        QCOMPARE(bytes, onDisk(expected));
    }
    QVERIFY(QFile::exists(path));
    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), exported);
}

void tst_ExportList::yesOpensTheFile()
{
    const QString path = m_dir->filePath(QStringLiteral("open me.txt"));
    // Answering Yes to the final question must hand exactly this file to the file handler, even
    // with a space in its name.
    exportTo(path, QMessageBox::Yes);

    QCOMPARE(m_openedUrls.urls(), QList<QUrl>{QUrl::fromLocalFile(path)});
    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), exported);
}

void tst_ExportList::failureReported_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("sizeLimit");

    // The export must not create the missing folder; the else branch at the end checks that.
    QTest::newRow("folder does not exist") << "missing/list.csv" << false << false;
#ifdef Q_OS_UNIX
    // Hits the error while writing, after the file was opened: a full disk behaves the same.
    QTest::newRow("write fails part-way over an existing file") << "list.html" << true << true;
    // Permission bits do not stop root, who runs these tests on some machines.
    if (geteuid() != 0)
        QTest::newRow("read-only folder with an existing file") << "locked/list.csv" << true << false;
#endif
}

// No success text, no question, nothing opened, and an earlier file left byte for byte.
void tst_ExportList::failureReported()
{
    QFETCH(QString, fileName);
    QFETCH(bool, existing);
    QFETCH(bool, sizeLimit);

    const QString path = m_dir->filePath(fileName);
    const QByteArray before("an earlier export\n");
    if (existing) {
        // Writes an earlier export first, which the failed export must leave byte for byte.
        QDir().mkpath(QFileInfo(path).path());
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(before);
        old.close();
    }
    const bool locked = fileName.startsWith(QLatin1String("locked/"));
    // Read and search only: the existing file stays visible but nothing new can be created in the
    // folder.
    if (locked)
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ExeOwner));
    // Enough tags to make the page far larger than the size limit below.
    MainWindowTestAccess::setFontTags(*m_window,
                                      {{QStringLiteral("Fixture Mono"), {QString(8000, QLatin1Char('t'))}}});

#ifdef Q_OS_UNIX
    // Stays zeroed when no limit is set; only read back inside the sizeLimit branches.
    rlimit saved{};
    if (sizeLimit) {
        // Without this, passing the file-size limit raises SIGXFSZ, whose default action ends the
        // test process; ignored, the write just fails.
        std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit limited = saved;
        // 4096 bytes, well below the page built from the 8000-character tag, so the write fails
        // part-way through.
        limited.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
#endif
    // An existing target makes the save dialog ask to replace it, hence confirmOverwrite; no final
    // question is queued because none should come.
    exportTo(path, QMessageBox::NoButton, existing);
#ifdef Q_OS_UNIX
    if (sizeLimit) {
        // The limit and signal are restored before any check, so a failing check cannot leave them
        // set for later tests.
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
        std::signal(SIGXFSZ, SIG_DFL);
    }
#endif
    if (locked)
        QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), failed);
    QCOMPARE(countOf(m_answerer->seen(), QStringLiteral("导出完成")), 0);
    QVERIFY(m_openedUrls.urls().isEmpty());
    const QDir folder(QFileInfo(path).path());
    if (existing) {
        QCOMPARE(readAll(path), before);
        // The folder must hold only the original file, so no partial or temporary file may be left
        // beside it.
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
    } else {
        QVERIFY(!folder.exists());
    }
}

// A pipe (standing in for a device node such as /dev/null) chosen as the target: the user is
// told why, nothing is written, and the pipe stays a pipe instead of becoming a plain file.
void tst_ExportList::pipeTargetRefused()
{
#ifdef Q_OS_UNIX
    const QString path = m_dir->filePath(QStringLiteral("list.csv"));
    // Creates the named pipe where the export will write, with owner read and write only.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Ok answers the warning about the target; confirmOverwrite is set because a file of that name
    // exists and the save dialog asks before replacing it.
    exportTo(path, QMessageBox::Ok, true);

    QCOMPARE(countOf(m_answerer->seen(), QStringLiteral("警告")), 1);
    QCOMPARE(m_answerer->seen().last().text,
             QStringLiteral("“%1”不是普通文件（可能是设备或管道），不能用来保存导出的列表。").arg(path));
    QCOMPARE(countOf(m_answerer->seen(), QStringLiteral("导出完成")), 0);
    QCOMPARE(quillary::test::child<QLabel>(m_window.get(), QStringLiteral("state_abel"))->text(), failed);
    QVERIFY(m_openedUrls.urls().isEmpty());
    struct stat info;
    // stat, unlike a Qt file check, reports the node type, showing the pipe was not replaced by a
    // regular file.
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
    // System is included so the pipe itself is listed; it must be the only entry.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{QStringLiteral("list.csv")});
#else
    QSKIP("named pipes are a Unix matter");
#endif
}

// Expands to the test runner's main for this class.
QUILLARY_TEST_MAIN(tst_ExportList)
#include "tst_exportlist.moc"
