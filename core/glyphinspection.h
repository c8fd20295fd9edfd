#ifndef QUILLARY_GLYPHINSPECTION_H
#define QUILLARY_GLYPHINSPECTION_H

#include "typography.h"

#include <QList>
#include <QMap>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillary {

// One point of an outline, in font units with y up (the baseline at 0, the origin at 0).
struct GlyphPoint
{
    QPointF position;
    bool onCurve = true;
    // An off-curve point of a cubic curve (CFF); TrueType's off-curve points are quadratic.
    bool cubic = false;
};

// Why a glyph shows no outline, or only part of it.
enum class GlyphProblem {
    None,
    // The face has no outlines at all: bitmap strikes only (or colour bitmaps).
    BitmapOnly,
    // FreeType refused the glyph's data (damaged contours, instructions, charstrings …).
    Unreadable,
    // Some contours reach beyond 32 ems from the origin; they are left out, the rest is drawn.
    OutsideEm,
};

// A glyph's outline as the face stores it: every point, and the index of each contour's last
// point (ascending). Contours of one or two points are kept: they are what the font says.
struct GlyphOutline
{
    QList<GlyphPoint> points;
    QList<int> contourEnds;
    GlyphProblem problem = GlyphProblem::None;

    // The outline as a path in font units, y up (flip it to draw), as FreeType reads the
    // contours (a quadratic contour that starts off the curve starts halfway between points).
    QPainterPath path;
    // The same as SVG path data in font units, y turned down (the baseline at y 0, ascenders at
    // negative y) so that it stands upright in an SVG document: "M100 0L100-700…Z".
    QString svgPath;

    bool isEmpty() const { return points.isEmpty(); }
};

// A glyph's horizontal figures in font units. bounds is the box of its points (empty for a
// glyph without outline, like the space).
struct GlyphMetrics
{
    qreal advance = 0;
    qreal leftSideBearing = 0;
    qreal rightSideBearing = 0;
    QRectF bounds; // x from xMin to xMax, y from yMin to yMax (y up)
};

// The face's vertical lines in font units (y up), from OS/2 where it has them, else hhea; a line
// the face does not give is nullopt. unitsPerEm is 1000 for a face that states none it can use.
struct FaceVerticals
{
    int unitsPerEm = 1000;
    qreal ascender = 0;
    qreal descender = 0;
    std::optional<qreal> xHeight;
    std::optional<qreal> capHeight;
};

// Every glyph of one face, read straight from its file through FreeType (names, outlines,
// figures, the character map) and HarfBuzz (the GSUB features that reach each glyph). Opening a
// face reads only its character map, so a face of 65,535 glyphs opens in milliseconds: names,
// outlines and features are read when asked for. Bad data never throws or hangs: what cannot be
// read is reported as a problem of the glyph, and a file that is not a font gives an inspection
// that is not readable and has no glyphs. GUI thread or any one thread at a time.
class GlyphInspection
{
public:
    explicit GlyphInspection(const FaceFile &face);
    ~GlyphInspection();
    GlyphInspection(const GlyphInspection &) = delete;
    GlyphInspection &operator=(const GlyphInspection &) = delete;

    const FaceFile &face() const { return m_face; }
    bool isReadable() const;
    // Whether the face has outlines (false: bitmap strikes only).
    bool isScalable() const;
    int glyphCount() const;
    FaceVerticals verticals() const;
    // The face's design axes in the face's order (empty for a static face).
    const QList<VariationAxis> &axes() const { return m_axes; }
    const QList<NamedInstance> &instances() const { return m_instances; }

    // Sets the face's axis values by tag; axes not named take their defaults, values are held
    // to each axis's range. Outlines and figures read afterwards follow them.
    void setAxes(const QMap<QString, float> &axes);
    QMap<QString, float> axisValues() const { return m_axisValues; }

    // The glyph's name from the face's post or CFF table; "gid123" when the face gives none, or
    // an empty or unprintable one. Costs little per glyph, nothing is read ahead.
    QString glyphName(int glyph) const;
    // Whether the face itself names the glyph (false when glyphName made "gid123" up).
    bool hasOwnName(int glyph) const;
    // The characters the face's Unicode character map maps to the glyph, ascending.
    QList<char32_t> characters(int glyph) const;
    // The glyph of character in the face's character map; 0 (the missing glyph) when none.
    int glyphForCharacter(char32_t character) const;
    // The GSUB features whose lookups can put the glyph into text ("smcp", "ss01"), each tag
    // once, sorted. Read for the whole face at the first call: tens of milliseconds for a large
    // CJK face.
    QStringList features(int glyph) const;
    // Whether features() has read the face's features already.
    bool hasReadFeatures() const;

    GlyphOutline outline(int glyph) const;
    GlyphMetrics metrics(int glyph) const;

    // The glyphs whose name contains text (ignoring case), whose character is text, or whose
    // character's code point text names ("U+00E9", "e9"): in glyph order.
    QList<int> search(const QString &text) const;
    // The glyphs no entry of the character map reaches, in glyph order.
    QList<int> unencodedGlyphs() const;

    // A 32-em reach: points further from the origin than this many ems are not drawn.
    static constexpr int MaxEms = 32;

private:
    struct Private;
    void readFeatures() const;
    int verticalsUnitsPerEm() const;

    FaceFile m_face;
    std::unique_ptr<Private> d;
    QList<VariationAxis> m_axes;
    QList<NamedInstance> m_instances;
    QMap<QString, float> m_axisValues;
};

} // namespace quillary

#endif // QUILLARY_GLYPHINSPECTION_H
