#include "widgets/dropshadoweffect.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

namespace quillary {

namespace {

// The toolkit's own drop shadow, reached through its public effect: a scene holding just the
// source, whose shadow is thrown one source width to the right to be cut out alone. The
// distance is even, so the blur, which works on a grid of two pixels, lines up with the
// window's own.
QImage shadowOf(const QImage &source, qreal radius, const QColor &colour)
{
    const int apart = (source.width() + 1) & ~1;
    QGraphicsScene scene;
    auto *item = scene.addPixmap(QPixmap::fromImage(source));
    auto *shadow = new QGraphicsDropShadowEffect;
    shadow->setBlurRadius(radius);
    shadow->setColor(colour);
    shadow->setOffset(apart, 0);
    item->setGraphicsEffect(shadow);

    // The effect only sees as much of its source as the device holds, so the device holds both.
    QImage both(apart + source.width(), source.height(), QImage::Format_ARGB32_Premultiplied);
    both.fill(0);
    QPainter painter(&both);
    const QRectF all(QPointF(0, 0), both.size());
    scene.render(&painter, all, all);
    painter.end();
    const QImage result = both.copy(apart, 0, source.width(), source.height());
    return result;
}

} // namespace

void CachedDropShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    QPoint at;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    if (!shadowFits(pixmap))
        makeShadow(pixmap);
    const QTransform restore = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(at, m_shadow);
    painter->drawPixmap(at, pixmap);
    painter->setWorldTransform(restore);
}

// The same steps as the toolkit's shadow filter: the source's alpha moved by the offset,
// blurred, filled with the colour.
void CachedDropShadowEffect::makeShadow(const QPixmap &pixmap)
{
    // The blur works on device pixels, as the toolkit's does; the ratio goes back on at the end.
    QImage moved(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    moved.fill(0);
    QPainter movedPainter(&moved);
    movedPainter.setCompositionMode(QPainter::CompositionMode_Source);
    QPixmap source = pixmap;
    source.setDevicePixelRatio(1);
    movedPainter.drawPixmap(offset() * pixmap.devicePixelRatio(), source);
    movedPainter.end();

    QImage shadow = shadowOf(moved, blurRadius(), color());
    shadow.setDevicePixelRatio(pixmap.devicePixelRatio());

    m_shadow = shadow;
    m_alpha = alphaOf(pixmap);
    m_radius = blurRadius();
    m_colour = color();
    m_offset = offset();
    m_ratio = pixmap.devicePixelRatio();
}

bool CachedDropShadowEffect::shadowFits(const QPixmap &pixmap) const
{
    return !m_shadow.isNull() && m_radius == blurRadius() && m_colour == color()
           && m_offset == offset() && m_ratio == pixmap.devicePixelRatio()
           && m_alpha == alphaOf(pixmap);
}

QImage CachedDropShadowEffect::alphaOf(const QPixmap &pixmap)
{
    return pixmap.toImage().convertToFormat(QImage::Format_Alpha8);
}

} // namespace quillary
