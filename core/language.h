#ifndef QUILLARY_LANGUAGE_H
#define QUILLARY_LANGUAGE_H

#include <QString>

class QVariant;

// Language codes and the catalogue files they name. A code reaches the program from the header
// menu or from the settings file, and the settings file is outside our control: a code is only
// ever turned into a file name when it is made of ASCII letters and "_", so no stored value can
// make the program look for a catalogue anywhere else.
namespace quillary::language {

// "zh_CN", the source language of every text and the language of a first start.
QString defaultCode();

// The code stored in a settings value: a stored text as it is (checked like any other code
// before it names a file); a missing value, or one of another type, which the program never
// writes, gives the default.
QString storedCode(const QVariant &value);

// True when code is non-empty and holds only the letters A-Z, a-z and "_".
bool isValidCode(const QString &code);

// The resource path of the application catalogue for code, ":/translations/lang_<code>.qm".
// Also built for an invalid code, so that the warning can name what was looked for; callers
// check isValidCode() before they open it.
QString cataloguePath(const QString &code);

// The base name of Qt's own catalogue for code ("qt_<code>"), looked up in Qt's translations
// directory; empty for an invalid code.
QString qtCatalogueName(const QString &code);

} // namespace quillary::language

#endif
