#ifndef QUILLARY_SAMPLERENDERER_H
#define QUILLARY_SAMPLERENDERER_H

#include "core/samplelayout.h"
#include "core/typeset.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTimer>

#include <optional>

namespace quillary {

class GlyphFallback;
class SampleTextView;

// What the drawing thread hands back to a view: the image asked for, if one was, and the heights
// of the sample at the line widths it was asked to measure.
struct SampleResult
{
    std::optional<SampleImage> image;
    TypesetRequest drawn; // what the image was drawn for
    TypesetRequest measured;
    QHash<int, qreal> heights;
};

// Draws and measures samples in one thread of its own, which keeps the font engines it builds (its
// own toolkit font cache) and its own glyph-fallback choices from one sample to the next. A face
// shaped from its file that the thread has not loaded for the toolkit yet is drawn from its
// outlines first (see TypesetFaces): loading it makes fontconfig match it against every
// installed face. The sample is drawn again, hinted, once no work has been asked for a moment,
// so a run of clicks or held keys never waits for those matches. At that moment the faces for
// every character of the first sample are chosen too, so that the first family that lacks some
// of them does not pay for their choice in its click. Each
// view has at most one piece of work waiting: a newer image replaces the one asked before, so a
// run of clicks or keystrokes draws only the last. The thread does one view's work per wake, as
// an event of its own, so a change of the font database, which reaches the thread's chooser as
// an event, is seen before the next piece. Results reach the view through its takeResult, in the
// GUI thread; a view that is gone by then is skipped.
//
// Used from the GUI thread only. The one renderer is owned by the application object, so its
// thread ends before the toolkit's fonts go.
class SampleRenderer : public QObject
{
public:
    static SampleRenderer &shared();

    // Asks for an image of request, or (draw false) only for the height at its line width.
    void ask(SampleTextView *view, const TypesetRequest &request, bool draw);

    // A view was painted: work waiting starts right after this paint.
    void viewPainted();

    // Drops the work waiting for the view with this id; its results are no longer delivered.
    void forget(quint64 id);

protected:
    bool event(QEvent *event) override;

private:
    static constexpr QEvent::Type WakeEvent = QEvent::User;

    struct Waiting
    {
        QString language;
        std::optional<TypesetRequest> draw;
        TypesetRequest measured;
        QList<int> widths;
        // Drawing again what was drawn from outlines, with the faces loaded.
        bool loadsFaces = false;
    };

    // How long no work must have been asked before faces drawn from outlines are loaded.
    static constexpr int QuietMs = 250;

    SampleRenderer();
    ~SampleRenderer() override;

    void wake();
    // Queues the drawings that wait for their faces to be loaded, once work has been quiet.
    void queueLoads();
    // In the drawing thread: one piece of work, after which the thread waits to be woken again,
    // so that the window paints what the piece brought before the next one holds the lock.
    void workOne();
    // In the drawing thread: the chooser and the faces, made at the first piece of work.
    void makeChooser();
    void chooseFallbacks(const SampleRequest &sample, const QString &language);

    QThread m_thread;
    QTimer m_unpaintedWake;
    QTimer m_quiet; // in the GUI thread
    QObject *m_worker = nullptr;
    GlyphFallback *m_chooser = nullptr; // the worker's child, in the drawing thread
    TypesetFaces *m_faces = nullptr;    // the faces loaded in the drawing thread, kept there

    // Whether the glyph-fallback faces for the characters of a sample asked for have been
    // chosen in the drawing thread, once work was quiet (see queueLoads); the sample to choose
    // them for.
    bool m_fallbacksChosen = false; // in the GUI thread
    std::optional<SampleRequest> m_lastSample;

    QMutex m_lock;
    QHash<quint64, Waiting> m_waiting;
    // By view: drawings made from outlines, to be made again once their faces are loaded.
    QHash<quint64, Waiting> m_unloaded;
    // Work waits for the thread to be woken; the thread has been told to start.
    bool m_wakePosted = false;
    bool m_workerScheduled = false;

    QHash<quint64, QPointer<SampleTextView>> m_views; // in the GUI thread only
};

} // namespace quillary

#endif // QUILLARY_SAMPLERENDERER_H
