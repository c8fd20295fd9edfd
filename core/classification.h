#ifndef QUILLARY_CLASSIFICATION_H
#define QUILLARY_CLASSIFICATION_H

#include <QLatin1StringView>
#include <QString>

namespace quillary {

// The categories a family is sorted into. The window shows each as a translated text; the
// similar-font search compares them.
enum class FontCategory { Monospace, Serif, Handwriting, Decorative, SansSerif };

// The four figures of the family's default font (QFont(family), screen metrics) that the
// category rule reads, in pixels.
struct FontFigures
{
    int averageCharWidth = 0;
    int maxWidth = 0;
    int ascent = 0;
    int height = 0;

    friend bool operator==(const FontFigures &a, const FontFigures &b)
    {
        return a.averageCharWidth == b.averageCharWidth && a.maxWidth == b.maxWidth
               && a.ascent == b.ascent && a.height == b.height;
    }
    friend bool operator!=(const FontFigures &a, const FontFigures &b) { return !(a == b); }
};

// Measures those figures with QFontMetrics. Kept apart from the rule so that a faster way of
// reading the same figures can replace it without touching the rule. Needs the application
// object.
FontFigures measureFontFigures(const QString &family);

// The category rule, first match wins:
//   1. average and widest character equally wide: Monospace (even when the name says serif);
//   2. the name contains "serif", or the ascent is more than 0.7 of the height: Serif;
//   3. the name contains "hand" or "script": Handwriting;
//   4. the name contains "display" or "decorative": Decorative;
//   5. otherwise: SansSerif.
// Name words are plain substrings of the lower-cased name, so "Sans Serif" counts as serif.
FontCategory classifyFont(const FontFigures &figures, const QString &family);

// A stable ASCII name of the category ("monospace", "serif", "handwriting", "decorative",
// "sans-serif"), for tests and anything that stores a category.
QLatin1StringView categoryKey(FontCategory category);

} // namespace quillary

#endif // QUILLARY_CLASSIFICATION_H
