#ifndef QUILLARY_COLLECTIONSTORE_H
#define QUILLARY_COLLECTIONSTORE_H

#include "core/collections.h"

#include <QList>
#include <QString>

namespace quillary {

// The collections as a file of their own beside the window's settings, in QSettings' INI form:
// an array "collections" of entries with "name" and "rule" (the rule's text). Kept with the same
// care as the tags: every edit takes the lock file beside it (editLockPath), reads the file
// again (another instance or a person may have changed it), changes the one collection it is
// about and lets QSettings write the file anew through a temporary file that replaces it whole.
// A rule whose text cannot be read is written back as the text it was, never dropped.
class CollectionStore
{
public:
    explicit CollectionStore(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }
    // The collections in the file's order; a later entry of a name already read replaces it.
    QList<Collection> load() const;
    // Adds the collection, or replaces the one named replacing (a rename when the names
    // differ). False when the file could not be locked or written; nothing changed then.
    bool put(const Collection &collection, const QString &replacing = QString());
    bool remove(const QString &name);

private:
    template <typename Change>
    bool edit(Change change);

    QString m_path;
};

} // namespace quillary

#endif // QUILLARY_COLLECTIONSTORE_H
