#include "window/windowsetup.h"

#include "core/applicationfont.h"
#include "core/resources.h"
#include "widgets/drawntextaccessible.h"
#include "widgets/dropshadoweffect.h"
#include "widgets/placeholdercontrast.h"
#include "window/disabledfontfiles.h"

#include <QColor>
#include <QWidget>

namespace quillary {

QList<SettingsFileCheck> prepareForForm(DisabledFontFiles &disabled)
{
    // Before the first QSettings of the run: opening a settings file that is a FIFO or gigabytes
    // large would block start-up right here.
    const QList<SettingsFileCheck> problems = prepareSettingsFiles();
    ensureResources();
    installDrawnTextAccessibility();
    keepPlaceholdersReadable();
    // Before the window font is chosen: when the user disabled every family that writes the
    // interface language, the disabled files are the only faces left for it.
    disabled.load();
    // The form's own texts are Chinese, and setupUi lays some of them out at once (a line
    // edit's text): a window font without Chinese glyphs would send the toolkit searching every
    // installed family for them, seconds with tens of thousands. The interface language picked
    // by the settings fits the font again.
    fitApplicationFontToLanguage(QStringLiteral("zh_CN"));
    return problems;
}

void dressFramelessWindow(QWidget *window, QWidget *central)
{
    window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_TranslucentBackground, true);
    // No maximum: the window may grow to the screen, and the preview takes the room.
    window->setMinimumSize(960, 600);

    auto *shadow = new CachedDropShadowEffect(window);
    shadow->setBlurRadius(20.0);
    shadow->setColor(QColor(0, 0, 0, 80));
    shadow->setOffset(0, 0);
    central->setGraphicsEffect(shadow);
}

} // namespace quillary
