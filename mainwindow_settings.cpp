#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/language.h"
#include "core/settingskeys.h"
#include "core/tagstoreedit.h"

#include <QDir>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QSettings>

#include <algorithm>

namespace keys = quillary::settings;

namespace {

constexpr int DefaultFontSize = 24;
const QRect DefaultGeometry(100, 100, 960, 600);

QSettings windowSettings()
{
    return QSettings(QString(keys::Organization), QString(keys::Application));
}

// A place is usable when its size is one the window can take and some screen has room for it
// where it lies. Anything else (saved on a monitor that is gone, damaged, 16,777,215 pixels
// high) would give a frameless window the user can neither see whole nor drag back.
bool isUsableGeometry(const QRect &geometry, const QSize &minimum, const QSize &maximum)
{
    if (!geometry.isValid() || geometry.width() < minimum.width()
        || geometry.height() < minimum.height() || geometry.width() > maximum.width()
        || geometry.height() > maximum.height())
        return false;
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&geometry](const QScreen *screen) {
        const QRect available = screen->availableGeometry();
        return available.intersects(geometry) && geometry.width() <= available.width()
               && geometry.height() <= available.height();
    });
}

// Writes what was set on the settings object and tells whether it reached the file.
bool synced(QSettings &settings)
{
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace


// Keys are restored in the order they are saved. The language load refills the presets and so
// makes the first preset current; the stored text therefore survives only when the stored
// preset index is 0, because another index replaces it with that preset's text.
void MainWindow::loadSettings()
{
    QSettings settings = windowSettings();

    // A value that is present but unusable falls back to the same default as a missing one.
    QRect geometry = settings.value(keys::WindowGeometry, DefaultGeometry).toRect();
    if (!isUsableGeometry(geometry, minimumSize(), maximumSize()))
        geometry = DefaultGeometry;
    setGeometry(geometry);

    m_currentLanguage = quillary::language::storedCode(settings.value(keys::Language));
    loadLanguage(m_currentLanguage);

    const QString lastText = settings.value(keys::PreviewLastText, QString()).toString();
    if (!lastText.isEmpty())
        ui->textEdit->setText(lastText);

    bool sizeOk = false;
    int fontSize = settings.value(keys::PreviewFontSize, DefaultFontSize).toInt(&sizeOk);
    if (!sizeOk)
        fontSize = DefaultFontSize;
    ui->fontSizeSlider->setValue(fontSize);

    bool indexOk = false;
    const int presetIndex = settings.value(keys::PreviewPresetIndex, 0).toInt(&indexOk);
    if (indexOk && presetIndex >= 0 && presetIndex < ui->presetComboBox->count())
        ui->presetComboBox->setCurrentIndex(presetIndex);

    // Applied with the list, which knows the languages its families cover.
    const QVariant languageFilter = settings.value(keys::PreviewLanguageFilter);
    m_languageFilterKey = languageFilter.typeId() == QMetaType::QString
                              ? languageFilter.toString()
                              : QString();
}

// Values equal to the stored ones are not set again: any change makes QSettings rewrite the
// whole file, tag store included, which for a large store is most of the cost of closing.
void MainWindow::saveSettings()
{
    QSettings settings = windowSettings();
    const std::pair<QLatin1StringView, QVariant> values[] = {
        {keys::WindowGeometry, geometry()},
        {keys::Language, m_currentLanguage},
        {keys::PreviewLastText, ui->textEdit->text()},
        {keys::PreviewFontSize, ui->fontSizeSlider->value()},
        {keys::PreviewPresetIndex, ui->presetComboBox->currentIndex()},
        {keys::PreviewLanguageFilter, m_languageFilterKey},
    };
    bool changed = false;
    for (const auto &[key, value] : values) {
        QVariant stored = settings.value(key);
        if (stored.isValid() && stored.convert(value.metaType()) && stored == value)
            continue;
        settings.setValue(key, value);
        changed = true;
    }
    if (!changed)
        return;
    const bool ok = synced(settings);
    if (m_tagStore)
        m_tagStore->noteOwnWrite();
    reportSettingsWrite(ok, settings.fileName(), isVisible() && !m_closing);
}

// The language is recorded only when the user picks one, never by start-up's loads: in the
// language scope read first, and in the window's scope that decides, so that a process killed
// before it could close still starts in the language last chosen.
void MainWindow::recordLanguage(const QString &language, bool inWindowScope)
{
    QSettings recorded(QString(keys::LanguageOrganization), QString(keys::LanguageApplication));
    recorded.setValue(keys::Language, language);
    bool ok = synced(recorded);
    if (ok && inWindowScope) {
        QSettings settings = windowSettings();
        settings.setValue(keys::Language, language);
        ok = synced(settings);
        if (m_tagStore)
            m_tagStore->noteOwnWrite();
        reportSettingsWrite(ok, settings.fileName());
    } else {
        reportSettingsWrite(ok, recorded.fileName());
    }
}

// Said in the header every time, and once per run in a message box, which is never opened while
// the window closes. A write that works again ends the warning: a later failure is told anew.
void MainWindow::reportSettingsWrite(bool ok, const QString &path, bool mayAsk)
{
    if (ok) {
        m_settingsWriteFailed = false;
        return;
    }
    const QString text =
        tr("无法保存设置：%1 无法写入。更改暂时保留在内存中，下次编辑或关闭时会再试。")
            .arg(QDir::toNativeSeparators(path));
    ui->state_abel->setText(text);
    const bool firstTime = !m_settingsWriteFailed;
    m_settingsWriteFailed = true;
    if (firstTime && mayAsk && !m_settingsWriteFailureShown) {
        m_settingsWriteFailureShown = true;
        QMessageBox::warning(this, tr("警告"), text);
    }
}

void MainWindow::showSettingsFileProblems(const QList<quillary::SettingsFileCheck> &problems)
{
    QStringList texts;
    for (const quillary::SettingsFileCheck &problem : problems) {
        const QString path = QDir::toNativeSeparators(problem.path);
        if (problem.outcome == quillary::SettingsFileCheck::MovedAside)
            texts << tr("设置文件 %1 已损坏，已改名为 %2，以默认设置启动。")
                         .arg(path, QDir::toNativeSeparators(problem.movedTo));
        else
            texts << tr("设置文件 %1 不是普通文件，未打开，以默认设置启动；本次更改不会保存。")
                         .arg(path);
    }
    if (!texts.isEmpty())
        ui->state_abel->setText(texts.join(QLatin1Char(' ')));
}

void MainWindow::onResetApplication()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("确认重置"),
        tr("确定要重置所有设置吗？这将清除所有自定义设置、收藏和标签，但不会删除已安装的字体。"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        performReset();
}

// Everything but the window's place and the fonts installed in this run goes back to a first
// start: the installed fonts are still registered with the font database, so forgetting their
// files would leave families that can no longer be uninstalled.
void MainWindow::performReset()
{
    // Under the store's lock, so that another instance's edit is not half written over it.
    const bool cleared = m_tagStore->clear();
    m_fontTags.clear();
    m_favoriteFonts.clear();
    m_storedTags = {};

    ui->textEdit->clear();
    ui->fontSizeSlider->setValue(DefaultFontSize);
    ui->presetComboBox->setCurrentIndex(0);
    ui->searchEdit->clear();
    m_languageFilterKey.clear();

    m_currentLanguage = quillary::language::defaultCode();
    loadLanguage(m_currentLanguage);
    // The window's scope stays empty until the next close, as after a first start.
    recordLanguage(m_currentLanguage, false);

    loadFontList();

    ui->state_abel->setText(tr("应用已重置到初始状态"));
    reportSettingsWrite(cleared, m_tagStore->settingsPath());
    QMessageBox::information(this, tr("重置完成"), tr("所有设置已重置成功！"), QMessageBox::Ok);
}
