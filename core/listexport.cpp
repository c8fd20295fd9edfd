#include "core/listexport.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace quillary {

namespace {

// A spreadsheet evaluates a cell that begins with one of these as a formula, and family names
// come from font files off the internet: such a cell gets a leading single quote, which makes
// it plain text.
bool looksLikeFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    switch (value.front().unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

QString csvQuoted(const QString &value)
{
    QString quoted = looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void appendHtmlRow(QString &html, const ListExportRow &row, QLatin1StringView cellTag)
{
    html += QLatin1String("<tr>");
    for (const QString *value : {&row.name, &row.style, &row.category, &row.tags, &row.favorite}) {
        html += QLatin1Char('<') + cellTag + QLatin1Char('>');
        appendHtmlEscaped(html, *value);
        html += QLatin1String("</") + cellTag + QLatin1Char('>');
    }
    html += QLatin1String("</tr>");
}

} // namespace

ListExportFormat listExportFormat(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".html"), Qt::CaseSensitive))
        return ListExportFormat::Html;
    if (fileName.endsWith(QLatin1String(".csv"), Qt::CaseSensitive))
        return ListExportFormat::Csv;
    return ListExportFormat::Text;
}

QString htmlEscaped(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    appendHtmlEscaped(escaped, text);
    return escaped;
}

void appendHtmlEscaped(QString &out, const QString &text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        default: out += c; break;
        }
    }
}

// Family names and tags come from font files and from the user, so nothing reaches the page
// unescaped: the file is offered to the browser right after it is written.
QString listAsHtml(const QList<ListExportRow> &rows, const ListExportHtmlTexts &texts)
{
    QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset='UTF-8'><title>");
    html += htmlEscaped(texts.title);
    html += QLatin1String("</title>");
    html += QLatin1String("<style>body{font-family:Arial,sans-serif;margin:40px}"
                          "table{width:100%;border-collapse:collapse}");
    html += QLatin1String("th,td{padding:8px;text-align:left;border:1px solid #ddd}"
                          "th{background-color:#f2f2f2}");
    html += QLatin1String(".favorite{color:blue}</style></head><body>");
    html += QLatin1String("<h1>") + htmlEscaped(texts.title) + QLatin1String(" - ")
            + htmlEscaped(texts.exportTimeLabel) + htmlEscaped(texts.timeStamp)
            + QLatin1String("</h1>");
    html += QLatin1String("<table>");
    appendHtmlRow(html, texts.headers, QLatin1StringView("th"));
    for (const ListExportRow &row : rows)
        appendHtmlRow(html, row, QLatin1StringView("td"));
    html += QLatin1String("</table></body></html>");
    return html;
}

QString listAsCsv(const QList<ListExportRow> &rows, const QString &headerLine)
{
    QString csv = headerLine;
    for (const ListExportRow &row : rows) {
        csv += csvQuoted(row.name) + QLatin1Char(',') + csvQuoted(row.style) + QLatin1Char(',')
               + csvQuoted(row.category) + QLatin1Char(',') + csvQuoted(row.tags)
               + QLatin1Char(',') + csvQuoted(row.favorite) + QLatin1Char('\n');
    }
    return csv;
}

// Padding is done per value rather than by chaining QString::arg over a "%1 | %2 ..." pattern:
// each arg() call rescans the text already filled in, so a family name or tag holding "%1" or
// "%3" would swallow a later column.
QString listAsText(const QList<ListExportRow> &rows)
{
    const QString separator = QStringLiteral(" | ");
    QString text;
    for (const ListExportRow &row : rows) {
        text += row.name.leftJustified(30) + separator + row.style.leftJustified(10) + separator
                + row.category.leftJustified(10) + separator + row.tags.leftJustified(20)
                + separator + row.favorite + QLatin1Char('\n');
    }
    return text;
}

bool isReplaceableExportTarget(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.isSymLink() && !info.exists())
        return false;
    return !info.exists() || info.isFile();
}

bool writeListExport(const QString &fileName, const QString &text)
{
    if (!isReplaceableExportTarget(fileName))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << text;
    out.flush();
    // A QSaveFile destroyed without commit() throws its temporary file away.
    if (out.status() != QTextStream::Ok)
        return false;
    // commit() flushes the last buffered bytes, so a full disk shows up here; on failure it
    // removes the temporary file and leaves the target as it was.
    return file.commit();
}

} // namespace quillary
