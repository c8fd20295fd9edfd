#include "core/tagstore.h"

#include "core/settingskeys.h"

#include <QSettings>
#include <QStringList>

namespace quillary {

TagStore readTagStore(QSettings &settings)
{
    TagStore store;
    const int size = settings.beginReadArray(settings::FontTags);
    for (int index = 0; index < size; ++index) {
        settings.setArrayIndex(index);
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
