#ifndef QUILLARY_TAGSTOREEDIT_H
#define QUILLARY_TAGSTOREEDIT_H

#include "core/tagstore.h"

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

namespace quillary {

// What one instance changed in the store since it last read or wrote it: tags added and
// removed per family, favourites added and removed. A family missing from a map and a family
// with an empty set are the same to the store.
struct TagStoreChange
{
    QMap<QString, QSet<QString>> addedTags;
    QMap<QString, QSet<QString>> removedTags;
    QSet<QString> addedFavorites;
    QSet<QString> removedFavorites;

    bool isEmpty() const
    {
        return addedTags.isEmpty() && removedTags.isEmpty() && addedFavorites.isEmpty()
               && removedFavorites.isEmpty();
    }
    // The families whose tags the change touches.
    QSet<QString> families() const;
};

// The change that turns `from` into `to`.
TagStoreChange diffTagStore(const TagStore &from, const TagStore &to);

// Applies a change to a store in memory: added tags and favourites in, removed ones out.
void applyTagStoreChange(TagStore &store, const TagStoreChange &change);

// The tag and favourite store as several running instances share it. A write changes only the
// keys of the entries the change touches: under a lock file next to the settings
// ("<settings>.edit-lock") it re-reads those entries with QSettings (another instance may have
// changed them), applies the change and lets QSettings write them back. Nothing is ever written
// from a snapshot of memory, so an instance never undoes what another one saved; and since
// QSettings both reads and writes the file, an edit of a file a person wrote by hand lands as
// QSettings reads it, or write() reports the failure.
//
// The file is watched: when another process changes it, changedElsewhere() is emitted and the
// owner reads the store again with load().
class TagStoreEditor : public QObject
{
    Q_OBJECT

public:
    // settingsPath is the settings file that holds the "fontTags" array and "favorites".
    explicit TagStoreEditor(const QString &settingsPath, QObject *parent = nullptr);

    QString settingsPath() const { return m_path; }

    // The whole store as it is stored now.
    TagStore load();

    // Writes the change. On success returns true and fills `stored` with the stored state of
    // what the change touched: the tag sets of its families and the whole favourite set, which
    // hold the other instances' edits too. On failure (a read-only or full folder, a settings
    // "file" that is a folder, a lock held too long, an array with no entry number left) nothing
    // is known to be written.
    bool write(const TagStoreChange &change, TagStore *stored);

    // Removes every key of the settings file, tags and favourites with the rest (the reset).
    bool clear();

    // Call after writing the settings file by other means, so that the change notice of that
    // write is not taken for another instance's edit.
    void noteOwnWrite();

signals:
    void changedElsewhere();

private:
    bool writeLocked(const TagStoreChange &change, TagStore *stored);
    void onWatched();
    void watch();

    QString m_path;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    // Size and modification time of the file after this instance last read or wrote it: a
    // change notice that finds the file so is our own write.
    qint64 m_knownSize = -1;
    QDateTime m_knownTime;
    // Size and modification time of the file after this instance's last write: QSettings' own
    // text, which it reads back exactly.
    qint64 m_ownSize = -1;
    QDateTime m_ownTime;
};

// The lock file that serialises edits of one settings file between processes.
QString editLockPath(const QString &settingsPath);

} // namespace quillary

#endif
