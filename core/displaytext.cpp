/*
 * Cleans outside text for display. cleanLine walks the UTF-16 units, rebuilding code points; it
 * drops bidi controls, turns breaks and white-space runs into single spaces, and replaces lone
 * surrogates and noncharacters with U+FFFD. singleLine applies it to the whole text. toolTip
 * applies it to each '\n' line before shortening and escaping, so shortened always cuts text that
 * is already clean.
 */
#include "displaytext.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace quillary::displaytext {

namespace {

// The Arabic letter mark, LRM and RLM, the embeddings and overrides, and the isolates.
bool isDirectionControl(char32_t c)
{
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2066 && c <= 0x2069);
}

// Line and paragraph separators are not in the control category, so they are listed explicitly.
bool isBreak(char32_t c)
{
    return QChar::category(c) == QChar::Other_Control || c == 0x2028 || c == 0x2029
           || c == 0x85;
}

// Cleans one piece of text that holds no line breaks of interest: breaks count as spaces.
QString cleanLine(QStringView text)
{
    QString out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = QChar::ReplacementCharacter;
        }
        if (isDirectionControl(c))
            continue;
        if (isBreak(c) || QChar::isSpace(c)) {
            // A space is only flushed before a kept character, so leading and trailing runs
            // vanish: "  a \n b " gives "a b".
            pendingSpace = !out.isEmpty();
            continue;
        }
        if (QChar::isNonCharacter(c))
            c = QChar::ReplacementCharacter;
        if (pendingSpace) {
            out += QLatin1Char(' ');
            pendingSpace = false;
        }
        if (QChar::requiresSurrogates(c)) {
            out += QChar(QChar::highSurrogate(c));
            out += QChar(QChar::lowSurrogate(c));
        } else {
            out += QChar(char16_t(c));
        }
    }
    return out;
}

} // namespace

QString singleLine(const QString &text)
{
    return cleanLine(text);
}

QString shortened(const QString &text, int maxLength)
{
    maxLength = std::max(maxLength, 1);
    if (text.size() <= maxLength)
        return text;
    // The last character boundary at or before maxLength, leaving room for the ellipsis.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // Probing maxLength - 1 leaves room for the ellipsis: with maxLength 5 and a boundary at 4,
    // four characters plus "…" make five.
    finder.setPosition(maxLength - 1);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    qsizetype cut = std::max<qsizetype>(finder.position(), 0);
    QString out = text.left(cut);
    // Trailing spaces before the ellipsis are dropped.
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out + QChar(0x2026);
}

QString toolTip(const QString &text, int maxLength)
{
    QStringList lines;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        QString cleaned = cleanLine(line);
        // Blank lines are kept only right after a non-empty one: "\n\na\n\n\nb" gives "a", "",
        // "b".
        if (!cleaned.isEmpty() || (!lines.isEmpty() && !lines.last().isEmpty()))
            lines << cleaned;
    }
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // The joined newlines count toward maxLength.
    const QString whole = shortened(lines.join(QLatin1Char('\n')), maxLength);
    QString html = whole.toHtmlEscaped();
    // Done after escaping, so the tags themselves are not escaped.
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return QStringLiteral("<p>%1</p>").arg(html);
}

} // namespace quillary::displaytext
