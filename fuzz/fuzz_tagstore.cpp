// The tag store's editor checked against QSettings, the library whose reading it must keep.
//
// Input: the text of a settings file, then a NUL byte, then edits as NUL-separated fields: a
// field whose first byte modulo 4 picks the edit (0 add a tag, 1 remove a tag, 2 star, 3 unstar;
// the seeds write "0" to "3"), the family, and for the tag edits the tag. Each edit is written as the window writes one. After every
// edit, what QSettings reads from a copy of the file must be what it read before the edits with
// the edits applied, and every key the edits did not touch must read as it did. A write that
// reports failure must leave the file reading as it did. Anything else aborts.

#include "fuzzsupport.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "core/tagstoreedit.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QMap>
#include <QSettings>
#include <QVariant>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace quillary;

namespace {

constexpr int MaxEdits = 8;

struct Edit
{
    enum Kind { AddTag, RemoveTag, Star, Unstar } kind;
    QString family;
    QString tag;
};

// What QSettings reads: the store, and every key with its value in a comparable form (a NaN
// compares unequal to itself as a QVariant, not as its stream bytes).
struct Reading
{
    TagStore store;
    QMap<QString, QByteArray> values;
    int size = 0; // the "fontTags" array's size as stored
    // Kept open to read keys the reading does not list: QSettings answers a key spelled another
    // way ("a//b", "/a") as its plain form.
    std::shared_ptr<QSettings> settings;
};

// QSettings reads a list with an element that starts with "@" as a list of variants, and the
// same strings written back by QSettings as a list of strings: the same strings either way. A
// null and an empty text (or byte array) are equal to every reader too.
QByteArray comparable(QVariant value)
{
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        value = QVariant(QString(QLatin1String("")));
    if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isNull())
        value = QVariant(QByteArray(""));
    // QSettings writes a number or a truth value as plain text and reads it back as text, so its
    // own rewrite of any file turns "@Variant(...)" holding the number 2 into "2".
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        value = QVariant(value.toString());
        break;
    default:
        break;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (std::all_of(list.cbegin(), list.cend(),
                        [](const QVariant &v) { return v.typeId() == QMetaType::QString; }))
            value = value.toStringList();
    }
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// Copies are read once each and kept by their reading; QSettings reads a file when it is opened.
Reading readCopy(const QString &path)
{
    const QString copy = fuzz::freshPath(QStringLiteral(".conf"));
    if (QFile::exists(path) && !QFile::copy(path, copy))
        fuzz::finding(QStringLiteral("cannot copy the settings file"));
    Reading reading;
    reading.settings = std::make_shared<QSettings>(copy, QSettings::IniFormat);
    QSettings &settings = *reading.settings;
    reading.store = readTagStore(settings);
    for (auto it = reading.store.tags.begin(); it != reading.store.tags.end();)
        it = it->isEmpty() ? reading.store.tags.erase(it) : std::next(it);
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys)
        reading.values.insert(key, comparable(settings.value(key)));
    reading.size = settings.value(QStringLiteral("fontTags/size")).toInt();
    QFile::remove(copy);
    return reading;
}

QByteArray valueOf(const Reading &reading, const QString &key)
{
    const auto it = reading.values.constFind(key);
    return it != reading.values.cend() ? *it : comparable(reading.settings->value(key));
}

QList<Edit> parseEdits(const QList<QByteArray> &fields)
{
    QList<Edit> edits;
    qsizetype i = 0;
    while (i < fields.size() && edits.size() < MaxEdits) {
        const QByteArray &op = fields.at(i++);
        const auto kind = Edit::Kind(op.isEmpty() ? 0 : quint8(op.at(0)) % 4);
        const QString family = i < fields.size() ? QString::fromUtf8(fields.at(i++)) : QString();
        QString tag;
        if (kind == Edit::AddTag || kind == Edit::RemoveTag)
            tag = i < fields.size() ? QString::fromUtf8(fields.at(i++)) : QString();
        edits.append({kind, family, tag});
    }
    return edits;
}

TagStore applied(TagStore store, const Edit &edit)
{
    switch (edit.kind) {
    case Edit::AddTag:
        store.tags[edit.family].insert(edit.tag);
        break;
    case Edit::RemoveTag:
        store.tags[edit.family].remove(edit.tag);
        break;
    case Edit::Star:
        store.favorites.insert(edit.family);
        break;
    case Edit::Unstar:
        store.favorites.remove(edit.family);
        break;
    }
    for (auto it = store.tags.begin(); it != store.tags.end();)
        it = it->isEmpty() ? store.tags.erase(it) : std::next(it);
    return store;
}

// Whether a key may read otherwise now than in the first reading: the store's own keys (checked
// as the store), the keys of entries of the families edited, entries made for them, and entries
// beyond the stored size, which nothing reads and a grown array may drop.
bool mayChange(const QString &spelled, const Reading &first, const QSet<QString> &edited)
{
    // A key listed with extra slashes ("/favorites", from a section header without a name) is
    // its plain form to QSettings.
    const QString key = spelled.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
    if (key == settings::Favorites || key == QLatin1String("fontTags/size"))
        return true;
    if (!key.startsWith(QLatin1String("fontTags/")))
        return false;
    const QString rest = key.mid(9);
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return false;
    const QString group = rest.left(slash);
    bool isNumber = false;
    const int number = group.toInt(&isNumber);
    if (!isNumber || number < 1 || group != QString::number(number))
        return false;
    if (number > first.size)
        return true;
    // An entry that was not there: the next number free below the stored size takes new ones.
    const QString entry = QStringLiteral("fontTags/") + group + QLatin1Char('/');
    const auto next = first.values.lowerBound(entry);
    if (next == first.values.cend() || !next.key().startsWith(entry))
        return true;
    const QByteArray font = first.values.value(QStringLiteral("fontTags/") + group
                                               + QStringLiteral("/font"));
    QVariant family;
    QDataStream in(font);
    in >> family;
    return edited.contains(family.toString());
}

// A value of a reading, for the report.
QString described(const QByteArray &comparableValue)
{
    QVariant value;
    QDataStream in(comparableValue);
    in >> value;
    QString text;
    QDebug(&text) << value;
    return text;
}

void compare(const Reading &now, const TagStore &expected, const Reading &first,
             const QSet<QString> &edited)
{
    if (now.store.tags != expected.tags) {
        QString text;
        QDebug(&text) << now.store.tags << "expected" << expected.tags;
        fuzz::finding(QStringLiteral("the tags read differ from the tags expected: ") + text);
    }
    if (now.store.favorites != expected.favorites)
        fuzz::finding(QStringLiteral("the favourites read differ from those expected"));
    // Keys that were not listed may appear: the editor's write also stores what other QSettings
    // objects of the process set. A key QSettings reads under another spelling is listed.
    const QStringList keys = first.values.keys();
    for (const QString &key : keys) {
        if (!mayChange(key, first, edited) && valueOf(now, key) != valueOf(first, key))
            fuzz::finding(QStringLiteral("an untouched key reads otherwise: ") + key + ": "
                          + described(valueOf(first, key)) + " -> "
                          + described(valueOf(now, key)));
    }
}

void checkInput(const QByteArray &input)
{
    const qsizetype split = input.indexOf('\0');
    const QByteArray text = split < 0 ? input : input.left(split);
    const QList<Edit> edits =
        split < 0 ? QList<Edit>() : parseEdits(input.mid(split + 1).split('\0'));

    const QString path = fuzz::writeInput(text, QStringLiteral(".conf"));
    const Reading first = readCopy(path);
    TagStore expected = first.store;
    QSet<QString> edited;
    {
        TagStoreEditor editor(path);
        Reading last = first;
        for (const Edit &edit : edits) {
            const TagStore next = applied(expected, edit);
            const TagStoreChange change = diffTagStore(expected, next);
            TagStore stored;
            const bool ok = editor.write(change, &stored);
            if (qEnvironmentVariableIsSet("QUILLARY_FUZZ_VERBOSE"))
                std::fprintf(stderr, "edit %d of %s: %s\n", int(edit.kind),
                             qPrintable(edit.family), ok ? "written" : "failed");
            if (!ok) {
                const Reading now = readCopy(path);
                if (now.values != last.values || now.store.tags != last.store.tags
                    || now.store.favorites != last.store.favorites)
                    fuzz::finding(QStringLiteral("a failed write changed the file"));
                continue;
            }
            expected = next;
            edited.insert(edit.family);
            if (stored.favorites != expected.favorites
                || (change.families().contains(edit.family)
                    && stored.tags.value(edit.family) != expected.tags.value(edit.family)))
                fuzz::finding(QStringLiteral("the write reported another store than expected"));
            last = readCopy(path);
            compare(last, expected, first, edited);
        }
    }
    QFile::remove(path);
    QFile::remove(editLockPath(path));
}

} // namespace

QUILLARY_FUZZ_TARGET(false, checkInput)
