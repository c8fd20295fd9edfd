#include "window/listexporter.h"

#include "core/familyfacts.h"
#include "core/listexport.h"
#include "window/familydescriptions.h"
#include "window/familylist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

namespace quillary {

namespace {

QList<ListExportRow> exportRows(FamilyList &list, FamilyDescriptions &descriptions)
{
    //: Favourite column of the exported font list: the family is a favourite
    const QString yes = QCoreApplication::translate("MainWindow", "是");
    //: Favourite column of the exported font list: the family is not a favourite
    const QString no = QCoreApplication::translate("MainWindow", "否");
    const QStringList families = list.families();
    QList<ListExportRow> rows;
    rows.reserve(families.size());
    // The words of each style and category, translated once for the whole list.
    QHash<int, std::pair<QString, QString>> words;
    for (const QString &family : families) {
        const QSet<QString> tags = list.tagsOfRow(family);
        const FaceStyle style = descriptions.facts().style(family);
        const int key =
            4 * int(descriptions.categoryOf(family)) + 2 * style.bold + style.italic;
        auto known = words.constFind(key);
        if (known == words.constEnd())
            known = words.insert(key, {descriptions.style(family), descriptions.category(family)});
        rows.append({family, known->first, known->second,
                     QStringList(tags.cbegin(), tags.cend()).join(QLatin1Char(';')),
                     list.isFavoriteRow(family) ? yes : no});
    }
    return rows;
}

QString htmlPage(const QList<ListExportRow> &rows)
{
    ListExportHtmlTexts texts;
    texts.title = QCoreApplication::translate("MainWindow", "字体列表");
    texts.exportTimeLabel = QCoreApplication::translate("MainWindow", "导出时间: ");
    texts.timeStamp = QDateTime::currentDateTime().toString(Qt::TextDate);
    texts.headers.name = QCoreApplication::translate("MainWindow", "字体名称");
    texts.headers.style = QCoreApplication::translate("MainWindow", "样式");
    texts.headers.category = QCoreApplication::translate("MainWindow", "分类");
    texts.headers.tags = QCoreApplication::translate("MainWindow", "标签");
    //: Column header of the exported font list: whether the family is a favourite
    texts.headers.favorite = QCoreApplication::translate("MainWindow", "收藏");
    return listAsHtml(rows, texts);
}

} // namespace

QString fontListExportText(const QString &fileName, FamilyList &list,
                           FamilyDescriptions &descriptions)
{
    const QList<ListExportRow> rows = exportRows(list, descriptions);
    switch (listExportFormat(fileName)) {
    case ListExportFormat::Html:
        return htmlPage(rows);
    case ListExportFormat::Csv:
        //: Header line of the exported CSV file; keep the commas and the line end
        return listAsCsv(rows, QCoreApplication::translate("MainWindow", "字体名称,样式,分类,标签,收藏\n"));
    case ListExportFormat::Text:
        break;
    }
    return listAsText(rows);
}

} // namespace quillary
