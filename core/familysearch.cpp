/*
 * Prepares per-row search over family names and answers a search or a tag filter with one flag per
 * row. reset() stores the names, caches each one's lower-cased ASCII bytes (null for a name beyond
 * ASCII) and marks every row shown; it must run before matches(), which reads that cache by row.
 * matches() first finds the families whose tags contain the text, then for each row compares
 * cached bytes when both the name and the text are ASCII, otherwise falls back to QString's
 * case-insensitive search. tagFilterMatches() collects the families carrying the exact tag and
 * maps rows onto that set.
 */
#include "familysearch.h"

#include <algorithm>
#include <cstring>

namespace quillary {

namespace {

// The lower-cased bytes of an all-ASCII text; null when any character is beyond ASCII, whose
// case folding is left to QString.
QByteArray foldedAscii(const QString &text)
{
    // Every ASCII character yields one byte, so a buffer sized to the UTF-16 length is filled
    // exactly before it is returned.
    QByteArray folded(text.size(), Qt::Uninitialized);
    char *out = folded.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            return QByteArray();
        *out++ = char(u >= 'A' && u <= 'Z' ? u + ('a' - 'A') : u);
    }
    return folded;
}

bool containsBytes(const QByteArray &haystack, const QByteArray &needle)
{
    if (needle.isEmpty())
        return true;
    return std::search(haystack.cbegin(), haystack.cend(), needle.cbegin(), needle.cend())
           != haystack.cend();
}

} // namespace

void FamilySearchIndex::reset(const QStringList &families)
{
    m_families = families;
    m_folded.clear();
    m_folded.reserve(families.size());
    for (const QString &family : families)
        m_folded.append(foldedAscii(family));
    m_shown = QList<bool>(families.size(), true);
}

QList<bool> FamilySearchIndex::matches(const QString &searchText,
                                       const QMap<QString, QSet<QString>> &tags) const
{
    // Families one of whose tags contains the text; a family without an entry, or with an
    // empty set, has none.
    QSet<QString> tagged;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        for (const QString &tag : it.value()) {
            if (tag.contains(searchText, Qt::CaseInsensitive)) {
                tagged.insert(it.key());
                break;
            }
        }
    }

    const QByteArray needle = foldedAscii(searchText);
    // An empty text counts as ASCII, and an empty needle matches every name, so an empty search
    // shows every row.
    const bool asciiNeedle = !needle.isNull() || searchText.isEmpty();
    QList<bool> shown(m_families.size(), false);
    for (qsizetype row = 0; row < m_families.size(); ++row) {
        const QByteArray &name = m_folded.at(row);
        bool match;
        // Example: the text "é" gives a null needle, so every row, even "Arial", takes the QString
        // path.
        if (asciiNeedle && !name.isNull())
            match = containsBytes(name, needle);
        else
            match = m_families.at(row).contains(searchText, Qt::CaseInsensitive);
        shown[row] = match || (!tagged.isEmpty() && tagged.contains(m_families.at(row)));
    }
    return shown;
}

QList<bool> FamilySearchIndex::tagFilterMatches(const QString &tag,
                                                const QMap<QString, QSet<QString>> &tags) const
{
    // An empty tag shows every row; a tag no family carries shows none.
    if (tag.isEmpty())
        return QList<bool>(m_families.size(), true);
    QSet<QString> carrying;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it) {
        if (it.value().contains(tag))
            carrying.insert(it.key());
    }
    QList<bool> shown(m_families.size(), false);
    if (carrying.isEmpty())
        return shown;
    for (qsizetype row = 0; row < m_families.size(); ++row)
        shown[row] = carrying.contains(m_families.at(row));
    return shown;
}

} // namespace quillary
