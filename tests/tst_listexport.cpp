/*
 * Tests the list export functions. They choose a format from the file name's suffix, render rows
 * as HTML, CSV or padded text, and write the result to disk. Each row holds five strings (name,
 * style, category, tags, favourite); the HTML and CSV renderers take caller-supplied title or
 * header texts, and the text renderer takes none. The write tests check three things: an existing
 * file is replaced whole, a failed write leaves it byte for byte with no file beside it, and only
 * new paths, regular files and links to them are accepted as targets.
 */
#include "testsupport.h"

#include "core/listexport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using quillary::ListExportFormat;
using quillary::ListExportHtmlTexts;
using quillary::ListExportRow;

// Registers the row list with the meta-type system so QTest data columns can hold it.
Q_DECLARE_METATYPE(QList<quillary::ListExportRow>)

namespace {

// Texts the window hands in under the Chinese interface.
ListExportHtmlTexts chineseTexts()
{
    ListExportHtmlTexts texts;
    texts.title = QStringLiteral("字体列表");
    texts.exportTimeLabel = QStringLiteral("导出时间: ");
    // A fixed stamp keeps the expected HTML constant; listAsHtml inserts the given text and does
    // not format a time itself.
    texts.timeStamp = QStringLiteral("Tue Mar 4 09:05:07 2025");
    texts.headers = {QStringLiteral("字体名称"), QStringLiteral("样式"), QStringLiteral("分类"),
                     QStringLiteral("标签"), QStringLiteral("收藏")};
    return texts;
}

QString spaces(int count)
{
    // Builds the padding the text format appends after a value shorter than its column.
    return QString(count, QLatin1Char(' '));
}

// The CSV header is passed in already joined and ending in a newline; listAsCsv puts it first as
// given, without quoting it.
const QString chineseCsvHeader = QStringLiteral("字体名称,样式,分类,标签,收藏\n");

// A favourite without tags, a family with an empty tag set, one with two tags.
QList<ListExportRow> smallList()
{
    return {
        {QStringLiteral("Fixture Sans"), QStringLiteral("常规"), QStringLiteral("无衬线字体"),
         QString(), QStringLiteral("是")},
        {QStringLiteral("Fixture Mono"), QStringLiteral("常规"), QStringLiteral("等宽字体"),
         QString(), QStringLiteral("否")},
        {QStringLiteral("测试字体"), QStringLiteral("粗体"), QStringLiteral("衬线字体"),
         QStringLiteral("正文;标题"), QStringLiteral("否")},
    };
}

// The exact prefix listAsHtml must produce for chineseTexts(). The heading is built from the
// title, " - ", the label and the time stamp, and the header row follows it.
const QString htmlHead = QStringLiteral(
    "<!DOCTYPE html><html><head><meta charset='UTF-8'><title>字体列表</title>"
    "<style>body{font-family:Arial,sans-serif;margin:40px}table{width:100%;border-collapse:collapse}"
    "th,td{padding:8px;text-align:left;border:1px solid #ddd}th{background-color:#f2f2f2}"
    ".favorite{color:blue}</style></head><body>"
    "<h1>字体列表 - 导出时间: Tue Mar 4 09:05:07 2025</h1>"
    "<table><tr><th>字体名称</th><th>样式</th><th>分类</th><th>标签</th><th>收藏</th></tr>");
// Closes the table; an empty list gives htmlHead followed directly by this.
const QString htmlTail = QStringLiteral("</table></body></html>");

} // namespace

class tst_ListExport : public QObject
{
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void html_data();
    void html();
    void htmlTitleTextsEscaped();
    void csv_data();
    void csv();
    void csvFormulaDefused_data();
    void csvFormulaDefused();
    void htmlAndTextKeepFormulaLikeValues();
    void text_data();
    void text();
    void write_data();
    void write();
    void writeFailureKeepsExistingFile();
    void exportTarget_data();
    void exportTarget();
};

void tst_ListExport::format_data()
{
    // Only the exact lower-case suffixes html and csv pick those formats; any other suffix,
    // including htm, or no suffix falls back to Text.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<ListExportFormat>("expected");

    QTest::newRow("html suffix") << "/tmp/list.html" << ListExportFormat::Html;
    QTest::newRow("csv suffix") << "/tmp/list.csv" << ListExportFormat::Csv;
    QTest::newRow("txt suffix") << "/tmp/list.txt" << ListExportFormat::Text;
    QTest::newRow("no suffix") << "/tmp/list" << ListExportFormat::Text;
    // Suffix matching is case-sensitive, so upper or mixed case gives Text.
    QTest::newRow("upper-case HTML gives text") << "/tmp/list.HTML" << ListExportFormat::Text;
    QTest::newRow("upper-case CSV gives text") << "/tmp/list.CSV" << ListExportFormat::Text;
    QTest::newRow("mixed-case Html gives text") << "/tmp/list.Html" << ListExportFormat::Text;
    // Only the part after the last dot of the file name counts.
    QTest::newRow("last suffix decides: csv") << "/tmp/list.html.csv" << ListExportFormat::Csv;
    QTest::newRow("last suffix decides: html") << "/tmp/list.csv.html" << ListExportFormat::Html;
    QTest::newRow("htm is text") << "/tmp/list.htm" << ListExportFormat::Text;
    // A suffix on a folder in the path is ignored; only the file name itself is looked at.
    QTest::newRow("html folder, no suffix") << "/tmp/x.html/list" << ListExportFormat::Text;
}

void tst_ListExport::format()
{
    QFETCH(QString, fileName);
    QFETCH(ListExportFormat, expected);
    QCOMPARE(quillary::listExportFormat(fileName), expected);
}

void tst_ListExport::html_data()
{
    QTest::addColumn<QList<ListExportRow>>("rows");
    QTest::addColumn<QString>("expected");

    // An empty list still yields the whole page with its header row.
    QTest::newRow("empty list") << QList<ListExportRow>() << htmlHead + htmlTail;
    QTest::newRow("favourite, no tags, empty tags, two tags")
        << smallList()
        << htmlHead
               + QStringLiteral(
                   "<tr><td>Fixture Sans</td><td>常规</td><td>无衬线字体</td><td></td><td>是</td></tr>"
                   "<tr><td>Fixture Mono</td><td>常规</td><td>等宽字体</td><td></td><td>否</td></tr>"
                   "<tr><td>测试字体</td><td>粗体</td><td>衬线字体</td><td>正文;标题</td><td>否</td></tr>")
               + htmlTail;
    // The characters & < > " ' in values become entities, so a family name shows as text rather
    // than being parsed as markup.
    QTest::newRow("markup in a family name")
        << QList<ListExportRow>{{QStringLiteral("<script>alert('x')</script>"), QStringLiteral("常规"),
                                 QStringLiteral("无衬线字体"), QString(), QStringLiteral("否")}}
        << htmlHead
               + QStringLiteral("<tr><td>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;</td>"
                                "<td>常规</td><td>无衬线字体</td><td></td><td>否</td></tr>")
               + htmlTail;
    // Text that is already escaped is escaped again: "&amp;" becomes "&amp;amp;", so every value
    // is taken literally.
    QTest::newRow("every special character in every column")
        << QList<ListExportRow>{{QStringLiteral("A&B"), QStringLiteral("<b>"), QStringLiteral("\"q\""),
                                 QStringLiteral("it's;<i>"), QStringLiteral("&amp;")}}
        << htmlHead
               + QStringLiteral("<tr><td>A&amp;B</td><td>&lt;b&gt;</td><td>&quot;q&quot;</td>"
                                "<td>it&#39;s;&lt;i&gt;</td><td>&amp;amp;</td></tr>")
               + htmlTail;
    // Whitespace is kept as given, and an empty QString gives an empty cell.
    QTest::newRow("spaces kept, nothing trimmed")
        << QList<ListExportRow>{{QStringLiteral("  Wide  "), QStringLiteral(" "), QString(), QString(),
                                 QStringLiteral("否")}}
        << htmlHead
               + QStringLiteral("<tr><td>  Wide  </td><td> </td><td></td><td></td><td>否</td></tr>")
               + htmlTail;
}

void tst_ListExport::html()
{
    QFETCH(QList<ListExportRow>, rows);
    QFETCH(QString, expected);
    const QString html = quillary::listAsHtml(rows, chineseTexts());
    QCOMPARE(html, expected);
    // listAsHtml emits no line breaks anywhere, so the page is a single line.
    QVERIFY(!html.contains(QLatin1Char('\n')));
}

void tst_ListExport::htmlTitleTextsEscaped()
{
    ListExportHtmlTexts texts;
    // Caller texts are escaped the same way as row values, in the title, the heading and every
    // header cell.
    texts.title = QStringLiteral("Fonts & <Faces>");
    texts.exportTimeLabel = QStringLiteral("\"Time\": ");
    texts.timeStamp = QStringLiteral("it's now");
    texts.headers = {QStringLiteral("Name<"), QStringLiteral("Style>"), QStringLiteral("Cat&"),
                     QStringLiteral("Tags\""), QStringLiteral("Fav'")};

    const QString expected = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset='UTF-8'><title>Fonts &amp; &lt;Faces&gt;</title>"
        "<style>body{font-family:Arial,sans-serif;margin:40px}table{width:100%;border-collapse:collapse}"
        "th,td{padding:8px;text-align:left;border:1px solid #ddd}th{background-color:#f2f2f2}"
        ".favorite{color:blue}</style></head><body>"
        "<h1>Fonts &amp; &lt;Faces&gt; - &quot;Time&quot;: it&#39;s now</h1>"
        "<table><tr><th>Name&lt;</th><th>Style&gt;</th><th>Cat&amp;</th><th>Tags&quot;</th>"
        "<th>Fav&#39;</th></tr></table></body></html>");
    QCOMPARE(quillary::listAsHtml({}, texts), expected);
}

void tst_ListExport::csv_data()
{
    QTest::addColumn<QList<ListExportRow>>("rows");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("expected");

    // With no rows the output is the header alone.
    QTest::newRow("empty list") << QList<ListExportRow>() << chineseCsvHeader << chineseCsvHeader;
    QTest::newRow("favourite, no tags, empty tags, two tags")
        << smallList() << chineseCsvHeader
        << chineseCsvHeader
               + QStringLiteral("\"Fixture Sans\",\"常规\",\"无衬线字体\",\"\",\"是\"\n"
                                "\"Fixture Mono\",\"常规\",\"等宽字体\",\"\",\"否\"\n"
                                "\"测试字体\",\"粗体\",\"衬线字体\",\"正文;标题\",\"否\"\n");
    // Every cell is wrapped in double quotes and each inner quote is doubled; for example, The
    // "Best" Sans becomes "The ""Best"" Sans".
    QTest::newRow("double quotes doubled")
        << QList<ListExportRow>{{QStringLiteral("The \"Best\" Sans"), QStringLiteral("常规"),
                                 QStringLiteral("无衬线字体"), QStringLiteral("\"quoted\";plain"),
                                 QStringLiteral("否")}}
        << chineseCsvHeader
        << chineseCsvHeader
               + QStringLiteral("\"The \"\"Best\"\" Sans\",\"常规\",\"无衬线字体\","
                                "\"\"\"quoted\"\";plain\",\"否\"\n");
    QTest::newRow("commas and semicolons stay inside the quotes")
        << QList<ListExportRow>{{QStringLiteral("Sans, Condensed"), QStringLiteral("常规"),
                                 QStringLiteral("无衬线字体"), QStringLiteral("a,b;c"), QStringLiteral("是")}}
        << chineseCsvHeader
        << chineseCsvHeader
               + QStringLiteral("\"Sans, Condensed\",\"常规\",\"无衬线字体\",\"a,b;c\",\"是\"\n");
    // Whatever header text the caller passes, translated or not, comes first unchanged.
    QTest::newRow("translated header taken whole")
        << QList<ListExportRow>{{QStringLiteral("Fixture Sans"), QStringLiteral("Regular"),
                                 QStringLiteral("Sans Serif"), QString(), QStringLiteral("Yes")}}
        << QStringLiteral("Font Name,Style,Category,Tags,Favorites\n")
        << QStringLiteral("Font Name,Style,Category,Tags,Favorites\n"
                          "\"Fixture Sans\",\"Regular\",\"Sans Serif\",\"\",\"Yes\"\n");
}

void tst_ListExport::csv()
{
    QFETCH(QList<ListExportRow>, rows);
    QFETCH(QString, header);
    QFETCH(QString, expected);
    QCOMPARE(quillary::listAsCsv(rows, header), expected);
}

void tst_ListExport::csvFormulaDefused_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("cell");

    // A value starting with =, +, -, @, tab or carriage return gets a single quote prepended
    // inside the cell's quotes. Quote doubling still applies after the prefix, as this row's inner
    // quotes show.
    QTest::newRow("equals sign") << "=HYPERLINK(\"http://x\")" << "\"'=HYPERLINK(\"\"http://x\"\")\"";
    QTest::newRow("plus sign") << "+1+2" << "\"'+1+2\"";
    QTest::newRow("minus sign") << "-2+3" << "\"'-2+3\"";
    QTest::newRow("at sign") << "@SUM(A1)" << "\"'@SUM(A1)\"";
    QTest::newRow("tab") << "\t=1" << "\"'\t=1\"";
    QTest::newRow("carriage return") << "\r=1" << "\"'\r=1\"";
    // Only the very first character is checked, so a sign later in the text or after a leading
    // blank leaves the value alone.
    QTest::newRow("formula sign later in the text") << "Sans =1" << "\"Sans =1\"";
    QTest::newRow("leading blank before the sign") << " =1" << "\" =1\"";
    // A value that already starts with ' is not prefixed again.
    QTest::newRow("single quote already first") << "'quoted" << "\"'quoted\"";
    // An empty value stays an empty quoted cell.
    QTest::newRow("empty") << "" << "\"\"";
}

// Every column is defused the same way, the name as well as the tags.
void tst_ListExport::csvFormulaDefused()
{
    QFETCH(QString, value);
    QFETCH(QString, cell);
    // The same value goes into all five columns, so the expected line is five copies of the cell
    // joined by commas.
    const QList<ListExportRow> rows{{value, value, value, value, value}};
    const QString line = QStringList{cell, cell, cell, cell, cell}.join(QLatin1Char(','));
    QCOMPARE(quillary::listAsCsv(rows, chineseCsvHeader), chineseCsvHeader + line + QLatin1Char('\n'));
}

void tst_ListExport::htmlAndTextKeepFormulaLikeValues()
{
    const QList<ListExportRow> rows{{QStringLiteral("=1+2"), QStringLiteral("+x"), QStringLiteral("-y"),
                                     QStringLiteral("@z"), QStringLiteral("否")}};
    // The text format keeps formula-like values as they are; columns are left-justified to 30, 10,
    // 10 and 20 units.
    QCOMPARE(quillary::listAsText(rows),
             QStringLiteral("=1+2").leftJustified(30) + QStringLiteral(" | ")
                 + QStringLiteral("+x").leftJustified(10) + QStringLiteral(" | ")
                 + QStringLiteral("-y").leftJustified(10) + QStringLiteral(" | ")
                 + QStringLiteral("@z").leftJustified(20) + QStringLiteral(" | 否\n"));
    // Default-constructed texts are enough here, because only the row markup is checked.
    quillary::ListExportHtmlTexts texts;
    QVERIFY(quillary::listAsHtml(rows, texts)
                .contains(QStringLiteral("<tr><td>=1+2</td><td>+x</td><td>-y</td><td>@z</td><td>否</td></tr>")));
}

void tst_ListExport::text_data()
{
    // Columns are padded to 30, 10, 10 and 20 units and joined by " | ", and the favourite column
    // is not padded. For example, "Fixture Sans" has 12 units and gets 18 spaces, and "测试字体" has 4
    // and gets 26.
    QTest::addColumn<QList<ListExportRow>>("rows");
    QTest::addColumn<QString>("expected");

    // An empty list gives an empty string, because the text format has no header line.
    QTest::newRow("empty list") << QList<ListExportRow>() << QString();
    // Widths count UTF-16 code units, so each Chinese character counts as one.
    QTest::newRow("favourite, no tags, empty tags, two tags")
        << smallList()
        << QStringLiteral("Fixture Sans") + spaces(18) + QStringLiteral(" | 常规") + spaces(8)
               + QStringLiteral(" | 无衬线字体") + spaces(5) + QStringLiteral(" | ") + spaces(20)
               + QStringLiteral(" | 是\n")
               + QStringLiteral("Fixture Mono") + spaces(18) + QStringLiteral(" | 常规") + spaces(8)
               + QStringLiteral(" | 等宽字体") + spaces(6) + QStringLiteral(" | ") + spaces(20)
               + QStringLiteral(" | 否\n")
               + QStringLiteral("测试字体") + spaces(26) + QStringLiteral(" | 粗体") + spaces(8)
               + QStringLiteral(" | 衬线字体") + spaces(6) + QStringLiteral(" | 正文;标题") + spaces(15)
               + QStringLiteral(" | 否\n");
    // Values longer than their column are written whole, never cut, and push the later columns to
    // the right.
    QTest::newRow("long values written whole")
        << QList<ListExportRow>{{QStringLiteral("A Family Name Far Longer Than Thirty Units"),
                                 QStringLiteral("SemiBold Italic"), QStringLiteral("Handwriting"),
                                 QStringLiteral("one;two;three;four;five"), QStringLiteral("Yes")}}
        << QStringLiteral("A Family Name Far Longer Than Thirty Units | SemiBold Italic | Handwriting"
                          " | one;two;three;four;five | Yes\n");
    // A value exactly at its width (30, 10, 10, 20) gets no padding.
    QTest::newRow("exact widths get no padding")
        << QList<ListExportRow>{{QStringLiteral("123456789012345678901234567890"),
                                 QStringLiteral("1234567890"), QStringLiteral("abcdefghij"),
                                 QStringLiteral("12345678901234567890"), QStringLiteral("No")}}
        << QStringLiteral("123456789012345678901234567890 | 1234567890 | abcdefghij"
                          " | 12345678901234567890 | No\n");
    // Values are inserted literally, so %1-style markers in them are not replaced as argument
    // placeholders.
    QTest::newRow("percent markers in values stay as they are")
        << QList<ListExportRow>{{QStringLiteral("100%1 Sans %3"), QStringLiteral("%2"),
                                 QStringLiteral("%5"), QStringLiteral("%4;%1"), QStringLiteral("%99")}}
        << QStringLiteral("100%1 Sans %3") + spaces(17) + QStringLiteral(" | %2") + spaces(8)
               + QStringLiteral(" | %5") + spaces(8) + QStringLiteral(" | %4;%1") + spaces(15)
               + QStringLiteral(" | %99\n");
    // Leading and trailing spaces are kept; an empty value pads to the full width, for example 10
    // spaces for the style.
    QTest::newRow("spaces kept, nothing trimmed")
        << QList<ListExportRow>{{QStringLiteral(" Wide "), QString(), QString(), QString(),
                                 QStringLiteral(" 否 ")}}
        << QStringLiteral(" Wide ") + spaces(24) + QStringLiteral(" | ") + spaces(10)
               + QStringLiteral(" | ") + spaces(10) + QStringLiteral(" | ") + spaces(20)
               + QStringLiteral(" |  否 \n");
}

void tst_ListExport::text()
{
    QFETCH(QList<ListExportRow>, rows);
    QFETCH(QString, expected);
    QCOMPARE(quillary::listAsText(rows), expected);
}

void tst_ListExport::write_data()
{
    QTest::addColumn<QString>("text");

    // An empty text must leave an empty file in place of the older, longer one.
    QTest::newRow("empty") << QString();
    QTest::newRow("chinese and line ends") << QStringLiteral("字体名称,样式\n\"测试字体\",\"常规\"\n");
    QTest::newRow("one line of html") << htmlHead + htmlTail;
}

// UTF-8 without a byte-order mark; in text mode "\n" becomes the platform's line end.
void tst_ListExport::write()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    // The older file is longer than every new text, so any leftover tail bytes would make the
    // comparison below fail.
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older and much longer file that must be replaced as a whole\n");
    old.close();

    QVERIFY(quillary::writeListExport(path, text));

    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QByteArray expected = text.toUtf8();
#ifdef Q_OS_WIN
    // On Windows the expected bytes get CRLF line ends to match what text mode writes.
    expected.replace("\n", "\r\n");
#endif
    QCOMPARE(written.readAll(), expected);
    // Only list.csv remains in the folder, hidden files included, so no temporary file was left
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.csv"});
}

// A write that fails part-way (here: the process's file size limit) must report failure and
// leave the file that was there before byte for byte, with no temporary file beside it.
void tst_ListExport::writeFailureKeepsExistingFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.html"));
    const QByteArray before("<p>the previous export</p>\n");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(before);
    old.close();

    // A target inside a folder that does not exist fails, and the folder is not created for it.
    QVERIFY(!quillary::writeListExport(dir.filePath(QStringLiteral("missing/list.html")),
                                       QStringLiteral("x")));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("missing"))));

#ifdef Q_OS_UNIX
    // The limit is below the page's size but above what the test itself writes elsewhere.
    const QString big = htmlHead + QString(20000, QLatin1Char('x')) + htmlTail;
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; while it is
    // ignored, the write instead fails with an error.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    // Lowers only the soft limit, to 4096 bytes, well below the page of more than 20000 bytes.
    limited.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = quillary::writeListExport(path, big);
    // The limit and the signal handling are restored before any check, so a failing check cannot
    // leave them set for later tests.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, SIG_DFL);
    QVERIFY(!written);
#endif

    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
    // After both failed writes the old file is unchanged and still alone in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"list.html"});
}

void tst_ListExport::exportTarget_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("replaceable");

    // replaceable is both what isReplaceableExportTarget must return and whether writeListExport
    // must succeed.
    QTest::newRow("new file") << "new" << true;
    QTest::newRow("existing regular file") << "file" << true;
    QTest::newRow("link to a regular file") << "link to file" << true;
#ifdef Q_OS_UNIX
    // Named pipes and these links are only set up on Unix, so their rows exist only there.
    QTest::newRow("named pipe") << "fifo" << false;
    QTest::newRow("link to a named pipe") << "link to fifo" << false;
    QTest::newRow("dangling link") << "dangling link" << false;
#endif
    // A folder with the target's name is refused on every platform.
    QTest::newRow("folder") << "folder" << false;
}

// A device node or pipe is refused as it is: nothing is written, nothing is opened (a pipe
// without a reader would block an open for writing), and it stays what it was.
void tst_ListExport::exportTarget()
{
    QFETCH(QString, kind);
    QFETCH(bool, replaceable);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    const QString file = dir.filePath(QStringLiteral("file.csv"));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    {
        // A regular file to copy or link to; it is closed at the end of this block, before any row
        // uses it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\n");
    }
#ifdef Q_OS_UNIX
    // The pipe is created for every row, but only the fifo rows move it to the target or link to
    // it.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
#endif
    // Each kind builds its target at path; "new" builds nothing, so path does not exist.
    if (kind == QLatin1String("file"))
        QVERIFY(QFile::copy(file, path));
    else if (kind == QLatin1String("link to file"))
        QVERIFY(QFile::link(file, path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(QFile::rename(fifo, path));
    else if (kind == QLatin1String("link to fifo"))
        QVERIFY(QFile::link(fifo, path));
    else if (kind == QLatin1String("dangling link"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.csv")));

    QCOMPARE(quillary::isReplaceableExportTarget(path), replaceable);
    // The write must succeed exactly where the check says replaceable, and afterwards path must be
    // a regular file as QFileInfo sees it.
    QCOMPARE(quillary::writeListExport(path, QStringLiteral("new\n")), replaceable);
    if (replaceable) {
        QCOMPARE(QFileInfo(path).isFile(), true);
    } else {
        // A refused target keeps its kind: a folder stays a folder, and nothing else turns into a
        // file.
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(QFileInfo(path).isDir(), kind == QLatin1String("folder"));
    }
#ifdef Q_OS_UNIX
    // stat follows links, so both fifo rows check that the pipe itself is still a pipe.
    if (kind.contains(QLatin1String("fifo"))) {
        struct stat info;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
#endif
}

QUILLARY_TEST_MAIN(tst_ListExport)
#include "tst_listexport.moc"
