#ifndef QUILLARY_FAMILYFILTER_H
#define QUILLARY_FAMILYFILTER_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QComboBox;

namespace quillary {

class FamilyFacts;
class FamilyList;
class StatusLine;

// Which rows of the font list show: the latest search or tag filter, and the language filter
// beside the search box (every language, the families that draw the sample text, the families
// disabled for every program, or one language). A row shows when both accept it; the header then says how many show.
class FamilyFilter : public QObject
{
    Q_OBJECT

public:
    FamilyFilter(FamilyList &list, FamilyFacts &facts, QComboBox *languageFilter,
                 StatusLine &status, std::function<QString()> sampleText,
                 QObject *parent = nullptr);

    // Every edit of the search box decides each row anew, so it also replaces the result of
    // an earlier tag filter. Hiding a row leaves the current row and the selection alone.
    void search(const QString &text);
    // Shows the rows with exactly this tag; an empty tag shows every row.
    void filterByTag(const QString &tag);

    // The language filter's key: empty for every language, or as stored in the settings.
    QString languageKey() const { return m_languageKey; }
    // Taken as it is; applied with the next list build, which knows the languages.
    void setLanguageKey(const QString &key) { m_languageKey = key; }
    void chooseLanguage(int index);

    // Runs with every list build. With deferLanguages only the filter's fixed entries are
    // made and every row shows (before the first paint); otherwise the languages offered and
    // their counts follow the families listed, and a chosen language that no family covers any
    // more falls back to all languages.
    void listRebuilt(const QStringList &families, bool deferLanguages);
    // Whether a list build may leave the languages for later: not while a language is chosen,
    // since it decides which rows show.
    bool canDeferLanguages() const { return m_languageKey.isEmpty(); }

    // The sample text changed: the "draws the sample text" entry follows it once typing pauses.
    void sampleTextChanged();

    // The place of a language among those most families cover (lower is more); languages
    // no family covers come last.
    int languageRank(const QString &key) const;

private:
    void addFixedEntries();
    void refreshLanguages(const QStringList &families);
    void apply(bool reportCount);

    FamilyList &m_list;
    FamilyFacts &m_facts;
    QComboBox *m_combo;
    StatusLine &m_status;
    std::function<QString()> m_sampleText;

    QString m_languageKey;
    // Each row's family in the coverage data, and what the latest search or tag filter and the
    // language filter each accept, row by row.
    QList<int> m_coverageEntries;
    QList<bool> m_textFilterRows;
    QList<bool> m_languageFilterRows;
    QHash<QString, int> m_languageRank;
    QTimer m_sampleFilterTimer;
};

} // namespace quillary

#endif
