#ifndef QUILLARY_TYPOGRAPHYPANEL_H
#define QUILLARY_TYPOGRAPHYPANEL_H

#include "core/typography.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace quillary {

// What a family's face offers beyond its default shape, for the user to turn on and off: one
// checkable row per OpenType feature (featureList; Qt::UserRole is the tag), one slider per
// visible axis (axis_<tag>, with a label axisLabel_<tag> naming the axis and its value), the
// named instances (namedInstanceCombo), a reset to the face's defaults
// (typographyResetButton), and a one-line note (typographyNote) for a face with neither.
//
// The settings follow the family: each family keeps what the user chose for it until the run
// ends; a family shown again gets them back. Sliders move in whole axis units; an axis value
// set by a named instance or a reset is kept exactly.
class TypographyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TypographyPanel(QWidget *parent = nullptr);

    // Shows what face offers, for family, with the settings the family had last (the face's
    // defaults the first time). Emits settingsChanged.
    void setFamily(const QString &family, const FaceTypography &face);
    QString family() const { return m_family; }

    // Every listed feature on or off and every axis's value (hidden axes at their defaults).
    TypographySettings settings() const { return m_settings; }

public slots:
    // Puts every feature and axis back to the face's defaults.
    void reset();

signals:
    void settingsChanged(const quillary::TypographySettings &settings);

protected:
    void changeEvent(QEvent *event) override;

private:
    void setUpWidgets();
    void fill();
    void showSettings();
    void onFeatureChanged(QListWidgetItem *item);
    void onSliderMoved(const VariationAxis &axis, int value);
    void onInstanceChosen(int index);
    void settingsEdited();
    void retranslate();

    QString m_family;
    FaceTypography m_face;
    TypographySettings m_settings;
    QHash<QString, TypographySettings> m_byFamily;

    QLabel *m_note = nullptr;
    QListWidget *m_features = nullptr;
    QComboBox *m_instances = nullptr;
    QVBoxLayout *m_axesLayout = nullptr;
    QWidget *m_axesBox = nullptr;
    QPushButton *m_reset = nullptr;
    struct AxisRow
    {
        VariationAxis axis;
        QSlider *slider = nullptr;
        QLabel *label = nullptr;
    };
    QList<AxisRow> m_axisRows;
};

} // namespace quillary

#endif // QUILLARY_TYPOGRAPHYPANEL_H
