/*
 * Lays out and draws text samples and size waterfalls in one font face. Shaping uses HarfBuzz at
 * the request's axis values and features, and characters the face lacks go to fallback families
 * laid out with QTextLayout. Face bytes for QRawFont are mapped once per file into a process-wide
 * cache, and TypesetFaces keeps a most-recently-used list of loaded QRawFonts and bitmap sets.
 * ShapedFace decides whether the toolkit draws the glyphs from a QRawFont or they are filled from
 * HarfBuzz outlines. ShapedText splits paragraphs into pieces, shapes them, records per-index
 * advances, wraps and centres lines, then yields glyph runs or paints. TypesetLayout uses
 * ShapedText, or SampleLayout when the face does not open; WaterfallLayout builds one unwrapped
 * line per point size.
 */
#include "typeset.h"

#include "glyphbitmaps.h"
#include "glyphfallback.h"
#include "harfbuzzface.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace quillary {

namespace {

// --- font data for QRawFont ------------------------------------------------

quint32 be32(const QByteArray &data, qsizetype at)
{
    // Reads a big-endian field; past the end of the data it gives 0, which the callers take as
    // absent or as a failing offset.
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

quint16 be16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

// Makes the face at index the file's only face: QRawFont loads only a collection's first face.
// A collection's tables are found by offsets from the start of the file, so the face's table
// directory copied to the start makes it a font of its own. False when the directory would
// overwrite table data (the face is then drawn from its outlines).
bool makeStandalone(char *data, qsizetype size, int index)
{
    // fromRawData wraps the bytes without copying them. Data that is not a collection is usable
    // only as face 0.
    const QByteArray view = QByteArray::fromRawData(data, size);
    if (!view.startsWith("ttcf"))
        return index == 0;
    // The face count sits at offset 8 of the collection header.
    if (index < 0 || quint32(index) >= be32(view, 8))
        return false;
    // The face's directory offset is stored at 12 + 4 × index. Its size is a 12-byte header plus
    // 16 bytes per table, with the table count at offset 4 of the directory: 20 tables give 332
    // bytes.
    const qsizetype directory = be32(view, 12 + 4 * qsizetype(index));
    const qsizetype directorySize = 12 + 16 * qsizetype(be16(view, directory + 4));
    // Offset 0 is the collection header itself, and a directory running past the end is rejected.
    if (directory <= 0 || directory + directorySize > size)
        return false;
    // Each record's table offset is at +8. A table starting within the first directorySize bytes
    // would be overwritten by the copy.
    for (qsizetype record = directory + 12; record < directory + directorySize; record += 16) {
        if (be32(view, record + 8) < quint32(directorySize))
            return false;
    }
    // memmove, because source and destination may overlap when the directory lies near the start.
    std::memmove(data, data + directory, size_t(directorySize));
    return true;
}

// The cache key is the face together with the file's size and modification time, so a changed file
// is mapped again.
struct RawData
{
    FaceFile file;
    qint64 size = 0;
    QDateTime modified;
    QByteArray data;
};

// The faces loaded so far. Each file is mapped copy-on-write, so that reading a large CJK file
// costs only the pages the drawing touches and making a collection's face standalone copies one
// page. A mapping is never undone: a QRawFont of any thread may still read from it.
QMutex rawDataLock;
// Guarded by rawDataLock, searched linearly, and only ever grows.
QList<RawData> rawDataCache;

QByteArray mappedFace(const FaceFile &file, qint64 size)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(file.path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArray();
    // A private writable mapping lets makeStandalone move the directory in memory without touching
    // the file. Closing the descriptor does not end the mapping.
    void *mapped = ::mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (mapped == MAP_FAILED)
        return QByteArray();
    char *data = static_cast<char *>(mapped);
    // A face that cannot be made standalone is unmapped and yields empty data.
    if (!makeStandalone(data, size, file.index)) {
        ::munmap(mapped, size_t(size));
        return QByteArray();
    }
    return QByteArray::fromRawData(data, size);
#else
    // Without mmap, the whole file is read and edited in the copy.
    QFile in(file.path);
    if (!in.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray data = in.readAll();
    return makeStandalone(data.data(), data.size(), file.index) ? data : QByteArray();
#endif
}

QByteArray rawFaceData(const FaceFile &file)
{
    // The file is examined before the lock is taken; the lookup and the append both happen under
    // it.
    const QFileInfo info(file.path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QMutexLocker locker(&rawDataLock);
    for (const RawData &cached : std::as_const(rawDataCache)) {
        if (cached.file == file && cached.size == size && cached.modified == modified)
            return cached.data;
    }
    // Size and kind are checked only on a miss. Files under 12 bytes or over maxFontFileSize are
    // never loaded, and a failed load is not cached, so it is tried again on the next call.
    if (!info.isFile() || size < 12 || size > maxFontFileSize)
        return QByteArray();
    const QByteArray data = mappedFace(file, size);
    if (!data.isEmpty())
        rawDataCache.append({file, size, modified, data});
    return data;
}

} // namespace

// Loaded at 16 pixels; users set their own size on a copy (see rawRawAt in ShapedFace::rawAt).
// Empty data gives an invalid QRawFont, which ShapedFace takes as a reason to draw outlines.
QRawFont TypesetFaces::load(const FaceFile &file)
{
    QRawFont raw;
    raw.loadFromData(rawFaceData(file), 16, QFont::PreferDefaultHinting);
    return raw;
}

// Moving the hit to the front keeps m_faces in most-recently-used order. The pointer holds only
// until m_faces next changes.
TypesetFaces::Loaded *TypesetFaces::find(const FaceFile &file)
{
    for (int i = 0; i < m_faces.size(); ++i) {
        if (m_faces.at(i).file == file) {
            m_faces.move(i, 0);
            return &m_faces.first();
        }
    }
    return nullptr;
}

QRawFont TypesetFaces::rawFont(const FaceFile &file)
{
    if (const Loaded *face = find(file))
        return face->raw;
    // While deferring, an unloaded face is not loaded: the caller gets an invalid QRawFont, which
    // makes ShapedFace draw outlines, and m_answeredDeferred records that such an answer was
    // given.
    if (m_deferring) {
        m_answeredDeferred = true;
        return QRawFont();
    }
    // Past MaxFaces the least recently used face goes; bitmaps held elsewhere through their shared
    // pointer stay alive.
    m_faces.prepend({file, load(file), nullptr});
    if (m_faces.size() > MaxFaces)
        m_faces.removeLast();
    return m_faces.first().raw;
}

// Only for a face already in the list. The bitmaps are built once, from the same cached mapping as
// its QRawFont.
std::shared_ptr<GlyphBitmaps> TypesetFaces::bitmaps(const FaceFile &file)
{
    Loaded *face = find(file);
    if (!face)
        return nullptr;
    if (!face->bitmaps) {
        const QByteArray data = rawFaceData(file);
        if (!data.isEmpty())
            face->bitmaps = std::make_shared<GlyphBitmaps>(data);
    }
    return face->bitmaps;
}

void TypesetFaces::clear()
{
    m_faces.clear();
    m_answeredDeferred = false;
}

namespace {

// One immutable callback table, built on first use by a thread-safe static initialiser. The user
// data is the QPainterPath being filled, and y is negated because font units run upwards while the
// path's y runs down.
hb_draw_funcs_t *drawFuncs()
{
    static hb_draw_funcs_t *funcs = [] {
        hb_draw_funcs_t *f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(
            f,
            [](hb_draw_funcs_t *, void *path, hb_draw_state_t *, float x, float y, void *) {
                static_cast<QPainterPath *>(path)->moveTo(x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(
            f,
            [](hb_draw_funcs_t *, void *path, hb_draw_state_t *, float x, float y, void *) {
                static_cast<QPainterPath *>(path)->lineTo(x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_quadratic_to_func(
            f,
            [](hb_draw_funcs_t *, void *path, hb_draw_state_t *, float cx, float cy,
               float x, float y, void *) {
                static_cast<QPainterPath *>(path)->quadTo(cx, -cy, x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(
            f,
            [](hb_draw_funcs_t *, void *path, hb_draw_state_t *, float c1x, float c1y,
               float c2x, float c2y, float x, float y, void *) {
                static_cast<QPainterPath *>(path)->cubicTo(c1x, -c1y, c2x, -c2y, x, -y);
            },
            nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(
            f,
            [](hb_draw_funcs_t *, void *path, hb_draw_state_t *, void *) {
                static_cast<QPainterPath *>(path)->closeSubpath();
            },
            nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return funcs;
}

} // namespace

QPainterPath glyphOutline(hb_font_t *font, hb_codepoint_t glyph, unsigned int upem, bool *tooFar)
{
    QPainterPath path;
#if HB_VERSION_ATLEAST(7, 0, 0)
    hb_font_draw_glyph(font, glyph, drawFuncs(), &path);
#else
    hb_font_get_glyph_shape(font, glyph, drawFuncs(), &path);
#endif
    // A damaged outline can reach hundreds of ems away, which the painter fills for seconds; no
    // glyph of a sound font comes near this far.
    constexpr qreal MaxReachEms = 32;
    // Example: with 1000 units per em, the outline must stay within ±32000 units. An em of 0 is
    // taken as 1, and an empty path never counts as far.
    const qreal reach = MaxReachEms * qMax(1u, upem);
    const bool far = !path.isEmpty()
                     && !QRectF(-reach, -reach, 2 * reach, 2 * reach)
                             .contains(path.controlPointRect());
    if (tooFar)
        *tooFar = far;
    return far ? QPainterPath() : path;
}

namespace {

// --- the face ---------------------------------------------------------------

// The face with the request's axis values, and what draws its glyphs.
class ShapedFace
{
public:
    // When HarfBuzz cannot open the file, the face stays invalid and nothing else is set.
    ShapedFace(const FaceFile &file, const TypographySettings &settings, TypesetFaces *faces)
        : m_hb(file)
    {
        if (!m_hb.isValid())
            return;
        m_upem = qMax(1u, hb_face_get_upem(m_hb.face()));
        m_glyphCount = hb_face_get_glyph_count(m_hb.face());
        // A face with variation data is always drawn from outlines, so that its axis values apply;
        // axes map tag strings to values.
        m_outlines = hb_ot_var_has_data(m_hb.face());
        if (m_outlines) {
            std::vector<hb_variation_t> variations;
            for (auto axis = settings.axes.cbegin(); axis != settings.axes.cend(); ++axis)
                variations.push_back({tagFromString(axis.key()), axis.value()});
            hb_font_set_variations(m_hb.font(), variations.data(), unsigned(variations.size()));
        } else {
            // A static face is drawn by the toolkit through QRawFont, taken from the shared
            // TypesetFaces when given, or else loaded directly. A face QRawFont cannot load falls
            // back to outlines.
            m_raw = faces ? faces->rawFont(file) : TypesetFaces::load(file);
            m_outlines = !m_raw.isValid();
            m_static = true;
            if (!m_outlines) {
                // Without TypesetFaces the bitmaps are built here from the cached data; either way
                // they may be null.
                const QByteArray data = faces ? QByteArray() : rawFaceData(file);
                m_bitmaps = faces ? faces->bitmaps(file)
                            : data.isEmpty() ? nullptr : std::make_shared<GlyphBitmaps>(data);
            }
        }
        // Each feature is switched on or off for the whole buffer.
        for (auto feature = settings.features.cbegin(); feature != settings.features.cend();
             ++feature)
            m_features.push_back({tagFromString(feature.key()), feature.value() ? 1u : 0u,
                                  HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    }

    bool isValid() const { return m_hb.isValid(); }
    hb_font_t *font() const { return m_hb.font(); }
    void shape(hb_buffer_t *buffer) const
    {
        m_hb.shape(buffer, m_features.data(), unsigned(m_features.size()));
    }
    // Font units to pixels: 32 px on a 2048-unit em gives 0.015625.
    qreal scaleAt(qreal pixelSize) const { return pixelSize / m_upem; }
    bool drawsOutlines() const { return m_outlines; }

    // From now on draws the face's glyphs from their outlines when FreeType cannot fill one of
    // glyphs at pixelSize (device pixels) as a bitmap: see GlyphBitmaps.
    void checkBitmaps(const QList<quint32> &glyphs, qreal pixelSize)
    {
        if (!m_outlines && m_bitmaps && !m_bitmaps->fillsAll(glyphs, pixelSize))
            m_outlines = true;
    }

    bool has(char32_t ucs4) const
    {
        hb_codepoint_t glyph = 0;
        // A cmap entry naming a glyph past the face's count counts as missing, so the character
        // goes to a fallback.
        return hb_font_get_nominal_glyph(m_hb.font(), ucs4, &glyph) && glyph < m_glyphCount;
    }

    // A damaged cmap or substitution can name a glyph past the last one: HarfBuzz passes such
    // an index on, and the toolkit's glyph drawing reads from a null bitmap for it. Such a glyph
    // is drawn as the face's missing-glyph box, as the font library does for the same cmap.
    hb_codepoint_t drawable(hb_codepoint_t glyph) const { return glyph < m_glyphCount ? glyph : 0; }

    // Works on a copy, so m_raw keeps its own size.
    QRawFont rawAt(qreal pixelSize) const
    {
        QRawFont raw = m_raw;
        raw.setPixelSize(pixelSize);
        return raw;
    }

    // Ascent and descent at pixelSize: the toolkit's own figures for a face it draws or would
    // draw, else the face's horizontal extents at its axis values.
    std::pair<qreal, qreal> extentsAt(qreal pixelSize) const
    {
        // Toolkit-drawn faces use QRawFont's figures. Static faces drawn from outlines use the
        // table-derived figures, and the rest use HarfBuzz's extents, whose descender is negative
        // and is negated here.
        if (!m_outlines) {
            const QRawFont raw = rawAt(pixelSize);
            return {raw.ascent(), raw.descent()};
        }
        if (m_static) {
            if (const auto extents = toolkitExtents(pixelSize))
                return *extents;
        }
        hb_font_extents_t extents{};
        hb_font_get_h_extents(m_hb.font(), &extents);
        const qreal scale = scaleAt(pixelSize);
        return {extents.ascender * scale, -extents.descender * scale};
    }

    // The glyph's outline in font units, y down; empty for an outline that reaches absurdly far.
    const QPainterPath &outline(hb_codepoint_t glyph) const
    {
        auto found = m_paths.find(glyph);
        if (found == m_paths.end())
            found = m_paths.insert(glyph, glyphOutline(m_hb.font(), glyph, m_upem));
        return *found;
    }

private:
    // The line metrics the toolkit's engine takes from the tables: hhea's, replaced by OS/2's
    // typo values when the font asks for them, else by its win values. A static face drawn from
    // its outlines until it is loaded keeps the height it will have once loaded. Nothing for a
    // face with embedded bitmaps, whose figures come from its strikes.
    std::optional<std::pair<qreal, qreal>> toolkitExtents(qreal pixelSize) const
    {
        // In the toolkit's fixed point (1/64 pixel): the length at the size truncated, then
        // divided by the em with rounding, the sign apart.
        const auto length = [this, pixelSize](int units) {
            // Example: 800 units at 16 px on a 1000-unit em gives scaled 819200 and em 64000. Then
            // (819200 × 64 + 32000) / 64000 = 819 in 1/64 pixel, which is 12.796875 px rather than
            // 12.8.
            const qint64 scaled = qint64(units * pixelSize * 64.0);
            const qint64 em = qint64(m_upem) * 64;
            const qint64 magnitude = (std::abs(scaled) * 64 + em / 2) / em;
            return qreal(scaled < 0 ? -magnitude : magnitude) / 64;
        };
        const auto table = [this](hb_tag_t tag) {
            hb_blob_t *blob = hb_face_reference_table(m_hb.face(), tag);
            unsigned int length = 0;
            const char *data = hb_blob_get_data(blob, &length);
            QByteArray bytes(data, qsizetype(length));
            hb_blob_destroy(blob);
            return bytes;
        };
        // Any one of these tables with content is enough.
        for (const hb_tag_t bitmaps : {HB_TAG('E', 'B', 'L', 'C'), HB_TAG('C', 'B', 'L', 'C'),
                                       HB_TAG('b', 'd', 'a', 't')}) {
            hb_blob_t *blob = hb_face_reference_table(m_hb.face(), bitmaps);
            const bool present = hb_blob_get_length(blob) > 0;
            hb_blob_destroy(blob);
            if (present)
                return std::nullopt;
        }
        const auto int16At = [](const QByteArray &data, qsizetype at) {
            return qint16(be16(data, at));
        };
        std::optional<std::pair<qreal, qreal>> extents;
        const QByteArray hhea = table(HB_TAG('h', 'h', 'e', 'a'));
        // hhea's ascender and descender are at offsets 4 and 6, the descender negated to a
        // positive depth. When both are zero nothing is taken from hhea.
        if (hhea.size() >= 10 && (int16At(hhea, 4) != 0 || int16At(hhea, 6) != 0))
            extents = {length(int16At(hhea, 4)), length(-int16At(hhea, 6))};
        const QByteArray os2 = table(HB_TAG('O', 'S', '/', '2'));
        // An OS/2 table too short for the win fields leaves the hhea figures.
        if (os2.size() < 78)
            return extents;
        // Bit 7 of fsSelection asks for the typo metrics. The win ascent and descent are unsigned,
        // with the descent already positive.
        const bool useTypoMetrics = be16(os2, 62) & 0x80;
        if (useTypoMetrics) {
            if (int16At(os2, 68) != 0 || int16At(os2, 70) != 0)
                extents = {length(int16At(os2, 68)), length(-int16At(os2, 70))};
        } else if (be16(os2, 74) != 0 || be16(os2, 76) != 0) {
            extents = {length(be16(os2, 74)), length(be16(os2, 76))};
        }
        return extents;
    }

    HarfBuzzFace m_hb;
    unsigned int m_upem = 1000;
    unsigned int m_glyphCount = 0;
    // m_outlines true means glyphs are filled from HarfBuzz outlines; m_static means the face has
    // no variation data.
    bool m_outlines = false;
    bool m_static = false;
    QRawFont m_raw;
    std::shared_ptr<GlyphBitmaps> m_bitmaps;
    std::vector<hb_feature_t> m_features;
    // Per-glyph outline cache, mutable so that the const outline() can fill it; it is never
    // emptied.
    mutable QHash<hb_codepoint_t, QPainterPath> m_paths;
};

} // namespace

// --- shaped and set text ------------------------------------------------------

struct ShapedText
{
    // advance, dx and dy are in font units and are scaled only when placed. cluster is a UTF-16
    // index into the paragraph, kept within its piece.
    struct Glyph
    {
        hb_codepoint_t id = 0;
        int cluster = 0;
        float advance = 0;
        float dx = 0;
        float dy = 0;
    };
    // A run of [start, end) UTF-16 indexes drawn in one face: the shaped face itself, or one
    // fallback family.
    struct Piece
    {
        int start = 0;
        int end = 0;
        QString family; // empty: the face itself
        std::vector<Glyph> glyphs;
        std::unique_ptr<QTextLayout> layout; // a fallback face's stretch, at the text's size
    };
    struct Paragraph
    {
        QString text;
        std::vector<Piece> pieces;
        std::vector<qreal> advances; // per UTF-16 index, in pixels
    };
    // x is the centring offset and top is the line's y. ascent and descent cover the face and any
    // fallback piece on the line.
    struct Line
    {
        int paragraph = 0;
        int start = 0;
        int end = 0;
        qreal x = 0;
        qreal top = 0;
        qreal ascent = 0;
        qreal descent = 0;
    };

    std::shared_ptr<ShapedFace> face;
    qreal pixelSize = 16;
    qreal devicePixelRatio = 1;
    QColor textColour;
    QColor fallbackColour;
    std::vector<Paragraph> paragraphs;
    std::vector<Line> lines;
    qreal height = 0;

    // Shapes each paragraph and measures its characters at pixelSize; fallbackFont is the font
    // whose family the fallback faces replace (its size is theirs).
    void shape(const QStringList &texts, const QFont &fallbackFont, GlyphFallback &chooser)
    {
        // Paragraphs are appended, so each ShapedText is shaped once.
        for (const QString &text : texts) {
            Paragraph paragraph;
            paragraph.text = text;
            paragraph.advances.assign(size_t(text.size()), 0);
            split(paragraph, fallbackFont, chooser);
            for (Piece &piece : paragraph.pieces) {
                if (piece.family.isEmpty())
                    shapeOwn(paragraph, piece);
                else
                    layOutFallback(paragraph, piece, fallbackFont);
            }
            paragraphs.push_back(std::move(paragraph));
        }
        // All of the face's own glyphs are checked together, at device pixels, after every
        // paragraph is shaped.
        checkOwnGlyphs();
    }

    void checkOwnGlyphs()
    {
        QList<quint32> own;
        for (const Paragraph &paragraph : paragraphs) {
            for (const Piece &piece : paragraph.pieces) {
                for (const Glyph &glyph : piece.glyphs)
                    own.append(glyph.id);
            }
        }
        face->checkBitmaps(own, pixelSize * devicePixelRatio);
    }

    void split(Paragraph &paragraph, const QFont &font, GlyphFallback &chooser)
    {
        const QString &text = paragraph.text;
        QHash<char32_t, QString> seen;
        // Walks by code point, where width is 2 for a surrogate pair.
        for (qsizetype i = 0; i < text.size();) {
            int width = 1;
            const char32_t ucs4 = characterAt(text, i, &width);
            QString family;
            // Characters the face has get the empty family, meaning the face itself.
            if (!face->has(ucs4)) {
                // A character for which followsItsRun holds joins the previous piece's family
                // instead of being chosen on its own.
                if (followsItsRun(ucs4) && !paragraph.pieces.empty()) {
                    family = paragraph.pieces.back().family;
                } else {
                    // Each code point is asked of the chooser once per paragraph.
                    auto known = seen.constFind(ucs4);
                    if (known == seen.constEnd())
                        known = seen.insert(ucs4, chooser.familyFor(ucs4, font));
                    family = *known; // empty: no font has it, the face's own box shows
                }
            }
            // Neighbours with the same family share a piece. A character no font has also gets the
            // empty family, so it joins the face's own piece and is shaped there.
            if (!paragraph.pieces.empty() && paragraph.pieces.back().family == family) {
                paragraph.pieces.back().end += width;
            } else {
                Piece piece;
                piece.start = int(i);
                piece.end = int(i) + width;
                piece.family = family;
                paragraph.pieces.push_back(std::move(piece));
            }
            i += width;
        }
    }

    void shapeOwn(Paragraph &paragraph, Piece &piece)
    {
        hb_buffer_t *buffer = hb_buffer_create();
        // The whole paragraph goes in as context, with only the piece's range shaped, so shaping
        // at a piece's edge sees its neighbours.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(paragraph.text.utf16()),
                            int(paragraph.text.size()), unsigned(piece.start),
                            piece.end - piece.start);
        hb_buffer_guess_segment_properties(buffer);
        face->shape(buffer);
        unsigned int count = 0;
        const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
        const qreal scale = face->scaleAt(pixelSize);
        piece.glyphs.reserve(count);
        for (unsigned int i = 0; i < count; ++i) {
            // Clamped so the advances index stays inside the piece.
            const int cluster = qBound(piece.start, int(infos[i].cluster), piece.end - 1);
            piece.glyphs.push_back({face->drawable(infos[i].codepoint), cluster,
                                    float(positions[i].x_advance),
                                    float(positions[i].x_offset), float(positions[i].y_offset)});
            // A cluster's whole advance is credited to its first index: for a ligature over
            // indexes 3 and 4, index 3 holds the width and index 4 stays 0.
            paragraph.advances[size_t(cluster)] += positions[i].x_advance * scale;
        }
        hb_buffer_destroy(buffer);
    }

    void layOutFallback(Paragraph &paragraph, Piece &piece, const QFont &font)
    {
        // The piece's text alone, in the face drawingFace gives for the family at the fallback
        // font's size.
        piece.layout = std::make_unique<QTextLayout>(
            paragraph.text.mid(piece.start, piece.end - piece.start), drawingFace(font, piece.family));
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        piece.layout->setTextOption(option);
        piece.layout->setCacheEnabled(true);
        piece.layout->beginLayout();
        QTextLine line = piece.layout->createLine();
        piece.layout->endLayout();
        if (!line.isValid())
            return;
        const int length = piece.end - piece.start;
        int previous = 0;
        qreal previousX = line.cursorToX(0);
        for (int i = 1; i <= length; ++i) {
            // Only valid cursor positions end a step, so a grapheme's width goes to its first
            // index. Example: with stops at 0, 2 and 3, index start gets |x2 − x0| and index start
            // + 2 gets |x3 − x2|; qAbs covers right-to-left text.
            if (i < length && !piece.layout->isValidCursorPosition(i))
                continue;
            const qreal x = line.cursorToX(i);
            paragraph.advances[size_t(piece.start + previous)] = qAbs(x - previousX);
            previous = i;
            previousX = x;
        }
    }

    // The width of [start, end) without the spaces that end it.
    qreal visibleWidth(const Paragraph &paragraph, int start, int end) const
    {
        // Spaces at the end do not count, so a line may end in spaces past the width, and centring
        // ignores them.
        while (end > start && paragraph.text.at(end - 1).isSpace())
            --end;
        qreal width = 0;
        for (int i = start; i < end; ++i)
            width += paragraph.advances[size_t(i)];
        return width;
    }

    static std::vector<int> boundaries(const QString &text, QTextBoundaryFinder::BoundaryType type)
    {
        std::vector<int> found;
        QTextBoundaryFinder finder(type, text);
        // Boundaries after 0. For line boundaries, only break opportunities are kept. The text's
        // end is always added, so the last range closes.
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            if (type != QTextBoundaryFinder::Line
                || finder.boundaryReasons().testFlag(QTextBoundaryFinder::BreakOpportunity))
                found.push_back(int(at));
        }
        if (found.empty() || found.back() != text.size())
            found.push_back(int(text.size()));
        return found;
    }

    // Sets the lines: wrapped into lineWidth and centred in it, or (lineWidth < 0) one line per
    // paragraph from the left.
    void setLines(qreal lineWidth)
    {
        lines.clear();
        const auto [ownAscent, ownDescent] = face->extentsAt(pixelSize);
        qreal y = 0;
        for (int p = 0; p < int(paragraphs.size()); ++p) {
            const Paragraph &paragraph = paragraphs[size_t(p)];
            const int length = int(paragraph.text.size());
            std::vector<std::pair<int, int>> ranges;
            // No wrapping, or an empty paragraph, gives one line; an empty paragraph still takes
            // the face's height.
            if (lineWidth < 0 || length == 0) {
                ranges.push_back({0, length});
            } else {
                const std::vector<int> breaks = boundaries(paragraph.text, QTextBoundaryFinder::Line);
                const std::vector<int> graphemes =
                    boundaries(paragraph.text, QTextBoundaryFinder::Grapheme);
                for (int start = 0; start < length;) {
                    int end = -1;
                    // Greedy: the farthest break whose visible width still fits.
                    for (const int at : breaks) {
                        if (at <= start)
                            continue;
                        if (visibleWidth(paragraph, start, at) > lineWidth)
                            break;
                        end = at;
                    }
                    if (end < 0) { // a word wider than the line: break inside it
                        for (const int at : graphemes) {
                            if (at <= start)
                                continue;
                            // The first grapheme is taken even when it is wider than the line, so
                            // each line advances by at least one grapheme.
                            if (end >= 0 && visibleWidth(paragraph, start, at) > lineWidth)
                                break;
                            end = at;
                        }
                    }
                    ranges.push_back({start, end});
                    start = end;
                }
            }
            for (const auto &[start, end] : ranges) {
                Line line;
                line.paragraph = p;
                line.start = start;
                line.end = end;
                line.ascent = ownAscent;
                line.descent = ownDescent;
                // A line grows for each fallback piece it touches, to that layout's first-line
                // ascent and descent.
                for (const Piece &piece : paragraph.pieces) {
                    if (piece.layout && piece.layout->lineCount() > 0 && piece.start < end
                        && piece.end > start) {
                        line.ascent = qMax(line.ascent, piece.layout->lineAt(0).ascent());
                        line.descent = qMax(line.descent, piece.layout->lineAt(0).descent());
                    }
                }
                if (lineWidth >= 0)
                    line.x = (lineWidth - visibleWidth(paragraph, start, end)) / 2;
                line.top = y;
                // Lines are stacked with no added leading.
                y += line.ascent + line.descent;
                lines.push_back(line);
            }
        }
        height = y;
    }

    // The line's glyphs, placed with the line's top left corner at origin: the face's own as
    // shaped, a fallback face's as the toolkit laid them out, in order.
    void lineRuns(const QPointF &origin, const Line &line, QList<TypesetRun> &runs) const
    {
        const Paragraph &paragraph = paragraphs[size_t(line.paragraph)];
        const qreal scale = face->scaleAt(pixelSize);
        // pen starts at the line's centring offset, and baseline lies one ascent below the line's
        // top.
        const qreal baseline = origin.y() + line.top + line.ascent;
        qreal pen = origin.x() + line.x;
        for (const Piece &piece : paragraph.pieces) {
            const int from = qMax(piece.start, line.start);
            const int to = qMin(piece.end, line.end);
            if (from >= to)
                continue;
            if (piece.layout) {
                if (piece.layout->lineCount() == 0)
                    continue;
                const QTextLine textLine = piece.layout->lineAt(0);
                // The fallback part's left edge comes from its own layout, taking the smaller x
                // for right-to-left text. shift moves the layout's positions from its own line top
                // to pen and the shared baseline.
                const qreal left = qMin(textLine.cursorToX(from - piece.start),
                                        textLine.cursorToX(to - piece.start));
                const QPointF shift(pen - left, baseline - textLine.ascent());
                const QColor colour = fallbackColour.isValid() ? fallbackColour : textColour;
                for (QGlyphRun run : piece.layout->glyphRuns(from - piece.start, to - from)) {
                    QList<QPointF> positions = run.positions();
                    for (QPointF &position : positions)
                        position += shift;
                    run.setPositions(positions);
                    runs.append({run, colour, true});
                }
                // pen moves by the recorded advances, the same figures the wrapping used.
                for (int i = from; i < to; ++i)
                    pen += paragraph.advances[size_t(i)];
                continue;
            }
            QList<quint32> indexes;
            QList<QPointF> positions;
            // Only glyphs whose cluster lies in the line are placed. Offsets are scaled font
            // units, and dy is subtracted because HarfBuzz's y runs upwards.
            for (const Glyph &glyph : piece.glyphs) {
                if (glyph.cluster < from || glyph.cluster >= to)
                    continue;
                indexes.append(glyph.id);
                positions.append(QPointF(pen + glyph.dx * scale, baseline - glyph.dy * scale));
                pen += glyph.advance * scale;
            }
            if (indexes.isEmpty())
                continue;
            QGlyphRun run;
            // Runs for outline drawing carry only indexes and positions, which drawLine fills
            // itself.
            if (!face->drawsOutlines())
                run.setRawFont(face->rawAt(pixelSize));
            run.setGlyphIndexes(indexes);
            run.setPositions(positions);
            runs.append({run, textColour, false});
        }
    }

    void drawLine(QPainter *painter, const QPointF &origin, const Line &line) const
    {
        QList<TypesetRun> runs;
        lineRuns(origin, line, runs);
        const qreal scale = face->scaleAt(pixelSize);
        for (const TypesetRun &run : std::as_const(runs)) {
            // Fallback runs, and faces the toolkit draws, already hold absolute positions, so they
            // are drawn at 0,0. Other runs become one path of scaled outlines, each translated to
            // its glyph's position.
            if (run.fallback || !face->drawsOutlines()) {
                painter->setPen(run.colour);
                painter->drawGlyphRun(QPointF(0, 0), run.glyphs);
                continue;
            }
            const QList<quint32> indexes = run.glyphs.glyphIndexes();
            const QList<QPointF> positions = run.glyphs.positions();
            QPainterPath path;
            for (int i = 0; i < indexes.size(); ++i) {
                const QTransform place(scale, 0, 0, scale, positions.at(i).x(),
                                       positions.at(i).y());
                path.addPath(place.map(face->outline(indexes.at(i))));
            }
            // The antialiasing hint stays set after this call; draw() confines it with save and
            // restore.
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(path, run.colour);
        }
    }

    void draw(QPainter *painter, const QPointF &origin) const
    {
        painter->save();
        // With no clip every line is drawn. The band, one ascent above the top and three line
        // heights tall, keeps partly visible lines.
        const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
        for (const Line &line : lines) {
            const QRectF band(origin.x() - 1e6, origin.y() + line.top - line.ascent, 2e6,
                              3 * (line.ascent + line.descent));
            if (clip.isNull() || clip.intersects(band))
                drawLine(painter, origin, line);
        }
        painter->restore();
    }
};

namespace {

qreal pixelSizeOf(const QFont &font, qreal dpi)
{
    // A pixel-sized font is used as it is; points become pixels at dpi, or at 96 when it is
    // unknown, so 12 pt gives 16 px.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return font.pointSizeF() * (dpi > 0 ? dpi : 96) / 72;
}

std::shared_ptr<ShapedFace> openShapedFace(const TypesetRequest &request, TypesetFaces *faces)
{
    // null when the request has no face or HarfBuzz cannot open it; callers then use the toolkit's
    // layout.
    if (!request.face.isValid())
        return nullptr;
    auto face = std::make_shared<ShapedFace>(request.face, request.typography, faces);
    return face->isValid() ? face : nullptr;
}

} // namespace

// --- the sample ---------------------------------------------------------------

TypesetLayout::TypesetLayout() = default;
TypesetLayout::~TypesetLayout() = default;

qreal TypesetLayout::layOut(const TypesetRequest &request, GlyphFallback &chooser,
                            TypesetFaces *faces)
{
    // Both layouts are reset, and exactly one is set when this returns.
    m_shaped.reset();
    m_plain.reset();
    m_textColour = request.sample.textColour;
    std::shared_ptr<ShapedFace> face = openShapedFace(request, faces);
    if (!face) {
        m_plain = std::make_unique<SampleLayout>();
        m_height = m_plain->layOut(request.sample, chooser);
        return m_height;
    }
    m_shaped = std::make_unique<ShapedText>();
    m_shaped->face = std::move(face);
    m_shaped->pixelSize = pixelSizeOf(request.sample.font, request.dpi);
    m_shaped->devicePixelRatio = qMax(qreal(1), request.sample.devicePixelRatio);
    m_shaped->textColour = request.sample.textColour;
    m_shaped->fallbackColour = request.sample.fallbackColour;
    m_shaped->shape(request.sample.text.split(QLatin1Char('\n')), request.sample.font, chooser);
    // The width is at least 1, so the sample always wraps.
    m_shaped->setLines(qMax(1, request.sample.lineWidth));
    m_height = m_shaped->height;
    return m_height;
}

qreal TypesetLayout::tallestLine() const
{
    qreal tallest = 0;
    if (m_shaped) {
        for (const ShapedText::Line &line : m_shaped->lines)
            tallest = qMax(tallest, line.ascent + line.descent);
    } else if (m_plain) {
        for (const auto &paragraph : m_plain->paragraphs()) {
            for (int i = 0; i < paragraph->layout.lineCount(); ++i)
                tallest = qMax(tallest, paragraph->layout.lineAt(i).height());
        }
    }
    return tallest;
}

int TypesetLayout::lineCount() const
{
    if (m_shaped)
        return int(m_shaped->lines.size());
    int count = 0;
    if (m_plain) {
        for (const auto &paragraph : m_plain->paragraphs())
            count += paragraph->layout.lineCount();
    }
    return count;
}

QList<TypesetRun> TypesetLayout::glyphRuns(const QPointF &origin) const
{
    QList<TypesetRun> runs;
    if (m_shaped) {
        for (const ShapedText::Line &line : m_shaped->lines)
            m_shaped->lineRuns(origin, line, runs);
        return runs;
    }
    if (!m_plain)
        return runs;
    for (const auto &paragraph : m_plain->paragraphs()) {
        // Runs come only from the paragraph's format ranges. A range that sets a foreground brush
        // is reported as fallback, in that colour.
        for (const QTextLayout::FormatRange &range : paragraph->formats) {
            const bool fallback = range.format.hasProperty(QTextFormat::ForegroundBrush);
            const QColor colour = fallback ? range.format.foreground().color() : m_textColour;
            for (QGlyphRun glyphs : paragraph->layout.glyphRuns(range.start, range.length)) {
                QList<QPointF> positions = glyphs.positions();
                for (QPointF &position : positions)
                    position += origin;
                glyphs.setPositions(positions);
                runs.append({glyphs, colour, fallback});
            }
        }
    }
    return runs;
}

void TypesetLayout::draw(QPainter *painter, const QPointF &origin) const
{
    if (m_shaped)
        m_shaped->draw(painter, origin);
    else if (m_plain)
        m_plain->draw(painter, origin);
}

SampleImage drawTypesetSample(const TypesetRequest &request, GlyphFallback &chooser,
                              TypesetFaces *faces)
{
    TypesetLayout layout;
    const qreal height = layout.layOut(request, chooser, faces);
    // The image's size comes from the laid-out height and the tallest line; drawing at -offset
    // places the layout's origin at the image's offset.
    SampleImage drawn = blankSampleImage(request.sample, height, layout.tallestLine());
    QPainter painter(&drawn.image);
    layout.draw(&painter, -drawn.offset);
    return drawn;
}

// --- the waterfall ------------------------------------------------------------

const QList<int> &waterfallPointSizes()
{
    // Built once on first use and shared by every waterfall.
    static const QList<int> sizes = {8, 9, 10, 11, 12, 14, 16, 18, 24, 30, 36, 48, 60, 72, 96};
    return sizes;
}

struct WaterfallLayout::Line
{
    int pointSize = 0;
    qreal top = 0;
    qreal baseline = 0;
    std::unique_ptr<ShapedText> shaped; // null when the face did not open
    std::unique_ptr<QTextLayout> plain; // the toolkit's drawing of the same line
};

WaterfallLayout::WaterfallLayout() = default;
WaterfallLayout::~WaterfallLayout() = default;

qreal WaterfallLayout::layOut(const TypesetRequest &request, GlyphFallback &chooser,
                              const QFont &labelFont, TypesetFaces *faces)
{
    m_lines.clear();
    m_labelFont = labelFont;
    // Size labels take the fallback colour when it is valid, else the text colour.
    m_labelColour = request.sample.fallbackColour.isValid() ? request.sample.fallbackColour
                                                            : request.sample.textColour;
    const QFontMetricsF labelMetrics(labelFont);
    // Room for "96", the widest label the sizes give, plus about two characters of gap.
    m_labelWidth = std::ceil(labelMetrics.horizontalAdvance(QStringLiteral("96"))
                             + labelMetrics.averageCharWidth() * 2);
    m_width = request.sample.lineWidth;
    QString text = request.sample.text;
    // Each size shows the whole sample on one line.
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));

    // The face is opened once and shared by every size, which also shares its outline cache.
    const std::shared_ptr<ShapedFace> face = openShapedFace(request, faces);
    qreal y = 0;
    for (const int pointSize : waterfallPointSizes()) {
        auto line = std::make_unique<Line>();
        line->pointSize = pointSize;
        line->top = y;
        QFont font = request.sample.font;
        font.setPointSize(pointSize);
        qreal ascent = 0;
        qreal lineHeight = 0;
        if (face) {
            line->shaped = std::make_unique<ShapedText>();
            ShapedText &shaped = *line->shaped;
            shaped.face = face;
            // Points to pixels: 72 pt at 96 dpi gives 96 px.
            shaped.pixelSize = pointSize * (request.dpi > 0 ? request.dpi : 96) / 72;
            shaped.devicePixelRatio = qMax(qreal(1), request.sample.devicePixelRatio);
            shaped.textColour = request.sample.textColour;
            shaped.fallbackColour = request.sample.fallbackColour;
            shaped.shape({text}, font, chooser);
            shaped.setLines(-1);
            ascent = shaped.lines.empty() ? 0 : shaped.lines.front().ascent;
            lineHeight = shaped.height;
        } else {
            const FallbackText drawable =
                fallbackText(text, font, request.sample.fallbackColour, chooser);
            line->plain = std::make_unique<QTextLayout>(drawable.text, font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            line->plain->setTextOption(option);
            line->plain->setFormats(drawable.formats);
            line->plain->beginLayout();
            QTextLine textLine = line->plain->createLine();
            line->plain->endLayout();
            if (textLine.isValid()) {
                textLine.setPosition(QPointF(0, 0));
                ascent = textLine.ascent();
                lineHeight = textLine.height();
            }
        }
        line->baseline = y + ascent;
        // Room between sizes grows with the size, as in a printed specimen.
        y += lineHeight + std::ceil(qMax(4.0, pointSize * 0.3));
        m_lines.push_back(std::move(line));
    }
    m_height = y;
    m_textColour = request.sample.textColour;
    return m_height;
}

QList<qreal> WaterfallLayout::baselines() const
{
    QList<qreal> found;
    for (const auto &line : m_lines)
        found.append(line->baseline);
    return found;
}

void WaterfallLayout::draw(QPainter *painter, const QPointF &origin) const
{
    painter->save();
    const QRectF clip = painter->hasClipping() ? painter->clipBoundingRect() : QRectF();
    for (const auto &line : m_lines) {
        // The line's bottom; a line with no layout has zero height.
        const qreal bottom = line->shaped ? line->top + line->shaped->height
                             : line->plain && line->plain->lineCount() > 0
                                 ? line->top + line->plain->lineAt(0).height()
                                 : line->top;
        // The band reaches one line height above the top and below the bottom, and spans only the
        // layout's width.
        const QRectF band(origin.x(), origin.y() + line->top - (bottom - line->top),
                          m_width, 3 * (bottom - line->top) + 1);
        if (!clip.isNull() && !clip.intersects(band))
            continue;
        painter->setFont(m_labelFont);
        painter->setPen(m_labelColour);
        painter->drawText(QPointF(origin.x(), origin.y() + line->baseline),
                          QString::number(line->pointSize));
        // The line ends at the right edge; a size too wide for the width is cut there.
        painter->save();
        // IntersectClip keeps the painter's outer clip. The vertical extent is wide, so only the
        // left and right edges actually cut.
        painter->setClipRect(QRectF(origin.x() + m_labelWidth, origin.y() + line->top - 1e4,
                                    qMax(0.0, m_width - m_labelWidth), 2e4),
                             Qt::IntersectClip);
        const QPointF textOrigin(origin.x() + m_labelWidth, origin.y() + line->top);
        if (line->shaped) {
            line->shaped->draw(painter, textOrigin);
        } else if (line->plain) {
            painter->setPen(m_textColour);
            line->plain->draw(painter, textOrigin);
        }
        painter->restore();
    }
    painter->restore();
}

} // namespace quillary
