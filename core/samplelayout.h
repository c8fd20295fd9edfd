#ifndef QUILLARY_SAMPLELAYOUT_H
#define QUILLARY_SAMPLELAYOUT_H

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

class QPainter;

namespace quillary {

class GlyphFallback;

// What a sample is drawn from: the text, its family's font, the colours and the width its lines
// may take. Two requests that compare equal draw the same pixels.
struct SampleRequest
{
    QString text;
    QFont font;
    QColor textColour;
    QColor fallbackColour;
    int lineWidth = 1;
    qreal devicePixelRatio = 1;
    // Which state of the font database the request was made in: a font installed or removed
    // may change which face draws a character.
    quint64 fontSet = 0;

    bool operator==(const SampleRequest &other) const
    {
        return lineWidth == other.lineWidth && sameSampleAs(other);
    }
    // Whether the two differ at most in their line width.
    bool sameSampleAs(const SampleRequest &other) const
    {
        return text == other.text && font == other.font && textColour == other.textColour
               && fallbackColour == other.fallbackColour
               && devicePixelRatio == other.devicePixelRatio && fontSet == other.fontSet;
    }
    bool operator!=(const SampleRequest &other) const { return !(*this == other); }
};

// A sample text laid out in runs of its family's own face and of the faces chooser picks for
// what that face lacks (see fallbackText), one centred paragraph per line of the text. Lines
// wrap at word boundaries, and a word wider than the line width wraps inside the word, so no
// line is ever wider than the width it was laid out for.
class SampleLayout
{
public:
    SampleLayout();
    ~SampleLayout();
    SampleLayout(const SampleLayout &) = delete;
    SampleLayout &operator=(const SampleLayout &) = delete;

    // Lays the request's text out and returns the height of all its lines.
    qreal layOut(const SampleRequest &request, GlyphFallback &chooser);
    qreal height() const { return m_height; }

    // Draws the lines with their top left corner at origin, in the request's text colour where a
    // run has no colour of its own.
    void draw(QPainter *painter, const QPointF &origin) const;

    // Each paragraph's layout with the character format of each of its runs.
    struct Paragraph
    {
        QTextLayout layout;
        QList<QTextLayout::FormatRange> formats;
    };
    const std::vector<std::unique_ptr<Paragraph>> &paragraphs() const { return m_paragraphs; }

private:
    std::vector<std::unique_ptr<Paragraph>> m_paragraphs;
    QColor m_textColour;
    qreal m_height = 0;
};

// A sample drawn into an image of its own, for a view that shows it without laying it out.
struct SampleImage
{
    SampleRequest request;
    // Transparent but for the text, at the request's device pixel ratio.
    QImage image;
    // Where the image's top left corner lies from the lines' top left corner, in device-
    // independent pixels: the image reaches past the lines on every side, for glyphs that ink
    // outside their line.
    QPointF offset;
    // The height of the lines.
    qreal height = 0;
};

// How far a sample image reaches past the lines at the left and right.
constexpr int SampleSideMargin = 4;

// A transparent image for lines of the given height laid out for request, to be drawn into at
// -offset: it leaves half the tallest line at the top and bottom and the side margin at the
// sides, since accents, descenders and swashes may ink above, below and beside their lines.
SampleImage blankSampleImage(const SampleRequest &request, qreal height, qreal tallestLine);

// Lays the request out and draws it into an image. Safe to call from any thread that has its own
// chooser, while it holds fontSetLock() for reading.
SampleImage drawSample(const SampleRequest &request, GlyphFallback &chooser);

} // namespace quillary

#endif // QUILLARY_SAMPLELAYOUT_H
