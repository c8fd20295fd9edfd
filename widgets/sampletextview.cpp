#include "sampletextview.h"

#include "core/fontsetlock.h"
#include "core/glyphfallback.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPointer>
#include <QThread>

#include <cmath>

namespace quillary {

namespace {

bool backgroundByDefault = false;

// Counts the changes of the font database, from the first view on.
quint64 fontSetChanges = 0;

} // namespace

// Draws samples in one thread of its own, which keeps the font engines it builds (its own
// toolkit font cache) and its own glyph-fallback choices from one sample to the next. Each view
// has at most one request waiting: a newer one replaces it, so a run of clicks or keystrokes
// draws only the last. One request is drawn per event of the thread, so a change of the font
// database, which reaches the thread's chooser as an event, is seen before the next request.
class SampleRenderer : public QObject
{
public:
    static SampleRenderer &shared()
    {
        static SampleRenderer *renderer = new SampleRenderer;
        return *renderer;
    }

    void ask(SampleTextView *view, const SampleRequest &request)
    {
        m_views.insert(view->m_id, view);
        const QMutexLocker locker(&m_lock);
        m_waiting.insert(view->m_id, Waiting{request, GlyphFallback::shared().language()});
        if (!m_wakePosted) {
            m_wakePosted = true;
            QMetaObject::invokeMethod(m_worker, [this] { drawOne(); }, Qt::QueuedConnection);
        }
    }

    void forget(quint64 id)
    {
        m_views.remove(id);
        const QMutexLocker locker(&m_lock);
        m_waiting.remove(id);
    }

private:
    struct Waiting
    {
        SampleRequest request;
        QString language;
    };

    SampleRenderer()
    {
        // Owned by the application object: the thread ends before the toolkit's fonts go.
        setParent(QCoreApplication::instance());
        m_thread.setObjectName(QStringLiteral("sample drawing"));
        m_worker = new QObject;
        m_worker->moveToThread(&m_thread);
        connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        m_thread.start();
    }

    ~SampleRenderer() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    // In the drawing thread.
    void drawOne()
    {
        quint64 id = 0;
        Waiting waiting;
        {
            const QMutexLocker locker(&m_lock);
            if (m_waiting.isEmpty()) {
                m_wakePosted = false;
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
        SampleImage image;
        {
            const QReadLocker fontSet(&fontSetLock());
            m_chooser->setLanguage(waiting.language);
            image = drawSample(waiting.request, *m_chooser);
        }
        QMetaObject::invokeMethod(
            this,
            [this, id, image] {
                if (SampleTextView *view = m_views.value(id))
                    view->takeImage(image);
            },
            Qt::QueuedConnection);
        QMetaObject::invokeMethod(m_worker, [this] { drawOne(); }, Qt::QueuedConnection);
    }

    QThread m_thread;
    QObject *m_worker = nullptr;
    GlyphFallback *m_chooser = nullptr; // the worker's child, in the drawing thread

    QMutex m_lock;
    QHash<quint64, Waiting> m_waiting;
    bool m_wakePosted = false;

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
    m_background = background;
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

void SampleTextView::ask(const SampleRequest &request) const
{
    if (m_hasAsked && request == m_asked)
        return;
    m_asked = request;
    m_hasAsked = true;
    SampleRenderer::shared().ask(const_cast<SampleTextView *>(this), request);
}

void SampleTextView::takeImage(const SampleImage &image)
{
    // Any image that arrives is newer than the one shown, even when a still newer one is asked.
    const qreal shownHeight = m_hasImage ? m_image.height : provisionalHeight();
    m_image = image;
    m_hasImage = true;
    update();
    if (std::ceil(image.height) != std::ceil(shownHeight))
        updateGeometry();
    if (isUpToDate())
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
    return !m_background || (m_hasImage && m_image.request == requestFor(width()));
}

int SampleTextView::textHeight(int width) const
{
    const SampleRequest request = requestFor(width);
    if (!m_background)
        return int(std::ceil(laidOut(request).height()));
    if (m_hasImage && m_image.request == request)
        return int(std::ceil(m_image.height));
    ask(request);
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
        if (!(m_hasImage && m_image.request == request))
            ask(request);
        if (!m_hasImage)
            return;
        height = m_image.height;
        // An image drawn for another width stays centred until its successor arrives.
        shift = (request.lineWidth - m_image.request.lineWidth) / 2.0;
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
