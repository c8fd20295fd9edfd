#ifndef QUILLARY_FACETEXT_H
#define QUILLARY_FACETEXT_H

#include "core/typeset.h"
#include "core/typography.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointF>
#include <QString>

#include <memory>

class QPainter;

namespace quillary {

// Short texts (a family's name, a sample word) drawn in many families' own faces, one line each,
// for views that show hundreds of families side by side.
//
// Each face is drawn from the outlines in its file (TypesetLayout with faces deferred), never
// loaded for the toolkit: loading one makes fontconfig match it against every installed face,
// tens of milliseconds each on large collections, and a missing glyph would send the toolkit's
// fallback through every installed family. Characters the face lacks are drawn in the face that
// GlyphFallback chooses for them in the given interface font, in the lighter fallback tone; a
// family whose file cannot be opened is drawn in the interface font. Laid-out texts are kept, a
// few hundred at a time, so a view that paints its rows again lays nothing out again.
//
// GUI thread only.
class FaceText
{
public:
    FaceText();
    ~FaceText();
    FaceText(const FaceText &) = delete;
    FaceText &operator=(const FaceText &) = delete;

    // text (one line) laid out in face at the pixel size of font, which is the interface font
    // that draws what face lacks.
    struct Drawn
    {
        std::shared_ptr<TypesetLayout> layout;
        qreal left = 0;  // where the line starts in the layout (it is centred in a wide line)
        qreal width = 0; // of the line, without trailing spaces
        qreal height = 0;
        bool complete = false; // drawn from face alone: face maps every character
    };
    const Drawn &text(const FaceFile &face, const QString &text, const QFont &font,
                      const QColor &colour);

    // Draws a text laid out by text() with its line's top left corner at topLeft.
    static void draw(QPainter *painter, const QPointF &topLeft, const Drawn &drawn);

    // Whether face maps every character of text (shaped from its file, nothing drawn in
    // another face, no missing-glyph box); font is the interface font, as for text().
    bool maps(const FaceFile &face, const QString &text, const QFont &font);

    // Forgets every text laid out (the font database changed).
    void clear();

private:
    TypesetFaces m_faces;
    QHash<QString, Drawn> m_drawn;
};

} // namespace quillary

#endif // QUILLARY_FACETEXT_H
