#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/familyfacts.h"
#include "core/familyfont.h"
#include "core/similarfonts.h"
#include "widgets/charmapdialog.h"
#include "widgets/comparedialog.h"

#include <QDialog>
#include <QFont>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QRawFont>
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

    // Only the first families get a sample: every sample builds font engines of its own, and
    // thousands of them would keep the dialog from opening for minutes.
    QList<quillary::ComparedFamily> shown;
    for (const QListWidgetItem *item : selected) {
        if (shown.size() == quillary::CompareDialog::MaxSamples)
            break;
        const QString family = item->text();
        shown.append({family, tr("样式: %1 | 分类: %2").arg(fontStyleName(family), classifyFont(family))});
    }
    const QString limitNote = selected.size() > shown.size()
                                  ? tr("只显示前 %n 种字体", nullptr, int(shown.size()))
                                  : QString();

    quillary::CompareDialog dialog(tr("字体比较"), this);
    dialog.setSamples(sampleText(), shown, limitNote);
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
    if (!measureListedFamilies())
        return;
    const QStringList similar = findSimilarFonts(family);
    if (similar.isEmpty()) {
        QMessageBox::information(this, tr("查找结果"), tr("未找到相似字体"), QMessageBox::Ok);
        return;
    }

    showSimilarFonts(family, similar);
}

// A box that fits on the screen whatever the number of names: beyond the first names one line
// says how many more there are, and the details hold the whole list to scroll through and copy.
void MainWindow::showSimilarFonts(const QString &family, const QStringList &similar)
{
    const int more = int(similar.size()) - quillary::SimilarFontsShown;
    const QString message = quillary::similarFontsShortMessage(
        tr("与 '%1' 相似的字体:\n\n").arg(family), similar, tr("…另有 %n 种字体", nullptr, more));
    // Plain text: family names come from font files, and markup or entities in one of them
    // would otherwise be drawn as formatting (and its line breaks folded away).
    QMessageBox box(QMessageBox::Information, tr("相似字体"), message, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    if (more > 0)
        box.setDetailedText(quillary::similarFontsDetails(similar));
    box.exec();
}
