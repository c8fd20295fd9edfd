#ifndef QUILLARY_FAMILYFONT_H
#define QUILLARY_FAMILYFONT_H

#include <QFont>
#include <QString>
#include <QStringList>

namespace quillary {

// The font of exactly one family, named as the font database lists it. QFont(QString) reads
// its argument as a comma-separated list of families, trims each part and strips quotes around
// it, so a family called "Sans, Bold" or "'Quoted'" would ask for other families and get a
// substitute; a one-element family list reaches the database as it is.
inline QFont familyFont(const QString &family, int pointSize = -1)
{
    return QFont(QStringList{family}, pointSize);
}

} // namespace quillary

#endif
