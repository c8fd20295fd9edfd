#ifndef QUILLARY_TAGSTORE_H
#define QUILLARY_TAGSTORE_H

#include <QMap>
#include <QSet>
#include <QString>

class QSettings;

namespace quillary {

// The tags and favourites as the window keeps them: family name (exact, case-sensitive) to its
// set of tags, and the set of favourite family names.
struct TagStore
{
    QMap<QString, QSet<QString>> tags;
    QSet<QString> favorites;
};

// The longest tag the Add Tag dialog takes. Longer tags read from the settings are kept whole
// in the store and shown shortened by displayedTag().
inline constexpr int MaxTagLength = 200;

// The tag as the information panel and the list's tooltips show it: whole up to MaxTagLength
// characters, otherwise cut to that length with "…" as its last character. Laying out a tag of
// a megabyte, or of a few hundred thousand characters without a break, freezes a text view for
// seconds to minutes.
QString displayedTag(const QString &tag);

// Reads the "fontTags" array and the "favorites" list from the settings. Missing keys give empty
// structures; a family repeated in the array keeps the tags of its last entry.
TagStore readTagStore(QSettings &settings);

// The numbers of the "fontTags" entries that readTagStore reads, ascending: the child groups of
// the current group spelled as numbers from 1 up to size ("01" or "+1" are other groups). Call
// it inside beginGroup(settings::FontTags) with the stored "size". Of two entries of one family
// the one with the higher number is the family's.
QList<int> storedEntryNumbers(QSettings &settings, int size);

// Writes the tags as the "fontTags" array (one entry per family, in ascending name order) and
// the favourites as the "favorites" list, then syncs. The old array is removed first, so no
// entry of an earlier, longer array stays behind. Other keys of the settings are left alone.
void writeTagStore(QSettings &settings, const QMap<QString, QSet<QString>> &tags,
                   const QSet<QString> &favorites);

} // namespace quillary

#endif
