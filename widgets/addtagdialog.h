#ifndef QUILLARY_ADDTAGDIALOG_H
#define QUILLARY_ADDTAGDIALOG_H

#include <QInputDialog>
#include <QString>

// The Add Tag dialog: one line of text. A tag longer than quillary::MaxTagLength cannot be
// confirmed; the label then says why instead of the text being cut without a word.
class AddTagDialog : public QInputDialog
{
    Q_OBJECT

public:
    explicit AddTagDialog(QWidget *parent = nullptr);

    // The text as typed; empty when it is too long.
    QString tag() const;

private:
    void onTextChanged(const QString &text);
};

#endif
