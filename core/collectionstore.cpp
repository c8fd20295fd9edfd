/*
 * Keeps the collections in an INI file through QSettings, as one array of name and rule-text
 * entries. load reads the file without locking; put and remove go through edit, which takes the
 * lock file, rereads the file, lets a change act on the whole list and writes the array back in
 * full. readCollections and writeCollections are the only code that knows the array's layout, and
 * both directions store the rule as text so an unreadable rule survives a round trip.
 */
#include "core/collectionstore.h"

#include "core/tagstoreedit.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>

namespace quillary {

namespace {

const QString ArrayKey = QStringLiteral("collections");
const QString NameKey = QStringLiteral("name");
const QString RuleKey = QStringLiteral("rule");

// Longer than any edit takes: a lock older than this was left by a process that died.
constexpr int StaleLockMs = 10000;
// How long an edit waits for another holder of the lock before giving up, which makes put or
// remove return false.
constexpr int LockWaitMs = 5000;

QList<Collection> readCollections(QSettings &settings)
{
    QList<Collection> collections;
    const int size = settings.beginReadArray(ArrayKey);
    for (int i = 0; i < size; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(NameKey).toString();
        // A hand-written list of values reads back as a list: joined, it is the text written.
        const QVariant rule = settings.value(RuleKey);
        const QString text = rule.typeId() == QMetaType::QStringList
                                 ? rule.toStringList().join(QStringLiteral(", "))
                                 : rule.toString();
        // An entry without a name is skipped, so it is gone from the file after the next edit
        // writes it back.
        if (name.isEmpty())
            continue;
        Collection collection = collectionFromText(name, text);
        // A repeated name overwrites the earlier entry where it stands: entries A, B and a second
        // A load as A (with the second rule) followed by B.
        bool replaced = false;
        for (Collection &known : collections) {
            if (known.name == name) {
                known = collection;
                replaced = true;
            }
        }
        if (!replaced)
            collections.append(collection);
    }
    settings.endArray();
    return collections;
}

void writeCollections(QSettings &settings, const QList<Collection> &collections)
{
    // Removing the old array first clears entries past the new size, which beginWriteArray alone
    // would leave in the file.
    settings.remove(ArrayKey);
    settings.beginWriteArray(ArrayKey, int(collections.size()));
    for (int i = 0; i < collections.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(NameKey, collections.at(i).name);
        // The stored text is written, not a rule built again, so a rule that could not be read is
        // kept as it was.
        settings.setValue(RuleKey, collections.at(i).ruleText);
    }
    settings.endArray();
}

} // namespace

QList<Collection> CollectionStore::load() const
{
    QSettings settings(m_path, QSettings::IniFormat);
    return readCollections(settings);
}

template <typename Change>
bool CollectionStore::edit(Change change)
{
    // The folder may not exist yet, and both the lock file and the settings file need it.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile lock(editLockPath(m_path));
    lock.setStaleLockTime(StaleLockMs);
    if (!lock.tryLock(LockWaitMs))
        return false;
    QSettings settings(m_path, QSettings::IniFormat);
    // Under the lock, sync makes these settings reflect the file as it is now, including changes
    // another instance made.
    settings.sync();
    if (settings.status() == QSettings::FormatError)
        return false; // a file QSettings cannot read is not written over
    QList<Collection> collections = readCollections(settings);
    change(collections);
    writeCollections(settings, collections);
    settings.sync();
    // The lock is let go when lock leaves scope, after the write has been tried.
    return settings.status() == QSettings::NoError;
}

bool CollectionStore::put(const Collection &collection, const QString &replacing)
{
    return edit([&](QList<Collection> &collections) {
        // With no replacing name the collection takes the place of one of its own name, or is
        // added at the end.
        const QString old = replacing.isEmpty() ? collection.name : replacing;
        qsizetype at = -1;
        for (qsizetype i = 0; i < collections.size() && at < 0; ++i) {
            if (collections.at(i).name == old)
                at = i;
        }
        if (at < 0) {
            at = collections.size();
            collections.append(collection);
        } else {
            collections[at] = collection;
        }
        // A rename onto another collection's name would leave two of one name.
        for (qsizetype i = collections.size() - 1; i >= 0; --i) {
            // Walking backwards keeps the indices still to visit valid while removing; renaming
            // "A" to "B" while "B" exists puts the new B in A's place and drops the old B.
            if (i != at && collections.at(i).name == collection.name)
                collections.removeAt(i);
        }
    });
}

bool CollectionStore::remove(const QString &name)
{
    return edit([&](QList<Collection> &collections) {
        // Every entry of that name goes; the edit still succeeds when none had it.
        collections.removeIf([&](const Collection &known) { return known.name == name; });
    });
}

} // namespace quillary
