#include "window/infopanel.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/glyphfallback.h"
#include "core/installedfonts.h"
#include "core/tagstore.h"
#include "window/familydescriptions.h"
#include "window/familylist.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace quillary {

namespace {

// The size range of a face, as the font database lists it: the family's real sizes for a
// bitmap face, the toolkit's standard sizes for a scalable one. An unknown name is described by
// its substitute, like the panel's metric lines.
QList<int> sizeRangeOf(const FaceFigures &face)
{
    QList<int> sizes = QFontDatabase::pointSizes(face.family, face.styleName);
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    return sizes;
}

} // namespace

InfoPanel::InfoPanel(QTextEdit *edit, FamilyDescriptions &descriptions, const FamilyList &list,
                     const InstalledFonts &installed, FontPropertyCache &properties)
    : m_edit(edit)
    , m_descriptions(descriptions)
    , m_list(list)
    , m_installed(installed)
    , m_properties(properties)
{
}

void InfoPanel::show(const QString &family, const QString &language)
{
    if (family.isEmpty()) {
        m_toolTipLines.clear();
        m_edit->setPlainText(
            QCoreApplication::translate("MainWindow", "未选择字体：没有字体符合当前的筛选条件"));
        return;
    }
    // From the family's file where it can be read: a font engine costs a fontconfig match over
    // every installed face, and the preview builds the one at its own size anyway.
    const FaceFigures face = m_descriptions.facts().figures(family);
    const QList<int> sizes = sizeRangeOf(face);
    const auto [smallest, largest] = std::minmax_element(sizes.cbegin(), sizes.cend());

    QString info;
    m_toolTipLines.clear();
    info += QCoreApplication::translate("MainWindow", "字体家族: %1\n").arg(family);
    info += QCoreApplication::translate("MainWindow", "样式: %1\n")
                .arg(m_descriptions.style(family));
    info += QCoreApplication::translate("MainWindow", "字号范围: %1 - %2\n")
                .arg(*smallest)
                .arg(*largest);
    info += QCoreApplication::translate("MainWindow", "行高: %1\n").arg(face.metrics.height);
    // The same figures as the category: a bitmap face's widths come from its own glyphs.
    const bool fixedWidth = face.metrics.averageCharWidth == face.metrics.maxWidth;
    info += QCoreApplication::translate("MainWindow", "固定宽度: %1\n")
                .arg(fixedWidth ? QCoreApplication::translate("MainWindow", "是")
                                : QCoreApplication::translate("MainWindow", "否"));
    info += QCoreApplication::translate("MainWindow", "ascent: %1, descent: %2\n")
                .arg(face.metrics.ascent)
                .arg(face.descent);

    const QSet<QString> tags = m_list.tagsOfRow(family);
    if (!tags.isEmpty()) {
        QStringList tagList;
        for (const QString &tag : tags)
            tagList.append(displayedTag(tag));
        info += QCoreApplication::translate("MainWindow", "标签: %1\n")
                    .arg(tagList.join(QStringLiteral(", ")));
    }
    const QString file = m_installed.fileOf(family);
    if (!file.isEmpty())
        info += QCoreApplication::translate("MainWindow", "文件位置: %1\n").arg(file);

    info += QCoreApplication::translate("MainWindow", "分类: %1\n")
                .arg(m_descriptions.category(family));
    FontCoverage &coverage = m_descriptions.facts().coverage();
    const int entry = coverage.entryOf(family);
    append(info, languageInfoLine(coverage.languagesOf(entry), entry != FontCoverage::UnknownEntry,
                                  language));
    const FontMetadata metadata = m_reader.read(coverage.facesOf(entry), language);
    for (const InfoLine &line : fontMetadataLines(metadata))
        append(info, line);
    if (metadata.isRead)
        m_properties.insert(family, metadata.properties);

    m_edit->setPlainText(info);
    markFallbackRuns();
    markToolTips();
}

void InfoPanel::append(QString &text, const InfoLine &line)
{
    if (!line.toolTip.isEmpty())
        m_toolTipLines.append({int(text.size()), line});
    text += line.text + QLatin1Char('\n');
}

// A character format's tooltip is what the text edit shows over those characters.
void InfoPanel::markToolTips()
{
    QTextDocument *document = m_edit->document();
    for (const auto &[start, line] : std::as_const(m_toolTipLines)) {
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(start + int(line.text.size()), QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setToolTip(line.toolTip);
        cursor.mergeCharFormat(format);
    }
}

void InfoPanel::markFallbackRuns()
{
    QTextDocument *document = m_edit->document();
    const QString text = document->toPlainText();
    const QFont font = document->defaultFont();
    for (const QTextLayout::FormatRange &range : fallbackText(text, font).formats) {
        if (range.format.font().families() == font.families())
            continue;
        QTextCursor cursor(document);
        cursor.setPosition(range.start);
        cursor.setPosition(range.start + range.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontFamilies(range.format.font().families());
        cursor.mergeCharFormat(format);
    }
}

} // namespace quillary
