#include "window/familyfilter.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/language.h"
#include "window/familylist.h"
#include "window/statusline.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QListWidgetItem>
#include <QSignalBlocker>

#include <algorithm>
#include <climits>

namespace quillary {

namespace {

// The language filter's entry for the families that draw the sample text; never a language key.
const QString SampleTextFilter = QStringLiteral(":sample");
// The entry for the families disabled for every program; never a language key either.
const QString DisabledFilter = QStringLiteral(":disabled");

// How long typing in the sample text must pause before the filter follows it: with tens of
// thousands of families, checking every one on each keystroke would make typing lag.
constexpr int SampleFilterDelayMs = 150;

} // namespace

FamilyFilter::FamilyFilter(FamilyList &list, FamilyFacts &facts, QComboBox *languageFilter,
                           StatusLine &status, std::function<QString()> sampleText,
                           QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_facts(facts)
    , m_combo(languageFilter)
    , m_status(status)
    , m_sampleText(std::move(sampleText))
{
    m_sampleFilterTimer.setSingleShot(true);
    m_sampleFilterTimer.setInterval(SampleFilterDelayMs);
    connect(&m_sampleFilterTimer, &QTimer::timeout, this, [this] { apply(true); });
}

void FamilyFilter::search(const QString &text)
{
    FamilySearchIndex &index = m_list.searchIndex();
    m_textFilterRows = index.matches(text, m_list.rowTags());
    apply(!m_languageKey.isEmpty());
}

void FamilyFilter::filterByTag(const QString &tag)
{
    FamilySearchIndex &index = m_list.searchIndex();
    m_textFilterRows = index.tagFilterMatches(tag, m_list.rowTags());
    apply(!m_languageKey.isEmpty());
}

void FamilyFilter::chooseLanguage(int index)
{
    m_languageKey = m_combo->itemData(index).toString();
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
    m_languageRank.clear();
    m_coverageEntries.clear();
    m_languageFilterRows.clear();
    m_textFilterRows = QList<bool>(families.size(), true);
}

int FamilyFilter::languageRank(const QString &key) const
{
    return m_languageRank.value(key, INT_MAX);
}

// Clears the filter box down to its fixed entries.
void FamilyFilter::addFixedEntries()
{
    m_combo->clear();
    m_combo->addItem(QCoreApplication::translate("MainWindow", "所有语言"), QString());
    m_combo->addItem(QCoreApplication::translate("MainWindow", "能显示当前预览文字"), SampleTextFilter);
    m_combo->addItem(QCoreApplication::translate("MainWindow", "已停用"), DisabledFilter);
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

    const QSignalBlocker blocker(m_combo);
    addFixedEntries();
    m_languageRank.clear();
    const QList<std::pair<QString, int>> counts = coverage.languageCounts(m_coverageEntries);
    for (const auto &[key, count] : counts) {
        m_languageRank.insert(key, int(m_languageRank.size()));
        m_combo->addItem(QStringLiteral("%1 (%2)").arg(languageDisplayName(key)).arg(count), key);
    }
    int index = m_combo->findData(m_languageKey);
    if (m_languageKey.isEmpty() || index < 0) {
        index = 0;
        m_languageKey.clear();
    }
    m_combo->setCurrentIndex(index);

    m_textFilterRows = QList<bool>(families.size(), true);
    apply(false);
}

void FamilyFilter::apply(bool reportCount)
{
    FamilySearchIndex &index = m_list.searchIndex();
    FontCoverage &coverage = m_facts.coverage();
    if (m_coverageEntries.size() != index.size())
        m_coverageEntries = coverage.entriesOf(index.families());

    QList<bool> shown = m_textFilterRows;
    shown.resize(index.size(), true);
    if (m_languageKey == SampleTextFilter) {
        m_languageFilterRows = coverage.drawing(m_coverageEntries, m_sampleText());
    } else if (m_languageKey == DisabledFilter) {
        m_languageFilterRows.clear();
        for (const QString &family : index.families())
            m_languageFilterRows.append(m_list.isDisabledRow(family));
    } else if (!m_languageKey.isEmpty()) {
        m_languageFilterRows = coverage.covering(m_coverageEntries, m_languageKey);
    } else {
        m_languageFilterRows.clear();
    }
    for (qsizetype row = 0; row < m_languageFilterRows.size() && row < shown.size(); ++row)
        shown[row] = shown.at(row) && m_languageFilterRows.at(row);
    m_list.applyVisibility(shown);

    if (reportCount) {
        const qsizetype visible = std::count(shown.cbegin(), shown.cend(), true);
        m_status.show(QCoreApplication::translate("MainWindow", "显示 %1 / %2 种字体").arg(visible).arg(shown.size()));
    }
}

} // namespace quillary
