/*
 * Filters the family list by properties read from the font files and keeps the filter's combo box
 * in step. Each list build sets the rows from the cache and sends the families it lacks to a
 * low-priority worker thread. When the worker finishes, a queued call on this thread merges its
 * results into the cache and refills the entries, now with counts. The chosen entries' keys are
 * ORed into m_key and mirrored into the box by showKey. At most one reading runs: a new list build
 * or a font-set change first stops it and joins it.
 */
#include "window/propertyfilter.h"

#include "core/cachedproperties.h"
#include "core/coverage.h"
#include "core/fontmetadatalines.h"
#include "core/similarity/descriptorcache.h"
#include "widgets/choicecombobox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QThread>

#include <atomic>

namespace quillary {

// What one reading hands over: the worker writes output only, and the window reads it only
// after the thread has finished.
struct PropertyFilter::Job
{
    // Families in row order with their faces, set before the thread starts.
    QList<std::pair<QString, QList<FamilyFace>>> input;
    QList<std::pair<QString, FontProperties>> output;
    std::atomic_bool stop{false};
    // Taken when the job is made, on the window's thread.
    QString cachePath = DescriptorCache::defaultPath();
    QString cacheNote; // written by the worker before it reads
};

QList<PropertyFilterEntry> propertyFilterEntries()
{
    // Key 0 requires nothing, so it accepts every row.
    QList<PropertyFilterEntry> entries{{0, allPropertiesText(), {}}};
    for (const FontProperty property : allFontProperties())
        entries.append({int(property), fontPropertyText(property), property});
    // Requires no properties; its disabledOnly flag leaves the decision to isDisabled.
    entries.append({DisabledFamiliesKey, QCoreApplication::translate("MainWindow", "已停用"), {},
                    true});
    return entries;
}

PropertyFilter::PropertyFilter(QComboBox *combo, std::function<bool(const QString &)> isDisabled,
                               QObject *parent)
    : QObject(parent)
    , m_combo(combo)
    , m_isDisabled(std::move(isDisabled))
{
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &PropertyFilter::fontSetChanged);
}

PropertyFilter::~PropertyFilter()
{
    // Joins the worker and deletes its thread before the filter goes; the job lives on as long as
    // the worker holds it.
    stopReading();
}

void PropertyFilter::setKey(int key)
{
    m_key = 0;
    for (const PropertyFilterEntry &entry : propertyFilterEntries()) {
        // The test skips key 0, which any key would contain. Only whole entry keys are kept, so
        // stray bits are dropped.
        if (entry.key != 0 && (key & entry.key) == entry.key)
            m_key |= entry.key;
    }
}

void PropertyFilter::choose(int index)
{
    // That entry's key replaces the whole key, so choosing the first entry (0) clears every
    // choice.
    setKey(m_combo->itemData(index).toInt());
    showKey();
}

void PropertyFilter::toggle(int index)
{
    const int entry = m_combo->itemData(index).toInt();
    // XOR adds a missing entry or removes a present one. The first entry (0) changes nothing.
    if (entry != 0)
        setKey(m_key ^ entry);
    showKey();
}

void PropertyFilter::showKey()
{
    // Blocked so the check marks and current index set here send no currentIndexChanged back into
    // choose.
    const QSignalBlocker blocker(m_combo);
    auto *choices = qobject_cast<ChoiceComboBox *>(m_combo);
    QStringList names;
    int first = -1;
    const QList<PropertyFilterEntry> entries = propertyFilterEntries();
    // Items are matched to entries by position, which holds only for a box filled by fillEntries.
    for (int i = 0; i < m_combo->count() && i < entries.size(); ++i) {
        const int key = entries.at(i).key;
        const bool chosen = key != 0 && (m_key & key) == key;
        if (choices)
            choices->setChecked(i, chosen);
        if (chosen) {
            names << entries.at(i).text;
            if (first < 0)
                first = i;
        }
    }
    // With nothing chosen, the first entry (every family) is current.
    m_combo->setCurrentIndex(std::max(0, first));
    if (choices)
        choices->setSummary(names.size() > 1 ? names.join(QStringLiteral(" + ")) : QString());
}

PropertyFilterEntry PropertyFilter::entryOfKey(int key) const
{
    // The key's property bits become the required set, and its disabled bit becomes disabledOnly.
    PropertyFilterEntry combined{key, QString(), {}, (key & DisabledFamiliesKey) != 0};
    for (const FontProperty property : allFontProperties()) {
        if (key & int(property))
            combined.required |= property;
    }
    return combined;
}

void PropertyFilter::listDeferred(const QStringList &families)
{
    // Any reading under way is joined first, and what it read goes to the cache.
    stopReading();
    m_families = families;
    m_unknown = QList<bool>(families.size(), false);
    // Every row is unread (nullopt), so a chosen property shows no family until a later build.
    m_rows = QList<std::optional<FontProperties>>(families.size());
    fillEntries();
}

void PropertyFilter::listRebuilt(const QStringList &families, const QList<int> &entries,
                                 const FontCoverage &coverage)
{
    stopReading();
    m_families = families;
    m_unknown = QList<bool>(families.size(), false);
    QList<std::pair<QString, QList<FamilyFace>>> pending;
    for (qsizetype row = 0; row < families.size(); ++row) {
        // A row beyond the given entries counts as unknown. Unknown families are never read.
        const int entry = row < entries.size() ? entries.at(row) : FontCoverage::UnknownEntry;
        m_unknown[row] = entry == FontCoverage::UnknownEntry;
        if (!m_unknown.at(row) && !m_cache.value(families.at(row)))
            pending.append({families.at(row), coverage.facesOf(entry)});
    }
    // Rows take what the cache already has, so known families filter before the worker starts.
    collectRows();
    // fillEntries runs after the start, so isReading is true and the counts stay off. With nothing
    // pending, they show at once.
    if (!pending.isEmpty())
        startReading(std::move(pending));
    fillEntries();
}

QList<bool> PropertyFilter::acceptedRows() const
{
    // Empty tells the caller every row passes.
    if (m_key == 0)
        return {};
    return rowsWith(m_key);
}

QList<bool> PropertyFilter::rowsWith(int key) const
{
    const PropertyFilterEntry chosen = entryOfKey(key);
    QList<bool> accepted(m_rows.size(), false);
    for (qsizetype row = 0; row < m_rows.size(); ++row)
        accepted[row] = accepts(chosen, row);
    return accepted;
}

bool PropertyFilter::accepts(const PropertyFilterEntry &entry, qsizetype row) const
{
    if (entry.key == 0)
        return true;
    // The disabled entry rejects every family when no isDisabled was given.
    if (entry.disabledOnly && !(m_isDisabled && m_isDisabled(m_families.at(row))))
        return false;
    if (!entry.required)
        return true;
    const std::optional<FontProperties> &known = m_rows.at(row);
    // An unread row fails every property entry, and so does an unknown family, whose properties
    // are empty.
    return known && (*known & entry.required) == entry.required;
}

// Installing or removing fonts changes which files a family name has; the list build that
// follows reads anew.
void PropertyFilter::fontSetChanged()
{
    stopReading();
    // Cleared after the join, because stopReading merges the worker's partial output into the
    // cache.
    m_cache.clear();
}

// The counts show once every row is known: a count that grows while the user reads it would
// look like a wrong one.
void PropertyFilter::fillEntries()
{
    const QList<PropertyFilterEntry> entries = propertyFilterEntries();
    const bool counted = !isReading();
    const QSignalBlocker blocker(m_combo);
    // Blocked, or each removal and insertion would send currentIndexChanged.
    m_combo->clear();
    auto *choices = qobject_cast<ChoiceComboBox *>(m_combo);
    for (const PropertyFilterEntry &entry : entries) {
        QString text = entry.text;
        if (counted) {
            qsizetype count = 0;
            // Example: after reading, a list of 3 families, 2 of them with the property, gives
            // that entry the count 2.
            for (qsizetype row = 0; row < m_rows.size(); ++row)
                count += accepts(entry, row) ? 1 : 0;
            text = QStringLiteral("%1 (%2)").arg(entry.text).arg(count);
        }
        if (choices && entry.key != 0)
            choices->addCheckableItem(text, entry.key);
        else
            m_combo->addItem(text, entry.key);
    }
    // The refill lost the check marks and current index; showKey puts them back from m_key.
    showKey();
}

void PropertyFilter::collectRows()
{
    m_rows = QList<std::optional<FontProperties>>(m_families.size());
    for (qsizetype row = 0; row < m_families.size(); ++row) {
        // value gives false for a row past the end of m_unknown.
        if (m_unknown.value(row))
            m_rows[row] = FontProperties();
        else
            m_rows[row] = m_cache.value(m_families.at(row));
    }
}

void PropertyFilter::startReading(QList<std::pair<QString, QList<FamilyFace>>> pending)
{
    auto job = std::make_shared<Job>();
    job->input = std::move(pending);
    job->output.reserve(job->input.size());
    m_job = job;
    // The lambda captures only the job, never this.
    m_thread = QThread::create([job] {
        CachedPropertyReader reader(job->cachePath);
        job->cacheNote = reader.cacheNote();
        for (const auto &[family, faces] : job->input) {
            // The output is read only after wait has returned, so a relaxed load is enough.
            if (job->stop.load(std::memory_order_relaxed))
                return;
            job->output.append({family, reader.properties(faces)});
        }
        reader.finish();
    });
    m_thread->setObjectName(QStringLiteral("Font properties"));
    // Queued: finished is emitted on the worker, and the results are taken on this thread.
    connect(m_thread, &QThread::finished, this, [this, job] { readingFinished(job); },
            Qt::QueuedConnection);
    // Low priority so the file reads yield to the interface.
    m_thread->start(QThread::LowPriority);
}

// The worker looks at the flag between families, so waiting costs at most one family's read.
void PropertyFilter::stopReading()
{
    if (!m_thread)
        return;
    // Set before the wait, so the worker returns at its next check.
    m_job->stop = true;
    m_thread->wait();
    // What the worker read before it stopped is kept: a list rebuilt while it reads (each
    // keystroke of a search) then sends it only the families still unread, not all of them again.
    for (const auto &[family, properties] : m_job->output)
        m_cache.insert(family, properties);
    const QString note = m_job->cacheNote;
    delete m_thread;
    // A finished signal already queued then finds m_job changed and is ignored by readingFinished.
    m_thread = nullptr;
    m_job.reset();
    // The note is copied before the job is released and emitted once the filter's state is
    // settled.
    if (!note.isEmpty())
        emit cacheTrouble(note);
}

void PropertyFilter::readingFinished(const std::shared_ptr<Job> &job)
{
    if (job != m_job)
        return; // a reading stopped since, whose signal was still on its way
    // finished is sent from the worker just before it ends, so it is joined before deletion.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_job.reset();
    for (const auto &[family, properties] : job->output)
        m_cache.insert(family, properties);
    // m_thread is null by now, so fillEntries shows the counts.
    collectRows();
    fillEntries();
    if (!job->cacheNote.isEmpty())
        emit cacheTrouble(job->cacheNote);
    // Last, so listeners see the new rows and entries.
    emit propertiesRead();
}

} // namespace quillary
