#include "window/messages.h"

namespace quillary {

QMessageBox::StandardButton askPlain(QWidget *parent, QMessageBox::Icon icon,
                                     const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons, const QString &details,
                                     QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    if (!details.isEmpty())
        box.setDetailedText(details);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace quillary
