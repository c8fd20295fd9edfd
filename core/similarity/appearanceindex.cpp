#include "core/similarity/appearanceindex.h"

#include "core/fontsetlock.h"
#include "core/similarity/descriptorcache.h"
#include "core/typography.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QReadLocker>
#include <QSet>
#include <QThread>

#include <atomic>

namespace quillary {

namespace {

// Bumped whenever the bytes appearanceToBytes() writes change meaning, so that a cache written
// by another version is measured again rather than misread.
constexpr int CacheVersion = 2;
// Results reach the window at most this often, and the cache is written in transactions of
// this many faces: each transaction syncs the file.
constexpr int HandOverMs = 50;
constexpr qsizetype StoreBatch = 512;

using Batch = QList<std::pair<QString, std::shared_ptr<const Appearance>>>;

} // namespace

struct AppearanceIndex::Job
{
    QMutex mutex;
    QStringList queue; // front first; guarded by mutex
    QSet<QString> done; // measured by this thread meanwhile; guarded by mutex
    std::atomic_bool stop{false};
    QString cachePath;
    int generation = 0;
};

namespace {

// What the cache gave and what the worker measured, for one run of the worker.
class FaceSource
{
public:
    explicit FaceSource(const QString &cachePath)
        : m_cache(cachePath.isEmpty() ? nullptr
                                      : std::make_unique<DescriptorCache>(
                                            cachePath, QStringLiteral("appearance"), CacheVersion))
    {
    }

    // Opens the cache; the note for the user when it could not be used as it is.
    QString open()
    {
        if (!m_cache)
            return {};
        const DescriptorCache::State state = m_cache->open();
        if (state == DescriptorCache::State::Ready || state == DescriptorCache::State::Rebuilt)
            m_stored = m_cache->loadAll();
        return state == DescriptorCache::State::Ready ? QString() : m_cache->problem();
    }

    std::shared_ptr<const Appearance> appearanceOf(const FaceFile &face)
    {
        const QString key = DescriptorCache::recordId(face.path, face.index);
        if (const auto known = m_measured.constFind(key); known != m_measured.constEnd())
            return *known;
        const CacheKey now = cacheKeyFor(face.path, face.index);
        std::shared_ptr<const Appearance> result;
        // Taken out as it is used, so that the records' bytes are freed as the appearances are
        // made, and what is left at the end is what no family asked for.
        if (const CacheRecord stored = m_stored.take(key); !stored.data.isEmpty()) {
            if (DescriptorCache::isCurrent(stored.key, now)) {
                if (std::optional<Appearance> read = appearanceFromBytes(stored.data))
                    result = std::make_shared<const Appearance>(std::move(*read));
            }
        }
        if (!result) {
            result = std::make_shared<const Appearance>(measureAppearance(face.path, face.index));
            if (now.size >= 0)
                m_toStore.append({now, appearanceToBytes(*result)});
        }
        m_measured.insert(key, result);
        if (m_toStore.size() >= StoreBatch)
            flush();
        return result;
    }

    // Writes what was measured; a failure leaves the cache bypassed. The note when it failed.
    QString flush()
    {
        if (!m_cache || m_toStore.isEmpty() || m_failed)
            return {};
        const bool stored = m_cache->store(m_toStore);
        m_toStore.clear();
        if (stored)
            return {};
        m_failed = true;
        return m_cache->problem();
    }

    // Drops the records of faces whose file changed or vanished. Records that no family asked
    // for this time stay while their file is unchanged: another instance, or this one after the
    // fonts change back, still wants them.
    void prune()
    {
        if (!m_cache || m_failed)
            return;
        QList<CacheKey> stale;
        for (auto it = m_stored.cbegin(); it != m_stored.cend(); ++it) {
            const CacheKey now = cacheKeyFor(it->key.path, it->key.faceIndex);
            if (!DescriptorCache::isCurrent(it->key, now))
                stale.append(it->key);
        }
        if (!stale.isEmpty())
            m_cache->remove(stale);
    }

private:
    std::unique_ptr<DescriptorCache> m_cache;
    QHash<QString, CacheRecord> m_stored; // by DescriptorCache::recordId()
    QHash<QString, std::shared_ptr<const Appearance>> m_measured;
    QList<CacheRecord> m_toStore;
    bool m_failed = false;
};

const Appearance &unreadable()
{
    static const Appearance none;
    return none;
}

} // namespace

AppearanceIndex::AppearanceIndex(const QString &cachePath, QObject *parent)
    : QObject(parent)
    , m_cachePath(cachePath)
{
}

AppearanceIndex::~AppearanceIndex()
{
    stop();
}

void AppearanceIndex::setFamilies(const QStringList &families)
{
    m_families = families;
    start();
}

void AppearanceIndex::fontSetChanged()
{
    stop();
    m_known.clear();
    ++m_generation;
    start();
}

void AppearanceIndex::prioritise(const QStringList &families)
{
    if (!m_job)
        return;
    const QMutexLocker locker(&m_job->mutex);
    QStringList front;
    front.reserve(families.size());
    for (const QString &family : families) {
        if (!m_known.contains(family))
            front.append(family);
    }
    m_job->queue = front + m_job->queue;
}

const Appearance &AppearanceIndex::measureNow(const QString &family)
{
    if (const Appearance *known = appearance(family))
        return *known;
    const FaceFile face = regularFaceFile(family);
    auto measured = face.isValid()
                        ? std::make_shared<const Appearance>(measureAppearance(face.path, face.index))
                        : std::make_shared<const Appearance>();
    if (m_job) {
        const QMutexLocker locker(&m_job->mutex);
        m_job->done.insert(family);
    }
    m_known.insert(family, measured);
    return *measured;
}

const Appearance *AppearanceIndex::appearance(const QString &family) const
{
    const auto found = m_known.constFind(family);
    return found == m_known.constEnd() ? nullptr : found->get();
}

bool AppearanceIndex::isComplete() const
{
    for (const QString &family : m_families) {
        if (!m_known.contains(family))
            return false;
    }
    return true;
}

void AppearanceIndex::waitForIdle()
{
    while (m_thread) {
        m_thread->wait();
        // The worker's last batches are queued to this thread: take them now.
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents();
    }
}

// One worker at a time: a new list stops the running one (what it measured so far has reached
// m_known or is on its way) and starts one for what is still unknown.
void AppearanceIndex::start()
{
    stop();
    QStringList pending;
    for (const QString &family : std::as_const(m_families)) {
        if (!m_known.contains(family))
            pending.append(family);
    }
    if (pending.isEmpty())
        return;
    auto job = std::make_shared<Job>();
    job->queue = std::move(pending);
    job->cachePath = m_cachePath;
    job->generation = m_generation;
    m_job = job;
    const QPointer<AppearanceIndex> owner(this);
    m_thread = QThread::create([job, owner] {
        const auto post = [&owner](auto call) {
            QMetaObject::invokeMethod(owner.data(), std::move(call), Qt::QueuedConnection);
        };
        FaceSource source(job->cachePath);
        if (const QString note = source.open(); !note.isEmpty())
            post([owner, note] { if (owner) owner->noteCacheTrouble(note); });
        Batch batch;
        QElapsedTimer sinceHandOver;
        sinceHandOver.start();
        const int generation = job->generation;
        const auto handOver = [&] {
            if (batch.isEmpty())
                return;
            post([owner, generation, batch = std::move(batch)] {
                if (owner && owner->m_generation == generation)
                    owner->take(batch);
            });
            batch = Batch();
            sinceHandOver.restart();
        };
        while (!job->stop.load(std::memory_order_relaxed)) {
            QString family;
            {
                const QMutexLocker locker(&job->mutex);
                if (job->queue.isEmpty())
                    break;
                family = job->queue.takeFirst();
                if (job->done.contains(family))
                    continue;
            }
            FaceFile face;
            {
                const QReadLocker fontSet(&fontSetLock());
                face = regularFaceFile(family);
            }
            std::shared_ptr<const Appearance> appearance =
                face.isValid() ? source.appearanceOf(face)
                               : std::shared_ptr<const Appearance>(&unreadable(), [](auto *) {});
            batch.append({family, std::move(appearance)});
            if (sinceHandOver.elapsed() >= HandOverMs)
                handOver();
        }
        handOver();
        QString note = source.flush();
        if (!job->stop.load())
            source.prune();
        if (!note.isEmpty())
            post([owner, note] { if (owner) owner->noteCacheTrouble(note); });
    });
    m_thread->setObjectName(QStringLiteral("Font appearance"));
    connect(m_thread, &QThread::finished, this, [this, job] { workerEnded(job); },
            Qt::QueuedConnection);
    m_thread->start(QThread::LowPriority);
}

// The worker looks at the flag between families, so stopping costs at most one face.
void AppearanceIndex::stop()
{
    if (!m_thread)
        return;
    m_job->stop = true;
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_job.reset();
}

void AppearanceIndex::take(const Batch &batch)
{
    for (const auto &[family, appearance] : batch)
        m_known.insert(family, appearance);
    emit progressed();
    if (!m_thread && isComplete())
        emit completed();
}

void AppearanceIndex::noteCacheTrouble(const QString &note)
{
    m_cacheNote = note;
    emit cacheTrouble(note);
}

void AppearanceIndex::workerEnded(const std::shared_ptr<Job> &job)
{
    if (job != m_job)
        return; // stopped since; its signal was still on its way
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_job.reset();
    // The last batch was posted before the thread finished, so it has been taken already.
    if (isComplete())
        emit completed();
}

} // namespace quillary
