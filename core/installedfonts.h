#ifndef QUILLARY_INSTALLEDFONTS_H
#define QUILLARY_INSTALLEDFONTS_H

#include "core/fontfileregistry.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace quillary {

// The font files this program installed, registered with the font database: by default for
// this process only, or, for every program of the user, as copies in the user's font folder
// (the copies are what gets registered, so the registry names them). A file installed twice
// holds two registrations, and unregistering it means removing both.
class InstalledFonts
{
public:
    // Why a file could not be copied for every program.
    struct CopyFailure
    {
        enum class Kind { DiskFull, FolderNotWritable, Other };
        QString fileName;
        Kind kind = Kind::Other;
        // The system's own words, for Other.
        QString detail;
    };

    struct InstallResult
    {
        // Files registered and listed.
        int accepted = 0;
        QList<CopyFailure> failures;
    };

    // What uninstalling the family of one row does. Made by planUninstall, carried out by
    // uninstall once the user agreed.
    struct UninstallPlan
    {
        QString family;
        // The files that go: the row's file, and with a copy made for every program, every
        // other copy in that folder that provides the family too.
        QStringList paths;
        bool copiedForAll = false;
        // The registry once the files are gone, and the other families that go with them.
        FontFileRemoval removal;
        // Every other registered file with the rows it provides.
        QMap<QString, QStringList> remainingFiles;
    };

    // CopiesKept: some copies for every program could not be deleted; the ones that went are
    // unregistered and the list has changed.
    enum class UninstallOutcome { Uninstalled, CopiesKept, Failed };

    // Row (as the list shows it) to the file that installed it.
    const QMap<QString, QString> &files() const { return m_files; }
    // Every application-font id by file path.
    const QMap<QString, QList<int>> &ids() const { return m_ids; }
    QString fileOf(const QString &row) const { return m_files.value(row); }
    bool isInstalled(const QString &row) const { return m_files.contains(row); }

    // Copies (with forAllPrograms) and registers the files. A copy that the font database
    // turned down after all is not left in the folder.
    InstallResult install(const QStringList &paths, bool forAllPrograms);

    // Registers each file and records its families under the rows that show them. A file whose
    // families the list never shows (hidden names) is unregistered again and not counted: it
    // would report an install that nobody could see or undo. Returns the number of files
    // counted; refused (when given) receives the others.
    int registerFiles(const QStringList &paths, QStringList *refused);

    // Fonts copied for every program in an earlier run are ours to uninstall and export: they
    // are registered again at start-up.
    void registerUserFontFolder();

    // Plans the uninstall of the family of row (plainFamily is its name without foundry).
    // Nothing changes yet.
    UninstallPlan planUninstall(const QString &row, const QString &plainFamily) const;
    // Deletes the copies (when made for every program) and unregisters every id of the files.
    // On failure, what did go is forgotten and the rest stays installed.
    UninstallOutcome uninstall(const UninstallPlan &plan);

    // The rows under which the list shows the families of one registered file: hidden names (a
    // leading ".") are never listed, and a family split by foundry is listed as
    // "family [foundry]".
    static QStringList rowsOfFile(const QString &path, const QList<int> &ids,
                                  const QStringList &listed);

private:
    QStringList copyForAllPrograms(const QStringList &paths, QStringList *copied,
                                   QList<CopyFailure> *failures) const;
    bool deleteCopies(const UninstallPlan &plan);
    bool unregisterFiles(const QStringList &paths);

    QMap<QString, QString> m_files;
    QMap<QString, QList<int>> m_ids;
};

} // namespace quillary

#endif
