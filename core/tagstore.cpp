#include "core/tagstore.h"

#include "core/settingsfile.h"
#include "core/settingskeys.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace quillary {

QList<int> storedEntryNumbers(QSettings &settings, int size)
{
    QList<int> numbers;
    const QStringList groups = settings.childGroups();
    for (const QString &group : groups) {
        bool ok = false;
        const int number = group.toInt(&ok);
        // "01" or "+1" would name entry 1 a second time.
        if (ok && number >= 1 && number <= size && group == QString::number(number))
            numbers.append(number);
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString displayedTag(const QString &tag)
{
    if (tag.size() <= MaxTagLength)
        return tag;
    qsizetype cut = MaxTagLength - 1;
    // Never split a surrogate pair.
    if (tag.at(cut - 1).isHighSurrogate())
        --cut;
    return tag.left(cut) + QChar(0x2026);
}

// The stored size is only what the file claims: a damaged file can claim two billion entries
// and hold two, and visiting every index up to the claim would keep start-up busy for hours.
// The entries that are there are read in index order, so the later of two entries of one
// family still wins.
TagStore readTagStore(QSettings &settings)
{
    TagStore store;
    parseAllSections(settings);
    const int size = settings.beginReadArray(settings::FontTags);
    for (const int number : storedEntryNumbers(settings, size)) {
        settings.setArrayIndex(number - 1);
        const QString family = settings.value(settings::FontTagsFont).toString();
        const QStringList tags = settings.value(settings::FontTagsTags).toStringList();
        store.tags.insert(family, QSet<QString>(tags.cbegin(), tags.cend()));
    }
    settings.endArray();

    const QStringList favorites = settings.value(settings::Favorites).toStringList();
    store.favorites = QSet<QString>(favorites.cbegin(), favorites.cend());
    return store;
}

void writeTagStore(QSettings &settings, const QMap<QString, QSet<QString>> &tags,
                   const QSet<QString> &favorites)
{
    // Without this, entries of a longer array written earlier stay in the file beyond the new
    // size; they are never read, but they keep tags the user has since removed on disk.
    settings.remove(settings::FontTags);

    // Size -1: the stored size becomes the number of entries written.
    settings.beginWriteArray(settings::FontTags, -1);
    int index = 0;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it, ++index) {
        settings.setArrayIndex(index);
        settings.setValue(settings::FontTagsFont, it.key());
        settings.setValue(settings::FontTagsTags, QStringList(it->cbegin(), it->cend()));
    }
    settings.endArray();

    settings.setValue(settings::Favorites, QStringList(favorites.cbegin(), favorites.cend()));
    settings.sync();
}

} // namespace quillary
