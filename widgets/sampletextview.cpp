#include "sampletextview.h"

#include "core/glyphfallback.h"

#include <QPainter>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace quillary {

namespace {

// Room at each side for glyphs that reach past their advance.
constexpr int SideMargin = 4;

} // namespace

struct SampleTextView::Paragraph
{
    QTextLayout layout;
    QList<QTextLayout::FormatRange> formats;
};

SampleTextView::SampleTextView(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

SampleTextView::~SampleTextView() = default;

void SampleTextView::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QColor SampleTextView::fallbackColour() const
{
    QColor colour = palette().color(foregroundRole());
    colour.setAlphaF(colour.alphaF() * 0.45f);
    return colour;
}

int SampleTextView::lineWidthFor(int viewWidth) const
{
    const QMargins margins = contentsMargins();
    return qMax(1, viewWidth - margins.left() - margins.right() - 2 * SideMargin);
}

qreal SampleTextView::layOut(int lineWidth) const
{
    const QString text = this->text();
    const QFont font = this->font();
    const QColor colour = fallbackColour();
    if (lineWidth == m_laidWidth && text == m_laidText && font == m_laidFont
        && colour == m_laidColour)
        return m_laidHeight;

    m_paragraphs.clear();
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        auto paragraph = std::make_unique<Paragraph>();
        FallbackText drawable = fallbackText(line, font, colour);
        paragraph->layout.setText(drawable.text);
        paragraph->layout.setFont(font);
        paragraph->layout.setTextOption(option);
        paragraph->formats = drawable.formats;
        paragraph->layout.setFormats(paragraph->formats);
        paragraph->layout.setCacheEnabled(true);
        paragraph->layout.beginLayout();
        for (QTextLine textLine = paragraph->layout.createLine(); textLine.isValid();
             textLine = paragraph->layout.createLine()) {
            textLine.setLineWidth(lineWidth);
            textLine.setPosition(QPointF(0, y));
            y += textLine.height();
        }
        paragraph->layout.endLayout();
        m_paragraphs.push_back(std::move(paragraph));
    }
    m_laidText = text;
    m_laidFont = font;
    m_laidColour = colour;
    m_laidWidth = lineWidth;
    m_laidHeight = y;
    return y;
}

int SampleTextView::textHeight(int width) const
{
    return int(std::ceil(layOut(lineWidthFor(width))));
}

QList<SampleTextView::DrawnRun> SampleTextView::drawnRuns() const
{
    layOut(lineWidthFor(width()));
    const QColor textColour = palette().color(foregroundRole());
    QList<DrawnRun> runs;
    for (const auto &paragraph : m_paragraphs) {
        for (const QTextLayout::FormatRange &range : paragraph->formats) {
            const bool fallback = range.format.hasProperty(QTextFormat::ForegroundBrush);
            const QColor colour = fallback ? range.format.foreground().color() : textColour;
            for (const QGlyphRun &glyphs :
                 paragraph->layout.glyphRuns(range.start, range.length))
                runs.append(DrawnRun{glyphs, colour, fallback});
        }
    }
    return runs;
}

QSize SampleTextView::sizeHint() const
{
    return QSize(m_preferredWidth, heightForWidth(m_preferredWidth));
}

QSize SampleTextView::minimumSizeHint() const
{
    // Any width will do: the text wraps to whatever the view is given.
    return QSize(2 * SideMargin + 1, 0);
}

bool SampleTextView::hasHeightForWidth() const
{
    return true;
}

int SampleTextView::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return textHeight(width) + margins.top() + margins.bottom();
}

void SampleTextView::paintEvent(QPaintEvent *event)
{
    // The frame and the style sheet's background, without the label's own text.
    QFrame::paintEvent(event);

    const QRect area = contentsRect();
    const qreal height = layOut(lineWidthFor(width()));
    // Centred in the part that shows: a window too small for the view's minimum height hides
    // its lower part, and the text must not be centred into the hidden part.
    QRect shown = visibleRegion().boundingRect().intersected(area);
    if (shown.isEmpty())
        shown = area;
    const qreal top = shown.top() + qMax<qreal>(0, (shown.height() - height) / 2);
    const QPointF origin(area.left() + SideMargin, top);

    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(palette().color(foregroundRole()));
    for (const auto &paragraph : m_paragraphs)
        paragraph->layout.draw(&painter, origin);
}

} // namespace quillary
