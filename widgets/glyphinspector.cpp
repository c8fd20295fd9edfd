/*
 * Shows one face's glyphs in a filterable table beside a GlyphView of the current glyph, with its
 * data as text, sliders for the face's variation axes, and up to MaxOverlays layers overlaid from
 * other families or from instances of this face. m_glyph holds the current glyph id. List
 * selection, selectGlyph and refilter all move it, and refresh rebuilds the view's layers, the
 * details text and the button states from it. The table model and the glyph-column delegate both
 * hold references to *m_inspection. The axis sliders map linearly onto each axis's range and
 * change only the main inspection's axes; each overlay keeps the axes it was added with.
 */
#include "glyphinspector.h"

#include "core/charmap.h"
#include "core/familyfont.h"
#include "widgets/glyphlistmodel.h"
#include "widgets/glyphview.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QCheckBox>
#include <QClipboard>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quillary {

namespace {

// A slider's positions across an axis's range: fine enough for any axis, whatever its units.
constexpr int SliderSteps = 1000;

QString number(qreal value)
{
    // Uses up to eight significant digits with no trailing zeros: 400.0 prints as 400, and
    // 0.123456789 prints as 0.12345679.
    return QString::number(value, 'g', 8);
}

} // namespace

// Draws the glyph column from each glyph's outline, so glyphs no character reaches show too and
// no font has to be matched; a glyph without an outline (a space, a bitmap face) shows its
// character as the model gives it.
class GlyphCellDelegate : public QStyledItemDelegate
{
public:
    GlyphCellDelegate(const GlyphInspection &inspection, QObject *parent)
        : QStyledItemDelegate(parent), m_inspection(inspection)
    {
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The outline is read only for the glyph column; any other column gets an empty path and
        // is painted by the default delegate.
        const int glyph = index.data(GlyphListModel::GlyphRole).toInt();
        const GlyphOutline outline = index.column() == GlyphListModel::GlyphColumn
                                         ? m_inspection.outline(glyph)
                                         : GlyphOutline();
        // A glyph with no outline, such as a space, falls back to the default painting of the
        // model's text.
        if (outline.path.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem cell = option;
        // Draws the cell's background and selection with the text cleared, so only the outline
        // appears over it.
        initStyleOption(&cell, index);
        cell.text.clear();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

        const FaceVerticals v = m_inspection.verticals();
        const QRectF area = QRectF(option.rect).adjusted(2, 2, -2, -2);
        // The row height holds at least one em. For example, ascender 800, descender -200 and 1000
        // units per em give a height of 1000.
        const qreal height = std::max<qreal>(v.ascender - v.descender, v.unitsPerEm);
        const qreal scale = area.height() / height;
        const QRectF box = outline.path.boundingRect();
        // Centres the glyph's bounding box horizontally in the cell.
        const qreal x = area.center().x() - box.center().x() * scale;
        // Places the baseline so the descender sits at the bottom of the area. With ascender 700,
        // descender -100 and 1000 units per em, the height is 1000 and the baseline lies 900 units
        // down rather than 700.
        const qreal baseline = area.top() + std::max<qreal>(v.ascender, height + v.descender) * scale;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipRect(option.rect);
        painter->translate(x, baseline);
        // The negative y scale flips font units, whose y grows upward, into widget coordinates.
        painter->scale(scale, -scale);
        const bool selected = option.state & QStyle::State_Selected;
        // The ink follows the selection, so a selected row's glyph stays readable on the
        // highlight.
        painter->fillPath(outline.path, option.palette.color(
                                            selected ? QPalette::HighlightedText : QPalette::Text));
        painter->restore();
    }

private:
    const GlyphInspection &m_inspection;
};

struct GlyphInspector::Overlay
{
    // A separate reader for the overlaid face, owned by the overlay.
    std::unique_ptr<GlyphInspection> inspection;
    // The text shown for the layer, which is also the item chosen in onAddOverlay.
    QString label;
    // An instance of the inspected face: drawn by glyph id, so unencoded glyphs compare too.
    bool sameFace = false;
};

GlyphInspector::GlyphInspector(const FaceFile &face, const QString &family,
                               const QMap<QString, float> &axes, QWidget *parent)
    : QDialog(parent), m_face(face), m_family(family),
      m_inspection(std::make_unique<GlyphInspection>(face))
{
    setObjectName(QStringLiteral("glyphInspector"));
    setWindowTitle(tr("字形检查 - %1").arg(family));
    resize(1000, 680);

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    layout->addWidget(splitter);

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new QLineEdit(left);
    m_search->setObjectName(QStringLiteral("glyphSearch"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(tr("名称、字符或 U+0061"));
    m_search->setAccessibleName(tr("搜索字形"));
    m_unencoded = new QCheckBox(tr("只显示无字符对应的字形"), left);
    m_unencoded->setObjectName(QStringLiteral("unencodedFilter"));
    m_list = new QTableView(left);
    m_list->setObjectName(QStringLiteral("glyphList"));
    m_list->setAccessibleName(tr("字形列表"));
    leftLayout->addWidget(m_search);
    leftLayout->addWidget(m_unencoded);
    leftLayout->addWidget(m_list);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto *axesBox = new QWidget(right);
    axesBox->setObjectName(QStringLiteral("glyphAxes"));
    rightLayout->addWidget(axesBox);
    m_view = new GlyphView(right);
    m_view->setAccessibleName(tr("字形轮廓"));
    rightLayout->addWidget(m_view, 1);
    // buildButtons has to run before buildActions, which adds its tool buttons to the same row
    // through m_sideBySide's parent.
    rightLayout->addWidget(buildButtons());
    m_details = new QPlainTextEdit(right);
    m_details->setObjectName(QStringLiteral("glyphDetails"));
    m_details->setAccessibleName(tr("字形数据"));
    m_details->setReadOnly(true);
    // Caps the details box at about nine lines so the glyph view keeps most of the height.
    m_details->setMaximumHeight(m_details->fontMetrics().lineSpacing() * 9);
    rightLayout->addWidget(m_details);
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    // The model must exist before the first selectGlyph. buildAxes sets the starting axis values
    // before the first refresh draws an outline.
    buildList();
    buildAxes(axes);
    buildActions();

    // refresh returns before setMessage when the face is unreadable, so this message stays shown.
    if (!m_inspection->isReadable())
        m_view->setMessage(tr("无法读取此字体文件的字形。"));
    // A first glyph worth looking at: the capital A, else the first glyph after .notdef.
    if (!selectCharacter(U'A'))
        selectGlyph(m_inspection->glyphCount() > 1 ? 1 : 0);
    // The features of a large face take tens of milliseconds to read: after the window shows.
    QTimer::singleShot(0, this, [this] {
        // Until the features are read, detailsText shows an ellipsis for them; the refresh
        // replaces it.
        m_model->readFeatures();
        refresh();
    });
}

GlyphInspector::~GlyphInspector() = default;

void GlyphInspector::buildList()
{
    // The model and the delegate both read from *m_inspection; neither keeps a copy.
    m_model = new GlyphListModel(*m_inspection, this);
    m_list->setModel(m_model);
    m_list->setItemDelegateForColumn(GlyphListModel::GlyphColumn,
                                     new GlyphCellDelegate(*m_inspection, m_list));
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setWordWrap(false);
    m_list->verticalHeader()->hide();
    // Fixed row heights and no sizing to contents: the view then never measures the rows it does
    // not show, which for 65,535 glyphs would read every name.
    m_list->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    QHeaderView *header = m_list->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    // Column widths are given in widths of the digit 0, so they scale with the list's font.
    const int digit = m_list->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    header->resizeSection(GlyphListModel::IdColumn, digit * 7);
    header->resizeSection(GlyphListModel::GlyphColumn, digit * 5);
    m_model->setGlyphFont(familyFont(m_family));
    header->resizeSection(GlyphListModel::NameColumn, digit * 16);
    header->resizeSection(GlyphListModel::CharactersColumn, digit * 12);
    // Every change of the current row, whether by the user or by code, goes through onRowChanged.
    connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &GlyphInspector::onRowChanged);
    // Both filters go through refilter, which tries to keep the current glyph.
    connect(m_search, &QLineEdit::textChanged, this, &GlyphInspector::refilter);
    connect(m_unencoded, &QCheckBox::toggled, this, &GlyphInspector::refilter);
}

void GlyphInspector::buildAxes(const QMap<QString, float> &axes)
{
    // Finds the container made in the constructor by its object name.
    auto *box = findChild<QWidget *>(QStringLiteral("glyphAxes"));
    auto *form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    QMap<QString, float> start;
    for (const VariationAxis &axis : m_inspection->axes()) {
        auto *slider = new QSlider(Qt::Horizontal, box);
        slider->setObjectName(QStringLiteral("axisSlider_") + axis.tag);
        slider->setRange(0, SliderSteps);
        slider->setAccessibleName(tr("轴 %1").arg(axisLabel(axis)));
        // Uses the value passed in for the axis, or the axis default when none was given.
        const float value = axes.value(axis.tag, axis.defaultValue);
        start.insert(axis.tag, value);
        const qreal span = axis.maximum - axis.minimum;
        // Maps the value onto 0..SliderSteps. For example, an axis from 100 to 900 at 400 gives
        // (300 / 800) × 1000 = 375. A zero-width axis puts the slider at 0.
        slider->setValue(span > 0 ? int(std::lround((value - axis.minimum) / span * SliderSteps)) : 0);
        auto *label = new QLabel(box);
        form->addRow(label, slider);
        m_sliders.append(slider);
        m_sliderLabels.append(label);
        connect(slider, &QSlider::valueChanged, this, &GlyphInspector::onAxisChanged);
    }
    // The axis area is hidden for a face with no axes.
    box->setVisible(!m_sliders.isEmpty());
    m_inspection->setAxes(start);
    const QList<VariationAxis> &list = m_inspection->axes();
    for (int i = 0; i < m_sliderLabels.size(); ++i) {
        // Slider i and label i match axis i because both were appended in the same loop. The
        // labels show the values the inspection holds after setAxes.
        m_sliderLabels.at(i)->setText(QStringLiteral("%1: %2").arg(
            axisLabel(list.at(i)), number(m_inspection->axisValues().value(list.at(i).tag))));
    }
}

QWidget *GlyphInspector::buildButtons()
{
    auto *bar = new QWidget(this);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_addOverlay = new QPushButton(tr("添加叠加…"), bar);
    m_addOverlay->setObjectName(QStringLiteral("addOverlayButton"));
    m_addOverlay->setToolTip(tr("在此字形上叠加另一字体或此字体另一实例的同一字符（最多 %1 个）")
                                 .arg(MaxOverlays));
    m_clearOverlays = new QPushButton(tr("清除叠加"), bar);
    m_clearOverlays->setObjectName(QStringLiteral("clearOverlaysButton"));
    m_sideBySide = new QPushButton(tr("并排显示"), bar);
    m_sideBySide->setObjectName(QStringLiteral("sideBySideButton"));
    m_sideBySide->setCheckable(true);
    layout->addWidget(m_addOverlay);
    layout->addWidget(m_clearOverlays);
    layout->addWidget(m_sideBySide);
    layout->addStretch(1);
    connect(m_addOverlay, &QPushButton::clicked, this, &GlyphInspector::onAddOverlay);
    connect(m_clearOverlays, &QPushButton::clicked, this, &GlyphInspector::clearOverlays);
    // The toggle drives the view directly; refresh does not need to run.
    connect(m_sideBySide, &QPushButton::toggled, m_view, &GlyphView::setSideBySide);
    return bar;
}

// The copy commands are the list's own (its context menu, Ctrl+C for the character) and have
// buttons of their own beside the overlay's.
void GlyphInspector::buildActions()
{
    const auto add = [this](const char *objectName, const QString &text) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(objectName));
        m_list->addAction(action);
        // A tool button follows its action's text and whether it is enabled.
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // Derives the button's name from the action's: copyCharacterAction becomes
        // copyCharacterButton.
        button->setObjectName(QLatin1String(objectName).chopped(int(qstrlen("Action")))
                              + QStringLiteral("Button"));
        // Goes into the row built by buildButtons, after the overlay buttons.
        m_sideBySide->parentWidget()->layout()->addWidget(button);
        return action;
    };
    m_copyCharacter = add("copyCharacterAction", tr("复制字符"));
    m_copyCharacter->setShortcut(QKeySequence::Copy);
    // Ctrl+C copies the character only while the list itself has focus.
    m_copyCharacter->setShortcutContext(Qt::WidgetShortcut);
    m_copyName = add("copyGlyphNameAction", tr("复制字形名称"));
    m_copySvg = add("copySvgPathAction", tr("复制 SVG 路径"));
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);

    connect(m_copyCharacter, &QAction::triggered, this, [this] {
        // A glyph reached by several characters copies only the first one.
        const QList<char32_t> characters = m_inspection->characters(m_glyph);
        if (!characters.isEmpty())
            QGuiApplication::clipboard()->setText(QString::fromUcs4(&characters.first(), 1));
    });
    connect(m_copyName, &QAction::triggered, this, [this] {
        // m_glyph is -1 while no glyph is selected, and nothing is copied.
        if (m_glyph >= 0)
            QGuiApplication::clipboard()->setText(m_inspection->glyphName(m_glyph));
    });
    connect(m_copySvg, &QAction::triggered, this, [this] {
        if (m_glyph >= 0)
            QGuiApplication::clipboard()->setText(m_inspection->outline(m_glyph).svgPath);
    });
}

void GlyphInspector::setOverlayFamilies(const QStringList &families)
{
    m_overlayFamilies = families;
}

void GlyphInspector::refilter()
{
    // Remembers the current glyph so it stays selected if it survives the new filter.
    const int keep = m_glyph;
    m_model->setFilter(m_search->text(), m_unencoded->isChecked());
    // rowOf returns -1 when the glyph is filtered out; the first remaining row is then selected,
    // which runs onRowChanged. An empty result leaves m_glyph unchanged.
    const int row = m_model->rowOf(keep);
    if (row >= 0) {
        m_list->setCurrentIndex(m_model->index(row, 0));
        m_list->scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtCenter);
    } else if (m_model->rowCount() > 0) {
        m_list->setCurrentIndex(m_model->index(0, 0));
    }
}

bool GlyphInspector::selectGlyph(int glyph)
{
    // Ids outside 0..glyphCount-1 are rejected without any change.
    if (glyph < 0 || glyph >= m_inspection->glyphCount())
        return false;
    // The glyph is hidden by the filter, so both filters are cleared. Signals are blocked so
    // refilter does not run and select some other row first.
    if (m_model->rowOf(glyph) < 0) {
        const QSignalBlocker blocking(m_search);
        const QSignalBlocker blockingFilter(m_unencoded);
        m_search->clear();
        m_unencoded->setChecked(false);
        m_model->setFilter(QString(), false);
    }
    const QModelIndex index = m_model->index(m_model->rowOf(glyph), 0);
    m_list->setCurrentIndex(index);
    m_list->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // setCurrentIndex usually reaches onRowChanged, which already sets m_glyph and refreshes. This
    // check refreshes only when the row did not change but the glyph did, and so avoids a second
    // refresh.
    if (m_glyph != glyph) {
        m_glyph = glyph;
        refresh();
    }
    return true;
}

bool GlyphInspector::selectCharacter(char32_t character)
{
    const int glyph = m_inspection->glyphForCharacter(character);
    // A result of 0 or below counts as no mapping, so .notdef is never chosen this way.
    return glyph > 0 && selectGlyph(glyph);
}

void GlyphInspector::onRowChanged()
{
    const int glyph = m_model->glyphAt(m_list->currentIndex().row());
    // Ignores invalid rows and a row whose glyph is already current.
    if (glyph < 0 || glyph == m_glyph)
        return;
    m_glyph = glyph;
    refresh();
}

void GlyphInspector::onAxisChanged()
{
    QMap<QString, float> values;
    const QList<VariationAxis> &axes = m_inspection->axes();
    // Bounded by both sizes so a slider with no matching axis is never read.
    for (int i = 0; i < m_sliders.size() && i < axes.size(); ++i) {
        const VariationAxis &axis = axes.at(i);
        // The inverse of buildAxes' mapping: slider 375 on an axis from 100 to 900 gives 100 + 800
        // × 0.375 = 400.
        const float value = axis.minimum + (axis.maximum - axis.minimum)
                                               * float(m_sliders.at(i)->value()) / SliderSteps;
        values.insert(axis.tag, value);
        m_sliderLabels.at(i)->setText(QStringLiteral("%1: %2").arg(axisLabel(axis), number(value)));
    }
    // Only the main face changes; overlays keep the axes they were added with.
    m_inspection->setAxes(values);
    // The glyph column draws outlines at the current axes, so the visible rows are repainted.
    m_list->viewport()->update();
    refresh();
}

char32_t GlyphInspector::currentCharacter() const
{
    const QList<char32_t> characters = m_inspection->characters(m_glyph);
    // 0 stands for no character; overlayGlyph and refresh treat it that way.
    return characters.isEmpty() ? 0 : characters.first();
}

// The same glyph of an instance; of another family, the glyph of the same character, or for a
// glyph no character reaches, the glyph of the same name.
int GlyphInspector::overlayGlyph(const Overlay &overlay) const
{
    // An instance of the inspected face shares its glyph ids.
    if (overlay.sameFace)
        return m_glyph;
    // A character the overlay maps only to glyph 0 or below counts as absent.
    if (const char32_t c = currentCharacter())
        return overlay.inspection->glyphForCharacter(c) > 0
                   ? overlay.inspection->glyphForCharacter(c)
                   : -1;
    // Only names the font itself gives are compared.
    if (!m_inspection->hasOwnName(m_glyph))
        return -1;
    const QString name = m_inspection->glyphName(m_glyph);
    // search may return near matches, so only an exact name match is taken.
    for (const int glyph : overlay.inspection->search(name)) {
        if (overlay.inspection->glyphName(glyph) == name)
            return glyph;
    }
    return -1;
}

bool GlyphInspector::addOverlay(const FaceFile &face, const QMap<QString, float> &axes,
                                const QString &label)
{
    // Beyond MaxOverlays the overlay is refused and nothing changes.
    if (overlayCount() >= MaxOverlays)
        return false;
    auto overlay = std::make_unique<Overlay>();
    overlay->inspection = std::make_unique<GlyphInspection>(face);
    // An unreadable face is dropped with its overlay, and the caller gets false.
    if (!overlay->inspection->isReadable())
        return false;
    overlay->inspection->setAxes(axes);
    overlay->label = label;
    // Decides whether overlayGlyph reuses the main glyph id or matches by character or name.
    overlay->sameFace = face == m_face;
    m_overlays.push_back(std::move(overlay));
    refresh();
    return true;
}

void GlyphInspector::clearOverlays()
{
    m_overlays.clear();
    refresh();
}

void GlyphInspector::onAddOverlay()
{
    QStringList items;
    QList<QMap<QString, float>> instanceAxes;
    for (const NamedInstance &instance : m_inspection->instances()) {
        QMap<QString, float> values;
        // Instance coordinates are paired with the face's axes by position; extra coordinates or
        // extra axes are skipped.
        for (int i = 0; i < instance.coordinates.size() && i < m_inspection->axes().size(); ++i)
            values.insert(m_inspection->axes().at(i).tag, instance.coordinates.at(i));
        items << tr("%1（实例 %2）").arg(m_family, instance.name);
        instanceAxes.append(values);
    }
    // Instance items come first, so an index below instanceAxes.size() means an instance and
    // anything later means another family.
    items += m_overlayFamilies;
    if (items.isEmpty())
        return;
    bool ok = false;
    const QString chosen = QInputDialog::getItem(this, tr("添加叠加"), tr("字体或实例:"), items, 0,
                                                 false, &ok);
    if (!ok)
        return;
    const int index = int(items.indexOf(chosen));
    const bool added =
        index >= 0 && index < instanceAxes.size()
            ? addOverlay(m_face, instanceAxes.at(index), chosen)
            : addOverlay(regularFaceFile(chosen), {}, chosen);
    if (!added)
        QMessageBox::warning(this, tr("添加叠加"), tr("无法读取“%1”的字形。").arg(chosen));
}

void GlyphInspector::refresh()
{
    // Runs on every refresh, so the buttons follow the overlay count after each add or clear.
    m_addOverlay->setEnabled(overlayCount() < MaxOverlays);
    m_clearOverlays->setEnabled(overlayCount() > 0);
    // With no glyph or an unreadable face, the view and the details are cleared.
    if (m_glyph < 0 || !m_inspection->isReadable()) {
        m_view->setLayers({});
        m_details->clear();
        return;
    }
    QList<GlyphLayer> layers;
    GlyphLayer main{m_inspection->outline(m_glyph), m_inspection->metrics(m_glyph),
                    m_inspection->verticals(), m_family, true};
    const GlyphProblem problem = main.outline.problem;
    layers.append(main);
    for (const auto &overlay : m_overlays) {
        const int glyph = overlayGlyph(*overlay);
        GlyphLayer layer;
        layer.label = overlay->label;
        layer.verticals = overlay->inspection->verticals();
        // An overlay without a matching glyph still gets a layer with its label and verticals,
        // marked not present.
        layer.present = glyph >= 0;
        if (layer.present) {
            layer.outline = overlay->inspection->outline(glyph);
            layer.metrics = overlay->inspection->metrics(glyph);
        }
        layers.append(layer);
    }
    m_view->setLayers(layers);
    // The main glyph's problem picks the message; an empty string clears any earlier one.
    m_view->setMessage(problem == GlyphProblem::BitmapOnly
                           ? tr("此字体只有位图，没有可显示的轮廓。")
                       : problem == GlyphProblem::Unreadable
                           ? tr("此字形的数据已损坏，无法绘制。")
                           : QString());
    m_copyCharacter->setEnabled(currentCharacter() != 0);
    m_details->setPlainText(detailsText());
}

QString GlyphInspector::detailsText() const
{
    const GlyphMetrics m = m_inspection->metrics(m_glyph);
    const GlyphOutline outline = m_inspection->outline(m_glyph);
    const FaceVerticals v = m_inspection->verticals();
    // Features are asked for only after readFeatures has run.
    const QStringList features = m_inspection->hasReadFeatures() ? m_inspection->features(m_glyph)
                                                                  : QStringList();
    const QString none = tr("无");
    const auto optional = [&none](const std::optional<qreal> &value) {
        return value ? number(*value) : none;
    };
    QStringList lines;
    lines << tr("字形 %1: %2").arg(m_glyph).arg(m_inspection->glyphName(m_glyph));
    // Code points with their names: the interface's font may lack the characters themselves.
    QStringList characters;
    for (const char32_t c : m_inspection->characters(m_glyph))
        characters << GlyphListModel::codePointsText({c}) + QLatin1Char(' ') + charmap::characterName(c);
    lines << tr("字符: %1").arg(characters.isEmpty() ? none : characters.join(QLatin1String(", ")));
    // The ellipsis stands for features not read yet, which is different from none.
    lines << tr("特性: %1").arg(!m_inspection->hasReadFeatures() ? QStringLiteral("…")
                                : features.isEmpty()                ? none
                                                                    : features.join(QLatin1String(", ")));
    lines << tr("进宽 %1 | 左侧边距 %2 | 右侧边距 %3")
                 .arg(number(m.advance), number(m.leftSideBearing), number(m.rightSideBearing));
    // A glyph with no ink, such as a space, has a null box.
    lines << (m.bounds.isNull()
                  ? tr("边界框: 无")
                  : tr("边界框: x %1 至 %2, y %3 至 %4")
                        .arg(number(m.bounds.left()), number(m.bounds.right()),
                             number(m.bounds.top()), number(m.bounds.bottom())));
    lines << tr("每 em %1 单位 | 上升部 %2 | 下降部 %3 | x 高度 %4 | 大写高度 %5")
                 .arg(QString::number(v.unitsPerEm), number(v.ascender), number(v.descender),
                      optional(v.xHeight), optional(v.capHeight));
    lines << tr("轮廓: %1 条, 点: %2 个").arg(outline.contourEnds.size()).arg(outline.points.size());
    // Notes outlines that lie too far out to draw.
    if (outline.problem == GlyphProblem::OutsideEm)
        lines << tr("有轮廓远在 32 个 em 之外，未绘制。");
    if (!m_inspection->hasOwnName(m_glyph))
        lines << tr("字体未给此字形命名。");
    return lines.join(QLatin1Char('\n'));
}

} // namespace quillary
