#ifndef QUILLARY_GLYPHBITMAPS_H
#define QUILLARY_GLYPHBITMAPS_H

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>

namespace quillary {

// Whether the font library can fill a face's glyphs as bitmaps. Where the toolkit draws text
// with FreeType, its glyph cache copies the bitmap FreeType made without looking whether making
// it failed: a damaged outline that FreeType refuses to fill (its rasteriser overflows) makes
// the toolkit read from a null bitmap and crash. Asked first, such glyphs can be drawn from
// their outlines instead.
//
// Belongs to one thread at a time. Without FreeType every glyph counts as drawable.
class GlyphBitmaps
{
public:
    // data is a standalone font file (one face) as QRawFont::loadFromData takes it; it is kept
    // (shared, not copied) while this object lives.
    explicit GlyphBitmaps(const QByteArray &data);
    ~GlyphBitmaps();
    GlyphBitmaps(const GlyphBitmaps &) = delete;
    GlyphBitmaps &operator=(const GlyphBitmaps &) = delete;

    // Whether FreeType fills every one of glyphs at pixelSize (hinted, as the toolkit loads
    // them). Each glyph and size is filled once; later answers come from what was found.
    bool fillsAll(const QList<quint32> &glyphs, qreal pixelSize);

private:
    struct Face;
    QByteArray m_data;
    std::unique_ptr<Face> m_face;
    QHash<quint64, bool> m_known;
};

} // namespace quillary

#endif // QUILLARY_GLYPHBITMAPS_H
