#include "window/headerdrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace quillary {

bool HeaderDrag::press(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    const QPoint inHeader = m_header->mapFrom(m_window, event->position().toPoint());
    if (!QRect(QPoint(0, 0), m_header->size()).contains(inHeader))
        return false;
    m_dragging = true;
    m_dragStartPos = event->globalPosition().toPoint();
    m_windowStartPos = m_window->frameGeometry().topLeft();
    event->accept();
    return true;
}

bool HeaderDrag::move(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return false;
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

} // namespace quillary
