#ifndef QUILLARY_DISABLEDFONTFILES_H
#define QUILLARY_DISABLEDFONTFILES_H

#include "core/disabledfonts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

namespace quillary {

// The families disabled for every program, and their files registered with this process as
// application fonts: fontconfig no longer lists them, yet the window still previews them and,
// when no enabled family writes the interface language, may still draw its own texts with
// them. Families whose surplus copies alone are disabled stay enabled and are not kept here.
class DisabledFontFiles
{
public:
    DisabledFontFiles() = default;
    // Unregisters the files: a later window of the same process registers them for itself.
    ~DisabledFontFiles();
    DisabledFontFiles(const DisabledFontFiles &) = delete;
    DisabledFontFiles &operator=(const DisabledFontFiles &) = delete;

    // Reads the rule file and registers the files it disables. At start-up, before the window
    // font is chosen; a rule file that cannot be read disables nothing here.
    void load();
    // Takes the rule file's content as written: files no longer disabled are unregistered
    // and newly disabled ones registered. Reload fontconfig's configuration first.
    void adopt(const QList<DisabledFamily> &families);

    const QSet<QString> &families() const { return m_families; }

private:
    QSet<QString> m_families;
    // Each registered file's id.
    QHash<QString, int> m_ids;
};

} // namespace quillary

#endif
