#include "samplerenderer.h"

#include "sampletextview.h"

#include "core/fontsetlock.h"
#include "core/glyphfallback.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMutexLocker>
#include <QReadLocker>

#include <algorithm>
#include <utility>

namespace quillary {

SampleRenderer &SampleRenderer::shared()
{
    static SampleRenderer *renderer = new SampleRenderer;
    return *renderer;
}

SampleRenderer::SampleRenderer()
{
    // Owned by the application object: the thread ends before the toolkit's fonts go.
    setParent(QCoreApplication::instance());
    m_thread.setObjectName(QStringLiteral("sample drawing"));
    m_unpaintedWake.setSingleShot(true);
    m_unpaintedWake.setInterval(50);
    connect(&m_unpaintedWake, &QTimer::timeout, this, &SampleRenderer::wake);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(QuietMs);
    connect(&m_quiet, &QTimer::timeout, this, &SampleRenderer::queueLoads);
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

SampleRenderer::~SampleRenderer()
{
    // The faces the chooser keeps belong to the thread's own font cache: they go in the thread,
    // before it ends. The bare worker object may go anywhere once nothing runs in it.
    if (m_thread.isRunning()) {
        QMetaObject::invokeMethod(
            m_worker,
            [this] {
                delete std::exchange(m_chooser, nullptr);
                delete std::exchange(m_faces, nullptr);
            },
            Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
    // A thread that had already ended took no faces with it: they go here, after it.
    delete std::exchange(m_chooser, nullptr);
    delete std::exchange(m_faces, nullptr);
    delete m_worker;
}

void SampleRenderer::ask(SampleTextView *view, const TypesetRequest &request, bool draw)
{
    m_views.insert(view->m_id, view);
    if (m_quiet.isActive())
        m_quiet.start();
    if (!m_fallbacksChosen)
        m_lastSample = request.sample;
    const QMutexLocker locker(&m_lock);
    // What this asks replaces a drawing the view was still to get again.
    m_unloaded.remove(view->m_id);
    Waiting &waiting = m_waiting[view->m_id];
    waiting.language = GlyphFallback::shared().language();
    waiting.loadsFaces = false;
    if (draw) {
        waiting.draw = request;
    } else {
        if (!waiting.measured.sameSampleAs(request))
            waiting.widths.clear();
        waiting.measured = request;
        if (!waiting.widths.contains(request.sample.lineWidth))
            waiting.widths.append(request.sample.lineWidth);
    }
    if (!m_wakePosted) {
        m_wakePosted = true;
        // The thread starts once the window has painted what the event that asked changed
        // (see viewPainted), or shortly for a view that is not painted. While the thread
        // builds a font engine it holds the toolkit's font lock, and the window's own text
        // (the list rows, a dialog's titles) would wait for it: the click or keystroke that
        // asked would not show before the sample does.
        m_unpaintedWake.start();
    }
}

void SampleRenderer::viewPainted()
{
    const QMutexLocker locker(&m_lock);
    if (m_wakePosted && !m_workerScheduled)
        QCoreApplication::postEvent(this, new QEvent(WakeEvent));
}

void SampleRenderer::forget(quint64 id)
{
    m_views.remove(id);
    const QMutexLocker locker(&m_lock);
    m_waiting.remove(id);
    m_unloaded.remove(id);
}

void SampleRenderer::queueLoads()
{
    if (!m_fallbacksChosen && m_lastSample) {
        m_fallbacksChosen = true;
        QMetaObject::invokeMethod(
            m_worker,
            [this, sample = *m_lastSample, language = GlyphFallback::shared().language()] {
                chooseFallbacks(sample, language);
            },
            Qt::QueuedConnection);
        m_lastSample.reset();
    }
    {
        const QMutexLocker locker(&m_lock);
        if (m_unloaded.isEmpty())
            return;
        for (auto it = m_unloaded.begin(); it != m_unloaded.end(); ++it) {
            if (m_waiting.contains(it.key()))
                continue;
            Waiting again = it.value();
            again.loadsFaces = true;
            m_waiting.insert(it.key(), again);
        }
        m_unloaded.clear();
        m_wakePosted = true;
    }
    wake();
}

bool SampleRenderer::event(QEvent *event)
{
    if (event->type() != WakeEvent)
        return QObject::event(event);
    wake();
    return true;
}

void SampleRenderer::wake()
{
    m_unpaintedWake.stop();
    const QMutexLocker locker(&m_lock);
    if (m_wakePosted && !m_workerScheduled) {
        m_workerScheduled = true;
        QMetaObject::invokeMethod(m_worker, [this] { workOne(); }, Qt::QueuedConnection);
    }
}

void SampleRenderer::workOne()
{
    quint64 id = 0;
    Waiting waiting;
    {
        const QMutexLocker locker(&m_lock);
        if (m_waiting.isEmpty()) {
            m_wakePosted = false;
            m_workerScheduled = false;
            return;
        }
        // A drawing asked for comes before one made again with its faces loaded.
        auto chosen = std::find_if(m_waiting.begin(), m_waiting.end(),
                                   [](const Waiting &w) { return !w.loadsFaces; });
        if (chosen == m_waiting.end())
            chosen = m_waiting.begin();
        id = chosen.key();
        waiting = chosen.value();
        m_waiting.erase(chosen);
    }
    makeChooser();
    SampleResult result;
    {
        const QReadLocker fontSet(&fontSetLock());
        m_chooser->setLanguage(waiting.language);
        m_faces->setDeferring(!waiting.loadsFaces);
        m_faces->takeDeferredAnswer();
        if (waiting.draw) {
            result.image = drawTypesetSample(*waiting.draw, *m_chooser, m_faces);
            result.drawn = *waiting.draw;
        }
        result.measured = waiting.measured;
        for (const int width : std::as_const(waiting.widths)) {
            TypesetRequest request = waiting.measured;
            request.sample.lineWidth = width;
            result.heights.insert(width, TypesetLayout().layOut(request, *m_chooser, m_faces));
        }
    }
    const bool unloaded = m_faces->takeDeferredAnswer();
    {
        const QMutexLocker locker(&m_lock);
        m_workerScheduled = false;
        m_wakePosted = !m_waiting.isEmpty();
        if (unloaded && waiting.draw && !m_waiting.contains(id)) {
            waiting.widths.clear();
            m_unloaded.insert(id, waiting);
        }
    }
    QMetaObject::invokeMethod(
        this,
        [this, id, result, unloaded] {
            if (SampleTextView *view = m_views.value(id))
                view->takeResult(result);
            if (unloaded || !m_fallbacksChosen)
                m_quiet.start();
            // The rest, if any, waits for the paints already asked for (posted before this
            // wake, at the same low priority).
            const QMutexLocker locker(&m_lock);
            if (m_wakePosted && !m_workerScheduled)
                QCoreApplication::postEvent(this, new QEvent(WakeEvent), Qt::LowEventPriority);
        },
        Qt::QueuedConnection);
}

void SampleRenderer::makeChooser()
{
    if (m_chooser)
        return;
    // Made here, so that they and the faces they keep belong to this thread. The chooser hears
    // of font database changes as an event of this thread; the faces are forgotten at the same
    // moment.
    m_chooser = new GlyphFallback;
    m_chooser->setParent(m_worker);
    m_faces = new TypesetFaces;
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, m_worker, [this] {
        if (m_faces)
            m_faces->clear();
    });
}

// The first choice of a face for a character costs a fontconfig match and a font engine: made
// here while work is quiet, it is not paid by the first family that lacks the character.
void SampleRenderer::chooseFallbacks(const SampleRequest &sample, const QString &language)
{
    makeChooser();
    const QReadLocker fontSet(&fontSetLock());
    m_chooser->setLanguage(language);
    for (const char32_t ucs4 : sample.text.toUcs4()) {
        if (!QChar::isSpace(ucs4))
            m_chooser->familyFor(ucs4, sample.font);
    }
}

} // namespace quillary
