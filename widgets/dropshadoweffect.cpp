#include "widgets/dropshadoweffect.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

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

// The widest run of neighbouring lines of equal alpha: lines [first, last) all have the alpha of
// line first. Lines are columns, or rows when byRows.
struct Band
{
    int first = 0;
    int last = 0;
};

Band widestEqualBand(const QImage &image, bool byRows)
{
    constexpr QRgb AlphaMask = 0xff000000;
    const int count = byRows ? image.height() : image.width();
    QList<bool> differs(count, false);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (byRows) {
            if (y == 0)
                continue;
            const auto *above = reinterpret_cast<const QRgb *>(image.constScanLine(y - 1));
            for (int x = 0; x < image.width() && !differs.at(y); ++x)
                differs[y] = ((line[x] ^ above[x]) & AlphaMask) != 0;
        } else {
            for (int x = 1; x < count; ++x) {
                if ((line[x] ^ line[x - 1]) & AlphaMask)
                    differs[x] = true;
            }
        }
    }
    Band widest;
    int start = 0;
    for (int i = 1; i <= count; ++i) {
        if (i < count && !differs.at(i))
            continue;
        if (i - start > widest.last - widest.first)
            widest = {start, i};
        start = i;
    }
    return widest;
}

// Where a band of equal lines can lose lines without changing the blur of what remains: the
// blur forgets an edge within settle pixels, so that many equal lines stay on either side of
// the cut. The cut starts and its length are even: the blur works on a grid of two pixels.
struct Cut
{
    int at = 0;
    int length = 0;
};

Cut cutIn(const Band &band, int settle)
{
    const int at = (band.first + settle + 1) & ~1;
    const int length = (band.last - settle - at) & ~1;
    return length > 0 ? Cut{at, length} : Cut{};
}

// The shadow of a source whose middle is a plain stretch (the window's frame): the shadow of a
// copy with most of that stretch cut out, widened again by repeating its middle line. The blur
// is a running average from each edge that settles within a bounded distance, so every pixel
// comes out as the full-size blur makes it, for a fraction of the work. The shadow is made of
// the source's alpha alone (the colour fills where it is), so only the alpha is compared and
// copied: the widgets drawn on the frame do not break its stretch.
QImage slicedShadowOf(const QImage &source, qreal radius, const QColor &colour)
{
    // The blur runs at half size for a radius of 4 or more, with the radius halved; its running
    // average settles to the last step within about ten times its radius plus one, in its own
    // pixels. Twice that, in the source's pixels, with room to spare.
    const qreal blurRadius = radius >= 4 ? radius / 2 : radius;
    const int scale = radius >= 4 ? 2 : 1;
    const int settle = scale * int(std::ceil(12 * (blurRadius + 1))) + 16;
    const Cut columns = cutIn(widestEqualBand(source, false), settle);
    const Cut rows = cutIn(widestEqualBand(source, true), settle);

    const QSize small(source.width() - columns.length, source.height() - rows.length);
    QImage shrunk(small, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < small.height(); ++y) {
        const int from = y < rows.at ? y : y + rows.length;
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(from));
        auto *out = reinterpret_cast<QRgb *>(shrunk.scanLine(y));
        for (int x = 0; x < small.width(); ++x)
            out[x] = in[x < columns.at ? x : x + columns.length] & 0xff000000;
    }
    const QImage blurred = shadowOf(shrunk, radius, colour);
    if (columns.length == 0 && rows.length == 0)
        return blurred;

    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    const int right = small.width() - columns.at; // columns after the cut
    for (int y = 0; y < shadow.height(); ++y) {
        const int from = y < rows.at ? y : (y < rows.at + rows.length ? rows.at : y - rows.length);
        const auto *in = reinterpret_cast<const QRgb *>(blurred.constScanLine(from));
        auto *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        std::copy(in, in + columns.at, out);
        std::fill(out + columns.at, out + columns.at + columns.length, in[columns.at]);
        std::copy(in + columns.at, in + columns.at + right, out + columns.at + columns.length);
    }
    return shadow;
}

} // namespace

QImage CachedDropShadowEffect::shadowImage(const QImage &source, qreal radius,
                                           const QColor &colour, bool sliced)
{
    const QImage premultiplied = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return sliced ? slicedShadowOf(premultiplied, radius, colour)
                  : shadowOf(premultiplied, radius, colour);
}

void CachedDropShadowEffect::draw(QPainter *painter)
{
    if (blurRadius() <= 0 && offset().isNull()) {
        drawSource(painter);
        return;
    }
    // The shadow follows the outline of the window's frame, which changes with its size. While
    // the size is the one the kept shadow was made for, the source draws itself straight into
    // the region being repainted: taking its pixmap would paint every widget of the window again
    // for each repaint of one of them (a keystroke, a list row).
    const QRect source = sourceBoundingRect(Qt::DeviceCoordinates).toAlignedRect();
    const qreal deviceRatio = painter->device()->devicePixelRatio();
    const QTransform restore = painter->worldTransform();
    if (!m_shadow.isNull() && source.size() == m_sourceSize && deviceRatio == m_deviceRatio
        && m_radius == blurRadius() && m_colour == color() && m_offset == offset()) {
        painter->setWorldTransform(QTransform());
        painter->drawImage(source.topLeft() + m_shadowAt, m_shadow);
        painter->setWorldTransform(restore);
        drawSource(painter);
        return;
    }

    QPoint at;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &at, PadToEffectiveBoundingRect);
    if (pixmap.isNull())
        return;
    if (!shadowFits(pixmap))
        makeShadow(pixmap);
    m_sourceSize = source.size();
    m_deviceRatio = deviceRatio;
    m_shadowAt = at - source.topLeft();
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

    QImage shadow = slicedShadowOf(moved, blurRadius(), color());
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
