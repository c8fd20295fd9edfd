/*
 * Shared helpers for the widget and process tests: dialogs built in a known state, the program run
 * as a child process whose output lines are read, fixture fonts added and removed, tmpfs folders
 * mounted and unmounted, and checks of what a button opened. A test queues answers on a
 * DialogAnswerer before pressing a button, then reads its errors, pending answers and seen
 * dialogs. The comparison helpers turn these into a difference text that is empty when everything
 * matched. After changing application fonts, the font helpers ask for the families so that later
 * queries see the change. TmpfsMounts remembers each mount it made and undoes them when it is
 * destroyed.
 */
#include "testhelpers.h"

#include "testsupport.h"

#include "aboutdialog.h"
#include "widgets/addtagdialog.h"
#include "widgets/charmapdialog.h"
#include "widgets/comparedialog.h"
#include "widgets/fontdoctordialog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QFontDatabase>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QProcess>

namespace quillary::test {

// Returns the named dialog, ready for appearance checks and owned by the caller. Gives nullptr for
// an unknown name, or for a font doctor still scanning after 30 seconds.
std::unique_ptr<QDialog> makeDialogForChecks(const QString &name, QWidget *parent)
{
    if (name == QLatin1String("charMap")) {
        auto charMap = std::make_unique<quillary::CharMapDialog>(
            QStringLiteral("Fixture Variable"), QStringLiteral("Fixture Variable"), parent);
        // Every check starts from the same character.
        charMap->goTo(U'A');
        return charMap;
    }
    if (name == QLatin1String("doctor")) {
        quillary::DoctorOptions options;
        options.checkedFolders = {fixturePath(QStringLiteral("typography"))};
        auto doctor = std::make_unique<quillary::FontDoctorDialog>(options, parent);
        // The dialog's contents are checked only after the scan ends; a scan that never ends gives
        // nullptr rather than a half-filled dialog.
        if (!QTest::qWaitFor([&] { return !doctor->isScanning(); }, 30000))
            return nullptr;
        return doctor;
    }
    if (name == QLatin1String("compare")) {
        auto compare = std::make_unique<quillary::CompareDialog>(QStringLiteral("compare"), parent);
        // Two fixture families give the comparison a fixed pair of samples.
        compare->setSamples(QStringLiteral("Sample"),
                            {{QStringLiteral("Fixture Variable"), QStringLiteral("details"), {}},
                             {QStringLiteral("Fixture Features"), QStringLiteral("details"), {}}},
                            QString(), {});
        return compare;
    }
    if (name == QLatin1String("about"))
        return std::make_unique<AboutDialog>(parent);
    if (name == QLatin1String("addTag"))
        return std::make_unique<AddTagDialog>(parent);
    return nullptr;
}

// The program starts at once with only the given environment. Its standard error goes straight to
// the test's own, so waitForLine reads standard output alone.
ProgramRun::ProgramRun(const QString &program, const QStringList &arguments,
                       const QProcessEnvironment &environment)
{
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start(program, arguments);
}

ProgramRun::~ProgramRun()
{
    // A child still running is killed so no test leaves a process behind; the wait is capped at 5
    // seconds.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

// Reads whole lines until one starts with prefix and returns it trimmed; earlier lines are
// dropped. On timeout, or once the process has ended with nothing left to read, it returns an
// empty string. With prefix "DONE" and output "READY x" then "DONE favorite", it returns "DONE
// favorite".
QString ProgramRun::waitForLine(const QString &prefix, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith(prefix))
                return line;
        }
        // Checked only after the buffered lines are drained, so output written just before exit is
        // still searched.
        if (m_process.state() == QProcess::NotRunning && !m_process.canReadLine())
            return QString();
        // Waits at most 100 ms, so the overall timeout is checked again even when no output comes.
        m_process.waitForReadyRead(100);
    }
    return QString();
}

bool ProgramRun::finish(int timeoutMs)
{
    // True only if the process ends in time, was not killed and did not crash, and returned 0.
    return m_process.waitForFinished(timeoutMs) && m_process.exitStatus() == QProcess::NormalExit
           && m_process.exitCode() == 0;
}

void ProgramRun::killHard()
{
    // On Unix kill sends SIGKILL, so the child runs no clean-up; the wait lets its end be seen.
    m_process.kill();
    m_process.waitForFinished(10000);
}

void FreshSettingsTest::init()
{
    clearSettings();
}

bool onMachineFonts()
{
    // Only whether the variable is set counts, not its value.
    return qEnvironmentVariableIsSet("QUILLARY_TEST_SYSTEM_FONTS");
}

void addFontDatabaseFamilyRows()
{
    // One data row per family the database lists, each row named after its family.
    QTest::addColumn<QString>("family");
    // Generic names ("Sans Serif", "Serif", "Monospace") are listed too.
    for (const QString &family : QFontDatabase::families())
        QTest::newRow(family.toUtf8().constData()) << family;
}

void removeApplicationFonts()
{
    QFontDatabase::removeAllApplicationFonts();
    // Asking for the families makes the database answer again without the removed fonts.
    QFontDatabase::families();
}

void reloadFontDatabase()
{
    // Adding and then removing a fixture font reloads the database; the fixture does not stay
    // registered.
    const int id = QFontDatabase::addApplicationFont(fixturePath("install/FixtureInstallC.otf"));
    if (id == -1) {
        failTest(QStringLiteral("cannot add the fixture that reloads the font database"));
        return;
    }
    QFontDatabase::removeApplicationFont(id);
    QFontDatabase::families();
}

ScopedApplicationFont::ScopedApplicationFont(const QString &fixture)
    : m_id(QFontDatabase::addApplicationFont(fixturePath(fixture)))
{
    // A failed add fails the test and leaves m_id negative, so the destructor removes nothing.
    if (m_id < 0)
        failTest(QStringLiteral("cannot add the fixture font ") + fixture);
}

ScopedApplicationFont::~ScopedApplicationFont()
{
    if (m_id >= 0)
        QFontDatabase::removeApplicationFont(m_id);
}

QString copyOfFixture(const QString &fixture, const QString &name)
{
    // Each call gets a folder of its own under the test home, so copies with the same name never
    // collide: the first call uses fixture-copies/1, the second fixture-copies/2.
    static int copies = 0;
    const QString folder = homePath() + QStringLiteral("/fixture-copies/%1").arg(++copies);
    const QString copy = folder + QLatin1Char('/') + name;
    if (QDir().mkpath(folder) && QFile::copy(fixturePath(fixture), copy))
        return copy;
    failTest(QStringLiteral("cannot copy %1 to %2").arg(fixture, copy));
    return QString();
}

TmpfsMounts::~TmpfsMounts()
{
    unmountAll();
}

// Mounts a tmpfs with the given options on folder, creating the folder first. On failure, error
// receives mount's standard error, or the process error text if mount printed nothing.
bool TmpfsMounts::mount(const QString &folder, const QString &options, QString *error)
{
    QDir().mkpath(folder);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                          QStringLiteral("-o"), options, QStringLiteral("tmpfs"),
                                          folder});
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit
        || mount.exitCode() != 0) {
        if (error) {
            *error = QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
            if (error->isEmpty())
                *error = mount.errorString();
        }
        return false;
    }
    // Only mounts that succeeded are recorded, so unmountAll undoes exactly those.
    m_folders << folder;
    return true;
}

bool TmpfsMounts::remount(const QString &folder, const QString &options)
{
    // Changes the options of an existing mount in place, such as switching it to read-only after
    // files were written.
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-o"), QStringLiteral("remount,") + options, folder})
           == 0;
}

void TmpfsMounts::unmountAll()
{
    // The unmount results are not checked; the list is cleared either way.
    for (const QString &folder : std::as_const(m_folders))
        QProcess::execute(QStringLiteral("umount"), {folder});
    m_folders.clear();
}

// Returns the data codes of the checked language entries, in menu order.
QStringList checkedLanguages(const QWidget &window)
{
    QStringList checked;
    for (QAction *action : headerMenu(window)->actions()) {
        // The languages are the menu's one group; its other checked entries are settings.
        if (action->actionGroup() && action->isChecked())
            checked << action->data().toString();
    }
    return checked;
}

// Hidden rows are left out; the order is the list's row order.
QStringList visibleFamilies(QListWidget *list)
{
    QStringList visible;
    for (int row = 0; row < list->count(); ++row) {
        if (!list->isRowHidden(row))
            visible << list->item(row)->text();
    }
    return visible;
}

StringSet visibleFamilySet(QListWidget *list)
{
    const QStringList visible = visibleFamilies(list);
    return StringSet(visible.begin(), visible.end());
}

// Builds the text the file dialog's name field takes: one path as it is, several each in double
// quotes and separated by spaces, for example "/a.ttf" "/b.ttf".
QString fileDialogEntry(const QStringList &paths)
{
    if (paths.size() == 1)
        return paths.first();
    QStringList quoted;
    for (const QString &path : paths)
        quoted << QLatin1Char('"') + path + QLatin1Char('"');
    return quoted.join(QLatin1Char(' '));
}

bool pickInFileDialog(QWidget *widget, const QStringList &paths)
{
    // Any other dialog is rejected so it cannot block the test, and the pick is reported as
    // failed.
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    if (!dialog) {
        static_cast<QDialog *>(widget)->reject();
        return false;
    }
    // Fills the name field and accepts, as a user typing the paths would.
    child<QLineEdit>(dialog, QStringLiteral("fileNameEdit"))->setText(fileDialogEntry(paths));
    static_cast<QDialog *>(dialog)->accept();
    return true;
}

void clearCurrentFamily(QWidget &window)
{
    auto *list = child<QListWidget>(&window, QStringLiteral("fontList"));
    // A row still current afterwards would make the no-selection checks meaningless, so it fails
    // the test.
    list->setCurrentItem(nullptr);
    if (list->currentItem())
        failTest(QStringLiteral("a row of the font list stays current"));
}

// Presses the button with no family selected. Returns an empty string only if exactly one warning
// asking to choose a font appeared; otherwise it describes what differed.
QString differenceFromNoFamilyWarning(QWidget &window, const QString &button)
{
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, button), Qt::LeftButton);
    if (!QTest::qWaitFor([&answerer] { return answerer.pending() == 0; }))
        return QStringLiteral("the button showed no message box");
    return differenceFromOneDialog(answerer, QStringLiteral("警告"),
                                   QStringLiteral("请先选择一种字体"), QMessageBox::Warning);
}

void openDialog(QWidget &window, const QString &button, OpenedDialog &seen,
                const std::function<bool(QDialog *)> &read)
{
    DialogAnswerer answerer;
    QPointer<QDialog> dialog;
    // Records title, size, modality and parent only when read accepts the dialog, then rejects it
    // if still open so that click() returns.
    answerer.answerWith([&seen, &dialog, &read](QWidget *widget) {
        dialog = qobject_cast<QDialog *>(widget);
        if (dialog && read(dialog)) {
            seen.opened = true;
            seen.title = dialog->windowTitle();
            seen.size = dialog->size();
            seen.modal = dialog->isModal();
            seen.parent = dialog->parentWidget();
        }
        if (widget->isVisible())
            static_cast<QDialog *>(widget)->reject();
    });
    child<QPushButton>(&window, button)->click();
    // The QPointer becomes null once the dialog is deleted, so closed tells whether closing it
    // also destroyed it.
    seen.closed = dialog.isNull();
    seen.problems = answerer.errors();
    // An answer still pending means the click showed no dialog.
    if (answerer.pending() != 0)
        seen.problems << QStringLiteral("the button opened no dialog");
}

// Lists each way the opened dialog differs from what was expected, joined with "; "; an empty text
// means it matched.
QString differenceFromModalDialog(const OpenedDialog &seen, const QString &title, const QSize &size,
                                  const QWidget *parent)
{
    QStringList differences = seen.problems;
    if (!seen.opened)
        differences << QStringLiteral("no dialog of the kind expected opened");
    if (!seen.closed)
        differences << QStringLiteral("the dialog outlived its closing");
    if (seen.title != title)
        differences << QStringLiteral("title \"%1\", not \"%2\"").arg(seen.title, title);
    if (seen.size != size) {
        differences << QStringLiteral("size %1x%2, not %3x%4")
                           .arg(seen.size.width())
                           .arg(seen.size.height())
                           .arg(size.width())
                           .arg(size.height());
    }
    if (!seen.modal)
        differences << QStringLiteral("not modal");
    if (seen.parent != parent)
        differences << QStringLiteral("another parent");
    return differences.join(QStringLiteral("; "));
}

void checkAnswered(const DialogAnswerer &answerer)
{
    // QVERIFY2 and QCOMPARE return only from this helper on failure, so a caller that must stop
    // has to check for failure itself.
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join(QLatin1Char('\n'))));
    QCOMPARE(answerer.pending(), 0);
}

QString differenceFromOneDialog(const DialogAnswerer &answerer, const QString &title,
                                const QString &text, QMessageBox::Icon icon)
{
    // Answerer errors and leftover answers are reported first and alone, before any dialog is
    // compared.
    if (!answerer.errors().isEmpty())
        return answerer.errors().join(QLatin1Char('\n'));
    if (answerer.pending() != 0)
        return QStringLiteral("%1 answers left over").arg(answerer.pending());
    // Exactly one dialog must have been seen before its title, text and icon are compared.
    if (answerer.seen().size() != 1)
        return QStringLiteral("%1 dialogs seen, not one").arg(answerer.seen().size());
    const DialogAnswerer::Seen &seen = answerer.seen().first();
    QStringList differences;
    if (seen.title != title)
        differences << QStringLiteral("title \"%1\", not \"%2\"").arg(seen.title, title);
    if (seen.text != text)
        differences << QStringLiteral("text \"%1\", not \"%2\"").arg(seen.text, text);
    if (seen.icon != icon)
        differences << QStringLiteral("icon %1, not %2").arg(int(seen.icon)).arg(int(icon));
    return differences.join(QStringLiteral("; "));
}

} // namespace quillary::test
