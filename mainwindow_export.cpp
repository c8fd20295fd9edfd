#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/familyfacts.h"
#include "core/listexport.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHash>
#include <QListWidgetItem>
#include <QMessageBox>
#include <QUrl>

// Every row is exported, hidden ones too: the search and the tag filter only hide rows.
void MainWindow::onExportFontList()
{
    const QString fileName = QFileDialog::getSaveFileName(
        this, tr("导出字体列表"), QStringLiteral("font_list_export.html"),
        tr("HTML文件 (*.html);;CSV文件 (*.csv);;文本文件 (*.txt)"));
    if (fileName.isEmpty())
        return;
    // The file is written beside the target and then renamed over it, which would replace a
    // device node or a pipe with a plain file (as root, even /dev/null).
    if (!quillary::isReplaceableExportTarget(fileName)) {
        QMessageBox::warning(this, tr("警告"),
                             //: %1 is the path the user chose for the exported list
                             tr("“%1”不是普通文件（可能是设备或管道），不能用来保存导出的列表。")
                                 .arg(fileName));
        ui->state_abel->setText(tr("导出失败"));
        return;
    }
    if (!measureListedFamilies())
        return;

    //: Favourite column of the exported font list: the family is a favourite
    const QString yes = tr("是");
    //: Favourite column of the exported font list: the family is not a favourite
    const QString no = tr("否");
    QList<quillary::ListExportRow> rows;
    rows.reserve(ui->fontList->count());
    // The words of each style and category, translated once for the whole list.
    QHash<int, std::pair<QString, QString>> words;
    for (int row = 0; row < ui->fontList->count(); ++row) {
        const QString family = ui->fontList->item(row)->data(Qt::DisplayRole).toString();
        const QSet<QString> tags = tagsOfRow(family);
        const quillary::FaceStyle style = m_familyFacts->style(family);
        const int key = 4 * int(m_familyFacts->category(family)) + 2 * style.bold + style.italic;
        auto known = words.constFind(key);
        if (known == words.constEnd())
            known = words.insert(key, {fontStyleName(family), classifyFont(family)});
        rows.append({family, known->first, known->second,
                     QStringList(tags.cbegin(), tags.cend()).join(QLatin1Char(';')),
                     isFavouriteRow(family) ? yes : no});
    }

    QString text;
    switch (quillary::listExportFormat(fileName)) {
    case quillary::ListExportFormat::Html: {
        quillary::ListExportHtmlTexts texts;
        texts.title = tr("字体列表");
        texts.exportTimeLabel = tr("导出时间: ");
        texts.timeStamp = QDateTime::currentDateTime().toString(Qt::TextDate);
        texts.headers.name = tr("字体名称");
        texts.headers.style = tr("样式");
        texts.headers.category = tr("分类");
        texts.headers.tags = tr("标签");
        //: Column header of the exported font list: whether the family is a favourite
        texts.headers.favorite = tr("收藏");
        text = quillary::listAsHtml(rows, texts);
        break;
    }
    case quillary::ListExportFormat::Csv:
        //: Header line of the exported CSV file; keep the commas and the line end
        text = quillary::listAsCsv(rows, tr("字体名称,样式,分类,标签,收藏\n"));
        break;
    case quillary::ListExportFormat::Text:
        text = quillary::listAsText(rows);
        break;
    }

    // A failed write must not look like an export: no question, and the old file stays as it was.
    if (!quillary::writeListExport(fileName, text)) {
        ui->state_abel->setText(tr("导出失败"));
        return;
    }

    ui->state_abel->setText(tr("字体列表已导出"));
    if (QMessageBox::question(this, tr("导出完成"), tr("是否打开导出的文件？"),
                              QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}
