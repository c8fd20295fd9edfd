#ifndef QUILLARY_TAGCOMMANDS_H
#define QUILLARY_TAGCOMMANDS_H

#include <QString>

class QListWidgetItem;

namespace quillary {

class FamilyList;
class FamilyTags;
class StatusLine;

// Favourites and new tags as the user edits them from the window: the store's edit, the row's mark
// and the status line. Each edit is written at once.
class TagCommands
{
public:
    TagCommands(FamilyList &list, FamilyTags &tags, StatusLine &status)
        : m_list(list), m_tags(tags), m_status(status)
    {
    }

    // A row of a family split by foundry is a favourite through its plain name too; taking the
    // mark off takes it off both.
    void toggleFavorite(QListWidgetItem *item);
    // Tags are kept exactly as typed: blanks and letter case make different tags.
    void addTag(const QString &family, const QString &tag);

private:
    FamilyList &m_list;
    FamilyTags &m_tags;
    StatusLine &m_status;
};

} // namespace quillary

#endif
