#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "core/applicationfont.h"
#include "core/glyphfallback.h"
#include "core/language.h"
#include "core/settingskeys.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDebug>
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

bool isOnSomeScreen(const QRect &geometry)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&geometry](const QScreen *screen) {
        return screen->availableGeometry().intersects(geometry);
    });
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
        connect(action, &QAction::triggered, this, [this, code] { loadLanguage(code); });
        m_mainMenu->addAction(action);
    }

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

    // A value that is present but unusable falls back to the same default as a missing one. So
    // does a place on no screen (saved on a monitor that is gone, or damaged): the window has
    // no frame, and the user could never drag it back.
    QRect geometry = settings.value(keys::WindowGeometry, DefaultGeometry).toRect();
    if (!geometry.isValid() || !isOnSomeScreen(geometry))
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

void MainWindow::saveSettings()
{
    QSettings settings = windowSettings();
    settings.setValue(keys::WindowGeometry, geometry());
    settings.setValue(keys::Language, m_currentLanguage);
    settings.setValue(keys::PreviewLastText, ui->textEdit->text());
    settings.setValue(keys::PreviewFontSize, ui->fontSizeSlider->value());
    settings.setValue(keys::PreviewPresetIndex, ui->presetComboBox->currentIndex());
    settings.setValue(keys::PreviewLanguageFilter, m_languageFilterKey);
    settings.sync();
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
    {
        QSettings settings = windowSettings();
        settings.clear();
        settings.sync();
    }

    m_fontTags.clear();
    m_favoriteFonts.clear();
    saveTagsAndFavorites();

    ui->textEdit->clear();
    ui->fontSizeSlider->setValue(DefaultFontSize);
    ui->presetComboBox->setCurrentIndex(0);
    ui->searchEdit->clear();
    m_languageFilterKey.clear();

    m_currentLanguage = quillary::language::defaultCode();
    loadLanguage(m_currentLanguage);

    loadFontList();

    ui->state_abel->setText(tr("应用已重置到初始状态"));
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
    {
        QSettings settings(QString(keys::LanguageOrganization),
                           QString(keys::LanguageApplication));
        settings.setValue(keys::Language, language);
    }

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
