#ifndef QUILLARY_DRAWNTEXTACCESSIBLE_H
#define QUILLARY_DRAWNTEXTACCESSIBLE_H

#include <QAccessibleWidget>
#include <QString>

#include <functional>

namespace quillary {

// What a screen reader gets from a view that paints its own text: the text as the value and
// through the text interface, and as the name when the view has no accessible name of its own;
// the description, when given, where the view has none of its own.
// The toolkit's label interface would only know the text of a QLabel, and a plain widget has
// none at all.
class DrawnTextAccessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    DrawnTextAccessible(QWidget *widget, std::function<QString()> text,
                        std::function<QString()> description = {});

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int) const override { return QRect(); }
    int offsetAtPoint(const QPoint &) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override;

private:
    std::function<QString()> m_text;
    std::function<QString()> m_description;
};

// Installs, once per run, the factory that gives the program's drawn views (the sample view,
// the waterfall) a DrawnTextAccessible. Views made before the call keep what they had.
void installDrawnTextAccessibility();

} // namespace quillary

#endif // QUILLARY_DRAWNTEXTACCESSIBLE_H
