/*
 * Holds back the detail work until the list and the preview have painted. arm() installs this
 * object as an event filter on both widgets and makes the preview draw in place. eventFilter()
 * watches their Paint events: the list's first paint starts a 300 ms fallback, and a paint of an
 * up-to-date preview counts as the preview's. open() runs at most once per arm(). It removes the
 * filters, restores the preview's drawing mode and emits opened(), then queues detailsDue() if
 * deferDetails() agreed to wait.
 */
#include "window/firstpaintgate.h"

#include "widgets/sampletextview.h"

#include <QEvent>
#include <QTimer>

namespace quillary {

namespace {

// Shared by every gate in the program and read only in arm(), so a change reaches only gates armed
// afterwards.
bool usedByNewWindows = false;

} // namespace

FirstPaintGate::FirstPaintGate(QWidget *list, SampleTextView *preview, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_preview(preview)
{
}

void FirstPaintGate::setUsedByNewWindows(bool used)
{
    usedByNewWindows = used;
}

void FirstPaintGate::arm()
{
    if (!usedByNewWindows)
        return;
    m_waiting = true;
    m_list->installEventFilter(this);
    m_preview->installEventFilter(this);
    // Saved here so that open() can put back whatever mode the preview had before.
    m_previewInBackground = m_preview->drawsInBackground();
    m_preview->setDrawsInBackground(false);
}

bool FirstPaintGate::deferDetails(bool possible)
{
    // When the gate is not waiting this returns false, and the caller does its details at once. A
    // later call with false clears the flag, which also cancels a detailsDue() already queued.
    m_detailsPending = m_waiting && possible;
    return m_detailsPending;
}

bool FirstPaintGate::eventFilter(QObject *watched, QEvent *event)
{
    if (m_waiting && event->type() == QEvent::Paint) {
        if (watched == m_list && !m_listPainted) {
            m_listPainted = true;
            // This is the fallback if the preview never paints. Should the gate open sooner,
            // open() finds m_waiting false and returns.
            QTimer::singleShot(300, this, &FirstPaintGate::open);
        }
        // A paint that shows an outdated sample does not count as the preview's first paint.
        if (watched == m_preview && m_preview->isUpToDate())
            m_previewPainted = true;
        if (m_listPainted && m_previewPainted)
            open();
    }
    return QObject::eventFilter(watched, event);
}

void FirstPaintGate::open()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_list->removeEventFilter(this);
    m_preview->removeEventFilter(this);
    m_preview->setDrawsInBackground(m_previewInBackground);
    emit opened();
    if (!m_detailsPending)
        return;
    // Queued: this paint goes to the screen first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_detailsPending)
                return;
            m_detailsPending = false;
            emit detailsDue();
        },
        Qt::QueuedConnection);
}

} // namespace quillary
