#ifndef QUILLARY_GLYPHVIEW_H
#define QUILLARY_GLYPHVIEW_H

#include "core/glyphinspection.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QTransform>
#include <QWidget>

namespace quillary {

// One glyph as the view draws it, in its face's own units.
struct GlyphLayer
{
    GlyphOutline outline;
    GlyphMetrics metrics;
    FaceVerticals verticals;
    // The legend's text for the layer ("Fixture Sans", "Black").
    QString label;
    // False when the layer's face has no glyph for the character: only its legend entry shows.
    bool present = true;
};

// A glyph drawn large: its outline with on-curve and off-curve points and the lines between
// them, and lines for the origin, advance, side bearings, bounding box, baseline, x-height, cap
// height, ascender and descender, with a legend. More layers (other families, other instances)
// are drawn over it, each in a colour of its own, on the same baseline and origin and scaled to
// the same em; or side by side.
class GlyphView : public QWidget
{
    Q_OBJECT

public:
    explicit GlyphView(QWidget *parent = nullptr);

    // The first layer is the glyph inspected: its points and lines are drawn; the rest only as
    // outlines in their colours.
    void setLayers(const QList<GlyphLayer> &layers);
    const QList<GlyphLayer> &layers() const { return m_layers; }
    void setSideBySide(bool sideBySide);
    bool isSideBySide() const { return m_sideBySide; }
    // A line shown in place of the outline (a glyph that cannot be drawn); empty for none.
    void setMessage(const QString &message);
    QString message() const { return m_message; }

    // The colour of layer index (the first is the text colour's own).
    QColor layerColour(int index) const;
    // Where the view puts layer index: from its face's units (y up) to the widget's pixels.
    QTransform layerTransform(int index) const;

    struct LegendEntry
    {
        QColor colour;
        QString text;
    };
    // What the legend shows, in order: the lines and points, then each layer.
    QList<LegendEntry> legend() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    qreal layerScale(int index) const;
    qreal layerOffset(int index) const;
    // The region to show, in common em units (1000 to the em), y up.
    QRectF worldRect() const;
    QRectF drawingArea() const;
    int legendHeight() const;
    void drawLines(QPainter &painter) const;
    void drawPoints(QPainter &painter) const;
    void drawLegend(QPainter &painter) const;

    QList<GlyphLayer> m_layers;
    bool m_sideBySide = false;
    QString m_message;
};

} // namespace quillary

#endif // QUILLARY_GLYPHVIEW_H
