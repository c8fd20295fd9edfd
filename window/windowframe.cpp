/*
 * Turns a widget into a frameless, translucent top-level window that is 960 to 1024 pixels wide
 * and at least 600 high, with a soft, unoffset shadow on its central widget.
 */
#include "window/windowframe.h"

#include "widgets/dropshadoweffect.h"

#include <QColor>
#include <QWidget>

namespace quillary {

void dressFramelessWindow(QWidget *window, QWidget *central)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    window->setMaximumWidth(1024);
    window->setMinimumSize(960, 600);

    auto *shadow = new CachedDropShadowEffect(window);
    shadow->setBlurRadius(20.0);
    shadow->setColor(QColor(0, 0, 0, 80));
    shadow->setOffset(0, 0);
    central->setGraphicsEffect(shadow);
}

} // namespace quillary
