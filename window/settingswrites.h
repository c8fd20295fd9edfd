#ifndef QUILLARY_SETTINGSWRITES_H
#define QUILLARY_SETTINGSWRITES_H

#include "core/settingsfile.h"
#include "window/windowsettings.h"

#include <QList>
#include <QString>

class QWidget;

namespace quillary {

class FamilyTags;
class StatusLine;

// The window's writes to its settings file, and telling the user when they fail: in the header
// every time, and once per run in a message box, never while the window closes. The tag store
// shares the file, so each write of the window's is marked as its own for the store's watcher.
class SettingsWrites
{
public:
    SettingsWrites(QWidget *window, FamilyTags &tags, StatusLine &status)
        : m_window(window), m_tags(tags), m_status(status)
    {
    }

    // From now on no message box opens: the window is closing or being destroyed.
    void closing() { m_closing = true; }

    // Writes the values of state that changed.
    void save(const WindowState &state);
    // Records a language the user chose (WindowSettings::recordLanguage).
    void recordLanguage(const QString &language, bool inWindowScope = true);
    // The outcome of a write to path; mayAsk false keeps the message box shut.
    void report(bool ok, const QString &path, bool mayAsk = true);
    // The same for writes the user did not ask for (saves on the way, the store's own): the
    // message box may open only while the window shows and is not closing.
    void reportWhileShown(bool ok, const QString &path);
    // What start-up found wrong with the settings files, in the header; nothing for none.
    void showProblems(const QList<SettingsFileCheck> &problems);

private:
    QWidget *m_window;
    FamilyTags &m_tags;
    StatusLine &m_status;
    WindowSettings m_settings;
    bool m_closing = false;
};

} // namespace quillary

#endif // QUILLARY_SETTINGSWRITES_H
