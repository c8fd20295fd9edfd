#include "sampletextview.h"

#include "core/fontsetlock.h"
#include "core/glyphfallback.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <optional>
#include <utility>

#include <cmath>

namespace quillary {

namespace {

bool backgroundByDefault = false;

// Counts the changes of the font database, from the first view on.
quint64 fontSetChanges = 0;

} // namespace

// What the drawing thread hands back to a view: the image asked for, if one was, and the heights
// of the sample at the line widths it was asked to measure.
struct SampleResult
{
    std::optional<SampleImage> image;
    SampleRequest measured;
    QHash<int, qreal> heights;
};

// Draws and measures samples in one thread of its own, which keeps the font engines it builds (its
// own toolkit font cache) and its own glyph-fallback choices from one sample to the next. Each
// view has at most one piece of work waiting: a newer image replaces the one asked before, so a
// run of clicks or keystrokes draws only the last. The thread does one view's work per wake, as
// an event of its own, so a change of the font database, which reaches the thread's chooser as
// an event, is seen before the next piece.
class SampleRenderer : public QObject
{
public:
    static SampleRenderer &shared()
    {
        static SampleRenderer *renderer = new SampleRenderer;
        return *renderer;
    }

    // Asks for an image of request, or (draw false) only for the height at its line width.
    void ask(SampleTextView *view, const SampleRequest &request, bool draw)
    {
        m_views.insert(view->m_id, view);
        const QMutexLocker locker(&m_lock);
        Waiting &waiting = m_waiting[view->m_id];
        waiting.language = GlyphFallback::shared().language();
        if (draw) {
            waiting.draw = request;
        } else {
            if (!waiting.measured.sameSampleAs(request))
                waiting.widths.clear();
            waiting.measured = request;
            if (!waiting.widths.contains(request.lineWidth))
                waiting.widths.append(request.lineWidth);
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

    // A view was painted: work waiting starts right after this paint.
    void viewPainted()
    {
        const QMutexLocker locker(&m_lock);
        if (m_wakePosted && !m_workerScheduled)
            QCoreApplication::postEvent(this, new QEvent(WakeEvent));
    }

    void forget(quint64 id)
    {
        m_views.remove(id);
        const QMutexLocker locker(&m_lock);
        m_waiting.remove(id);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != WakeEvent)
            return QObject::event(event);
        wake();
        return true;
    }

private:
    static constexpr QEvent::Type WakeEvent = QEvent::User;

    struct Waiting
    {
        QString language;
        std::optional<SampleRequest> draw;
        SampleRequest measured;
        QList<int> widths;
    };

    SampleRenderer()
    {
        // Owned by the application object: the thread ends before the toolkit's fonts go.
        setParent(QCoreApplication::instance());
        m_thread.setObjectName(QStringLiteral("sample drawing"));
        m_unpaintedWake.setSingleShot(true);
        m_unpaintedWake.setInterval(50);
        connect(&m_unpaintedWake, &QTimer::timeout, this, &SampleRenderer::wake);
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        m_thread.start();
    }

    ~SampleRenderer() override
    {
        // The faces the chooser keeps belong to the thread's own font cache: they go in the thread,
        // before it ends. The bare worker object may go anywhere once nothing runs in it.
        if (m_thread.isRunning()) {
            QMetaObject::invokeMethod(
                m_worker, [this] { delete std::exchange(m_chooser, nullptr); },
                Qt::BlockingQueuedConnection);
        }
        m_thread.quit();
        m_thread.wait();
        delete m_worker;
    }

    void wake()
    {
        m_unpaintedWake.stop();
        const QMutexLocker locker(&m_lock);
        if (m_wakePosted && !m_workerScheduled) {
            m_workerScheduled = true;
            QMetaObject::invokeMethod(m_worker, [this] { workOne(); }, Qt::QueuedConnection);
        }
    }

    // In the drawing thread: one piece of work, after which the thread waits to be woken again,
    // so that the window paints what the piece brought before the next one holds the lock.
    void workOne()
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
            const auto first = m_waiting.begin();
            id = first.key();
            waiting = first.value();
            m_waiting.erase(first);
        }
        if (!m_chooser) {
            // Made here, so that it and the faces it keeps belong to this thread.
            m_chooser = new GlyphFallback;
            m_chooser->setParent(m_worker);
        }
        SampleResult result;
        {
            const QReadLocker fontSet(&fontSetLock());
            m_chooser->setLanguage(waiting.language);
            if (waiting.draw)
                result.image = drawSample(*waiting.draw, *m_chooser);
            result.measured = waiting.measured;
            for (const int width : std::as_const(waiting.widths)) {
                SampleRequest request = waiting.measured;
                request.lineWidth = width;
                SampleLayout layout;
                result.heights.insert(width, layout.layOut(request, *m_chooser));
            }
        }
        {
            const QMutexLocker locker(&m_lock);
            m_workerScheduled = false;
            m_wakePosted = !m_waiting.isEmpty();
        }
        QMetaObject::invokeMethod(
            this,
            [this, id, result] {
                if (SampleTextView *view = m_views.value(id))
                    view->takeResult(result);
                // The rest, if any, waits for the paints already asked for (posted before this
                // wake, at the same low priority).
                const QMutexLocker locker(&m_lock);
                if (m_wakePosted && !m_workerScheduled)
                    QCoreApplication::postEvent(this, new QEvent(WakeEvent), Qt::LowEventPriority);
            },
            Qt::QueuedConnection);
    }

    QThread m_thread;
    QTimer m_unpaintedWake;
    QObject *m_worker = nullptr;
    GlyphFallback *m_chooser = nullptr; // the worker's child, in the drawing thread

    QMutex m_lock;
    QHash<quint64, Waiting> m_waiting;
    // Work waits for the thread to be woken; the thread has been told to start.
    bool m_wakePosted = false;
    bool m_workerScheduled = false;

    QHash<quint64, QPointer<SampleTextView>> m_views; // in the GUI thread only
};

SampleTextView::SampleTextView(QWidget *parent) : QLabel(parent), m_background(backgroundByDefault)
{
    static quint64 lastId = 0;
    m_id = ++lastId;
    setTextFormat(Qt::PlainText);
    if (qGuiApp) {
        // Connected before any view's own connection, so that views see the new count.
        static const QMetaObject::Connection counting =
            connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, qGuiApp,
                    [] { ++fontSetChanges; });
        Q_UNUSED(counting);
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
            update();
            updateGeometry();
        });
    }
}

SampleTextView::~SampleTextView()
{
    if (m_hasAsked)
        SampleRenderer::shared().forget(m_id);
}

void SampleTextView::drawInBackgroundByDefault(bool background)
{
    backgroundByDefault = background;
}

void SampleTextView::setDrawsInBackground(bool background)
{
    if (background == m_background)
        return;
    m_background = background;
    // The text drawn in place is drawn once more in the background, unseen: the thread then has
    // the faces and fallback choices that the next samples share before the user asks for one.
    if (background && m_layout) {
        askToDraw(m_laid);
        SampleRenderer::shared().viewPainted(); // it has been, in place
    }
    update();
    updateGeometry();
}

void SampleTextView::setPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

QColor SampleTextView::fallbackColour() const
{
    QColor colour = palette().color(foregroundRole());
    colour.setAlphaF(colour.alphaF() * 0.45f);
    return colour;
}

int SampleTextView::lineWidthFor(int viewWidth) const
{
    const QMargins margins = contentsMargins();
    return qMax(1, viewWidth - margins.left() - margins.right() - 2 * SampleSideMargin);
}

SampleRequest SampleTextView::requestFor(int viewWidth) const
{
    return SampleRequest{text(),
                         font(),
                         palette().color(foregroundRole()),
                         fallbackColour(),
                         lineWidthFor(viewWidth),
                         devicePixelRatioF(),
                         fontSetChanges};
}

const SampleLayout &SampleTextView::laidOut(const SampleRequest &request) const
{
    if (!m_layout || request != m_laid) {
        m_layout = std::make_unique<SampleLayout>();
        m_layout->layOut(request, GlyphFallback::shared());
        m_laid = request;
    }
    return *m_layout;
}

void SampleTextView::askToDraw(const SampleRequest &request) const
{
    if (m_hasAsked && request == m_asked)
        return;
    m_asked = request;
    m_hasAsked = true;
    SampleRenderer::shared().ask(const_cast<SampleTextView *>(this), request, true);
}

std::optional<qreal> SampleTextView::knownHeight(const SampleRequest &request) const
{
    if (!m_measured.sameSampleAs(request)) {
        m_measured = request;
        m_heights.clear();
        m_measuring.clear();
    }
    const auto known = m_heights.constFind(request.lineWidth);
    if (known != m_heights.constEnd())
        return *known;
    return std::nullopt;
}

void SampleTextView::takeResult(const SampleResult &result)
{
    bool newHeights = false;
    const SampleRequest current = requestFor(width());
    knownHeight(current); // forgets heights of an earlier text
    if (result.image) {
        // Any image that arrives is newer than the one shown, even when a newer one is asked.
        const qreal shownHeight = m_hasImage ? m_image.height : provisionalHeight();
        m_image = *result.image;
        m_hasImage = true;
        update();
        newHeights = std::ceil(m_image.height) != std::ceil(shownHeight);
        if (m_image.request.sameSampleAs(current))
            m_heights.insert(m_image.request.lineWidth, m_image.height);
    }
    if (result.measured.sameSampleAs(current)) {
        for (auto it = result.heights.cbegin(); it != result.heights.cend(); ++it) {
            m_measuring.remove(it.key());
            if (!m_heights.contains(it.key())) {
                m_heights.insert(it.key(), it.value());
                newHeights = true;
            }
        }
    }
    if (newHeights)
        updateGeometry();
    if ((result.image || newHeights) && isUpToDate())
        emit rendered();
}

qreal SampleTextView::provisionalHeight() const
{
    const QFont shown = font();
    const qreal pixels = shown.pixelSize() > 0 ? shown.pixelSize()
                                               : shown.pointSizeF() * logicalDpiY() / 72.0;
    return text().isEmpty() ? 0 : (text().count(QLatin1Char('\n')) + 1) * std::ceil(pixels * 1.25);
}

bool SampleTextView::isUpToDate() const
{
    if (!m_background)
        return true;
    const SampleRequest request = requestFor(width());
    return (m_hasImage && m_image.request == request) || (m_layout && m_laid == request);
}

int SampleTextView::textHeight(int width) const
{
    const SampleRequest request = requestFor(width);
    if (!m_background)
        return int(std::ceil(laidOut(request).height()));
    if (m_hasImage && m_image.request == request)
        return int(std::ceil(m_image.height));
    if (const std::optional<qreal> known = knownHeight(request))
        return int(std::ceil(*known));
    if (m_layout && m_laid == request) // drawn in place before it drew in the background
        return int(std::ceil(m_layout->height()));
    // The layout asks for several widths (the size hint's, the view's own); the view's own is
    // drawn, the others only measured. Each is asked for once per text: the answers update the
    // geometry, and the layout asks again.
    if (width == this->width()) {
        askToDraw(request);
    } else if (!m_measuring.contains(request.lineWidth)) {
        m_measuring.insert(request.lineWidth);
        SampleRenderer::shared().ask(const_cast<SampleTextView *>(this), request, false);
    }
    return int(std::ceil(m_hasImage ? m_image.height : provisionalHeight()));
}

QList<SampleTextView::DrawnRun> SampleTextView::drawnRuns() const
{
    const SampleLayout &layout = laidOut(requestFor(width()));
    const QColor textColour = palette().color(foregroundRole());
    QList<DrawnRun> runs;
    for (const auto &paragraph : layout.paragraphs()) {
        for (const QTextLayout::FormatRange &range : paragraph->formats) {
            const bool fallback = range.format.hasProperty(QTextFormat::ForegroundBrush);
            const QColor colour = fallback ? range.format.foreground().color() : textColour;
            for (const QGlyphRun &glyphs :
                 paragraph->layout.glyphRuns(range.start, range.length))
                runs.append(DrawnRun{glyphs, colour, fallback});
        }
    }
    return runs;
}

QSize SampleTextView::sizeHint() const
{
    return QSize(m_preferredWidth, heightForWidth(m_preferredWidth));
}

QSize SampleTextView::minimumSizeHint() const
{
    // Any width will do: the text wraps to whatever the view is given.
    return QSize(2 * SampleSideMargin + 1, 0);
}

bool SampleTextView::hasHeightForWidth() const
{
    return true;
}

int SampleTextView::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    return textHeight(width) + margins.top() + margins.bottom();
}

void SampleTextView::paintEvent(QPaintEvent *event)
{
    // The frame and the style sheet's background, without the label's own text.
    QFrame::paintEvent(event);

    const QRect area = contentsRect();
    const SampleRequest request = requestFor(width());
    const SampleLayout *layout = nullptr;
    qreal height = 0;
    qreal shift = 0;
    if (!m_background) {
        layout = &laidOut(request);
        height = layout->height();
    } else {
        // What it drew in place (before it drew in the background) shows while it is the text
        // as it stands, or until the first image arrives.
        const bool inPlace = m_layout && (m_laid == request || !m_hasImage);
        if (!isUpToDate()) {
            askToDraw(request);
            SampleRenderer::shared().viewPainted();
        }
        int drawnWidth = m_image.request.lineWidth;
        if (inPlace) {
            layout = m_layout.get();
            height = layout->height();
            drawnWidth = m_laid.lineWidth;
        } else if (!m_hasImage) {
            return;
        } else {
            height = m_image.height;
        }
        // What was drawn for another width stays centred until its successor arrives.
        shift = (request.lineWidth - drawnWidth) / 2.0;
    }
    // Centred in the part that shows: a window too small for the view's minimum height hides
    // its lower part, and the text must not be centred into the hidden part.
    QRect shown = visibleRegion().boundingRect().intersected(area);
    if (shown.isEmpty())
        shown = area;
    const qreal top = shown.top() + qMax<qreal>(0, (shown.height() - height) / 2);
    const QPointF origin(area.left() + SampleSideMargin + shift, top);

    QPainter painter(this);
    painter.setClipRect(area);
    if (layout)
        layout->draw(&painter, origin);
    else
        painter.drawImage(origin + m_image.offset, m_image.image);
}

} // namespace quillary
