#ifndef QUILLARY_WINDOWSETUP_H
#define QUILLARY_WINDOWSETUP_H

#include "core/settingsfile.h"

#include <QList>

class QWidget;

namespace quillary {

class DisabledFontFiles;

// The steps a window takes before its form is set up: the settings files checked, the resource
// bundle registered, the disabled families' files read, and a window font that writes the
// form's own texts. Returns what was wrong with the settings files, for the header to say once
// it exists.
QList<SettingsFileCheck> prepareForForm(DisabledFontFiles &disabled);

// Gives window the frame it is drawn in: none from the system, a transparent background, the
// minimum size of its layout (it may grow to the screen), and a soft shadow on central. central keeps its layout's default
// margins; the shadow falls into that transparent border around the window's visible frame.
void dressFramelessWindow(QWidget *window, QWidget *central);

} // namespace quillary

#endif // QUILLARY_WINDOWSETUP_H
