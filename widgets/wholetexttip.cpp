/*
 * Keeps a combo box's tool tip set to its current text whenever that text is wider than the box's
 * edit field. A ToolTipFollower owned by the box watches for text changes and for the events that
 * change either width, and updateToolTip compares the two.
 */
#include "wholetexttip.h"

#include <QComboBox>
#include <QEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace quillary {

namespace {

void updateToolTip(QComboBox *box)
{
    const QString text = box->currentText();
    const bool cut = box->fontMetrics().horizontalAdvance(text) > comboTextRoom(box);
    // An empty string removes the tool tip once the text fits.
    box->setToolTip(cut ? text : QString());
}

class ToolTipFollower : public QObject
{
public:
    // Parented to the box, so it is deleted along with it.
    explicit ToolTipFollower(QComboBox *box) : QObject(box), m_box(box)
    {
        box->installEventFilter(this);
        connect(box, &QComboBox::currentTextChanged, this, [this] { updateToolTip(m_box); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
            || event->type() == QEvent::StyleChange)
            updateToolTip(m_box);
        // The filter only watches: every event still reaches the box.
        return false;
    }

private:
    QComboBox *m_box;
};

} // namespace

int comboTextRoom(const QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    option.currentIcon = box->itemIcon(box->currentIndex());
    option.iconSize = box->iconSize();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    // The style leaves a few pixels between the icon and the text.
    return field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
}

void showWholeTextInToolTip(QComboBox *box)
{
    new ToolTipFollower(box);
    updateToolTip(box);
}

} // namespace quillary
