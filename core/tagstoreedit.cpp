#include "core/tagstoreedit.h"

#include "core/settingsfile.h"
#include "core/settingskeys.h"
#include "core/tagstorefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace quillary {

namespace {

// Long enough for another instance's edit of a large store; a lock older than the stale time
// was left by a process that died, and QLockFile takes it over.
constexpr int LockWaitMs = 5000;
constexpr int StaleLockMs = 30000;

QStringList sortedList(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

bool written(QSettings &settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QString editLockPath(const QString &settingsPath)
{
    return settingsPath + QStringLiteral(".edit-lock");
}

TagStoreEditor::TagStoreEditor(const QString &settingsPath, QObject *parent)
    : QObject(parent)
    , m_path(settingsPath)
{
    // Several notices arrive for one write (the file replaced, the folder changed): act once.
    m_settle.setSingleShot(true);
    m_settle.setInterval(100);
    connect(&m_settle, &QTimer::timeout, this, &TagStoreEditor::onWatched);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle,
            qOverload<>(&QTimer::start));
    // The folder is made now, if need be, so that there is something to watch before the first
    // instance writes the file.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    watch();
}

// The settings are saved by writing a new file and renaming it over the old one, which ends a
// watch on the file itself: the watch is set again after every notice, and the folder is
// watched too for a file that did not exist yet.
void TagStoreEditor::watch()
{
    const QString folder = QFileInfo(m_path).absolutePath();
    if (QFileInfo(folder).isDir() && !m_watcher.directories().contains(folder))
        m_watcher.addPath(folder);
    if (QFileInfo(m_path).isFile() && !m_watcher.files().contains(m_path))
        m_watcher.addPath(m_path);
}

void TagStoreEditor::noteOwnWrite()
{
    const QFileInfo info(m_path);
    m_knownSize = info.exists() ? info.size() : -1;
    m_knownTime = info.exists() ? info.lastModified() : QDateTime();
}

void TagStoreEditor::onWatched()
{
    watch();
    const QFileInfo info(m_path);
    const qint64 size = info.exists() ? info.size() : -1;
    const QDateTime time = info.exists() ? info.lastModified() : QDateTime();
    if (size == m_knownSize && time == m_knownTime)
        return;
    m_knownSize = size;
    m_knownTime = time;
    emit changedElsewhere();
}

QSet<QString> TagStoreChange::families() const
{
    QSet<QString> families;
    for (auto it = addedTags.cbegin(); it != addedTags.cend(); ++it)
        families.insert(it.key());
    for (auto it = removedTags.cbegin(); it != removedTags.cend(); ++it)
        families.insert(it.key());
    return families;
}

// Both maps are walked in key order side by side, so a store of many thousand families costs
// one pass; absent and empty sets compare equal.
TagStoreChange diffTagStore(const TagStore &from, const TagStore &to)
{
    TagStoreChange change;
    change.addedFavorites = QSet<QString>(to.favorites).subtract(from.favorites);
    change.removedFavorites = QSet<QString>(from.favorites).subtract(to.favorites);
    // The same data, as after a save: nothing to walk.
    if (from.tags.isSharedWith(to.tags))
        return change;
    auto a = from.tags.cbegin();
    auto b = to.tags.cbegin();
    const QSet<QString> none;
    while (a != from.tags.cend() || b != to.tags.cend()) {
        QString family;
        const QSet<QString> *old = &none;
        const QSet<QString> *now = &none;
        if (b == to.tags.cend() || (a != from.tags.cend() && a.key() < b.key())) {
            family = a.key();
            old = &a.value();
            ++a;
        } else if (a == from.tags.cend() || b.key() < a.key()) {
            family = b.key();
            now = &b.value();
            ++b;
        } else {
            family = a.key();
            old = &a.value();
            now = &b.value();
            ++a;
            ++b;
        }
        if (*old == *now)
            continue;
        const QSet<QString> added = QSet<QString>(*now).subtract(*old);
        const QSet<QString> removed = QSet<QString>(*old).subtract(*now);
        if (!added.isEmpty())
            change.addedTags.insert(family, added);
        if (!removed.isEmpty())
            change.removedTags.insert(family, removed);
    }
    return change;
}

void applyTagStoreChange(TagStore &store, const TagStoreChange &change)
{
    for (const QString &family : change.families()) {
        QSet<QString> &tags = store.tags[family];
        tags.unite(change.addedTags.value(family));
        tags.subtract(change.removedTags.value(family));
    }
    store.favorites.unite(change.addedFavorites);
    store.favorites.subtract(change.removedFavorites);
}

TagStore TagStoreEditor::load()
{
    QSettings settings(m_path, QSettings::IniFormat);
    TagStore store = readTagStore(settings);
    noteOwnWrite();
    return store;
}

bool TagStoreEditor::write(const TagStoreChange &change, TagStore *stored)
{
    // Another instance wrote since we last looked, and its change notice may not have arrived
    // yet: once our own write has moved the stamp on, that notice would pass for ours.
    const QFileInfo before(m_path);
    const bool changedBefore = (before.exists() ? before.size() : -1) != m_knownSize
                               || (before.exists() ? before.lastModified() : QDateTime())
                                      != m_knownTime;
    if (changedBefore)
        QMetaObject::invokeMethod(this, &TagStoreEditor::changedElsewhere, Qt::QueuedConnection);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    std::optional<bool> ok = writeInPlace(change, stored);
    if (!ok) {
        // QSettings takes its own lock only while it writes, not while it reads: our lock
        // spans the whole read, change and write.
        QLockFile lock(editLockPath(m_path));
        lock.setStaleLockTime(StaleLockMs);
        // A folder that cannot hold the lock file cannot hold the settings either; the write
        // below finds that out and reports it.
        if (!lock.tryLock(LockWaitMs) && lock.error() == QLockFile::LockFailedError)
            return false;
        ok = writeLocked(change, stored);
    }
    noteOwnWrite();
    return *ok;
}

// The fast way: only the lines of the entries changed are replaced in the file's text, under
// the lock file "<settings>.lock" that QSettings takes while it writes, so that neither another
// process's QSettings nor another instance's edit writes the file between our read and our
// write.
std::optional<bool> TagStoreEditor::writeInPlace(const TagStoreChange &change, TagStore *stored)
{
    const QFileInfo info(m_path);
    if (!info.isFile() || info.size() > MaxSettingsFileSize)
        return std::nullopt;
    QLockFile settingsLock(m_path + QStringLiteral(".lock"));
    settingsLock.setStaleLockTime(StaleLockMs);
    if (!settingsLock.tryLock(LockWaitMs))
        return std::nullopt;

    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = file.readAll();
    file.close();
    TagStore result;
    const std::optional<QByteArray> patched = inifile::applyChange(text, change, &result);
    if (!patched)
        return std::nullopt;
    *stored = std::move(result);
    if (*patched == text)
        return true;
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    return out.write(*patched) == patched->size() && out.commit();
}

// A fresh QSettings reads the file again when it has changed since this process last read it,
// so the entries edited are the ones stored now, not the ones this instance remembers.
bool TagStoreEditor::writeLocked(const TagStoreChange &change, TagStore *stored)
{
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        return false;
    bool changed = false;

    QSet<QString> favorites = toSet(settings.value(settings::Favorites).toStringList());
    const QSet<QString> favoritesBefore = favorites;
    favorites.unite(change.addedFavorites);
    favorites.subtract(change.removedFavorites);
    if (favorites != favoritesBefore) {
        settings.setValue(settings::Favorites, sortedList(favorites));
        changed = true;
    }
    stored->favorites = favorites;

    const QSet<QString> families = change.families();
    if (!families.isEmpty()) {
        settings.beginGroup(settings::FontTags);
        const int size = settings.value(QStringLiteral("size")).toInt();
        // Every entry of a family is edited, so the one the reader keeps (the last) is right
        // whichever it is.
        QMap<QString, QStringList> groupsOf;
        QMap<QString, QSet<QString>> before;
        QStringList stale;
        int highest = 0;
        const QStringList groups = settings.childGroups();
        for (const QString &group : groups) {
            bool isNumber = false;
            const int number = group.toInt(&isNumber);
            if (!isNumber || number < 1 || group != QString::number(number))
                continue;
            // Entries beyond the stored size are never read; the next entry appended would
            // bring one back to life.
            if (number > size) {
                stale.append(group);
                continue;
            }
            highest = std::max(highest, number);
            const QString family =
                settings.value(group + QLatin1Char('/') + settings::FontTagsFont).toString();
            if (!families.contains(family))
                continue;
            groupsOf[family].append(group);
            before[family] = toSet(
                settings.value(group + QLatin1Char('/') + settings::FontTagsTags).toStringList());
        }
        for (const QString &group : std::as_const(stale)) {
            settings.remove(group);
            changed = true;
        }

        // New entries follow the last one present: a damaged size of two billion must not be
        // counted on from.
        int next = highest;
        for (const QString &family : families) {
            QSet<QString> tags = before.value(family);
            tags.unite(change.addedTags.value(family));
            tags.subtract(change.removedTags.value(family));
            stored->tags.insert(family, tags);
            QStringList familyGroups = groupsOf.value(family);
            if (familyGroups.isEmpty()) {
                if (tags.isEmpty())
                    continue;
                familyGroups.append(QString::number(++next));
                settings.setValue(familyGroups.first() + QLatin1Char('/') + settings::FontTagsFont,
                                  family);
            } else if (tags == before.value(family)) {
                continue;
            } else if (tags.isEmpty()) {
                // A family without tags keeps no entry; the reader skips the gap.
                for (const QString &group : std::as_const(familyGroups))
                    settings.remove(group);
                changed = true;
                continue;
            }
            for (const QString &group : std::as_const(familyGroups))
                settings.setValue(group + QLatin1Char('/') + settings::FontTagsTags,
                                  sortedList(tags));
            changed = true;
        }
        if (next != highest)
            settings.setValue(QStringLiteral("size"), next);
        settings.endGroup();
    }

    return !changed || written(settings);
}

bool TagStoreEditor::clear()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(editLockPath(m_path));
    lock.setStaleLockTime(StaleLockMs);
    if (!lock.tryLock(LockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    settings.clear();
    const bool ok = written(settings);
    noteOwnWrite();
    return ok;
}

} // namespace quillary
