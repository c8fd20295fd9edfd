#include "core/similarity/similarfonts.h"

namespace quillary {

QString similarFontsMessage(const QString &heading, const QStringList &families)
{
    // The bullet is part of the layout, not of the language: it is never translated.
    const QString bullet = QStringLiteral("\u2022 ");
    QString message = heading;
    for (const QString &name : families)
        message += bullet + name + QLatin1Char('\n');
    return message;
}

QString similarFontsShortMessage(const QString &heading, const QStringList &families,
                                 const QString &moreLine)
{
    if (families.size() <= SimilarFontsShown)
        return similarFontsMessage(heading, families);
    return similarFontsMessage(heading, families.mid(0, SimilarFontsShown)) + moreLine
           + QLatin1Char('\n');
}

QString similarFontsDetails(const QStringList &families)
{
    return families.join(QLatin1Char('\n'));
}

} // namespace quillary
