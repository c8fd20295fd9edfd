#ifndef QUILLARY_SETTINGSKEEPER_H
#define QUILLARY_SETTINGSKEEPER_H

#include "core/settingsfile.h"
#include "window/windowsettings.h"

#include <QList>
#include <QRect>
#include <QString>

class QComboBox;
class QLineEdit;
class QSlider;
class QWidget;

namespace quillary {

class FamilyFilter;
class FamilyTags;
class PreviewPanel;
class StatusLine;
class TypographyController;

// The window's settings as its widgets hold them: put into them at start, read back from them
// to be written, the entries kept across a language switch and emptied by a reset. And telling
// the user when the file cannot be written: in the header every time, and once per run in a
// message box, never while the window closes. The tag store shares the file, so each write of
// the window's is marked as its own for the store's watcher.
class SettingsKeeper
{
public:
    struct Widgets
    {
        QLineEdit *sample;
        QSlider *size;
        QComboBox *presets;
        QLineEdit *search;
    };
    struct Parts
    {
        PreviewPanel &preview;
        FamilyFilter &filter;
        TypographyController &typography;
        FamilyTags &tags;
        StatusLine &status;
    };
    SettingsKeeper(QWidget *window, const Widgets &widgets, const Parts &parts)
        : m_window(window), m_widgets(widgets), m_parts(parts)
    {
    }

    // Puts the stored values in place, but for the window's place and language, which the
    // window sets first. The language filter is applied with the next list build, which knows
    // the languages its families cover.
    void restore(const WindowState &state);
    // Writes the values that changed, with the window's place and language.
    void save(const QRect &geometry, const QString &language);

    // What the user has typed and chosen, which refilling the presets would overwrite.
    struct Entries
    {
        QString search;
        QString sample;
        int size = 0;
        int preset = 0;
    };
    Entries entries() const;
    void putBack(const Entries &entries);
    // Empties the entries and the filters and shows the sample, as after a first start.
    void clearEntries();

    // From now on no message box opens: the window is closing or being destroyed.
    void closing() { m_closing = true; }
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
    // A stored preset index that no longer names an entry leaves the box as it is.
    void choosePreset(int index);

    QWidget *m_window;
    Widgets m_widgets;
    Parts m_parts;
    WindowSettings m_settings;
    bool m_closing = false;
};

} // namespace quillary

#endif // QUILLARY_SETTINGSKEEPER_H
