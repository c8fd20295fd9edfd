/*
 * Lays out a sample text and draws it into a transparent image. layOut turns each line of the text
 * into its own centred QTextLayout paragraph, built from fallbackText's runs, and stacks the
 * paragraphs one below another. drawSample lays the text out and finds its tallest line.
 * blankSampleImage uses that height to size the image's margins, and draw then paints the lines
 * inside those margins. A SampleLayout must be laid out before draw is called.
 */
#include "samplelayout.h"

#include "glyphfallback.h"

#include <QPainter>
#include <QTextOption>

#include <cmath>

namespace quillary {

SampleLayout::SampleLayout() = default;
SampleLayout::~SampleLayout() = default;

qreal SampleLayout::layOut(const SampleRequest &request, GlyphFallback &chooser)
{
    // layOut may be called again, so the previous request's paragraphs are dropped first.
    m_paragraphs.clear();
    m_textColour = request.textColour;
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    qreal y = 0;
    for (const QString &line : request.text.split(QLatin1Char('\n'))) {
        auto paragraph = std::make_unique<Paragraph>();
        const FallbackText drawable =
            fallbackText(line, request.font, request.fallbackColour, chooser);
        paragraph->layout.setText(drawable.text);
        paragraph->layout.setFont(request.font);
        paragraph->layout.setTextOption(option);
        // The paragraph keeps its own copy of the formats so that each run's format can be read
        // back through paragraphs().
        paragraph->formats = drawable.formats;
        paragraph->layout.setFormats(paragraph->formats);
        paragraph->layout.setCacheEnabled(true);
        paragraph->layout.beginLayout();
        for (QTextLine textLine = paragraph->layout.createLine(); textLine.isValid();
             textLine = paragraph->layout.createLine()) {
            textLine.setLineWidth(request.lineWidth);
            textLine.setPosition(QPointF(0, y));
            // y runs on across paragraphs, so each paragraph starts below the one before: two
            // 20-pixel lines and then a third line start at 0, 20 and 40.
            y += textLine.height();
        }
        paragraph->layout.endLayout();
        m_paragraphs.push_back(std::move(paragraph));
    }
    m_height = y;
    return y;
}

void SampleLayout::draw(QPainter *painter, const QPointF &origin) const
{
    painter->save();
    painter->setPen(m_textColour);
    for (const auto &paragraph : m_paragraphs)
        paragraph->layout.draw(painter, origin);
    painter->restore();
}

SampleImage drawSample(const SampleRequest &request, GlyphFallback &chooser)
{
    SampleLayout layout;
    const qreal height = layout.layOut(request, chooser);
    qreal tallest = 0;
    for (const auto &paragraph : layout.paragraphs()) {
        for (int i = 0; i < paragraph->layout.lineCount(); ++i)
            tallest = qMax(tallest, paragraph->layout.lineAt(i).height());
    }
    SampleImage drawn = blankSampleImage(request, height, tallest);
    QPainter painter(&drawn.image);
    // offset is (-4, -above), so drawing at -offset moves the lines right and down into the
    // image's margins.
    layout.draw(&painter, -drawn.offset);
    return drawn;
}

SampleImage blankSampleImage(const SampleRequest &request, qreal height, qreal tallestLine)
{
    const qreal above = std::ceil(tallestLine / 2);
    // For example, lineWidth 300, height 40.2 and above 11 give a 308 x 63 image (41 + 22).
    const QSizeF size(request.lineWidth + 2 * SampleSideMargin, std::ceil(height) + 2 * above);
    // A ratio of zero or less is treated as 1.
    const qreal ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1;

    SampleImage drawn;
    drawn.request = request;
    drawn.height = height;
    drawn.offset = QPointF(-SampleSideMargin, -above);
    // Pixel size is the logical size times the ratio: 308 x 63 at ratio 2 becomes 616 x 126.
    drawn.image = QImage((size * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.image.setDevicePixelRatio(ratio);
    drawn.image.fill(Qt::transparent);
    return drawn;
}

} // namespace quillary
