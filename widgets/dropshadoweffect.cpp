#include "widgets/dropshadoweffect.h"

#include <QPainter>
#include <QPixmap>

// The toolkit's blur, which its drop-shadow effect uses; exported by QtWidgets, not declared in
// a public header.
void qt_blurImage(QPainter *p, QImage &blurImage, qreal radius, bool quality, bool alphaOnly,
                  int transposed);

namespace quillary {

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
    QImage moved(pixmap.size(), QImage::Format_ARGB32_Premultiplied);
    moved.setDevicePixelRatio(pixmap.devicePixelRatio());
    moved.fill(0);
    QPainter movedPainter(&moved);
    movedPainter.setCompositionMode(QPainter::CompositionMode_Source);
    movedPainter.drawPixmap(offset(), pixmap);
    movedPainter.end();

    QImage blurred(moved.size(), QImage::Format_ARGB32_Premultiplied);
    blurred.setDevicePixelRatio(pixmap.devicePixelRatio());
    blurred.fill(0);
    QPainter blurPainter(&blurred);
    qt_blurImage(&blurPainter, moved, blurRadius(), false, true, 0);
    blurPainter.end();

    QPainter colourPainter(&blurred);
    colourPainter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    colourPainter.fillRect(blurred.rect(), color());
    colourPainter.end();

    m_shadow = blurred;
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
