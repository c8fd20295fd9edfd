/*
 * Checks that MainWindow restores its saved state, saves it again on close, builds and rebuilds
 * its header menu, and returns to first-start values on reset. Each restore test writes values
 * into the window's QSettings scope with store, then builds a MainWindow, which reads them at
 * construction, and checks widgets found by object name. Data rows cover out-of-range and unusable
 * stored values. Popup tests drive blocking menus from timers. Reset tests script message boxes
 * through DialogAnswerer. main sets up an offscreen screen before QApplication exists.
 */
#include "testsupport.h"

#include "core/settingskeys.h"
#include "mainwindow.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRect>
#include <QSettings>
#include <QSlider>
#include <QTimer>

#include <utility>

using namespace quillary::test;
namespace keys = quillary::settings;

namespace {

// Returns a new heap QSettings for the window's organization and application scope; the caller
// owns it, and both helpers below wrap it in QScopedPointer so each call opens and releases its
// own handle.
QSettings *windowScope()
{
    return new QSettings(QString(keys::Organization), QString(keys::Application));
}

using Values = QList<std::pair<QLatin1StringView, QVariant>>;

// Writes every pair into the window scope before the window under test is constructed, because
// MainWindow reads its stored values while it is being built.
void store(const Values &values)
{
    QScopedPointer<QSettings> settings(windowScope());
    for (const auto &[key, value] : values)
        settings->setValue(key, value);
    // Flushes before the handle is destroyed so the MainWindow built next reads these values from
    // storage.
    settings->sync();
}

// Reads one key back through a fresh handle, so the test sees what a close has written; an absent
// key gives an invalid QVariant.
QVariant stored(QLatin1StringView key)
{
    QScopedPointer<QSettings> settings(windowScope());
    return settings->value(key);
}

// The combo keeps each preset's sample text as UserRole item data rather than as the shown item
// text, so tests compare textEdit against this value.
QString presetText(const MainWindow &window, int index)
{
    // const_cast only adapts to child's non-const parameter; nothing here modifies the window.
    return child<QComboBox>(const_cast<MainWindow *>(&window), "presetComboBox")
        ->itemData(index, Qt::UserRole)
        .toString();
}

// Scans the current header menu by visible text and returns nullptr if no entry matches, for
// example when the text belongs to another language. The menu is replaced on a language change, so
// callers look entries up again instead of keeping a QAction.
QAction *menuAction(const MainWindow &window, const QString &text)
{
    for (QAction *action : headerMenu(window)->actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Counts rows that are not hidden; the search filter hides rows while count() keeps the full list,
// so visible below count() means a filter is active.
int visibleRows(QListWidget *list)
{
    int visible = 0;
    for (int row = 0; row < list->count(); ++row)
        if (!list->isRowHidden(row))
            ++visible;
    return visible;
}

} // namespace

// QTest runs the private slots in declaration order, and each _data slot supplies the rows for the
// slot of the same name without the suffix.
class tst_Settings : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void firstStartUsesTheDefaults();
    void restoresTextAndPreset_data();
    void restoresTextAndPreset();
    void restoresFontSize_data();
    void restoresFontSize();
    void restoresGeometry_data();
    void restoresGeometry();
    void closeSavesWhatTheNextStartRestores();

    void menuEntries();
    void menuIsRebuiltAndReplaced();
    void menuButtonPopsUpTheMenu();
    void languageChosenInThePoppedUpMenu();
    void menuEntriesRunTheirActions();

    void resetAnsweredNoChangesNothing();
    void resetAnsweredYesReturnsToAFirstStart();
};

// With nothing stored, the window must come up at 100,100 960x600, in zh_CN, at size 24, on preset
// 0 showing that preset's text.
void tst_Settings::firstStartUsesTheDefaults()
{
    MainWindow w;
    QCOMPARE(w.geometry(), QRect(100, 100, 960, 600));
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("zh_CN"));
    QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), 24);
    QCOMPARE(child<QComboBox>(&w, "presetComboBox")->currentIndex(), 0);
    // Guards the next comparison: an empty preset text would also match an empty text field and
    // let it pass without proving anything.
    QVERIFY(!presetText(w, 0).isEmpty());
    QCOMPARE(child<QLineEdit>(&w, "textEdit")->text(), presetText(w, 0));
    QCOMPARE(child<QLabel>(&w, "fontSizeLabel")->text(), QStringLiteral("字号: 24"));
}

// Valid stored indexes 0 to 4 are selected; out-of-range or non-numeric ones leave index 0. Only
// index 0 keeps the stored text, since selecting any other preset writes that preset's text over
// it. Example: row 2 gives combo index 2 and textEdit equal to presetText(w, 2).
void tst_Settings::restoresTextAndPreset_data()
{
    QTest::addColumn<QVariant>("presetIndex");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<bool>("keepsStoredText");

    QTest::newRow("first preset keeps the stored text") << QVariant(0) << 0 << true;
    QTest::newRow("another preset replaces the stored text") << QVariant(2) << 2 << false;
    QTest::newRow("last preset") << QVariant(4) << 4 << false;
    // With five presets the last index is 4, so 5 is out of range and the combo stays at 0 with
    // the stored text.
    QTest::newRow("index past the end is ignored") << QVariant(5) << 0 << true;
    QTest::newRow("negative index is ignored") << QVariant(-1) << 0 << true;
    // A string that is not a number is handled like an out-of-range index: index 0, stored text
    // kept.
    QTest::newRow("unusable index is ignored") << QVariant(QStringLiteral("two")) << 0 << true;
}

void tst_Settings::restoresTextAndPreset()
{
    QFETCH(QVariant, presetIndex);
    QFETCH(int, expectedIndex);
    QFETCH(bool, keepsStoredText);

    const QString text = QStringLiteral("stored sample 样本");
    store({{keys::PreviewLastText, text}, {keys::PreviewPresetIndex, presetIndex}});

    MainWindow w;
    QCOMPARE(child<QComboBox>(&w, "presetComboBox")->currentIndex(), expectedIndex);
    // Which text to expect depends on whether the preset selection overwrote the stored sample.
    QCOMPARE(child<QLineEdit>(&w, "textEdit")->text(),
             keepsStoredText ? text : presetText(w, expectedIndex));
}

// The stored size is clamped to 8 to 120, and a value that is not a number falls back to the
// default 24. Examples: 300 gives 120, and 3 or -40 give 8.
void tst_Settings::restoresFontSize_data()
{
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<int>("expected");

    QTest::newRow("within range") << QVariant(60) << 60;
    QTest::newRow("smallest") << QVariant(8) << 8;
    QTest::newRow("above the range is clamped") << QVariant(300) << 120;
    QTest::newRow("below the range is clamped") << QVariant(3) << 8;
    QTest::newRow("negative is clamped") << QVariant(-40) << 8;
    QTest::newRow("unusable falls back to the default") << QVariant(QStringLiteral("big")) << 24;
}

void tst_Settings::restoresFontSize()
{
    QFETCH(QVariant, size);
    QFETCH(int, expected);
    store({{keys::PreviewFontSize, size}});

    MainWindow w;
    QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), expected);
    // The language load resets the label to the form's text before the size is restored, and
    // the restore then writes the real size whenever it differs from the form's 24.
    QCOMPARE(child<QLabel>(&w, "fontSizeLabel")->text(),
             QStringLiteral("字号: %1").arg(expected));
}

// A stored rectangle is used only if it fits the 1920x1080 screen set up in main and is not below
// the window's minimum size; any other value gives the default 100,100 960x600. Example: 5000 wide
// exceeds 1920, so the default is used.
void tst_Settings::restoresGeometry_data()
{
    QTest::addColumn<QVariant>("geometry");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("stored rectangle") << QVariant(QRect(150, 120, 1000, 700))
                                      << QRect(150, 120, 1000, 700);
    // A place the window cannot take as it is goes to the default place.
    // The window may grow to the screen (the offscreen screen is wider than 1600).
    QTest::newRow("wider than the smallest window")
        << QVariant(QRect(10, 20, 1600, 700)) << QRect(10, 20, 1600, 700);
    QTest::newRow("wider than the screen")
        << QVariant(QRect(0, 0, 5000, 700)) << QRect(100, 100, 960, 600);
    // 300x200 is below the window's minimum size, so the rectangle cannot be used as stored.
    QTest::newRow("smaller than the window may be")
        << QVariant(QRect(10, 20, 300, 200)) << QRect(100, 100, 960, 600);
    QTest::newRow("16,777,215 pixels high")
        << QVariant(QRect(0, 0, 960, 16777215)) << QRect(100, 100, 960, 600);
    QTest::newRow("higher than the screen")
        << QVariant(QRect(0, 0, 1000, 1200)) << QRect(100, 100, 960, 600);
    // The origin 5000,5000 lies outside the only screen, which spans 0 to 1920 by 0 to 1080.
    QTest::newRow("on no screen")
        << QVariant(QRect(5000, 5000, 1000, 700)) << QRect(100, 100, 960, 600);
    QTest::newRow("unusable falls back to the default")
        << QVariant(QStringLiteral("not a rectangle")) << QRect(100, 100, 960, 600);
    // QRect() has zero size and counts as no usable geometry.
    QTest::newRow("empty rectangle falls back to the default")
        << QVariant(QRect()) << QRect(100, 100, 960, 600);
}

void tst_Settings::restoresGeometry()
{
    QFETCH(QVariant, geometry);
    QFETCH(QRect, expected);
    // Only geometry is stored; every other setting keeps its default.
    store({{keys::WindowGeometry, geometry}});

    MainWindow w;
    QCOMPARE(w.geometry(), expected);
}

// Round trip: the first window is changed and closed inside its own scope, so it is destroyed
// before the second window reads what it wrote.
void tst_Settings::closeSavesWhatTheNextStartRestores()
{
    const QString typed = QStringLiteral("typed before closing");
    {
        MainWindow w;
        w.setGeometry(QRect(40, 50, 1000, 650));
        child<QSlider>(&w, "fontSizeSlider")->setValue(72);
        child<QComboBox>(&w, "presetComboBox")->setCurrentIndex(3);
        child<QLineEdit>(&w, "textEdit")->setText(typed);
        // The stored values are read right after close(), while the first window still exists, so
        // close itself must write them.
        w.close();

        QCOMPARE(stored(keys::WindowGeometry).toRect(), QRect(40, 50, 1000, 650));
        // Language is saved even though it was never changed, holding the default zh_CN.
        QCOMPARE(stored(keys::Language).toString(), QStringLiteral("zh_CN"));
        QCOMPARE(stored(keys::PreviewLastText).toString(), typed);
        QCOMPARE(stored(keys::PreviewFontSize).toInt(), 72);
        QCOMPARE(stored(keys::PreviewPresetIndex).toInt(), 3);
    }
    // A new window built from what the first one saved.
    MainWindow w;
    QCOMPARE(w.geometry(), QRect(40, 50, 1000, 650));
    QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), 72);
    QCOMPARE(child<QComboBox>(&w, "presetComboBox")->currentIndex(), 3);
    // Preset 3 is restored after the text, so its own text wins.
    QCOMPARE(child<QLineEdit>(&w, "textEdit")->text(), presetText(w, 3));
}

// The header menu holds 23 entries in a fixed order: three checkable language entries in one
// exclusive group with only the current language checked, separators at 3, 6, 10, 17, 19 and 21,
// two toggles at 4 and 5, three font entries at 7 to 9, six collection entries at 11 to 16, then
// the specimen, reset and about entries.
void tst_Settings::menuEntries()
{
    MainWindow w;
    QMenu *menu = headerMenu(w);
    QVERIFY(menu);
    // The menu is a child of the window, so the window's destruction deletes it, and it is the
    // same menu the button opens.
    QCOMPARE(menu->parent(), static_cast<QObject *>(&w));
    auto *button = child<QPushButton>(&w, "menuButton");
    QCOMPARE(button->menu(), menu);
    // The stylesheet hides the button's drop-down arrow image.
    QCOMPARE(button->styleSheet(), QStringLiteral("QPushButton::menu-indicator { image: none; }"));

    const QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 23);
    const QStringList codes{"zh_CN", "zh_TW", "en_US"};
    const QStringList names{"简体中文", "繁體中文", "English"};
    QActionGroup *group = actions.at(0)->actionGroup();
    QVERIFY(group);
    QVERIFY(group->isExclusive());
    // Index 0 is zh_CN, the default language, so only it may be checked.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(actions.at(i)->text(), names.at(i));
        QVERIFY(actions.at(i)->isCheckable());
        QCOMPARE(actions.at(i)->data().toString(), codes.at(i));
        QCOMPARE(actions.at(i)->actionGroup(), group);
        QCOMPARE(actions.at(i)->isChecked(), i == 0);
    }
    QVERIFY(actions.at(3)->isSeparator());
    QCOMPARE(actions.at(4)->text(), QStringLiteral("为所有程序安装"));
    QVERIFY(actions.at(4)->isCheckable());
    QVERIFY(!actions.at(4)->isChecked());
    QCOMPARE(actions.at(5)->objectName(), QStringLiteral("ownFontNamesAction"));
    QCOMPARE(actions.at(5)->text(), QStringLiteral("以字体本身显示名称"));
    QVERIFY(actions.at(5)->isCheckable());
    QVERIFY(actions.at(5)->isChecked());
    QVERIFY(actions.at(6)->isSeparator());
    QCOMPARE(actions.at(7)->objectName(), QStringLiteral("disableFontsAction"));
    QCOMPARE(actions.at(7)->text(), QStringLiteral("停用"));
    QCOMPARE(actions.at(7)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+D")));
    QCOMPARE(actions.at(8)->objectName(), QStringLiteral("enableFontsAction"));
    QCOMPARE(actions.at(8)->text(), QStringLiteral("启用"));
    QCOMPARE(actions.at(9)->objectName(), QStringLiteral("fontDoctorAction"));
    QCOMPARE(actions.at(9)->text(), QStringLiteral("字体体检…"));
    QVERIFY(actions.at(10)->isSeparator());
    const char *collectionActions[] = {"saveCollectionAction",   "editCollectionAction",
                                       "renameCollectionAction", "deleteCollectionAction",
                                       "exportCollectionAction", "importCollectionAction"};
    // The collection entries occupy indexes 11 to 16 and are told apart by object name.
    for (int i = 0; i < 6; ++i)
        QCOMPARE(actions.at(11 + i)->objectName(), QLatin1String(collectionActions[i]));
    QVERIFY(actions.at(17)->isSeparator());
    QCOMPARE(actions.at(18)->text(), QStringLiteral("导出字体样张…"));
    QCOMPARE(actions.at(18)->objectName(), QStringLiteral("specimenAction"));
    QVERIFY(actions.at(19)->isSeparator());
    QCOMPARE(actions.at(20)->text(), QStringLiteral("一键重置"));
    QVERIFY(!actions.at(20)->isCheckable());
    QVERIFY(actions.at(21)->isSeparator());
    QCOMPARE(actions.at(22)->text(), QStringLiteral("关于羽墨坊"));
    QVERIFY(!actions.at(22)->isCheckable());
}

// A language change builds a new QMenu and moves the check mark to the new language. QTRY_VERIFY
// waits because the old menu is not gone immediately after the trigger, and the child count then
// shows that only the replacement remains under the window.
void tst_Settings::menuIsRebuiltAndReplaced()
{
    MainWindow w;
    QPointer<QMenu> first = headerMenu(w);
    // Language entries keep the same text in every language, so this lookup still succeeds after
    // the switch.
    menuAction(w, QStringLiteral("繁體中文"))->trigger();

    QMenu *second = headerMenu(w);
    QVERIFY(second != first.data());
    QCOMPARE(menuAction(w, QStringLiteral("繁體中文"))->isChecked(), true);
    QCOMPARE(menuAction(w, QStringLiteral("简体中文"))->isChecked(), false);
    QTRY_VERIFY(first.isNull());
    QCOMPARE(w.findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
}

// Whichever way the button is used, the menu that pops up is the newest one, just below the
// button's bottom-left corner.
void tst_Settings::menuButtonPopsUpTheMenu()
{
    MainWindow w;
    // The window is placed and shown so the menu can pop up on a real position of the screen.
    w.move(0, 0);
    showExposed(&w);
    // Switching language first replaces the menu, so the checks below prove the button opens the
    // replacement, not the menu that existed at construction.
    menuAction(w, QStringLiteral("English"))->trigger();
    QMenu *menu = headerMenu(w);
    auto *button = child<QPushButton>(&w, "menuButton");

    QList<QWidget *> popups;
    // Each way of opening the menu returns only after the popup closes, so this timer records and
    // closes the active popup every 20 ms to let each call return.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&popups] {
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popups << popup;
            popup->close();
        }
    });
    closer.start(20);

    // Calls the slot by name through the meta-object system, as a direct call to it is not made
    // from here.
    QMetaObject::invokeMethod(&w, "onMenuButtonClicked");
    // Exactly one popup shows that the slot opens the menu once per call.
    QCOMPARE(popups.size(), 1);
    QCOMPARE(popups.first(), static_cast<QWidget *>(menu));

    // A press opens the attached menu; the release then finds the button no longer down, so a
    // mouse click or the space bar shows the menu once.
    popups.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(popups.size(), 1);
    QCOMPARE(popups.first(), static_cast<QWidget *>(menu));

    popups.clear();
    button->setFocus();
    // The space key on the focused button must also open the menu exactly once.
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(popups.size(), 1);
    QCOMPARE(popups.first(), static_cast<QWidget *>(menu));
}

// Choosing a language in the open menu rebuilds the menu from inside the old menu's own
// signal; the old menu must survive until it has finished.
void tst_Settings::languageChosenInThePoppedUpMenu()
{
    MainWindow w;
    w.move(0, 0);
    showExposed(&w);
    QPointer<QMenu> before = headerMenu(w);

    // chosen counts timer ticks that found an open menu: the first one clicks an entry, any later
    // one closes the popup. A final count of 1 means the click closed the menu and nothing
    // reopened it.
    int chosen = 0;
    QTimer chooser;
    connect(&chooser, &QTimer::timeout, this, [&chosen] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!popup)
            return;
        if (chosen++ == 0) {
            // Index 2 is the English entry, following the order checked in menuEntries.
            QAction *english = popup->actions().at(2);
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                              popup->actionGeometry(english).center());
        } else {
            popup->close();
        }
    });
    chooser.start(20);

    QMetaObject::invokeMethod(&w, "onMenuButtonClicked");
    // Stopped at once so no popup opened later in the test gets closed.
    chooser.stop();

    QCOMPARE(chosen, 1);
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("en_US"));
    // The window title follows the chosen language.
    QCOMPARE(w.windowTitle(), QStringLiteral("Advanced Font Manager"));
    QVERIFY(headerMenu(w) != before.data());
    QCOMPARE(menuAction(w, QStringLiteral("English"))->isChecked(), true);
    // The old menu is deleted only after its own signal has returned, so the test waits for it.
    QTRY_VERIFY(before.isNull());
}

// The about entry must open a dialog of class AboutDialog, here rejected by the answerer. The
// reset entry answered No must show exactly one message box, and the menu must still switch
// language afterwards.
void tst_Settings::menuEntriesRunTheirActions()
{
    MainWindow w;
    DialogAnswerer answerer;
    QString aboutClass;
    answerer.answerWith([&aboutClass](QWidget *dialog) {
        aboutClass = QString::fromLatin1(dialog->metaObject()->className());
        static_cast<QDialog *>(dialog)->reject();
    });
    menuAction(w, QStringLiteral("关于羽墨坊"))->trigger();
    QCOMPARE(aboutClass, QStringLiteral("AboutDialog"));

    answerer.answerMessageBox(QMessageBox::No);
    menuAction(w, QStringLiteral("一键重置"))->trigger();
    // Zero pending answers means the queued No was consumed by a message box.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("确认重置"));

    menuAction(w, QStringLiteral("English"))->trigger();
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("en_US"));
}

// With a seeded tag store, a language switch to zh_TW and edited widgets, answering No must leave
// tags, favorites, the settings file bytes, the language and every widget as they were. The dialog
// title in the current language shows the confirmation follows the language switch.
void tst_Settings::resetAnsweredNoChangesNothing()
{
    const QMap<QString, QSet<QString>> tags{{"Fixture Sans", {"body", "ui"}}};
    const QSet<QString> favorites{"Fixture Mono"};
    seedTagStore(tags, favorites);
    MainWindow w;
    menuAction(w, QStringLiteral("繁體中文"))->trigger();
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    auto *text = child<QLineEdit>(&w, "textEdit");
    slider->setValue(50);
    text->setText(QStringLiteral("kept"));
    child<QLabel>(&w, "state_abel")->setText(QStringLiteral("before"));

    // Comparing raw file bytes shows any change to the stored values on disk.
    const QString file = settingsFilePath(QString(keys::Organization), QString(keys::Application));
    const QByteArray before = fileContents(file);
    // An empty file would make the later byte comparison pass without proving anything.
    QVERIFY(!before.isEmpty());

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::No);
    QMetaObject::invokeMethod(&w, "onResetApplication");
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("確認重置"));

    QCOMPARE(MainWindowTestAccess::fontTags(w), tags);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(w), favorites);
    QCOMPARE(fileContents(file), before);
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("zh_TW"));
    QCOMPARE(slider->value(), 50);
    QCOMPARE(text->text(), QStringLiteral("kept"));
    QCOMPARE(child<QLabel>(&w, "state_abel")->text(), QStringLiteral("before"));
}

// Reset answered Yes must clear tags and favorites, keep the installed font registry and its list
// entry, return language, size, preset, text and search to defaults, and leave the geometry alone.
void tst_Settings::resetAnsweredYesReturnsToAFirstStart()
{
    MainWindow w;
    w.setGeometry(QRect(30, 40, 1000, 640));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *search = child<QLineEdit>(&w, "searchEdit");
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    auto *text = child<QLineEdit>(&w, "textEdit");
    auto *presets = child<QComboBox>(&w, "presetComboBox");

    DialogAnswerer answerer;
    // The queued file dialog answer supplies a fixture font when the install button opens its
    // dialog.
    answerer.answerFileDialog({fixturePath(QStringLiteral("install/FixtureInstallA.ttf"))});
    child<QPushButton>(&w, "installButton")->click();
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    const QMap<QString, QString> registry = MainWindowTestAccess::installedFontFiles(w);
    QVERIFY(registry.contains(QStringLiteral("Fixture Install A")));

    MainWindowTestAccess::setFontTags(w, {{"Fixture Install A", {"new"}}, {"Fixture Sans", {"x"}}});
    // Gone Family is not an installed font; it still counts in what close saves, giving two stored
    // favorites.
    MainWindowTestAccess::setFavoriteFonts(w, {"Fixture Sans", "Gone Family"});
    w.close();
    // close writes the favorites, so the on-disk checks below show the reset emptied a store that
    // held data.
    QVERIFY(stored(keys::Favorites).toStringList().size() == 2);

    // The closed window is still used; these changes make every reset value differ from its
    // default.
    menuAction(w, QStringLiteral("English"))->trigger();
    slider->setValue(90);
    presets->setCurrentIndex(4);
    text->setText(QStringLiteral("typed"));
    search->setText(QStringLiteral("Fixture Mono"));
    QVERIFY(visibleRows(list) < list->count());

    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    // After the switch to English, the reset entry is found by its English text.
    menuAction(w, QStringLiteral("Reset"))->trigger();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));

    const QList<DialogAnswerer::Seen> &seen = answerer.seen();
    // The first of the three seen dialogs comes from the install step; the confirmation and the
    // result follow.
    QCOMPARE(seen.size(), 3);
    QCOMPARE(seen.at(1).title, QStringLiteral("Confirm reset"));
    QCOMPARE(seen.at(1).text,
             QStringLiteral("Are you sure you want to reset all settings? This will clear all "
                            "custom settings, favorites, and tags, but will not delete installed "
                            "fonts."));
    QCOMPARE(seen.at(1).icon, QMessageBox::Question);
    // Reported in the language the reset returned to.
    QCOMPARE(seen.at(2).title, QStringLiteral("重置完成"));
    QCOMPARE(seen.at(2).text, QStringLiteral("所有设置已重置成功！"));
    QCOMPARE(seen.at(2).icon, QMessageBox::Information);

    QVERIFY(MainWindowTestAccess::fontTags(w).isEmpty());
    QVERIFY(MainWindowTestAccess::favoriteFonts(w).isEmpty());
    QCOMPARE(MainWindowTestAccess::installedFontFiles(w), registry);

    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("zh_CN"));
    QCOMPARE(menuAction(w, QStringLiteral("简体中文"))->isChecked(), true);
    QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
    QCOMPARE(child<QLabel>(&w, "state_abel")->text(), QStringLiteral("应用已重置到初始状态"));
    QCOMPARE(slider->value(), 24);
    QCOMPARE(child<QLabel>(&w, "fontSizeLabel")->text(), QStringLiteral("字号: 24"));
    QCOMPARE(presets->currentIndex(), 0);
    QCOMPARE(text->text(), presetText(w, 0));
    QCOMPARE(search->text(), QString());
    QCOMPARE(visibleRows(list), list->count());
    QVERIFY(!list->findItems(QStringLiteral("Fixture Install A"), Qt::MatchExactly).isEmpty());
    // Reset leaves the window where it was.
    QCOMPARE(w.geometry(), QRect(30, 40, 1000, 640));

    // On disk: the window's scope holds only the emptied store until the next close.
    QScopedPointer<QSettings> settings(windowScope());
    QCOMPARE(settings->value(keys::Favorites).toStringList(), QStringList());
    // beginReadArray returns the stored array size, so 0 means no tag entries remain; endArray
    // must pair with it before other keys are read.
    QCOMPARE(settings->beginReadArray(keys::FontTags), 0);
    settings->endArray();
    // These keys stay absent after a reset and reappear only when the window is next closed.
    for (const auto &key : {keys::WindowGeometry, keys::Language, keys::PreviewLastText,
                            keys::PreviewFontSize, keys::PreviewPresetIndex})
        QVERIFY2(!settings->contains(key), qPrintable(QString(key)));
    // The language is also kept in a separate scope, which the reset leaves at zh_CN.
    QSettings languageScope(QString(keys::LanguageOrganization), QString(keys::LanguageApplication));
    QCOMPARE(languageScope.value(keys::Language).toString(), QStringLiteral("zh_CN"));
}

// One screen of 1920 by 1080 instead of the offscreen platform's 800 by 800, which no place of
// this window (at least 960 wide) fits.
int main(int argc, char *argv[])
{
    // The screen file goes under the test's home path, so prepareEnvironment runs first.
    quillary::test::prepareEnvironment();
    const QString screens = quillary::test::homePath() + QStringLiteral("/screens.json");
    QFile file(screens);
    // qFatal ends the run, since without the screen file the geometry cases cannot hold.
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(screens));
    file.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,
                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    // The platform plugin is chosen when QApplication is constructed, so this variable must be set
    // before app exists.
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + screens).toLocal8Bit());
    // Set before QApplication exists, so file dialogs and message boxes are Qt widgets instead of
    // platform windows.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    tst_Settings testObject;
    // Records the source directory so test data lookups resolve relative to this file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&testObject, argc, argv);
}
#include "tst_settings.moc"
