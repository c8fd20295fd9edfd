#include "familyitemdelegate.h"

#include "core/glyphfallback.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

namespace quillary {

namespace {

// A paint engine that draws nothing and notes the pen that text is drawn with.
class PenProbeEngine : public QPaintEngine
{
public:
    PenProbeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
    }
    void drawRects(const QRectF *, int) override {}
    void drawRects(const QRect *, int) override {}
    void drawLines(const QLineF *, int) override {}
    void drawLines(const QLine *, int) override {}
    void drawEllipse(const QRectF &) override {}
    void drawPath(const QPainterPath &) override {}
    void drawPoints(const QPointF *, int) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override {}
    void drawTextItem(const QPointF &, const QTextItem &) override
    {
        if (!m_found)
            m_textColour = m_pen.color();
        m_found = true;
    }
    Type type() const override { return QPaintEngine::User; }

    bool found() const { return m_found; }
    QColor textColour() const { return m_textColour; }

private:
    QPen m_pen;
    QColor m_textColour;
    bool m_found = false;
};

class PenProbeDevice : public QPaintDevice
{
public:
    explicit PenProbeDevice(const QSize &size) : m_size(size) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    PenProbeEngine &engine() { return m_engine; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable PenProbeEngine m_engine;
};

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

} // namespace

QColor FamilyItemDelegate::textColour(const QStyleOptionViewItem &option)
{
    // The style sheet's colours for selected and hovered rows reach only the style's own drawing
    // of the row, so that drawing is asked, with a text every font has.
    QStyleOptionViewItem probe = option;
    probe.text = QStringLiteral("x");
    probe.rect = QRect(QPoint(0, 0), option.rect.size());
    PenProbeDevice device(probe.rect.size().expandedTo(QSize(1, 1)));
    {
        QPainter painter(&device);
        styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &probe, &painter, option.widget);
    }
    if (device.engine().found())
        return device.engine().textColour();
    const QPalette::ColorGroup group = option.state & QStyle::State_Enabled
                                           ? QPalette::Normal
                                           : QPalette::Disabled;
    return option.palette.color(group, option.state & QStyle::State_Selected
                                           ? QPalette::HighlightedText
                                           : QPalette::Text);
}

QColor FamilyItemDelegate::cachedTextColour(const QStyleOptionViewItem &option) const
{
    const ColourKey key{quintptr(styleOf(option)), int(option.state), int(option.features),
                        option.palette.color(QPalette::Text).rgba(),
                        option.palette.color(QPalette::HighlightedText).rgba()};
    const auto found = m_textColours.find(key);
    if (found != m_textColours.end())
        return found->second;
    const QColor colour = textColour(option);
    m_textColours.emplace(key, colour);
    return colour;
}

QSize FamilyItemDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QString text = row.text;
    row.text = QStringLiteral("x");
    QSize size = styleOf(row)->sizeFromContents(QStyle::CT_ItemViewItem, &row, QSize(), row.widget);
    if (text.isEmpty())
        return size;

    const FallbackText drawable = fallbackText(text, row.font);
    QTextLayout layout(drawable.text, row.font);
    layout.setFormats(drawable.formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal probeWidth = QFontMetricsF(row.font).horizontalAdvance(QLatin1Char('x'));
    if (line.isValid())
        size.rwidth() += qRound(line.naturalTextWidth() - probeWidth);
    return size;
}

void FamilyItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QString text = row.text;
    const QColor colour = cachedTextColour(row);

    QStyle *style = styleOf(row);
    // The style lays the text out to place it, in the row's merging font: it is given a text
    // that font has; the place of the text does not depend on it.
    row.text = QStringLiteral("x");
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, row.widget);
    row.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
    if (text.isEmpty())
        return;

    const FallbackText drawable = fallbackText(text, row.font);
    QTextLayout layout(drawable.text, row.font);
    QTextOption textOption(row.displayAlignment);
    textOption.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(textOption);
    layout.setFormats(drawable.formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setLineWidth(textRect.width());
    layout.endLayout();
    if (!line.isValid())
        return;

    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(colour);
    layout.draw(painter, QPointF(textRect.left(), top));
    painter->restore();
}

} // namespace quillary
