#include "window/familydescriptions.h"

#include "core/familyfacts.h"
#include "widgets/slicedwork.h"

#include <QCoreApplication>

namespace quillary {

QString FamilyDescriptions::category(const QString &family)
{
    return categoryText(m_facts.category(family));
}

QString FamilyDescriptions::categoryText(FontCategory category)
{
    switch (category) {
    case FontCategory::Monospace:
        return QCoreApplication::translate("MainWindow", "等宽字体");
    case FontCategory::Serif:
        return QCoreApplication::translate("MainWindow", "衬线字体");
    case FontCategory::Handwriting:
        return QCoreApplication::translate("MainWindow", "手写字体");
    case FontCategory::Decorative:
        return QCoreApplication::translate("MainWindow", "装饰字体");
    case FontCategory::SansSerif:
        break;
    }
    return QCoreApplication::translate("MainWindow", "无衬线字体");
}

QString FamilyDescriptions::style(const QString &family)
{
    const FaceStyle style = m_facts.style(family);
    QStringList words;
    if (style.bold)
        words.append(QCoreApplication::translate("MainWindow", "粗体"));
    if (style.italic)
        words.append(QCoreApplication::translate("MainWindow", "斜体"));
    if (words.isEmpty())
        return QCoreApplication::translate("MainWindow", "常规");
    return words.join(QStringLiteral(", "));
}

bool FamilyDescriptions::measureAll(QWidget *parent, const QStringList &families)
{
    QStringList missing;
    for (const QString &family : families) {
        if (!m_facts.hasFacts(family))
            missing.append(family);
    }
    if (missing.isEmpty())
        return true;
    m_facts.reserve(families.size());
    // The files are read a batch ahead on several threads; measure() then finds each family's
    // facts known, or works out those of the few whose file the reader cannot answer for. A
    // batch takes about one slice of the work, so the progress and Cancel stay lively.
    constexpr qsizetype FileBatch = 512;
    qsizetype stepped = 0;
    return runSliced(
        parent, missing,
        [this, &missing, &stepped](const QString &family) {
            if (stepped % FileBatch == 0)
                m_facts.measureFromFiles(missing.mid(stepped, FileBatch));
            ++stepped;
            m_facts.measure(family);
        },
        {QCoreApplication::translate("MainWindow", "正在分析字体…"),
         QCoreApplication::translate("MainWindow", "取消")});
}

} // namespace quillary
