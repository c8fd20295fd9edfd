#include "window/familydescriptions.h"

#include "core/familyfacts.h"
#include "widgets/slicedwork.h"

#include <QCoreApplication>

namespace quillary {

QString FamilyDescriptions::category(const QString &family)
{
    switch (m_facts.category(family)) {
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
    return runSliced(
        parent, missing, [this](const QString &family) { m_facts.measure(family); },
        {QCoreApplication::translate("MainWindow", "正在分析字体…"),
         QCoreApplication::translate("MainWindow", "取消")});
}

} // namespace quillary
