#include "testsupport.h"

#include "mainwindow.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QWindow>

#include <atomic>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace quillary::test;

namespace {

// How a bad path reaches the window.
enum class Route {
    // Picked in the install dialog. Qt's dialog opens a folder instead of returning it, so
    // folders come the other way.
    Dialog,
    // Dropped on the window, which takes a folder whose name ends like a font file.
    Drop,
};

// Run-time damage that the generator cannot leave in a build folder.
enum class Damage {
    None,
    // The file is deleted between the pick and the installation.
    VanishAfterPick,
};

} // namespace

Q_DECLARE_METATYPE(Route)
Q_DECLARE_METATYPE(Damage)

// Every file of the bad corpus, alone and between two good files, through the install dialog
// or a drop: each must be refused, counted out of the status text and leave no trace in the
// registry, and none may hang or crash the program.
class tst_BadFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void installAlone_data();
    void installAlone();
    void installBetweenGoodFiles_data();
    void installBetweenGoodFiles();

private:
    struct Outcome
    {
        QString status;
        QMap<QString, QString> registry;
        QStringList registeredFiles;
        int rebuilds = 0;
    };

    void addRows();
    static std::unique_ptr<MainWindow> shownWindow();
    Outcome install(MainWindow &window, const QStringList &paths, Route route, Damage damage,
                    const QString &damaged);
    static bool isRoot();

    QTemporaryDir m_runtime;
    // Paths that only exist while the test runs: an unreadable file, a named pipe, a socket,
    // links to nowhere and to a device.
    QList<std::pair<QString, QString>> m_runtimeBad;
    QString m_fifo;

    // A named pipe blocks whoever opens it for reading until a writer comes. This thread plays
    // the writer whenever a reader is waiting, so an installation that opens the pipe fails the
    // test instead of hanging it.
    std::thread m_pipeWatcher;
    std::atomic<bool> m_stopWatcher{false};
    std::atomic<int> m_pipeOpenedByReader{0};
};

void tst_BadFonts::initTestCase()
{
    QVERIFY(m_runtime.isValid());
    const QString good = fixturePath(QStringLiteral("install/FixtureInstallB.ttf"));

    // Without read permission. Root reads it anyway; the row then expects what root gets.
    const QString unreadable = m_runtime.filePath(QStringLiteral("unreadable.ttf"));
    QVERIFY(QFile::copy(good, unreadable));
    QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    m_runtimeBad.append({QStringLiteral("file without read permission"), unreadable});

    // Found by fuzzing: a few kilobytes of gzip stream that the font library unpacks as a font
    // of another kind, for over half a minute under the sanitizers.
    const QString compressed = m_runtime.filePath(QStringLiteral("compressed.ttf"));
    QVERIFY(QFile::copy(QStringLiteral(QUILLARY_SOURCE_DIR "/fuzz/regressions/fontfile/"
                                       "gzip-stream-timeout"),
                        compressed));
    m_runtimeBad.append({QStringLiteral("compressed stream"), compressed});

    const QString vanishing = m_runtime.filePath(QStringLiteral("vanishing.ttf"));
    m_runtimeBad.append({QStringLiteral("path that vanished after the pick"), vanishing});

    const QString dangling = m_runtime.filePath(QStringLiteral("dangling.ttf"));
    QVERIFY(QFile::link(m_runtime.filePath(QStringLiteral("nowhere.ttf")), dangling));
    m_runtimeBad.append({QStringLiteral("link to a missing file"), dangling});

#ifdef Q_OS_UNIX
    m_fifo = m_runtime.filePath(QStringLiteral("pipe.ttf"));
    QCOMPARE(::mkfifo(QFile::encodeName(m_fifo).constData(), 0600), 0);
    m_runtimeBad.append({QStringLiteral("named pipe"), m_fifo});

    const QString device = m_runtime.filePath(QStringLiteral("zero.ttf"));
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), device));
    m_runtimeBad.append({QStringLiteral("link to an endless device"), device});

    // A bound socket that nobody accepts on: opening it fails for every user, root included.
    const QString socketPath = m_runtime.filePath(QStringLiteral("socket.ttf"));
    const int socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(socketFd >= 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(socketPath);
    QVERIFY(size_t(encoded.size()) < sizeof(address.sun_path));
    qstrcpy(address.sun_path, encoded.constData());
    QCOMPARE(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    ::close(socketFd);
    m_runtimeBad.append({QStringLiteral("socket"), socketPath});

    const QByteArray fifoName = QFile::encodeName(m_fifo);
    m_pipeWatcher = std::thread([this, fifoName] {
        while (!m_stopWatcher) {
            // Succeeds only while some reader has the pipe open or waits in open().
            const int fd = ::open(fifoName.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ++m_pipeOpenedByReader;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
#endif
}

void tst_BadFonts::cleanupTestCase()
{
    m_stopWatcher = true;
    if (m_pipeWatcher.joinable())
        m_pipeWatcher.join();
    QFile::setPermissions(m_runtime.filePath(QStringLiteral("unreadable.ttf")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void tst_BadFonts::init()
{
    clearSettings();
    m_pipeOpenedByReader = 0;
    // The vanishing file exists at every pick.
    const QString vanishing = m_runtime.filePath(QStringLiteral("vanishing.ttf"));
    QFile::remove(vanishing);
    QVERIFY(QFile::copy(fixturePath(QStringLiteral("install/FixtureInstallB.ttf")), vanishing));
}

// Application fonts belong to the process, not to a window.
void tst_BadFonts::cleanup()
{
    removeApplicationFonts();
}

bool tst_BadFonts::isRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}

// Columns: the bad path, how it arrives, what happens to it after the pick, and whether the
// font database can take it at all (only the unreadable file differs, and only for root).
void tst_BadFonts::addRows()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Route>("route");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<bool>("acceptable");

    QFile manifestFile(fixturePath(QStringLiteral("fixtures.json")));
    QVERIFY(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray bad =
        QJsonDocument::fromJson(manifestFile.readAll()).object().value(QLatin1String("bad")).toArray();
    QVERIFY(!bad.isEmpty());
    QSet<QString> kinds;
    for (const QJsonValue &entry : bad) {
        const QString relative = entry[QLatin1String("path")].toString();
        const QString kind = entry[QLatin1String("kind")].toString();
        kinds.insert(kind);
        const Route route = kind == QLatin1String("directory") ? Route::Drop : Route::Dialog;
        QTest::newRow(qPrintable(relative))
            << fixturePath(relative) << route << Damage::None << false;
    }
    // The kinds of damage the corpus is meant to hold; a generator that drops one fails here.
    for (const char *kind : {"empty", "truncated", "random", "png", "collection", "large",
                             "directory", "text"})
        QVERIFY2(kinds.contains(QLatin1String(kind)), kind);

    for (const auto &[name, path] : std::as_const(m_runtimeBad)) {
        const bool vanishes = path.endsWith(QLatin1String("vanishing.ttf"));
        const bool unreadable = path.endsWith(QLatin1String("unreadable.ttf"));
        const Damage damage = vanishes ? Damage::VanishAfterPick : Damage::None;
        // The dialog itself refuses a path that does not exist when it is picked.
        if (!path.endsWith(QLatin1String("dangling.ttf")))
            QTest::newRow(qPrintable(name)) << path << Route::Dialog << damage
                                            << (unreadable && isRoot());
        QTest::newRow(qPrintable(name + QStringLiteral(", dropped")))
            << path << Route::Drop << damage << (unreadable && isRoot());
    }
}

std::unique_ptr<MainWindow> tst_BadFonts::shownWindow()
{
    auto window = std::make_unique<MainWindow>();
    showExposed(window.get());
    return window;
}

// Installs through the dialog or a drop and reports what the window shows afterwards.
tst_BadFonts::Outcome tst_BadFonts::install(MainWindow &window, const QStringList &paths,
                                            Route route, Damage damage, const QString &damaged)
{
    auto *list = child<QListWidget>(&window, "fontList");
    QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);

    if (route == Route::Dialog) {
        DialogAnswerer answerer;
        answerer.answerWith([&](QWidget *widget) {
            // The dialog has returned its list; the file goes before the window reads it.
            if (pickInFileDialog(widget, paths) && damage == Damage::VanishAfterPick)
                QFile::remove(damaged);
        });
        QTest::mouseClick(child<QPushButton>(&window, "installButton"), Qt::LeftButton);
        if (answerer.pending() != 0)
            failTest(QStringLiteral("the install dialog did not take the path"));
    } else {
        if (damage == Damage::VanishAfterPick)
            QFile::remove(damaged);
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        auto *target = child<QWidget>(&window, "fontList");
        const QPoint at = target->mapTo(&window, target->rect().center());
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.windowHandle(), &drop);
    }

    Outcome outcome;
    outcome.status = child<QLabel>(&window, "state_abel")->text();
    outcome.registry = MainWindowTestAccess::installedFontFiles(window);
    outcome.registeredFiles = MainWindowTestAccess::fontFileIds(window).keys();
    outcome.rebuilds = resets.size();
    return outcome;
}

void tst_BadFonts::installAlone_data()
{
    addRows();
}

void tst_BadFonts::installAlone()
{
    QFETCH(QString, path);
    QFETCH(Route, route);
    QFETCH(Damage, damage);
    QFETCH(bool, acceptable);

    auto window = shownWindow();
    child<QLabel>(window.get(), "state_abel")->setText(QStringLiteral("before"));
    const Outcome outcome = install(*window, {path}, route, damage, path);

    QCOMPARE(m_pipeOpenedByReader.load(), 0);
    if (acceptable) {
        QCOMPARE(outcome.status, QString::fromUtf8("成功安装 1 个字体文件"));
        QCOMPARE(outcome.registry.keys(), QStringList{QStringLiteral("Fixture Install B")});
        return;
    }
    QCOMPARE(outcome.status, QString::fromUtf8("字体安装失败"));
    QVERIFY(outcome.registry.isEmpty());
    QVERIFY(outcome.registeredFiles.isEmpty());
    QCOMPARE(outcome.rebuilds, 0);
}

void tst_BadFonts::installBetweenGoodFiles_data()
{
    addRows();
}

void tst_BadFonts::installBetweenGoodFiles()
{
    QFETCH(QString, path);
    QFETCH(Route, route);
    QFETCH(Damage, damage);
    QFETCH(bool, acceptable);

    const QString first = fixturePath(QStringLiteral("install/FixtureInstallA.ttf"));
    const QString last = fixturePath(QStringLiteral("install/FixturePair.ttc"));
    auto window = shownWindow();
    const Outcome outcome = install(*window, {first, path, last}, route, damage, path);

    QCOMPARE(m_pipeOpenedByReader.load(), 0);
    QMap<QString, QString> expected{{QStringLiteral("Fixture Install A"), first},
                                    {QStringLiteral("Fixture Pair One"), last},
                                    {QStringLiteral("Fixture Pair Two"), last}};
    QStringList files{first, last};
    if (acceptable) {
        expected.insert(QStringLiteral("Fixture Install B"), path);
        files << path;
    }
    files.sort();
    QCOMPARE(outcome.status, QString::fromUtf8("成功安装 %1 个字体文件").arg(files.size()));
    QCOMPARE(outcome.registry, expected);
    QCOMPARE(outcome.registeredFiles, files);
    QCOMPARE(outcome.rebuilds, 1);

    // The good files are usable: the list shows their families.
    auto *list = child<QListWidget>(window.get(), "fontList");
    for (const QString &family : expected.keys())
        QCOMPARE(list->findItems(family, Qt::MatchExactly).size(), 1);
}

QUILLARY_TEST_MAIN(tst_BadFonts)
#include "tst_badfonts.moc"
