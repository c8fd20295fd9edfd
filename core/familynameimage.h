#ifndef QUILLARY_FAMILYNAMEIMAGE_H
#define QUILLARY_FAMILYNAMEIMAGE_H

#include "typography.h"

#include <QImage>
#include <QString>

namespace quillary {

// How a font list row shows a family's name in the family's own face.
struct FamilyNameRequest
{
    QString family;
    // The family's regular face (regularFaceFile); invalid gives a Plain answer.
    FaceFile face;
    // The interface font's face, which draws the characters of the name the family lacks;
    // when it is invalid or lacks them too, the answer is Plain.
    FaceFile interfaceFace;
    // The interface font's size in pixels: the name is set at this size, then made smaller
    // when its ink does not fit the height.
    qreal pixelSize = 16;
    // The height of the row's text, and where in it the interface font's baseline lies, in
    // device-independent pixels.
    int height = 20;
    qreal baseline = 15;
    qreal devicePixelRatio = 1;
    // Wider ink is cut here.
    int maxWidth = 1200;
};

struct FamilyNameImage
{
    enum Kind {
        // Drawn in the interface font as before: the face cannot be read, the name carries
        // control characters or right-to-left text, or nothing the face maps can be drawn.
        Plain,
        // image shows the name: the face's own glyphs, the interface face's for the
        // characters the face lacks.
        Name,
        // The face cannot write its name (a symbol, icon or dingbat font, a name in another
        // script): the name stays in the interface font and image shows sampleText in the face.
        Sample,
    };
    Kind kind = Plain;
    // Opaque black ink on transparency, request.height high, at the request's device pixel
    // ratio; tint it with the row's text colour. The baseline lies near the request's, moved
    // only as far as the ink needs to fit.
    QImage image;
    QString sampleText;

    // What keeping it costs, in bytes.
    qsizetype cost() const { return image.sizeInBytes() + 64; }
};

// The sample a face that cannot write its name shows: "ABC abc 123" when the face has every
// one of those characters, else up to eight characters it maps and draws, spaced, in code point
// order: its first letters (of its own script), or without letters its first symbols or
// pictures, else digits, else whatever it draws; empty when it draws nothing.
QString faceSampleText(const FaceFile &face);

// Draws the row image. Reads the face's outlines through HarfBuzz, never through the toolkit's
// fonts: no font engine is made and fontconfig is not asked. Safe in any thread; a glyph whose
// outline reaches more than 32 ems from its origin or whose outlines cannot be read make the
// answer Plain.
FamilyNameImage drawFamilyName(const FamilyNameRequest &request);

// Whether name holds something a row shows in the interface font only: control characters,
// bidirectional embeddings, overrides and isolates, or right-to-left letters.
bool needsInterfaceFont(const QString &name);

} // namespace quillary

#endif // QUILLARY_FAMILYNAMEIMAGE_H
