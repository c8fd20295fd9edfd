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

// The sample text of the preview and the comparison dialog: what the user typed, or the current
// preset's text while the box is empty.
QString MainWindow::sampleText() const
{
    const QString typed = ui->textEdit->text();
    if (!typed.isEmpty())
        return typed;
    return ui->presetComboBox->currentData(Qt::UserRole).toString();
}
