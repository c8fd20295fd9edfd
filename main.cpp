#include "mainwindow.h"
#include "core/resources.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quillary::ensureResources();
    app.setStyleSheet(quillary::readStyleSheet(QStringLiteral(":/qss/default.css")));

    MainWindow window;
    window.show();
    return app.exec();
}
