#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::setupMainMenu()
{
}

void MainWindow::onMenuButtonClicked()
{
}

void MainWindow::loadSettings()
{
}

void MainWindow::saveSettings()
{
}

void MainWindow::onResetApplication()
{
}

void MainWindow::performReset()
{
}

void MainWindow::initLanguage()
{
    loadLanguage(QStringLiteral("zh_CN"));
}

void MainWindow::loadLanguage(QString language)
{
    m_currentLanguage = language;
    ui->retranslateUi(this);
    initPresetComboBox();
    setupMainMenu();
    loadFontList();
}

void MainWindow::onMenuHelpAbout()
{
}
