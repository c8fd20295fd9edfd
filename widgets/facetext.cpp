/*
 * Lays out short one-line texts in a given face through TypesetLayout and keeps each result in a
 * hash whose key covers everything that changes the layout. text() is the only place layouts are
 * made. maps() and draw() both work from what it returns, so a maps() check also fills the hash
 * for a later black text. The hash is emptied whole once it holds MaxKept entries, and clear()
 * also clears the faces, then sets deferring as the constructor does.
 */
#include "facetext.h"

#include "core/glyphfallback.h"

#include <QPainter>

#include <limits>

namespace quillary {

namespace {

// TypesetLayout centres each line in the width it is given; a line this wide never wraps, and
// where its first glyph stands tells where it starts.
constexpr int UnwrappedWidth = 100000;
// Once this many texts are kept, the whole hash is dropped rather than trimmed, so a Drawn
// returned earlier is destroyed by the next call that lays something out.
constexpr int MaxKept = 600;

} // namespace

FaceText::FaceText()
{
    // Nothing is ever loaded for the toolkit: every face is drawn from its outlines.
    m_faces.setDeferring(true);
}

FaceText::~FaceText() = default;

const FaceText::Drawn &FaceText::text(const FaceFile &face, const QString &text,
                                      const QFont &font, const QColor &colour)
{
    // Face path and index, pixel size, font key, colour and text are joined with newlines, so the
    // same text in two colours is laid out and kept twice.
    const QString key = face.path + QLatin1Char('\n') + QString::number(face.index)
                        + QLatin1Char('\n') + QString::number(font.pixelSize()) + QLatin1Char('\n')
                        + font.key() + QLatin1Char('\n') + QString::number(colour.rgba(), 16)
                        + QLatin1Char('\n') + text;
    const auto found = m_drawn.constFind(key);
    if (found != m_drawn.constEnd())
        return *found;
    if (m_drawn.size() >= MaxKept)
        m_drawn.clear();

    TypesetRequest request;
    request.face = face;
    request.sample.text = text;
    request.sample.font = font;
    request.sample.textColour = colour;
    // Characters drawn in a fallback face get a lighter tone derived from colour.
    request.sample.fallbackColour = fallbackTone(colour);
    request.sample.lineWidth = UnwrappedWidth;
    Drawn drawn;
    drawn.layout = std::make_shared<TypesetLayout>();
    drawn.height = drawn.layout->layOut(request, GlyphFallback::shared(), &m_faces);
    m_faces.takeDeferredAnswer();

    // Left edge is the smallest glyph x over every run. The line is centred in UnwrappedWidth, so
    // its width is UnwrappedWidth minus twice that edge: left 49950 gives width 100.
    qreal left = std::numeric_limits<qreal>::max();
    bool complete = drawn.layout->isShaped();
    for (const TypesetRun &run : drawn.layout->glyphRuns()) {
        const QList<QPointF> positions = run.glyphs.positions();
        for (const QPointF &position : positions)
            left = qMin(left, position.x());
        // Glyph index 0 is the font's missing-glyph glyph, so any run holding it, like any
        // fallback run, makes the text incomplete.
        if (run.fallback || run.glyphs.glyphIndexes().contains(0))
            complete = false;
    }
    // With no glyphs at all, left sits at the centre, which makes the width 0.
    if (left == std::numeric_limits<qreal>::max())
        left = UnwrappedWidth / 2.0;
    drawn.left = left;
    drawn.width = qMax(0.0, UnwrappedWidth - 2 * left);
    // An empty text is never counted as complete.
    drawn.complete = complete && !text.isEmpty();
    return *m_drawn.insert(key, drawn);
}

void FaceText::draw(QPainter *painter, const QPointF &topLeft, const Drawn &drawn)
{
    // Shifting back by left puts the line's first glyph at topLeft rather than at the centre of
    // the wide layout.
    if (drawn.layout)
        drawn.layout->draw(painter, topLeft - QPointF(drawn.left, 0));
}

bool FaceText::maps(const FaceFile &face, const QString &text, const QFont &font)
{
    // Asks in black, so the check shares its hash entry with black texts of the same face, font
    // and text.
    return this->text(face, text, font, Qt::black).complete;
}

void FaceText::clear()
{
    m_drawn.clear();
    m_faces.clear();
    m_faces.setDeferring(true);
}

} // namespace quillary
