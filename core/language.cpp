/*
 * Turns language codes, from the menu or the settings file, into catalogue names; a code is
 * refused unless it is ASCII letters and "_".
 */
#include "core/language.h"

#include <QVariant>

namespace quillary::language {

QString defaultCode()
{
    return QStringLiteral("zh_CN");
}

QString storedCode(const QVariant &value)
{
    // Only a stored string is taken as it is; an empty string passes here and is refused later by
    // isValidCode.
    if (value.typeId() != QMetaType::QString)
        return defaultCode();
    return value.toString();
}

bool isValidCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code) {
        const char16_t u = c.unicode();
        // Each code unit is tested alone, so a digit, "-", "." or "/" makes the code invalid.
        const bool letter = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
        if (!letter && u != u'_')
            return false;
    }
    return true;
}

QString cataloguePath(const QString &code)
{
    return QStringLiteral(":/translations/lang_%1.qm").arg(code);
}

QString qtCatalogueName(const QString &code)
{
    if (!isValidCode(code))
        return QString();
    return QStringLiteral("qt_") + code;
}

} // namespace quillary::language
