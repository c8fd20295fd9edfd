#ifndef QUILLARY_SETTINGSFILE_H
#define QUILLARY_SETTINGSFILE_H

#include <QList>
#include <QString>
#include <QtGlobal>

class QSettings;

namespace quillary {

// The largest settings file opened. A store of 50,000 tagged families takes about 3 MB; QSettings
// reads a file whole and keeps several copies of it, so a file of gigabytes blocks start-up for
// many seconds and takes gigabytes of memory.
inline constexpr qint64 MaxSettingsFileSize = 8 * 1024 * 1024;

struct SettingsFileCheck
{
    enum Outcome {
        Usable,     // missing, or a regular file of a sane size
        MovedAside, // a regular file too large, or with serialised data: renamed to movedTo
        LeftAlone,  // not a regular file (a FIFO, a device, a socket, a folder), or one that
                    // could not be renamed: it is not opened in this run
    };
    Outcome outcome = Usable;
    QString path;
    QString movedTo;
};

// Checks the file at path before anything else opens it; only a regular file is read. A regular
// file larger than maxSize, or one that may hold a value QSettings reads as serialised data
// ("@Variant(...)", which the program never writes and whose counts make Qt reserve gigabytes),
// is renamed with the suffix ".damaged" (".damaged.2" and on when that is taken).
SettingsFileCheck checkSettingsFile(const QString &path, qint64 maxSize = MaxSettingsFileSize);

// The native settings file of (organisation, application), worked out without QSettings, whose
// constructor already reads the file.
QString settingsFilePath(const QString &organisation, const QString &application);

// Checks the program's two settings files; must run before the first QSettings of either. When
// one of them cannot be opened safely and is not a folder (reading a FIFO blocks for ever, a
// link to a device never ends), the settings of this run move to a private temporary folder,
// with a copy of the other file when that one is usable: nothing then opens the bad file, the
// program starts with defaults, and what this run changes is not kept. Returns the checks of
// the files that were not usable.
QList<SettingsFileCheck> prepareSettingsFiles();

// Makes every key of settings' file read as stored; call on a fresh object, outside any group,
// before the first value(). QSettings parses a file's sections when they are first used, and
// finds the section of a key by its name: a section whose header names a path, such as
// "[fontTags\old]" in a file a person edited, sorts between "fontTags" and "fontTags/size",
// and the lookup of that key stops at it and reads nothing until something parses the whole file.
void parseAllSections(QSettings &settings);

} // namespace quillary

#endif
