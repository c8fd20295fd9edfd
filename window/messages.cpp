/*
 * Builds a modal message box that draws its text as plain text, takes an optional details text and
 * default button, fits its font to the strings it shows, runs it and returns the button pressed.
 */
#include "window/messages.h"

#include "widgets/fittedfont.h"

#include <QAbstractButton>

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
    // The body, the details (an empty one too) and each button's text go to the font fitting; the
    // title does not. The buttons exist only after the constructor, so their texts are read from
    // the box.
    QStringList texts{text, details};
    for (const QAbstractButton *button : box.buttons())
        texts.append(button->text());
    fitFontToTexts(&box, texts);
    // exec returns the pressed standard button's value as an int, cast back to the enum.
    return QMessageBox::StandardButton(box.exec());
}

} // namespace quillary
