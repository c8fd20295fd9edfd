/*
 * Drives one continuous session of the font manager with real mouse and key events on a private X
 * server, then starts it again and checks what was kept. main has XSession start Xvfb, which
 * reports its display number through a pipe, then xcompmgr, and waits until that compositor owns
 * the compositing selection; only then does it build the QApplication on that display. QtTest runs
 * the tst_Journey slots in declaration order on the one MainWindow in m_window, so later steps
 * rely on earlier ones, as uninstall relies on the font that install added. Every dialog is
 * photographed by shoot() before it is answered, and any blank picture goes into m_blankShots,
 * which fails the next dialog check and the end of the run.
 */
#include "testsupport.h"

#include "core/settingskeys.h"
#include "mainwindow.h"
#include "widgets/similarfontsdialog.h"
#include "window/applicationstartup.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>

#include <memory>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace quillary::test;
namespace keys = quillary::settings;

namespace {

// An X server of our own (Xvfb) with a compositor (xcompmgr), started before the application
// object connects to it: without a compositor the translucent margin of the frameless window is
// drawn solid black, which is not what a desktop shows.
class XSession
{
public:
    // Stops both child processes when the instance returned by session() is destroyed at program
    // exit, so an early return from main still takes them down; stop() resets the pids, so running
    // it again after main's own call does nothing.
    ~XSession() { stop(); }

    // On failure writes a short reason to *error and returns false; error is written without a
    // null check, so it must point to a QByteArray.
    bool start(QByteArray *error);
    void stop();
    // Holds ":N" after a successful start and is empty before, so it is only meaningful once
    // start() has returned true.
    QByteArray display() const { return m_display; }

private:
    // Forks and returns the child's pid to the caller, or -1 when fork fails; the child replaces
    // itself with the program and never returns. Of descriptors 3 and up, only keepFd stays open
    // in the child.
    static pid_t spawn(const QByteArray &display, const QList<QByteArray> &arguments,
                       int keepFd = -1);
    // Polls the new display until a compositing manager owns the selection for its default screen,
    // for about ten seconds at most.
    bool waitForCompositor(QByteArray *error) const;

    // The number Xvfb wrote, prefixed with a colon, e.g. ":1".
    QByteArray m_display;
    // Child pids, -1 while no process runs; stop() only signals values above zero.
    pid_t m_server = -1;
    pid_t m_compositor = -1;
};

// Runs a program with its output discarded; it dies with this process.
pid_t XSession::spawn(const QByteArray &display, const QList<QByteArray> &arguments, int keepFd)
{
    // The parent returns here with the child's pid, or with -1 on a failed fork, which the caller
    // treats as a failed start; only the child goes on.
    const pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Runs in the child after it asked for SIGTERM when its parent dies, so a crashed test leaves
    // no server behind. Standard input and both outputs go to /dev/null so the helpers' output
    // does not mix with the test log.
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    // An empty display leaves the inherited environment alone; Xvfb is started that way because it
    // is the server itself, while xcompmgr is given the new display.
    if (!display.isEmpty())
        ::setenv("DISPLAY", display.constData(), 1);
    // Closes every inherited descriptor from 3 to 1023 except keepFd, so the child holds no copy
    // of the pipe's read end or of the test's own files. For Xvfb keepFd is the pipe's write end,
    // the number passed after -displayfd; closing it would leave the server no way to report its
    // display.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd)
            ::close(fd);
    }
    // The pointers lead into the QByteArrays of arguments, which stay alive until execvp replaces
    // the process; the trailing nullptr ends the list. execvp searches PATH, and when it fails the
    // child exits with 127, which the parent then sees as an empty display number or an unowned
    // selection.
    QList<char *> argv;
    for (const QByteArray &argument : arguments)
        argv << const_cast<char *>(argument.constData());
    argv << nullptr;
    ::execvp(argv.first(), argv.data());
    ::_exit(127);
}

// Starts the server, learns its display, then starts the compositor on it and waits for it;
// xcompmgr needs the display to exist before it can connect.
bool XSession::start(QByteArray *error)
{
    // -displayfd: the server picks a free display itself and writes its number once it takes
    // connections, so neither a fixed number nor a wait is needed.
    int fds[2];
    // Without the pipe there is no way to learn the display number, so nothing is started.
    if (::pipe(fds) != 0) {
        *error = "pipe failed";
        return false;
    }
    // Xvfb gets the write end's number on its command line and keeps that descriptor open; one
    // 1280x1024 screen at depth 24 and no TCP listener, so only local clients reach it.
    m_server = spawn(QByteArray(), {"Xvfb", "-displayfd", QByteArray::number(fds[1]), "-screen", "0",
                                    "1280x1024x24", "-nolisten", "tcp"},
                     fds[1]);
    ::close(fds[1]);
    // Reads one byte at a time up to the newline. The parent closed its own write end just before,
    // so the read ends with end-of-file once the child's copy closes too, as when Xvfb exits or
    // exec fails, instead of blocking forever. Example: Xvfb writes "3\n", number becomes "3" and
    // the display ":3".
    QByteArray number;
    char c = 0;
    while (::read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    ::close(fds[0]);
    // A failed fork leaves m_server at -1; a server that ended before writing leaves number empty.
    // Both count as not started.
    if (m_server < 0 || number.isEmpty()) {
        *error = "Xvfb did not start (is the xvfb package installed?)";
        return false;
    }
    m_display = ':' + number;

    // Runs with DISPLAY set to the new server; its start-up is awaited in waitForCompositor, not
    // here.
    m_compositor = spawn(m_display, {"xcompmgr"});
    return waitForCompositor(error);
}

// A compositing manager owns the selection _NET_WM_CM_S<screen>.
bool XSession::waitForCompositor(QByteArray *error) const
{
    // xcb_connect fills screen with the display's default screen number, which names the selection
    // below.
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(m_display.constData(), &screen);
    // xcb_connect hands back a connection object even when it failed, and that object still has to
    // be released with xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        *error = "cannot connect to " + m_display;
        return false;
    }
    // For screen 0 this gives "_NET_WM_CM_S0".
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    // only_if_exists is 0, so the atom is created if no client has named it yet; a null reply
    // skips the loop and reports failure.
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, name.size(), name.constData()), nullptr);
    bool owned = false;
    // Up to 400 polls 25 ms apart, about ten seconds, ending at the first owner other than
    // XCB_NONE.
    for (int attempt = 0; atom && attempt < 400 && !owned; ++attempt) {
        xcb_get_selection_owner_reply_t *owner = xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, atom->atom), nullptr);
        owned = owner && owner->owner != XCB_NONE;
        // xcb replies are malloc'd and belong to the caller; free also accepts the null reply of a
        // failed request.
        free(owner);
        if (!owned)
            ::usleep(25000);
    }
    free(atom);
    xcb_disconnect(connection);
    if (!owned)
        *error = "xcompmgr did not take the compositing selection (is it installed?)";
    return owned;
}

// Sends SIGTERM to the compositor and then the server and waits for each, so no zombie remains
// when main returns; each pid is reset to -1 so a later call skips it.
void XSession::stop()
{
    for (pid_t *pid : {&m_compositor, &m_server}) {
        if (*pid > 0) {
            ::kill(*pid, SIGTERM);
            ::waitpid(*pid, nullptr, 0);
            *pid = -1;
        }
    }
}

// A function-local static built on the first call; its destructor at program exit runs stop(),
// covering the return from main after a failed start.
XSession *session()
{
    static XSession instance;
    return &instance;
}

// A picture is blank when one colour covers nearly all of it, or it has hardly any colours:
// what an unpainted, black or transparent window gives.
bool isBlank(const QImage &image)
{
    // Null images and ones under 2 pixels in either direction count as blank without being
    // scanned.
    if (image.isNull() || image.width() < 2 || image.height() < 2)
        return true;
    // Pixels are counted per colour; converting to RGB32 first lets each scan line be read as QRgb
    // words whatever format the grab produced.
    QHash<QRgb, qsizetype> counts;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[line[x]];
    }
    qsizetype most = 0;
    for (const qsizetype count : std::as_const(counts))
        most = qMax(most, count);
    // Blank when fewer than 4 colours occur or the commonest covers more than 98%; the product is
    // taken in qsizetype so a large picture cannot overflow int. Example: a 960x600 grab has
    // 576000 pixels, so one colour on more than 564480 of them makes it blank even with some text
    // pixels elsewhere.
    return counts.size() < 4 || most > qsizetype(rgb.width()) * rgb.height() * 98 / 100;
}

// Clicks the standard button `which` when the widget is a QMessageBox that has it; any other
// dialog, or a box without that button, is rejected so it still closes and the step goes on. The
// widget must be a QDialog.
void pressButton(QWidget *widget, QMessageBox::StandardButton which)
{
    auto *box = qobject_cast<QMessageBox *>(widget);
    if (box && box->button(which))
        box->button(which)->click();
    else
        static_cast<QDialog *>(widget)->reject();
}

// Selects the line edit's current text so the typed text replaces it, then Return accepts the
// dialog; a widget that is not a QInputDialog is rejected instead. findChild takes the first
// QLineEdit of the dialog.
void typeAndAccept(QWidget *widget, const QString &text)
{
    auto *dialog = qobject_cast<QInputDialog *>(widget);
    if (!dialog) {
        static_cast<QDialog *>(widget)->reject();
        return;
    }
    auto *edit = dialog->findChild<QLineEdit *>();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace

// One user's session in a real window: Xvfb with a compositor, the xcb platform, the program's
// own style sheet. The steps run in order on one window, then the program starts again and
// shows what was kept. Every window and dialog on the way is photographed from the screen
// under <build>/journey and must not be blank.
class tst_Journey : public QObject
{
    Q_OBJECT

private slots:
    // Requires the xcb platform that main selected, a usable temporary folder and cleared
    // settings, so the first start shows defaults; old pictures are deleted so numbering starts
    // again at 01.
    void initTestCase();
    void cleanupTestCase();

    // QtTest calls these in the order declared here; later steps depend on what earlier ones left,
    // such as uninstall on install and reset on the language switch.
    void startUp();
    void search();
    void tagging();
    void favorites();
    void preview();
    void comparison();
    void characterMap();
    void similarFonts();
    void install();
    void exportList();
    void exportFontFile();
    void uninstall();
    void languageSwitch();
    void reset();
    void closeAndStartAgain();
    void windowSavedOffScreenComesBack();

private:
    // Dereferences m_window, which is empty between a reset and the next startWindow.
    MainWindow &window() { return *m_window; }
    template <typename T>
    T *widget(const char *name)
    {
        return child<T>(m_window.get(), QString::fromLatin1(name));
    }
    // The status label's text, read after each action to check the message the window gave.
    QString status() { return widget<QLabel>("state_abel")->text(); }

    void startWindow();
    bool shoot(QWidget *window, const QString &name);
    void answer(DialogAnswerer &answerer, const QString &shot, std::function<void(QWidget *)> how);
    void checkAnswered(const DialogAnswerer &answerer);
    void clickButton(const char *name);
    void clickRow(const QString &family, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void doubleClickRow(const QString &family);
    void chooseFromMenu(const QString &entry, const QString &shot = QString());
    void clearSearch();

    // The one window all steps share; closeAndStartAgain and windowSavedOffScreenComesBack destroy
    // it and build a new one to play a restart.
    std::unique_ptr<MainWindow> m_window;
    QDir m_shots;
    // Raised by every shoot() call, even one that fails, so file numbers follow the order of the
    // calls.
    int m_shotCount = 0;
    // Names of pictures that stayed blank or whose window never appeared; it is never cleared, so
    // one blank picture fails every later checkAnswered as well as cleanupTestCase.
    QStringList m_blankShots;
    // Receives the exported list and the copied font file; removed with the test object.
    QTemporaryDir m_work;
    // Its urls() are compared in the export steps: none after declining the question, the target
    // folder after exporting a font file.
    OpenedUrls m_openedUrls;
};

void tst_Journey::initTestCase()
{
    // Pictures show the compositor's work only on the X server main started, so any other platform
    // fails here.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(m_work.isValid());
    clearSettings();

    // QUILLARY_BINARY_DIR is the build directory fixed at compile time; the folder is emptied so a
    // stale picture cannot pass for one of this run.
    m_shots = QDir(QStringLiteral(QUILLARY_BINARY_DIR "/journey"));
    m_shots.removeRecursively();
    QVERIFY(m_shots.mkpath(QStringLiteral(".")));
}

// Destroys the window before the final report, then fails with the list of blank picture names if
// there is any.
void tst_Journey::cleanupTestCase()
{
    m_window.reset();
    QVERIFY2(m_blankShots.isEmpty(), qPrintable(m_blankShots.join(QLatin1String(", "))));
    qInfo("%d screenshots in %s", m_shotCount, qPrintable(m_shots.path()));
}

// A QVERIFY failure here returns only from this helper; the calling step carries on and its own
// checks fail afterwards.
void tst_Journey::startWindow()
{
    m_window = std::make_unique<MainWindow>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// Photographs a window from the screen (so the compositor's work is in the picture) once it
// shows more than one colour, and saves it as NN-name.png.
bool tst_Journey::shoot(QWidget *window, const QString &name)
{
    // The counter rises before anything can fail. Example: the seventh call, named "search",
    // writes 07-search.png, since arg with width 2, base 10 and fill '0' pads 7 to "07".
    const QString file = m_shots.filePath(
        QStringLiteral("%1-%2.png").arg(++m_shotCount, 2, 10, QLatin1Char('0')).arg(name));
    // A window never exposed gets no file and is recorded with a note.
    if (!QTest::qWaitForWindowExposed(window)) {
        m_blankShots << name + QStringLiteral(" (never shown)");
        return false;
    }
    QImage picture;
    // Up to 50 tries 100 ms apart, about five seconds, ending at the first picture that is not
    // blank.
    for (int attempt = 0; attempt < 50; ++attempt) {
        // Lets the window paint and the compositor put it on the screen.
        QTest::qWait(100);
        // frameGeometry includes the frame, and grabbing window 0, the root, over that area copies
        // what the screen shows there, compositor translucency included, instead of what the
        // widget paints by itself.
        const QRect area = window->frameGeometry();
        picture = window->screen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
        if (!isBlank(picture))
            break;
    }
    // Saved even when still blank, so the bad picture can be inspected.
    picture.save(file);
    if (isBlank(picture)) {
        m_blankShots << name;
        return false;
    }
    return true;
}

void tst_Journey::answer(DialogAnswerer &answerer, const QString &shot,
                         std::function<void(QWidget *)> how)
{
    // The handler copies shot and how, since it runs later, when the dialog opens inside the
    // action's own event loop. Each call adds one handler; exportList and reset add two for the
    // two dialogs one action brings up.
    answerer.answerWith([this, shot, how](QWidget *dialog) {
        shoot(dialog, shot);
        how(dialog);
    });
}

void tst_Journey::checkAnswered(const DialogAnswerer &answerer)
{
    // The blank list is checked here too, so a step fails at its own dialog and not only at the
    // end of the run.
    quillary::test::checkAnswered(answerer);
    QVERIFY2(m_blankShots.isEmpty(), qPrintable(m_blankShots.join(QLatin1String(", "))));
}

void tst_Journey::clickButton(const char *name)
{
    // A real mouse click through QTest, as a user gives it, rather than a call to click().
    QTest::mouseClick(widget<QPushButton>(name), Qt::LeftButton);
}

void tst_Journey::clickRow(const QString &family, Qt::KeyboardModifiers modifiers)
{
    // Scrolls first so the row's rectangle lies inside the viewport; a click outside it would hit
    // another row or nothing. Ctrl as modifier adds the row to the selection, and the clicked row
    // must end up current.
    auto *list = widget<QListWidget>("fontList");
    QListWidgetItem *item = familyItem(list, family);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(item).center());
    QCOMPARE(list->currentItem(), item);
}

void tst_Journey::doubleClickRow(const QString &family)
{
    // A plain click comes first and makes the row current, as a user's first click does; the
    // double click then lands on the same point.
    auto *list = widget<QListWidget>("fontList");
    QListWidgetItem *item = familyItem(list, family);
    list->scrollToItem(item);
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Opens the header menu with a click on its button and clicks the entry, as a user does. The
// press opens the menu and waits in it, so the entry is chosen from a timer.
void tst_Journey::chooseFromMenu(const QString &entry, const QString &shot)
{
    // Set the first time a menu is found; checked after the click returns, so a menu that never
    // opened fails the step.
    bool chosen = false;
    QTimer chooser;
    // Fires every 20 ms, also inside the menu's own loop, which keeps clickButton from returning
    // until the menu closes. The first firing that finds a popup photographs it if a name was
    // given, then clicks the action whose text equals entry exactly, or closes the menu when none
    // does; later firings close any popup still open.
    connect(&chooser, &QTimer::timeout, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        if (chosen) {
            menu->close();
            return;
        }
        chosen = true;
        if (!shot.isEmpty())
            shoot(menu, shot);
        for (QAction *action : menu->actions()) {
            if (action->text() == entry) {
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                                  menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    // Started before the click, since the click only returns once the menu has closed.
    chooser.start(20);
    clickButton("menuButton");
    QVERIFY(chosen);
}

void tst_Journey::clearSearch()
{
    auto *search = widget<QLineEdit>("searchEdit");
    // One edit, then emptying the box: every row shows again, a tag filter included.
    QTest::keyClicks(search, QStringLiteral(" "));
    search->selectAll();
    QTest::keyClick(search, Qt::Key_Backspace);
    // Any row still hidden fails the step, including rows a tag filter hid.
    auto *list = widget<QListWidget>("fontList");
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(!list->isRowHidden(row));
}

// The first start after cleared settings: Simplified Chinese title, place 100,100 with size
// 960x600, more than ten families, the first row current and a loading message in the status
// label.
void tst_Journey::startUp()
{
    startWindow();
    QCOMPARE(window().windowTitle(), QString::fromUtf8("高级字体管理器"));
    QCOMPARE(window().geometry(), QRect(100, 100, 960, 600));
    auto *list = widget<QListWidget>("fontList");
    QVERIFY(list->count() > 10);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(status().startsWith(QString::fromUtf8("已加载 ")));
    QVERIFY(shoot(m_window.get(), QStringLiteral("main-window")));
}

void tst_Journey::search()
{
    // "fixture s" includes the space; every visible family must contain the whole string, case
    // ignored, so "Fixture Sans" and "Fixture Script" must be among them and a family such as
    // "Fixture Mono" must not.
    QTest::keyClicks(widget<QLineEdit>("searchEdit"), QStringLiteral("fixture s"));
    auto *list = widget<QListWidget>("fontList");
    QStringList visible;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row))
            visible << list->item(row)->text();
    }
    QVERIFY(visible.contains(QStringLiteral("Fixture Sans")));
    QVERIFY(visible.contains(QStringLiteral("Fixture Script")));
    for (const QString &family : std::as_const(visible))
        QVERIFY2(family.contains(QLatin1String("fixture s"), Qt::CaseInsensitive), qPrintable(family));
    QVERIFY(shoot(m_window.get(), QStringLiteral("search")));
    clearSearch();
}

void tst_Journey::tagging()
{
    // The tag goes to the current row, so Fixture Latin is made current first.
    clickRow(QStringLiteral("Fixture Latin"));
    {
        DialogAnswerer answerer;
        answer(answerer, QStringLiteral("add-tag-dialog"),
               [](QWidget *dialog) { typeAndAccept(dialog, QStringLiteral("journey")); });
        clickButton("addTagButton");
        checkAnswered(answerer);
    }
    QCOMPARE(status(), QString::fromUtf8("已为 'Fixture Latin' 添加标签: journey"));
    QVERIFY(widget<QTextEdit>("infoTextEdit")->toPlainText().contains(
        QString::fromUtf8("标签: journey\n")));

    {
        DialogAnswerer answerer;
        answer(answerer, QStringLiteral("filter-dialog"),
               [](QWidget *dialog) { typeAndAccept(dialog, QStringLiteral("journey")); });
        // The filter dialog is given the same tag; afterwards only the tagged family may be
        // visible.
        clickButton("filterTagButton");
        checkAnswered(answerer);
    }
    auto *list = widget<QListWidget>("fontList");
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->isRowHidden(row), list->item(row)->text() != QLatin1String("Fixture Latin"));
    QVERIFY(shoot(m_window.get(), QStringLiteral("tag-filter")));
    // clearSearch lifts the tag filter, so later steps see every row.
    clearSearch();
}

void tst_Journey::favorites()
{
    // A double click toggles the favourite on Mono and the button does so for the current row,
    // Latin; the set must hold exactly both, and a favourite's row is drawn in blue.
    doubleClickRow(QStringLiteral("Fixture Mono"));
    QCOMPARE(status(), QString::fromUtf8("已添加到收藏: Fixture Mono"));
    clickRow(QStringLiteral("Fixture Latin"));
    clickButton("favoriteButton");
    QCOMPARE(status(), QString::fromUtf8("已添加到收藏: Fixture Latin"));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window()),
             (QSet<QString>{QStringLiteral("Fixture Mono"), QStringLiteral("Fixture Latin")}));
    auto *list = widget<QListWidget>("fontList");
    QCOMPARE(list->findItems(QStringLiteral("Fixture Mono"), Qt::MatchExactly)
                 .first()->foreground().color(),
             QColor(Qt::blue));
    QVERIFY(shoot(m_window.get(), QStringLiteral("favourites")));
}

void tst_Journey::preview()
{
    clickRow(QStringLiteral("Fixture Latin"));
    auto *text = widget<QLineEdit>("textEdit");
    // Selecting first makes the typed text replace the sample; the label follows and its font must
    // resolve to the current family.
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Journey 123"));
    auto *previewLabel = widget<QLabel>("previewLabel");
    QCOMPARE(previewLabel->text(), QStringLiteral("Journey 123"));
    QCOMPARE(QFontInfo(previewLabel->font()).family(), QStringLiteral("Fixture Latin"));

    auto *slider = widget<QSlider>("fontSizeSlider");
    // PageUp raises the slider by one page step from 24, the size after cleared settings; the
    // label and the preview font follow.
    QTest::keyClick(slider, Qt::Key_PageUp);
    QCOMPARE(slider->value(), 24 + slider->pageStep());
    QCOMPARE(widget<QLabel>("fontSizeLabel")->text(),
             QString::fromUtf8("字号: %1").arg(slider->value()));
    QCOMPARE(previewLabel->font().pointSize(), slider->value());
    QVERIFY(shoot(m_window.get(), QStringLiteral("preview")));

    // Down in the preset box chooses the next preset, which replaces both the sample text and the
    // preview.
    QTest::keyClick(widget<QComboBox>("presetComboBox"), Qt::Key_Down);
    QCOMPARE(text->text(), QString::fromUtf8("羽墨坊 - 字体管理"));
    QCOMPARE(previewLabel->text(), QString::fromUtf8("羽墨坊 - 字体管理"));
}

void tst_Journey::comparison()
{
    // One plain click and two Ctrl clicks leave three families selected.
    clickRow(QStringLiteral("Fixture Mono"));
    clickRow(QStringLiteral("Fixture Tall"), Qt::ControlModifier);
    clickRow(QStringLiteral("Fixture Latin"), Qt::ControlModifier);

    QStringList titles;
    DialogAnswerer answerer;
    // One group box per compared family; the titles are sorted below because their order is not
    // checked.
    answer(answerer, QStringLiteral("compare-dialog"), [&titles](QWidget *dialog) {
        for (const QGroupBox *group : dialog->findChildren<QGroupBox *>())
            titles << group->title();
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    clickButton("compareButton");
    checkAnswered(answerer);
    titles.sort();
    QCOMPARE(titles, (QStringList{QStringLiteral("Fixture Latin"), QStringLiteral("Fixture Mono"),
                                  QStringLiteral("Fixture Tall")}));
}

void tst_Journey::characterMap()
{
    clickRow(QStringLiteral("Fixture Latin"));
    QString title;
    int cells = 0;
    DialogAnswerer answerer;
    // Counts table cells that hold an item; a missing table leaves 0 and fails the step, and the
    // title must name the family.
    answer(answerer, QStringLiteral("character-map"), [&](QWidget *dialog) {
        title = dialog->windowTitle();
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        for (int row = 0; table && row < table->rowCount(); ++row)
            for (int column = 0; column < table->columnCount(); ++column)
                cells += table->item(row, column) ? 1 : 0;
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    clickButton("charMapButton");
    checkAnswered(answerer);
    QCOMPARE(title, QString::fromUtf8("字符映射表 - Fixture Latin"));
    QVERIFY(cells > 0);
}

void tst_Journey::similarFonts()
{
    clickRow(QStringLiteral("Fixture Latin"));
    int listed = 0;
    DialogAnswerer answerer;
    // Counts rows of the closest-match view's model; any other dialog leaves 0 and fails. Rejected
    // either way so the step can finish.
    answer(answerer, QStringLiteral("similar-fonts"), [&listed](QWidget *dialog) {
        if (auto *similar = qobject_cast<quillary::SimilarFontsDialog *>(dialog)) {
            if (auto *view = similar->findChild<QTreeView *>(QStringLiteral("similarClosestView")))
                listed = view->model() ? view->model()->rowCount() : 0;
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    clickButton("similarFontsButton");
    checkAnswered(answerer);
    QVERIFY(listed > 0);
}

void tst_Journey::install()
{
    // One valid font and one file from the bad fixtures: the status must report exactly one
    // installed file, and the new family must map to the valid file's path.
    const QStringList files{fixturePath(QStringLiteral("install/FixtureInstallA.ttf")),
                            fixturePath(QStringLiteral("bad/random.ttf"))};
    DialogAnswerer answerer;
    answer(answerer, QStringLiteral("install-dialog"),
           [files](QWidget *dialog) { pickInFileDialog(dialog, files); });
    clickButton("installButton");
    checkAnswered(answerer);
    QCOMPARE(status(), QString::fromUtf8("成功安装 1 个字体文件"));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window()).value(QStringLiteral("Fixture Install A")),
             files.first());
    QCOMPARE(widget<QListWidget>("fontList")
                 ->findItems(QStringLiteral("Fixture Install A"), Qt::MatchExactly)
                 .size(),
             1);
    QVERIFY(shoot(m_window.get(), QStringLiteral("installed")));
}

void tst_Journey::exportList()
{
    // Two handlers in order: the file dialog gets the target in the temporary folder, the question
    // after the export is answered No.
    const QString target = m_work.filePath(QStringLiteral("font_list.html"));
    DialogAnswerer answerer;
    answer(answerer, QStringLiteral("export-list-dialog"),
           [target](QWidget *dialog) { pickInFileDialog(dialog, {target}); });
    answer(answerer, QStringLiteral("export-done-question"),
           [](QWidget *dialog) { pressButton(dialog, QMessageBox::No); });
    clickButton("exportButton");
    checkAnswered(answerer);
    QCOMPARE(status(), QString::fromUtf8("字体列表已导出"));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    QVERIFY(html.startsWith(QLatin1String("<!DOCTYPE html>")));
    QVERIFY(html.contains(QLatin1String("<td>Fixture Install A</td>")));
    // After No nothing may have been opened.
    QVERIFY(m_openedUrls.urls().isEmpty());
}

void tst_Journey::exportFontFile()
{
    // Fixture Install A exists because install ran before.
    clickRow(QStringLiteral("Fixture Install A"));
    const QString folder = m_work.filePath(QStringLiteral("copies"));
    QVERIFY(QDir().mkpath(folder));
    DialogAnswerer answerer;
    answer(answerer, QStringLiteral("export-file-dialog"),
           [folder](QWidget *dialog) { pickInFileDialog(dialog, {folder}); });
    clickButton("exportFilesButton");
    checkAnswered(answerer);
    // The copy keeps the source file's name inside the chosen folder, must match it byte for byte,
    // and that folder is the single URL opened.
    const QString copy = folder + QStringLiteral("/FixtureInstallA.ttf");
    QCOMPARE(status(), QString::fromUtf8("字体文件已导出到: ") + copy);
    QFile original(fixturePath(QStringLiteral("install/FixtureInstallA.ttf")));
    QFile copied(copy);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), original.readAll());
    QCOMPARE(m_openedUrls.urls(), QList<QUrl>{QUrl::fromLocalFile(folder)});
}

void tst_Journey::uninstall()
{
    // Confirmed with Yes; the family must leave both the list and the installed files map.
    clickRow(QStringLiteral("Fixture Install A"));
    DialogAnswerer answerer;
    answer(answerer, QStringLiteral("uninstall-question"),
           [](QWidget *dialog) { pressButton(dialog, QMessageBox::Yes); });
    clickButton("uninstallButton");
    checkAnswered(answerer);
    QCOMPARE(status(), QString::fromUtf8("字体已卸载"));
    QVERIFY(widget<QListWidget>("fontList")
                ->findItems(QStringLiteral("Fixture Install A"), Qt::MatchExactly)
                .isEmpty());
    QVERIFY(MainWindowTestAccess::installedFontFiles(window()).isEmpty());
}

void tst_Journey::languageSwitch()
{
    // The open popup is photographed as "menu" before English is clicked; title and button texts
    // must switch at once.
    chooseFromMenu(QStringLiteral("English"), QStringLiteral("menu"));
    QCOMPARE(MainWindowTestAccess::currentLanguage(window()), QStringLiteral("en_US"));
    QCOMPARE(window().windowTitle(), QStringLiteral("Advanced Font Manager"));
    QCOMPARE(widget<QPushButton>("installButton")->text(), QStringLiteral("Install Font"));
    QVERIFY(shoot(m_window.get(), QStringLiteral("english")));
}

void tst_Journey::reset()
{
    // The confirmation gets Yes, then the notice gets Ok. The language was English from the
    // previous step, so returning to zh_CN is a real change; tags and favourites empty and the
    // size goes back to 24.
    DialogAnswerer answerer;
    answer(answerer, QStringLiteral("reset-question"),
           [](QWidget *dialog) { pressButton(dialog, QMessageBox::Yes); });
    answer(answerer, QStringLiteral("reset-done"),
           [](QWidget *dialog) { pressButton(dialog, QMessageBox::Ok); });
    chooseFromMenu(QStringLiteral("Reset"));
    checkAnswered(answerer);
    QCOMPARE(MainWindowTestAccess::currentLanguage(window()), QStringLiteral("zh_CN"));
    QCOMPARE(window().windowTitle(), QString::fromUtf8("高级字体管理器"));
    QCOMPARE(status(), QString::fromUtf8("应用已重置到初始状态"));
    QVERIFY(MainWindowTestAccess::fontTags(window()).isEmpty());
    QVERIFY(MainWindowTestAccess::favoriteFonts(window()).isEmpty());
    QCOMPARE(widget<QSlider>("fontSizeSlider")->value(), 24);
}

// What a user leaves behind: a favourite with a tag, a size, a language and a place on the
// screen are kept; a font installed in this run is not.
void tst_Journey::closeAndStartAgain()
{
    // The double click makes Sans a favourite and the current row, so the tag "kept" from the
    // dialog below goes to Sans; no picture is taken of it.
    doubleClickRow(QStringLiteral("Fixture Sans"));
    {
        DialogAnswerer answerer;
        answerer.answerWith([](QWidget *dialog) { typeAndAccept(dialog, QStringLiteral("kept")); });
        clickButton("addTagButton");
        checkAnswered(answerer);
    }
    // Two page steps up from 24; the value is kept to compare after the restart.
    QTest::keyClick(widget<QSlider>("fontSizeSlider"), Qt::Key_PageUp);
    QTest::keyClick(widget<QSlider>("fontSizeSlider"), Qt::Key_PageUp);
    const int size = widget<QSlider>("fontSizeSlider")->value();
    {
        DialogAnswerer answerer;
        // Fixture Install B is installed only to show that the restart does not bring it back.
        answerer.answerWith([](QWidget *dialog) {
            pickInFileDialog(dialog, {fixturePath(QStringLiteral("install/FixtureInstallB.ttf"))});
        });
        clickButton("installButton");
        checkAnswered(answerer);
    }
    // Traditional Chinese from the menu, so the restart must restore a language other than the
    // default.
    chooseFromMenu(QString::fromUtf8("繁體中文"));
    QCOMPARE(MainWindowTestAccess::currentLanguage(window()), QStringLiteral("zh_TW"));

    // Drags the frameless window by its title.
    auto *title = widget<QLabel>("title_label");
    // Press, move and release on the title label, 40 right and 30 down, moving the window from
    // 100,100 to 140,130; QTRY because the new position reaches the geometry through the window
    // system.
    const QPoint from = title->rect().center();
    QTest::mousePress(title, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(title, from + QPoint(40, 30));
    QTest::mouseRelease(title, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    QTRY_COMPARE(window().geometry().topLeft(), QPoint(140, 130));

    // The close button must hide the window; what the restart checks has to be stored by the time
    // it is destroyed.
    clickButton("closeButton");
    QVERIFY(!window().isVisible());
    // Destroyed before the second start, so the new window reads everything from storage.
    m_window.reset();
    // A new process starts without the fonts this one installed.
    removeApplicationFonts();

    // The second start: place, language, favourite, tag and size must come back; the installed
    // file and the Fixture Install B row must not.
    startWindow();
    QCOMPARE(window().geometry().topLeft(), QPoint(140, 130));
    QCOMPARE(MainWindowTestAccess::currentLanguage(window()), QStringLiteral("zh_TW"));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window()), QSet<QString>{QStringLiteral("Fixture Sans")});
    QCOMPARE(MainWindowTestAccess::fontTags(window()),
             (QMap<QString, QSet<QString>>{{QStringLiteral("Fixture Sans"), {QStringLiteral("kept")}}}));
    QCOMPARE(widget<QSlider>("fontSizeSlider")->value(), size);
    QVERIFY(MainWindowTestAccess::installedFontFiles(window()).isEmpty());
    QVERIFY(widget<QListWidget>("fontList")
                ->findItems(QStringLiteral("Fixture Install B"), Qt::MatchExactly)
                .isEmpty());
    QVERIFY(shoot(m_window.get(), QStringLiteral("started-again")));
}

// A place saved on a monitor that is gone would put the frameless window where nobody can
// reach it; it starts at the default place instead.
void tst_Journey::windowSavedOffScreenComesBack()
{
    // Closed and destroyed before the settings are written, so nothing the old window does when
    // closing can replace the value below.
    window().close();
    m_window.reset();
    {
        // Scoped so the QSettings object writes its change when destroyed, before the new window
        // reads it.
        QSettings settings(QString(keys::Organization), QString(keys::Application));
        // 5000,4000 lies far outside the 1280x1024 screen of the Xvfb server.
        settings.setValue(keys::WindowGeometry, QRect(5000, 4000, 960, 600));
    }
    startWindow();
    // The window must be at the default place and size, and its frame must overlap the screen's
    // available area.
    QCOMPARE(window().geometry(), QRect(100, 100, 960, 600));
    QVERIFY(window().screen()->availableGeometry().intersects(window().frameGeometry()));
    QVERIFY(shoot(m_window.get(), QStringLiteral("back-on-screen")));
}

// The X server and the compositor must exist before the application object connects to a
// display, so this test has a main of its own.
int main(int argc, char *argv[])
{
    // Runs before the X server starts and before any Qt object exists.
    quillary::test::prepareEnvironment();
    QByteArray error;
    // Without the server and compositor no test runs and the exit code is 1.
    if (!session()->start(&error)) {
        std::fprintf(stderr, "tst_journey: %s\n", error.constData());
        return 1;
    }
    // Set before the QApplication is built, since it picks its platform plugin and connects to the
    // display when constructed.
    qputenv("DISPLAY", session()->display());
    qputenv("QT_QPA_PLATFORM", "xcb");

    int result = 0;
    {
        // Must be set before the application object exists; file dialogs then are Qt widgets that
        // pickInFileDialog can fill in, not native ones.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        // The block destroys the test object and the application before stop() takes away the
        // server they are connected to.
        QApplication app(argc, argv);
        quillary::prepareApplication(app);
        tst_Journey test;
        // Records the source folder for QFINDTESTDATA; qExec then runs every slot in order with
        // the command-line options.
        QTEST_SET_MAIN_SOURCE_PATH
        result = QTest::qExec(&test, argc, argv);
    }
    // Called explicitly; the static instance's destructor then finds nothing left to stop.
    session()->stop();
    return result;
}

#include "tst_journey.moc"
