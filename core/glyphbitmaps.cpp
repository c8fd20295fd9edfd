/*
 * Asks FreeType, on a face opened from the kept font bytes, whether given glyphs can be rendered
 * at a pixel size, and keeps each answer per glyph and size. The constructor opens face 0 from
 * memory; if either FreeType step fails, m_face stays null and fillsAll reports every glyph as
 * drawable. Without fontconfig the same answer is always given.
 */
#include "glyphbitmaps.h"

#include <QtGlobal>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace quillary {

#ifdef QUILLARY_HAVE_FONTCONFIG

struct GlyphBitmaps::Face
{
    // The face belongs to this library, so the destructor frees the face before the library.
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~Face()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }

    bool fills(quint32 glyph, FT_F26Dot6 size)
    {
        // A 26.6 size at 72 dpi makes points equal pixels; a glyph already in bitmap form counts
        // as filled, and an outline counts only if it renders.
        if (FT_Set_Char_Size(face, 0, size, 72, 72) != FT_Err_Ok)
            return false;
        if (FT_Load_Glyph(face, glyph, FT_LOAD_DEFAULT) != FT_Err_Ok)
            return false;
        return face->glyph->format == FT_GLYPH_FORMAT_BITMAP
               || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == FT_Err_Ok;
    }
};

GlyphBitmaps::GlyphBitmaps(const QByteArray &data) : m_data(data)
{
    auto face = std::make_unique<Face>();
    if (FT_Init_FreeType(&face->library) != FT_Err_Ok) {
        // Reset so the destructor does not free a handle that was never set up.
        face->library = nullptr;
        return;
    }
    // FreeType reads the bytes in place, which is why m_data stays a member for the face's whole
    // life.
    if (FT_New_Memory_Face(face->library, reinterpret_cast<const FT_Byte *>(m_data.constData()),
                           FT_Long(m_data.size()), 0, &face->face)
        != FT_Err_Ok) {
        face->face = nullptr;
        return;
    }
    m_face = std::move(face);
}

GlyphBitmaps::~GlyphBitmaps() = default;

bool GlyphBitmaps::fillsAll(const QList<quint32> &glyphs, qreal pixelSize)
{
    if (!m_face)
        return true;
    // A pixel size of 12.3 gives qRound(787.2) = 787.
    const FT_F26Dot6 size = FT_F26Dot6(qRound(pixelSize * 64));
    bool all = true;
    for (const quint32 glyph : glyphs) {
        // The size goes in the high 32 bits and the glyph id in the low ones: 12 px (768) and
        // glyph 5 give 768 << 32 | 5.
        const quint64 key = quint64(size) << 32 | glyph;
        auto known = m_known.constFind(key);
        if (known == m_known.constEnd())
            known = m_known.insert(key, m_face->fills(glyph, size));
        // No early exit: every glyph is still checked and recorded, even after one has failed.
        all = all && *known;
    }
    return all;
}

#else

struct GlyphBitmaps::Face
{
};

GlyphBitmaps::GlyphBitmaps(const QByteArray &data) : m_data(data) { }

GlyphBitmaps::~GlyphBitmaps() = default;

bool GlyphBitmaps::fillsAll(const QList<quint32> &, qreal)
{
    return true;
}

#endif

} // namespace quillary
