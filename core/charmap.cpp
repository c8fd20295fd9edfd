#include "charmap.h"

#include <QChar>

namespace quillary::charmap {

QStringList headerLabels()
{
    QStringList labels;
    labels.reserve(GridSize);
    for (int i = 0; i < GridSize; ++i)
        labels << QString::number(i, 16).toUpper();
    return labels;
}

QString toolTip(int codePoint)
{
    return QStringLiteral("U+%1: %2")
        .arg(codePoint, 4, 16, QLatin1Char('0'))
        .arg(QString(QChar(codePoint)));
}

} // namespace quillary::charmap
