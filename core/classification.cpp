#include "core/classification.h"

#include "core/familyfont.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRawFont>

namespace quillary {

namespace {

// Compared in whole numbers: ascent > 0.7 * height in doubles gives the wrong answer for a font
// exactly at 0.7 whenever the product rounds down (a height of 90 gives 62.99999...).
bool ascentAboveSevenTenths(const FontFigures &figures)
{
    return qint64(figures.ascent) * 10 > qint64(figures.height) * 7;
}

// A bitmap face's average width comes from its OS/2 table in font units, which the toolkit does
// not scale to the strike it draws (a face whose strikes are all 7 pixels wide reports an average
// of hundreds), so every bitmap face would look proportional. The advances of the strike's own
// glyphs for printable ASCII are what the user sees.
void strikeWidths(const QFont &font, FontFigures &figures)
{
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return;
    QString printable;
    for (char16_t c = 0x21; c < 0x7F; ++c) {
        if (raw.supportsCharacter(QChar(c)))
            printable.append(QChar(c));
    }
    const QList<quint32> glyphs = raw.glyphIndexesForString(printable);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    if (advances.isEmpty())
        return;
    qreal sum = 0;
    qreal widest = 0;
    for (const QPointF &advance : advances) {
        sum += advance.x();
        widest = qMax(widest, advance.x());
    }
    figures.averageCharWidth = qRound(sum / advances.size());
    figures.maxWidth = qRound(widest);
}

} // namespace

FontFigures measureFontFigures(const QString &family)
{
    const QFont font = familyFont(family);
    const QFontMetrics metrics{font};
    FontFigures figures;
    figures.averageCharWidth = metrics.averageCharWidth();
    figures.maxWidth = metrics.maxWidth();
    figures.ascent = metrics.ascent();
    figures.height = metrics.height();
    // Any style counts: asked with the chosen style's name, the database finds no style when
    // that name is one of its aliases, and would call an outline face a bitmap one.
    if (!QFontDatabase::isScalable(QFontInfo(font).family()))
        strikeWidths(font, figures);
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
