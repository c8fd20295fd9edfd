#ifndef QUILLARY_FONTFILEDIALOGS_H
#define QUILLARY_FONTFILEDIALOGS_H

#include "window/fontfilecommands.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace quillary {

// Installing, uninstalling and copying out font files as the user gives the commands: the file
// and folder dialogs, the question before an uninstall and the warnings, then FontFileCommands
// for the work. A system family can be neither uninstalled nor exported: only the families
// this program installed have a file of its own.
class FontFileDialogs
{
public:
    // forgetRule removes a family's rule for disabling it, before the family is uninstalled,
    // so that the rebuilt list no longer keeps a row for it.
    FontFileDialogs(QWidget *window, InstalledFonts &installed, FamilyList &list, FamilyTags &tags,
                    StatusLine &status, std::function<void()> reloadList,
                    std::function<void(const QString &)> forgetRule);

    // Asks for font files and installs them.
    void pickAndInstall();
    // Installs files (for every program when the setting says so) and warns of those that
    // could not be copied.
    void install(const QStringList &paths);
    void uninstall(const QString &family);
    // Copies the family's file into a folder the user picks, and opens the folder.
    void exportFile(const QString &family);

private:
    QWidget *m_window;
    InstalledFonts &m_installed;
    const FamilyList &m_list;
    std::function<void(const QString &)> m_forgetRule;
    FontFileCommands m_commands;
};

} // namespace quillary

#endif // QUILLARY_FONTFILEDIALOGS_H
