#include "sampletextview.h"

#include "samplerenderer.h"

#include "core/glyphfallback.h"

#include <QGuiApplication>
#include <QPainter>

#include <optional>

#include <cmath>

namespace quillary {

namespace {

bool backgroundByDefault = false;

// Counts the changes of the font database, from the first view on.
quint64 fontSetChanges = 0;

} // namespace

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
            m_faces.clear();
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

void SampleTextView::setTypesetting(const FaceFile &face, const TypographySettings &typography)
{
    if (face == m_face && typography == m_typography)
        return;
    m_face = face;
    m_typography = typography;
    update();
    updateGeometry();
}

QColor SampleTextView::fallbackColour() const
{
    return fallbackTone(palette().color(foregroundRole()));
}

int SampleTextView::lineWidthFor(int viewWidth) const
{
    const QMargins margins = contentsMargins();
    return qMax(1, viewWidth - margins.left() - margins.right() - 2 * SampleSideMargin);
}

TypesetRequest SampleTextView::requestFor(int viewWidth) const
{
    return TypesetRequest{SampleRequest{text(), font(), palette().color(foregroundRole()),
                                        fallbackColour(), lineWidthFor(viewWidth),
                                        devicePixelRatioF(), fontSetChanges},
                          m_face, m_typography, qreal(logicalDpiY())};
}

const TypesetLayout &SampleTextView::laidOut(const TypesetRequest &request) const
{
    if (!m_layout || request != m_laid) {
        m_layout = std::make_unique<TypesetLayout>();
        m_layout->layOut(request, GlyphFallback::shared(), &m_faces);
        m_laid = request;
    }
    return *m_layout;
}

void SampleTextView::askToDraw(const TypesetRequest &request) const
{
    if (m_hasAsked && request == m_asked)
        return;
    m_asked = request;
    m_hasAsked = true;
    SampleRenderer::shared().ask(const_cast<SampleTextView *>(this), request, true);
}

std::optional<qreal> SampleTextView::knownHeight(const TypesetRequest &request) const
{
    if (!m_measured.sameSampleAs(request)) {
        m_measured = request;
        m_heights.clear();
        m_measuring.clear();
    }
    const auto known = m_heights.constFind(request.sample.lineWidth);
    if (known != m_heights.constEnd())
        return *known;
    return std::nullopt;
}

void SampleTextView::takeResult(const SampleResult &result)
{
    bool newHeights = false;
    const TypesetRequest current = requestFor(width());
    knownHeight(current); // forgets heights of an earlier text
    if (result.image) {
        // Any image that arrives is newer than the one shown, even when a newer one is asked.
        const qreal shownHeight = m_hasImage ? m_image.height : provisionalHeight();
        m_image = *result.image;
        m_imageRequest = result.drawn;
        m_hasImage = true;
        update();
        newHeights = std::ceil(m_image.height) != std::ceil(shownHeight);
        if (m_imageRequest.sameSampleAs(current))
            m_heights.insert(m_imageRequest.sample.lineWidth, m_image.height);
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
    const TypesetRequest request = requestFor(width());
    return (m_hasImage && m_imageRequest == request) || (m_layout && m_laid == request);
}

int SampleTextView::textHeight(int width) const
{
    const TypesetRequest request = requestFor(width);
    if (!m_background)
        return int(std::ceil(laidOut(request).height()));
    if (m_hasImage && m_imageRequest == request)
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
    } else if (!m_measuring.contains(request.sample.lineWidth)) {
        m_measuring.insert(request.sample.lineWidth);
        SampleRenderer::shared().ask(const_cast<SampleTextView *>(this), request, false);
    }
    return int(std::ceil(m_hasImage ? m_image.height : provisionalHeight()));
}

QList<SampleTextView::DrawnRun> SampleTextView::drawnRuns() const
{
    QList<DrawnRun> runs;
    for (const TypesetRun &run : laidOut(requestFor(width())).glyphRuns())
        runs.append(DrawnRun{run.glyphs, run.colour, run.fallback});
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
    const TypesetRequest request = requestFor(width());
    const TypesetLayout *layout = nullptr;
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
        int drawnWidth = m_imageRequest.sample.lineWidth;
        if (inPlace) {
            layout = m_layout.get();
            height = layout->height();
            drawnWidth = m_laid.sample.lineWidth;
        } else if (!m_hasImage) {
            return;
        } else {
            height = m_image.height;
        }
        // What was drawn for another width stays centred until its successor arrives.
        shift = (request.sample.lineWidth - drawnWidth) / 2.0;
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
