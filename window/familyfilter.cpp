/*
 * Decides which rows of the font list show by intersecting row-by-row masks, each indexed like the
 * search index's families: a text part (search text, tag or named set), one mask per chosen
 * language, the category, the chosen collection or tag, and the property filter's accepted rows.
 * User actions change one piece of state and call apply(true), which rebuilds any mask whose size
 * no longer matches the list, ANDs them all and hands the result to the list. A list build enters
 * through listRebuilt, which either refreshes the language entries and coverage or leaves the box
 * with only its fixed entries. Collection counts and currentRule reuse conditionRows, so a rule is
 * judged the same way whether it is counted or shown.
 */
#include "window/familyfilter.h"

#include "core/classification.h"
#include "core/coverage.h"
#include "core/tagstore.h"
#include "core/familyfacts.h"
#include "core/language.h"
#include "core/languagescripts.h"
#include "widgets/choicecombobox.h"
#include "widgets/wholetexttip.h"
#include "window/familylist.h"
#include "window/propertyfilter.h"
#include "window/statusline.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMap>
#include <QSignalBlocker>

#include <algorithm>

namespace quillary {

namespace {

// An entry's name without its count, for the box's summary of several chosen.
constexpr int EntryNameRole = Qt::UserRole + 1;

// The categories the filter offers, in the words of the catalogue in force.
QList<std::pair<FontCategory, QString>> categoryEntries()
{
    // Translated on each call so that retranslate and fillCategories pick up the catalogue in
    // force; each category's int value becomes the box's item data and m_category, beside -1 for
    // every category.
    return {{FontCategory::Serif, QCoreApplication::translate("MainWindow", "衬线字体")},
            {FontCategory::SansSerif, QCoreApplication::translate("MainWindow", "无衬线字体")},
            {FontCategory::Monospace, QCoreApplication::translate("MainWindow", "等宽字体")},
            {FontCategory::Handwriting, QCoreApplication::translate("MainWindow", "手写字体")},
            {FontCategory::Decorative, QCoreApplication::translate("MainWindow", "装饰字体")}};
}

// The language filter's entry for the families that draw the sample text; never a language key.
const QString SampleTextFilter = QStringLiteral(":sample");

// How long typing in the sample text must pause before the filter follows it: with tens of
// thousands of families, checking every one on each keystroke would make typing lag.
constexpr int SampleFilterDelayMs = 150;

} // namespace

// m_categoryOf starts as the facts' own figure until setCategoryOf replaces it; the PropertyFilter
// is parented to this object and asks the list whether a row is disabled.
FamilyFilter::FamilyFilter(FamilyList &list, FamilyFacts &facts, QComboBox *languageFilter,
                           QComboBox *propertyFilter, StatusLine &status, std::function<QString()> sampleText,
                           QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_facts(facts)
    , m_categoryOf([&facts](const QString &family) { return facts.category(family); })
    , m_combo(languageFilter)
    , m_status(status)
    , m_sampleText(std::move(sampleText))
    , m_properties(new PropertyFilter(
          propertyFilter, [&list](const QString &family) { return list.isDisabledRow(family); },
          this))
{
    // Counts and language names can outgrow the boxes; the whole entry is then a tool tip away.
    showWholeTextInToolTip(languageFilter);
    showWholeTextInToolTip(propertyFilter);
    // Each sampleTextChanged restarts this single-shot timer, so five keystrokes 100 ms apart fire
    // one apply, 150 ms after the last.
    m_sampleFilterTimer.setSingleShot(true);
    m_sampleFilterTimer.setInterval(SampleFilterDelayMs);
    connect(&m_sampleFilterTimer, &QTimer::timeout, this, [this] { apply(true); });
    // Once properties arrive the rows are filtered again, but the count is reported only when a
    // property is actually chosen (key not 0).
    connect(m_properties, &PropertyFilter::propertiesRead, this,
            [this] { apply(m_properties->key() != 0); });
}

void FamilyFilter::search(const QString &text)
{
    // A search replaces any tag filter or named set; clearing m_shownFamilies keeps decideTextRows
    // from reading a stale set.
    m_textFilter = TextFilter::Search;
    m_searchText = text;
    m_tag.clear();
    m_shownFamilies.reset();
    decideTextRows();
    apply(true);
}

// An empty tag is no filter: every row shows again, as for an empty search.
void FamilyFilter::filterByTag(const QString &tag)
{
    // Search mode with empty text makes decideTextRows mark every row true.
    m_textFilter = tag.isEmpty() ? TextFilter::Search : TextFilter::Tag;
    m_searchText.clear();
    m_tag = tag;
    m_shownFamilies.reset();
    // Emptied before the rows are decided, silently, so the old search text cannot come back
    // through search().
    emptySearchBox();
    decideTextRows();
    apply(true);
}

void FamilyFilter::showOnly(const QStringList &families)
{
    m_textFilter = TextFilter::Families;
    m_searchText.clear();
    m_tag.clear();
    // Duplicates in the list collapse here; names not in the list simply match no row.
    m_shownFamilies = QSet<QString>(families.cbegin(), families.cend());
    emptySearchBox();
    decideTextRows();
    apply(true);
}

void FamilyFilter::tagsChanged()
{
    // A chosen tag that no family carries any more falls back to every font: apply that too.
    const bool collectionChosen = !m_collectionKey.isEmpty();
    fillCollections();
    if (collectionChosen)
        apply(true);
    // A named set does not depend on tags, and an empty search with no tag accepts every row
    // either way, so neither needs deciding again.
    if (m_textFilter == TextFilter::Families || (m_searchText.isEmpty() && m_tag.isEmpty()))
        return;
    decideTextRows();
    apply(true);
}

void FamilyFilter::emptySearchBox()
{
    if (!m_searchBox || m_searchBox->text().isEmpty())
        return;
    // Blocked so the box's text change does not call search() and undo the tag or family filter
    // just set.
    const QSignalBlocker blocker(m_searchBox);
    m_searchBox->clear();
}

void FamilyFilter::decideTextRows()
{
    FamilySearchIndex &index = m_list.searchIndex();
    switch (m_textFilter) {
    case TextFilter::Search:
        // Both branches yield one bool per family in the index, in its order.
        m_textFilterRows = m_searchText.isEmpty()
                               ? QList<bool>(index.size(), true)
                               : index.matches(m_searchText, m_list.rowTags());
        break;
    case TextFilter::Tag:
        m_textFilterRows = index.tagFilterMatches(m_tag, m_list.rowTags());
        break;
    // m_shownFamilies is set only by showOnly, the one path into this mode. Families [A, B, C]
    // with the set {C} give [false, false, true].
    case TextFilter::Families:
        m_textFilterRows.clear();
        m_textFilterRows.reserve(index.size());
        for (const QString &family : index.families())
            m_textFilterRows.append(m_shownFamilies->contains(family));
        break;
    }
}

bool FamilyFilter::narrows() const
{
    // Search mode with empty text narrows only if some other filter is chosen.
    switch (m_textFilter) {
    case TextFilter::Search:
        if (!m_searchText.isEmpty())
            return true;
        break;
    case TextFilter::Tag:
    case TextFilter::Families:
        return true;
    }
    return anyChosen();
}

void FamilyFilter::setLanguageKey(const QString &key)
{
    // "en+:sample+" gives ["en", ":sample"], and "en+en" gives ["en"]; neither the box nor the
    // rows change until the next list build.
    m_languageKeys = key.split(QLatin1Char('+'), Qt::SkipEmptyParts);
    m_languageKeys.removeDuplicates();
}

void FamilyFilter::chooseLanguage(int index)
{
    const QString key = m_combo->itemData(index).toString();
    // The every-language entry carries empty data and so yields no keys at all.
    const QStringList keys = key.isEmpty() ? QStringList() : QStringList{key};
    // The box reports a new entry and then the user's activation of it: one pass is enough.
    if (keys == m_languageKeys)
        return;
    m_languageKeys = keys;
    showChosenLanguages();
    apply(true);
}

void FamilyFilter::toggleLanguage(int index)
{
    const QString key = m_combo->itemData(index).toString();
    // The every-language entry has no check mark of its own to toggle.
    if (key.isEmpty())
        return;
    if (m_languageKeys.contains(key))
        m_languageKeys.removeAll(key);
    else
        m_languageKeys.append(key);
    showChosenLanguages();
    apply(true);
}

// The current entry is the first language chosen; with several, the box sums them up.
void FamilyFilter::showChosenLanguages()
{
    // Blocked so that setting the current index does not call chooseLanguage again.
    const QSignalBlocker blocker(m_combo);
    auto *choices = qobject_cast<ChoiceComboBox *>(m_combo);
    QStringList names;
    for (int i = 0; i < m_combo->count(); ++i) {
        const QString key = m_combo->itemData(i).toString();
        // Marks are set from the chosen keys, not from the entries' old state, so a key with no
        // entry marks nothing.
        const bool chosen = !key.isEmpty() && m_languageKeys.contains(key);
        if (choices)
            choices->setChecked(i, chosen);
        if (chosen)
            names << m_combo->itemData(i, EntryNameRole).toString();
    }
    // findData gives -1 for a key with no entry, which max turns into the every-language entry.
    m_combo->setCurrentIndex(
        m_languageKeys.isEmpty() ? 0 : std::max(0, m_combo->findData(m_languageKeys.first())));
    if (choices)
        choices->setSummary(names.size() > 1 ? names.join(QStringLiteral(" + ")) : QString());
}

bool FamilyFilter::canDeferLanguages() const
{
    // Also false while a category or collection is chosen, since anyChosen counts those too.
    return !anyChosen();
}

bool FamilyFilter::anyChosen() const
{
    return !m_languageKeys.isEmpty() || m_properties->key() != 0 || m_category >= 0
           || !m_collectionKey.isEmpty();
}

int FamilyFilter::propertyKey() const
{
    return m_properties->key();
}

void FamilyFilter::setPropertyKey(int key)
{
    m_properties->setKey(key);
}

void FamilyFilter::chooseProperty(int index)
{
    // Choosing the entry already in force changes no key and filters nothing again.
    const int before = m_properties->key();
    m_properties->choose(index);
    if (m_properties->key() != before)
        apply(true);
}

void FamilyFilter::toggleProperty(int index)
{
    m_properties->toggle(index);
    apply(true);
}

void FamilyFilter::setCategoryBox(QComboBox *box)
{
    m_categoryBox = box;
    showWholeTextInToolTip(box);
    fillCategories();
}

void FamilyFilter::chooseCategory(int index)
{
    // Without a box no category can be chosen, so every category passes.
    m_category = m_categoryBox ? m_categoryBox->itemData(index).toInt() : -1;
    apply(true);
}

void FamilyFilter::retranslate()
{
    fillCategories();
    fillCollections();
}

void FamilyFilter::fillCategories()
{
    if (!m_categoryBox)
        return;
    const QSignalBlocker blocker(m_categoryBox);
    m_categoryBox->clear();
    // -1 as the first entry's data matches m_category's value for every category.
    m_categoryBox->addItem(QCoreApplication::translate("MainWindow", "所有分类"), -1);
    for (const auto &[category, text] : categoryEntries())
        m_categoryBox->addItem(text, int(category));
    // Keeps the category in force selected across a refill; an unknown value shows the first
    // entry.
    m_categoryBox->setCurrentIndex(std::max(0, m_categoryBox->findData(m_category)));
}

// Measured once per family and kept by the facts; the first choice of a category on a large
// collection pays for every family not yet described.
QList<bool> FamilyFilter::categoryRows()
{
    // The empty list means no restriction: apply's loops only reach rows the mask covers.
    return m_category < 0 ? QList<bool>() : categoryRows(m_category);
}

QList<bool> FamilyFilter::categoryRows(int category)
{
    const QStringList &families = m_list.searchIndex().families();
    QList<bool> rows;
    rows.reserve(families.size());
    for (const QString &family : families)
        rows.append(int(categoryOf(family)) == category);
    return rows;
}

void FamilyFilter::setCollectionBox(QComboBox *box)
{
    m_collectionBox = box;
    showWholeTextInToolTip(box);
    fillCollections();
}

void FamilyFilter::setCollections(const QList<Collection> &collections)
{
    // Taken first because fillCollections clears the key when the chosen collection is gone; the
    // rows must then be applied again to show every font.
    const bool collectionChosen = !m_collectionKey.isEmpty();
    m_collections = collections;
    fillCollections();
    if (collectionChosen)
        apply(true);
}

void FamilyFilter::chooseCollection(int index)
{
    // The entry's data is the whole key: empty, "c:" plus a name, or "t:" plus a tag.
    m_collectionKey = m_collectionBox ? m_collectionBox->itemData(index).toString() : QString();
    apply(true);
}

void FamilyFilter::showCollection(const QString &name)
{
    // fillCollections then selects the matching entry, or clears the key when no collection has
    // this name.
    m_collectionKey = name.isEmpty() ? QString() : QStringLiteral("c:") + name;
    fillCollections();
    apply(true);
}

QString FamilyFilter::chosenCollection() const
{
    // "c:Work" gives "Work"; "t:Work" and an empty key give an empty string.
    return m_collectionKey.startsWith(QLatin1String("c:")) ? m_collectionKey.mid(2) : QString();
}

CollectionRule FamilyFilter::currentRule() const
{
    using Field = CollectionCondition::Field;
    CollectionRule rule;
    // An empty search adds no condition, just as it narrows nothing.
    if (m_textFilter == TextFilter::Search && !m_searchText.isEmpty())
        rule.conditions.append({Field::NameContains, {m_searchText}});
    if (m_textFilter == TextFilter::Tag)
        rule.conditions.append({Field::AnyTag, {m_tag}});
    // A tag chosen in the collection box joins as a further AnyTag condition beside any tag
    // filter.
    if (m_collectionKey.startsWith(QLatin1String("t:")))
        rule.conditions.append({Field::AnyTag, {m_collectionKey.mid(2)}});
    for (const QString &key : m_languageKeys) {
        // The sample-text entry is left out, since what it accepts changes with the text typed.
        if (key != SampleTextFilter)
            rule.conditions.append({Field::Language, {key}});
    }
    // The disabled bit becomes its own Disabled condition; the other bits stay together as one
    // number.
    const int properties = m_properties->key() & ~DisabledFamiliesKey;
    if (properties != 0)
        rule.conditions.append({Field::Property, {QString::number(properties)}});
    if (m_properties->key() & DisabledFamiliesKey)
        rule.conditions.append({Field::Disabled, {QStringLiteral("true")}});
    if (m_category >= 0)
        rule.conditions.append({Field::Category, {QString::number(m_category)}});
    const QString chosen = chosenCollection();
    for (const Collection &collection : m_collections) {
        // A rule joined by "any" cannot be merged into this rule's "all" without changing what it
        // accepts, so only "all" rules add their conditions.
        if (collection.name == chosen && collection.rule && !collection.rule->matchAny)
            rule.conditions += collection.rule->conditions;
    }
    return rule;
}

qsizetype FamilyFilter::countOf(const CollectionRule &rule)
{
    // The free collectionRows builds one mask of the index's size from the rule's conditions, each
    // decided by conditionRows.
    const QList<bool> rows = quillary::collectionRows(rule, m_list.searchIndex().size(),
                                            [this](const CollectionCondition &condition) {
                                                return conditionRows(condition);
                                            });
    return std::count(rows.cbegin(), rows.cend(), true);
}

QList<bool> FamilyFilter::conditionRows(const CollectionCondition &condition)
{
    using Field = CollectionCondition::Field;
    FamilySearchIndex &index = m_list.searchIndex();
    const QStringList &families = index.families();
    const QString value = condition.values.value(0);
    QList<bool> rows;
    switch (condition.field) {
    case Field::Language: {
        // Recomputed only when the list has grown or shrunk since the entries were taken, as after
        // a deferred build.
        if (m_coverageEntries.size() != families.size())
            m_coverageEntries = m_facts.coverage().entriesOf(families);
        // A key shown under another key's entry is looked up as that key, so a condition on either
        // reads the same coverage.
        return m_facts.coverage().covering(m_coverageEntries, m_languageAliases.value(value, value));
    }
    case Field::Property:
        // The disabled bit is stripped here; Field::Disabled decides that part row by row.
        return m_properties->rowsWith(value.toInt() & ~DisabledFamiliesKey);
    case Field::Category:
        return categoryRows(value.toInt());
    case Field::SimilarTo: {
        // values[1] caps how many of the closest families count; without a similarity function no
        // family matches.
        const QStringList closest =
            m_similarTo ? m_similarTo(value).mid(0, condition.values.value(1).toInt()) : QStringList();
        const QSet<QString> wanted(closest.cbegin(), closest.cend());
        rows.reserve(families.size());
        for (const QString &family : families)
            rows.append(wanted.contains(family));
        return rows;
    }
    default:
        break;
    }
    // The remaining fields depend only on each family itself and are decided one row at a time.
    rows.reserve(families.size());
    for (const QString &family : families) {
        bool yes = false;
        switch (condition.field) {
        case Field::NameContains:
            yes = family.contains(value, Qt::CaseInsensitive);
            break;
        case Field::AnyTag:
        case Field::AllTags: {
            const QSet<QString> tags = m_list.tagsOfRow(family);
            const bool all = condition.field == Field::AllTags;
            // AllTags starts true and fails at the first missing tag, AnyTag starts false and
            // passes at the first present one: tags {a} against [a, b] give false and true; an
            // empty value list gives true and false.
            yes = all;
            for (const QString &tag : condition.values) {
                if (all && !tags.contains(tag)) {
                    yes = false;
                    break;
                }
                if (!all && tags.contains(tag)) {
                    yes = true;
                    break;
                }
            }
            break;
        }
        case Field::Disabled:
            // "true" accepts disabled rows; any other value accepts the rows that are not
            // disabled.
            yes = m_list.isDisabledRow(family) == (value == QLatin1String("true"));
            break;
        case Field::InstalledByMe:
            // Without the callback every family counts as not installed by this program.
            yes = (m_installedByMe && m_installedByMe(family)) == (value == QLatin1String("true"));
            break;
        default:
            // Fields not handled here accept no row.
            break;
        }
        rows.append(yes);
    }
    return rows;
}

// The chosen collection's rows; empty when every row passes. A collection whose rule cannot be
// read shows nothing.
QList<bool> FamilyFilter::collectionRows()
{
    // The empty list lets every row through in apply.
    if (m_collectionKey.isEmpty())
        return {};
    const qsizetype size = m_list.searchIndex().size();
    const auto rowsOf = [this](const CollectionCondition &condition) {
        return conditionRows(condition);
    };
    // A tag entry is judged as a one-condition AnyTag rule, so tags go through the same path as
    // collections.
    if (m_collectionKey.startsWith(QLatin1String("t:"))) {
        CollectionRule rule;
        rule.conditions.append({CollectionCondition::Field::AnyTag, {m_collectionKey.mid(2)}});
        return quillary::collectionRows(rule, size, rowsOf);
    }
    const QString name = chosenCollection();
    for (const Collection &collection : std::as_const(m_collections)) {
        if (collection.name == name && collection.rule)
            return quillary::collectionRows(*collection.rule, size, rowsOf);
    }
    // A name that matches no collection with a readable rule hides every row.
    return QList<bool>(size, false);
}

// Counted again with each list build and each change of the tags or the collections, never
// per keystroke: the counts do not follow the search.
void FamilyFilter::fillCollections()
{
    if (!m_collectionBox)
        return;
    const QSignalBlocker blocker(m_collectionBox);
    m_collectionBox->clear();
    // Empty data, matching the empty m_collectionKey that stands for every font.
    m_collectionBox->addItem(QCoreApplication::translate("MainWindow", "所有字体"), QString());
    QStringList names;
    for (const Collection &collection : std::as_const(m_collections)) {
        names << collection.name;
        const QString key = QStringLiteral("c:") + collection.name;
        // A rule that cannot be read is listed, with no count, so it can still be chosen;
        // collectionRows then shows no row for it.
        if (!collection.rule) {
            m_collectionBox->addItem(
                QCoreApplication::translate("MainWindow", "%1 (规则无法读取)").arg(collection.name), key);
            continue;
        }
        m_collectionBox->addItem(
            QStringLiteral("%1 (%2)").arg(collection.name).arg(countOf(*collection.rule)), key);
    }
    // The tags, the manual way to group fonts, in the same place.
    QMap<QString, int> tagCounts;
    const QMap<QString, QSet<QString>> rowTags = m_list.rowTags();
    // Tags of families that are not in the list are not counted, so each count matches what
    // choosing the tag would show.
    const QSet<QString> listed(m_list.searchIndex().families().cbegin(),
                               m_list.searchIndex().families().cend());
    for (auto it = rowTags.cbegin(); it != rowTags.cend(); ++it) {
        if (!listed.contains(it.key()))
            continue;
        for (const QString &tag : it.value())
            ++tagCounts[tag];
    }
    // QMap keeps the tag entries in key order.
    for (auto it = tagCounts.cbegin(); it != tagCounts.cend(); ++it) {
        m_collectionBox->addItem(QCoreApplication::translate("MainWindow", "标签: %1 (%2)")
                                     .arg(displayedTag(it.key()))
                                     .arg(it.value()),
                                 QStringLiteral("t:") + it.key());
    }
    int index = m_collectionBox->findData(m_collectionKey);
    // A chosen entry that no longer exists falls back to every font, and the key is cleared with
    // it; tagsChanged and setCollections rely on that.
    if (index < 0) {
        index = 0;
        m_collectionKey.clear();
    }
    m_collectionBox->setCurrentIndex(index);
}

void FamilyFilter::clearAll()
{
    m_textFilter = TextFilter::Search;
    m_searchText.clear();
    m_tag.clear();
    m_shownFamilies.reset();
    // State is reset first and the boxes refilled from it, then the text rows are decided once
    // before the single apply.
    emptySearchBox();
    m_languageKeys.clear();
    showChosenLanguages();
    m_properties->setKey(0);
    m_properties->showKey();
    m_category = -1;
    fillCategories();
    m_collectionKey.clear();
    fillCollections();
    decideTextRows();
    apply(true);
}

void FamilyFilter::sampleTextChanged()
{
    // Only the sample-text entry depends on the sample text, so other edits leave the rows alone.
    if (m_languageKeys.contains(SampleTextFilter))
        m_sampleFilterTimer.start();
}

void FamilyFilter::listRebuilt(const QStringList &families, bool deferLanguages)
{
    // Deferral is offered only when canDeferLanguages allows it, so no language key is chosen on
    // the deferred path.
    if (!deferLanguages) {
        refreshLanguages(families);
        return;
    }
    const QSignalBlocker blocker(m_combo);
    // Blocked so that clearing the box and re-adding its entries does not reach chooseLanguage.
    addFixedEntries();
    m_properties->listDeferred(families);
    // Cleared so that apply takes the coverage entries again for the rebuilt list.
    m_coverageEntries.clear();
    m_languageFilterRows.clear();
    decideTextRows();
    // A chosen collection is applied at once; the counts wait for the details.
    if (!m_collectionKey.isEmpty())
        fillCollections();
    // Quiet, so the panels do not follow a moved current row during the build; with nothing
    // narrowing, the rows are left as they are.
    if (narrows())
        apply(true, true);
}

// Clears the filter box down to its fixed entries.
void FamilyFilter::addFixedEntries()
{
    m_combo->clear();
    m_combo->addItem(QCoreApplication::translate("MainWindow", "所有语言"), QString());
    const QString sample = QCoreApplication::translate("MainWindow", "能显示当前预览文字");
    if (auto *choices = qobject_cast<ChoiceComboBox *>(m_combo))
        choices->addCheckableItem(sample, SampleTextFilter);
    else
        m_combo->addItem(sample, SampleTextFilter);
    // Row 1 is always the sample-text entry, since the box was just cleared and two entries added.
    m_combo->setItemData(1, sample, EntryNameRole);
}

void FamilyFilter::refreshLanguages(const QStringList &families)
{
    FontCoverage &coverage = m_facts.coverage();
    m_coverageEntries = coverage.entriesOf(families);
    QListWidget *rows = m_list.widget();
    // Bounded by both sizes, since the coverage entries and the widget's rows can differ in count.
    for (int row = 0; row < m_coverageEntries.size() && row < rows->count(); ++row) {
        // A disabled family's row keeps the tooltip that says so.
        if (m_coverageEntries.at(row) == FontCoverage::UnknownEntry
            && rows->item(row)->toolTip().isEmpty())
            rows->item(row)->setToolTip(QCoreApplication::translate("MainWindow", "不知道这种字体支持哪些语言"));
    }

    // The property filter takes the same coverage entries, so both filters index rows alike.
    m_properties->listRebuilt(families, m_coverageEntries, coverage);

    const QSignalBlocker blocker(m_combo);
    addFixedEntries();
    QHash<QString, int> counts;
    QStringList keys;
    for (const auto &[key, count] : coverage.languageCounts(m_coverageEntries)) {
        counts.insert(key, count);
        keys << key;
    }
    // Two keys with one name would give two entries that read alike: the first in the order
    // stands for both, and a choice of the other is taken as a choice of it.
    auto *choices = qobject_cast<ChoiceComboBox *>(m_combo);
    QHash<QString, QString> keyOfName;
    m_languageAliases.clear();
    // The first key in this order to carry a display name owns the entry; later keys with the same
    // name become its aliases.
    for (const QString &key : orderedLanguages(keys, m_interfaceLanguage)) {
        const QString name = languageDisplayName(key);
        if (const auto same = keyOfName.constFind(name); same != keyOfName.cend()) {
            m_languageAliases.insert(key, *same);
            continue;
        }
        keyOfName.insert(name, key);
        const QString text = QStringLiteral("%1 (%2)").arg(name).arg(counts.value(key));
        if (choices)
            choices->addCheckableItem(text, key);
        else
            m_combo->addItem(text, key);
        // The bare name, without the count, for showChosenLanguages' summary.
        m_combo->setItemData(m_combo->count() - 1, name, EntryNameRole);
    }
    // A chosen language that no family covers any more is dropped.
    QStringList kept;
    for (const QString &key : std::as_const(m_languageKeys)) {
        const QString shown = m_languageAliases.value(key, key);
        // Index 0 is every language, so > 0 requires a real entry. Chosen [tl, fil] with tl
        // aliased to fil keeps just [fil].
        if (m_combo->findData(shown) > 0 && !kept.contains(shown))
            kept << shown;
    }
    m_languageKeys = kept;
    showChosenLanguages();
    fillCollections();

    decideTextRows();
    // A list build reports the count only while something narrows.
    apply(narrows(), true);
}

void FamilyFilter::apply(bool reportCount, bool quiet)
{
    FamilySearchIndex &index = m_list.searchIndex();
    FontCoverage &coverage = m_facts.coverage();
    // Also the one place that fills the entries after a deferred build, once a filter needs them.
    if (m_coverageEntries.size() != index.size())
        m_coverageEntries = coverage.entriesOf(index.families());

    // A rebuilt list leaves the text mask at its old size; it is decided again before use.
    if (m_textFilterRows.size() != index.size())
        decideTextRows();
    QList<bool> shown = m_textFilterRows;
    // Every chosen language is required.
    for (const QString &key : std::as_const(m_languageKeys)) {
        // Each key replaces m_languageFilterRows, so it ends holding the last key's rows. The
        // sample text is read now, at apply time.
        m_languageFilterRows = key == SampleTextFilter
                                   ? coverage.drawing(m_coverageEntries, m_sampleText())
                                   : coverage.covering(m_coverageEntries, key);
        // Every mask is applied up to the shorter size: an empty mask restricts nothing, and a
        // short one only its own rows.
        for (qsizetype row = 0; row < m_languageFilterRows.size() && row < shown.size(); ++row)
            shown[row] = shown.at(row) && m_languageFilterRows.at(row);
    }
    const QList<bool> categories = categoryRows();
    for (qsizetype row = 0; row < categories.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && categories.at(row);
    const QList<bool> collection = collectionRows();
    for (qsizetype row = 0; row < collection.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && collection.at(row);
    const QList<bool> propertyRows = m_properties->acceptedRows();
    for (qsizetype row = 0; row < propertyRows.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && propertyRows.at(row);
    m_list.applyVisibility(shown);
    // A hidden current row moves to a shown one; quiet keeps the panels from following.
    m_list.keepCurrentShown(!quiet);

    if (reportCount) {
        const qsizetype visible = std::count(shown.cbegin(), shown.cend(), true);
        // Visible rows over all listed rows, e.g. 12 of 3400.
        QString text = QCoreApplication::translate("MainWindow", "显示 %1 / %2 种字体").arg(visible).arg(shown.size());
        // Rows whose properties are still being read are hidden for now: say why.
        if ((m_properties->key() & ~DisabledFamiliesKey) != 0 && m_properties->isReading())
            text = QCoreApplication::translate("MainWindow", "正在读取字体属性… %1").arg(text);
        m_status.show(text);
    }
}

} // namespace quillary
