#ifndef QUILLARY_CHOICECOMBOBOX_H
#define QUILLARY_CHOICECOMBOBOX_H

#include <QComboBox>
#include <QString>

namespace quillary {

// A combo box whose entries can also be checked, to choose several at once. Choosing an entry
// as in any combo box (a click on its text, the keys) makes it the current entry, and whoever
// listens to currentIndexChanged decides what that means; a click on an entry's check mark, or
// the space bar on the highlighted entry in the popup, toggles that mark only, keeps the popup
// open and emits checkToggled. Entries without Qt::ItemIsUserCheckable take no mark.
//
// The box shows the summary when one is set (several entries checked), the current entry's text
// otherwise. The popup is never taller than the screen: it scrolls after maxVisibleItems rows,
// under any style.
class ChoiceComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit ChoiceComboBox(QWidget *parent = nullptr);

    // Adds a checkable entry (unchecked).
    void addCheckableItem(const QString &text, const QVariant &data);
    bool isChecked(int index) const;
    void setChecked(int index, bool checked);

    // What the box shows in place of the current entry's text; empty to show that text.
    void setSummary(const QString &summary);
    QString summary() const { return m_summary; }
    // The text the box shows.
    QString shownText() const { return m_summary.isEmpty() ? currentText() : m_summary; }

signals:
    void checkToggled(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool toggleAt(int row);

    QString m_summary;
};

} // namespace quillary

#endif // QUILLARY_CHOICECOMBOBOX_H
