// The search and tag-filter rules in their plainest form: the reference that the prepared
// search index (core/familysearch) is checked against.
#ifndef QUILLARY_FONTMATCHING_H
#define QUILLARY_FONTMATCHING_H

#include <QMap>
#include <QSet>
#include <QString>

namespace quillary {

// The live search: the family's name, or one of its tags, contains the text, ignoring letter
// case. The text is taken as it is (no trimming, no words, no patterns), so an empty text
// matches every family.
bool matchesSearch(const QString &family, const QMap<QString, QSet<QString>> &tags,
                   const QString &searchText);

// The tag filter: an empty tag lets every family through; otherwise the family must carry
// exactly that tag (case-sensitive, no substring).
bool matchesTagFilter(const QString &family, const QMap<QString, QSet<QString>> &tags,
                      const QString &tag);

} // namespace quillary

#endif
