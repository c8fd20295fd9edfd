/*
 * Builds the isolated environment that every test executable runs in and implements the shared
 * lookups, dialog answering and window access declared in testsupport.h. All paths hang off one
 * temporary home made on first use, and prepareEnvironment() must run before the QApplication
 * exists so that the platform, fontconfig and QSettings see it. Lookups that find nothing fail the
 * running test through qFail and hand back detached objects, so later lines do not crash.
 * DialogAnswerer queues answers that a 20 ms timer hands, in order, to each new modal widget.
 * MainWindowTestAccess reads and sets the window's private members directly.
 */
#include "testsupport.h"

#include "core/resources.h"
#include "core/similarity/appearanceindex.h"
#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "core/familytags.h"
#include "core/tagstoreedit.h"
#include "mainwindow.h"
#include "window/familyfilter.h"
#include "window/propertyfilter.h"
#include "window/headermenu.h"
#include "window/languageswitcher.h"
#include "window/windowsettings.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

namespace quillary::test {

namespace {

// Made once, on the first call. homePath(), configHome() and every path built from them share this
// one folder for the whole process. QTemporaryDir fills in the XXXXXX part, so parallel
// executables get separate homes.
QTemporaryDir *temporaryHome()
{
    static QTemporaryDir *home = [] {
        auto *dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/quillary-test-XXXXXX"));
        dir->setAutoRemove(true);
        return dir;
    }();
    return home;
}

// A value the caller already exported stays as it is, so a run can pick another platform or font
// configuration.
void setIfUnset(const char *name, const QByteArray &value)
{
    if (qEnvironmentVariableIsEmpty(name))
        qputenv(name, value);
}

QString configHome()
{
    return homePath() + QStringLiteral("/config");
}

} // namespace

void prepareEnvironment()
{
    const QString home = homePath();
    for (const char *sub : {"config", "data", "cache", "runtime"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    // XDG base directory rules want the runtime folder readable only by its owner (0700); Qt warns
    // about a runtime folder with other permissions.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Settings and file-dialog state always go to the temporary home: a test must never touch
    // the settings of the person running it.
    qputenv("HOME", home.toLocal8Bit());
    // Unlike the platform and font settings below, these are overwritten even when set, so no
    // caller can point a test at real settings.
    qputenv("XDG_CONFIG_HOME", configHome().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());

    setIfUnset("QT_QPA_PLATFORM", "offscreen");
    // QUILLARY_TEST_SYSTEM_FONTS keeps the machine's own font configuration, for the one check
    // that compares two ways of measuring over every installed font; all else sees the fixtures.
    if (!qEnvironmentVariableIsSet("QUILLARY_TEST_SYSTEM_FONTS"))
        setIfUnset("FONTCONFIG_FILE", QByteArray(QUILLARY_FIXTURE_DIR "/fonts.conf"));
    // Runs last, once every variable it might read is in place.
    quillary::ensureResources();
}

void seedTagStore(const QMap<QString, QSet<QString>> &tags, const QSet<QString> &favorites)
{
    // With XDG_CONFIG_HOME pointing into the temporary home, this file lies there too, so
    // clearSettings() wipes what is seeded here.
    QSettings settings = quillary::WindowSettings::open();
    quillary::writeTagStore(settings, tags, favorites);
}

void failLookup(const char *what, const QString &name, QObject *placeholder)
{
    // A stand-in lives as long as the process: the failed test may still hold it. Widgets are
    // left for the process's end, since deleting one after the application object is unsafe.
    static QObject keeper;
    // Widgets are not reparented. Any other object becomes a child of the static keeper and is
    // deleted with it at process exit.
    if (!placeholder->isWidgetType())
        placeholder->setParent(&keeper);
    // For example, what "QLabel" and name "state" give the message: no QLabel named "state".
    const QByteArray message = QByteArray("no ") + what + " named \"" + name.toUtf8() + '"';
    // The failure is reported at this file and line, not at the caller's.
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

QListWidgetItem *familyItem(QListWidget *list, const QString &family)
{
    // A null list counts as zero matches, so it fails like a missing family.
    const QList<QListWidgetItem *> found =
        list ? list->findItems(family, Qt::MatchExactly) : QList<QListWidgetItem *>();
    // Exactly one exact match is needed; duplicate rows fail the same way as no row.
    if (found.size() == 1)
        return found.first();
    // The item belongs to a new list that nothing shows. Callers compare item->listWidget() with
    // their own list to tell a found row from this one, as familyRow and selectFamily do.
    auto *placeholder = new QListWidget;
    auto *item = new QListWidgetItem(family, placeholder);
    // For example, two rows named "Fixture Look Sans" give: 2 rows show the family "Fixture Look
    // Sans", not one.
    failTest(QStringLiteral("%1 rows show the family \"%2\", not one").arg(found.size()).arg(family));
    return item;
}

int familyRow(QListWidget *list, const QString &family)
{
    QListWidgetItem *item = familyItem(list, family);
    // The detached item's list differs from list, so a failed lookup yields -1 and never a row of
    // an unrelated list.
    return item->listWidget() == list ? list->row(item) : -1;
}

QListWidgetItem *selectFamily(MainWindow &window, const QString &family)
{
    auto *list = child<QListWidget>(&window, QStringLiteral("fontList"));
    QListWidgetItem *item = familyItem(list, family);
    // Only a real row becomes current; after a failed lookup the list's selection is left
    // untouched.
    if (item->listWidget() == list)
        list->setCurrentItem(item);
    return item;
}

QMenu *headerMenu(const QWidget &window)
{
    const auto *button = window.findChild<QPushButton *>(QStringLiteral("menuButton"));
    // A missing button and a button without a menu both reach the failure, each with its own
    // message.
    if (QMenu *menu = button ? button->menu() : nullptr)
        return menu;
    failTest(button ? QStringLiteral("the menu button has no menu")
                    : QStringLiteral("no QPushButton named \"menuButton\""));
    // Left for the process's end, as the stand-ins of child<T> are.
    return new QMenu;
}

QStringList rowTexts(MainWindow &window)
{
    auto *list = child<QListWidget>(&window, QStringLiteral("fontList"));
    QStringList texts;
    // Walks every row by index, hidden ones included.
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

QString statusText(MainWindow &window)
{
    // A missing label fails the test, and the text then comes from a new, default-constructed
    // label.
    return child<QLabel>(&window, QStringLiteral("state_abel"))->text();
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // qFatal ends the whole executable, not just the running test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(text);
}

void showExposed(QWidget *window)
{
    window->show();
    // qWaitForWindowExposed gives up after its default timeout and returns false.
    if (!QTest::qWaitForWindowExposed(window))
        failTest(QStringLiteral("window \"%1\" not exposed").arg(window->objectName()));
}

void failTest(const QString &message)
{
    QTest::qFail(message.toUtf8().constData(), __FILE__, __LINE__);
}

QString homePath()
{
    return temporaryHome()->path();
}

void clearSettings()
{
    QDir config(configHome());
    // removeRecursively deletes the config folder itself, so it is made again, empty, for the next
    // window.
    config.removeRecursively();
    QDir().mkpath(configHome());
}

QString settingsFilePath(const QString &organisation, const QString &application)
{
    // For example, ("Org", "App") gives <home>/config/Org/App.conf, where QSettings' native format
    // on Unix keeps it under XDG_CONFIG_HOME.
    return configHome() + QLatin1Char('/') + organisation + QLatin1Char('/') + application
           + QStringLiteral(".conf");
}

QString fixturePath(const QString &relative)
{
    return QStringLiteral(QUILLARY_FIXTURE_DIR) + QLatin1Char('/') + relative;
}

const QStringList LookFamilies = {
    QStringLiteral("Fixture Look Sans"),  QStringLiteral("Fixture Look Twin"),
    QStringLiteral("Fixture Look Serif"), QStringLiteral("Fixture Look Wide"),
    QStringLiteral("Fixture Look Mono"),  QStringLiteral("Fixture Look Hebrew"),
    QStringLiteral("Fixture Look Symbols")};

QString lookFile(const QString &family)
{
    // Spaces are dropped from the family: "Fixture Look Sans" gives
    // appearance/FixtureLookSans.ttf.
    return fixturePath(QStringLiteral("appearance/") + QString(family).remove(QLatin1Char(' '))
                       + QStringLiteral(".ttf"));
}

DialogAnswerer::DialogAnswerer()
{
    // The timer starts here, so answers armed at any later time are picked up within a tick or
    // two.
    m_timer.setInterval(20);
    connect(&m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer.start();
}

DialogAnswerer::~DialogAnswerer() = default;

template <typename Dialog>
Dialog *DialogAnswerer::expect(QWidget *widget, const char *kind)
{
    // qobject_cast also accepts subclasses of Dialog.
    if (auto *dialog = qobject_cast<Dialog *>(widget))
        return dialog;
    m_errors << QStringLiteral("expected %1, got %2")
                    .arg(QLatin1String(kind), QString::fromLatin1(widget->metaObject()->className()));
    // Rejecting the unexpected dialog closes it, so the action that opened it returns and the test
    // can report the error.
    static_cast<QDialog *>(widget)->reject();
    return nullptr;
}

void DialogAnswerer::answerWith(std::function<void(QWidget *)> answer)
{
    // Answers are used first in, first out; poll() takes them from the front.
    m_answers.append(std::move(answer));
}

void DialogAnswerer::answerMessageBox(QMessageBox::StandardButton button)
{
    answerWith([this, button](QWidget *widget) {
        auto *box = expect<QMessageBox>(widget, "a message box");
        if (!box)
            return;
        // Recorded before any button is pressed, so seen() holds the box even when answering it
        // fails.
        m_seen.append({QStringLiteral("QMessageBox"), box->windowTitle(), box->text(), box->icon()});
        // QMessageBox::button() gives null when the box has no such standard button.
        QAbstractButton *target = box->button(button);
        if (!target) {
            m_errors << QStringLiteral("message box \"%1\" has no button %2")
                            .arg(box->text())
                            .arg(int(button));
            box->reject();
            return;
        }
        target->click();
    });
}

void DialogAnswerer::answerInput(const QString &text, bool accept)
{
    answerWith([this, text, accept](QWidget *widget) {
        auto *dialog = expect<QInputDialog>(widget, "an input dialog");
        if (!dialog)
            return;
        m_seen.append({QStringLiteral("QInputDialog"), dialog->windowTitle(), dialog->labelText(),
                       QMessageBox::NoIcon});
        // The text is set even when the dialog is then rejected.
        if (auto *edit = dialog->findChild<QLineEdit *>())
            edit->setText(text);
        if (!accept) {
            dialog->reject();
            return;
        }
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        // Clicking OK goes through the button box as a user's press would; accept() is the
        // fallback when there is no OK button.
        if (buttons && buttons->button(QDialogButtonBox::Ok))
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            dialog->accept();
    });
}

void DialogAnswerer::answerFileDialog(const QStringList &paths)
{
    answerWith([this, paths](QWidget *widget) {
        auto *dialog = expect<QFileDialog>(widget, "a file dialog");
        if (!dialog)
            return;
        // The name filters, joined by ";;", stand in the text field of the record.
        m_seen.append({QStringLiteral("QFileDialog"), dialog->windowTitle(),
                       dialog->nameFilters().join(QStringLiteral(";;")), QMessageBox::NoIcon});
        if (paths.isEmpty()) {
            dialog->reject();
            return;
        }
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(fileDialogEntry(paths));
        else
            m_errors << QStringLiteral("file dialog without fileNameEdit");
        // The file name box is filled first, since the dialog's accept() takes its selection from
        // there.
        static_cast<QDialog *>(dialog)->accept();
    });
}

void DialogAnswerer::poll()
{
    // With nothing queued, modal widgets are left alone, so a dialog that no test expects stays
    // open.
    if (m_answers.isEmpty())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    // m_lastAnswered keeps the same dialog from being handed a second answer while it is still
    // closing. The QPointer goes null once that dialog is deleted.
    if (!modal || !modal->isVisible() || modal == m_lastAnswered)
        return;
    // The progress of long work on a slow run is not one of the dialogs a test answers.
    if (modal->objectName() == QLatin1String("slicedWorkProgress"))
        return;
    m_lastAnswered = modal;
    auto answer = m_answers.takeFirst();
    // Answer from a timer of its own: an answer may open the next dialog inside it (a save
    // dialog's overwrite question opens inside accept()), and the polling timer does not fire
    // again while its own slot is still running.
    QPointer<QWidget> target(modal);
    // If the dialog is gone before this runs, the answer is dropped. It has already left the
    // queue, so pending() no longer counts it.
    QTimer::singleShot(0, this, [target, answer = std::move(answer)] {
        if (target)
            answer(target);
    });
}

OpenedUrls::OpenedUrls()
{
    // QDesktopServices::openUrl calls the slot named openUrl on this object for each "file" URL.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
}

OpenedUrls::~OpenedUrls()
{
    // Removes the handler, so file URLs go back to the desktop's default handling.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

const QMap<QString, QString> &MainWindowTestAccess::installedFontFiles(const MainWindow &window)
{
    // These references point into the window's own members and stay valid only while the window
    // lives.
    return window.m_installedFonts.files();
}

const QMap<QString, QSet<QString>> &MainWindowTestAccess::fontTags(const MainWindow &window)
{
    return window.m_tags->tags();
}

const QSet<QString> &MainWindowTestAccess::favoriteFonts(const MainWindow &window)
{
    return window.m_tags->favorites();
}

const QMap<QString, QList<int>> &MainWindowTestAccess::fontFileIds(const MainWindow &window)
{
    return window.m_installedFonts.ids();
}

QString MainWindowTestAccess::currentLanguage(const MainWindow &window)
{
    return window.m_language->current();
}

QStringList MainWindowTestAccess::findSimilarFonts(MainWindow &window, const QString &family)
{
    return window.findSimilarFonts(family);
}

bool MainWindowTestAccess::backgroundWorkDone(MainWindow &window)
{
    // True only when the appearance index is neither working nor incomplete and the property
    // filter is not reading.
    return !window.m_appearances->isWorking() && window.m_appearances->isComplete()
           && !window.m_filter->properties().isReading();
}

void MainWindowTestAccess::setFontTags(MainWindow &window, const QMap<QString, QSet<QString>> &tags)
{
    window.m_tags->setTags(tags);
}

void MainWindowTestAccess::setFavoriteFonts(MainWindow &window, const QSet<QString> &favorites)
{
    window.m_tags->setFavorites(favorites);
}

// Reading the store again after writing it makes what was written the store the window knows.
void MainWindowTestAccess::saveTagsAndFavorites(MainWindow &window)
{
    QSettings settings = quillary::WindowSettings::open();
    quillary::writeTagStore(settings, window.m_tags->tags(), window.m_tags->favorites());
    window.m_tags->open(settings.fileName());
    window.m_tags->noteOwnWrite();
}

void MainWindowTestAccess::loadFontList(MainWindow &window)
{
    window.loadFontList();
}

void MainWindowTestAccess::updateFontInfo(MainWindow &window, const QString &family)
{
    window.updateFontInfo(family);
}

} // namespace quillary::test
