#ifndef QUILLARY_PLACEHOLDERCONTRAST_H
#define QUILLARY_PLACEHOLDERCONTRAST_H

#include <QColor>

namespace quillary {

// WCAG's contrast ratio of two opaque colours, from 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);

// The darkest tone of text drawn over base at a falling opacity that still keeps a contrast of
// at least minimum against base: as light as a dimmed text can be and stay readable.
QColor readableTone(const QColor &text, const QColor &base, double minimum = 4.5);

// The style sheet gives line edits and combo boxes a placeholder colour of half their text's
// opacity, too faint to read (about 2.5:1 on white). From this call on, the placeholder colour
// of every line edit, combo box and text edit is made readableTone() of its text over its base
// whenever its palette changes. Once per run.
void keepPlaceholdersReadable();

} // namespace quillary

#endif // QUILLARY_PLACEHOLDERCONTRAST_H
