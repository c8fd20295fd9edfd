#include "window/typographycontroller.h"

#include "core/familyfont.h"
#include "widgets/sampletextview.h"
#include "widgets/typographypanel.h"
#include "widgets/waterfallview.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

namespace quillary {

namespace {

const QLatin1StringView SampleModeKey("sample");
const QLatin1StringView WaterfallModeKey("waterfall");

} // namespace

TypographyController::TypographyController(const Widgets &widgets, QObject *parent)
    : QObject(parent)
    , m_widgets(widgets)
{
    m_widgets.button->setCheckable(true);
    m_widgets.panel->setVisible(m_widgets.button->isChecked());
    connect(m_widgets.button, &QToolButton::toggled, m_widgets.panel, &QWidget::setVisible);
    connect(m_widgets.panel, &TypographyPanel::settingsChanged, this,
            &TypographyController::applySettings);
    m_read = new QTimer(this);
    m_read->setSingleShot(true);
    m_read->setInterval(ReadDelayMs);
    connect(m_read, &QTimer::timeout, this, &TypographyController::readFace);
    fillModes();
    showMode(m_widgets.mode->currentIndex());
    connect(m_widgets.mode, &QComboBox::currentIndexChanged, this,
            &TypographyController::showMode);
    // A font installed or removed may move the family to another file. Read again once the
    // window has rebuilt its list, which gives fontconfig the toolkit's current fonts.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (!m_family.isEmpty())
                    readFace();
            });
        });
    }
}

void TypographyController::fillModes()
{
    QComboBox *box = m_widgets.mode;
    const int index = qMax(0, box->currentIndex());
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItem(QCoreApplication::translate("MainWindow", "样张"));
    box->addItem(QCoreApplication::translate("MainWindow", "瀑布"));
    box->setCurrentIndex(index);
}

void TypographyController::showMode(int index)
{
    const bool waterfall = index == 1;
    m_widgets.view->setVisible(!waterfall);
    m_widgets.waterfallArea->setVisible(waterfall);
}

void TypographyController::setLanguage(const QString &language)
{
    fillModes();
    const QString nameLanguage = QString(language).replace(QLatin1Char('_'), QLatin1Char('-'));
    if (nameLanguage == m_nameLanguage)
        return;
    m_nameLanguage = nameLanguage;
    if (!m_family.isEmpty())
        readFace();
}

void TypographyController::showFamily(const QString &family, const QString &text)
{
    m_widgets.waterfall->setText(text);
    if (family == m_family)
        return;
    m_family = family;
    m_face = regularFaceFile(family);
    m_widgets.waterfall->setFamily(familyFont(family), m_face);
    showSettings(m_shown.value(family));
    m_read->start();
}

// The panel answers with the family's settings (settingsChanged), which reach the views.
void TypographyController::readFace()
{
    m_read->stop();
    m_face = regularFaceFile(m_family);
    FaceTypography typography;
    if (m_face.isValid())
        typography = readFaceTypography(m_face, m_nameLanguage);
    m_offered = typography;
    m_widgets.waterfall->setFamily(familyFont(m_family), m_face);
    m_widgets.panel->setFamily(m_family, typography);
}

// The defaults spelled out draw as no settings at all: given without them, the views draw again
// only for a real change, not when the panel reads a family the views already show.
void TypographyController::applySettings(const TypographySettings &settings)
{
    // An edit made in the panel before it has caught up with the family shown is the panel's
    // family's, which it keeps for that family.
    if (m_widgets.panel->family() != m_family)
        return;
    const TypographySettings changes = withoutDefaults(settings, m_offered);
    m_shown.insert(m_family, changes);
    showSettings(changes);
}

void TypographyController::showSettings(const TypographySettings &changes)
{
    m_widgets.view->setTypesetting(m_face, changes);
    m_widgets.waterfall->setTypography(changes);
}

TypographySettings TypographyController::settings() const
{
    if (m_widgets.panel->family() == m_family)
        return m_widgets.panel->settings();
    return m_shown.value(m_family);
}

TypographySettings TypographyController::settingsOf(const QString &family) const
{
    return m_shown.value(family);
}

TypographyController::Mode TypographyController::mode() const
{
    return m_widgets.mode->currentIndex() == 1 ? Mode::Waterfall : Mode::Sample;
}

void TypographyController::setMode(Mode mode)
{
    m_widgets.mode->setCurrentIndex(mode == Mode::Waterfall ? 1 : 0);
}

QString TypographyController::modeKey() const
{
    return mode() == Mode::Waterfall ? QString(WaterfallModeKey) : QString(SampleModeKey);
}

void TypographyController::setModeKey(const QString &key)
{
    setMode(key == WaterfallModeKey ? Mode::Waterfall : Mode::Sample);
}

} // namespace quillary
