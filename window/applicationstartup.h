#ifndef QUILLARY_APPLICATIONSTARTUP_H
#define QUILLARY_APPLICATIONSTARTUP_H

class QApplication;

namespace quillary {

// Gives the application the look the window is drawn in: the resource bundle registered, the
// style sheet applied and the application font pinned to a real family (pinApplicationFont),
// in that order, since the style sheet's images come from the bundle. Call it once, right after
// the application object is made and before the first window, so that the program, its
// benchmark and the guide's pictures all start the same way.
void prepareApplication(QApplication &app);

} // namespace quillary

#endif // QUILLARY_APPLICATIONSTARTUP_H
