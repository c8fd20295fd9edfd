#ifndef QUILLARY_FONTDOCTOR_H
#define QUILLARY_FONTDOCTOR_H

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// A check-up of every font file fontconfig knows (and of the files the rule file disables, which
// fontconfig no longer lists): the same font in several files, older versions that a newer one
// shadows, a variable font beside static files of its family, and damaged files. It reads files
// and asks fontconfig and FreeType only; nothing is changed.
//
// Each finding is one group of files under one kind, and a group shows up under one kind only:
// byte-identical files count once (their first path stands for them in the other checks), and
// the faces of different files that share a PostScript name or a family and style are one group
// whose kind says how they differ.
namespace quillary {

enum class DoctorKind {
    // Byte-identical files (same size, then same hash).
    IdenticalFiles,
    // Different files with one PostScript name and one version.
    SamePostScriptName,
    // Different files with one family and style but different PostScript names, same version.
    SameFamilyStyle,
    // Different files of one font (PostScript name or family and style) with different
    // versions: the older ones are shadowed by the newest.
    OlderVersion,
    // A variable font and static files of the same family.
    VariableBesideStatic,
    // A file that cannot be used as it is (see DoctorProblem).
    Damaged,
};

enum class DoctorProblem {
    None,
    // fontconfig lists the file (or the rule file names it) but FreeType cannot open it.
    CannotOpen,
    // An OpenType file without a table every such font needs (DoctorFinding::tables).
    MissingTables,
    // FreeType's OpenType validator refuses GSUB, GPOS or GDEF (DoctorFinding::tables).
    InvalidLayout,
    // A font file in one of the checked folders that fontconfig does not list.
    Skipped,
};

struct DoctorFile
{
    QString path;
    // The face of a collection; 0 for a single font.
    int index = 0;
    QString family;
    QString style;
    QString postscriptName;
    // head.fontRevision as fontconfig reads it: 16.16 fixed point (0x10000 is 1.000).
    int version = 0;
    qint64 size = -1;
    // Last modification, in seconds since 1970 (UTC); 0 when unknown.
    qint64 modified = 0;
    // The rule file disables it.
    bool disabled = false;
    // The file fontconfig's best match gives programs for the group's family and style.
    bool used = false;
    // A variable font (axes and named instances).
    bool variable = false;
};

struct DoctorFinding
{
    DoctorKind kind = DoctorKind::Damaged;
    // What the files share: "family style", the PostScript name, the family, or for one damaged
    // file its file name.
    QString subject;
    // Newest version first for OlderVersion, else in path order; one file for Damaged.
    QList<DoctorFile> files;
    DoctorProblem problem = DoctorProblem::None;
    // The missing tables or those the validator refused.
    QStringList tables;
};

struct DoctorOptions
{
    // Files the rule file disables: fontconfig does not list them, but they are checked too.
    QStringList disabledFiles;
    // Folders (searched with their subfolders) whose font files fontconfig should list.
    QStringList checkedFolders;
    // Worker threads; 0 uses several per core, since most of the work waits for the disk.
    int threads = 0;
};

struct DoctorReport
{
    bool cancelled = false;
    int faces = 0;
    int files = 0;
    // False when FreeType was built without its OpenType validator: layouts were not checked.
    bool layoutsValidated = true;
    // By kind, in enum order; within a kind by subject.
    QList<DoctorFinding> findings;
};

// Called on the thread that runs the scan, with the work done so far and all of it; the total can
// grow once, when the files to compare by content are known.
using DoctorProgress = std::function<void(int done, int total)>;

// The user's own font folders of the freedesktop layout: $XDG_DATA_HOME/fonts and ~/.fonts.
QStringList userFontFolders();

// Runs the check-up on the calling thread (any thread: fontconfig is asked under the font-set
// lock), spreading the file work over options.threads workers. Setting *cancel makes it return
// soon with cancelled set and no findings. Empty without fontconfig.
DoctorReport runFontDoctor(const DoctorOptions &options, const std::atomic<bool> *cancel = nullptr,
                           const DoctorProgress &progress = {});

// "1.000" for 0x10000: the version as font tools print it.
QString fontVersionText(int version);

} // namespace quillary

#endif // QUILLARY_FONTDOCTOR_H
