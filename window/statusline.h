#ifndef QUILLARY_STATUSLINE_H
#define QUILLARY_STATUSLINE_H

#include <QLabel>
#include <QString>

namespace quillary {

// The header's status text: what the last action did. The one writer of that label, so that a
// reader finds every message by looking for show().
class StatusLine
{
public:
    explicit StatusLine(QLabel *label) : m_label(label) {}

    void show(const QString &text) { m_label->setText(text); }
    QString text() const { return m_label->text(); }

private:
    QLabel *m_label;
};

} // namespace quillary

#endif
