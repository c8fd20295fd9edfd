/*
 * Checks how font files reach the main window from outside: the pure filters that pick font paths
 * out of dropped URLs and command-line arguments, the answer the window gives while a drag crosses
 * it, and that an accepted drop installs exactly what the install button does with the same files.
 * Drags are simulated by sending enter, move, leave and drop events to the window's native window,
 * so Qt itself routes each one to the widget under the point. An Outcome snapshot of the list,
 * status, registry and model resets lets two separately built windows be compared field by field
 * and then whole.
 */
#include "testsupport.h"

#include "core/fontdrop.h"
#include "mainwindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <memory>

using namespace quillary::test;

class tst_DragDrop : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void droppedFontFiles_data();
    void droppedFontFiles();
    void fontFileArguments_data();
    void fontFileArguments();

    void dragAnswer_data();
    void dragAnswer();

    void dropInstallsLikeTheButton_data();
    void dropInstallsLikeTheButton();
    void dropOfUpperCaseSuffixInstalls();
    void refusedDropChangesNothing_data();
    void refusedDropChangesNothing();

private:
    // What an installation leaves behind in the window, with ids reduced to how many
    // registrations each file got (the numbers themselves depend on earlier removals).
    struct Outcome
    {
        // Text of every row in list order, so a reordered list counts as a different outcome.
        QStringList rows;
        // Stays -1 only if nothing is current; the tests set row 3 first, so 0 afterwards means
        // the list was rebuilt and 3 means it was not.
        int currentRow = -1;
        QString status;
        // Family name to installed file path, as MainWindowTestAccess::installedFontFiles reports
        // it; a QMap, so its keys come back sorted.
        QMap<QString, QString> registry;
        QMap<QString, int> registrations;
        // Number of modelReset signals seen; the spy lives in the caller, which passes its count
        // to outcome().
        int rebuilds = 0;

        // Compares every field, so one QVERIFY catches a difference the per-field QCOMPAREs before
        // it do not name, such as currentRow or rebuilds.
        bool operator==(const Outcome &other) const
        {
            return rows == other.rows && currentRow == other.currentRow && status == other.status
                   && registry == other.registry && registrations == other.registrations
                   && rebuilds == other.rebuilds;
        }
    };

    // The accepted flag and drop action read back from an event after the window has handled it;
    // the defaults describe a refused drag.
    struct DragAnswer
    {
        bool accepted = false;
        Qt::DropAction action = Qt::IgnoreAction;
    };

    // The window is shown and exposed because the drag events go to windowHandle(), which exists
    // only once the widget has a native window.
    static std::unique_ptr<MainWindow> shownWindow();
    static QPoint centreOf(MainWindow &window, const char *childName);
    // A drag as the platform delivers it: events to the window's native window, which Qt hands
    // to the widget under the point that takes drops. The drag enters over the font list, moves
    // over the preview and then either leaves or drops.
    static QPair<DragAnswer, DragAnswer> dragAcross(MainWindow &window, const QMimeData &data,
                                                    Qt::DropActions actions);
    static DragAnswer drop(MainWindow &window, const QMimeData &data, Qt::DropActions actions);
    static DragAnswer enter(MainWindow &window, const QMimeData &data, Qt::DropActions actions);
    static Outcome outcome(MainWindow &window, int rebuilds);
    static QList<QUrl> fileUrls(const QStringList &paths);
};

// Application fonts belong to the process, not to a window: without this, a font installed by
// one test would still be in the database for the next.
void tst_DragDrop::cleanup()
{
    removeApplicationFonts();
}

std::unique_ptr<MainWindow> tst_DragDrop::shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    showExposed(window.get());
    return window;
}

// Maps the child's centre into window coordinates, which is where events sent to the native window
// are placed; a child at (10,40) sized 200×100 has rect().center() (99,49) and gives (109,89).
QPoint tst_DragDrop::centreOf(MainWindow &window, const char *childName)
{
    auto *widget = child<QWidget>(&window, QString::fromLatin1(childName));
    return widget->mapTo(&window, widget->rect().center());
}

// The event lives on the stack; after sendEvent returns, its accepted flag and dropAction are the
// window's answer to a drag entering over the font list.
tst_DragDrop::DragAnswer tst_DragDrop::enter(MainWindow &window, const QMimeData &data,
                                             Qt::DropActions actions)
{
    QDragEnterEvent event(centreOf(window, "fontList"), actions, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
    return {event.isAccepted(), event.dropAction()};
}

// QDropEvent-derived events start out ignored, so the move carries the enter's answer only when
// the enter was accepted; the move's own flag and action after delivery then show whether the
// preview kept, changed or refused that answer.
QPair<tst_DragDrop::DragAnswer, tst_DragDrop::DragAnswer>
tst_DragDrop::dragAcross(MainWindow &window, const QMimeData &data, Qt::DropActions actions)
{
    const DragAnswer entered = enter(window, data, actions);
    QDragMoveEvent move(centreOf(window, "previewLabel"), actions, &data, Qt::LeftButton,
                        Qt::NoModifier);
    if (entered.accepted) {
        move.setDropAction(entered.action);
        move.accept();
    }
    QCoreApplication::sendEvent(window.windowHandle(), &move);
    // The drag leaves instead of dropping, so no install is triggered and dragAnswer can check
    // that nothing changed.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window.windowHandle(), &leave);
    return {entered, {move.isAccepted(), move.dropAction()}};
}

// An enter always comes first, as in a real drag, but its answer is thrown away, so a drop can
// still be delivered after a refused enter, which refusedDropChangesNothing relies on.
tst_DragDrop::DragAnswer tst_DragDrop::drop(MainWindow &window, const QMimeData &data,
                                            Qt::DropActions actions)
{
    enter(window, data, actions);
    QDropEvent event(centreOf(window, "fontList"), actions, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.windowHandle(), &event);
    return {event.isAccepted(), event.dropAction()};
}

tst_DragDrop::Outcome tst_DragDrop::outcome(MainWindow &window, int rebuilds)
{
    auto *list = child<QListWidget>(&window, "fontList");
    Outcome result;
    for (int row = 0; row < list->count(); ++row)
        result.rows << list->item(row)->text();
    result.currentRow = list->currentRow();
    result.status = statusText(window);
    result.registry = MainWindowTestAccess::installedFontFiles(window);
    const QMap<QString, QList<int>> ids = MainWindowTestAccess::fontFileIds(window);
    // Only the number of ids per file is kept; the ids themselves depend on fonts removed by
    // earlier tests.
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        result.registrations.insert(it.key(), it.value().size());
    result.rebuilds = rebuilds;
    return result;
}

// Converts paths to local-file URLs in the given order, which the drop then hands on unchanged.
QList<QUrl> tst_DragDrop::fileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// The rows pin down the suffixes taken (.ttf, .otf, .ttc, .woff, .woff2, in any letter case) and
// that a single non-font, remote or NUL-bearing URL empties the whole result rather than being
// skipped.
void tst_DragDrop::droppedFontFiles_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QStringList>("expected");

    // QString::fromUtf8 keeps the CJK path intact before QUrl::fromLocalFile encodes it.
    const auto file = [](const char *path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); };

    QTest::newRow("every offered suffix, in drop order")
        << QList<QUrl>{file("/f/b.woff2"), file("/f/a.ttf"), file("/f/c.otf"), file("/f/d.woff"),
                       file("/f/e.ttc")}
        << QStringList{"/f/b.woff2", "/f/a.ttf", "/f/c.otf", "/f/d.woff", "/f/e.ttc"};
    QTest::newRow("suffix in any letter case")
        << QList<QUrl>{file("/f/A.TTF"), file("/f/b.WoFf2")} << QStringList{"/f/A.TTF", "/f/b.WoFf2"};
    QTest::newRow("names with spaces and CJK")
        << QList<QUrl>{file("/字体 目录/思源 宋体.otf")} << QStringList{"/字体 目录/思源 宋体.otf"};
    QTest::newRow("no urls") << QList<QUrl>() << QStringList();
    QTest::newRow("text file") << QList<QUrl>{file("/f/notes.txt")} << QStringList();
    QTest::newRow("fonts mixed with another file is refused whole")
        << QList<QUrl>{file("/f/a.ttf"), file("/f/readme.md"), file("/f/b.otf")} << QStringList();
    QTest::newRow("remote font")
        << QList<QUrl>{QUrl(QStringLiteral("https://example.org/a.ttf"))} << QStringList();
    QTest::newRow("local font and remote font")
        << QList<QUrl>{file("/f/a.ttf"), QUrl(QStringLiteral("sftp://host/b.ttf"))}
        << QStringList();
    QTest::newRow("suffix only in the folder name")
        << QList<QUrl>{file("/f/fonts.ttf/readme")} << QStringList();
    QTest::newRow("suffix that only starts like a font suffix")
        << QList<QUrl>{file("/f/a.woff3"), file("/f/b.ttfx")} << QStringList();
    QTest::newRow("name without a suffix") << QList<QUrl>{file("/f/ttf")} << QStringList();
    QTest::newRow("percent-encoded NUL in the name")
        << QList<QUrl>{file("/f/a.ttf"), QUrl(QStringLiteral("file:///f/a%00b.ttf"))}
        << QStringList();
}

void tst_DragDrop::droppedFontFiles()
{
    QFETCH(QList<QUrl>, urls);
    QFETCH(QStringList, expected);

    QCOMPARE(quillary::droppedFontFiles(urls), expected);
    // For every accepted local URL, isFontFileName must agree with the drop filter, so the two
    // suffix checks cannot drift apart.
    for (const QUrl &url : std::as_const(urls)) {
        if (url.isLocalFile() && expected.contains(url.toLocalFile()))
            QVERIFY(quillary::isFontFileName(url.toLocalFile()));
    }
}

void tst_DragDrop::fontFileArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("expected");

    // The working directory is read when the rows are built; a relative argument such as
    // fonts/a.woff2 must come back as that directory plus /fonts/a.woff2.
    const QString cwd = QDir::currentPath();
    QTest::newRow("no arguments") << QStringList() << QStringList();
    QTest::newRow("absolute paths kept in order")
        << QStringList{"/f/b.otf", "/f/a.TTC"} << QStringList{"/f/b.otf", "/f/a.TTC"};
    QTest::newRow("relative path made absolute")
        << QStringList{"fonts/a.woff2"} << QStringList{cwd + "/fonts/a.woff2"};
    // Unlike a drop, arguments are filtered one by one: a non-font argument is skipped and the
    // font beside it kept.
    QTest::newRow("other arguments passed over")
        << QStringList{"--help", "/f/a.ttf", "/f/notes.txt"} << QStringList{"/f/a.ttf"};
    // Found by fuzzing: the part after a NUL is no file's name, and the absolute path made of the
    // whole was not absolute.
    QTest::newRow("name with a NUL passed over")
        << QStringList{QStringLiteral("file:/\x10") + QChar(0) + QStringLiteral("//home/x.woff2"),
                       "/f/a.ttf"}
        << QStringList{"/f/a.ttf"};
}

void tst_DragDrop::fontFileArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);
    QCOMPARE(quillary::fontFileArguments(arguments), expected);
}

void tst_DragDrop::dragAnswer_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("urlsOnly");
    QTest::addColumn<Qt::DropActions>("offered");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<Qt::DropAction>("action");

    const QStringList fonts{"install/FixtureInstallA.ttf", "install/FixturePair.ttc"};
    // All three actions offered together, as a file manager commonly proposes.
    const Qt::DropActions all = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

    QTest::newRow("font files offered for copy")
        << fonts << true << Qt::DropActions(Qt::CopyAction) << true << Qt::CopyAction;
    // A file manager deletes the original after an accepted move; the font stays registered at
    // that path, so a move is never taken even when it is the proposed action.
    QTest::newRow("font files offered for anything are copied")
        << fonts << true << all << true << Qt::CopyAction;
    // Copy is not offered and move is never taken, so link is the only action left to choose.
    QTest::newRow("font files offered for move or link are linked")
        << fonts << true << (Qt::MoveAction | Qt::LinkAction) << true << Qt::LinkAction;
    QTest::newRow("font files offered for move only")
        << fonts << true << Qt::DropActions(Qt::MoveAction) << false << Qt::IgnoreAction;
    QTest::newRow("a file that is not a font")
        << QStringList{"fonts.conf"} << true << all << false << Qt::IgnoreAction;
    QTest::newRow("fonts with a file that is not a font")
        << QStringList{"install/FixtureInstallA.ttf", "fixtures.json"} << true << all << false
        << Qt::IgnoreAction;
    // Plain text beside the URLs does not change the answer; the URLs decide.
    QTest::newRow("font file url carried with plain text too")
        << QStringList{"install/FixtureInstallA.ttf"} << false << all << true << Qt::CopyAction;
    QTest::newRow("plain text without urls")
        << QStringList() << false << all << false << Qt::IgnoreAction;
}

// The answer to the drag is what the cursor shows: it must already say whether the drop will
// be taken, and the same over every part of the window.
void tst_DragDrop::dragAnswer()
{
    QFETCH(QStringList, files);
    QFETCH(bool, urlsOnly);
    QFETCH(Qt::DropActions, offered);
    QFETCH(bool, accepted);
    QFETCH(Qt::DropAction, action);

    QStringList paths;
    for (const QString &file : std::as_const(files))
        paths << fixturePath(file);
    QMimeData data;
    if (!paths.isEmpty())
        data.setUrls(fileUrls(paths));
    if (!urlsOnly)
        data.setText(paths.isEmpty() ? QStringLiteral("some text") : paths.join(QLatin1Char('\n')));

    const std::unique_ptr<MainWindow> window = shownWindow();
    const QString before = statusText(*window);

    // The first answer is from the enter over the font list, the second from the move over the
    // preview; both must match the row, so the cursor stays the same across the window.
    const auto [entered, moved] = dragAcross(*window, data, offered);
    QCOMPARE(entered.accepted, accepted);
    QCOMPARE(moved.accepted, accepted);
    // The action is compared only for accepted drags, since the table gives no action a refused
    // event must carry.
    if (accepted) {
        QCOMPARE(entered.action, action);
        QCOMPARE(moved.action, action);
    }

    // Dragging alone installs nothing.
    QVERIFY(MainWindowTestAccess::installedFontFiles(*window).isEmpty());
    QCOMPARE(statusText(*window), before);
}

void tst_DragDrop::dropInstallsLikeTheButton_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("expectedStatus");
    QTest::addColumn<QStringList>("expectedFamilies");

    // The status counts files, not families: a collection with two families counts once, and a
    // file that fails to load is not counted.
    QTest::newRow("one file") << QStringList{"install/FixtureInstallA.ttf"}
                              << QString::fromUtf8("成功安装 1 个字体文件")
                              << QStringList{"Fixture Install A"};
    QTest::newRow("two good files and one bad count two")
        << QStringList{"install/FixtureInstallA.ttf", "bad/random.ttf", "install/FixtureInstallC.otf"}
        << QString::fromUtf8("成功安装 2 个字体文件")
        << QStringList{"Fixture Install A", "Fixture Install C"};
    QTest::newRow("collection counts once")
        << QStringList{"install/FixturePair.ttc"} << QString::fromUtf8("成功安装 1 个字体文件")
        << QStringList{"Fixture Pair One", "Fixture Pair Two"};
    // Fixture Mono is already a system family; installing a copy still puts it in the registry.
    QTest::newRow("system family becomes installed")
        << QStringList{"install/FixtureMonoCopy.ttf"} << QString::fromUtf8("成功安装 1 个字体文件")
        << QStringList{"Fixture Mono"};
    QTest::newRow("every install fixture, one of them a system family")
        << QStringList{"install/FixtureInstallA.ttf", "install/FixtureInstallB.ttf",
                       "install/FixtureInstallC.otf", "install/FixturePair.ttc",
                       "install/FixtureMonoCopy.ttf"}
        << QString::fromUtf8("成功安装 5 个字体文件")
        << QStringList{"Fixture Install A", "Fixture Install B", "Fixture Install C",
                       "Fixture Mono", "Fixture Pair One", "Fixture Pair Two"};
    // No file loads, so the failure status shows, no family is added, and the list is not rebuilt,
    // leaving row 3 current.
    QTest::newRow("only rejected files")
        << QStringList{"bad/empty.ttf", "bad/truncated.ttf", "bad/png.ttf", "bad/text.otf"}
        << QString::fromUtf8("字体安装失败") << QStringList();
}

// Each path runs in a window of its own, with the application fonts removed in between, so
// both start from the same list and the same empty registry.
void tst_DragDrop::dropInstallsLikeTheButton()
{
    QFETCH(QStringList, files);
    QFETCH(QString, expectedStatus);
    QFETCH(QStringList, expectedFamilies);

    QStringList paths;
    for (const QString &file : std::as_const(files))
        paths << fixturePath(file);

    Outcome dropped;
    {
        const std::unique_ptr<MainWindow> window = shownWindow();
        auto *list = child<QListWidget>(window.get(), "fontList");
        // A rebuild makes row 0 current again, so a later row shows whether the list was rebuilt.
        list->setCurrentRow(3);
        // Counts model resets from here on, so the window's own initial fill is not counted.
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

        QMimeData data;
        data.setUrls(fileUrls(paths));
        // Copy and move are offered and copy must be chosen, as in the dragAnswer rows.
        const DragAnswer answer = drop(*window, data, Qt::CopyAction | Qt::MoveAction);
        QVERIFY(answer.accepted);
        QCOMPARE(answer.action, Qt::CopyAction);
        dropped = outcome(*window, resets.size());
    }
    // Application fonts and settings are cleared between the two windows so the button path starts
    // from the same list and empty registry as the drop path.
    cleanup();
    clearSettings();

    Outcome clicked;
    {
        const std::unique_ptr<MainWindow> window = shownWindow();
        auto *list = child<QListWidget>(window.get(), "fontList");
        list->setCurrentRow(3);
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

        DialogAnswerer answerer;
        // The file dialog opened by the install button is answered with the same paths, in the
        // same order, as the drop carried.
        answerer.answerFileDialog(paths);
        QTest::mouseClick(child<QPushButton>(window.get(), "installButton"), Qt::LeftButton);
        // A dialog that was answered wrongly or left waiting would make the clicked outcome
        // meaningless, so both are checked before it is taken.
        QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
        QCOMPARE(answerer.pending(), 0);
        clicked = outcome(*window, resets.size());
    }

    QCOMPARE(dropped.status, expectedStatus);
    // QMap keys are sorted, so each expectedFamilies list is written in alphabetical order.
    QCOMPARE(dropped.registry.keys(), expectedFamilies);
    QCOMPARE(dropped.rebuilds, expectedFamilies.isEmpty() ? 0 : 1);
    // A rebuild happens exactly once when anything installs, and it makes row 0 current; with
    // nothing installed the current row stays 3.
    QCOMPARE(dropped.currentRow, expectedFamilies.isEmpty() ? 3 : 0);
    for (const QString &family : std::as_const(expectedFamilies))
        QVERIFY2(dropped.rows.contains(family), qPrintable(family));

    // Field-by-field comparisons come first so a failure names the field that differs; the final
    // equality also covers currentRow and rebuilds.
    QCOMPARE(dropped.rows, clicked.rows);
    QCOMPARE(dropped.status, clicked.status);
    QCOMPARE(dropped.registry, clicked.registry);
    QCOMPARE(dropped.registrations, clicked.registrations);
    QVERIFY(dropped == clicked);
}

void tst_DragDrop::dropOfUpperCaseSuffixInstalls()
{
    // A fresh temporary folder, so QFile::copy, which does not overwrite, cannot fail on an
    // existing file.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Upper-case suffix and spaces in the name; the registry must then hold this exact path.
    const QString path = dir.filePath(QStringLiteral("FIXTURE INSTALL B.TTF"));
    QVERIFY(QFile::copy(fixturePath("install/FixtureInstallB.ttf"), path));

    const std::unique_ptr<MainWindow> window = shownWindow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QVERIFY(drop(*window, data, Qt::CopyAction).accepted);

    QCOMPARE(statusText(*window), QString::fromUtf8("成功安装 1 个字体文件"));
    QCOMPARE(MainWindowTestAccess::installedFontFiles(*window),
             (QMap<QString, QString>{{"Fixture Install B", path}}));
}

void tst_DragDrop::refusedDropChangesNothing_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<Qt::DropActions>("offered");

    // Each row is refused already at the drag, one for a mixed selection and one for move-only;
    // the test checks the drop is refused as well.
    QTest::newRow("fonts with a file that is not a font")
        << QStringList{"install/FixtureInstallA.ttf", "fixtures.json"}
        << Qt::DropActions(Qt::CopyAction);
    QTest::newRow("font files offered for move only")
        << QStringList{"install/FixtureInstallA.ttf"} << Qt::DropActions(Qt::MoveAction);
}

// A source may still drop where the drag was refused; nothing of that drop is installed.
void tst_DragDrop::refusedDropChangesNothing()
{
    QFETCH(QStringList, files);
    QFETCH(Qt::DropActions, offered);

    QStringList paths;
    for (const QString &file : std::as_const(files))
        paths << fixturePath(file);

    const std::unique_ptr<MainWindow> window = shownWindow();
    auto *list = child<QListWidget>(window.get(), "fontList");
    list->setCurrentRow(3);
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
    // Taken with zero resets; the later snapshot uses the spy's count, so any rebuild caused by
    // the drop makes the two differ.
    const Outcome before = outcome(*window, 0);

    QMimeData data;
    data.setUrls(fileUrls(paths));
    QVERIFY(!drop(*window, data, offered).accepted);

    QVERIFY(outcome(*window, resets.size()) == before);
    // The fixture's family would be in the font database had any file from the drop been
    // registered.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Fixture Install A")));
}

QUILLARY_TEST_MAIN(tst_DragDrop)
#include "tst_dragdrop.moc"
