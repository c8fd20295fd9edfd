/*
 * Turns mouse events passed on by the window into moving, maximising and restoring it: press
 * stores the cursor's global position and the frame's corner, move shifts the window by the
 * cursor's offset since then, and release ends the drag.
 */
#include "window/headerdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace quillary {

bool HeaderDrag::isOnHeader(QMouseEvent *event) const
{
    // The event's position is in the window's coordinates, so it is mapped into the header's
    // before being tested against the header's rectangle at its own origin.
    const QPoint inHeader = m_header->mapFrom(m_window, event->position().toPoint());
    return QRect(QPoint(0, 0), m_header->size()).contains(inHeader);
}

bool HeaderDrag::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isOnHeader(event))
        return false;
    m_dragging = true;
    m_dragStartPos = event->globalPosition().toPoint();
    m_windowStartPos = m_window->frameGeometry().topLeft();
    event->accept();
    return true;
}

bool HeaderDrag::move(QMouseEvent *event)
{
    // buttons() reports what is held during a move, so nothing moves once the left button is up,
    // even while m_dragging is still set.
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return false;
    // A press at global (500, 300) with the frame at (100, 50), then a move to (520, 310), puts
    // the frame at (120, 60).
    m_window->move(m_windowStartPos + (event->globalPosition().toPoint() - m_dragStartPos));
    event->accept();
    return true;
}

bool HeaderDrag::release(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return false;
    m_dragging = false;
    event->accept();
    return true;
}

// The first press of the double click started a drag that never moved; it ends here.
bool HeaderDrag::doubleClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !isOnHeader(event))
        return false;
    m_dragging = false;
    if (m_window->isMaximized())
        m_window->showNormal();
    else
        m_window->showMaximized();
    event->accept();
    return true;
}

} // namespace quillary
