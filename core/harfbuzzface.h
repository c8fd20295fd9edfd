#ifndef QUILLARY_HARFBUZZFACE_H
#define QUILLARY_HARFBUZZFACE_H

// For core's own sources only: HarfBuzz is a private dependency of the core library.

#include "fontfilemetrics.h"
#include "typography.h"

#include <QPainterPath>
#include <QString>

#include <hb-ot.h>
#include <hb.h>

namespace quillary {

// A face opened straight from its file, with a font object at the face's own units per em (so
// that shaped positions are in font units, the same for every size). Faces are kept for the
// run, a few at a time, so a family clicked again is not opened again; HarfBuzz faces may be
// shared by threads, fonts may not, so each object has a font of its own.
class HarfBuzzFace
{
public:
    explicit HarfBuzzFace(const FaceFile &file);
    ~HarfBuzzFace();
    HarfBuzzFace(const HarfBuzzFace &) = delete;
    HarfBuzzFace &operator=(const HarfBuzzFace &) = delete;

    bool isValid() const { return m_font != nullptr; }
    hb_face_t *face() const { return m_face; }
    hb_font_t *font() const { return m_font; }

    // Shapes the buffer with the OpenType shaper only. The features a user turns on and off are
    // the face's OpenType ones; and a face that also carries Graphite tables would be shaped by
    // HarfBuzz's Graphite shaper, which in HarfBuzz 6.0 leaks its table list and with it a
    // reference to the file's mapping for every face it shapes.
    void shape(hb_buffer_t *buffer, const hb_feature_t *features, unsigned int count) const
    {
        static const char *const shapers[] = {"ot", "fallback", nullptr};
        hb_shape_full(m_font, buffer, features, count, shapers);
    }

private:
    hb_face_t *m_face = nullptr;
    hb_font_t *m_font = nullptr;
};

// The glyph's outline in font units at the font's scale, y down. Empty for a glyph without one,
// and for an outline that reaches more than 32 ems from its origin (a damaged glyph the painter
// would fill for seconds), which also sets *tooFar.
QPainterPath glyphOutline(hb_font_t *font, hb_codepoint_t glyph, unsigned int upem,
                          bool *tooFar = nullptr);

inline QString tagString(hb_tag_t tag)
{
    char text[4];
    hb_tag_to_string(tag, text);
    return QString::fromLatin1(text, 4);
}

inline hb_tag_t tagFromString(const QString &tag)
{
    const QByteArray latin = tag.toLatin1();
    return hb_tag_from_string(latin.constData(), int(latin.size()));
}

} // namespace quillary

#endif // QUILLARY_HARFBUZZFACE_H
