#ifndef QUILLARY_COLLECTIONS_H
#define QUILLARY_COLLECTIONS_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// One row of a collection's rule: what a family must have.
struct CollectionCondition
{
    enum class Field {
        NameContains,  // the family's name holds the text, ignoring case
        AnyTag,        // at least one of the tags (exact, as the tag filter)
        AllTags,       // every one of the tags
        Language,      // covers the language (a fontconfig language key)
        Property,      // has every property of the key (the property filter's key bits)
        Category,      // is of the category (core's FontCategory as a number)
        Disabled,      // is disabled for every program (value "true") or not ("false")
        InstalledByMe, // was installed by this program (value "true") or not ("false")
        SimilarTo,     // among the N families closest to a family (values: the family, N)
    };
    Field field = Field::NameContains;
    QStringList values;

    bool operator==(const CollectionCondition &other) const
    {
        return field == other.field && values == other.values;
    }
};

// A named rule over what the window knows of each family. Its rows are joined by "all" (every
// row must hold) or "any". Fonts installed later that match belong to it by themselves, since
// it is asked anew at every list build.
struct CollectionRule
{
    bool matchAny = false;
    QList<CollectionCondition> conditions;

    bool operator==(const CollectionRule &other) const
    {
        return matchAny == other.matchAny && conditions == other.conditions;
    }
};

// A collection as kept: its name, its rule's text as stored, and the rule when that text
// could be read. A rule that cannot be read is kept as its text, never dropped.
struct Collection
{
    QString name;
    QString ruleText;
    std::optional<CollectionRule> rule;
};

// The stable text of a field ("name", "anyTag", "allTags", "language", "property", "category",
// "disabled", "installedByMe", "similarTo"), as the rule text spells it.
QString collectionFieldKey(CollectionCondition::Field field);
std::optional<CollectionCondition::Field> collectionFieldOfKey(const QString &key);

// The rule as one line of JSON: {"join":"all","rows":[["name","sans"],["language","ru"]]}. The
// same for every interface language: it names languages, properties and categories by keys.
QString collectionRuleText(const CollectionRule &rule);
// nullopt for a text that is not such a rule (bad JSON, an unknown field, a row without value,
// a value a field cannot take).
std::optional<CollectionRule> parseCollectionRule(const QString &text);

// A collection with its rule read from text.
Collection collectionFromText(const QString &name, const QString &ruleText);

// One row per family: whether the rows of the conditions, joined as the rule says, accept it.
// rowsOf gives a condition's rows (one flag per family). An empty rule accepts every family.
template <typename RowsOf>
QList<bool> collectionRows(const CollectionRule &rule, qsizetype families, RowsOf rowsOf)
{
    QList<bool> rows(families, !rule.matchAny || rule.conditions.isEmpty());
    for (const CollectionCondition &condition : rule.conditions) {
        const QList<bool> accepted = rowsOf(condition);
        for (qsizetype row = 0; row < families; ++row) {
            const bool yes = row < accepted.size() && accepted.at(row);
            rows[row] = rule.matchAny ? (rows.at(row) || yes) : (rows.at(row) && yes);
        }
    }
    return rows;
}

// A collection as a file of its own, to hand to someone else; the same for every interface
// language. nullopt for bytes that are not such a file; a file whose rule cannot be read comes
// back with the rule as text.
QByteArray collectionFileBytes(const Collection &collection);
std::optional<Collection> parseCollectionFile(const QByteArray &bytes);

// The name itself when no collection has it, else the name followed by " (2)", " (3)", … .
QString uniqueCollectionName(const QString &name, const QStringList &taken);

} // namespace quillary

#endif // QUILLARY_COLLECTIONS_H
