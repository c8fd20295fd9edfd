#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"

#include <QInputDialog>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QSettings>

// Runs last in construction, after the list is built, so the marks land on the final rows.
void MainWindow::loadTagsAndFavorites()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       quillary::settings::Organization, quillary::settings::Application);
    quillary::TagStore store = quillary::readTagStore(settings);
    m_fontTags = std::move(store.tags);
    m_favoriteFonts = std::move(store.favorites);
    updateFavoriteMarks();
}

void MainWindow::saveTagsAndFavorites()
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                       quillary::settings::Organization, quillary::settings::Application);
    quillary::writeTagStore(settings, m_fontTags, m_favoriteFonts);
}

// Every edit is written at once: a program that is killed, crashes or ends with the session
// would otherwise lose everything changed since start-up.
void MainWindow::onToggleFavorite()
{
    QListWidgetItem *item = ui->fontList->currentItem();
    if (!item)
        return;
    const QString family = item->text();

    if (m_favoriteFonts.remove(family)) {
        ui->state_abel->setText(tr("已从收藏中移除: ") + family);
    } else {
        m_favoriteFonts.insert(family);
        ui->state_abel->setText(tr("已添加到收藏: ") + family);
    }
    saveTagsAndFavorites();

    updateFavoriteMarks();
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

    // A cancelled dialog returns an empty text, which adds nothing, just like an empty entry.
    const QString tag = QInputDialog::getText(this, tr("添加标签"), tr("请输入标签名称:"),
                                              QLineEdit::Normal, QString());
    if (tag.isEmpty())
        return;

    // Tags are kept exactly as typed: blanks and letter case make different tags.
    QSet<QString> &tags = m_fontTags[family];
    if (!tags.contains(tag)) {
        tags.insert(tag);
        saveTagsAndFavorites();
    }

    updateFontInfo(family);
    ui->state_abel->setText(tr("已为 '%1' 添加标签: %2").arg(family, tag));
}

// A family left without tags loses its entry, so the store keeps no empty sets behind. The
// search box, when it holds text, runs again: the tag may have been why a row was shown.
void MainWindow::removeCustomTag(const QString &family, const QString &tag)
{
    const auto entry = m_fontTags.find(family);
    if (entry == m_fontTags.end() || !entry->remove(tag))
        return;
    if (entry->isEmpty())
        m_fontTags.erase(entry);
    saveTagsAndFavorites();

    const QListWidgetItem *current = ui->fontList->currentItem();
    if (current && current->text() == family)
        updateFontInfo(family);
    if (!ui->searchEdit->text().isEmpty())
        onSearchFonts(ui->searchEdit->text());
    ui->state_abel->setText(tr("已移除 '%1' 的标签: %2").arg(family, tag));
}
