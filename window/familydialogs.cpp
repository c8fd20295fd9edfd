#include "window/familydialogs.h"

#include "core/familyfacts.h"
#include "core/similarity/appearanceindex.h"
#include "core/listexport.h"
#include "core/typography.h"
#include "widgets/charmapdialog.h"
#include "widgets/comparedialog.h"
#include "widgets/glyphinspector.h"
#include "widgets/similarfontsdialog.h"
#include "widgets/slicedwork.h"
#include "window/familydescriptions.h"
#include "window/familylist.h"
#include "window/listexporter.h"
#include "window/messages.h"
#include "window/previewpanel.h"
#include "window/statusline.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHash>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>

namespace quillary {

FamilyDialogs::FamilyDialogs(QWidget *window, FamilyList &list, FamilyDescriptions &descriptions,
                             const PreviewPanel &preview, StatusLine &status,
                             std::function<void(const QStringList &)> showInList)
    : m_window(window)
    , m_list(list)
    , m_descriptions(descriptions)
    , m_preview(preview)
    , m_status(status)
    , m_showInList(std::move(showInList))
{
}

// Works on the list's selection, not on its current item, so that any number of families can
// be laid side by side. Only the first families get a sample: every sample builds font engines
// of its own, and thousands of them would keep the dialog from opening for minutes.
void FamilyDialogs::compareSelected()
{
    const QStringList selected = m_list.selectedFamilies();
    if (selected.size() < 2) {
        askPlain(m_window, QMessageBox::Warning, QCoreApplication::translate("MainWindow", "警告"),
                 QCoreApplication::translate("MainWindow", "请至少选择两种字体进行比较"));
        return;
    }
    QList<ComparedFamily> shown;
    for (const QString &family : selected.mid(0, CompareDialog::MaxSamples)) {
        shown.append({family,
                      QCoreApplication::translate("MainWindow", "样式: %1 | 分类: %2")
                          .arg(m_descriptions.style(family), m_descriptions.category(family)),
                      regularFaceFile(family)});
    }
    const QString limitNote =
        selected.size() > shown.size()
            ? QCoreApplication::translate("MainWindow", "只显示前 %n 种字体", nullptr, int(shown.size()))
            : QString();
    CompareDialog dialog(QCoreApplication::translate("MainWindow", "字体比较"), m_window);
    dialog.setSamples(m_preview.sampleText(), shown, limitNote, m_preview.typography(),
                      m_preview.pointSize());
    dialog.exec();
}

void FamilyDialogs::showCharacterMap(const QString &family)
{
    CharMapDialog dialog(family, QCoreApplication::translate("MainWindow", "字符映射表 - ") + family,
                         m_window);
    dialog.setInspectorContext(m_preview.typography().axes, m_list.families());
    dialog.exec();
}

void FamilyDialogs::showGlyphInspector(const QString &family)
{
    const FaceFile face = regularFaceFile(family);
    if (!face.isValid()) {
        askPlain(m_window, QMessageBox::Warning, QCoreApplication::translate("MainWindow", "警告"),
                 //: %1 is a font family name
                 QCoreApplication::translate("MainWindow", "“%1”没有可以检查字形的字体文件。")
                     .arg(family));
        return;
    }
    GlyphInspector inspector(face, family, m_preview.typography().axes, m_window);
    inspector.setOverlayFamilies(m_list.families());
    inspector.exec();
}

QList<RankedFamily> FamilyDialogs::rankSimilar(const QString &family)
{
    AppearanceIndex &index = m_descriptions.appearances();
    return rankSimilarFamilies(family, m_list.families(),
                               [&index](const QString &name) { return index.appearance(name); });
}

// The worker measures in the background from start-up on; a search before it is through
// measures the rest here too, behind a progress dialog. Cancelled, the search ranks what is
// measured and lists the rest as not measured.
bool FamilyDialogs::measureForSimilar(const QString &family)
{
    AppearanceIndex &index = m_descriptions.appearances();
    index.measureNow(family);
    QStringList missing;
    for (const QString &name : m_list.families()) {
        if (!index.isMeasured(name))
            missing.append(name);
    }
    if (missing.isEmpty())
        return true;
    // The worker takes the families from the front, reading most from the face cache; this
    // thread takes them from the back, so that the two meet instead of measuring the same ones.
    std::reverse(missing.begin(), missing.end());
    return runSliced(
        m_window, missing,
        [&index](const QString &name) {
            if (!index.isMeasured(name))
                index.measureNow(name);
        },
        {QCoreApplication::translate("MainWindow", "正在测量字体外观…"),
         QCoreApplication::translate("MainWindow", "取消")});
}

QStringList FamilyDialogs::similarFamilies(const QString &family)
{
    measureForSimilar(family);
    return rankedNames(rankSimilar(family));
}

void FamilyDialogs::showSimilar(const QString &family)
{
    if (!measureForSimilar(family))
        m_status.show(QCoreApplication::translate("MainWindow", "外观测量已取消，未测量的字体排在最后"));
    const QList<RankedFamily> ranked = rankSimilar(family);
    if (ranked.isEmpty()) {
        askPlain(m_window, QMessageBox::Information,
                 QCoreApplication::translate("MainWindow", "查找结果"),
                 QCoreApplication::translate("MainWindow", "未找到相似字体"));
        return;
    }
    SimilarSamples samples;
    samples.typedText = m_preview.typedText();
    samples.categoryText = &FamilyDescriptions::categoryText;
    SimilarFontsDialog dialog(m_window);
    dialog.setResult(family,
                     QCoreApplication::translate("MainWindow", "与 '%1' 相似的字体:\n\n").arg(family),
                     ranked, samples);
    QObject::connect(&dialog, &SimilarFontsDialog::showInListRequested, &dialog,
                     [this](const QStringList &families) { m_showInList(families); });
    dialog.exec();
}

// The file is written beside the target and then renamed over it, which would replace a device
// node or a pipe with a plain file (as root, even /dev/null). A failed write must not look like
// an export: no question, and the old file stays as it was.
void FamilyDialogs::exportList()
{
    const QString fileName = QFileDialog::getSaveFileName(
        m_window, QCoreApplication::translate("MainWindow", "导出字体列表"),
        QStringLiteral("font_list_export.html"),
        QCoreApplication::translate("MainWindow", "HTML文件 (*.html);;CSV文件 (*.csv);;文本文件 (*.txt)"));
    if (fileName.isEmpty())
        return;
    if (!isReplaceableExportTarget(fileName)) {
        askPlain(
            m_window, QMessageBox::Warning, QCoreApplication::translate("MainWindow", "警告"),
            //: %1 is the path the user chose for the exported list
            QCoreApplication::translate("MainWindow", "“%1”不是普通文件（可能是设备或管道），不能用来保存导出的列表。")
                .arg(fileName));
        m_status.show(QCoreApplication::translate("MainWindow", "导出失败"));
        return;
    }
    if (!m_descriptions.measureAll(m_window, m_list.families()))
        return;
    if (!writeListExport(fileName, fontListExportText(fileName, m_list, m_descriptions))) {
        m_status.show(QCoreApplication::translate("MainWindow", "导出失败"));
        return;
    }
    m_status.show(QCoreApplication::translate("MainWindow", "字体列表已导出"));
    if (askPlain(m_window, QMessageBox::Question, QCoreApplication::translate("MainWindow", "导出完成"),
                 QCoreApplication::translate("MainWindow", "是否打开导出的文件？"),
                 QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

} // namespace quillary
