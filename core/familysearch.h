#ifndef QUILLARY_FAMILYSEARCH_H
#define QUILLARY_FAMILYSEARCH_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace quillary {

// The family names of the list's rows, prepared once per list build so that each search
// keystroke is a quick scan. matches() gives, row by row, exactly what the plain rule gives for
// that row's family (the name or one of its tags contains the text, ignoring case; the tests
// keep that rule as their reference), and tagFilterMatches() what the exact tag filter gives;
// only the work differs:
// - names and texts made only of ASCII compare as lower-cased bytes, which is what ignoring
//   case means for them; any other pair takes QString's own case-insensitive search;
// - the tags are searched once per keystroke, not once per row.
class FamilySearchIndex
{
public:
    void reset(const QStringList &families);

    const QStringList &families() const { return m_families; }
    int size() const { return int(m_families.size()); }

    // One entry per row: whether the search shows it.
    QList<bool> matches(const QString &searchText,
                        const QMap<QString, QSet<QString>> &tags) const;

    // One entry per row: whether the tag filter shows it, exactly as matchesTagFilter() says;
    // the tag map is walked once instead of being looked up per row.
    QList<bool> tagFilterMatches(const QString &tag,
                                 const QMap<QString, QSet<QString>> &tags) const;

    // Which rows the list shows, as last applied (all of them after reset()). The window keeps
    // it so that a keystroke touches only the rows whose state changes, without asking the
    // list about every row.
    const QList<bool> &shownRows() const { return m_shown; }
    void setShownRows(const QList<bool> &shown) { m_shown = shown; }

private:
    QStringList m_families;
    QList<QByteArray> m_folded; // lower-cased ASCII name; null when the name is not ASCII
    QList<bool> m_shown;
};

} // namespace quillary

#endif // QUILLARY_FAMILYSEARCH_H
