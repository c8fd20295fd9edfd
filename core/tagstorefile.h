#ifndef QUILLARY_TAGSTOREFILE_H
#define QUILLARY_TAGSTOREFILE_H

#include "core/tagstoreedit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

// The tag store's entries edited in the text of the settings file itself. QSettings rewrites the
// whole file for any change, and converts every key of it on the way: with 50,000 tagged
// families one edit costs half a second to a second. Edits here replace only the lines of the
// entries they change and leave every other byte of the file as it was.
//
// The text is read the way QSettings' INI reader reads it, for the plain strings and string
// lists that the store holds. Anything else (a typed value such as "@Rect(…)", a key with
// escapes, a section given twice) is not guessed at: the functions answer nullopt and the caller
// lets QSettings make the edit.
namespace quillary::inifile {

// A value that QSettings reads back as exactly this string, or this list of strings.
QByteArray encodeString(const QString &text);
QByteArray encodeStringList(const QStringList &list);

// The string or list of strings that QSettings reads from a value; nullopt for a value that it
// reads as another type.
std::optional<QString> decodeString(QByteArrayView value);
std::optional<QStringList> decodeStringList(QByteArrayView value);

// The settings text with the change applied to the "fontTags" entries and the "favorites" list,
// and the stored state of what the change touched in `stored` (as TagStoreEditor::write).
std::optional<QByteArray> applyChange(const QByteArray &text, const TagStoreChange &change,
                                      TagStore *stored);

} // namespace quillary::inifile

#endif
