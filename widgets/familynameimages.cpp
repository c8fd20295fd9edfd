/*
 * GUI-thread calls queue jobs under m_lock. One worker thread takes them in order and draws each
 * name, and each result returns by a queued call to deliver(), which stores it in the cache on the
 * GUI thread. m_lock guards the queue, the in-flight keys, the held flag, the generation and the
 * stopping flag. The generation counter lets clear() discard images that were already being drawn
 * when it ran.
 */
#include "familynameimages.h"

#include "core/fontsetlock.h"
#include "core/typography.h"

#include <QGuiApplication>
#include <QMutexLocker>
#include <QReadLocker>
#include <QThread>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace quillary {

FamilyNameImages::FamilyNameImages(QObject *parent) : QObject(parent)
{
    // One repaint a frame, however many images came in it.
    m_arrival.setSingleShot(true);
    // Single shot, started only when not already running, so every image delivered within 16 ms
    // shares one arrived signal.
    m_arrival.setInterval(16);
    connect(&m_arrival, &QTimer::timeout, this, &FamilyNameImages::arrived);
    // An installed or removed font can change which face a name gets.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &FamilyNameImages::clear);
}

FamilyNameImages::~FamilyNameImages()
{
    // No thread was ever started, so there is nothing to stop.
    if (!m_thread)
        return;
    {
        const QMutexLocker locker(&m_lock);
        // Setting stopping and emptying the queue under the lock lets the worker return at its
        // next check; a drawing already under way finishes first, and wait() blocks until then.
        m_stopping = true;
        m_queue.clear();
    }
    m_wake.wakeAll();
    m_thread->wait();
    delete m_thread;
}

QString FamilyNameImages::keyOf(const QString &family, const Geometry &geometry)
{
    // Every geometry field is in the key, so a change in any one of them misses the cache and asks
    // for a new image.
    return QStringLiteral("%1\n%2@%3/%4/%5/%6")
        .arg(family)
        .arg(geometry.height)
        .arg(geometry.devicePixelRatio)
        .arg(geometry.pixelSize)
        .arg(geometry.baseline)
        .arg(geometry.interfaceFamily);
}

const FamilyNameImage *FamilyNameImages::find(const QString &family,
                                              const Geometry &geometry) const
{
    return m_cache.object(keyOf(family, geometry));
}

void FamilyNameImages::want(const QStringList &families, const Geometry &geometry)
{
    QList<Job> jobs;
    jobs.reserve(families.size());
    {
        const QMutexLocker locker(&m_lock);
        for (const QString &family : families) {
            const QString key = keyOf(family, geometry);
            // Families already cached or being drawn are left out of the new list.
            if (!m_cache.contains(key) && !m_inFlight.contains(key))
                jobs.append({family, geometry, m_generation});
        }
        // Replaces the waiting list outright: families that were waiting but are not in this call
        // are dropped.
        m_queue = jobs;
    }
    startIfNeeded();
    m_wake.wakeOne();
}

void FamilyNameImages::setHeld(bool held)
{
    {
        const QMutexLocker locker(&m_lock);
        m_held = held;
    }
    startIfNeeded();
    m_wake.wakeOne();
}

void FamilyNameImages::clear()
{
    const QMutexLocker locker(&m_lock);
    // Bumping the generation makes deliver() drop images from jobs already taken. The timer tells
    // views to repaint without the cleared images.
    ++m_generation;
    m_queue.clear();
    m_cache.clear();
    m_arrival.start();
}

bool FamilyNameImages::isBusy() const
{
    const QMutexLocker locker(&m_lock);
    return !m_queue.isEmpty() || !m_inFlight.isEmpty();
}

void FamilyNameImages::startIfNeeded()
{
    // One thread serves for the object's whole life. It starts only when work waits and the object
    // is not held.
    if (m_thread)
        return;
    {
        const QMutexLocker locker(&m_lock);
        if (m_held || m_queue.isEmpty())
            return;
    }
    m_thread = QThread::create([this] { work(); });
    m_thread->setObjectName(QStringLiteral("family name images"));
    m_thread->start(QThread::LowPriority);
}

void FamilyNameImages::work()
{
#ifdef Q_OS_LINUX
    // Thread priorities mean nothing to Linux's ordinary scheduler; a nicer thread does give
    // way to the window's when both want the processor, so a scroll keeps its frames.
    setpriority(PRIO_PROCESS, id_t(gettid()), 10);
#endif
    // The interface font's face, looked up once per family name of it.
    QHash<QString, FaceFile> interfaceFaces;
    for (;;) {
        Job job;
        {
            QMutexLocker locker(&m_lock);
            // Sleeps while there is nothing to do or while held; stopping ends the loop even when
            // jobs are still queued.
            while (!m_stopping && (m_queue.isEmpty() || m_held))
                m_wake.wait(&m_lock);
            if (m_stopping)
                return;
            job = m_queue.takeFirst();
            // Marked in flight before the lock is released, so a want() in between does not queue
            // the same key again.
            m_inFlight.insert(keyOf(job.family, job.geometry));
        }
        FamilyNameImage image;
        {
            // fontSetLock is held for reading while the face files are looked up and the name is
            // drawn.
            const QReadLocker fontSet(&fontSetLock());
            FamilyNameRequest request;
            request.family = job.family;
            request.face = regularFaceFile(job.family);
            auto known = interfaceFaces.constFind(job.geometry.interfaceFamily);
            if (known == interfaceFaces.constEnd())
                known = interfaceFaces.insert(job.geometry.interfaceFamily,
                                              regularFaceFile(job.geometry.interfaceFamily));
            request.interfaceFace = *known;
            request.pixelSize = job.geometry.pixelSize;
            request.height = job.geometry.height;
            request.baseline = job.geometry.baseline;
            request.devicePixelRatio = job.geometry.devicePixelRatio;
            image = drawFamilyName(request);
        }
        // Queued to this object, so deliver() runs on the GUI thread; the job and image are
        // captured by value.
        QMetaObject::invokeMethod(
            this, [this, job, image] { deliver(job, image); }, Qt::QueuedConnection);
    }
}

void FamilyNameImages::deliver(const Job &job, const FamilyNameImage &image)
{
    const QString key = keyOf(job.family, job.geometry);
    {
        const QMutexLocker locker(&m_lock);
        m_inFlight.remove(key);
        // The in-flight key is removed even for a stale job, so a later want() can queue that
        // family again.
        if (job.generation != m_generation)
            return;
    }
    ++m_made;
    // Cost is the image's own cost() against CacheBytes; m_made counts only images of the current
    // generation.
    m_cache.insert(key, new FamilyNameImage(image), image.cost());
    if (!m_arrival.isActive())
        m_arrival.start();
}

} // namespace quillary
