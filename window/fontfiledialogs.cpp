/*
 * Is the dialog layer over FontFileCommands: it picks files or folders, asks for confirmation and
 * shows warnings, then hands the work to m_commands. Uninstalling and exporting are refused with a
 * message when the family is not one that InstalledFonts installed. Uninstalling also calls the
 * forgetRule callback for the family just before the files are removed.
 */
#include "window/fontfiledialogs.h"

#include "core/userfontfolder.h"
#include "window/familylist.h"
#include "window/fontfiletexts.h"
#include "window/messages.h"
#include "window/windowsettings.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

namespace quillary {

// The texts are the window's, and keep its translation context.
FontFileDialogs::FontFileDialogs(QWidget *window, InstalledFonts &installed, FamilyList &list,
                                 FamilyTags &tags, StatusLine &status,
                                 std::function<void()> reloadList,
                                 std::function<void(const QString &)> forgetRule)
    : m_window(window)
    , m_installed(installed)
    , m_list(list)
    , m_forgetRule(std::move(forgetRule))
    , m_commands(installed, list, tags, status, std::move(reloadList))
{
}

void FontFileDialogs::pickAndInstall()
{
    const QStringList paths = QFileDialog::getOpenFileNames(
        m_window, QCoreApplication::translate("MainWindow", "选择字体文件"), QString(),
        QCoreApplication::translate("MainWindow", "字体文件 (*.ttf *.otf *.woff *.woff2 *.ttc)"));
    // A cancelled dialog returns no paths, so nothing is installed.
    if (!paths.isEmpty())
        install(paths);
}

void FontFileDialogs::install(const QStringList &paths)
{
    // The all-programs setting is read again on every install, so a change to it applies to the
    // next files installed.
    const QList<InstalledFonts::CopyFailure> failures =
        m_commands.install(paths, WindowSettings::installsForAllPrograms());
    // The warning lists only the files that could not be copied for every program.
    if (!failures.isEmpty())
        askPlain(m_window, QMessageBox::Warning, QCoreApplication::translate("MainWindow", "警告"),
                 copyFailuresText(failures, userFontFolder()));
}

void FontFileDialogs::uninstall(const QString &family)
{
    if (!m_installed.isInstalled(family)) {
        QMessageBox::information(m_window, QCoreApplication::translate("MainWindow", "信息"),
                                 QCoreApplication::translate("MainWindow", "系统字体无法卸载"));
        return;
    }
    const InstalledFonts::UninstallPlan plan =
        m_installed.planUninstall(family, m_list.plainFamilyOfRow(family));
    // Any answer but Yes, including closing the box, leaves everything unchanged.
    if (askPlain(m_window, QMessageBox::Question,
                 QCoreApplication::translate("MainWindow", "确认卸载"), uninstallQuestion(plan),
                 QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // The rule is dropped under the row's name, before the uninstall itself runs.
    m_forgetRule(family);
    m_commands.uninstall(plan);
}

void FontFileDialogs::exportFile(const QString &family)
{
    if (!m_installed.isInstalled(family)) {
        QMessageBox::information(m_window, QCoreApplication::translate("MainWindow", "信息"),
                                 QCoreApplication::translate("MainWindow", "系统字体无法导出"));
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        m_window, QCoreApplication::translate("MainWindow", "选择导出目录"), QString(),
        QFileDialog::ShowDirsOnly);
    // The folder is opened only when the copy was made. A cancelled folder dialog returns an empty
    // string and does nothing.
    if (!folder.isEmpty() && m_commands.exportFile(family, folder))
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace quillary
