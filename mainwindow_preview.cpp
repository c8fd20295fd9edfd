#include "mainwindow.h"
#include "ui_mainwindow.h"

#include <QListWidgetItem>

void MainWindow::initPresetComboBox()
{
}

void MainWindow::onTextChanged()
{
}

void MainWindow::onFontSizeChanged(int size)
{
    Q_UNUSED(size);
}

void MainWindow::onPresetTextSelected(int index)
{
    Q_UNUSED(index);
}

void MainWindow::onFontSelected(QListWidgetItem *item)
{
    Q_UNUSED(item);
}

void MainWindow::updateMenuLanguage()
{
}

void MainWindow::updateFontInfo(const QString &family)
{
    Q_UNUSED(family);
}

QString MainWindow::sampleText() const
{
    return QString();
}
