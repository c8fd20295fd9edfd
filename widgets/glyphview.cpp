/*
 * Paints a stack of glyph layers in one widget. layerScale brings each layer from its face's units
 * to a common 1000-unit em, layerOffset moves it right when side by side, and layerTransform fits
 * all layers into the space left below the legend. paintEvent clears the background, then draws
 * the legend, any message, the first layer's metric lines, the outlines from last layer to first,
 * and last the first layer's points. Every geometry call recomputes from m_layers, so the setters
 * only store a value and schedule a repaint.
 */
#include "glyphview.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace quillary {

namespace {

// Every layer is scaled to this many units to the em, so faces of 1000 and 2048 units compare.
constexpr qreal CommonEm = 1000;
// Between glyphs side by side, in common units.
constexpr qreal SideGap = 150;
// Pixel padding at the widget's edges and below the legend; SwatchSize is the side of a legend
// square in pixels.
constexpr int Margin = 12;
constexpr int SwatchSize = 10;

// Lines, then layers: colours told apart by most readers, including the common colour-vision
// deficiencies, on light and dark backgrounds alike.
const QColor BaselineColour(0x55, 0x55, 0x55);
const QColor XHeightColour(0x2c, 0xa0, 0x2c);
const QColor CapHeightColour(0x1f, 0x77, 0xb4);
const QColor AscenderColour(0x94, 0x67, 0xbd);
const QColor DescenderColour(0xff, 0x7f, 0x0e);
const QColor AdvanceColour(0xd6, 0x27, 0x28);
const QColor BoundsColour(0x8c, 0x8c, 0x8c);
const QColor BearingColour(0x17, 0xbe, 0xcf);
const QColor OffCurveColour(0xe3, 0x77, 0xc2);
const QColor OverlayColours[] = {QColor(0xd6, 0x27, 0x28), QColor(0x1f, 0x77, 0xb4),
                                 QColor(0x2c, 0xa0, 0x2c), QColor(0xff, 0x7f, 0x0e)};

} // namespace

GlyphView::GlyphView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("glyphView"));
    // paintEvent fills the whole rect with the Base colour, so Qt need not erase the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void GlyphView::setLayers(const QList<GlyphLayer> &layers)
{
    m_layers = layers;
    update();
}

void GlyphView::setSideBySide(bool sideBySide)
{
    // An unchanged value schedules no repaint.
    if (m_sideBySide == sideBySide)
        return;
    m_sideBySide = sideBySide;
    update();
}

void GlyphView::setMessage(const QString &message)
{
    m_message = message;
    update();
}

QColor GlyphView::layerColour(int index) const
{
    // Index 0 follows the palette, so the inspected glyph matches the theme. Overlays cycle
    // through four colours, so index 5 reuses index 1's.
    if (index <= 0)
        return palette().color(QPalette::Text);
    return OverlayColours[(index - 1) % std::size(OverlayColours)];
}

QSize GlyphView::sizeHint() const
{
    return {480, 480};
}

QSize GlyphView::minimumSizeHint() const
{
    return {200, 200};
}

void GlyphView::changeEvent(QEvent *event)
{
    // Palette changes recolour the background and first layer; font changes resize the legend and
    // so the drawing area.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    QWidget::changeEvent(event);
}

qreal GlyphView::layerScale(int index) const
{
    // The floor of 16 keeps a zero or tiny units-per-em from dividing by zero; 2048 units gives a
    // scale of about 0.488.
    return CommonEm / std::max(16, m_layers.at(index).verticals.unitsPerEm);
}

qreal GlyphView::layerOffset(int index) const
{
    if (!m_sideBySide)
        return 0;
    qreal x = 0;
    for (int i = 0; i < index; ++i) {
        const GlyphLayer &layer = m_layers.at(i);
        // A layer's width is the larger of its advance and its outline's right edge, clamped to
        // 0–4000 face units before scaling, so an extreme value cannot push later layers far off.
        const qreal right = std::max(layer.metrics.advance, layer.metrics.bounds.right());
        // Example: a first layer of 2048 units to the em with advance 1200 puts the second at 1200
        // × 0.488 + 150 ≈ 736 common units.
        x += std::clamp(right, 0.0, CommonEm * 4) * layerScale(i) + SideGap;
    }
    return x;
}

QRectF GlyphView::worldRect() const
{
    // Starts from 0–500 across and −250 to 750 up, so an empty or tiny glyph is not blown up to
    // fill the view.
    qreal left = 0;
    qreal right = CommonEm / 2;
    qreal bottom = -CommonEm / 4;
    qreal top = CommonEm * 3 / 4;
    for (int i = 0; i < m_layers.size(); ++i) {
        const GlyphLayer &layer = m_layers.at(i);
        if (!layer.present)
            continue;
        const qreal s = layerScale(i);
        const qreal x = layerOffset(i);
        // The path is in y-up units, so the QRectF's bottom() is its highest point and top() its
        // lowest.
        const QRectF box = layer.outline.path.boundingRect();
        right = std::max({right, x + layer.metrics.advance * s, x + box.right() * s});
        left = std::min(left, x + box.left() * s);
        // Vertical extents take no offset, since layers move only along x.
        top = std::max({top, layer.verticals.ascender * s, box.bottom() * s});
        bottom = std::min({bottom, layer.verticals.descender * s, box.top() * s});
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

int GlyphView::legendHeight() const
{
    const QFontMetrics metrics(font());
    const QList<LegendEntry> entries = legend();
    // Uses the same wrapping as drawLegend: each entry is swatch + 4 + text + 12 pixels wide. The
    // two must agree, or the legend overlaps the drawing.
    int x = Margin;
    int rows = 1;
    for (const LegendEntry &entry : entries) {
        const int width = SwatchSize + 4 + metrics.horizontalAdvance(entry.text) + 12;
        if (x + width > this->width() - Margin && x > Margin) {
            ++rows;
            x = Margin;
        }
        x += width;
    }
    return rows * (metrics.height() + 2) + Margin;
}

QRectF GlyphView::drawingArea() const
{
    return QRectF(rect()).adjusted(Margin, Margin + legendHeight(), -Margin, -Margin);
}

QTransform GlyphView::layerTransform(int index) const
{
    const QRectF world = worldRect();
    const QRectF area = drawingArea();
    // A degenerate world, or a widget no larger than its margins, yields the identity transform.
    if (world.width() <= 0 || world.height() <= 0 || area.width() <= 0 || area.height() <= 0)
        return {};
    // One scale for both axes keeps the aspect. Example: a 400 by 300 area and a 1000 by 1000
    // world give 0.3, leaving 50 pixels on each side, centred.
    const qreal scale = std::min(area.width() / world.width(), area.height() / world.height());
    const qreal dx = area.left() + (area.width() - world.width() * scale) / 2;
    const qreal dy = area.top() + (area.height() - world.height() * scale) / 2;
    // World to widget: x from the world's left, y turned down from the world's top.
    QTransform toWidget(scale, 0, 0, -scale, dx - world.left() * scale, dy + world.bottom() * scale);
    const qreal s = index >= 0 && index < m_layers.size() ? layerScale(index) : 1;
    const qreal x = index >= 0 && index < m_layers.size() ? layerOffset(index) : 0;
    // Qt composes left to right, so the layer's scale and offset apply first, then the fit. Since
    // worldRect's bottom() is its highest y, toWidget puts that y at dy, the area's top. An index
    // out of range gets only the fit.
    return QTransform(s, 0, 0, s, x, 0) * toWidget;
}

QList<GlyphView::LegendEntry> GlyphView::legend() const
{
    QList<LegendEntry> entries = {
        {BaselineColour, tr("基线")},        {XHeightColour, tr("x 高度")},
        {CapHeightColour, tr("大写高度")},   {AscenderColour, tr("上升部")},
        {DescenderColour, tr("下降部")},     {AdvanceColour, tr("原点与进宽")},
        {BearingColour, tr("侧边距")},       {BoundsColour, tr("边界框")},
        {layerColour(0), tr("曲线上的点")},  {OffCurveColour, tr("控制点")},
    };
    // Layer 0 has no entry of its own: its colour shows under the on-curve points entry. Absent
    // layers stay listed, marked as missing.
    for (int i = 1; i < m_layers.size(); ++i) {
        const GlyphLayer &layer = m_layers.at(i);
        entries.append({layerColour(i), layer.present ? layer.label
                                                      : tr("%1（无此字形）").arg(layer.label)});
    }
    return entries;
}

void GlyphView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    drawLegend(painter);
    // The message is drawn first; when layers exist, the lines and outlines are painted after it.
    if (m_layers.isEmpty() || !m_message.isEmpty()) {
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(drawingArea(), Qt::AlignCenter | Qt::TextWordWrap, m_message);
        if (m_layers.isEmpty())
            return;
    }
    drawLines(painter);
    // Overlays first, so the inspected glyph and its points stay on top.
    for (int i = int(m_layers.size()) - 1; i >= 0; --i) {
        const GlyphLayer &layer = m_layers.at(i);
        // Absent layers and empty outlines, such as a space's, draw nothing here.
        if (!layer.present || layer.outline.path.isEmpty())
            continue;
        const QPainterPath path = layerTransform(i).map(layer.outline.path);
        QColor fill = layerColour(i);
        // The inspected glyph gets a lighter fill and a thinner stroke.
        fill.setAlpha(i == 0 ? 40 : 50);
        painter.fillPath(path, fill);
        painter.strokePath(path, QPen(layerColour(i), i == 0 ? 1.5 : 2));
    }
    drawPoints(painter);
}

void GlyphView::drawLines(QPainter &painter) const
{
    // paintEvent returns before this when there are no layers, so first() has a layer.
    const GlyphLayer &glyph = m_layers.first();
    const QTransform t = layerTransform(0);
    const QRectF area = drawingArea();
    const auto horizontal = [&](qreal y, const QColor &colour, Qt::PenStyle style) {
        const qreal py = t.map(QPointF(0, y)).y();
        painter.setPen(QPen(colour, 1, style));
        painter.drawLine(QPointF(area.left(), py), QPointF(area.right(), py));
    };
    const FaceVerticals &v = glyph.verticals;
    horizontal(v.ascender, AscenderColour, Qt::DashLine);
    horizontal(v.descender, DescenderColour, Qt::DashLine);
    // Cap height and x-height are optional and drawn only when the face gives them.
    if (v.capHeight)
        horizontal(*v.capHeight, CapHeightColour, Qt::DashLine);
    if (v.xHeight)
        horizontal(*v.xHeight, XHeightColour, Qt::DashLine);
    horizontal(0, BaselineColour, Qt::SolidLine);

    // The origin and advance of each glyph drawn, since side by side each has its own.
    for (int i = 0; i < m_layers.size(); ++i) {
        // Overlaid layers share layer 0's origin, so only side by side do they get lines of their
        // own.
        if (!m_layers.at(i).present || (i > 0 && !m_sideBySide))
            continue;
        const QTransform lt = layerTransform(i);
        painter.setPen(QPen(AdvanceColour, 1, Qt::SolidLine));
        for (const qreal x : {0.0, m_layers.at(i).metrics.advance}) {
            const qreal px = lt.map(QPointF(x, 0)).x();
            painter.drawLine(QPointF(px, area.top()), QPointF(px, area.bottom()));
        }
    }

    const GlyphMetrics &m = glyph.metrics;
    // Null bounds skip the box and the bearing bars.
    if (m.bounds.isNull())
        return;
    const QRectF box = t.mapRect(m.bounds);
    painter.setPen(QPen(BoundsColour, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    // The side bearings as bars a little below the descender line.
    const qreal y = t.map(QPointF(0, v.descender)).y() - 6;
    painter.setPen(QPen(BearingColour, 3, Qt::SolidLine, Qt::FlatCap));
    // The left bar runs from the origin to the box's left edge, and the right bar from the box's
    // right edge to the advance. A negative bearing reverses its bar.
    painter.drawLine(t.map(QPointF(0, 0)).x(), y, box.left(), y);
    painter.drawLine(box.right(), y, t.map(QPointF(m.advance, 0)).x(), y);
}

void GlyphView::drawPoints(QPainter &painter) const
{
    const GlyphLayer &glyph = m_layers.first();
    if (!glyph.present)
        return;
    const QTransform t = layerTransform(0);
    const QList<GlyphPoint> &points = glyph.outline.points;
    const QList<int> &ends = glyph.outline.contourEnds;
    // The control polygon of each contour: the lines from off-curve points to their neighbours.
    painter.setPen(QPen(OffCurveColour, 1, Qt::DotLine));
    int start = 0;
    for (const int end : ends) {
        // A contour whose end index lies past the points list is skipped.
        for (int p = start; p <= end && end < points.size(); ++p) {
            // The last point pairs with the contour's first, closing the loop.
            const int next = p == end ? start : p + 1;
            // A segment is drawn when either end is off-curve; on-curve to on-curve spans are left
            // to the outline itself.
            if (!points.at(p).onCurve || !points.at(next).onCurve)
                painter.drawLine(t.map(points.at(p).position), t.map(points.at(next).position));
        }
        // Contours are consecutive: each starts just after the previous end.
        start = end + 1;
    }
    const qreal r = 3;
    start = 0;
    for (const int end : ends) {
        for (int p = start; p <= end && end < points.size(); ++p) {
            const QPointF at = t.map(points.at(p).position);
            // On-curve points are filled squares in the glyph's colour. Off-curve points are
            // hollow circles filled with Base, so lines do not show through them.
            if (points.at(p).onCurve) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(layerColour(0));
                // A contour's first point is drawn larger: it shows where the contour starts.
                const qreal size = p == start ? r * 1.6 : r;
                painter.drawRect(QRectF(at.x() - size, at.y() - size, 2 * size, 2 * size));
            } else {
                painter.setPen(QPen(OffCurveColour, 1.5));
                painter.setBrush(palette().color(QPalette::Base));
                painter.drawEllipse(at, r, r);
            }
        }
        start = end + 1;
    }
}

void GlyphView::drawLegend(QPainter &painter) const
{
    const QFontMetrics metrics(font());
    int x = Margin;
    int y = Margin;
    for (const LegendEntry &entry : legend()) {
        const int textWidth = metrics.horizontalAdvance(entry.text);
        const int width = SwatchSize + 4 + textWidth + 12;
        // Wraps when the entry would pass the right margin, unless it is already first in its row,
        // so an entry wider than the widget is still drawn.
        if (x + width > this->width() - Margin && x > Margin) {
            x = Margin;
            y += metrics.height() + 2;
        }
        // The swatch is centred vertically on the text line.
        painter.fillRect(QRect(x, y + (metrics.height() - SwatchSize) / 2, SwatchSize, SwatchSize),
                         entry.colour);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(x + SwatchSize + 4, y, textWidth + 2, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        x += width;
    }
}

} // namespace quillary
