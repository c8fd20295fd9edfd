/*
 * Turns collection rules into JSON text and back, and packs a whole collection into a file that
 * stands alone. A rule becomes an object with "join" ("all" or "any") and "rows", each row an
 * array whose first string is a field key from FieldKeys and whose other strings are that field's
 * values. ruleObject writes that object and ruleOfObject reads it, refusing the whole rule at the
 * first row that does not fit. The file form wraps the same object with a kind marker, a version
 * and the name, or keeps the raw rule text when the rule could not be read; reading a file goes
 * back through text so its result is built exactly as collectionFromText builds one.
 */
#include "core/collections.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <array>
#include <utility>

namespace quillary {

namespace {

using Field = CollectionCondition::Field;

// Both directions read this one table, so a Field without a row here is written with an empty key,
// which collectionFieldOfKey then refuses, and the whole rule fails to read back.
constexpr std::array<std::pair<Field, const char *>, 9> FieldKeys{{
    {Field::NameContains, "name"},
    {Field::AnyTag, "anyTag"},
    {Field::AllTags, "allTags"},
    {Field::Language, "language"},
    {Field::Property, "property"},
    {Field::Category, "category"},
    {Field::Disabled, "disabled"},
    {Field::InstalledByMe, "installedByMe"},
    {Field::SimilarTo, "similarTo"},
}};

// Whether a field can take these values: texts and tags any, numbers for property and category,
// "true" or "false" for the yes-or-no fields, a family and a count above 0 for the similar ones.
bool valuesFit(Field field, const QStringList &values)
{
    // An empty list fails every field; ruleOfObject already refuses a row holding only its key.
    if (values.isEmpty())
        return false;
    switch (field) {
    case Field::NameContains:
    case Field::Language:
        // The name text and the language take exactly one value; tag rows take one or more.
        return values.size() == 1;
    case Field::AnyTag:
    case Field::AllTags:
        return true;
    case Field::Property:
    case Field::Category: {
        bool ok = false;
        const int value = values.first().toInt(&ok);
        // For example ["3"] fits, while ["-1"], ["x"] and ["3", "4"] do not; the number is not
        // checked against how many properties or categories exist.
        return values.size() == 1 && ok && value >= 0;
    }
    case Field::Disabled:
    case Field::InstalledByMe:
        return values.size() == 1
               && (values.first() == QLatin1String("true") || values.first() == QLatin1String("false"));
    case Field::SimilarTo: {
        bool ok = false;
        // value(1) gives an empty text when there is no second value, so toInt fails instead of
        // reading past the end: ["Inter", "10"] fits, ["Inter", "0"] and ["Inter"] do not.
        const int count = values.value(1).toInt(&ok);
        return values.size() == 2 && !values.first().isEmpty() && ok && count > 0;
    }
    }
    // Reached only for a Field value that no case names.
    return false;
}

QJsonObject ruleObject(const CollectionRule &rule)
{
    QJsonArray rows;
    for (const CollectionCondition &condition : rule.conditions) {
        // The key opens the row and the values follow it, as in ["language", "ru"].
        QJsonArray row{collectionFieldKey(condition.field)};
        for (const QString &value : condition.values)
            row.append(value);
        rows.append(row);
    }
    return QJsonObject{{QStringLiteral("join"), rule.matchAny ? QStringLiteral("any") : QStringLiteral("all")},
                       {QStringLiteral("rows"), rows}};
}

std::optional<CollectionRule> ruleOfObject(const QJsonObject &object)
{
    CollectionRule rule;
    // A missing or non-string "join" reads as an empty text and fails the check below.
    const QString join = object.value(QStringLiteral("join")).toString();
    if (join != QLatin1String("all") && join != QLatin1String("any"))
        return std::nullopt;
    rule.matchAny = join == QLatin1String("any");
    const QJsonValue rows = object.value(QStringLiteral("rows"));
    if (!rows.isArray())
        return std::nullopt;
    for (const QJsonValue &rowValue : rows.toArray()) {
        // A row that is not an array reads as an empty one and fails the size check.
        const QJsonArray row = rowValue.toArray();
        if (row.size() < 2 || !row.first().isString())
            return std::nullopt;
        const std::optional<Field> field = collectionFieldOfKey(row.first().toString());
        if (!field)
            return std::nullopt;
        QStringList values;
        for (qsizetype i = 1; i < row.size(); ++i) {
            if (!row.at(i).isString())
                return std::nullopt;
            values << row.at(i).toString();
        }
        if (!valuesFit(*field, values))
            return std::nullopt;
        rule.conditions.append({*field, values});
    }
    return rule;
}

// Marks a file as a collection, so parseCollectionFile refuses other JSON objects.
const QString FileKind = QStringLiteral("quillary-collection");

} // namespace

QString collectionFieldKey(Field field)
{
    for (const auto &[known, key] : FieldKeys) {
        if (known == field)
            return QString::fromLatin1(key);
    }
    return QString();
}

std::optional<Field> collectionFieldOfKey(const QString &key)
{
    for (const auto &[field, known] : FieldKeys) {
        if (key == QLatin1String(known))
            return field;
    }
    return std::nullopt;
}

QString collectionRuleText(const CollectionRule &rule)
{
    return QString::fromUtf8(QJsonDocument(ruleObject(rule)).toJson(QJsonDocument::Compact));
}

std::optional<CollectionRule> parseCollectionRule(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return ruleOfObject(document.object());
}

Collection collectionFromText(const QString &name, const QString &ruleText)
{
    // The text is kept whatever happens; rule stays nullopt when the text does not parse.
    return {name, ruleText, parseCollectionRule(ruleText)};
}

QByteArray collectionFileBytes(const Collection &collection)
{
    QJsonObject object{{QStringLiteral("kind"), FileKind},
                       {QStringLiteral("version"), 1},
                       {QStringLiteral("name"), collection.name}};
    // A readable rule goes in as a JSON object, an unreadable one as its text under "ruleText", so
    // nothing is lost in the file.
    if (collection.rule)
        object.insert(QStringLiteral("rule"), ruleObject(*collection.rule));
    else
        object.insert(QStringLiteral("ruleText"), collection.ruleText);
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

std::optional<Collection> parseCollectionFile(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QString name = object.value(QStringLiteral("name")).toString();
    // A name that is blank or only whitespace makes the whole file unreadable.
    if (object.value(QStringLiteral("kind")).toString() != FileKind || name.trimmed().isEmpty())
        return std::nullopt;
    const QJsonValue rule = object.value(QStringLiteral("rule"));
    if (rule.isObject()) {
        // The embedded object is made compact text and parsed again, so ruleText and rule agree,
        // and an object that fails the checks still comes back as text.
        const QString text =
            QString::fromUtf8(QJsonDocument(rule.toObject()).toJson(QJsonDocument::Compact));
        return collectionFromText(name, text);
    }
    const QJsonValue text = object.value(QStringLiteral("ruleText"));
    if (text.isString())
        return collectionFromText(name, text.toString());
    return std::nullopt;
}

QString uniqueCollectionName(const QString &name, const QStringList &taken)
{
    if (!taken.contains(name))
        return name;
    // For "Sans" with "Sans" and "Sans (2)" taken, this tries "Sans (2)" and then returns "Sans
    // (3)"; the loop ends because taken is finite.
    for (int n = 2;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

} // namespace quillary
