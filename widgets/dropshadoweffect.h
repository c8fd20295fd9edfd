#ifndef QUILLARY_DROPSHADOWEFFECT_H
#define QUILLARY_DROPSHADOWEFFECT_H

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPointF>

namespace quillary {

// A drop shadow that draws exactly what QGraphicsDropShadowEffect draws, but keeps the blurred
// shadow while the outline of what it surrounds stays the same. The toolkit's effect renders
// the whole window into a pixmap and blurs its shadow again whenever anything inside it
// repaints (a search keystroke, a hovered row), which costs more than the repaint itself; the
// shadow only depends on the alpha channel of the window's content, which a keystroke never
// changes, and a repaint here paints only the widgets in the region that changed.
class CachedDropShadowEffect : public QGraphicsDropShadowEffect
{
public:
    using QGraphicsDropShadowEffect::QGraphicsDropShadowEffect;

    // The toolkit's drop shadow of source alone (without the source), as this effect draws it:
    // sliced, from a copy with most of a plain middle stretch cut out, or blurred whole.
    static QImage shadowImage(const QImage &source, qreal radius, const QColor &colour,
                              bool sliced);

protected:
    void draw(QPainter *painter) override;

private:
    void makeShadow(const QPixmap &pixmap);
    bool shadowFits(const QPixmap &pixmap) const;
    static QImage alphaOf(const QPixmap &pixmap);

    QImage m_shadow;
    QImage m_alpha;
    qreal m_radius = 0;
    QColor m_colour;
    QPointF m_offset;
    qreal m_ratio = 1;
    // The source the kept shadow was last drawn for: its size and the device's pixel ratio,
    // and where the shadow sits from the source's corner.
    QSize m_sourceSize;
    qreal m_deviceRatio = 0;
    QPoint m_shadowAt;
};

} // namespace quillary

#endif
