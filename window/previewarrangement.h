#ifndef QUILLARY_PREVIEWARRANGEMENT_H
#define QUILLARY_PREVIEWARRANGEMENT_H

#include <QObject>

class QGridLayout;
class QWidget;

namespace quillary {

// Where the features and axes panel stands in the preview's grid. The sample (and the
// waterfall under it) fill column 0; the panel stands beside them in column 1 as long as the
// sample keeps at least half of the grid's width, narrowing down to its own minimum to let it;
// on a preview too narrow for that, it moves below the sample. Beside the sample the panel is at
// most MaxPanelWidth wide: a wider window gives its room to the sample.
class PreviewArrangement : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxPanelWidth = 320;

    // grid is the layout of the sample, the waterfall and panel; area the widget whose layout
    // holds grid across its whole width (the preview's group box).
    PreviewArrangement(QGridLayout *grid, QWidget *panel, QWidget *area, QObject *parent = nullptr);

    bool panelIsBeside() const { return m_beside; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void arrange();
    int gridWidth() const;

    QGridLayout *m_grid;
    QWidget *m_panel;
    QWidget *m_area;
    bool m_beside = true;
};

} // namespace quillary

#endif // QUILLARY_PREVIEWARRANGEMENT_H
