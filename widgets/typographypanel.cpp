/*
 * Lets the user switch a face's OpenType features and set its variation axes, keeping one
 * TypographySettings per family. setFamily stores the outgoing family's settings, and fill
 * rebuilds the feature rows, axis sliders and instance list for the new face. showSettings copies
 * m_settings into those widgets under signal blockers, so filling never counts as an edit. Each
 * user edit (a feature checked, a slider moved, an instance chosen, a reset) first changes
 * m_settings. Except for a feature, it then calls showSettings to bring the other widgets in line,
 * and finally settingsEdited to store the settings under the family and emit settingsChanged.
 */
#include "typographypanel.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace quillary {

namespace {

// A value within 0.005 of a whole number prints as that number, so 399.998 gives 400; any other
// value prints with two decimals, so 87.5 gives 87.50.
QString axisValueText(float value)
{
    // Whole values as integers, others with what the font gives (opsz 10.5, wdth 87.5).
    return std::fabs(value - std::round(value)) < 0.005f ? QString::number(qRound(value))
                                                         : QString::number(value, 'f', 2);
}

} // namespace

TypographyPanel::TypographyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("typographyPanel"));
    setUpWidgets();
    // fill runs once with the default-constructed face and settings, so every widget has a
    // consistent state before setFamily is first called.
    fill();
}

void TypographyPanel::setUpWidgets()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("typographyNote"));
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    m_features = new QListWidget(this);
    m_features->setObjectName(QStringLiteral("featureList"));
    layout->addWidget(m_features, 1);
    // itemChanged also fires when code sets a check state, which is why fill and showSettings
    // block this list's signals.
    connect(m_features, &QListWidget::itemChanged, this, &TypographyPanel::onFeatureChanged);

    m_instances = new QComboBox(this);
    m_instances->setObjectName(QStringLiteral("namedInstanceCombo"));
    layout->addWidget(m_instances);
    // activated fires only on a user choice, not on setCurrentIndex, so showSettings can select
    // the matching instance without applying it again.
    connect(m_instances, &QComboBox::activated, this, &TypographyPanel::onInstanceChosen);

    // The sliders and their labels live in this box, so fill can delete and recreate them without
    // touching the rest of the column.
    m_axesBox = new QWidget(this);
    m_axesLayout = new QVBoxLayout(m_axesBox);
    m_axesLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_axesBox);

    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("typographyResetButton"));
    // In a row of its own rather than aligned in the column: an aligned widget keeps the width
    // it was first laid out at, and the text of another language may be wider.
    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(m_reset);
    layout->addLayout(resetRow);
    connect(m_reset, &QPushButton::clicked, this, &TypographyPanel::reset);

    retranslate();
}

void TypographyPanel::setFamily(const QString &family, const FaceTypography &face)
{
    // The outgoing family's settings are stored before m_family changes; on the first call there
    // is no family yet, so nothing is stored.
    if (!m_family.isEmpty())
        m_byFamily.insert(m_family, m_settings);
    m_family = family;
    m_face = face;
    // A family seen before gets its stored settings back; a new one starts from the face's
    // defaults.
    m_settings = m_byFamily.value(family, defaultTypography(face));
    fill();
    // Emitted even though the user edited nothing, so listeners render the new family with its
    // restored settings.
    emit settingsChanged(m_settings);
}

void TypographyPanel::reset()
{
    m_settings = defaultTypography(m_face);
    showSettings();
    // Storing the defaults under the family means a later return to it also shows the defaults.
    settingsEdited();
}

// Rebuilds the rows and sliders for the current face.
void TypographyPanel::fill()
{
    {
        const QSignalBlocker blocker(m_features);
        m_features->clear();
        for (const OpenTypeFeature &feature : std::as_const(m_face.features)) {
            auto *item = new QListWidgetItem(featureLabel(feature), m_features);
            // The tag, not the row text, identifies the feature, since the text is translated and
            // changes with the language.
            item->setData(Qt::UserRole, feature.tag);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        }
    }
    // Deleting a widget also removes it from m_axesLayout, so afterwards the box holds only the
    // new rows.
    for (const AxisRow &row : std::as_const(m_axisRows)) {
        delete row.label;
        delete row.slider;
    }
    m_axisRows.clear();
    for (const VariationAxis &axis : std::as_const(m_face.axes)) {
        // A hidden axis gets no slider, but m_settings may still hold a value for it, for instance
        // one set by a named instance.
        if (axis.hidden)
            continue;
        AxisRow row;
        row.axis = axis;
        row.label = new QLabel(m_axesBox);
        row.label->setObjectName(QStringLiteral("axisLabel_") + axis.tag);
        row.slider = new QSlider(Qt::Horizontal, m_axesBox);
        row.slider->setObjectName(QStringLiteral("axis_") + axis.tag);
        // QSlider takes ints, so the range is narrowed to the whole values inside the axis: an
        // axis from 100.5 to 900 slides from 101 to 900.
        row.slider->setRange(int(std::ceil(axis.minimum)), int(std::floor(axis.maximum)));
        row.label->setBuddy(row.slider);
        // The label also shows the value, which the slider reports itself.
        row.slider->setAccessibleName(axisLabel(axis));
        m_axesLayout->addWidget(row.label);
        m_axesLayout->addWidget(row.slider);
        // axis is captured by value, because the lambda outlives this loop's variables.
        connect(row.slider, &QSlider::valueChanged, this,
                [this, axis](int value) { onSliderMoved(axis, value); });
        m_axisRows.append(row);
    }
    {
        const QSignalBlocker blocker(m_instances);
        m_instances->clear();
        // The names are added in face order, so a combo index is also an index into
        // m_face.instances, which onInstanceChosen relies on.
        for (const NamedInstance &instance : std::as_const(m_face.instances))
            m_instances->addItem(instance.name);
    }
    m_features->setVisible(!m_face.features.isEmpty());
    m_instances->setVisible(!m_face.instances.isEmpty());
    m_axesBox->setVisible(!m_axisRows.isEmpty());
    // A face with nothing to offer gets the note instead, and its reset button is disabled because
    // there is nothing to reset.
    m_note->setVisible(m_face.offersNothing());
    m_reset->setEnabled(!m_face.offersNothing());
    showSettings();
}

// Puts m_settings into the widgets without reporting them back as edits.
void TypographyPanel::showSettings()
{
    {
        const QSignalBlocker blocker(m_features);
        for (int i = 0; i < m_features->count(); ++i) {
            QListWidgetItem *item = m_features->item(i);
            const QString tag = item->data(Qt::UserRole).toString();
            // A feature missing from m_settings reads as false, so it shows unchecked.
            item->setCheckState(m_settings.features.value(tag) ? Qt::Checked : Qt::Unchecked);
        }
    }
    for (const AxisRow &row : std::as_const(m_axisRows)) {
        const float value = m_settings.axes.value(row.axis.tag, row.axis.defaultValue);
        const QSignalBlocker blocker(row.slider);
        // The slider shows the rounded value while the label shows the exact one: an instance at
        // 87.5 puts the slider at 88 and the label at 87.50.
        row.slider->setValue(qRound(value));
        //: A variable font's axis and its current value, e.g. "字重：400".
        row.label->setText(tr("%1：%2").arg(axisLabel(row.axis), axisValueText(value)));
    }
    // The instance whose values the axes have now, if any.
    int current = -1;
    // Takes the first instance whose coordinates match every axis, hidden ones included, within
    // 0.01. An instance whose coordinate count differs from the face's axis count never matches.
    for (int i = 0; i < m_face.instances.size() && current < 0; ++i) {
        const QList<float> &coordinates = m_face.instances.at(i).coordinates;
        bool same = coordinates.size() == m_face.axes.size();
        for (int a = 0; same && a < coordinates.size(); ++a) {
            const VariationAxis &axis = m_face.axes.at(a);
            same = std::fabs(m_settings.axes.value(axis.tag, axis.defaultValue)
                             - coordinates.at(a)) < 0.01f;
        }
        if (same)
            current = i;
    }
    const QSignalBlocker blocker(m_instances);
    // With no match the index is -1, so the combo shows its placeholder text instead of an
    // instance name.
    m_instances->setCurrentIndex(current);
}

void TypographyPanel::onFeatureChanged(QListWidgetItem *item)
{
    // Every feature the user touches is stored explicitly, off as well as on.
    m_settings.features.insert(item->data(Qt::UserRole).toString(),
                               item->checkState() == Qt::Checked);
    settingsEdited();
}

void TypographyPanel::onSliderMoved(const VariationAxis &axis, int value)
{
    // A slider only gives whole values, so moving it replaces an instance's fractional value on
    // that axis.
    m_settings.axes.insert(axis.tag, float(value));
    // Refreshes the label's value text and the instance combo, which may now match, or stop
    // matching, an instance.
    showSettings();
    settingsEdited();
}

void TypographyPanel::onInstanceChosen(int index)
{
    if (index < 0 || index >= m_face.instances.size())
        return;
    const QList<float> &coordinates = m_face.instances.at(index).coordinates;
    // Coordinates pair with axes by position, and the shorter of the two lists sets how many are
    // applied.
    for (int a = 0; a < m_face.axes.size() && a < coordinates.size(); ++a)
        m_settings.axes.insert(m_face.axes.at(a).tag, coordinates.at(a));
    showSettings();
    settingsEdited();
}

void TypographyPanel::settingsEdited()
{
    // Stored on every edit, so the map is current whenever setFamily next reads it.
    m_byFamily.insert(m_family, m_settings);
    emit settingsChanged(m_settings);
}

void TypographyPanel::retranslate()
{
    m_note->setText(tr("此字体没有 OpenType 排版特性，也没有可变轴。"));
    m_reset->setText(tr("恢复默认"));
    //: The styles a variable font names (Thin, Bold Condensed…), each a set of axis values.
    m_instances->setToolTip(tr("命名实例"));
    // Shown while the sliders stand between the face's named instances.
    m_instances->setPlaceholderText(tr("命名实例"));
    m_instances->setAccessibleName(tr("命名实例"));
    m_features->setAccessibleName(tr("OpenType 特性"));
    m_features->setAccessibleDescription(tr("勾选的特性用于预览"));
    for (const AxisRow &row : std::as_const(m_axisRows))
        row.slider->setAccessibleName(axisLabel(row.axis));
    // fill built the rows from m_face.features in order, so row i is feature i.
    for (int i = 0; i < m_features->count() && i < m_face.features.size(); ++i)
        m_features->item(i)->setText(featureLabel(m_face.features.at(i)));
    showSettings();
}

void TypographyPanel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

} // namespace quillary
