#include "window/tagcommands.h"

#include "core/familytags.h"
#include "window/familylist.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QListWidgetItem>

namespace quillary {

void TagCommands::toggleFavorite(QListWidgetItem *item)
{
    const QString family = item->text();
    const bool favorite = !m_list.isFavoriteRow(family);
    m_status.show(favorite
                      ? QCoreApplication::translate("MainWindow", "已添加到收藏: ") + family
                      : QCoreApplication::translate("MainWindow", "已从收藏中移除: ") + family);
    m_tags.setFavorite(family, favorite);
    const QString plain = m_list.plainFamilyOfRow(family);
    if (!favorite && plain != family)
        m_tags.setFavorite(plain, false);
    // Only this row's mark can have changed; a save that brought other instances' favourites
    // along has marked the whole list already.
    m_list.markFavorite(item);
}

void TagCommands::addTag(const QString &family, const QString &tag)
{
    m_status.show(QCoreApplication::translate("MainWindow", "已为 '%1' 添加标签: %2")
                      .arg(family, displayedTag(tag)));
    m_tags.addTag(family, tag);
}

} // namespace quillary
