/*
 * Registers the resource bundle, applies the default style sheet read from it, then pins the
 * application font.
 */
#include "applicationstartup.h"

#include "core/applicationfont.h"
#include "core/resources.h"

#include <QApplication>

namespace quillary {

void prepareApplication(QApplication &app)
{
    ensureResources();
    app.setStyleSheet(readStyleSheet(QStringLiteral(":/qss/default.css")));
    pinApplicationFont();
}

} // namespace quillary
