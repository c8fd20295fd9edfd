#ifndef QUILLARY_FONTFILETEXTS_H
#define QUILLARY_FONTFILETEXTS_H

#include "core/installedfonts.h"

#include <QList>
#include <QString>

namespace quillary {

// What the window says about installing and uninstalling font files, in the catalogue in force.

// The warning for files that could not be copied for every program; folder is the user's font
// folder.
QString copyFailuresText(const QList<InstalledFonts::CopyFailure> &failures,
                         const QString &folder);

// The question before an uninstall: the family, the other families of the same file, and the
// files deleted from the user's font folder.
QString uninstallQuestion(const InstalledFonts::UninstallPlan &plan);

} // namespace quillary

#endif
