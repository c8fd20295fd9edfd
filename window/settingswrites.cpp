/*
 * Runs the window's settings writes through WindowSettings and reports each outcome. A failure's
 * text goes to the status line, and a message box opens only when noteWrite allows it. A write
 * that touched the window's own file is first noted with the tag store as its own.
 */
#include "window/settingswrites.h"

#include "core/familytags.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

namespace quillary {

void SettingsWrites::save(const WindowState &state)
{
    const WindowSettings::SaveOutcome outcome = WindowSettings::save(state);
    // Nothing was written, so neither the tag store nor the user hears of it.
    if (outcome == WindowSettings::SaveOutcome::Unchanged)
        return;
    m_tags.noteOwnWrite();
    reportWhileShown(outcome == WindowSettings::SaveOutcome::Written, WindowSettings::path());
}

void SettingsWrites::recordLanguage(const QString &language, bool inWindowScope)
{
    QString failedPath;
    const bool ok = WindowSettings::recordLanguage(language, inWindowScope, &failedPath);
    // The tag store is told only when the window's file was touched: either written, or named as
    // the one that failed.
    if (inWindowScope && (ok || failedPath == WindowSettings::path()))
        m_tags.noteOwnWrite();
    report(ok, failedPath);
}

void SettingsWrites::report(bool ok, const QString &path, bool mayAsk)
{
    if (ok) {
        m_settings.noteWrite(true, false);
        return;
    }
    const QString text = WindowSettings::writeFailureText(path);
    m_status.show(text);
    if (m_settings.noteWrite(false, mayAsk))
        QMessageBox::warning(m_window, QCoreApplication::translate("MainWindow", "警告"), text);
}

void SettingsWrites::reportWhileShown(bool ok, const QString &path)
{
    report(ok, path, m_window->isVisible() && !m_closing);
}

void SettingsWrites::showProblems(const QList<SettingsFileCheck> &problems)
{
    if (!problems.isEmpty())
        m_status.show(WindowSettings::problemsText(problems));
}

} // namespace quillary
