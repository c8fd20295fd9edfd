#include "window/infopanel.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/glyphfallback.h"
#include "core/installedfonts.h"
#include "core/language.h"
#include "core/tagstore.h"
#include "window/familydescriptions.h"
#include "window/familyfilter.h"
#include "window/familylist.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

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
                     const InstalledFonts &installed, const FamilyFilter &filter)
    : m_edit(edit)
    , m_descriptions(descriptions)
    , m_list(list)
    , m_installed(installed)
    , m_filter(filter)
{
}

void InfoPanel::show(const QString &family, const QString &language)
{
    // From the family's file where it can be read: a font engine costs a fontconfig match over
    // every installed face, and the preview builds the one at its own size anyway.
    const FaceFigures face = m_descriptions.facts().figures(family);
    const QList<int> sizes = sizeRangeOf(face);
    const auto [smallest, largest] = std::minmax_element(sizes.cbegin(), sizes.cend());

    QString info;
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
    info += languageLine(family, language);

    m_edit->setPlainText(info);
    markFallbackRuns();
}

// The interface's language first when the family covers it, then the languages most families
// cover.
QString InfoPanel::languageLine(const QString &family, const QString &language)
{
    constexpr int MoreShown = 5;
    FontCoverage &coverage = m_descriptions.facts().coverage();
    const int entry = coverage.entryOf(family);
    if (entry == FontCoverage::UnknownEntry)
        return QCoreApplication::translate("MainWindow", "语言: %1\n")
            .arg(QCoreApplication::translate("MainWindow", "未知"));
    QStringList keys = coverage.languagesOf(entry);
    if (keys.isEmpty())
        return QCoreApplication::translate("MainWindow", "语言: %1\n")
            .arg(QCoreApplication::translate("MainWindow", "无"));

    const QString own = languageKeyOf(language);
    // Languages with a name of their own come before bare tags QLocale cannot name.
    const auto named = [](const QString &key) { return languageDisplayName(key) != key; };
    std::stable_sort(keys.begin(), keys.end(), [&](const QString &a, const QString &b) {
        if ((a == own) != (b == own))
            return a == own;
        if (named(a) != named(b))
            return named(a);
        return m_filter.languageRank(a) < m_filter.languageRank(b);
    });
    const int shownCount =
        int(std::min<qsizetype>(keys.size(), MoreShown + (keys.first() == own ? 1 : 0)));
    QStringList names;
    for (int i = 0; i < shownCount; ++i)
        names << languageDisplayName(keys.at(i));
    QString line = names.join(QStringLiteral(", "));
    const int rest = int(keys.size()) - shownCount;
    if (rest > 0)
        line += QLatin1Char(' ') + QCoreApplication::translate("MainWindow", "等 %1 种").arg(rest);
    return QCoreApplication::translate("MainWindow", "语言: %1\n").arg(line);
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
