#include "core/installedfonts.h"

#include "core/fontsetlock.h"
#include "core/safefile.h"
#include "core/userfontfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>

#include <cerrno>

namespace quillary {

namespace {

InstalledFonts::CopyFailure::Kind failureKind(int number)
{
    switch (number) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return InstalledFonts::CopyFailure::Kind::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return InstalledFonts::CopyFailure::Kind::FolderNotWritable;
    default:
        return InstalledFonts::CopyFailure::Kind::Other;
    }
}

} // namespace

InstalledFonts::InstallResult InstalledFonts::install(const QStringList &paths,
                                                      bool forAllPrograms)
{
    InstallResult result;
    QStringList copied;
    const QStringList files =
        forAllPrograms ? copyForAllPrograms(paths, &copied, &result.failures) : paths;

    QStringList refused;
    result.accepted = registerFiles(files, &refused);
    bool removedCopies = false;
    for (const QString &path : std::as_const(refused)) {
        if (copied.contains(path) && QFile::remove(path))
            removedCopies = true;
    }
    if (removedCopies)
        refreshFontconfigFolder(userFontFolder());
    return result;
}

// Only fonts are copied: a file that cannot be read as a regular file or that the font engine
// cannot open is skipped, as the plain install skips it.
QStringList InstalledFonts::copyForAllPrograms(const QStringList &paths, QStringList *copied,
                                               QList<CopyFailure> *failures) const
{
    const QString folder = userFontFolder();
    QStringList placed;
    for (const QString &path : paths) {
        QByteArray bytes;
        if (!readRegularFile(path, bytes) || !QRawFont(bytes, 12).isValid())
            continue;
        const QString fileName = QFileInfo(path).fileName();
        const UserFontPlacement placement = placeFontFile(bytes, fileName, folder);
        switch (placement.outcome) {
        case UserFontPlacement::Outcome::Copied:
            copied->append(placement.path);
            placed.append(placement.path);
            break;
        case UserFontPlacement::Outcome::AlreadyThere:
            placed.append(placement.path);
            break;
        case UserFontPlacement::Outcome::Failed:
            failures->append(
                {fileName, failureKind(placement.error.number), placement.error.text});
            break;
        }
    }
    if (!copied->isEmpty())
        refreshFontconfigFolder(folder);
    return placed;
}

int InstalledFonts::registerFiles(const QStringList &paths, QStringList *refused)
{
    QList<QPair<QString, int>> registrations;
    for (const QString &path : paths) {
        // Only regular files are read: the database reads a path to its end, so a named pipe
        // would block the window until some writer came, and a folder or device is no font.
        const int id = QFileInfo(path).isFile() ? addApplicationFontFile(path) : -1;
        if (id == -1) {
            if (refused)
                refused->append(path);
            continue;
        }
        registrations.append({path, id});
    }
    if (registrations.isEmpty())
        return 0;

    // One look at the whole list for all files. It also makes the database answer for every
    // id again after an earlier removal.
    const QStringList listed = QFontDatabase::families();
    int accepted = 0;
    QList<int> unseen;
    for (const auto &[path, id] : std::as_const(registrations)) {
        const QStringList rows = rowsOfFile(path, {id}, listed);
        if (rows.isEmpty()) {
            // Removed only after the loop: after a removal the database answers the other ids
            // with empty family lists until it has been asked for all families again.
            unseen << id;
            if (refused)
                refused->append(path);
            continue;
        }
        m_ids[path].append(id);
        for (const QString &row : rows)
            m_files.insert(row, path);
        ++accepted;
    }
    for (int id : std::as_const(unseen))
        removeApplicationFontFile(id);
    return accepted;
}

void InstalledFonts::registerUserFontFolder()
{
    const QStringList files = filesInFolder(userFontFolder());
    if (!files.isEmpty())
        registerFiles(files, nullptr);
}

QStringList InstalledFonts::rowsOfFile(const QString &path, const QList<int> &ids,
                                       const QStringList &listed)
{
    QStringList rows;
    for (int id : ids) {
        for (const QString &family : QFontDatabase::applicationFontFamilies(id)) {
            if (!isListedFamilyName(family))
                continue;
            QString row = listedNameFor(family, QString(), listed);
            if (!listed.contains(row))
                row = listedNameFor(family, fontFileFoundry(path, family), listed);
            if (!rows.contains(row))
                rows << row;
        }
    }
    return rows;
}

// Which families of the file stay available through another registered file decides what the
// question names and what the registry keeps. Asking for all families first makes the database
// answer for every id again after an earlier removal.
InstalledFonts::UninstallPlan InstalledFonts::planUninstall(const QString &row,
                                                            const QString &plainFamily) const
{
    UninstallPlan plan;
    plan.family = row;
    const QString folder = userFontFolder();
    const QString path = m_files.value(row);
    plan.copiedForAll = isFileInFolder(path, folder);
    plan.paths = QStringList{path};

    const QStringList listed = QFontDatabase::families();
    for (auto it = m_ids.cbegin(); it != m_ids.cend(); ++it) {
        if (it.key() == path)
            continue;
        const QStringList rows = rowsOfFile(it.key(), it.value(), listed);
        // Fonts of one family often come as several files (regular, bold, ...): every copy
        // that provides the family is removed with it.
        if (plan.copiedForAll && isFileInFolder(it.key(), folder)
            && (rows.contains(row) || rows.contains(plainFamily))) {
            plan.paths << it.key();
            continue;
        }
        plan.remainingFiles.insert(it.key(), rows);
    }
    plan.removal = planFontFilesRemoval(m_files, plan.paths, row, plan.remainingFiles);
    return plan;
}

InstalledFonts::UninstallOutcome InstalledFonts::uninstall(const UninstallPlan &plan)
{
    if (plan.copiedForAll && !deleteCopies(plan))
        return UninstallOutcome::CopiesKept;
    if (!unregisterFiles(plan.paths))
        return UninstallOutcome::Failed;
    // A family that the system also provides stays listed, now as a system family.
    m_files = plan.removal.registry;
    return UninstallOutcome::Uninstalled;
}

// The copies go first: a copy that cannot be deleted stays installed for every program, so it
// stays registered here too, and only the copies that did go are forgotten.
bool InstalledFonts::deleteCopies(const UninstallPlan &plan)
{
    QStringList removed;
    for (const QString &file : plan.paths) {
        if (QFile::remove(file) || !QFileInfo::exists(file))
            removed << file;
    }
    // fontconfig forgets the files before the toolkit rebuilds its database from it.
    refreshFontconfigFolder(userFontFolder());
    if (removed.size() == plan.paths.size())
        return true;
    for (const QString &file : std::as_const(removed)) {
        for (int id : m_ids.take(file))
            removeApplicationFontFile(id);
    }
    m_files = planFontFilesRemoval(m_files, removed, plan.family, plan.remainingFiles).registry;
    return false;
}

// Removing only a fresh registration of a file would leave the earlier ones in place and the
// family installed, so every id the file received goes.
bool InstalledFonts::unregisterFiles(const QStringList &paths)
{
    for (const QString &file : paths) {
        QList<int> failed;
        const QList<int> ids = m_ids.value(file);
        for (int id : ids) {
            if (!removeApplicationFontFile(id))
                failed << id;
        }
        if (ids.isEmpty() || !failed.isEmpty()) {
            if (!ids.isEmpty())
                m_ids.insert(file, failed);
            return false;
        }
        m_ids.remove(file);
    }
    return true;
}

} // namespace quillary
