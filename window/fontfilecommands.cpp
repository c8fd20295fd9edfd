/*
 * Carries out font file commands that the user has already approved. install() and uninstall()
 * pass the paths or the plan to InstalledFonts, rebuild the list through the reloadList callback
 * and write the result to the status line. exportFile() copies a family's installed file into a
 * folder. Nothing here asks the user anything, and each failure is reported only in the status
 * line, apart from the copy failures that install() returns.
 */
#include "window/fontfilecommands.h"

#include "core/familytags.h"
#include "core/safefile.h"
#include "window/familylist.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace quillary {

FontFileCommands::FontFileCommands(InstalledFonts &installed, FamilyList &list,
                                   FamilyTags &tags, StatusLine &status,
                                   std::function<void()> reloadList)
    : m_installed(installed)
    , m_list(list)
    , m_tags(tags)
    , m_status(status)
    , m_reloadList(std::move(reloadList))
{
}

// The list rebuild writes its own count into the status line; the installation's text
// replaces it.
QList<InstalledFonts::CopyFailure> FontFileCommands::install(const QStringList &paths,
                                                             bool forAllPrograms)
{
    const InstalledFonts::InstallResult result = m_installed.install(paths, forAllPrograms);
    // When no file was accepted the list is not rebuilt, but the failures are still returned to
    // the caller.
    if (result.accepted == 0) {
        m_status.show(QCoreApplication::translate("MainWindow", "字体安装失败"));
        return result.failures;
    }
    m_reloadList();
    m_status.show(forAllPrograms
                      ? QCoreApplication::translate("MainWindow", "已为所有程序安装 %1 个字体文件")
                            .arg(result.accepted)
                      : QCoreApplication::translate("MainWindow", "成功安装 %1 个字体文件")
                            .arg(result.accepted));
    return result.failures;
}

void FontFileCommands::uninstall(const InstalledFonts::UninstallPlan &plan)
{
    const InstalledFonts::UninstallOutcome outcome = m_installed.uninstall(plan);
    // Every outcome except Failed rebuilds the list, because files may have changed. Only
    // Uninstalled is reported as a success.
    if (outcome != InstalledFonts::UninstallOutcome::Failed)
        m_reloadList();
    if (outcome != InstalledFonts::UninstallOutcome::Uninstalled) {
        m_status.show(QCoreApplication::translate("MainWindow", "字体卸载失败"));
        return;
    }
    // This runs after the rebuild, so contains() sees the new rows. A family that another source
    // still lists keeps its tags.
    if (!m_list.contains(plan.family))
        m_tags.forget(plan.family);
    m_status.show(QCoreApplication::translate("MainWindow", "字体已卸载"));
}

// The installed file may have been swapped for a pipe or a device since it was installed; only
// a regular file is copied, and never half of one.
bool FontFileCommands::exportFile(const QString &family, const QString &folder)
{
    const QString source = m_installed.fileOf(family);
    // The copy keeps the installed file's own name and is placed directly inside the chosen
    // folder.
    const QString destination = folder + QLatin1Char('/') + QFileInfo(source).fileName();
    if (!copyRegularFile(source, destination)) {
        m_status.show(QCoreApplication::translate("MainWindow", "导出失败"));
        return false;
    }
    m_status.show(QCoreApplication::translate("MainWindow", "字体文件已导出到: ") + destination);
    return true;
}

} // namespace quillary
