#ifndef QUILLARY_FITTEDFONT_H
#define QUILLARY_FITTEDFONT_H

#include <QStringList>

class QWidget;

namespace quillary {

// Gives widget (and so the children that take its font) a font whose own face writes every
// character of texts, when its font lacks one: the face wholeTextFont() chooses, the same rule
// as the comparison's titles. The toolkit would otherwise search every installed family for the
// missing glyphs while it lays the texts out, which takes seconds with tens of thousands of
// families. Nothing changes when the font writes them all already or when no one face does.
void fitFontToTexts(QWidget *widget, const QStringList &texts);

} // namespace quillary

#endif // QUILLARY_FITTEDFONT_H
