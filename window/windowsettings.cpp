/*
 * Reads and writes the window's QSettings scope, always opened through open(), and keeps track of
 * write failures within a run. load() fills a WindowState, falling back per key, and save() writes
 * only the keys that differ before syncing once. recordLanguage() writes the language scope first
 * and, if asked, the window's scope next. The boolean preferences parse every section before
 * reading, so their keys are found in any section. noteWrite() is the only member that uses
 * instance state; it turns a stream of write results into at most one message box for each object.
 */
#include "window/windowsettings.h"

#include "core/language.h"
#include "core/settingsfile.h"
#include "core/settingskeys.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace quillary {

namespace keys = settings;

namespace {

// The fallback place, also used when no geometry is stored; its size is the frame's minimum of 960
// by 600.
const QRect DefaultGeometry(100, 100, 960, 600);

// Anything but a usable place (saved on a monitor that is gone, damaged, 16,777,215 pixels
// high) would give a frameless window the user can neither see whole nor drag back.
bool isUsableGeometry(const QRect &geometry, const QSize &minimum, const QSize &maximum)
{
    // isValid() rejects empty and inverted rectangles. The bounds are inclusive, so a place
    // exactly at the minimum or maximum size passes.
    if (!geometry.isValid() || geometry.width() < minimum.width()
        || geometry.height() < minimum.height() || geometry.width() > maximum.width()
        || geometry.height() > maximum.height())
        return false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    // A single screen must both overlap the place and be at least as large as it. Example: a
    // 1200x800 place at (1900,100), with two 1920x1080 screens side by side, overlaps the first
    // screen and fits its size, so it is usable. A place bigger than each screen is refused even
    // when two screens together would hold it. With no screens at all, any_of gives false.
    return std::any_of(screens.cbegin(), screens.cend(), [&geometry](const QScreen *screen) {
        const QRect available = screen->availableGeometry();
        return available.intersects(geometry) && geometry.width() <= available.width()
               && geometry.height() <= available.height();
    });
}

// Writes what was set on the settings object and tells whether it reached the file.
bool synced(QSettings &settings)
{
    // sync() writes the pending changes and rereads the file; status() then reports whether that
    // write or read failed.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace

QSettings WindowSettings::open()
{
    return QSettings(QString(keys::Organization), QString(keys::Application));
}

QString WindowSettings::path()
{
    // Opens a throwaway object only to ask where its file lies.
    return open().fileName();
}

WindowState WindowSettings::load(const QSize &minimum, const QSize &maximum)
{
    // The file's sections are left to QSettings' own lazy parse: parsing them all would cost
    // start-up about 300 ms with 50,000 tagged families. A key it looks up in the wrong section
    // (see parseAllSections()) reads as missing and keeps its default.
    const QSettings settings = open();
    WindowState state;
    // The default applies only to a missing key. A stored value that is not a rectangle converts
    // to an empty QRect, which isUsableGeometry() then rejects.
    state.geometry = settings.value(keys::WindowGeometry, DefaultGeometry).toRect();
    if (!isUsableGeometry(state.geometry, minimum, maximum))
        state.geometry = DefaultGeometry;
    state.language = language::storedCode(settings.value(keys::Language));
    state.lastText = settings.value(keys::PreviewLastText, QString()).toString();
    bool sizeOk = false;
    // A stored non-number such as "abc" clears sizeOk, and the default replaces the 0 that toInt()
    // returns.
    state.fontSize =
        settings.value(keys::PreviewFontSize, keys::DefaultPreviewFontSize).toInt(&sizeOk);
    if (!sizeOk)
        state.fontSize = keys::DefaultPreviewFontSize;
    bool indexOk = false;
    // Unlike the font size, a non-number becomes -1, distinct from the 0 that a missing key gives.
    state.presetIndex = settings.value(keys::PreviewPresetIndex, 0).toInt(&indexOk);
    if (!indexOk)
        state.presetIndex = -1;
    const QVariant filter = settings.value(keys::PreviewLanguageFilter);
    // Only a value stored as a string is taken; any other type, or a missing key, gives an empty
    // string.
    state.languageFilter =
        filter.typeId() == QMetaType::QString ? filter.toString() : QString();
    bool propertyOk = false;
    state.propertyFilter = settings.value(keys::PreviewPropertyFilter, 0).toInt(&propertyOk);
    if (!propertyOk)
        state.propertyFilter = 0;
    state.previewMode = settings.value(keys::PreviewMode).toString();
    return state;
}

WindowSettings::SaveOutcome WindowSettings::save(const WindowState &state)
{
    // As in load(), not every section is parsed first: a key looked up in the wrong section
    // reads as missing, and is then only written again.
    QSettings settings = open();
    const std::pair<QLatin1StringView, QVariant> values[] = {
        {keys::WindowGeometry, state.geometry},
        {keys::Language, state.language},
        {keys::PreviewLastText, state.lastText},
        {keys::PreviewFontSize, state.fontSize},
        {keys::PreviewPresetIndex, state.presetIndex},
        {keys::PreviewLanguageFilter, state.languageFilter},
        {keys::PreviewPropertyFilter, state.propertyFilter},
        {keys::PreviewMode, state.previewMode},
    };
    bool changed = false;
    for (const auto &[key, value] : values) {
        // The comparison is made in the new value's type: a stored "14" read back as a string
        // converts to 14 and equals an int 14, so it is not written. A missing key or a failed
        // conversion counts as a change.
        QVariant stored = settings.value(key);
        if (stored.isValid() && stored.convert(value.metaType()) && stored == value)
            continue;
        settings.setValue(key, value);
        changed = true;
    }
    // Nothing differs, so there is no sync and the file is not rewritten.
    if (!changed)
        return SaveOutcome::Unchanged;
    return synced(settings) ? SaveOutcome::Written : SaveOutcome::Failed;
}

bool WindowSettings::recordLanguage(const QString &language, bool inWindowScope,
                                    QString *failedPath)
{
    // The language scope is written and synced first. If that fails, the window's scope is left
    // untouched and failedPath names the language scope's file.
    QSettings recorded(QString(keys::LanguageOrganization), QString(keys::LanguageApplication));
    recorded.setValue(keys::Language, language);
    if (!synced(recorded)) {
        *failedPath = recorded.fileName();
        return false;
    }
    if (!inWindowScope)
        return true;
    QSettings settings = open();
    settings.setValue(keys::Language, language);
    if (!synced(settings)) {
        *failedPath = settings.fileName();
        return false;
    }
    return true;
}

bool WindowSettings::installsForAllPrograms()
{
    QSettings settings = open();
    // Every section is parsed first, so this key is found whichever section holds it, at the cost
    // that load() avoids.
    parseAllSections(settings);
    return settings.value(keys::InstallForAllPrograms, false).toBool();
}

void WindowSettings::setInstallsForAllPrograms(bool on)
{
    QSettings settings = open();
    settings.setValue(keys::InstallForAllPrograms, on);
    settings.sync();
}

bool WindowSettings::showsOwnFontNames()
{
    QSettings settings = open();
    parseAllSections(settings);
    return settings.value(keys::OwnFontNames, true).toBool();
}

void WindowSettings::setShowsOwnFontNames(bool on)
{
    QSettings settings = open();
    settings.setValue(keys::OwnFontNames, on);
    settings.sync();
}

void WindowSettings::forgetOwnFontNames()
{
    QSettings settings = open();
    // With the key removed, showsOwnFontNames() falls back to its default, true.
    settings.remove(keys::OwnFontNames);
    settings.sync();
}

QString WindowSettings::problemsText(const QList<SettingsFileCheck> &problems)
{
    QStringList texts;
    for (const SettingsFileCheck &problem : problems) {
        const QString path = QDir::toNativeSeparators(problem.path);
        // Any outcome other than MovedAside is worded as a file that is not regular and was not
        // opened.
        if (problem.outcome == SettingsFileCheck::MovedAside)
            texts << QCoreApplication::translate(
                         "MainWindow", "设置文件 %1 已损坏，已改名为 %2，以默认设置启动。")
                         .arg(path, QDir::toNativeSeparators(problem.movedTo));
        else
            texts << QCoreApplication::translate(
                         "MainWindow",
                         "设置文件 %1 不是普通文件，未打开，以默认设置启动；本次更改不会保存。")
                         .arg(path);
    }
    // The messages are joined into one line with spaces; an empty list gives an empty string.
    return texts.join(QLatin1Char(' '));
}

QString WindowSettings::writeFailureText(const QString &path)
{
    return QCoreApplication::translate(
               "MainWindow",
               "无法保存设置：%1 无法写入。更改暂时保留在内存中，下次编辑或关闭时会再试。")
        .arg(QDir::toNativeSeparators(path));
}

// Trace with mayAsk true: a first failure returns true; a second returns false; a success clears
// m_failed; a later failure returns false, because m_failureShown stays set. A first failure with
// mayAsk false sets m_failed, so no box appears until a success resets it.
bool WindowSettings::noteWrite(bool ok, bool mayAsk)
{
    if (ok) {
        m_failed = false;
        return false;
    }
    const bool firstTime = !m_failed;
    m_failed = true;
    if (!firstTime || !mayAsk || m_failureShown)
        return false;
    m_failureShown = true;
    return true;
}

} // namespace quillary
