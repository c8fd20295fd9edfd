/*
 * Runs the collection commands against a CollectionStore file and the family filter. Each command
 * asks its questions in dialogs, builds the collection and hands it to keep. keep writes the
 * store, re-reads it into the filter and shows the collection; a failed write only shows a
 * warning. New names are checked by uniqueCollectionName against the names already listed. open
 * must come before any command, because until then the store has an empty path.
 */
#include "window/collectioncommands.h"

#include "core/safefile.h"
#include "widgets/collectiondialog.h"
#include "window/familyfilter.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QSaveFile>

namespace quillary {

namespace {

// A collection file is a few hundred bytes; anything far larger is not one.
constexpr qint64 MaxCollectionFileSize = 1024 * 1024;

} // namespace

CollectionCommands::CollectionCommands(QWidget *window, FamilyFilter &filter, StatusLine &status)
    : m_window(window)
    , m_filter(filter)
    , m_status(status)
{
}

void CollectionCommands::open(const QString &settingsPath)
{
    // The store sits in the settings file's folder: settings at a/b/main.conf put it at
    // a/b/Collections.conf.
    m_store = CollectionStore(QFileInfo(settingsPath).absolutePath()
                              + QStringLiteral("/Collections.conf"));
    reload();
}

void CollectionCommands::reportUnreadable()
{
    QStringList unread;
    for (const Collection &collection : m_filter.collections()) {
        // A collection without a parsed rule counts as unreadable.
        if (!collection.rule)
            unread << collection.name;
    }
    if (!unread.isEmpty())
        m_status.show(QCoreApplication::translate("MainWindow",
                                                  "字体集的规则无法读取，已原样保留: %1")
                          .arg(unread.join(QStringLiteral(", "))));
}

void CollectionCommands::reload()
{
    m_filter.setCollections(m_store.load());
}

bool CollectionCommands::keep(const Collection &collection, const QString &replacing)
{
    // replacing names the entry this one takes the place of; an empty name means a new entry.
    if (!m_store.put(collection, replacing)) {
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"),
                             QCoreApplication::translate("MainWindow", "无法保存字体集: %1")
                                 .arg(m_store.path()));
        return false;
    }
    // Re-read from the store rather than added in memory, so the filter shows what was written.
    reload();
    m_filter.showCollection(collection.name);
    return true;
}

std::optional<Collection> CollectionCommands::chosenOrWarn()
{
    const QString name = m_filter.chosenCollection();
    for (const Collection &collection : m_filter.collections()) {
        // An empty chosen name matches nothing, so having no choice always leads to the warning.
        if (collection.name == name && !name.isEmpty())
            return collection;
    }
    QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"),
                         QCoreApplication::translate("MainWindow", "请先选择一个字体集"));
    return std::nullopt;
}

void CollectionCommands::saveCurrent()
{
    bool ok = false;
    const QString name = QInputDialog::getText(
        m_window, QCoreApplication::translate("MainWindow", "保存字体集"),
        QCoreApplication::translate("MainWindow", "字体集名称:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // Cancelling and entering a name of only spaces both do nothing.
    if (!ok || name.isEmpty())
        return;
    QStringList taken;
    for (const Collection &collection : m_filter.collections())
        taken << collection.name;
    const CollectionRule rule = m_filter.currentRule();
    // The stored text is derived from the rule, so the text and the rule describe the same filter.
    const Collection collection{uniqueCollectionName(name, taken), collectionRuleText(rule), rule};
    // The filter's own parts are now the collection's: cleared, so they do not count twice.
    m_filter.clearAll();
    if (keep(collection))
        m_status.show(QCoreApplication::translate("MainWindow", "已保存字体集: %1").arg(collection.name));
}

void CollectionCommands::editChosen()
{
    const std::optional<Collection> chosen = chosenOrWarn();
    if (!chosen)
        return;
    CollectionDialog dialog(*chosen, m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const std::optional<CollectionRule> rule = dialog.rule();
    // A dialog accepted without a valid rule keeps nothing.
    if (!rule)
        return;
    QStringList taken;
    for (const Collection &collection : m_filter.collections()) {
        // The chosen collection's own name is left out, so keeping its name unchanged is not
        // counted as a clash.
        if (collection.name != chosen->name)
            taken << collection.name;
    }
    keep({uniqueCollectionName(dialog.name(), taken), collectionRuleText(*rule), rule}, chosen->name);
}

void CollectionCommands::renameChosen()
{
    const std::optional<Collection> chosen = chosenOrWarn();
    if (!chosen)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(
        m_window, QCoreApplication::translate("MainWindow", "重命名字体集"),
        QCoreApplication::translate("MainWindow", "字体集名称:"), QLineEdit::Normal, chosen->name, &ok)
                             .trimmed();
    // An unchanged name skips the store write.
    if (!ok || name.isEmpty() || name == chosen->name)
        return;
    QStringList taken;
    for (const Collection &collection : m_filter.collections())
        taken << collection.name;
    Collection renamed = *chosen;
    renamed.name = uniqueCollectionName(name, taken);
    // Passing the old name makes the store replace that entry instead of adding a second one.
    keep(renamed, chosen->name);
}

void CollectionCommands::deleteChosen()
{
    const std::optional<Collection> chosen = chosenOrWarn();
    if (!chosen)
        return;
    const QMessageBox::StandardButton answer = QMessageBox::question(
        m_window, QCoreApplication::translate("MainWindow", "删除字体集"),
        QCoreApplication::translate("MainWindow", "确定要删除字体集“%1”吗？字体和标签不受影响。")
            .arg(chosen->name),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    if (!m_store.remove(chosen->name)) {
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"),
                             QCoreApplication::translate("MainWindow", "无法保存字体集: %1")
                                 .arg(m_store.path()));
        return;
    }
    // The filter stops showing the collection before the reload, so it is not left pointing at a
    // removed name.
    m_filter.showCollection(QString());
    reload();
    m_status.show(QCoreApplication::translate("MainWindow", "已删除字体集: %1").arg(chosen->name));
}

void CollectionCommands::exportChosen()
{
    const std::optional<Collection> chosen = chosenOrWarn();
    if (!chosen)
        return;
    const QString path = QFileDialog::getSaveFileName(
        m_window, QCoreApplication::translate("MainWindow", "导出字体集"),
        chosen->name + QStringLiteral(".quillary-collection"),
        QCoreApplication::translate("MainWindow", "字体集文件 (*.quillary-collection)"));
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(collectionFileBytes(*chosen)) < 0
        || !file.commit()) {
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"),
                             QCoreApplication::translate("MainWindow", "无法写入文件: %1").arg(path));
        return;
    }
    m_status.show(QCoreApplication::translate("MainWindow", "已导出字体集: %1").arg(path));
}

void CollectionCommands::importFile()
{
    const QString path = QFileDialog::getOpenFileName(
        m_window, QCoreApplication::translate("MainWindow", "导入字体集"), QString(),
        QCoreApplication::translate("MainWindow", "字体集文件 (*.quillary-collection)"));
    if (path.isEmpty())
        return;
    QByteArray bytes;
    std::optional<Collection> collection;
    // A file that readRegularFile refuses, including one over MaxCollectionFileSize, is reported
    // like one that does not parse.
    if (readRegularFile(path, bytes, MaxCollectionFileSize))
        collection = parseCollectionFile(bytes);
    if (!collection) {
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"),
                             QCoreApplication::translate("MainWindow", "不是字体集文件: %1").arg(path));
        return;
    }
    QStringList taken;
    for (const Collection &known : m_filter.collections())
        taken << known.name;
    // An imported name that clashes with a listed one is changed before storing.
    collection->name = uniqueCollectionName(collection->name, taken);
    if (keep(*collection))
        m_status.show(QCoreApplication::translate("MainWindow", "已导入字体集: %1").arg(collection->name));
}

} // namespace quillary
