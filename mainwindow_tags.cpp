#include "mainwindow.h"
#include "ui_mainwindow.h"

void MainWindow::loadTagsAndFavorites()
{
    updateFavoriteMarks();
}

void MainWindow::saveTagsAndFavorites()
{
}

void MainWindow::onToggleFavorite()
{
}

void MainWindow::onFontDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item);
    onToggleFavorite();
}

void MainWindow::onAddCustomTag()
{
}
