#include "window/familyfilter.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/language.h"
#include "core/languagescripts.h"
#include "window/familylist.h"
#include "window/propertyfilter.h"
#include "window/statusline.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSignalBlocker>

#include <algorithm>

namespace quillary {

namespace {

// The language filter's entry for the families that draw the sample text; never a language key.
const QString SampleTextFilter = QStringLiteral(":sample");

// How long typing in the sample text must pause before the filter follows it: with tens of
// thousands of families, checking every one on each keystroke would make typing lag.
constexpr int SampleFilterDelayMs = 150;

} // namespace

FamilyFilter::FamilyFilter(FamilyList &list, FamilyFacts &facts, QComboBox *languageFilter,
                           QComboBox *propertyFilter, StatusLine &status, std::function<QString()> sampleText,
                           QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_facts(facts)
    , m_combo(languageFilter)
    , m_status(status)
    , m_sampleText(std::move(sampleText))
    , m_properties(new PropertyFilter(
          propertyFilter, [&list](const QString &family) { return list.isDisabledRow(family); },
          this))
{
    m_sampleFilterTimer.setSingleShot(true);
    m_sampleFilterTimer.setInterval(SampleFilterDelayMs);
    connect(&m_sampleFilterTimer, &QTimer::timeout, this, [this] { apply(true); });
    connect(m_properties, &PropertyFilter::propertiesRead, this,
            [this] { apply(m_properties->key() != 0); });
}

void FamilyFilter::search(const QString &text)
{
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
    m_textFilter = tag.isEmpty() ? TextFilter::Search : TextFilter::Tag;
    m_searchText.clear();
    m_tag = tag;
    m_shownFamilies.reset();
    emptySearchBox();
    decideTextRows();
    apply(true);
}

void FamilyFilter::showOnly(const QStringList &families)
{
    m_textFilter = TextFilter::Families;
    m_searchText.clear();
    m_tag.clear();
    m_shownFamilies = QSet<QString>(families.cbegin(), families.cend());
    emptySearchBox();
    decideTextRows();
    apply(true);
}

void FamilyFilter::tagsChanged()
{
    if (m_textFilter == TextFilter::Families || (m_searchText.isEmpty() && m_tag.isEmpty()))
        return;
    decideTextRows();
    apply(true);
}

void FamilyFilter::emptySearchBox()
{
    if (!m_searchBox || m_searchBox->text().isEmpty())
        return;
    const QSignalBlocker blocker(m_searchBox);
    m_searchBox->clear();
}

void FamilyFilter::decideTextRows()
{
    FamilySearchIndex &index = m_list.searchIndex();
    switch (m_textFilter) {
    case TextFilter::Search:
        m_textFilterRows = m_searchText.isEmpty()
                               ? QList<bool>(index.size(), true)
                               : index.matches(m_searchText, m_list.rowTags());
        break;
    case TextFilter::Tag:
        m_textFilterRows = index.tagFilterMatches(m_tag, m_list.rowTags());
        break;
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

void FamilyFilter::chooseLanguage(int index)
{
    m_languageKey = m_combo->itemData(index).toString();
    apply(true);
}

bool FamilyFilter::canDeferLanguages() const
{
    return !anyChosen();
}

bool FamilyFilter::anyChosen() const
{
    return !m_languageKey.isEmpty() || m_properties->key() != 0;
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
    m_properties->choose(index);
    apply(true);
}

void FamilyFilter::sampleTextChanged()
{
    if (m_languageKey == SampleTextFilter)
        m_sampleFilterTimer.start();
}

void FamilyFilter::listRebuilt(const QStringList &families, bool deferLanguages)
{
    if (!deferLanguages) {
        refreshLanguages(families);
        return;
    }
    const QSignalBlocker blocker(m_combo);
    addFixedEntries();
    m_properties->listDeferred(families);
    m_coverageEntries.clear();
    m_languageFilterRows.clear();
    decideTextRows();
    if (narrows())
        apply(true, true);
}

// Clears the filter box down to its fixed entries.
void FamilyFilter::addFixedEntries()
{
    m_combo->clear();
    m_combo->addItem(QCoreApplication::translate("MainWindow", "所有语言"), QString());
    m_combo->addItem(QCoreApplication::translate("MainWindow", "能显示当前预览文字"), SampleTextFilter);
}

void FamilyFilter::refreshLanguages(const QStringList &families)
{
    FontCoverage &coverage = m_facts.coverage();
    m_coverageEntries = coverage.entriesOf(families);
    QListWidget *rows = m_list.widget();
    for (int row = 0; row < m_coverageEntries.size() && row < rows->count(); ++row) {
        // A disabled family's row keeps the tooltip that says so.
        if (m_coverageEntries.at(row) == FontCoverage::UnknownEntry
            && rows->item(row)->toolTip().isEmpty())
            rows->item(row)->setToolTip(QCoreApplication::translate("MainWindow", "不知道这种字体支持哪些语言"));
    }

    m_properties->listRebuilt(families, m_coverageEntries, coverage);

    const QSignalBlocker blocker(m_combo);
    addFixedEntries();
    QHash<QString, int> counts;
    QStringList keys;
    for (const auto &[key, count] : coverage.languageCounts(m_coverageEntries)) {
        counts.insert(key, count);
        keys << key;
    }
    for (const QString &key : orderedLanguages(keys, m_interfaceLanguage)) {
        m_combo->addItem(QStringLiteral("%1 (%2)").arg(languageDisplayName(key)).arg(counts.value(key)),
                         key);
    }
    int index = m_combo->findData(m_languageKey);
    if (m_languageKey.isEmpty() || index < 0) {
        index = 0;
        m_languageKey.clear();
    }
    m_combo->setCurrentIndex(index);

    decideTextRows();
    apply(narrows(), true);
}

void FamilyFilter::apply(bool reportCount, bool quiet)
{
    FamilySearchIndex &index = m_list.searchIndex();
    FontCoverage &coverage = m_facts.coverage();
    if (m_coverageEntries.size() != index.size())
        m_coverageEntries = coverage.entriesOf(index.families());

    if (m_textFilterRows.size() != index.size())
        decideTextRows();
    QList<bool> shown = m_textFilterRows;
    if (m_languageKey == SampleTextFilter) {
        m_languageFilterRows = coverage.drawing(m_coverageEntries, m_sampleText());
    } else if (!m_languageKey.isEmpty()) {
        m_languageFilterRows = coverage.covering(m_coverageEntries, m_languageKey);
    } else {
        m_languageFilterRows.clear();
    }
    for (qsizetype row = 0; row < m_languageFilterRows.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && m_languageFilterRows.at(row);
    const QList<bool> propertyRows = m_properties->acceptedRows();
    for (qsizetype row = 0; row < propertyRows.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && propertyRows.at(row);
    m_list.applyVisibility(shown);
    m_list.keepCurrentShown(!quiet);

    if (reportCount) {
        const qsizetype visible = std::count(shown.cbegin(), shown.cend(), true);
        QString text = QCoreApplication::translate("MainWindow", "显示 %1 / %2 种字体").arg(visible).arg(shown.size());
        // Rows whose properties are still being read are hidden for now: say why.
        if (m_properties->key() != 0 && m_properties->key() != DisabledFamiliesKey
            && m_properties->isReading())
            text = QCoreApplication::translate("MainWindow", "正在读取字体属性… %1").arg(text);
        m_status.show(text);
    }
}

} // namespace quillary
