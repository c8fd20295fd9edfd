#ifndef QUILLARY_STATUSLINE_H
#define QUILLARY_STATUSLINE_H

#include <QAccessible>
#include <QLabel>
#include <QString>

namespace quillary {

// The header's status text: what the last action did. The one writer of that label, so that a
// reader finds every message by looking for show().
class StatusLine
{
public:
    explicit StatusLine(QLabel *label) : m_label(label) {}

    // The label's text is its accessible name: a screen reader hears the change as the name's,
    // the way a live region is announced, even though the header never takes the focus.
    void show(const QString &text)
    {
        m_label->setText(text);
        QAccessibleEvent changed(m_label, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
    QString text() const { return m_label->text(); }

private:
    QLabel *m_label;
};

} // namespace quillary

#endif
