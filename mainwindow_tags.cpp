#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "core/tagstoreedit.h"
#include "widgets/addtagdialog.h"

#include <QListWidgetItem>
#include <QMessageBox>
#include <QSettings>

// Runs last in construction, after the list is built, so the marks land on the final rows.
void MainWindow::loadTagsAndFavorites()
{
    if (!m_tagStore) {
        const QString path = QSettings(QString(quillary::settings::Organization),
                                       QString(quillary::settings::Application))
                                 .fileName();
        m_tagStore = new quillary::TagStoreEditor(path, this);
        connect(m_tagStore, &quillary::TagStoreEditor::changedElsewhere, this,
                &MainWindow::reloadTagsAndFavorites);
    }
    m_storedTags = m_tagStore->load();
    m_fontTags = m_storedTags.tags;
    m_favoriteFonts = m_storedTags.favorites;
    updateFavoriteMarks();
}

// Another instance changed the store: show its state, with this window's own edits that could
// not be written yet kept on top of it.
void MainWindow::reloadTagsAndFavorites()
{
    const quillary::TagStoreChange unsaved =
        quillary::diffTagStore(m_storedTags, {m_fontTags, m_favoriteFonts});
    m_storedTags = m_tagStore->load();
    quillary::TagStore shown = m_storedTags;
    quillary::applyTagStoreChange(shown, unsaved);
    m_fontTags = std::move(shown.tags);
    m_favoriteFonts = std::move(shown.favorites);
    updateFavoriteMarks();
    if (QListWidgetItem *item = ui->fontList->currentItem())
        updateFontInfo(item->text());
}

// Writes only what differs from the store as last read or written, entry by entry, so that
// closing writes nothing when nothing changed, and never undoes another instance's edits. An
// edit that cannot be written stays different, and the next save (the next edit, the close)
// tries it again.
void MainWindow::saveTagsAndFavorites()
{
    if (!m_tagStore)
        return;
    const quillary::TagStoreChange change =
        quillary::diffTagStore(m_storedTags, {m_fontTags, m_favoriteFonts});
    if (change.isEmpty())
        return;
    quillary::TagStore stored;
    const bool ok = m_tagStore->write(change, &stored);
    reportSettingsWrite(ok, m_tagStore->settingsPath(), isVisible() && !m_closing);
    if (!ok)
        return;
    // Afterwards both agree on every family (an empty set stored and no entry kept mean the
    // same), and share one copy: the next save then skips the walk over every family when only
    // favourites moved. Dropped first, so that the edits below copy nothing.
    m_storedTags.tags.clear();
    for (auto it = stored.tags.cbegin(); it != stored.tags.cend(); ++it) {
        if (it->isEmpty() && !m_fontTags.contains(it.key()))
            continue;
        m_fontTags.insert(it.key(), it.value());
    }
    m_storedTags.tags = m_fontTags;
    const bool favouritesMoved = stored.favorites != m_favoriteFonts;
    m_storedTags.favorites = stored.favorites;
    m_favoriteFonts = stored.favorites;
    if (favouritesMoved)
        updateFavoriteMarks();
}

void MainWindow::addFamilyTag(const QString &family, const QString &tag)
{
    m_fontTags[family].insert(tag);
    saveTagsAndFavorites();
}

// A family left without tags loses its entry, so the store keeps no empty sets behind.
bool MainWindow::removeFamilyTag(const QString &family, const QString &tag)
{
    const auto tags = m_fontTags.find(family);
    if (tags == m_fontTags.end() || !tags->remove(tag))
        return false;
    if (tags->isEmpty())
        m_fontTags.erase(tags);
    saveTagsAndFavorites();
    return true;
}

void MainWindow::setFamilyFavorite(const QString &family, bool favorite)
{
    if (favorite)
        m_favoriteFonts.insert(family);
    else
        m_favoriteFonts.remove(family);
    saveTagsAndFavorites();
}

// Every edit is written at once: a program that is killed, crashes or ends with the session
// would otherwise lose everything changed since start-up.
void MainWindow::onToggleFavorite()
{
    QListWidgetItem *item = ui->fontList->currentItem();
    if (!item)
        return;
    const QString family = item->text();

    // A row of a family split by foundry is a favourite through its plain name too.
    const bool favorite = !isFavouriteRow(family);
    ui->state_abel->setText(favorite ? tr("已添加到收藏: ") + family
                                     : tr("已从收藏中移除: ") + family);
    setFamilyFavorite(family, favorite);
    const QString plain = plainFamilyOfRow(family);
    if (!favorite && plain != family)
        setFamilyFavorite(plain, false);

    // Only this row's mark can have changed; a save that brought other instances' favourites
    // along has marked the whole list already.
    markFavorite(item);
    updateFontInfo(family);
}

// The double-click has already made the clicked row current, which is the row toggled.
void MainWindow::onFontDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item);
    onToggleFavorite();
}

void MainWindow::onAddCustomTag()
{
    const std::optional<QString> current = currentFamilyOrWarn();
    if (!current)
        return;
    const QString family = *current;

    // A cancelled dialog gives an empty text, which adds nothing, just like an empty entry.
    AddTagDialog dialog(this);
    const QString tag = dialog.exec() == QDialog::Accepted ? dialog.tag() : QString();
    if (tag.isEmpty())
        return;

    // Tags are kept exactly as typed: blanks and letter case make different tags.
    ui->state_abel->setText(
        tr("已为 '%1' 添加标签: %2").arg(family, quillary::displayedTag(tag)));
    addFamilyTag(family, tag);
    updateFontInfo(family);
}

// The search box, when it holds text, runs again: the tag may have been why a row was shown.
void MainWindow::removeCustomTag(const QString &family, const QString &tag)
{
    if (!removeFamilyTag(family, tag))
        return;

    const QListWidgetItem *current = ui->fontList->currentItem();
    if (current && current->text() == family)
        updateFontInfo(family);
    if (!ui->searchEdit->text().isEmpty())
        onSearchFonts(ui->searchEdit->text());
    ui->state_abel->setText(tr("已移除 '%1' 的标签: %2").arg(family, tag));
}
