#include "core/tagstoreedit.h"

#include "core/settingsfile.h"
#include "core/settingskeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <optional>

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

// The one place a change meets the tags of one family, in memory and in the file alike.
void applyTagChange(QSet<QString> &tags, const TagStoreChange &change, const QString &family)
{
    tags.unite(change.addedTags.value(family));
    tags.subtract(change.removedTags.value(family));
}

bool written(QSettings &settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

// Whether a fresh read of the file gives the tags of the changed families and the favourites
// that the edit stored. It reads a copy: QSettings would answer a read of the file itself from
// its own cache of what it wrote.
bool readsAsStored(const QString &path, const TagStore &stored)
{
    QTemporaryDir folder;
    const QString copy = folder.filePath(QStringLiteral("check.conf"));
    if (!folder.isValid() || !QFile::copy(path, copy))
        return false;
    QSettings settings(copy, QSettings::IniFormat);
    const TagStore read = readTagStore(settings);
    for (auto it = stored.tags.cbegin(); it != stored.tags.cend(); ++it) {
        if (read.tags.value(it.key()) != it.value())
            return false;
    }
    return read.favorites == stored.favorites;
}

QString entryKey(int number, QLatin1StringView key)
{
    return QString::number(number) + QLatin1Char('/') + key;
}

// The favourites with the change applied; sets the key only when the set changes.
bool writeFavorites(QSettings &settings, const TagStoreChange &change, QSet<QString> &stored)
{
    const QSet<QString> before = toSet(settings.value(settings::Favorites).toStringList());
    stored = before;
    stored.unite(change.addedFavorites);
    stored.subtract(change.removedFavorites);
    if (stored == before)
        return false;
    settings.setValue(settings::Favorites, sortedList(stored));
    return true;
}

// The entries of the families a change touches, as readTagStore finds them. Runs inside
// beginGroup(settings::FontTags).
struct TouchedEntries
{
    int size = 0;       // as stored
    int highest = 0;    // the highest entry number read, 0 for none
    QMap<QString, QList<int>> numbersOf; // family -> its entries, ascending
    QMap<QString, QSet<QString>> tagsOf; // family -> the tags of its last entry
};

TouchedEntries readTouchedEntries(QSettings &settings, const QSet<QString> &families)
{
    TouchedEntries found;
    found.size = settings.value(QStringLiteral("size")).toInt();
    const QList<int> numbers = storedEntryNumbers(settings, found.size);
    if (!numbers.isEmpty())
        found.highest = numbers.last();
    for (const int number : numbers) {
        const QString family = settings.value(entryKey(number, settings::FontTagsFont)).toString();
        if (!families.contains(family))
            continue;
        found.numbersOf[family].append(number);
        // Ascending numbers: the last entry read is the one the reader keeps.
        found.tagsOf[family] =
            toSet(settings.value(entryKey(number, settings::FontTagsTags)).toStringList());
    }
    return found;
}

// Gives every entry of a family the family's new tags. A family left without tags keeps no
// entry; an entry that holds keys of another kind as well keeps them, and only loses its tags.
void rewriteEntries(QSettings &settings, const QList<int> &numbers, const QSet<QString> &tags)
{
    const QStringList list = sortedList(tags);
    for (const int number : numbers) {
        if (!list.isEmpty()) {
            settings.setValue(entryKey(number, settings::FontTagsTags), list);
            continue;
        }
        const QString group = QString::number(number);
        settings.beginGroup(group);
        QStringList keys = settings.allKeys();
        settings.endGroup();
        keys.removeOne(settings::FontTagsFont);
        keys.removeOne(settings::FontTagsTags);
        settings.remove(keys.isEmpty() ? group : entryKey(number, settings::FontTagsTags));
    }
}

// Removes the numbered groups beyond the stored size: nothing reads them, they may keep tags
// the user has since removed, and a size grown over them would bring them back to life.
void dropUnreadEntries(QSettings &settings, int size)
{
    const QStringList groups = settings.childGroups();
    for (const QString &group : groups) {
        bool isNumber = false;
        const int number = group.toInt(&isNumber);
        if (isNumber && number > size && group == QString::number(number))
            settings.remove(group);
    }
}

// Adds one entry after the last one read for each family, and grows the size over them when
// it must. A damaged size of two billion must not be counted on from; false when no entry
// number is left.
bool appendEntries(QSettings &settings, const TouchedEntries &found,
                   const QMap<QString, QSet<QString>> &added)
{
    if (found.highest > std::numeric_limits<int>::max() - int(added.size()))
        return false;
    dropUnreadEntries(settings, std::max(found.size, 0));
    const int last = found.highest + int(added.size());
    int next = found.highest;
    for (auto it = added.cbegin(); it != added.cend(); ++it) {
        ++next;
        settings.setValue(entryKey(next, settings::FontTagsFont), it.key());
        settings.setValue(entryKey(next, settings::FontTagsTags), sortedList(it.value()));
    }
    if (last > found.size)
        settings.setValue(QStringLiteral("size"), last);
    return true;
}

// Applies the change to the tags of its families, inside beginGroup(settings::FontTags), and
// puts their new tags in stored. Whether the file changes; nullopt, with nothing set, when the
// array has no room for another entry.
std::optional<bool> writeFamilyTags(QSettings &settings, const TagStoreChange &change,
                                    QMap<QString, QSet<QString>> &stored)
{
    const QSet<QString> families = change.families();
    const TouchedEntries found = readTouchedEntries(settings, families);
    QMap<QString, QSet<QString>> rewritten;
    QMap<QString, QSet<QString>> added;
    for (const QString &family : families) {
        QSet<QString> tags = found.tagsOf.value(family);
        const QSet<QString> before = tags;
        applyTagChange(tags, change, family);
        stored.insert(family, tags);
        if (found.numbersOf.contains(family)) {
            if (tags != before)
                rewritten.insert(family, tags);
        } else if (!tags.isEmpty()) {
            added.insert(family, tags);
        }
    }
    if (!added.isEmpty() && !appendEntries(settings, found, added))
        return std::nullopt;
    for (auto it = rewritten.cbegin(); it != rewritten.cend(); ++it)
        rewriteEntries(settings, found.numbersOf.value(it.key()), it.value());
    return !rewritten.isEmpty() || !added.isEmpty();
}

// Applies the change to the settings and puts the stored state of what it touched in stored.
// Whether anything was set; nullopt, with nothing set, when the array has no room for another
// entry. The tags go first: the one step that can decline does so before anything is set, so
// that nothing is left pending in QSettings' cache of the file for a later write to pick up.
std::optional<bool> writeChange(QSettings &settings, const TagStoreChange &change,
                                TagStore &stored)
{
    bool changed = false;
    if (!change.families().isEmpty()) {
        settings.beginGroup(settings::FontTags);
        const std::optional<bool> tagsChanged = writeFamilyTags(settings, change, stored.tags);
        settings.endGroup();
        if (!tagsChanged)
            return std::nullopt;
        changed = *tagsChanged;
    }
    changed |= writeFavorites(settings, change, stored.favorites);
    return changed;
}

// Whether QSettings reads every text the change brings back as it was given: a family name as a
// value, each new tag and favourite alone, in a list and as a value. It does not for every text
// (a U+FEFF right after a character it writes as an escape is lost when it reads the line), and
// it writes each value and list element on its own, so a small file shows it.
bool textsSurviveQSettings(const TagStoreChange &change)
{
    QStringList texts(change.addedFavorites.cbegin(), change.addedFavorites.cend());
    for (auto it = change.addedTags.cbegin(); it != change.addedTags.cend(); ++it)
        texts += QStringList(it->cbegin(), it->cend());
    const QSet<QString> families = change.families();
    texts += QStringList(families.cbegin(), families.cend());
    if (texts.isEmpty())
        return true;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("texts.conf"));
    const QString copy = folder.filePath(QStringLiteral("read.conf"));
    {
        QSettings written(path, QSettings::IniFormat);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            const QString key = QString::number(i);
            written.setValue(key + QStringLiteral("/value"), texts.at(i));
            written.setValue(key + QStringLiteral("/one"), QStringList{texts.at(i)});
            written.setValue(key + QStringLiteral("/two"), QStringList{texts.at(i), texts.at(i)});
        }
    }
    if (!folder.isValid() || !QFile::copy(path, copy))
        return false;
    QSettings read(copy, QSettings::IniFormat);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString key = QString::number(i);
        if (read.value(key + QStringLiteral("/value")).toString() != texts.at(i)
            || read.value(key + QStringLiteral("/one")).toStringList() != QStringList{texts.at(i)}
            || read.value(key + QStringLiteral("/two")).toStringList()
                   != QStringList{texts.at(i), texts.at(i)})
            return false;
    }
    return true;
}

std::optional<QByteArray> fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return QByteArray();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

void restoreFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        file.commit();
}

// The keys the store owns: the favourites, the array's size and its entries' font and tags.
bool isStoreKey(const QString &key)
{
    if (key == settings::Favorites)
        return true;
    const QString prefix = settings::FontTags + QLatin1Char('/');
    if (!key.startsWith(prefix))
        return false;
    const QStringList parts = key.mid(prefix.size()).split(QLatin1Char('/'));
    if (parts.size() == 1)
        return parts.first() == QLatin1String("size");
    bool isNumber = false;
    const int number = parts.first().toInt(&isNumber);
    return parts.size() == 2 && isNumber && parts.first() == QString::number(number)
           && (parts.at(1) == settings::FontTagsFont || parts.at(1) == settings::FontTagsTags);
}

// QSettings reads a list whose element starts with "@" as a list of variants, and its own
// rewrite of the same strings as a list of strings.
QVariant comparable(const QVariant &value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return value;
    const QVariantList list = value.toList();
    const bool strings = std::all_of(list.cbegin(), list.cend(), [](const QVariant &item) {
        return item.typeId() == QMetaType::QString;
    });
    return strings ? QVariant(value.toStringList()) : value;
}

QMap<QString, QSet<QString>> withoutEmptySets(QMap<QString, QSet<QString>> tags)
{
    for (auto it = tags.begin(); it != tags.end();)
        it = it->isEmpty() ? tags.erase(it) : std::next(it);
    return tags;
}

// Whether the file reads as the original text with the change applied: the store as expected
// and every other key of the original as it was. Both are read from copies, beyond the reach of QSettings' cache.
bool readsAsChanged(const QByteArray &original, const QString &path, const TagStoreChange &change)
{
    QTemporaryDir folder;
    const QString beforePath = folder.filePath(QStringLiteral("before.conf"));
    const QString afterPath = folder.filePath(QStringLiteral("after.conf"));
    QFile beforeFile(beforePath);
    if (!folder.isValid() || !beforeFile.open(QIODevice::WriteOnly)
        || beforeFile.write(original) != original.size() || !QFile::copy(path, afterPath))
        return false;
    beforeFile.close();
    QSettings before(beforePath, QSettings::IniFormat);
    QSettings after(afterPath, QSettings::IniFormat);
    TagStore expected = readTagStore(before);
    applyTagStoreChange(expected, change);
    const TagStore read = readTagStore(after);
    if (withoutEmptySets(expected.tags) != withoutEmptySets(read.tags)
        || expected.favorites != read.favorites)
        return false;
    // Keys that appear are left out: the file's parsed keys are shared by every QSettings object
    // of the process, and the write also stores what another one set and could not write yet.
    // A key spelled otherwise than QSettings spells it is listed before and so still compared.
    const QStringList keys = before.allKeys();
    return std::all_of(keys.cbegin(), keys.cend(), [&](const QString &key) {
        return isStoreKey(key) || comparable(before.value(key)) == comparable(after.value(key));
    });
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
    for (const QString &family : change.families())
        applyTagChange(store.tags[family], change, family);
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
    // QSettings takes its own lock only while it writes, not while it reads: our lock spans the
    // whole read, change and write.
    QLockFile lock(editLockPath(m_path));
    lock.setStaleLockTime(StaleLockMs);
    // A folder that cannot hold the lock file cannot hold the settings either; the write below
    // finds that out and reports it.
    if (!lock.tryLock(LockWaitMs) && lock.error() == QLockFile::LockFailedError)
        return false;
    const bool ok = writeLocked(change, stored);
    noteOwnWrite();
    return ok;
}

// The edit is made by QSettings itself, so that what it writes is what QSettings reads from
// the file, whatever a person made of the file by hand. A fresh QSettings reads the file again
// when it has changed since this process last read it, so the entries edited are the ones
// stored now, not the ones this instance remembers.
//
// QSettings writes the file in its own form, which it reads exactly as it read what it wrote.
// A file in another form (written by hand or by another program: comments, broken section
// headers, keys spelled with extra slashes) it may read otherwise once rewritten, and its status
// cannot tell: it reports a format error only to the QSettings object that first parses the
// section, and the parsed file is shared by every object of the process. So the first write to
// a file that this instance did not write itself is read back from a copy: when anything but the
// change reads otherwise, the file gets its old bytes back and the write fails.
bool TagStoreEditor::writeLocked(const TagStoreChange &change, TagStore *stored)
{
    if (!textsSurviveQSettings(change))
        return false;
    std::optional<QByteArray> original;
    const QFileInfo info(m_path);
    if (!info.exists() || info.size() != m_ownSize || info.lastModified() != m_ownTime) {
        original = fileBytes(m_path);
        if (!original)
            return false;
    }
    QSettings settings(m_path, QSettings::IniFormat);
    if (settings.status() == QSettings::AccessError)
        return false;
    parseAllSections(settings);
    const std::optional<bool> changed = writeChange(settings, change, *stored);
    if (!changed || !*changed)
        return changed.has_value();
    settings.sync();
    bool ok = false;
    if (settings.status() == QSettings::AccessError)
        ok = false;
    else if (original)
        ok = readsAsChanged(*original, m_path, change);
    else if (settings.status() == QSettings::NoError)
        ok = true;
    else // the parsed file is shared: an error another object found in it
        ok = readsAsStored(m_path, *stored);
    if (original && !ok)
        restoreFile(m_path, *original);
    if (ok) {
        const QFileInfo written(m_path);
        m_ownSize = written.size();
        m_ownTime = written.lastModified();
    }
    return ok;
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
