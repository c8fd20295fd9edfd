#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::onCompareFonts()
{
}

void MainWindow::onShowCharacterMap()
{
}

void MainWindow::showCharacterMap(const QString &family)
{
    Q_UNUSED(family);
}

QStringList MainWindow::findSimilarFonts(const QString &family)
{
    Q_UNUSED(family);
    return QStringList();
}

void MainWindow::onFindSimilarFonts()
{
}
