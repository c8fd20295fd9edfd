/*
 * Edits the tag store's keys directly in the INI text of the settings file. Values are read as
 * QSettings' INI reader reads them (unescape, plainString) and written as QSettings writes them
 * (escapeInto, encodeStringList), so QSettings reads the edited file back as meant. applyChange
 * scans the lines once to find the [General] and tags sections, the favourites key, the size key
 * and each numbered entry's font and tags lines. It then decodes only what the change touches,
 * collects replacement lines keyed by line index, and copies every other stretch of text
 * unchanged. Layouts it does not handle, such as duplicate sections or keys, '%' in headers or
 * keys, keys before any header or values that are not plain strings, make it return nullopt.
 */
#include "core/tagstorefile.h"

#include "core/settingskeys.h"

#include <QList>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace quillary::inifile {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Precondition: c passes isHexDigit. OR-ing 0x20 lowers an ASCII capital letter, so 'C' gives 'c'
// - 'a' + 10 = 12.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return (c | 0x20) - 'a' + 10;
}

// Drops spaces and tabs from the end, but never shortens the text below limit. Blanks that came
// from an escape, or that sat before a skip of blanks, are therefore kept.
void chopTrailingBlanks(QString &text, qsizetype limit)
{
    qsizetype size = text.size();
    while (size > limit && (text.at(size - 1) == u' ' || text.at(size - 1) == u'\t'))
        --size;
    text.truncate(size);
}

// QSettings' INI value syntax: items separated by commas outside quotes, blanks around unquoted
// items dropped, backslash escapes as in C (\x and octal take every digit that follows). Returns
// whether the value is a list (it held a separating comma).
bool unescape(QByteArrayView value, QString &single, QStringList &list)
{
    // isList turns true at the first comma outside quotes. currentQuoted keeps a quoted item's
    // trailing blanks. chopLimit is the length of current that trailing-blank chopping may not go
    // below. Example: ` x , "y " ` gives "x " then, at the comma, "x"; then the quoted "y " is
    // kept whole, so the result is the list ["x", "y "].
    bool isList = false;
    bool inQuotes = false;
    bool currentQuoted = false;
    QString current;
    qsizetype i = 0;
    const qsizetype size = value.size();
    qsizetype chopLimit = 0;

    // Skips blanks before an item or after a closing quote, then protects everything collected so
    // far from the trailing chop.
    const auto skipBlanks = [&] {
        while (i < size && (value.at(i) == ' ' || value.at(i) == '\t'))
            ++i;
        chopLimit = current.size();
    };
    skipBlanks();
    while (i < size) {
        const char ch = value.at(i);
        if (ch == '\\') {
            ++i;
            // A backslash as the last byte is dropped along with nothing after it.
            if (i >= size)
                break;
            const char code = value.at(i++);
            static const char simple[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                             {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                             {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
            bool known = false;
            for (const auto &pair : simple) {
                if (pair[0] == code) {
                    current += QLatin1Char(pair[1]);
                    known = true;
                    break;
                }
            }
            if (!known) {
                // \x takes every following hex digit, accumulated in a char16_t and so kept to 16
                // bits. "\x4a1" gives one character of value 0x4a1, and "\x1g" gives the value 1
                // followed by a plain 'g'.
                if (code == 'x') {
                    char16_t escaped = 0;
                    while (i < size && isHexDigit(value.at(i)))
                        escaped = char16_t(escaped * 16 + hexValue(value.at(i++)));
                    current += QChar(escaped);
                } else if (code >= '0' && code <= '7') {
                    char16_t escaped = char16_t(code - '0');
                    while (i < size && value.at(i) >= '0' && value.at(i) <= '7')
                        escaped = char16_t(escaped * 8 + (value.at(i++) - '0'));
                    current += QChar(escaped);
                } else if (code == '\n' || code == '\r') {
                    if (i < size && (value.at(i) == '\n' || value.at(i) == '\r')
                        && value.at(i) != code)
                        ++i;
                }
            }
            // An escaped character counts as content, so an escaped trailing "\t" survives the
            // chop of trailing blanks.
            chopLimit = current.size();
        } else if (ch == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else if (ch == ',' && !inQuotes) {
            if (!currentQuoted)
                chopTrailingBlanks(current, chopLimit);
            isList = true;
            list.append(current);
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
        } else {
            qsizetype end = i + 1;
            while (end < size && value.at(end) != '\\' && value.at(end) != '"'
                   && value.at(end) != ',')
                ++end;
            current += QString::fromUtf8(value.sliced(i, end - i));
            i = end;
        }
    }
    if (!currentQuoted)
        chopTrailingBlanks(current, chopLimit);
    // Without an unquoted comma the value is a single string; "a," is the two-item list ["a", ""].
    if (isList)
        list.append(current);
    else
        single = current;
    return isList;
}

// QSettings marks typed values with a leading "@" and doubles the "@" of a string that has one.
std::optional<QString> plainString(const QString &text)
{
    // Text without a leading '@' is plain, and "@@x" stands for "@x". Any other leading '@' (such
    // as "@Invalid()") marks a typed value, so the result is nullopt.
    if (!text.startsWith(u'@'))
        return text;
    if (text.startsWith(QStringLiteral("@@")))
        return text.mid(1);
    return std::nullopt;
}

// Always writes the value between quotes, so leading or trailing blanks and commas in the text
// survive the reader. Works on the UTF-8 bytes: bytes of 0x80 and above are neither controls nor
// DEL and are copied as they are.
void escapeInto(const QString &text, QByteArray &out)
{
    out += '"';
    bool escapeHexDigit = false;
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        // escapeHexDigit is not reset on this path, so a whole run of hex digits after a \x escape
        // is escaped. For byte 1 followed by "ab", the output is "\x1\x61\x62" rather than
        // "\x1ab", which would read back as one character.
        if (escapeHexDigit && isHexDigit(c)) {
            // A digit right after a \x escape would be read as part of it.
            out += "\\x" + QByteArray::number(byte, 16);
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\a': out += "\\a"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\v': out += "\\v"; break;
        default:
            // Other control bytes and DEL become lowercase hex escapes, e.g. byte 1 becomes "\x1",
            // and the next byte must not be a bare hex digit.
            if (byte < 0x20 || byte == 0x7f) {
                out += "\\x" + QByteArray::number(byte, 16);
                escapeHexDigit = true;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// A leading '@' is doubled so that plainString gives the text back, rather than taking it for a
// typed value.
QByteArray escapedItem(const QString &text)
{
    QByteArray out;
    escapeInto(text.startsWith(u'@') ? QLatin1Char('@') + text : text, out);
    return out;
}

// One numbered entry of the tags array; each line index is -1 while its key has not been seen.
struct Entry
{
    bool present = false; // the file has a key of this entry number
    qsizetype fontLine = -1;
    qsizetype tagsLine = -1;
};

// One line of the text: where it starts, where its content ends (before "\r\n" or "\n") and
// where the next line starts.
struct Line
{
    qsizetype begin;
    qsizetype end;
    qsizetype next;
};

// A final line without '\n' is still a line, and empty text gives no lines. A '\r' before the '\n'
// is kept out of end so that values do not carry it, while next still skips past it.
QList<Line> splitLines(const QByteArray &text)
{
    QList<Line> lines;
    lines.reserve(text.count('\n') + 1);
    qsizetype begin = 0;
    while (begin < text.size()) {
        qsizetype newline = text.indexOf('\n', begin);
        const qsizetype next = newline < 0 ? text.size() : newline + 1;
        qsizetype end = newline < 0 ? text.size() : newline;
        if (end > begin && text.at(end - 1) == '\r')
            --end;
        lines.append({begin, end, next});
        begin = next;
    }
    return lines;
}

// Only spaces and tabs count as blanks here.
QByteArrayView trimmed(QByteArrayView view)
{
    while (!view.isEmpty() && (view.front() == ' ' || view.front() == '\t'))
        view = view.sliced(1);
    while (!view.isEmpty() && (view.back() == ' ' || view.back() == '\t'))
        view.chop(1);
    return view;
}

// Whether a stored value names the family. Most values are written without quotes or escapes,
// and such a value is the family exactly when its bytes are the family's: that check spares
// decoding every entry of a large store on every edit.
std::optional<bool> namesFamily(QByteArrayView value, const QByteArray &familyUtf8,
                                const QSet<QString> &families, QString *decoded)
{
    const QByteArrayView plain = trimmed(value);
    bool special = plain.startsWith('@');
    for (const char c : plain) {
        if (c == '\\' || c == '"' || c == ',') {
            special = true;
            break;
        }
    }
    // The fast path needs exactly one family to look for (familyUtf8 is not null) and a value with
    // no '@', backslash, quote or comma. Such a value decodes to its trimmed bytes, so a byte
    // comparison decides.
    if (!special && !familyUtf8.isNull()) {
        if (plain != QByteArrayView(familyUtf8))
            return false;
        *decoded = QString::fromUtf8(plain);
        return true;
    }
    // Otherwise the value is decoded in full. A list or typed value gives nullopt, which makes
    // applyChange give up. decoded is filled even when the family is not one of those looked for.
    const std::optional<QString> text = decodeString(value);
    if (!text)
        return std::nullopt;
    *decoded = *text;
    return families.contains(*text);
}

// Sorting makes the written list depend only on the set's contents, not on QSet's iteration order.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

} // namespace

QByteArray encodeString(const QString &text)
{
    return escapedItem(text);
}

QByteArray encodeStringList(const QStringList &list)
{
    // As QSettings writes them: no item is "@Invalid()", one item is a plain string.
    if (list.isEmpty())
        return QByteArrayLiteral("@Invalid()");
    // Items are joined by ", ". A single item has no separator, so the reader takes it as a plain
    // string, which decodeStringList turns back into a one-item list.
    QByteArray out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += ", ";
        out += escapedItem(list.at(i));
    }
    return out;
}

// nullopt for a value that reads as a list and for a typed '@' value.
std::optional<QString> decodeString(QByteArrayView value)
{
    QString single;
    QStringList list;
    if (unescape(value, single, list))
        return std::nullopt;
    return plainString(single);
}

std::optional<QStringList> decodeStringList(QByteArrayView value)
{
    QString single;
    QStringList list;
    // A single value is either the "@Invalid()" that encodeStringList writes for no items, or a
    // one-item list. An empty value gives a list holding one empty string.
    if (!unescape(value, single, list)) {
        if (single == QLatin1String("@Invalid()"))
            return QStringList();
        const std::optional<QString> text = plainString(single);
        if (!text)
            return std::nullopt;
        return QStringList{*text};
    }
    // Every item must be plain: one typed item makes the whole list fail.
    for (QString &item : list) {
        const std::optional<QString> text = plainString(item);
        if (!text)
            return std::nullopt;
        item = *text;
    }
    return list;
}

// Returns the whole new text, or the input itself when nothing changes. nullopt means the caller
// must make the edit through QSettings. stored is filled as it goes, so after a nullopt its
// contents mean nothing.
std::optional<QByteArray> applyChange(const QByteArray &text, const TagStoreChange &change,
                                      TagStore *stored)
{
    const QList<Line> lines = splitLines(text);
    const QByteArray tagsSection = "[" + QByteArray(settings::FontTags.data()) + "]";
    const QByteArrayView fontKey(settings::FontTagsFont.data(), settings::FontTagsFont.size());
    const QByteArrayView tagsKey(settings::FontTagsTags.data(), settings::FontTagsTags.size());
    const QByteArrayView favoritesKey(settings::Favorites.data(), settings::Favorites.size());
    // A line's content without its line ending.
    const auto lineAt = [&](qsizetype index) {
        return QByteArrayView(text).sliced(lines.at(index).begin,
                                           lines.at(index).end - lines.at(index).begin);
    };
    // Everything after the first '=', untrimmed, because the decoders skip blanks themselves. Only
    // called for lines the scan saw with an '='.
    const auto valueOf = [&](qsizetype index) {
        const QByteArrayView line = lineAt(index);
        return line.sliced(line.indexOf('=') + 1);
    };

    // Find both sections and the lines of the keys the store uses.
    qsizetype generalHeader = -1;
    qsizetype tagsHeader = -1;
    qsizetype tagsLast = -1; // last line with content in the tag section
    qsizetype favoritesLine = -1;
    qsizetype sizeLine = -1;
    // Indexed by entry number. Numbers beyond a few per line of the file are not expected of
    // the store; such a file is left to QSettings rather than given a table that large.
    QList<Entry> entries;
    // Example: in a 100-line file, entry numbers up to 416 are accepted, and a key such as
    // "9999\..." makes the function give up.
    const qsizetype highestNumber = 4 * lines.size() + 16;
    // Lines before any header start out as General only for the scan; a key found there still ends
    // the edit through sawHeader.
    enum { Other, General, Tags } section = General;
    bool sawHeader = false;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QByteArrayView line = trimmed(lineAt(index));
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        if (line.startsWith('[')) {
            // A header or key containing '%' may hold one of QSettings' escapes and would not
            // compare by its bytes. A second [General] or tags section also ends the edit.
            if (line.contains('%'))
                return std::nullopt;
            sawHeader = true;
            if (line == QByteArrayView("[General]")) {
                if (generalHeader >= 0)
                    return std::nullopt;
                generalHeader = index;
                section = General;
            } else if (line == QByteArrayView(tagsSection)) {
                if (tagsHeader >= 0)
                    return std::nullopt;
                tagsHeader = index;
                tagsLast = index;
                section = Tags;
            } else {
                section = Other;
            }
            continue;
        }
        // Keys of any other section are never read or changed.
        if (section == Other)
            continue;
        // Keys before the first section header belong to no section QSettings writes.
        if (!sawHeader)
            return std::nullopt;
        const qsizetype equals = line.indexOf('=');
        // A non-comment line without '=' in either section is not a key this code can place.
        if (equals < 0)
            return std::nullopt;
        const QByteArrayView key = trimmed(line.first(equals));
        if (key.contains('%'))
            return std::nullopt;
        if (section == General) {
            // In [General] only the favourites key matters, and it may appear only once.
            if (key == favoritesKey) {
                if (favoritesLine >= 0)
                    return std::nullopt;
                favoritesLine = index;
            }
            continue;
        }
        // tagsLast follows each key line, so entries appended later land after the section's last
        // key, not after trailing blank lines or the next header.
        tagsLast = index;
        if (key == QByteArrayView("size")) {
            if (sizeLine >= 0)
                return std::nullopt;
            sizeLine = index;
            continue;
        }
        // An entry key is "<number>\<name>", with '/' accepted when there is no backslash. A key
        // with no separator, or one that starts with it, is skipped.
        qsizetype slash = key.indexOf('\\');
        if (slash < 0)
            slash = key.indexOf('/');
        if (slash <= 0)
            continue;
        // An entry number as QSettings writes it: decimal digits without a leading zero.
        const QByteArrayView digits = key.first(slash);
        // Digits stop accumulating once the number passes highestNumber, so a long digit run
        // cannot overflow but still ends above the limit. A non-digit gives -1; "0" and "07" are
        // skipped as no entry number.
        qsizetype number = 0;
        for (const char c : digits) {
            if (c < '0' || c > '9') {
                number = -1;
                break;
            }
            if (number <= highestNumber)
                number = 10 * number + (c - '0');
        }
        if (number < 1 || digits.front() == '0')
            continue;
        if (number > highestNumber)
            return std::nullopt;
        // The table at least doubles when it grows; index 0 is never used.
        if (number >= entries.size())
            entries.resize(qMax(number + 1, 2 * entries.size()));
        Entry &entry = entries[number];
        // Any key with the number marks the entry present, even one that is neither its font nor
        // its tags key.
        entry.present = true;
        const QByteArrayView name = key.sliced(slash + 1);
        if (name != fontKey && name != tagsKey)
            continue;
        // A font or tags key given twice for one number ends the edit.
        qsizetype &slot = name == fontKey ? entry.fontLine : entry.tagsLine;
        if (slot >= 0)
            return std::nullopt;
        slot = index;
    }

    // Line index to the lines that replace it (none: the line goes).
    QMap<qsizetype, QList<QByteArray>> replaced;
    QByteArray prepended;

    // The favourites.
    {
        // The favourites are read from the file rather than from memory, so other instances' edits
        // are kept. Example: the file holds {a, b}, the change adds c and removes a, and the line
        // written is "b", "c".
        QSet<QString> favorites;
        if (favoritesLine >= 0) {
            const std::optional<QStringList> list = decodeStringList(valueOf(favoritesLine));
            if (!list)
                return std::nullopt;
            favorites = QSet<QString>(list->cbegin(), list->cend());
        }
        const QSet<QString> before = favorites;
        favorites.unite(change.addedFavorites);
        favorites.subtract(change.removedFavorites);
        stored->favorites = favorites;
        // The line is rewritten only when the set differs; stored is filled either way.
        if (favorites != before) {
            const QByteArray line = QByteArray(settings::Favorites.data()) + '='
                                    + encodeStringList(sorted(favorites));
            // The line replaces the old favourites line, or follows the [General] header (which is
            // written again in place), or opens a new [General] section at the very start of the
            // file.
            if (favoritesLine >= 0)
                replaced[favoritesLine] = {line};
            else if (generalHeader >= 0)
                replaced[generalHeader] = {lineAt(generalHeader).toByteArray(), line};
            else
                prepended = "[General]\n" + line + "\n\n";
        }
    }

    // The tags.
    const QSet<QString> families = change.families();
    QList<QByteArray> appended;
    if (!families.isEmpty()) {
        // A missing size counts as 0, and toInt gives 0 for a value that is not a number, which
        // then makes every entry count as above size.
        int size = 0;
        if (sizeLine >= 0) {
            const std::optional<QString> text = decodeString(valueOf(sizeLine));
            if (!text)
                return std::nullopt;
            size = text->toInt();
        }
        // With one family changed, as nearly always, most entries are told apart by their bytes.
        const QByteArray familyUtf8 =
            families.size() == 1 ? families.cbegin()->toUtf8() : QByteArray();
        QMap<QString, QList<int>> entriesOf;
        QMap<QString, QSet<QString>> before;
        int highest = 0;
        // Entries above size are deleted whenever the change touches any family, even when nothing
        // is appended.
        for (int number = 1; number < entries.size(); ++number) {
            const Entry &entry = entries.at(number);
            if (!entry.present)
                continue;
            if (number > size) {
                // Never read; the next entry appended would bring one back to life.
                if (entry.fontLine >= 0)
                    replaced[entry.fontLine] = {};
                if (entry.tagsLine >= 0)
                    replaced[entry.tagsLine] = {};
                continue;
            }
            // highest is the largest present entry number not above size; new entries are numbered
            // from it.
            highest = number;
            QString family;
            // An entry without a font key keeps an empty family, so it matches only when the
            // change names the empty family.
            if (entry.fontLine >= 0) {
                const std::optional<bool> match =
                    namesFamily(valueOf(entry.fontLine), familyUtf8, families, &family);
                if (!match)
                    return std::nullopt;
                if (!*match)
                    continue;
            } else if (!families.contains(family)) {
                continue;
            }
            QSet<QString> tags;
            if (entry.tagsLine >= 0) {
                const std::optional<QStringList> list = decodeStringList(valueOf(entry.tagsLine));
                if (!list)
                    return std::nullopt;
                tags = QSet<QString>(list->cbegin(), list->cend());
            }
            entriesOf[family].append(number);
            before[family] = tags;
        }

        // Example: with entries 1 to 3 and size=3, two new families become entries 4 and 5, and
        // "size=5" is written.
        int next = highest;
        for (const QString &family : families) {
            QSet<QString> tags = before.value(family);
            tags.unite(change.addedTags.value(family));
            tags.subtract(change.removedTags.value(family));
            stored->tags.insert(family, tags);
            const QByteArray value = encodeStringList(sorted(tags));
            const QList<int> numbers = entriesOf.value(family);
            // A family with no entry gets one only if it ends with tags: a font line and a tags
            // line, numbered next.
            if (numbers.isEmpty()) {
                if (tags.isEmpty())
                    continue;
                const QByteArray number = QByteArray::number(++next);
                appended << number + '\\' + settings::FontTagsFont.data() + '='
                                + encodeString(family)
                         << number + '\\' + settings::FontTagsTags.data() + '=' + value;
                continue;
            }
            // A family whose tags come out as stored is not rewritten, even though the change
            // names it.
            if (tags == before.value(family))
                continue;
            if (tags.isEmpty()) {
                // A family without tags keeps no entry; the reader skips the gap.
                for (const int number : numbers) {
                    const Entry &entry = entries.at(number);
                    if (entry.fontLine >= 0)
                        replaced[entry.fontLine] = {};
                    if (entry.tagsLine >= 0)
                        replaced[entry.tagsLine] = {};
                }
                continue;
            }
            // Every entry of the family gets the same tags line. An entry without a tags key gets
            // one right after its font line.
            for (const int number : numbers) {
                const Entry &entry = entries.at(number);
                const QByteArray line = QByteArray::number(number) + '\\'
                                        + settings::FontTagsTags.data() + '=' + value;
                if (entry.tagsLine >= 0)
                    replaced[entry.tagsLine] = {line};
                else
                    replaced[entry.fontLine] = {lineAt(entry.fontLine).toByteArray(), line};
            }
        }
        // size changes only when entries were appended. Without a size line, one goes with the
        // appended lines.
        if (next != highest) {
            const QByteArray line = "size=" + QByteArray::number(next);
            if (sizeLine >= 0)
                replaced[sizeLine] = {line};
            else
                appended << line;
        }
    }

    // With nothing to change, the original text comes back byte for byte.
    if (replaced.isEmpty() && prepended.isEmpty() && appended.isEmpty())
        return text;
    // Appended lines follow the replacement of tagsLast, or its own text when it has none. If
    // tagsLast was deleted they take its place, and if the section has no keys they follow its
    // header.
    if (!appended.isEmpty() && tagsHeader >= 0) {
        auto last = replaced.find(tagsLast);
        if (last == replaced.end())
            last = replaced.insert(tagsLast, {lineAt(tagsLast).toByteArray()});
        *last << appended;
    }

    // Unchanged stretches of the text are copied as they are.
    QByteArray result = prepended;
    result.reserve(text.size() + 1024);
    qsizetype copied = 0;
    // Each replacement line ends with '\n', even in a file whose other lines end with "\r\n".
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it) {
        const Line &line = lines.at(it.key());
        result += QByteArrayView(text).sliced(copied, line.begin - copied);
        for (const QByteArray &replacement : *it)
            result += replacement + '\n';
        copied = line.next;
    }
    result += QByteArrayView(text).sliced(copied);
    // A file without the tags section gets a new one at its end.
    if (!appended.isEmpty() && tagsHeader < 0) {
        // A new section at the end, after a blank line.
        if (!result.isEmpty() && !result.endsWith('\n'))
            result += '\n';
        result += '\n' + tagsSection + '\n' + appended.join('\n') + '\n';
    }
    return result;
}

} // namespace quillary::inifile
