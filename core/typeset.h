#ifndef QUILLARY_TYPESET_H
#define QUILLARY_TYPESET_H

#include "samplelayout.h"
#include "typography.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QRawFont>

#include <memory>
#include <utility>

class QPainter;

namespace quillary {

class GlyphBitmaps;
class GlyphFallback;

// A sample set from its family's own font file with chosen features and axis values.
struct TypesetRequest
{
    // The text, the family's font (its size is the sample's), the colours, the line width, the
    // device pixel ratio and the font set, as for a sample drawn by the toolkit.
    SampleRequest sample;
    // The face to shape with (regularFaceFile of the family). When it is invalid or does not
    // open, the sample is laid out and drawn exactly as SampleLayout does.
    FaceFile face;
    TypographySettings typography;
    // Logical dots per inch, to turn the font's point size into pixels as the toolkit does
    // (QPaintDevice::logicalDpiY of the view).
    qreal dpi = 96;

    bool operator==(const TypesetRequest &other) const
    {
        return sample == other.sample && sameTypesetAs(other);
    }
    bool operator!=(const TypesetRequest &other) const { return !(*this == other); }
    // Whether the two differ at most in their line width.
    bool sameSampleAs(const TypesetRequest &other) const
    {
        return sample.sameSampleAs(other.sample) && sameTypesetAs(other);
    }

private:
    bool sameTypesetAs(const TypesetRequest &other) const
    {
        return face == other.face && typography == other.typography && dpi == other.dpi;
    }
};

struct ShapedText;

// One stretch of glyphs as a TypesetLayout draws it: positions in the painter's coordinates for
// the origin the layout was asked for, and the colour it is drawn in. The face's own glyphs of a
// variable face are drawn from HarfBuzz's outlines at the chosen axis values: their run carries
// the glyph indexes and positions but no raw font.
struct TypesetRun
{
    QGlyphRun glyphs;
    QColor colour;
    bool fallback = false; // drawn in a fallback face, in the fallback colour
};

// The faces a thread has loaded for drawing, kept from one sample to the next: loading a large
// face for the toolkit's glyph drawing costs milliseconds (a CJK collection's CFF face several).
// Belongs to the thread that made it; forget it (clear or destroy it) whenever the font database
// changes. Optional: without one, each layout loads its face itself.
//
// Loading a face for the toolkit also makes fontconfig match it against every installed face
// for its rendering settings: tens of milliseconds with tens of thousands installed. A thread
// that must answer at once can defer that: a face not loaded yet then draws from its outlines
// (unhinted, with the same glyph positions and line metrics), and the sample is drawn again,
// hinted, at a quieter moment without deferring.
class TypesetFaces
{
public:
    // The face loaded from its file for glyph drawing (invalid when QRawFont cannot load it, or,
    // while deferring, when it is not loaded yet).
    QRawFont rawFont(const FaceFile &file);
    // What tells whether FreeType fills the face's glyphs, kept with the face: null for a face not
    // loaded (or whose file cannot be read).
    std::shared_ptr<GlyphBitmaps> bitmaps(const FaceFile &file);
    void clear();

    // While on, rawFont() loads nothing: it answers only faces already loaded.
    void setDeferring(bool deferring) { m_deferring = deferring; }
    // Whether rawFont() answered a face not loaded since the last call: what was drawn since
    // would look otherwise with the faces loaded.
    bool takeDeferredAnswer() { return std::exchange(m_answeredDeferred, false); }

    // The same without keeping it.
    static QRawFont load(const FaceFile &file);

private:
    struct Loaded
    {
        FaceFile file;
        QRawFont raw;
        std::shared_ptr<GlyphBitmaps> bitmaps;
    };
    // The face when it is loaded, moved to the front; null when it is not.
    Loaded *find(const FaceFile &file);

    static constexpr int MaxFaces = 8;
    QList<Loaded> m_faces;
    bool m_deferring = false;
    bool m_answeredDeferred = false;
};

// The sample as SampleLayout sets it (one centred paragraph per line of text, lines wrapped at
// word boundaries and inside a word wider than the line, never wider than the line width),
// shaped by HarfBuzz from the face's file with the request's features and axis values.
// Characters the face lacks are drawn in the face GlyphFallback picks for them, in the fallback
// colour; characters no installed font has show the face's own missing-glyph box. A static face
// is drawn as glyph runs of a QRawFont loaded from the same file (hinted, as the toolkit draws);
// a variable face from HarfBuzz's outlines at the chosen axis values.
//
// Safe in any thread that has its own chooser, while it holds fontSetLock() for reading.
class TypesetLayout
{
public:
    TypesetLayout();
    ~TypesetLayout();
    TypesetLayout(const TypesetLayout &) = delete;
    TypesetLayout &operator=(const TypesetLayout &) = delete;

    // Lays the request's text out and returns the height of all its lines.
    qreal layOut(const TypesetRequest &request, GlyphFallback &chooser,
                 TypesetFaces *faces = nullptr);
    qreal height() const { return m_height; }
    // The height of the tallest line.
    qreal tallestLine() const;
    // Whether the sample was shaped from the face's file (false: set as SampleLayout sets it).
    bool isShaped() const { return m_shaped != nullptr; }
    int lineCount() const;

    // Draws the lines with their top left corner at origin.
    void draw(QPainter *painter, const QPointF &origin) const;
    // What draw() draws, glyph run by glyph run, with the lines' top left corner at origin.
    QList<TypesetRun> glyphRuns(const QPointF &origin = QPointF()) const;

private:
    QColor m_textColour;
    std::unique_ptr<ShapedText> m_shaped;
    std::unique_ptr<SampleLayout> m_plain;
    qreal m_height = 0;
};

// TypesetLayout's answer to drawSample: the request laid out and drawn into an image with the
// same margins. The image's request is the request's sample.
SampleImage drawTypesetSample(const TypesetRequest &request, GlyphFallback &chooser,
                              TypesetFaces *faces = nullptr);

// The sizes of a waterfall, in points: 8, 9, 10, 11, 12, 14, 16, 18, 24, 30, 36, 48, 60, 72, 96.
const QList<int> &waterfallPointSizes();

// The sample text at each waterfall size, one line per size (the text's lines joined by
// spaces, cut at the right edge, never wrapped), with the size at the left margin. The
// request's line width is the whole width; its font gives the family (its size is ignored).
// Sizes are set with the request's features and axis values, and with the same fallback and
// drawing rules as TypesetLayout. Safe in any thread that has its own chooser, while it holds
// fontSetLock() for reading.
class WaterfallLayout
{
public:
    WaterfallLayout();
    ~WaterfallLayout();
    WaterfallLayout(const WaterfallLayout &) = delete;
    WaterfallLayout &operator=(const WaterfallLayout &) = delete;

    // Lays every size out and returns the height of the whole waterfall. labelFont draws the
    // sizes (the interface's font).
    qreal layOut(const TypesetRequest &request, GlyphFallback &chooser,
                 const QFont &labelFont = QFont(), TypesetFaces *faces = nullptr);
    qreal height() const { return m_height; }
    // The baseline of each size's line, from the top, in waterfallPointSizes() order.
    QList<qreal> baselines() const;

    // Draws the waterfall with its top left corner at origin. Only lines that reach into the
    // painter's clip region (when it has one) are drawn.
    void draw(QPainter *painter, const QPointF &origin) const;

private:
    struct Line;
    std::vector<std::unique_ptr<Line>> m_lines;
    QFont m_labelFont;
    QColor m_labelColour;
    QColor m_textColour;
    qreal m_labelWidth = 0;
    qreal m_width = 0;
    qreal m_height = 0;
};

} // namespace quillary

#endif // QUILLARY_TYPESET_H
