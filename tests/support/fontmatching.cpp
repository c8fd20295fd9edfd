/*
 * Plain reference versions of the live search and the tag filter: each looks up the family's tag
 * set directly, with no index and no caching.
 */
#include "fontmatching.h"

namespace quillary {

bool matchesSearch(const QString &family, const QMap<QString, QSet<QString>> &tags,
                   const QString &searchText)
{
    if (family.contains(searchText, Qt::CaseInsensitive))
        return true;
    const auto entry = tags.constFind(family);
    // A family with no tag entry can match only through its name.
    if (entry == tags.cend())
        return false;
    for (const QString &tag : *entry) {
        if (tag.contains(searchText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool matchesTagFilter(const QString &family, const QMap<QString, QSet<QString>> &tags,
                      const QString &tag)
{
    if (tag.isEmpty())
        return true;
    const auto entry = tags.constFind(family);
    return entry != tags.cend() && entry->contains(tag);
}

} // namespace quillary
