/*
 * Draws the sample text as a waterfall and sizes itself to fit it. The setters, and palette or
 * font changes, call changed, which asks the parent layout for a new height and repaints. laidOut
 * serves heightForWidth, paintEvent and baselines. It lays out again only when the request built
 * from the current state and width differs from the last one, keeping the result in mutable
 * members so const callers can fill the cache.
 */
#include "waterfallview.h"

#include "core/glyphfallback.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace quillary {

WaterfallView::WaterfallView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("waterfallView"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // When the font database changes, the cached layout and the shaped faces are dropped, since
    // both come from fonts that may have changed.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
            m_layout.reset();
            m_faces.clear();
            changed();
        });
}

WaterfallView::~WaterfallView() = default;

void WaterfallView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    changed();
}

void WaterfallView::setFamily(const QFont &font, const FaceFile &face)
{
    if (font == m_font && face == m_face)
        return;
    m_font = font;
    m_face = face;
    changed();
}

void WaterfallView::setTypography(const TypographySettings &settings)
{
    if (settings == m_settings)
        return;
    m_settings = settings;
    changed();
}

void WaterfallView::changed()
{
    updateGeometry();
    update();
}

TypesetRequest WaterfallView::requestFor(int width) const
{
    TypesetRequest request;
    request.sample.text = m_text;
    request.sample.font = m_font;
    request.sample.textColour = palette().color(foregroundRole());
    request.sample.fallbackColour = fallbackTone(request.sample.textColour);
    // A width of zero still gives a one-pixel line width.
    request.sample.lineWidth = qMax(1, width);
    request.sample.devicePixelRatio = devicePixelRatioF();
    request.face = m_face;
    request.typography = m_settings;
    request.dpi = logicalDpiY();
    return request;
}

const WaterfallLayout &WaterfallView::laidOut(int width) const
{
    const TypesetRequest request = requestFor(width);
    // The request holds everything the drawing depends on, text colour and pixel ratio included,
    // so a palette change also makes it differ and forces a new layout.
    if (!m_layout || request != m_laid) {
        m_layout = std::make_unique<WaterfallLayout>();
        m_layout->layOut(request, GlyphFallback::shared(), font(), &m_faces);
        m_laid = request;
    }
    return *m_layout;
}

QString WaterfallView::spokenText() const
{
    QString line = m_text;
    // A newline becomes a space, so each size stays one spoken line.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList lines;
    for (const int size : waterfallPointSizes())
        //: One line of the waterfall as a screen reader says it: the size in points, the text.
        lines << tr("%1 磅：%2").arg(size).arg(line);
    return lines.join(QLatin1Char('\n'));
}

QList<qreal> WaterfallView::baselines() const
{
    return laidOut(width()).baselines();
}

QSize WaterfallView::sizeHint() const
{
    // No narrower than 200 pixels, so a view not yet shown still asks for a usable width.
    const int width = qMax(200, this->width());
    return QSize(width, heightForWidth(width));
}

int WaterfallView::heightForWidth(int width) const
{
    // Rounded up so the last line is not clipped: a height of 412.3 gives 413.
    return int(std::ceil(laidOut(width).height()));
}

void WaterfallView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setClipRegion(event->region());
    laidOut(width()).draw(&painter, QPointF(0, 0));
}

void WaterfallView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        changed();
    QWidget::changeEvent(event);
}

} // namespace quillary
