#ifndef QUILLARY_FAMILYTAGS_H
#define QUILLARY_FAMILYTAGS_H

#include "core/tagstore.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

namespace quillary {

class TagStoreEditor;

// The tags and favourites of every family as this window shows them, backed by the store that
// several running instances share (see TagStoreEditor). Every edit is written at once: a
// program that is killed, crashes or ends with the session would otherwise lose it. Only what
// differs from the store as last read or written is written, entry by entry, so an instance
// never undoes another one's edits; an edit that cannot be written stays in memory and the
// next save (the next edit, the close) tries it again.
//
// Every save that had something to write ends with saveFinished(); what to tell the user of a
// failure is the listener's business.
class FamilyTags : public QObject
{
    Q_OBJECT

public:
    explicit FamilyTags(QObject *parent = nullptr);
    ~FamilyTags() override;

    // Reads the store kept in the settings file at settingsPath and watches it from then on.
    void open(const QString &settingsPath);
    bool isOpen() const { return m_editor != nullptr; }
    QString settingsPath() const;

    const QMap<QString, QSet<QString>> &tags() const { return m_shown.tags; }
    const QSet<QString> &favorites() const { return m_shown.favorites; }

    // Each edit changes memory, then saves; true when the store holds the edit (or nothing
    // needed writing), except removeTag. Tags are kept exactly as given: blanks and letter case make different
    // tags. A family left without tags loses its entry.
    bool addTag(const QString &family, const QString &tag);
    // False (and nothing written) when the family did not have the tag.
    bool removeTag(const QString &family, const QString &tag);
    bool setFavorite(const QString &family, bool favorite);
    // Drops the family's tags and favourite mark (a family that left the list); true when
    // there was nothing to drop or the store holds the change.
    bool forget(const QString &family);

    // Replaces the state in memory without writing: the next save writes the difference.
    void setTags(const QMap<QString, QSet<QString>> &tags);
    void setFavorites(const QSet<QString> &favorites);

    // Writes what differs from the store as last read or written. True when nothing needed
    // writing or the write worked.
    bool save();
    // Empties the store on disk (under its lock) and in memory: the reset.
    bool clear();
    // Call after writing the settings file by other means, so that its change notice is not
    // taken for another instance's edit.
    void noteOwnWrite();

signals:
    // Another instance changed the store: the state now shows its edits, with this window's
    // unwritten edits kept on top.
    void reloaded();
    // A save brought the favourites of other instances along.
    void favoritesChanged();
    // A save that had something to write is over; ok tells whether the store holds it.
    void saveFinished(bool ok);

private:
    void reload();

    TagStoreEditor *m_editor = nullptr;
    // The store as last read or written, and what this window shows: what differs between the
    // two is what the next save writes.
    TagStore m_stored;
    TagStore m_shown;
};

} // namespace quillary

#endif
