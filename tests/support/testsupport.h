#ifndef QUILLARY_TESTSUPPORT_H
#define QUILLARY_TESTSUPPORT_H

// Shared pieces of the Qt Test executables: an isolated environment set up before the
// application object exists, paths of the generated fixture fonts, a helper that answers
// modal dialogs the way a user would, and read access to the main window's private state.

#include <QApplication>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <type_traits>

#include "testhelpers.h"

class MainWindow;
class QDialog;
class QListWidget;
class QListWidgetItem;
class QMenu;

namespace quillary::test {

// Gives the process a temporary home (settings, caches, runtime dir), the offscreen platform
// and the fixture font configuration, unless the caller already chose them. Must run before
// the QApplication is constructed: fontconfig and QSettings read these only once.
void prepareEnvironment();

// The temporary home made by prepareEnvironment().
QString homePath();

// Removes every settings file of the temporary home, so the next window starts from scratch.
void clearSettings();

// Path of the native settings file of (organisation, application) in the temporary home.
QString settingsFilePath(const QString &organisation, const QString &application);

// Writes tags and favourites as the whole store of the window's settings file, the way an
// earlier run would have left it: windows made afterwards start with it.
void seedTagStore(const QMap<QString, QSet<QString>> &tags, const QSet<QString> &favorites = {});

// Absolute path of a generated fixture, e.g. fixturePath("install/FixtureInstallA.ttf").
QString fixturePath(const QString &relative);

// The letter-like appearance fixtures (tools/make_fonts.py, LOOK_FONTS), outside the font set
// the tests start with: one design under two names, the same with serifs, a wider and heavier
// sans, a monospace, a Hebrew-only face and arrows only.
extern const QStringList LookFamilies;
// The file of one of them.
QString lookFile(const QString &family);

// Records a failure of the running test for a lookup that found nothing, and keeps an object
// alive until the application ends so that the caller can go on without crashing.
void failLookup(const char *what, const QString &name, QObject *placeholder);

// The window's widget of the given class and object name. A missing widget fails the running
// test (with its name) and hands back a detached stand-in, so that the rest of the executable
// still runs instead of crashing on a null pointer.
template <typename T>
T *child(QObject *parent, const QString &objectName)
{
    if (T *found = parent ? parent->findChild<T *>(objectName) : nullptr)
        return found;
    static_assert(std::is_default_constructible_v<T>, "child<T> needs a type it can stand in for");
    T *placeholder = new T;
    failLookup(T::staticMetaObject.className(), objectName, placeholder);
    return placeholder;
}

// The one row of the list that shows family. When there is not exactly one, the running test
// fails (naming the family) and a detached stand-in row comes back, as child<T> does.
QListWidgetItem *familyItem(QListWidget *list, const QString &family);
// That row's number; -1 (after failing the test) when there is not exactly one.
int familyRow(QListWidget *list, const QString &family);
// Makes the window's one row of family the current row and returns it; fails as familyItem.
QListWidgetItem *selectFamily(MainWindow &window, const QString &family);

// The menu that the header's menu button pops up (languages, installing for every program,
// reset, About). Without one the running test fails and a detached stand-in comes back.
QMenu *headerMenu(const QWidget &window);

// The texts of the window's font list rows, in order, hidden rows included.
QStringList rowTexts(MainWindow &window);
// What the window's status line says.
QString statusText(MainWindow &window);
// The bytes of a file; empty when it cannot be read.
QByteArray fileContents(const QString &path);

// Writes text as the whole file, making its folder first; a file that cannot be written ends
// the executable, since every later check would read something else.
void writeFile(const QString &path, const QByteArray &text);

// Shows a window and waits until it is on screen; fails the running test when it never is.
void showExposed(QWidget *window);

// Fails the running test with a message of the caller's: for helpers that cannot use QVERIFY.
void failTest(const QString &message);

// Answers modal dialogs in the order they open. Each answer is armed before the action that
// opens the dialog; a timer watches QApplication::activeModalWidget() and hands the next
// unanswered modal widget to the next answer. What every message box said is kept in seen().
class DialogAnswerer : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString className;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };

    DialogAnswerer();
    ~DialogAnswerer() override;

    // Clicks the given button of the next message box.
    void answerMessageBox(QMessageBox::StandardButton button);
    // Types text into the next input dialog and presses OK (or Cancel when accept is false).
    void answerInput(const QString &text, bool accept = true);
    // Types the paths into the next file dialog and accepts it; an empty list cancels it.
    void answerFileDialog(const QStringList &paths);
    // Hands the next modal widget to a function that inspects it and must close it.
    void answerWith(std::function<void(QWidget *)> answer);

    int pending() const { return m_answers.size(); }
    const QList<Seen> &seen() const { return m_seen; }
    // Problems met while answering (a missing button, a dialog of the wrong kind).
    const QStringList &errors() const { return m_errors; }

private:
    void poll();
    // The widget as a Dialog; else the problem is noted, the widget rejected and null returned.
    template <typename Dialog>
    Dialog *expect(QWidget *widget, const char *kind);

    QTimer m_timer;
    QList<std::function<void(QWidget *)>> m_answers;
    QList<Seen> m_seen;
    QStringList m_errors;
    QPointer<QWidget> m_lastAnswered;
};

// Stands in for the desktop's file manager while it lives: every "file" URL the program asks
// the desktop to open is recorded here instead, so no test opens a window outside. Make it
// after the application object; only one may live at a time.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    const QList<QUrl> &urls() const { return m_urls; }
    void clear() { m_urls.clear(); }

public slots:
    // Called by name by QDesktopServices.
    void openUrl(const QUrl &url) { m_urls << url; }

private:
    QList<QUrl> m_urls;
};

// Read access to the main window's state for checks that no widget shows.
class MainWindowTestAccess
{
public:
    static const QMap<QString, QString> &installedFontFiles(const MainWindow &window);
    static const QMap<QString, QSet<QString>> &fontTags(const MainWindow &window);
    static const QSet<QString> &favoriteFonts(const MainWindow &window);
    static const QMap<QString, QList<int>> &fontFileIds(const MainWindow &window);
    static QString currentLanguage(const MainWindow &window);
    static QStringList findSimilarFonts(MainWindow &window, const QString &family);
    // Whether the window's workers after start-up (the families' appearances and properties)
    // have ended.
    static bool backgroundWorkDone(MainWindow &window);
    static void setFontTags(MainWindow &window, const QMap<QString, QSet<QString>> &tags);
    static void setFavoriteFonts(MainWindow &window, const QSet<QString> &favorites);
    // Writes the window's tags and favourites as the whole store, the way an earlier run would
    // have left it, and makes that the store the window knows.
    static void saveTagsAndFavorites(MainWindow &window);
    static void loadFontList(MainWindow &window);
    static void updateFontInfo(MainWindow &window, const QString &family);
};

} // namespace quillary::test

// main() of every test executable: the environment first, then the application.
#define QUILLARY_TEST_MAIN(TestClass)                                  \
    int main(int argc, char *argv[])                                   \
    {                                                                  \
        quillary::test::prepareEnvironment();                          \
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);       \
        QApplication app(argc, argv);                                  \
        TestClass testObject;                                          \
        QTEST_SET_MAIN_SOURCE_PATH                                     \
        return QTest::qExec(&testObject, argc, argv);                  \
    }

#endif // QUILLARY_TESTSUPPORT_H
