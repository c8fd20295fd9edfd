#include "similarfonts.h"

namespace quillary {

QStringList sameCategoryFamilies(const QString &family, const QStringList &candidates,
                                 const std::function<FontCategory(const QString &)> &category)
{
    QStringList similar;
    const FontCategory target = category(family);
    for (const QString &name : candidates) {
        if (name == family)
            continue;
        if (category(name) == target)
            similar << name;
    }
    return similar;
}

QString similarFontsMessage(const QString &heading, const QStringList &families)
{
    // The bullet is part of the layout, not of the language: it is never translated.
    const QString bullet = QStringLiteral("\u2022 ");
    QString message = heading;
    for (const QString &name : families)
        message += bullet + name + QLatin1Char('\n');
    return message;
}

} // namespace quillary
