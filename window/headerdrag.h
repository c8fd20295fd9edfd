#ifndef QUILLARY_HEADERDRAG_H
#define QUILLARY_HEADERDRAG_H

#include <QPoint>

class QMouseEvent;
class QWidget;

namespace quillary {

// The window has no system frame, so a left press on the header (outside its buttons, which
// take their own presses) starts moving the window, and a double click on it maximises the
// window or restores it, as a system title bar does. Each handler returns true when it took
// the event.
class HeaderDrag
{
public:
    HeaderDrag(QWidget *window, QWidget *header) : m_window(window), m_header(header) {}

    bool press(QMouseEvent *event);
    bool move(QMouseEvent *event);
    bool release(QMouseEvent *event);
    bool doubleClick(QMouseEvent *event);
    bool isDragging() const { return m_dragging; }

private:
    bool isOnHeader(QMouseEvent *event) const;

    QWidget *m_window;
    QWidget *m_header;
    bool m_dragging = false;
    // The cursor's global position and the frame's top-left corner at the press.
    QPoint m_dragStartPos;
    QPoint m_windowStartPos;
};

} // namespace quillary

#endif
