#ifndef QUILLARY_WINDOWFRAME_H
#define QUILLARY_WINDOWFRAME_H

class QWidget;

namespace quillary {

// Gives window the frame it is drawn in: none from the system, a transparent background, the
// size limits of its layout, and a soft shadow on central. central keeps its layout's default
// margins; the shadow falls into that transparent border around the window's visible frame.
void dressFramelessWindow(QWidget *window, QWidget *central);

} // namespace quillary

#endif // QUILLARY_WINDOWFRAME_H
