#ifndef QUILLARY_DISPLAYTEXT_H
#define QUILLARY_DISPLAYTEXT_H

#include <QString>

// Text from outside (a font's name table, a file name) made safe to show. Such text can hold
// line breaks and other control characters, bidi overrides that turn the rest of a line around,
// unpaired surrogates, or tens of kilobytes in one string; shown as it is, it would break the
// panel's one-line-per-fact layout or make a label read backwards.
namespace quillary::displaytext {

// One line: every control character, line or paragraph separator and run of white space becomes
// one space; bidi embeddings, overrides, isolates and marks are dropped (the text keeps its
// natural direction); unpaired surrogates and noncharacters become U+FFFD; the ends are trimmed.
// Joiners stay: scripts and emoji sequences need them.
QString singleLine(const QString &text);

// At most maxLength characters of text, cut at a character boundary (never inside a surrogate
// pair or a combining sequence) and ended with "…" when anything was cut. Apply it to text
// singleLine() has cleaned; maxLength below 1 counts as 1.
QString shortened(const QString &text, int maxLength);

// The rich text of a tooltip that shows text literally: cleaned like singleLine() but keeping
// its line breaks, shortened to maxLength characters, with markup characters escaped so that a
// name such as "<b>x</b>" is shown and never interpreted (a tooltip takes any text that looks
// like markup as rich text).
QString toolTip(const QString &text, int maxLength = 2000);

} // namespace quillary::displaytext

#endif // QUILLARY_DISPLAYTEXT_H
