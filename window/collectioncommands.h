#ifndef QUILLARY_COLLECTIONCOMMANDS_H
#define QUILLARY_COLLECTIONCOMMANDS_H

#include "core/collectionstore.h"

#include <QString>

class QWidget;

namespace quillary {

class FamilyFilter;
class StatusLine;

// The collections' commands with their questions: saving the filter in force under a name,
// editing, renaming, deleting and exporting the chosen collection, importing one from a file.
// Every change goes through the store first and is shown only once it is kept.
class CollectionCommands
{
public:
    CollectionCommands(QWidget *window, FamilyFilter &filter, StatusLine &status);

    // The store beside the window's settings file, read now.
    void open(const QString &settingsPath);
    // Names the collections whose rules cannot be read in the header; nothing when all read.
    void reportUnreadable();
    QString storePath() const { return m_store.path(); }

    void saveCurrent();
    void editChosen();
    void renameChosen();
    void deleteChosen();
    void exportChosen();
    void importFile();

private:
    // The chosen collection; without one, a message that says to choose one first.
    std::optional<Collection> chosenOrWarn();
    // Stores, then shows, the collection; the failure's message otherwise.
    bool keep(const Collection &collection, const QString &replacing = QString());
    void reload();

    QWidget *m_window;
    FamilyFilter &m_filter;
    StatusLine &m_status;
    CollectionStore m_store{QString()};
};

} // namespace quillary

#endif // QUILLARY_COLLECTIONCOMMANDS_H
