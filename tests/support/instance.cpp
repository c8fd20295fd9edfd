// A second Quillary process for tests that need real processes: two instances sharing one
// store, a process killed with SIGKILL, a settings file that blocks whoever opens it. It starts
// the window as main.cpp does, in the environment (home, settings) the test hands it, then
// follows the commands of its command line, one after the other:
//
//   favorite <family>     select the family's row and press the favourite button
//   tag <family> <tag>    select the family's row and add the tag through the dialog
//   language <code>       choose the language in the header menu
//   reset                 reset the application, answering its questions
//   status                print "STATUS <header text>"
//   wait                  print "WAITING" and keep running until killed
//   close                 close the window and end
//
// After start-up it prints "READY <header text>", after each command "DONE <command>".

#include "testsupport.h"

#include "mainwindow.h"
#include "window/applicationstartup.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <cstdio>

using namespace quillary::test;

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

bool select(MainWindow &window, const QString &family)
{
    auto *list = window.findChild<QListWidget *>(QStringLiteral("fontList"));
    const QList<QListWidgetItem *> items = list->findItems(family, Qt::MatchExactly);
    if (items.isEmpty())
        return false;
    list->setCurrentItem(items.first());
    return true;
}

QString header(MainWindow &window)
{
    return window.findChild<QLabel *>(QStringLiteral("state_abel"))->text();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    quillary::prepareApplication(app);

    MainWindow window;
    window.show();
    say(QStringLiteral("READY ") + header(window));

    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString command = args.at(i);
        if (command == QLatin1String("favorite") && i + 1 < args.size()) {
            if (!select(window, args.at(++i)))
                return 2;
            window.findChild<QPushButton *>(QStringLiteral("favoriteButton"))->click();
        } else if (command == QLatin1String("tag") && i + 2 < args.size()) {
            if (!select(window, args.at(++i)))
                return 2;
            DialogAnswerer answerer;
            answerer.answerInput(args.at(++i));
            window.findChild<QPushButton *>(QStringLiteral("addTagButton"))->click();
            if (answerer.pending() != 0)
                return 3;
        } else if (command == QLatin1String("language") && i + 1 < args.size()) {
            const QString code = args.at(++i);
            QAction *entry = nullptr;
            for (QAction *action : headerMenu(window)->actions())
                if (action->data().toString() == code)
                    entry = action;
            if (!entry)
                return 2;
            entry->trigger();
        } else if (command == QLatin1String("reset")) {
            DialogAnswerer answerer;
            answerer.answerMessageBox(QMessageBox::Yes);
            answerer.answerMessageBox(QMessageBox::Ok);
            QMetaObject::invokeMethod(&window, "onResetApplication", Qt::DirectConnection);
            if (answerer.pending() != 0)
                return 3;
        } else if (command == QLatin1String("status")) {
            say(QStringLiteral("STATUS ") + header(window));
        } else if (command == QLatin1String("wait")) {
            say(QStringLiteral("WAITING"));
            return app.exec();
        } else if (command == QLatin1String("close")) {
            window.close();
        } else {
            return 2;
        }
        say(QStringLiteral("DONE ") + command);
    }
    return 0;
}
