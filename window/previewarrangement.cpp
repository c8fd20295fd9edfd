/*
 * Moves the preview's features and axes panel between the column beside the sample and the row
 * below it, and caps its width. The area's resizes and the panel's showing both trigger a new
 * arrangement, each computed from the area's own width. The grid is changed only when the side
 * changes.
 */
#include "window/previewarrangement.h"

#include <QEvent>
#include <QGridLayout>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace quillary {

PreviewArrangement::PreviewArrangement(QGridLayout *grid, QWidget *panel, QWidget *area,
                                       QObject *parent)
    : QObject(parent), m_grid(grid), m_panel(panel), m_area(area)
{
    // The filters go in before the first arrange, which places the panel for the area's size at
    // construction.
    m_area->installEventFilter(this);
    m_panel->installEventFilter(this);
    arrange();
}

// The area's resize reaches this filter before its layout: the width comes from the area itself.
int PreviewArrangement::gridWidth() const
{
    const QMargins margins =
        m_area->layout() ? m_area->layout()->contentsMargins() : QMargins();
    return m_area->contentsRect().width() - margins.left() - margins.right();
}

bool PreviewArrangement::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_area && event->type() == QEvent::Resize)
        || (watched == m_panel && event->type() == QEvent::Show))
        arrange();
    return QObject::eventFilter(watched, event);
}

void PreviewArrangement::arrange()
{
    int spacing = m_grid->horizontalSpacing();
    // A negative spacing means the grid leaves it to the style, so the style's horizontal layout
    // spacing is used.
    if (spacing < 0)
        spacing = m_area->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    const int width = gridWidth();
    // The panel may take what leaves the sample half of the grid.
    const int room = width / 2 - std::max(spacing, 0);
    const int least = m_panel->minimumSizeHint().width();
    const bool beside = least <= room;
    // m_beside starts true, so the constructor's arrange moves the panel only when it does not
    // fit. The widget leaves its old cell before it is added to the new one.
    if (beside != m_beside) {
        m_grid->removeWidget(m_panel);
        if (beside)
            m_grid->addWidget(m_panel, 0, 1, 2, 1);
        else
            m_grid->addWidget(m_panel, 2, 0);
        m_beside = beside;
    }
    // Beside, room 344 with a minimum of 300 gives clamp(344, 300, 320) = 320. Below, the cap is
    // lifted.
    m_panel->setMaximumWidth(beside ? std::clamp(room, least, int(MaxPanelWidth)) : QWIDGETSIZE_MAX);
}

} // namespace quillary
