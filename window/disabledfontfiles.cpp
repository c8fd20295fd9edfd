/*
 * Keeps the files of the disabled families registered with this process as application fonts, in
 * step with the rule file. Both load and the destructor go through adopt, which unregisters the
 * files that are no longer disabled and registers the new ones.
 */
#include "window/disabledfontfiles.h"

#include "core/fontsetlock.h"

#include <QFileInfo>

namespace quillary {

DisabledFontFiles::~DisabledFontFiles()
{
    adopt({});
}

void DisabledFontFiles::load()
{
    adopt(readDisabledFonts().families);
}

void DisabledFontFiles::adopt(const QList<DisabledFamily> &families)
{
    m_families.clear();
    QSet<QString> files;
    for (const DisabledFamily &family : families) {
        // Families whose surplus copies alone are disabled stay enabled, so neither they nor their
        // files are kept.
        if (family.copiesOnly)
            continue;
        m_families.insert(family.family);
        for (const QString &file : family.files)
            files.insert(file);
    }
    for (auto it = m_ids.begin(); it != m_ids.end();) {
        if (files.contains(it.key())) {
            ++it;
            continue;
        }
        removeApplicationFontFile(it.value());
        it = m_ids.erase(it);
    }
    // Only regular files: the font database reads a path to its end, and a pipe would block.
    for (const QString &file : std::as_const(files)) {
        if (m_ids.contains(file) || !QFileInfo(file).isFile())
            continue;
        const int id = addApplicationFontFile(file);
        // A file that fails to register is not recorded, so the next adopt tries it again.
        if (id != -1)
            m_ids.insert(file, id);
    }
}

} // namespace quillary
