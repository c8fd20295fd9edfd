#include "mainwindow.h"
#include "core/fontdrop.h"
#include "widgets/sampletextview.h"
#include "window/applicationstartup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    quillary::prepareApplication(app);

    // The list and the preview come first; the rest of the details right after.
    MainWindow::fillDetailsAfterFirstPaint(true);
    // Samples are drawn in a thread of their own, so a family's first preview never holds up
    // the window.
    quillary::SampleTextView::drawInBackgroundByDefault(true);
    MainWindow window;
    // Font files the desktop hands over ("Open with", the %F of the desktop entry) install as if
    // they had been dropped on the window.
    const QStringList fontFiles = quillary::fontFileArguments(app.arguments().mid(1));
    if (!fontFiles.isEmpty())
        window.installFontFiles(fontFiles);
    window.show();
    return app.exec();
}
