/*
 * Joins the texts with spaces, asks wholeTextFont for one face that writes all of them, and sets
 * that face only when it differs.
 */
#include "widgets/fittedfont.h"

#include "core/glyphfallback.h"

#include <QWidget>

namespace quillary {

void fitFontToTexts(QWidget *widget, const QStringList &texts)
{
    const QFont own = widget->font();
    const std::optional<QFont> font =
        wholeTextFont(texts.join(QLatin1Char(' ')), own, GlyphFallback::shared());
    if (font && *font != own)
        widget->setFont(*font);
}

} // namespace quillary
