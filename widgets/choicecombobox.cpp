#include "widgets/choicecombobox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace quillary {

namespace {

// A check mark's click area: the indicator's width with the item's margins, from the entry's
// leading edge.
int checkAreaWidth(const QWidget *widget)
{
    return widget->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget) + 12;
}

} // namespace

ChoiceComboBox::ChoiceComboBox(QWidget *parent)
    : QComboBox(parent)
{
    // Some styles (and style sheets) open the popup as a menu over the box with every entry,
    // taller than the screen when there are hundreds; the list popup honours maxVisibleItems.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    setMaxVisibleItems(20);
    view()->viewport()->installEventFilter(this);
    view()->installEventFilter(this);
}

void ChoiceComboBox::addCheckableItem(const QString &text, const QVariant &data)
{
    addItem(text, data);
    if (auto *model = qobject_cast<QStandardItemModel *>(this->model())) {
        QStandardItem *item = model->item(count() - 1);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
    }
}

bool ChoiceComboBox::isChecked(int index) const
{
    return itemData(index, Qt::CheckStateRole).toInt() == Qt::Checked;
}

void ChoiceComboBox::setChecked(int index, bool checked)
{
    if (index < 0 || index >= count() || !(model()->flags(model()->index(index, modelColumn()))
                                           & Qt::ItemIsUserCheckable))
        return;
    setItemData(index, checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void ChoiceComboBox::setSummary(const QString &summary)
{
    if (m_summary == summary)
        return;
    m_summary = summary;
    setToolTip(summary);
    // A screen reader reads the current entry as the box's value; the summary says the rest.
    setAccessibleDescription(summary);
    update();
}

void ChoiceComboBox::paintEvent(QPaintEvent *event)
{
    if (m_summary.isEmpty()) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText = m_summary;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool ChoiceComboBox::toggleAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    if (!(model()->flags(model()->index(row, modelColumn())) & Qt::ItemIsUserCheckable))
        return false;
    setChecked(row, !isChecked(row));
    emit checkToggled(row);
    return true;
}

// The popup's list closes and chooses on a release; a release over a check mark toggles the
// mark instead and leaves the popup open for the next one.
bool ChoiceComboBox::eventFilter(QObject *watched, QEvent *event)
{
    QAbstractItemView *list = view();
    if (watched == list->viewport()
        && (event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonPress
            || event->type() == QEvent::MouseButtonDblClick)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = list->indexAt(mouse->position().toPoint());
        const QRect rect = list->visualRect(index);
        const bool onMark = index.isValid()
                            && (index.flags() & Qt::ItemIsUserCheckable)
                            && (layoutDirection() == Qt::LeftToRight
                                    ? mouse->position().x() < rect.left() + checkAreaWidth(list)
                                    : mouse->position().x() > rect.right() - checkAreaWidth(list));
        if (onMark) {
            if (event->type() == QEvent::MouseButtonRelease)
                toggleAt(index.row());
            return true;
        }
    } else if (watched == list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && toggleAt(list->currentIndex().row()))
            return true;
    }
    return QComboBox::eventFilter(watched, event);
}

} // namespace quillary
