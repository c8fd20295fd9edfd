#ifndef QUILLARY_TESTHELPERS_H
#define QUILLARY_TESTHELPERS_H

// Set-ups and checks that many test executables share beyond the environment of testsupport.h:
// fresh settings per test function, the font database's application fonts, small file systems
// of their own, and what the dialogs of a test said.

#include <QMap>
#include <QMessageBox>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QDialog;
class QListWidget;

namespace quillary::test {

class DialogAnswerer;

// Tags by family, and a set of names (families, tags), as the tag store keeps them.
using TagMap = QMap<QString, QSet<QString>>;
using StringSet = QSet<QString>;

// A run of one of the tests' second programs (a window of the program, a user of the face
// cache), its errors on this process's error channel; killed when it outlives the run.
class ProgramRun
{
public:
    ProgramRun(const QString &program, const QStringList &arguments,
               const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~ProgramRun();
    ProgramRun(const ProgramRun &) = delete;
    ProgramRun &operator=(const ProgramRun &) = delete;

    // The first line of output that starts with prefix, waiting up to timeoutMs in all; empty
    // when the program ended or the time ran out first.
    QString waitForLine(const QString &prefix, int timeoutMs = 60000);
    // Whether it ended within timeoutMs, normally and with exit code 0.
    bool finish(int timeoutMs = 60000);
    // SIGKILL: no close event, no destructor, nothing saved on the way out.
    void killHard();

private:
    QProcess m_process;
};

// One of the window's dialogs, made over parent as the window makes it and filled with fixture
// data, for checks that walk a dialog's controls: "charMap" (Fixture Variable, on 'A'),
// "doctor" (its scan of the typography fixtures over), "compare" (two fixture families),
// "about" or "addTag". Not shown yet; null for another name or a scan that never ends.
std::unique_ptr<QDialog> makeDialogForChecks(const QString &name, QWidget *parent);

// A test class whose every test function starts without settings files, as a first run does.
// Qt Test runs the init() of a base class as its own when the test class has none.
class FreshSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
};

// Whether the test runs over the machine's own fonts (QUILLARY_TEST_SYSTEM_FONTS) instead of
// the fixtures: checks that name fixtures then have nothing to look at.
bool onMachineFonts();

// A column "family" and a row for every family of the font database, named after it.
void addFontDatabaseFamilyRows();

// Every application font goes, and the font database is read again, so that the next lookup
// no longer lists what they added.
void removeApplicationFonts();

// Makes the toolkit read fontconfig's configuration again, as it does when an application font
// comes and goes, so that it sees files added or rejected outside the process. Fails the running
// test when the fixture font it uses for this cannot be added.
void reloadFontDatabase();

// A fixture font added to the font database while this lives; the running test fails when it
// cannot be added.
class ScopedApplicationFont
{
public:
    Q_DISABLE_COPY(ScopedApplicationFont)
    explicit ScopedApplicationFont(const QString &fixture);
    ~ScopedApplicationFont();

    bool isAdded() const { return m_id >= 0; }

private:
    int m_id = -1;
};

// A copy of the fixture font named name, in a folder of its own under the temporary home; an
// empty string (after failing the running test) when it cannot be made.
QString copyOfFixture(const QString &fixture, const QString &name);

// Small file systems mounted for a test (root writes through any permission bits, so a folder
// that cannot be written is a file system mounted read-only or too small); all are unmounted
// by unmountAll() and when this goes.
class TmpfsMounts
{
public:
    Q_DISABLE_COPY(TmpfsMounts)
    TmpfsMounts() = default;
    ~TmpfsMounts();

    // Mounts a tmpfs with options ("size=64k", "ro") on folder, making the folder first. On
    // failure, error (when given) says why.
    bool mount(const QString &folder, const QString &options, QString *error = nullptr);
    // Mounts folder again with other options ("ro", "rw").
    static bool remount(const QString &folder, const QString &options);
    void unmountAll();

private:
    QStringList m_folders;
};

// The language codes of the header menu's checked entries.
QStringList checkedLanguages(const QWidget &window);

// The texts of the list's rows that are not hidden, in order.
QStringList visibleFamilies(QListWidget *list);
// The same as a set.
StringSet visibleFamilySet(QListWidget *list);

// What a user types into the file name box of Qt's own file dialog to pick paths: a single path
// as it is, several as a list of quoted names (selectFile() alone leaves the dialog waiting).
QString fileDialogEntry(const QStringList &paths);

// Types paths into widget, Qt's own file dialog, and accepts it; any other dialog is rejected and
// false comes back.
bool pickInFileDialog(QWidget *widget, const QStringList &paths);

// Leaves no row of the window's font list current; fails the running test when one still is.
void clearCurrentFamily(QWidget &window);

// Clicks the window's button named button, answers the message box that comes, and says what
// differs from the one warning that asks for a family first (empty when nothing does).
QString differenceFromNoFamilyWarning(QWidget &window, const QString &button);

// What a test reads of a dialog that a button of the window opens, copied out before the dialog
// closes: a check that failed inside the answer would leave the dialog open.
struct OpenedDialog
{
    bool opened = false; // a dialog opened and read() took it
    QString title;
    QSize size;
    bool modal = false;
    QWidget *parent = nullptr;
    bool closed = false;  // the dialog was gone once the button's click returned
    QStringList problems; // what went wrong answering
};

// Clicks the button of window named button and hands the dialog that opens to read, which copies
// what the test checks and says whether it is the dialog expected; then closes the dialog unless
// read did, and fills in what every dialog has.
void openDialog(QWidget &window, const QString &button, OpenedDialog &seen,
                const std::function<bool(QDialog *)> &read);

// What differs between seen and a modal dialog of parent with this title and size that opened,
// was read and was gone once it closed, with nothing wrong while answering; empty when nothing
// does.
QString differenceFromModalDialog(const OpenedDialog &seen, const QString &title, const QSize &size,
                                  const QWidget *parent);

// Fails the running test when answerer met a problem or an answer was left over.
void checkAnswered(const DialogAnswerer &answerer);

// What differs between what answerer met and one dialog of this title, text and icon (NoIcon
// for a dialog other than a message box) answered without a problem and no answer left over;
// empty when nothing does.
QString differenceFromOneDialog(const DialogAnswerer &answerer, const QString &title,
                                const QString &text, QMessageBox::Icon icon);

} // namespace quillary::test

#endif // QUILLARY_TESTHELPERS_H
