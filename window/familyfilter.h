#ifndef QUILLARY_FAMILYFILTER_H
#define QUILLARY_FAMILYFILTER_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "core/classification.h"
#include "core/collections.h"

#include <functional>
#include <optional>

class QComboBox;
class QLineEdit;

namespace quillary {

class FamilyFacts;
class FamilyList;
class PropertyFilter;
class StatusLine;

// Which rows of the font list show: the latest search, tag filter or chosen set of families
// ("show in list" of the similar families), the language filter
// beside the search box (every language, the families that draw the sample text, or one
// language) and the property filter beside it (which also offers the families disabled for every
// program). A row shows when all of them accept it; the header then says how many show.
//
// The list, the header and the controls agree at all times: every list build applies the
// filters in force again, the header counts what shows whenever anything narrows the list, and
// a current row that a filter hides gives way to the first row that shows (or to none).
class FamilyFilter : public QObject
{
    Q_OBJECT

public:
    FamilyFilter(FamilyList &list, FamilyFacts &facts, QComboBox *languageFilter,
                 QComboBox *propertyFilter, StatusLine &status, std::function<QString()> sampleText,
                 QObject *parent = nullptr);

    // The search box, emptied without a search of its own when a tag filter or a chosen set
    // of families takes the search's place, so that it never shows a text that no longer
    // decides the list.
    void setSearchBox(QLineEdit *box) { m_searchBox = box; }

    // Every edit of the search box decides each row anew, so it also replaces the result of
    // an earlier tag filter. Hiding a row leaves the current row and the selection alone.
    void search(const QString &text);
    // Shows the rows with exactly this tag; an empty tag shows every row.
    void filterByTag(const QString &tag);
    // Shows only the rows of these families, in place of the search or tag filter, until the
    // next search or tag filter (an empty search or tag shows every row again). The rows are
    // decided by name, so the choice still holds after the list is built anew.
    void showOnly(const QStringList &families);

    // The language filter's key as the settings keep it: empty for every language, one key, or
    // several joined by '+' (every one of them is required).
    QString languageKey() const { return m_languageKeys.join(QLatin1Char('+')); }
    QStringList languageKeys() const { return m_languageKeys; }
    // Taken as it is; applied with the next list build, which knows the languages.
    void setLanguageKey(const QString &key);
    // The box's entry chosen: that language alone (or every language).
    void chooseLanguage(int index);
    // The entry's check mark toggled: the language is added to or taken from those required.
    void toggleLanguage(int index);

    // Runs with every list build. With deferLanguages only the filter's fixed entries are
    // made and every row shows (before the first paint); otherwise the languages offered and
    // their counts follow the families listed, and a chosen language that no family covers any
    // more falls back to all languages.
    void listRebuilt(const QStringList &families, bool deferLanguages);
    // Whether a list build may leave the languages and properties for later: not while a
    // language or a property is chosen, since it decides which rows show.
    bool canDeferLanguages() const;

    // The property filter's key (PropertyFilter::key): 0 for every family.
    int propertyKey() const;
    void setPropertyKey(int key);
    void chooseProperty(int index);
    void toggleProperty(int index);

    // The category filter's box: every category, or one (core's FontCategory, as an int).
    void setCategoryBox(QComboBox *box);
    // -1 for every category.
    int categoryKey() const { return m_category; }
    void chooseCategory(int index);
    // The boxes' texts in the catalogue in force.
    void retranslate();

    // Search, tag, chosen families, language, property, category and collection back to
    // everything; tags and favourites stay as they are.
    void clearAll();

    // The collection box: every font first, then each collection and each tag with its live
    // count. The collections are those handed over last.
    void setCollectionBox(QComboBox *box);
    void setCollections(const QList<Collection> &collections);
    const QList<Collection> &collections() const { return m_collections; }
    // Tells whether this program installed a family (the "installed by me" condition).
    void setInstalledByMe(std::function<bool(const QString &)> installedByMe)
    {
        m_installedByMe = std::move(installedByMe);
    }
    // The families closest to a family, closest first (the "similar to" condition).
    // The one place the category filter asks for a family's category; by default the facts'
    // figures, the window hands it the rule its panels show.
    void setCategoryOf(std::function<FontCategory(const QString &)> categoryOf)
    {
        m_categoryOf = std::move(categoryOf);
    }
    FontCategory categoryOf(const QString &family) const { return m_categoryOf(family); }
    void setSimilarTo(std::function<QStringList(const QString &)> similarTo)
    {
        m_similarTo = std::move(similarTo);
    }
    void chooseCollection(int index);
    // Shows the collection of this name (an empty name shows every font).
    void showCollection(const QString &name);
    // The collection chosen in the box; empty for every font or a tag.
    QString chosenCollection() const;
    // The filters in force as a collection's rule: the search text, tag, languages, properties
    // and category, each one row, joined by "all". A chosen collection's rule adds its rows
    // when it is joined by "all" too.
    CollectionRule currentRule() const;
    // How many families a rule accepts now.
    qsizetype countOf(const CollectionRule &rule);
    PropertyFilter &properties() { return *m_properties; }

    // The interface language, whose languages the language filter offers first.
    void setInterfaceLanguage(const QString &language) { m_interfaceLanguage = language; }

    // The sample text changed: the "draws the sample text" entry follows it once typing pauses.
    void sampleTextChanged();

    // The tags changed: a search or tag filter in force is decided again.
    void tagsChanged();

    // Whether anything narrows the list: search text, a tag, a chosen set, a language or a
    // property.
    bool narrows() const;

private:
    // What replaces what: the latest search, tag filter or chosen set of families decides the
    // text part of the filter.
    enum class TextFilter { Search, Tag, Families };

    void addFixedEntries();
    void refreshLanguages(const QStringList &families);
    // The language box's check marks, current entry and summary, from the chosen keys.
    void showChosenLanguages();
    void fillCategories();
    QList<bool> categoryRows();
    QList<bool> categoryRows(int category);
    // The collection box's entries with their counts, the chosen one kept.
    void fillCollections();
    QList<bool> conditionRows(const CollectionCondition &condition);
    QList<bool> collectionRows();
    // The text part, row by row, for the rows as they are now.
    void decideTextRows();
    void emptySearchBox();
    // Applies every filter. A user's choice (reportCount) always says the count; a list build
    // says it only while something narrows. A hidden current row moves (keepCurrentShown), and
    // the panels follow unless quiet.
    void apply(bool reportCount, bool quiet = false);
    bool anyChosen() const;

    FamilyList &m_list;
    FamilyFacts &m_facts;
    std::function<FontCategory(const QString &)> m_categoryOf;
    QComboBox *m_combo;
    StatusLine &m_status;
    std::function<QString()> m_sampleText;
    QLineEdit *m_searchBox = nullptr;

    TextFilter m_textFilter = TextFilter::Search;
    QString m_searchText;
    QString m_tag;

    PropertyFilter *m_properties;
    QComboBox *m_categoryBox = nullptr;
    QComboBox *m_collectionBox = nullptr;
    QList<Collection> m_collections;
    // The collection box's choice: empty, "c:" and a collection's name, or "t:" and a tag.
    QString m_collectionKey;
    std::function<bool(const QString &)> m_installedByMe;
    std::function<QStringList(const QString &)> m_similarTo;
    int m_category = -1;
    QStringList m_languageKeys;
    // Language keys the box shows under another key's entry, since both have one name (fontconfig
    // knows Filipino as "fil" and as "tl"): each to the key whose entry stands for it.
    QHash<QString, QString> m_languageAliases;
    QString m_interfaceLanguage;
    // Each row's family in the coverage data, and what the latest search or tag filter and the
    // language filter each accept, row by row.
    QList<int> m_coverageEntries;
    QList<bool> m_textFilterRows;
    std::optional<QSet<QString>> m_shownFamilies;
    QList<bool> m_languageFilterRows;
    QTimer m_sampleFilterTimer;
};

} // namespace quillary

#endif
