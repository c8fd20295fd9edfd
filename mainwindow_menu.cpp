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
#include <QLibraryInfo>
#include <QMenu>
#include <QSettings>
#include <QTranslator>

namespace keys = quillary::settings;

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
    connect(forAllPrograms, &QAction::toggled, this, &MainWindow::setInstallsForAllPrograms);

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
