#include "aboutdialog.h"
#include "ui_aboutdialog.h"

#include <QDesktopServices>
#include <QUrl>

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::AboutDialog)
{
    ui->setupUi(this);

    // The label does not open links itself, so the system's browser is reached only from here
    // and a click opens the page once.
    connect(ui->websiteLabel, &QLabel::linkActivated, this, [](const QString &link) {
        QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
    });
}

AboutDialog::~AboutDialog()
{
    delete ui;
}

// The form has no button box, so the name-based connection binds nothing here; the window's
// close button and Escape close the dialog.
void AboutDialog::on_buttonBox_accepted()
{
    close();
}
