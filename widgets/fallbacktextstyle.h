#ifndef QUILLARY_FALLBACKTEXTSTYLE_H
#define QUILLARY_FALLBACKTEXTSTYLE_H

#include <QProxyStyle>

namespace quillary {

// A style that draws item texts (a group box's title, a label drawn by the style) the way the
// sample view draws: characters the widget's font lacks in the faces the program chooses for
// them, never through the toolkit's own search of every installed family. Texts the font has
// whole are drawn by the style underneath, as before.
class FallbackTextStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    // One instance for every widget that uses it, living as long as the program.
    static FallbackTextStyle *shared();

    void drawItemText(QPainter *painter, const QRect &rect, int flags, const QPalette &palette,
                      bool enabled, const QString &text,
                      QPalette::ColorRole textRole = QPalette::NoRole) const override;
};

} // namespace quillary

#endif
