/*
 * Holds two copies of the tag store: m_stored, as last read or written, and m_shown, with this
 * window's edits. Each edit changes m_shown and calls save(), which writes only the difference
 * through the TagStoreEditor and then folds the written store back into both copies. open() must
 * come first: before it, save() writes nothing and reports success. reload() runs on the editor's
 * change notice and lays the unsaved difference over the freshly read store.
 */
#include "core/familytags.h"

#include "core/tagstoreedit.h"

namespace quillary {

FamilyTags::FamilyTags(QObject *parent)
    : QObject(parent)
{
}

FamilyTags::~FamilyTags() = default;

void FamilyTags::open(const QString &settingsPath)
{
    // The editor is made only on the first open; later calls reload through the same editor.
    if (!m_editor) {
        m_editor = new TagStoreEditor(settingsPath, this);
        connect(m_editor, &TagStoreEditor::changedElsewhere, this, &FamilyTags::reload);
    }
    m_stored = m_editor->load();
    m_shown = m_stored;
}

QString FamilyTags::settingsPath() const
{
    return m_editor ? m_editor->settingsPath() : QString();
}

bool FamilyTags::addTag(const QString &family, const QString &tag)
{
    // Adding a tag the family already has leaves no difference, so save() returns true without
    // writing.
    m_shown.tags[family].insert(tag);
    return save();
}

bool FamilyTags::removeTag(const QString &family, const QString &tag)
{
    const auto tags = m_shown.tags.find(family);
    if (tags == m_shown.tags.end() || !tags->remove(tag))
        return false;
    if (tags->isEmpty())
        m_shown.tags.erase(tags);
    // Returns true once the tag is gone, whatever save() gives; a failed write shows only through
    // saveFinished(false).
    save();
    return true;
}

bool FamilyTags::setFavorite(const QString &family, bool favorite)
{
    if (favorite)
        m_shown.favorites.insert(family);
    else
        m_shown.favorites.remove(family);
    return save();
}

bool FamilyTags::forget(const QString &family)
{
    const bool hadTags = m_shown.tags.remove(family) > 0;
    const bool wasFavorite = m_shown.favorites.remove(family);
    // Nothing dropped means nothing to write, so save() is not called.
    return (hadTags || wasFavorite) ? save() : true;
}

void FamilyTags::setTags(const QMap<QString, QSet<QString>> &tags)
{
    m_shown.tags = tags;
}

void FamilyTags::setFavorites(const QSet<QString> &favorites)
{
    m_shown.favorites = favorites;
}

bool FamilyTags::save()
{
    if (!m_editor)
        return true;
    const TagStoreChange change = diffTagStore(m_stored, m_shown);
    if (change.isEmpty())
        return true;
    TagStore stored;
    // On failure m_stored is left as it was, so the difference survives and the next save writes
    // it again.
    if (!m_editor->write(change, &stored)) {
        emit saveFinished(false);
        return false;
    }
    // Afterwards both agree on every family (an empty set stored and no entry kept mean the
    // same), and share one copy: the next save then skips the walk over every family when only
    // favourites moved. Dropped first, so that the edits below copy nothing.
    m_stored.tags.clear();
    for (auto it = stored.tags.cbegin(); it != stored.tags.cend(); ++it) {
        // An empty set the window has no entry for is skipped, keeping the rule that a family
        // without tags has no entry.
        if (it->isEmpty() && !m_shown.tags.contains(it.key()))
            continue;
        m_shown.tags.insert(it.key(), it.value());
    }
    m_stored.tags = m_shown.tags;
    // Compared before overwriting, so the signal fires only when the written store's favourites
    // differ from the shown ones.
    const bool favoritesMoved = stored.favorites != m_shown.favorites;
    m_stored.favorites = stored.favorites;
    m_shown.favorites = stored.favorites;
    if (favoritesMoved)
        emit favoritesChanged();
    emit saveFinished(true);
    return true;
}

bool FamilyTags::clear()
{
    const bool cleared = !m_editor || m_editor->clear();
    m_shown = {};
    m_stored = {};
    return cleared;
}

void FamilyTags::noteOwnWrite()
{
    if (m_editor)
        m_editor->noteOwnWrite();
}

void FamilyTags::reload()
{
    // The difference is taken against the old base before that base is replaced, then applied to
    // the new one.
    const TagStoreChange unsaved = diffTagStore(m_stored, m_shown);
    m_stored = m_editor->load();
    m_shown = m_stored;
    applyTagStoreChange(m_shown, unsaved);
    emit reloaded();
}

} // namespace quillary
