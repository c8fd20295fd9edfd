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
    readFace();
}

// The panel answers with the family's settings (settingsChanged), which reach the views.
void TypographyController::readFace()
{
    m_face = regularFaceFile(m_family);
    FaceTypography typography;
    if (m_face.isValid())
        typography = readFaceTypography(m_face, m_nameLanguage);
    m_widgets.waterfall->setFamily(familyFont(m_family), m_face);
    m_widgets.panel->setFamily(m_family, typography);
}

void TypographyController::applySettings(const TypographySettings &settings)
{
    m_byFamily.insert(m_family, settings);
    m_widgets.view->setTypesetting(m_face, settings);
    m_widgets.waterfall->setTypography(settings);
}

TypographySettings TypographyController::settings() const
{
    return m_widgets.panel->settings();
}

TypographySettings TypographyController::settingsOf(const QString &family) const
{
    return m_byFamily.value(family);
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
