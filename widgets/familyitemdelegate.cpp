/*
 * Paints and measures font-list rows: the style draws everything but the text, and the text is
 * laid out here with fallbackText or replaced by a FamilyNameImages image. paint() gets its text
 * colour from cachedTextColour, which runs a probe paint of the row into PenProbeDevice and reads
 * the pen of the first text drawn. When own names are on and a row has no image, ownName records
 * the view and geometry and starts a zero-interval timer. askForRows then sends rowsAround's list
 * to FamilyNameImages, whose arrived signal repaints the viewport. Tinted images are kept in a
 * byte-limited cache.
 */
#include "familyitemdelegate.h"

#include "core/glyphfallback.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QListView>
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
    // Claims every feature, so QPainter hands each drawing call straight to these empty methods
    // instead of converting it into other calls.
    PenProbeEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        // The pen comes only with state updates marked dirty, so the latest one is kept here for
        // drawTextItem to read.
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
        // Only the first text item drawn decides the colour; later ones leave it unchanged.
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

// A paint target of a given size whose drawing all goes to one PenProbeEngine. Its metrics report
// a 32-bit, 96 dpi surface with device pixel ratio 1.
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
            // The scaled ratio is the ratio times devicePixelRatioFScale(), so ratio 1 gives the
            // scale itself.
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    // Mutable because paintEngine() is const yet must return a non-const engine pointer.
    mutable PenProbeEngine m_engine;
};

QStyle *styleOf(const QStyleOptionViewItem &option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// The rows a paint of view shows, then as many below and above them, alternately: what is
// drawn first after a scroll, and what a short scroll on finds ready. Hidden rows are skipped;
// the walk past the visible ones stops after a few thousand rows of a filtered list.
QStringList rowsAround(const QListView *view)
{
    const QAbstractItemModel *model = view->model();
    // The first row is the one under the viewport's point (1, 1); an empty or unset view returns
    // no rows.
    const QModelIndex top = view->indexAt(QPoint(1, 1));
    if (!model || !top.isValid())
        return {};
    // Bounds every scan, so a list with long runs of hidden rows is not walked to its end.
    constexpr int MaxScan = 4000;
    const int count = model->rowCount(view->rootIndex());
    const int bottom = view->viewport()->height();
    QStringList rows;
    int last = top.row();
    // Hidden rows still count towards MaxScan. The pass stops at the first row whose top is at or
    // below the viewport's bottom edge.
    for (int row = top.row(); row < count && row - top.row() < MaxScan; ++row) {
        if (view->isRowHidden(row))
            continue;
        const QModelIndex index = model->index(row, 0, view->rootIndex());
        if (view->visualRect(index).top() >= bottom)
            break;
        rows.append(index.data().toString());
        last = row;
    }
    // At least 1, so even when no row was found visible, one row below and one above are still
    // asked for.
    const qsizetype page = qMax<qsizetype>(rows.size(), 1);
    QStringList below;
    QStringList above;
    for (int row = last + 1; row < count && below.size() < page && row - last < MaxScan; ++row) {
        if (!view->isRowHidden(row))
            below.append(model->index(row, 0, view->rootIndex()).data().toString());
    }
    for (int row = top.row() - 1; row >= 0 && above.size() < page && top.row() - row < MaxScan;
         --row) {
        if (!view->isRowHidden(row))
            above.append(model->index(row, 0, view->rootIndex()).data().toString());
    }
    // Interleaves the two lists: below b1, b2 and above a1 give the visible rows followed by b1,
    // a1, b2.
    for (qsizetype i = 0; i < qMax(below.size(), above.size()); ++i) {
        if (i < below.size())
            rows.append(below.at(i));
        if (i < above.size())
            rows.append(above.at(i));
    }
    return rows;
}

} // namespace

FamilyItemDelegate::FamilyItemDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    // Asked once the paint that met rows without images is over, never inside it.
    m_ask.setSingleShot(true);
    // Zero interval fires on the next event-loop pass; with the isActive check in ownName, a paint
    // that misses many rows still asks once.
    m_ask.setInterval(0);
    connect(&m_ask, &QTimer::timeout, this, &FamilyItemDelegate::askForRows);
    // m_view is a QPointer, so nothing is repainted before ownName has recorded a view or after
    // that view is destroyed.
    connect(&m_images, &FamilyNameImages::arrived, this, [this] {
        if (m_view)
            m_view->viewport()->update();
    });
}

void FamilyItemDelegate::setOwnFontNames(bool on)
{
    if (m_ownNames == on)
        return;
    m_ownNames = on;
    // Asking for no families replaces any waiting work with nothing; images already made stay
    // cached.
    if (!on)
        m_images.want({}, m_geometry);
    if (auto *view = qobject_cast<QAbstractItemView *>(parent()))
        view->viewport()->update();
}

void FamilyItemDelegate::askForRows()
{
    // Asks only for the view ownName recorded; a paint on a widget that is not a QListView leaves
    // m_view null.
    if (m_view && m_ownNames)
        m_images.want(rowsAround(m_view), m_geometry);
}

QImage FamilyItemDelegate::tinted(const QImage &image, const QColor &colour,
                                  const QString &key) const
{
    // The key joins the caller's text, the colour and the image's cacheKey, with NUL separators,
    // so a new source image for the same family is tinted afresh.
    const QString tintKey = key + QChar(0) + QString::number(colour.rgba(), 16) + QChar(0)
                            + QString::number(image.cacheKey(), 16);
    if (const QImage *known = m_tinted.object(tintKey))
        return *known;
    QImage result = image.copy();
    {
        QPainter painter(&result);
        // SourceIn keeps each pixel's alpha and takes the colour from the fill, so the glyph
        // shapes come out in colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // Filled in device-independent size, so an image with a device pixel ratio above 1 is
        // covered whole.
        painter.fillRect(QRectF(QPointF(0, 0), result.deviceIndependentSize()), colour);
    }
    // The cache owns this copy, and its cost is the byte size against the 8 MiB limit; the least
    // recently used entries are dropped beyond it.
    m_tinted.insert(tintKey, new QImage(result), result.sizeInBytes());
    return result;
}

const FamilyNameImage *FamilyItemDelegate::ownName(QPainter *painter,
                                                   const QStyleOptionViewItem &row,
                                                   const QString &family,
                                                   const QRect &textRect) const
{
    const QFontMetricsF metrics(row.font);
    const QFontInfo info(row.font);
    FamilyNameImages::Geometry geometry;
    geometry.pixelSize = info.pixelSize();
    geometry.height = textRect.height();
    // Centres the font's line height in textRect and adds the ascent: rect height 20, line height
    // 16 and ascent 12 give a baseline of 14.
    geometry.baseline = (textRect.height() - metrics.height()) / 2 + metrics.ascent();
    // A painter without a device is treated as ratio 1.
    geometry.devicePixelRatio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    geometry.interfaceFamily = info.family();
    // Kept so that askForRows and hasOwnName use the geometry of the latest paint.
    m_geometry = geometry;
    if (const FamilyNameImage *found = m_images.find(family, geometry))
        return found;
    // A widget that is not a QListView gives null, and askForRows then asks nothing.
    m_view = const_cast<QListView *>(qobject_cast<const QListView *>(row.widget));
    if (!m_ask.isActive())
        m_ask.start();
    return nullptr;
}

QColor FamilyItemDelegate::textColour(const QStyleOptionViewItem &option)
{
    // The style sheet's colours for selected and hovered rows reach only the style's own drawing
    // of the row, so that drawing is asked, with a text every font has.
    QStyleOptionViewItem probe = option;
    // The probe row is moved to the origin and drawn with "x". The device is at least 1x1, so a
    // zero-sized row still gets a paint target.
    probe.text = QStringLiteral("x");
    probe.rect = QRect(QPoint(0, 0), option.rect.size());
    PenProbeDevice device(probe.rect.size().expandedTo(QSize(1, 1)));
    {
        QPainter painter(&device);
        styleOf(option)->drawControl(QStyle::CE_ItemViewItem, &probe, &painter, option.widget);
    }
    // When the style drew no text, the palette decides. Selected rows use HighlightedText and
    // others use Text, from the Disabled group when the row is not enabled.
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
    // Style pointer, state, features and the two palette text colours form the key; other palette
    // changes reuse a stored answer.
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
    // The style measures the row with "x", then the width is corrected by the laid-out text minus
    // the x. With a 40-wide style size, an x of 8 and a text of 120, the result is 40 + 112 = 152.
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
    // With the text cleared, the style draws background, selection, hover and icon but no text.
    row.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, row.widget);
    if (text.isEmpty())
        return;

    // With own names off there is no image, and the row falls through to the laid-out text.
    const FamilyNameImage *own = m_ownNames ? ownName(painter, row, text, textRect) : nullptr;
    // A Name image stands in for the whole text, clipped to the text rectangle.
    if (own && own->kind == FamilyNameImage::Name) {
        painter->save();
        painter->setClipRect(textRect);
        painter->drawImage(textRect.topLeft(), tinted(own->image, colour, text));
        painter->restore();
        return;
    }

    // With no image, or with a Sample image, the text is laid out as in sizeHint, with the row's
    // alignment, no wrapping and the text rectangle's width.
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

    // The line is centred vertically in the text rectangle.
    const qreal top = textRect.top() + (textRect.height() - line.height()) / 2;
    painter->save();
    painter->setClipRect(textRect);
    painter->setPen(colour);
    layout.draw(painter, QPointF(textRect.left(), top));
    if (own && own->kind == FamilyNameImage::Sample) {
        // The sample follows the name after a gap of about two spaces, in the lighter tone that
        // marks what is not the name itself.
        const qreal gap = QFontMetricsF(row.font).height();
        // The sample starts after the name's natural width plus the gap: left 30, width 80 and gap
        // 16 put it at x 126, level with the rectangle's top.
        const QPointF at(textRect.left() + line.naturalTextWidth() + gap, textRect.top());
        painter->drawImage(at, tinted(own->image, fallbackTone(colour), text));
    }
    painter->restore();
}

} // namespace quillary
