#ifndef QUILLARY_MESSAGES_H
#define QUILLARY_MESSAGES_H

#include <QMessageBox>
#include <QString>

namespace quillary {

// Opens a message box whose text is shown as plain text and returns the button pressed. Family
// names, tags and paths are outside data: markup or entities in one of them would otherwise be
// drawn as formatting (and its line breaks folded away). The box's font is one whose own face
// writes all of its texts (fitFontToTexts), so that no name sends the toolkit into its search
// of every installed family for a glyph.
QMessageBox::StandardButton askPlain(QWidget *parent, QMessageBox::Icon icon,
                                     const QString &title, const QString &text,
                                     QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                     const QString &details = QString(),
                                     QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace quillary

#endif
