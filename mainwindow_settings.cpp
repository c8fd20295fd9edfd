#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "core/applicationfont.h"
#include "core/glyphfallback.h"
#include "core/language.h"
#include "core/settingskeys.h"
#include "core/tagstoreedit.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRect>
#include <QScreen>
#include <QSettings>
#include <QTranslator>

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

// The menu is rebuilt on every language load so that its texts follow the catalogue. A rebuild
// can be started from one of the old menu's own actions, so the old menu is only scheduled for
// deletion: deleting it while it is still delivering its triggered signal would pull the menu
// out from under QMenu's own code.
void MainWindow::setupMainMenu()
{
    if (QMenu *previous = ui->menuButton->menu()) {
        ui->menuButton->setMenu(nullptr);
        previous->hide();
        previous->deleteLater();
    }

    m_mainMenu = new QMenu(this);
    auto *languages = new QActionGroup(m_mainMenu);
    languages->setExclusive(true);

    struct LanguageEntry
    {
        QString code;
        QString text;
    };
    const LanguageEntry entries[] = {
        {QStringLiteral("zh_CN"), tr("简体中文")},
        {QStringLiteral("zh_TW"), tr("繁體中文")},
        {QStringLiteral("en_US"), tr("English")},
    };
    for (const LanguageEntry &entry : entries) {
        auto *action = new QAction(entry.text, m_mainMenu);
        action->setCheckable(true);
        action->setChecked(entry.code == m_currentLanguage);
        action->setData(entry.code);
        languages->addAction(action);
        const QString code = entry.code;
        connect(action, &QAction::triggered, this, [this, code] {
            loadLanguage(code);
            recordLanguage(code);
        });
        m_mainMenu->addAction(action);
    }

    m_mainMenu->addSeparator();
    // Read from the settings each time the menu is built, so a reset (which clears them and
    // rebuilds the menu) turns it off.
    QAction *forAllPrograms = m_mainMenu->addAction(tr("为所有程序安装"));
    forAllPrograms->setObjectName(QStringLiteral("installForAllProgramsAction"));
    forAllPrograms->setCheckable(true);
    forAllPrograms->setChecked(installsForAllPrograms());
    connect(forAllPrograms, &QAction::toggled, this, [](bool on) {
        QSettings settings = windowSettings();
        settings.setValue(keys::InstallForAllPrograms, on);
        settings.sync();
    });

    m_mainMenu->addSeparator();
    QAction *reset = m_mainMenu->addAction(tr("一键重置"));
    connect(reset, &QAction::triggered, this, &MainWindow::onResetApplication);

    m_mainMenu->addSeparator();
    QAction *about = m_mainMenu->addAction(tr("关于羽墨坊"));
    connect(about, &QAction::triggered, this, &MainWindow::onMenuHelpAbout);

    ui->menuButton->setMenu(m_mainMenu);
    ui->menuButton->setStyleSheet(QStringLiteral("QPushButton::menu-indicator { image: none; }"));

    // Only the newest menu may answer a click: drop the wiring's connection and the one made by
    // the previous build before adding ours.
    disconnect(ui->menuButton, &QPushButton::clicked, nullptr, nullptr);
    QMenu *menu = m_mainMenu;
    QPushButton *button = ui->menuButton;
    connect(
        button, &QPushButton::clicked, button,
        [menu, button] { menu->exec(button->mapToGlobal(QPoint(0, button->height()))); },
        Qt::DirectConnection);
}

void MainWindow::onMenuButtonClicked()
{
    if (!m_mainMenu)
        return;
    m_mainMenu->exec(ui->menuButton->mapToGlobal(QPoint(0, ui->menuButton->height())));
}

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

void MainWindow::initLanguage()
{
    QSettings settings(QString(keys::LanguageOrganization), QString(keys::LanguageApplication));
    m_currentLanguage = quillary::language::storedCode(settings.value(keys::Language));
    loadLanguage(m_currentLanguage);
}

// A code that is not made of letters and "_" is treated as a language without catalogue: it
// is recorded like any other, but never becomes part of a file name.
void MainWindow::loadLanguage(QString language)
{
    QCoreApplication::removeTranslator(m_translator);
    QCoreApplication::removeTranslator(m_qtTranslator);

    const QString qtCatalogue = quillary::language::qtCatalogueName(language);
    if (!qtCatalogue.isEmpty()
        && m_qtTranslator->load(qtCatalogue, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_qtTranslator);

    const QString path = quillary::language::cataloguePath(language);
    if (quillary::language::isValidCode(language) && QFile::exists(path)) {
        if (m_translator->load(path))
            QCoreApplication::installTranslator(m_translator);
        else
            qWarning() << "Failed to load translation file:" << path;
    } else {
        qWarning() << "Translation file not found:" << path;
    }

    m_currentLanguage = language;
    // Before any text of the new language is laid out: a window font that cannot write it would
    // send every such text through the toolkit's own glyph fallback.
    quillary::fitApplicationFontToLanguage(language);
    quillary::GlyphFallback::shared().setLanguage(language);

    ui->retranslateUi(this);
    // The form's size label names the form's size; the slider may stand elsewhere.
    ui->fontSizeLabel->setText(tr("字号: %1").arg(ui->fontSizeSlider->value()));
    retranslateActions();
    initPresetComboBox();
    setupMainMenu();
    loadFontList();

    update();
    repaint();
}

void MainWindow::onMenuHelpAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}
