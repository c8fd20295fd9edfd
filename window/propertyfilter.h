#ifndef QUILLARY_PROPERTYFILTER_H
#define QUILLARY_PROPERTYFILTER_H

#include "core/familyface.h"
#include "core/fontmetadata.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QComboBox;
class QThread;

namespace quillary {

class FontCoverage;

// The key of the entry for the families disabled for every program: beyond every property flag.
inline constexpr int DisabledFamiliesKey = 0x10000;

// One entry of the property filter.
struct PropertyFilterEntry
{
    int key = 0;             // what the settings keep and the combo box's item data
    QString text;            // in the catalogue in force, without the count
    FontProperties required; // what a family needs to be shown; none for every family
    bool disabledOnly = false; // shows the families disabled for every program, whatever they have
};

// The property filter's entries in the order they are offered: every family (key 0), one per
// property (key int(property)), then the disabled families (DisabledFamiliesKey). Every entry is
// made here and nowhere else; an entry that asks something other than properties gets its test
// in PropertyFilter::accepts.
QList<PropertyFilterEntry> propertyFilterEntries();

// The property filter beside the language filter: every family, the families with one
// property (variable, colour, monospaced, a layout feature, an embedding restriction), or the
// families disabled for every program.
//
// Properties are read from the font files, which costs a file open per family: after each list
// build a worker thread with a reader of its own reads the families the cache lacks, so that
// the list stays usable meanwhile, and hands them back through a queued signal. Until then a
// chosen property shows only the families already known to have it, and the entries carry no
// counts. A family whose faces fontconfig does not know has no properties: it shows under the
// first entry only.
class PropertyFilter : public QObject
{
    Q_OBJECT

public:
    // isDisabled tells whether a family of the list is disabled for every program; it is asked
    // with each list build and each choice, so it must answer for the list being built.
    PropertyFilter(QComboBox *combo, std::function<bool(const QString &)> isDisabled,
                   QObject *parent = nullptr);
    ~PropertyFilter() override;

    // The chosen entries' keys together (each entry's key is its own bit): 0 for every family.
    // With several, a family must have every one of them.
    int key() const { return m_key; }
    // Takes a stored key; bits that name no entry are dropped.
    void setKey(int key);
    // The box's entry chosen: that entry alone.
    void choose(int index);
    // The entry's check mark toggled: added to or taken from what is required.
    void toggle(int index);
    // The box's check marks, current entry and summary from the key.
    void showKey();

    // A list build that leaves the properties for later (before the first paint): the entries
    // without counts, and no family known yet.
    void listDeferred(const QStringList &families);
    // A list build: families with their coverage entries, in row order. Starts reading what
    // the cache lacks.
    void listRebuilt(const QStringList &families, const QList<int> &entries,
                     const FontCoverage &coverage);

    // One flag per row: the row's family has what the chosen entry asks for. Empty when every
    // row passes.
    QList<bool> acceptedRows() const;
    // The same for any key.
    QList<bool> rowsWith(int key) const;
    bool isReading() const { return m_thread != nullptr; }

    // The properties known for the run, shared with whoever else reads them (the information
    // panel).
    FontPropertyCache &cache() { return m_cache; }
    // The font set changed: what was read may be wrong now.
    void fontSetChanged();

signals:
    // Properties arrived: the rows the filter accepts may have changed.
    void propertiesRead();
    // The face cache that keeps the properties could not be used as it was; note says why.
    void cacheTrouble(const QString &note);

private:
    struct Job;
    // Whether the family of row shows under entry.
    bool accepts(const PropertyFilterEntry &entry, qsizetype row) const;
    // The entry that asks for everything the key asks.
    PropertyFilterEntry entryOfKey(int key) const;
    void fillEntries();
    void collectRows();
    void startReading(QList<std::pair<QString, QList<FamilyFace>>> pending);
    void stopReading();
    void readingFinished(const std::shared_ptr<Job> &job);

    QComboBox *m_combo;
    std::function<bool(const QString &)> m_isDisabled;
    int m_key = 0;
    FontPropertyCache m_cache;
    QStringList m_families;
    // Per row: the family has no faces fontconfig knows (no properties at all).
    QList<bool> m_unknown;
    // Per row: the family's properties, once read.
    QList<std::optional<FontProperties>> m_rows;
    std::shared_ptr<Job> m_job;
    QThread *m_thread = nullptr;
};

} // namespace quillary

#endif
