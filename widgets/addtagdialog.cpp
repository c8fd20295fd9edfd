#include "widgets/addtagdialog.h"

#include "core/tagstore.h"
#include "widgets/fittedfont.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QDialogButtonBox>

// Texts use the window's translation context: the catalogues hold the dialog's title and label
// there, beside the window's other texts.
AddTagDialog::AddTagDialog(QWidget *parent)
    : QInputDialog(parent)
{
    setObjectName(QStringLiteral("addTagDialog"));
    setWindowTitle(QCoreApplication::translate("MainWindow", "添加标签"));
    setLabelText(QCoreApplication::translate("MainWindow", "请输入标签名称:"));
    setInputMode(QInputDialog::TextInput);
    setTextEchoMode(QLineEdit::Normal);
    setTextValue(QString());
    connect(this, &QInputDialog::textValueChanged, this, &AddTagDialog::onTextChanged);
    // Both label texts, so that the font stays one face while the user types.
    quillary::fitFontToTexts(
        this, {labelText(),
               QCoreApplication::translate("MainWindow", "标签最多 %1 个字符，当前 %2 个字符。请缩短后再确定。"),
               okButtonText(), cancelButtonText()});
}

QString AddTagDialog::tag() const
{
    const QString text = textValue();
    return text.size() > quillary::MaxTagLength ? QString() : text;
}

void AddTagDialog::onTextChanged(const QString &text)
{
    const bool tooLong = text.size() > quillary::MaxTagLength;
    setLabelText(tooLong ? QCoreApplication::translate("MainWindow", "标签最多 %1 个字符，当前 %2 个字符。请缩短后再确定。")
                               .arg(quillary::MaxTagLength)
                               .arg(text.size())
                         : QCoreApplication::translate("MainWindow", "请输入标签名称:"));
    // The button box is made with the dialog; without it there is nothing to disable.
    if (auto *buttons = findChild<QDialogButtonBox *>()) {
        if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
            ok->setEnabled(!tooLong);
    }
}
