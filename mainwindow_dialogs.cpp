#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/familyfacts.h"
#include "core/familyfont.h"
#include "core/similarfonts.h"
#include "widgets/charmapdialog.h"

#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QRawFont>
#include <QScrollArea>
#include <QTableWidget>
#include <QTableWidgetItem>
#include <QVBoxLayout>

// Works on the list's selection, not on its current item, so that any number of families can
// be laid side by side.
void MainWindow::onCompareFonts()
{
    const QList<QListWidgetItem *> selected = ui->fontList->selectedItems();
    if (selected.size() < 2) {
        QMessageBox::warning(this, tr("警告"), tr("请至少选择两种字体进行比较"), QMessageBox::Ok);
        return;
    }

    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("compareDialog"));
    dialog.setWindowTitle(tr("字体比较"));
    dialog.resize(800, 600);
    auto *dialogLayout = new QVBoxLayout(&dialog);
    auto *scrollArea = new QScrollArea(&dialog);
    scrollArea->setObjectName(QStringLiteral("compareScrollArea"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("compareContent"));
    auto *contentLayout = new QVBoxLayout(content);

    const QString sample = sampleText();
    for (const QListWidgetItem *item : selected) {
        const QString family = item->text();
        // A group box title reads "&" as the mark of a keyboard shortcut; doubled it is drawn.
        auto *group = new QGroupBox(QString(family).replace(QLatin1Char('&'), QLatin1String("&&")),
                                    content);
        auto *groupLayout = new QVBoxLayout(group);

        // Plain QLabel text format (AutoText): the presets hold no tags, so their line breaks
        // show, unlike in the rich-text preview.
        auto *sampleLabel = new QLabel(sample, group);
        sampleLabel->setObjectName(QStringLiteral("sampleLabel"));
        sampleLabel->setFont(quillary::familyFont(family, 16));
        // Like the preview, the sample is shown as typed: text that looks like markup is still
        // just text to compare fonts with.
        sampleLabel->setTextFormat(Qt::PlainText);
        sampleLabel->setWordWrap(true);
        sampleLabel->setMinimumHeight(100);

        const QString style = fontStyleName(family);
        const QString category = classifyFont(family);
        auto *detailsLabel = new QLabel(tr("样式: %1 | 分类: %2").arg(style, category), group);
        detailsLabel->setObjectName(QStringLiteral("detailsLabel"));

        groupLayout->addWidget(sampleLabel);
        groupLayout->addWidget(detailsLabel);
        contentLayout->addWidget(group);
    }

    // widgetResizable stays off: the content keeps its own size hint and the scroll bars cover
    // whatever the dialog cannot show.
    scrollArea->setWidget(content);
    dialogLayout->addWidget(scrollArea);
    dialog.exec();
}

void MainWindow::onShowCharacterMap()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        showCharacterMap(*family);
}

void MainWindow::showCharacterMap(const QString &family)
{
    quillary::CharMapDialog dialog(family, tr("字符映射表 - ") + family, this);
    dialog.exec();
}

// Walks rows, not visible items: families hidden by a search or tag filter take part too.
QStringList MainWindow::findSimilarFonts(const QString &family)
{
    QStringList rows;
    rows.reserve(ui->fontList->count());
    for (int row = 0; row < ui->fontList->count(); ++row)
        rows << ui->fontList->item(row)->text();
    return quillary::sameCategoryFamilies(
        family, rows, [this](const QString &name) { return m_familyFacts->category(name); });
}

void MainWindow::onFindSimilarFonts()
{
    const std::optional<QString> current = currentFamilyOrWarn();
    if (!current)
        return;

    const QString family = *current;
    const QStringList similar = findSimilarFonts(family);
    if (similar.isEmpty()) {
        QMessageBox::information(this, tr("查找结果"), tr("未找到相似字体"), QMessageBox::Ok);
        return;
    }

    const QString message =
        quillary::similarFontsMessage(tr("与 '%1' 相似的字体:\n\n").arg(family), similar);
    // Plain text: family names come from font files, and markup or entities in one of them
    // would otherwise be drawn as formatting (and its line breaks folded away).
    QMessageBox box(QMessageBox::Information, tr("相似字体"), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
