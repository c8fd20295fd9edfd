#include "core/classification.h"

#include "core/familyfont.h"

#include <QFont>
#include <QFontMetrics>

namespace quillary {

namespace {

// Compared in whole numbers: ascent > 0.7 * height in doubles gives the wrong answer for a font
// exactly at 0.7 whenever the product rounds down (a height of 90 gives 62.99999...).
bool ascentAboveSevenTenths(const FontFigures &figures)
{
    return qint64(figures.ascent) * 10 > qint64(figures.height) * 7;
}

} // namespace

FontFigures measureFontFigures(const QString &family)
{
    const QFontMetrics metrics{familyFont(family)};
    FontFigures figures;
    figures.averageCharWidth = metrics.averageCharWidth();
    figures.maxWidth = metrics.maxWidth();
    figures.ascent = metrics.ascent();
    figures.height = metrics.height();
    return figures;
}

FontCategory classifyFont(const FontFigures &figures, const QString &family)
{
    const QString name = family.toLower();
    const auto has = [&name](const char *word) { return name.contains(QLatin1String(word)); };

    if (figures.averageCharWidth == figures.maxWidth)
        return FontCategory::Monospace;
    // The metric test only matters when the name has not already said "serif".
    if (has("serif") || ascentAboveSevenTenths(figures))
        return FontCategory::Serif;
    if (has("hand") || has("script"))
        return FontCategory::Handwriting;
    if (has("display") || has("decorative"))
        return FontCategory::Decorative;
    return FontCategory::SansSerif;
}

QLatin1StringView categoryKey(FontCategory category)
{
    switch (category) {
    case FontCategory::Monospace:
        return QLatin1StringView("monospace");
    case FontCategory::Serif:
        return QLatin1StringView("serif");
    case FontCategory::Handwriting:
        return QLatin1StringView("handwriting");
    case FontCategory::Decorative:
        return QLatin1StringView("decorative");
    case FontCategory::SansSerif:
        break;
    }
    return QLatin1StringView("sans-serif");
}

} // namespace quillary
