#ifndef QUILLARY_LISTEXPORT_H
#define QUILLARY_LISTEXPORT_H

#include <QList>
#include <QString>

// The font list written out as an HTML table, CSV or aligned plain text. The window gathers the
// rows and the translated texts; these functions only turn them into the file's text, and
// writeListExport puts that text on disk.
namespace quillary {

// One exported family, already in display form: tags joined with ";", favourite as the
// translated yes or no.
struct ListExportRow
{
    QString name;
    QString style;
    QString category;
    QString tags;
    QString favorite;
};

// The translated texts of the HTML page. The headers use the row type because they fill the
// same five columns.
struct ListExportHtmlTexts
{
    QString title;
    QString exportTimeLabel;
    QString timeStamp;
    ListExportRow headers;
};

enum class ListExportFormat { Html, Csv, Text };

// The format follows the file name alone, case-sensitively: ".html", then ".csv", else text.
ListExportFormat listExportFormat(const QString &fileName);

// Escapes &, <, >, " and ' so that a value can sit in HTML text or in a quoted attribute.
QString htmlEscaped(const QString &text);
// The same, appended to out.
void appendHtmlEscaped(QString &out, const QString &text);

// The whole page on one line; every value and title text is escaped.
QString listAsHtml(const QList<ListExportRow> &rows, const ListExportHtmlTexts &texts);

// The header line as given (it is translated as a whole and ends with its own line end), then
// one line per row with every value in double quotes and inner double quotes doubled. A value
// that begins with =, +, -, @, a tab or a carriage return gets a single quote in front (inside
// the double quotes), so that a spreadsheet shows it as text instead of running it as a formula.
QString listAsCsv(const QList<ListExportRow> &rows, const QString &headerLine);

// One line per row: name, style, category and tags left-aligned in 30, 10, 10 and 20 UTF-16
// code units, separated by " | "; longer values are kept whole.
QString listAsText(const QList<ListExportRow> &rows);

// Whether fileName may receive an export: it does not exist yet, or it is a regular file (also
// through a symbolic link). A device, pipe, socket or folder is never replaced.
bool isReplaceableExportTarget(const QString &fileName);

// Writes the text as UTF-8 without a byte-order mark, in text mode (CR LF line ends on Windows).
// It goes to a temporary file beside the target that replaces the target only once everything
// was written, so a failure leaves an existing file untouched. False on any failure.
bool writeListExport(const QString &fileName, const QString &text);

} // namespace quillary

#endif // QUILLARY_LISTEXPORT_H
