#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::onInstallFont()
{
}

void MainWindow::onUninstallFont()
{
}

void MainWindow::onExportFontFiles()
{
}
