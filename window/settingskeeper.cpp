/*
 * Carries the window's stored values into its widgets and back again, and reports the outcome of
 * each settings write. restore, putBack and clearEntries set the widgets, and their signals then
 * update the preview and the filters. save reads the widgets back and writes them through
 * WindowSettings. Every failed write shows in the status line, and m_settings.noteWrite decides
 * whether a message box opens as well.
 */
#include "window/settingskeeper.h"

#include "core/familytags.h"
#include "window/familyfilter.h"
#include "window/previewpanel.h"
#include "window/statusline.h"
#include "window/typographycontroller.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QSlider>

namespace quillary {

// The language load has refilled the presets and so made the first preset current; the stored
// text therefore survives only when the stored preset index is 0, because another index
// replaces it with that preset's text.
void SettingsKeeper::restore(const WindowState &state)
{
    // An empty stored text leaves the box as it is.
    if (!state.lastText.isEmpty())
        m_widgets.sample->setText(state.lastText);
    m_widgets.size->setValue(state.fontSize);
    choosePreset(state.presetIndex);
    m_parts.filter.setLanguageKey(state.languageFilter);
    m_parts.filter.setPropertyKey(state.propertyFilter);
    m_parts.typography.setModeKey(state.previewMode);
}

void SettingsKeeper::save(const QRect &geometry, const QString &language)
{
    const WindowSettings::SaveOutcome outcome = WindowSettings::save(
        {geometry, language, m_widgets.sample->text(), m_widgets.size->value(),
         m_widgets.presets->currentIndex(), m_parts.filter.languageKey(),
         m_parts.filter.propertyKey(), m_parts.typography.modeKey()});
    // Nothing was written, so neither the tag store's watcher nor the user hears of it.
    if (outcome == WindowSettings::SaveOutcome::Unchanged)
        return;
    // Marked for a failed write as well, for any outcome but Unchanged.
    m_parts.tags.noteOwnWrite();
    reportWhileShown(outcome == WindowSettings::SaveOutcome::Written, WindowSettings::path());
}

SettingsKeeper::Entries SettingsKeeper::entries() const
{
    return {m_widgets.search->text(), m_widgets.sample->text(), m_widgets.size->value(),
            m_widgets.presets->currentIndex()};
}

// The sample text goes back untranslated, after the preset, which would overwrite it.
void SettingsKeeper::putBack(const Entries &entries)
{
    choosePreset(entries.preset);
    m_widgets.search->setText(entries.search);
    m_widgets.sample->setText(entries.sample);
    m_widgets.size->setValue(entries.size);
}

void SettingsKeeper::clearEntries()
{
    m_widgets.sample->clear();
    m_parts.preview.resetSize();
    m_widgets.presets->setCurrentIndex(0);
    m_widgets.search->clear();
    m_parts.filter.setLanguageKey(QString());
    m_parts.filter.setPropertyKey(0);
    m_parts.typography.setMode(TypographyController::Mode::Sample);
}

void SettingsKeeper::recordLanguage(const QString &language, bool inWindowScope)
{
    QString failedPath;
    const bool ok = WindowSettings::recordLanguage(language, inWindowScope, &failedPath);
    // The store is told only for a window-scope write that succeeded, or that failed on the
    // window's own file.
    if (inWindowScope && (ok || failedPath == WindowSettings::path()))
        m_parts.tags.noteOwnWrite();
    report(ok, failedPath);
}

void SettingsKeeper::report(bool ok, const QString &path, bool mayAsk)
{
    if (ok) {
        // A success never opens a box.
        m_settings.noteWrite(true, false);
        return;
    }
    const QString text = WindowSettings::writeFailureText(path);
    m_parts.status.show(text);
    // The status line shows every failure; noteWrite answers whether the box may open now.
    if (m_settings.noteWrite(false, mayAsk))
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"), text);
}

void SettingsKeeper::reportWhileShown(bool ok, const QString &path)
{
    // A write made while the window is hidden or closing never opens a box.
    report(ok, path, m_window->isVisible() && !m_closing);
}

void SettingsKeeper::showProblems(const QList<SettingsFileCheck> &problems)
{
    if (!problems.isEmpty())
        m_parts.status.show(WindowSettings::problemsText(problems));
}

void SettingsKeeper::choosePreset(int index)
{
    // An index outside the list, -1 included, leaves the box where the refill put it.
    if (index >= 0 && index < m_widgets.presets->count())
        m_widgets.presets->setCurrentIndex(index);
}

} // namespace quillary
