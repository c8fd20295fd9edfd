#ifndef QUILLARY_FONTFILECOMMANDS_H
#define QUILLARY_FONTFILECOMMANDS_H

#include "core/installedfonts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

class FamilyList;
class FamilyTags;
class StatusLine;

// Installing, uninstalling and copying out font files, once the user has chosen the files and
// agreed: the registry's work, the list rebuild and the status line. The dialogs, questions and
// warnings are FontFileDialogs'.
class FontFileCommands
{
public:
    FontFileCommands(InstalledFonts &installed, FamilyList &list, FamilyTags &tags,
                     StatusLine &status, std::function<void()> reloadList);

    // Returns the files that could not be copied for every program, for the window to warn of.
    QList<InstalledFonts::CopyFailure> install(const QStringList &paths, bool forAllPrograms);

    // Tags and the favourite mark belong to the family, not to the file: they go only when the
    // family has left the list, not when the system or another file still provides it.
    void uninstall(const InstalledFonts::UninstallPlan &plan);

    // Copies the installed file of family into folder, never over a file that is there; true
    // when the copy was made.
    bool exportFile(const QString &family, const QString &folder);

private:
    InstalledFonts &m_installed;
    FamilyList &m_list;
    FamilyTags &m_tags;
    StatusLine &m_status;
    std::function<void()> m_reloadList;
};

} // namespace quillary

#endif
