#ifndef QUILLARY_SIMILARFONTS_H
#define QUILLARY_SIMILARFONTS_H

#include "core/classification.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

// The families among candidates (kept in their order, duplicates and all) whose category equals
// that of family; family itself is never part of the result. category is asked once for family
// and once for every other candidate, nothing is cached between calls.
QStringList sameCategoryFamilies(const QString &family, const QStringList &candidates,
                                 const std::function<FontCategory(const QString &)> &category);

// The text of the similar-fonts message: the (translated) heading, then one "• name" line per
// family, each ending with a line feed.
QString similarFontsMessage(const QString &heading, const QStringList &families);

} // namespace quillary

#endif // QUILLARY_SIMILARFONTS_H
