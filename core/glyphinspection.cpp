/*
 * Opens one face of a font file with FreeType and answers questions about its glyphs: their names,
 * the characters mapped to them, the GSUB features that can produce them, their outlines as a
 * QPainterPath and as SVG path data, and their metrics and the face's vertical lines. The
 * constructor reads the Unicode (or symbol) character map once into a list ordered by glyph, which
 * characters() and unencodedGlyphs() walk. Feature sets, glyph names for search and vertical lines
 * are filled on first request and kept in Private's mutable fields. setAxes moves the face to
 * other design coordinates and drops the kept vertical lines, so the next verticals() measures the
 * new instance. When the face cannot be opened, every query returns an empty or zero result.
 */
#include "glyphinspection.h"

#include "harfbuzzface.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_MULTIPLE_MASTERS_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace quillary {

namespace {

// Loads glyphs in font units, unhinted, without embedded bitmaps or the face's transform, so
// points and metrics are in the face's own design grid.
constexpr FT_Int32 OutlineLoad =
    FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM;

// A hostile GSUB can list tens of thousands of features that all point at one table of tens of
// thousands of lookups; past these counts the rest is not read.
constexpr unsigned MaxFeatureIndexes = 4096;
constexpr unsigned MaxLookupReferences = 1 << 16;

// A character map can claim every code point; more than Unicode has is not believed.
constexpr qsizetype MaxMappings = 0x110000;

// The name of a glyph without a usable name of its own: glyph 12 reads "gid12".
QString gidName(int glyph)
{
    return QStringLiteral("gid%1").arg(glyph);
}

// What FT_Outline_Decompose hands on, gathered into a path and SVG path data at once.
struct PathSink
{
    QPainterPath path;
    QString svg;
    // The last point reached, which FreeType's segment callbacks take as their start.
    QPointF current;
    // Whether a subpath was started and not yet closed with Z.
    bool open = false;

    // FreeType coordinates have y pointing up; they stay that way here, and only point() flips
    // them for SVG.
    static QPointF at(const FT_Vector *v) { return QPointF(qreal(v->x), qreal(v->y)); }
    // Writes up to ten significant digits and adds a space only where the number would run into
    // the one before it. After "M10", 5 gives "M10 5", while -5 gives "M10-5" because the minus
    // sign separates. No space is needed after a command letter.
    void number(qreal value)
    {
        // -0 would read as a sign of its own.
        const QString text = QString::number(value == 0 ? 0.0 : value, 'g', 10);
        if (!svg.isEmpty() && !text.startsWith(QLatin1Char('-'))
            && (svg.back().isDigit() || svg.back() == QLatin1Char('.')))
            svg += QLatin1Char(' ');
        svg += text;
    }
    void point(const QPointF &p)
    {
        number(p.x());
        // SVG's y axis points down, so the font's y is negated here, while the QPainterPath keeps
        // the font's orientation.
        number(-p.y());
    }
    void close()
    {
        // Writes Z only for an open subpath, so a second close, or a close before any moveTo,
        // writes nothing.
        if (open)
            svg += QLatin1Char('Z');
        open = false;
    }

    // FreeType reports only where contours start, so each new contour closes the previous one
    // first. Returning 0 lets FT_Outline_Decompose go on; any other value would stop it with that
    // error.
    static int moveTo(const FT_Vector *to, void *user)
    {
        auto *s = static_cast<PathSink *>(user);
        s->close();
        s->current = at(to);
        s->path.moveTo(s->current);
        s->svg += QLatin1Char('M');
        s->point(s->current);
        s->open = true;
        return 0;
    }
    static int lineTo(const FT_Vector *to, void *user)
    {
        auto *s = static_cast<PathSink *>(user);
        s->current = at(to);
        s->path.lineTo(s->current);
        s->svg += QLatin1Char('L');
        s->point(s->current);
        return 0;
    }
    // FreeType's conic segments are quadratic Béziers, which QPainterPath::quadTo and SVG's Q both
    // take as they are.
    static int conicTo(const FT_Vector *control, const FT_Vector *to, void *user)
    {
        auto *s = static_cast<PathSink *>(user);
        s->current = at(to);
        s->path.quadTo(at(control), s->current);
        s->svg += QLatin1Char('Q');
        s->point(at(control));
        s->point(s->current);
        return 0;
    }
    static int cubicTo(const FT_Vector *c1, const FT_Vector *c2, const FT_Vector *to, void *user)
    {
        auto *s = static_cast<PathSink *>(user);
        s->current = at(to);
        s->path.cubicTo(at(c1), at(c2), s->current);
        s->svg += QLatin1Char('C');
        s->point(at(c1));
        s->point(at(c2));
        s->point(s->current);
        return 0;
    }
};

// Accepts only non-empty names made of visible ASCII, 0x21 to 0x7E. A name with a space, a control
// byte or a non-ASCII byte is refused, and the glyph gets its gid name instead.
bool isPrintableName(const char *name)
{
    if (!*name)
        return false;
    for (const char *c = name; *c; ++c) {
        if (uchar(*c) < 0x21 || uchar(*c) > 0x7E)
            return false;
    }
    return true;
}

} // namespace

// Holds the FreeType handles and the caches. The destructor frees the face before the library that
// owns it.
struct GlyphInspection::Private
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // (glyph, character) pairs of the Unicode character map, ordered by glyph then character.
    std::vector<std::pair<int, char32_t>> byGlyph;
    mutable bool featuresRead = false;
    mutable QHash<int, QStringList> features;
    // Indexed by glyph, and holds the same text glyphName() returns.
    mutable std::vector<QString> names; // filled at the first search by name
    // The vertical lines at the axis values in force: asked for with every glyph drawn.
    mutable std::optional<FaceVerticals> verticals;

    ~Private()
    {
        if (face)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// On any failure the face stays null, and every query checks for that. The FaceFile is kept so
// readFeatures() can open it again through HarfBuzz.
GlyphInspection::GlyphInspection(const FaceFile &face) : m_face(face), d(std::make_unique<Private>())
{
    if (!face.isValid() || FT_Init_FreeType(&d->library) != FT_Err_Ok) {
        d->library = nullptr;
        return;
    }
    const QByteArray path = QFile::encodeName(face.path);
    if (FT_New_Face(d->library, path.constData(), FT_Long(face.index), &d->face) != FT_Err_Ok) {
        d->face = nullptr;
        return;
    }
    // When no Unicode map can be selected, the symbol map is tried. If neither is in force,
    // charmap stays null, and the face reports no characters here or in glyphForCharacter().
    if (FT_Select_Charmap(d->face, FT_ENCODING_UNICODE) != FT_Err_Ok)
        FT_Select_Charmap(d->face, FT_ENCODING_MS_SYMBOL);
    if (d->face->charmap) {
        FT_UInt glyph = 0;
        FT_ULong code = FT_Get_First_Char(d->face, &glyph);
        // FreeType ends the walk with glyph 0. The MaxMappings cap bounds the list even for a map
        // that claims every code.
        while (glyph != 0 && qsizetype(d->byGlyph.size()) < MaxMappings) {
            // Codes beyond Unicode, which a symbol map can report, are skipped, but they still
            // advance the walk.
            if (code <= 0x10FFFF)
                d->byGlyph.emplace_back(int(glyph), char32_t(code));
            const FT_ULong next = FT_Get_Next_Char(d->face, code, &glyph);
            // Stops at a code that does not increase, so a damaged map cannot loop forever.
            if (next <= code)
                break;
            code = next;
        }
        // Pairs sort by glyph and then by character, which characters() relies on. Glyph 5 mapped
        // from U+0041 and U+00C0 gives two adjacent entries.
        std::sort(d->byGlyph.begin(), d->byGlyph.end());
    }
    const FaceTypography typography = readFaceTypography(face);
    m_axes = typography.axes;
    m_instances = typography.instances;
    // Every axis starts at its default until setAxes() moves it.
    for (const VariationAxis &axis : std::as_const(m_axes))
        m_axisValues.insert(axis.tag, axis.defaultValue);
}

GlyphInspection::~GlyphInspection() = default;

bool GlyphInspection::isReadable() const
{
    return d->face != nullptr;
}

bool GlyphInspection::isScalable() const
{
    return d->face && FT_IS_SCALABLE(d->face);
}

int GlyphInspection::glyphCount() const
{
    // A negative glyph count reads as 0.
    return d->face ? int(std::max<FT_Long>(0, d->face->num_glyphs)) : 0;
}

FaceVerticals GlyphInspection::verticals() const
{
    FaceVerticals v;
    if (!d->face)
        return v;
    if (d->verticals)
        return *d->verticals;
    // A units-per-em value under 16 is not believed, and the FaceVerticals default stays.
    if (d->face->units_per_EM >= 16)
        v.unitsPerEm = d->face->units_per_EM;
    v.ascender = d->face->ascender;
    v.descender = d->face->descender;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(d->face, FT_SFNT_OS2));
    // FreeType sets version 0xFFFF on an OS/2 table it made up for a file without one. sxHeight
    // and sCapHeight exist only from version 2 on.
    if (os2 && os2->version != 0xFFFF && os2->version >= 2) {
        if (os2->sxHeight > 0)
            v.xHeight = os2->sxHeight;
        if (os2->sCapHeight > 0)
            v.capHeight = os2->sCapHeight;
    }
    // Faces without the figures in OS/2 still have the letters they stand for.
    const auto measured = [this](char32_t c) -> std::optional<qreal> {
        const int glyph = glyphForCharacter(c);
        if (glyph == 0)
            return std::nullopt;
        const QRectF box = metrics(glyph).bounds;
        // Bounds are in font units with y up, so bottom() is the glyph's highest point. An 'x'
        // spanning y 0 to 500 gives an x height of 500.
        return box.isNull() ? std::nullopt : std::optional<qreal>(box.bottom());
    };
    if (!v.xHeight)
        v.xHeight = measured(U'x');
    if (!v.capHeight)
        v.capHeight = measured(U'H');
    // Kept for the current axis values; setAxes() drops it.
    d->verticals = v;
    return v;
}

void GlyphInspection::setAxes(const QMap<QString, float> &axes)
{
    if (!d->face || m_axes.isEmpty())
        return;
    FT_MM_Var *mm = nullptr;
    if (FT_Get_MM_Var(d->face, &mm) != FT_Err_Ok)
        return;
    std::vector<FT_Fixed> coords(mm->num_axis);
    for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        const FT_Var_Axis &axis = mm->axis[i];
        char text[5] = {char(axis.tag >> 24), char(axis.tag >> 16), char(axis.tag >> 8),
                        char(axis.tag), 0};
        const QString tag = QString::fromLatin1(text, 4);
        qreal value = axis.def / 65536.0;
        if (const auto wanted = axes.constFind(tag); wanted != axes.cend() && std::isfinite(*wanted))
            value = std::clamp<qreal>(*wanted, axis.minimum / 65536.0, axis.maximum / 65536.0);
        coords[i] = FT_Fixed(std::lround(value * 65536.0));
        m_axisValues.insert(tag, float(value));
    }
    FT_Set_Var_Design_Coordinates(d->face, mm->num_axis, coords.data());
    d->verticals.reset();
    FT_Done_MM_Var(d->library, mm);
}

bool GlyphInspection::hasOwnName(int glyph) const
{
    if (!d->face || glyph < 0 || glyph >= glyphCount() || !FT_HAS_GLYPH_NAMES(d->face))
        return false;
    char buffer[64] = {};
    if (FT_Get_Glyph_Name(d->face, FT_UInt(glyph), buffer, sizeof buffer) != FT_Err_Ok)
        return false;
    // Ensures termination even when FreeType filled the buffer to its end.
    buffer[sizeof buffer - 1] = 0;
    return isPrintableName(buffer);
}

QString GlyphInspection::glyphName(int glyph) const
{
    if (!hasOwnName(glyph))
        return gidName(glyph);
    char buffer[64] = {};
    // hasOwnName() has already shown that this call succeeds and gives a printable name.
    FT_Get_Glyph_Name(d->face, FT_UInt(glyph), buffer, sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    return QString::fromLatin1(buffer);
}

QList<char32_t> GlyphInspection::characters(int glyph) const
{
    QList<char32_t> result;
    // (glyph, 0) is the smallest pair for that glyph, so the search lands on its first mapping.
    auto it = std::lower_bound(d->byGlyph.cbegin(), d->byGlyph.cend(),
                               std::make_pair(glyph, char32_t(0)));
    for (; it != d->byGlyph.cend() && it->first == glyph; ++it)
        result.append(it->second);
    return result;
}

int GlyphInspection::glyphForCharacter(char32_t character) const
{
    if (!d->face || !d->face->charmap)
        return 0;
    const FT_UInt glyph = FT_Get_Char_Index(d->face, FT_ULong(character));
    // An index beyond the glyph count reads as 0, the missing glyph.
    return glyph < FT_UInt(glyphCount()) ? int(glyph) : 0;
}

// Each lookup's output glyphs are gathered once and joined into one set per feature tag, so a
// lookup shared by many features, or a feature listed by many scripts, costs one pass.
void GlyphInspection::readFeatures() const
{
    if (d->featuresRead)
        return;
    // Set before any work, so a face without GSUB, or one HarfBuzz cannot open, is not tried again
    // on every call.
    d->featuresRead = true;
    if (!d->face)
        return;
    const HarfBuzzFace opened(m_face);
    if (!opened.isValid())
        return;
    hb_face_t *face = opened.face();
    // Called with no buffer, the function only returns the total, which is then capped.
    const unsigned featureCount =
        std::min(hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, 0, nullptr, nullptr),
                 MaxFeatureIndexes);
    std::vector<hb_tag_t> tags(featureCount);
    unsigned count = featureCount;
    hb_ot_layout_table_get_feature_tags(face, HB_OT_TAG_GSUB, 0, &count, tags.data());
    tags.resize(count);

    QHash<unsigned, hb_set_t *> lookupOutputs;
    QHash<hb_tag_t, hb_set_t *> byTag;
    // Counts lookup indexes across all features. It is checked before each feature and each batch
    // of up to 64, so the reading can end at most 63 past the cap.
    unsigned references = 0;
    for (unsigned feature = 0; feature < tags.size() && references < MaxLookupReferences;
         ++feature) {
        // Script and language systems each list their own feature under a shared tag, and all of
        // them merge into one set per tag.
        hb_set_t *&tagSet = byTag[tags[feature]];
        if (!tagSet)
            tagSet = hb_set_create();
        unsigned lookups[64];
        for (unsigned start = 0; references < MaxLookupReferences;) {
            unsigned n = 64;
            hb_ot_layout_feature_get_lookups(face, HB_OT_TAG_GSUB, feature, start, &n, lookups);
            if (n == 0)
                break;
            for (unsigned i = 0; i < n; ++i) {
                hb_set_t *&output = lookupOutputs[lookups[i]];
                if (!output) {
                    output = hb_set_create();
                    // Only the output set is asked for: the glyphs this lookup can produce.
                    hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookups[i], nullptr,
                                                       nullptr, nullptr, output);
                }
                hb_set_union(tagSet, output);
            }
            references += n;
            start += n;
        }
    }
    const int glyphs = glyphCount();
    for (auto it = byTag.cbegin(); it != byTag.cend(); ++it) {
        const QString tag = tagString(it.key());
        hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
        // The set yields ascending ids, so the first id beyond the face's glyph count ends the
        // walk.
        while (hb_set_next(it.value(), &glyph) && glyph < hb_codepoint_t(glyphs))
            d->features[int(glyph)].append(tag);
        hb_set_destroy(it.value());
    }
    for (hb_set_t *set : std::as_const(lookupOutputs))
        hb_set_destroy(set);
    for (QStringList &list : d->features) {
        // Sorting puts each glyph's tags in alphabetical order, whatever order the hash gave them.
        list.sort();
        list.removeDuplicates();
    }
}

bool GlyphInspection::hasReadFeatures() const
{
    return d->featuresRead;
}

QStringList GlyphInspection::features(int glyph) const
{
    readFeatures();
    return d->features.value(glyph);
}

GlyphOutline GlyphInspection::outline(int glyph) const
{
    GlyphOutline result;
    if (!d->face || glyph < 0 || glyph >= glyphCount()) {
        result.problem = GlyphProblem::Unreadable;
        return result;
    }
    if (!FT_IS_SCALABLE(d->face)) {
        result.problem = GlyphProblem::BitmapOnly;
        return result;
    }
    if (FT_Load_Glyph(d->face, FT_UInt(glyph), OutlineLoad) != FT_Err_Ok
        || d->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        result.problem = GlyphProblem::Unreadable;
        return result;
    }
    const FT_Outline &source = d->face->glyph->outline;
    // A contour with any point farther than MaxEms ems from the origin, on either axis, is
    // dropped.
    const qreal reach = qreal(MaxEms) * verticalsUnitsPerEm();

    // Contours that reach beyond the em limit are left out; what is kept is decomposed from a
    // copy holding only the kept contours.
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
    int start = 0;
    for (int c = 0; c < source.n_contours; ++c) {
        const int end = source.contours[c];
        // A contour whose end is out of order or past the point count marks the outline Unreadable
        // and stops the walk. Contours kept so far are still drawn.
        if (end < start || end >= source.n_points) {
            result.problem = GlyphProblem::Unreadable;
            break;
        }
        bool inside = true;
        for (int p = start; p <= end; ++p) {
            if (std::abs(qreal(source.points[p].x)) > reach
                || std::abs(qreal(source.points[p].y)) > reach)
                inside = false;
        }
        if (!inside) {
            result.problem = GlyphProblem::OutsideEm;
        } else {
            for (int p = start; p <= end; ++p) {
                points.push_back(source.points[p]);
                tags.push_back(source.tags[p]);
                const char tag = FT_CURVE_TAG(source.tags[p]);
                result.points.append({QPointF(qreal(source.points[p].x), qreal(source.points[p].y)),
                                      tag == FT_CURVE_TAG_ON, tag == FT_CURVE_TAG_CUBIC});
            }
            // Ends are renumbered for the copy. With source contours ending at 3 and 9 and the
            // first one dropped, the second ends at 5 (points 4 to 9 become 0 to 5).
            ends.push_back(short(points.size() - 1));
            result.contourEnds.append(int(points.size() - 1));
        }
        start = end + 1;
    }

    // Borrows the vectors' storage, which must stay alive through FT_Outline_Decompose.
    FT_Outline kept{};
    kept.n_contours = short(ends.size());
    kept.n_points = short(points.size());
    kept.points = points.data();
    kept.tags = tags.data();
    kept.contours = ends.data();
    kept.flags = source.flags;
    // A shift and delta of 0 pass coordinates through unchanged.
    static const FT_Outline_Funcs funcs = {&PathSink::moveTo, &PathSink::lineTo, &PathSink::conicTo,
                                           &PathSink::cubicTo, 0, 0};
    PathSink sink;
    // An empty outline, such as a space, skips decomposing and gives an empty path and empty SVG.
    if (!points.empty() && FT_Outline_Decompose(&kept, &funcs, &sink) != FT_Err_Ok) {
        result.problem = GlyphProblem::Unreadable;
        sink.path = QPainterPath();
        sink.svg.clear();
    }
    // Closes the last subpath, which no later moveTo closes.
    sink.close();
    result.path = sink.path;
    result.svgPath = sink.svg;
    return result;
}

int GlyphInspection::verticalsUnitsPerEm() const
{
    // A units-per-em value under 16 is not believed, and 1000 stands in.
    return d->face && d->face->units_per_EM >= 16 ? d->face->units_per_EM : 1000;
}

GlyphMetrics GlyphInspection::metrics(int glyph) const
{
    GlyphMetrics m;
    if (!d->face || glyph < 0 || glyph >= glyphCount())
        return m;
    FT_Int32 flags = OutlineLoad;
    // A bitmap-only face loads at its current size, and its advance comes in 26.6 pixels, hence
    // the division by 64 below.
    if (!FT_IS_SCALABLE(d->face))
        flags = FT_LOAD_DEFAULT;
    if (FT_Load_Glyph(d->face, FT_UInt(glyph), flags) != FT_Err_Ok) {
        // A glyph whose outline is damaged still has its advance in the metrics table.
        FT_Fixed advance = 0;
        if (FT_IS_SCALABLE(d->face)
            && FT_Get_Advance(d->face, FT_UInt(glyph), OutlineLoad, &advance) == FT_Err_Ok) {
            m.advance = qreal(advance);
            // With no bounds, the whole advance counts as right side bearing.
            m.rightSideBearing = m.advance;
        }
        return m;
    }
    const FT_GlyphSlot slot = d->face->glyph;
    m.advance = FT_IS_SCALABLE(d->face) ? qreal(slot->metrics.horiAdvance)
                                        : slot->metrics.horiAdvance / 64.0;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points > 0) {
        FT_BBox box;
        // The control box includes off-curve points, so it can be larger than the drawn shape.
        FT_Outline_Get_CBox(&slot->outline, &box);
        m.bounds = QRectF(QPointF(box.xMin, box.yMin), QPointF(box.xMax, box.yMax));
        m.leftSideBearing = box.xMin;
        m.rightSideBearing = m.advance - box.xMax;
    } else {
        m.leftSideBearing = 0;
        m.rightSideBearing = m.advance;
    }
    return m;
}

QList<int> GlyphInspection::search(const QString &text) const
{
    const QString wanted = text.trimmed();
    QSet<int> found;
    if (wanted.isEmpty() || !d->face)
        return {};
    const QList<uint> ucs4 = wanted.toUcs4();
    // A single character finds its own glyph. "A" also matches the hex pattern below as U+000A,
    // and as a name substring, so it can find three glyphs.
    if (ucs4.size() == 1) {
        if (const int glyph = glyphForCharacter(ucs4.first()))
            found.insert(glyph);
    }
    static const QRegularExpression codePoint(QStringLiteral("^(?:[Uu]\\+)?([0-9A-Fa-f]{1,6})$"));
    if (const QRegularExpressionMatch match = codePoint.match(wanted); match.hasMatch()) {
        if (const int glyph = glyphForCharacter(char32_t(match.captured(1).toUInt(nullptr, 16))))
            found.insert(glyph);
    }
    const int count = glyphCount();
    // Names are built once for every glyph and reused by later searches.
    if (d->names.empty()) {
        d->names.reserve(size_t(count));
        for (int glyph = 0; glyph < count; ++glyph)
            d->names.push_back(glyphName(glyph));
    }
    for (int glyph = 0; glyph < count; ++glyph) {
        if (d->names[size_t(glyph)].contains(wanted, Qt::CaseInsensitive))
            found.insert(glyph);
    }
    // The set removes glyphs found more than one way; the result lists ascending glyph ids.
    QList<int> result(found.cbegin(), found.cend());
    std::sort(result.begin(), result.end());
    return result;
}

QList<int> GlyphInspection::unencodedGlyphs() const
{
    QList<int> result;
    const int count = glyphCount();
    auto it = d->byGlyph.cbegin();
    // Walks the glyph-sorted map alongside the glyph ids. Any id with no mapping is listed, glyph
    // 0 included unless a character maps to it.
    for (int glyph = 0; glyph < count; ++glyph) {
        while (it != d->byGlyph.cend() && it->first < glyph)
            ++it;
        if (it == d->byGlyph.cend() || it->first != glyph)
            result.append(glyph);
    }
    return result;
}

} // namespace quillary
