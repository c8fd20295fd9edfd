#ifndef QUILLARY_WINDOWSETTINGS_H
#define QUILLARY_WINDOWSETTINGS_H

#include "core/settingsfile.h"

#include <QList>
#include <QRect>
#include <QSettings>
#include <QSize>
#include <QString>

namespace quillary {

// What the window keeps between runs besides the tag store.
struct WindowState
{
    QRect geometry;
    QString language;
    QString lastText;
    int fontSize = 0;
    int presetIndex = 0;
    QString languageFilter;
    int propertyFilter = 0;
    QString previewMode;
};

// The window's settings file: its keys, the language record, and telling the user once per run
// that the file cannot be written.
class WindowSettings
{
public:
    // The window's own scope; every reader and writer of it opens it here.
    static QSettings open();
    static QString path();

    // The stored state, each value that is missing or unusable replaced by its default. A
    // place is usable when its size lies between minimum and maximum and some screen has room
    // for it where it lies. presetIndex is -1 when the stored one is no number.
    static WindowState load(const QSize &minimum, const QSize &maximum);
    // Writes the values that differ from the stored ones: any change makes QSettings rewrite
    // the whole file, tag store included, which for a large store is most of the cost of
    // closing.
    enum class SaveOutcome { Unchanged, Written, Failed };
    static SaveOutcome save(const WindowState &state);

    // Records a language the user chose: in the language scope read first, and (inWindowScope)
    // in the window's scope that decides, so that a process killed before it could close
    // still starts in the language last chosen. failedPath receives the file that could not
    // be written.
    static bool recordLanguage(const QString &language, bool inWindowScope, QString *failedPath);

    static bool installsForAllPrograms();
    static void setInstallsForAllPrograms(bool on);

    // Whether the font list shows names in their own fonts; true unless turned off. Forgetting
    // the choice (on reset) turns it on again.
    static bool showsOwnFontNames();
    static void setShowsOwnFontNames(bool on);
    static void forgetOwnFontNames();

    // What the header says of settings files that start-up found damaged or not regular.
    static QString problemsText(const QList<SettingsFileCheck> &problems);
    // What the header (and once a message box) says when path cannot be written.
    static QString writeFailureText(const QString &path);

    // Takes the outcome of a write. A write that works again ends the warning, so a later
    // failure is told anew; returns whether this failure is the one to tell in a message box
    // (the first of the run that may ask).
    bool noteWrite(bool ok, bool mayAsk);

private:
    bool m_failed = false;
    bool m_failureShown = false;
};

} // namespace quillary

#endif
