/*
 * Checks how the main window reacts to keys, clicks and context menus, and that its row colours
 * stay legible. Each test builds its own MainWindow, shows it with showActive when shortcuts must
 * reach it, and finds widgets by object name, with data-driven cases fed by the matching _data
 * slots. The refresh tests count QTextEdit::textChanged to show that a change of current row
 * leaves one refresh of the info panel and preview, even when thousands of key presses arrive
 * before the event loop runs. withPopupMenu reaches popups that run their own loop, and
 * rowContrast measures text against background in a grabbed row with WCAG luminance.
 */
#include "testsupport.h"

#include "mainwindow.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QTextEdit>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace quillary::test;

namespace {

// The first line the info panel shows for a family; compared with firstLine() to tell which row
// the panel describes.
QString familyLine(const QString &family)
{
    return QStringLiteral("字体家族: %1").arg(family);
}

// Text before the first newline; empty text gives an empty string.
QString firstLine(QTextEdit *info)
{
    return info->toPlainText().section(QLatin1Char('\n'), 0, 0);
}

// A right click as the platform delivers it: through the window, which turns the press into a
// context menu event for the widget under the pointer.
void rightClick(QWidget *widget, const QPoint &at)
{
    // Sent to the QWindow, not the widget, so the press takes the platform's path and the window
    // picks the widget; `at` is in the widget's coordinates and is mapped into the window's.
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::RightButton, {}, widget->mapTo(window, at));
}

// Shows the window and makes it the active one: shortcuts only reach an active window.
bool showActive(MainWindow &window)
{
    // Returns false when the window never becomes active; callers wrap it in QVERIFY.
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Opens a popup menu with `open`, hands it to `act` and closes it if `act` left it open.
// Returns false if no popup opened.
bool withPopupMenu(const std::function<void()> &open, const std::function<void(QMenu *)> &act)
{
    bool seen = false;
    QTimer poll;
    poll.setInterval(10);
    // Polls every 10 ms; the first firing that finds a popup stops the timer, so act runs once,
    // and closes the menu if act left it open, which ends the menu's loop and lets open() return.
    // When open() shows no menu it returns at once and seen stays false.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        seen = true;
        act(menu);
        if (menu->isVisible())
            menu->close();
    });
    poll.start();
    // The menu runs its own loop inside open(), where the poll finds it.
    open();
    // Stops the timer when no menu ever appeared.
    poll.stop();
    return seen;
}

// Separators are skipped; a submenu appears by the text of its own action.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// Looked up by object name among the menu's children; null when there is none.
QMenu *removeTagMenu(QMenu *menu)
{
    return menu->findChild<QMenu *>(QStringLiteral("removeTagMenu"));
}

// WCAG relative luminance and contrast ratio.
double luminance(QRgb colour)
{
    // sRGB to linear light: values up to 0.04045, about 10 of 255, are divided by 12.92, larger
    // ones raised to the power 2.4. Example: 128 gives c = 0.502 and ((0.502 + 0.055) /
    // 1.055)^2.4, about 0.216.
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1.0 and black 0.0.
    return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour))
        + 0.0722 * channel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // Lighter over darker, each plus 0.05, so the order of a and b does not matter; the result
    // runs from 1 for equal colours to 21 for black against white, 1.05 / 0.05.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast between a row's background (its most frequent colour) and its text (the pixel
// that stands out most from that background).
double rowContrast(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    // Counts every pixel of the inclusive rectangle, with alpha forced to opaque so a colour
    // counts once whatever its alpha.
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb background = 0;
    int most = -1;
    // The most frequent colour is taken as background; on a tie the first in hash order wins.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // Starts at 1.0, the value of a single-colour row, so a row without visible text fails the 4.5
    // check. Example: black text on white gives 21.
    double best = 1.0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        best = std::max(best, contrast(background, it.key()));
    return best;
}

} // namespace

// Every test builds its own MainWindow rather than sharing one.
class tst_Keyboard : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void movingRefreshesBothPanels_data();
    void movingRefreshesBothPanels();
    void clickStillRefreshes();
    void heldKeyLeavesOneRefresh();
    void listLoadShowsFirstRowOnce();
    void doubleClickStillTogglesFavorite();

    void sizeLabelNamesSliderAfterSwitch();

    void shortcutRunsButtonsAction_data();
    void shortcutRunsButtonsAction();
    void shortcutsAreUnambiguous();
    void findAndEscape();
    void deleteUninstallsOnlyFromTheList();
    void sizeShortcuts();
    void quitClosesAndSaves();
    void noShortcutWhileModal();
    void tooltipsNameActionAndShortcut_data();
    void tooltipsNameActionAndShortcut();

    void contextMenuEntries_data();
    void contextMenuEntries();
    void copyFamilyName();
    void removeTag_data();
    void removeTag();

    void listKeepsItsWidth();
    void rowColoursKeepContrast_data();
    void rowColoursKeepContrast();
};

// expectedRow 9999 and 9998 stand for the last row and the row of Fixture Tall, resolved once the
// list exists since row numbers depend on the fonts present. The type-ahead case types "Fixture
// Ta" into the list, whose keyboard search goes to the first row starting with it.
void tst_Keyboard::movingRefreshesBothPanels_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    // -1: any row after the start, -2: any row before it.
    QTest::addColumn<int>("expectedRow");

    // Down from 0 lands on 1, Up from 3 on 2, Home from 5 on 0; the page moves only need a
    // direction since the rows per page depend on the view's height.
    QTest::newRow("Down") << 0 << int(Qt::Key_Down) << QString() << 1;
    QTest::newRow("Up") << 3 << int(Qt::Key_Up) << QString() << 2;
    QTest::newRow("Page Down") << 0 << int(Qt::Key_PageDown) << QString() << -1;
    QTest::newRow("Page Up") << 18 << int(Qt::Key_PageUp) << QString() << -2;
    QTest::newRow("Home") << 5 << int(Qt::Key_Home) << QString() << 0;
    QTest::newRow("End") << 0 << int(Qt::Key_End) << QString() << 9999;
    QTest::newRow("type-ahead") << 0 << 0 << QStringLiteral("Fixture Ta") << 9998;
}

void tst_Keyboard::movingRefreshesBothPanels()
{
    QFETCH(int, startRow);
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, expectedRow);

    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *info = child<QTextEdit>(&w, "infoTextEdit");
    auto *preview = child<QLabel>(&w, "previewLabel");
    QVERIFY(list && info && preview);
    // More than 18 rows, so Page Up from row 18 and Page Down from 0 both have rows to cross.
    QVERIFY(list->count() > 18);
    if (expectedRow == 9999)
        expectedRow = list->count() - 1;
    if (expectedRow == 9998)
        expectedRow = familyRow(list, QStringLiteral("Fixture Tall"));

    // Focus first so the keys reach the list; the wait lets the start row's own refresh finish
    // before the key is pressed.
    list->setFocus();
    list->setCurrentRow(startRow);
    QTRY_COMPARE(firstLine(info), familyLine(list->item(startRow)->text()));

    // A key of 0 marks the type-ahead case, whose text is typed instead.
    if (typed.isEmpty())
        QTest::keyClick(list, Qt::Key(key));
    else
        QTest::keyClicks(list, typed);

    const int row = list->currentRow();
    if (expectedRow == -1)
        QVERIFY2(row > startRow, qPrintable(QString::number(row)));
    else if (expectedRow == -2)
        QVERIFY2(row < startRow, qPrintable(QString::number(row)));
    else
        QCOMPARE(row, expectedRow);
    const QString family = list->item(row)->text();
    // QTRY because the refresh may follow an event loop turn; the preview's first font family must
    // name the same family.
    QTRY_COMPARE(firstLine(info), familyLine(family));
    QCOMPARE(preview->font().families().value(0), family);
}

void tst_Keyboard::clickStillRefreshes()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *info = child<QTextEdit>(&w, "infoTextEdit");
    QVERIFY(list && info);

    QListWidgetItem *item = list->item(4);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    // The click refreshes at once, without waiting for the event loop.
    QCOMPARE(firstLine(info), familyLine(item->text()));

    // A click on the row that is already current refreshes too.
    info->clear();
    // The same row clicked again after the panel was cleared; the current row does not change, yet
    // the panel must be filled at once.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QCOMPARE(firstLine(info), familyLine(item->text()));
}

// Auto-repeat delivers one key press after the other faster than a refresh may take: however
// many arrive before the event loop gets a turn, they leave one refresh behind, for the row
// where the key was released.
void tst_Keyboard::heldKeyLeavesOneRefresh()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *info = child<QTextEdit>(&w, "infoTextEdit");
    QVERIFY(list && info);

    // The list is refilled with 50000 rows, the real families repeated, so 3001 steps down stay
    // inside it.
    QStringList families;
    for (int row = 0; row < list->count(); ++row)
        families << list->item(row)->text();
    list->clear();
    QStringList rows;
    for (int i = 0; i < 50000; ++i)
        rows << families.at(i % families.size());
    list->addItems(rows);
    list->setFocus();
    list->setCurrentRow(0);
    QTRY_COMPARE(firstLine(info), familyLine(rows.first()));

    // One Down press measures how many textChanged signals a single refresh emits; the 20 ms wait
    // catches any that follow the first.
    QSignalSpy refreshes(info, &QTextEdit::textChanged);
    QTest::keyClick(list, Qt::Key_Down);
    QTRY_VERIFY(refreshes.count() > 0);
    QTest::qWait(20);
    const int perRefresh = refreshes.count();
    refreshes.clear();

    // Sent with sendEvent and marked as auto-repeat, so the event loop gets no turn between them;
    // each moves the row by one while no refresh may run yet.
    const int presses = 3000;
    for (int i = 0; i < presses; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(list, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(list, &release);
    // 1 from the measuring press plus 3000 presses.
    QCOMPARE(list->currentRow(), presses + 1);
    QCOMPARE(refreshes.count(), 0);

    // Once the loop runs, the panel shows row 3001 and exactly one refresh's worth of signals has
    // arrived.
    QTRY_COMPARE(firstLine(info), familyLine(rows.at(presses + 1)));
    QTest::qWait(20);
    QCOMPARE(refreshes.count(), perRefresh);
}

void tst_Keyboard::listLoadShowsFirstRowOnce()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *info = child<QTextEdit>(&w, "infoTextEdit");
    QVERIFY(list && info);

    // One refresh, counted in the signals it causes.
    list->setCurrentRow(3);
    // The spy is made after setCurrentRow and still catches the refresh, so that refresh waits for
    // the event loop; its signals give the count of one refresh.
    QSignalSpy single(info, &QTextEdit::textChanged);
    QTRY_VERIFY(single.count() > 0);
    QTest::qWait(20);
    const int perRefresh = single.count();

    QSignalSpy refreshes(info, &QTextEdit::textChanged);
    // Reloading must show row 0 at once and add no second refresh later: after 20 ms the count
    // equals one refresh.
    MainWindowTestAccess::loadFontList(w);
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(firstLine(info), familyLine(list->item(0)->text()));
    QTest::qWait(20);
    QCOMPARE(refreshes.count(), perRefresh);
}

void tst_Keyboard::doubleClickStillTogglesFavorite()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    QVERIFY(list);
    QListWidgetItem *item = list->item(2);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    // Checked at once and again after 20 ms, so a later toggle that took the favourite away again
    // would also fail.
    QVERIFY(MainWindowTestAccess::favoriteFonts(w).contains(item->text()));
    QTest::qWait(20);
    QVERIFY(MainWindowTestAccess::favoriteFonts(w).contains(item->text()));
}

// The window is never shown; the English entry of the header menu is triggered directly. The
// slider keeps 60, its label is retranslated with that value, and the sample becomes the English
// default in place of the typed text.
void tst_Keyboard::sizeLabelNamesSliderAfterSwitch()
{
    MainWindow w;
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    auto *label = child<QLabel>(&w, "fontSizeLabel");
    auto *text = child<QLineEdit>(&w, "textEdit");
    QVERIFY(slider && label && text);
    slider->setValue(60);
    text->setText(QStringLiteral("typed"));

    QAction *english = nullptr;
    for (QAction *action : headerMenu(w)->actions()) {
        if (action->data().toString() == QLatin1String("en_US"))
            english = action;
    }
    QVERIFY(english);
    english->trigger();

    QCOMPARE(slider->value(), 60);
    QCOMPARE(label->text(), QStringLiteral("Size: 60"));
    QCOMPARE(text->text(),
             QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789\n"
                            "Chinese font preview effect"));
}

// An empty button name marks actions without a button, run by shortcut only; opensDialog tells the
// test to answer a dialog.
void tst_Keyboard::shortcutRunsButtonsAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("opensDialog");

    // The row's name is also the action's object name; the key combination becomes a one-key
    // QKeySequence.
    const auto row = [](const char *name, QKeyCombination keys, const char *button,
                        bool dialog) {
        QTest::newRow(name) << QString::fromLatin1(name) << QKeySequence(keys)
                            << QString::fromLatin1(button) << dialog;
    };
    row("installAction", Qt::CTRL | Qt::Key_O, "installButton", true);
    row("uninstallAction", QKeyCombination(Qt::Key_Delete), "uninstallButton", true);
    row("favoriteAction", Qt::CTRL | Qt::Key_D, "favoriteButton", false);
    row("addTagAction", Qt::CTRL | Qt::Key_T, "addTagButton", true);
    row("filterByTagAction", Qt::CTRL | Qt::SHIFT | Qt::Key_F, "filterTagButton", true);
    row("exportListAction", Qt::CTRL | Qt::Key_E, "exportButton", true);
    row("exportFileAction", Qt::CTRL | Qt::SHIFT | Qt::Key_E, "exportFilesButton", true);
    row("compareAction", Qt::CTRL | Qt::Key_K, "compareButton", true);
    row("charMapAction", Qt::CTRL | Qt::Key_M, "charMapButton", true);
    row("similarAction", Qt::CTRL | Qt::SHIFT | Qt::Key_S, "similarFontsButton", true);
    row("glyphInspectorAction", Qt::CTRL | Qt::SHIFT | Qt::Key_G, "", true);
    row("findAction", Qt::CTRL | Qt::Key_F, "", false);
    row("sizeUpAction", Qt::CTRL | Qt::Key_Plus, "", false);
    row("sizeDownAction", Qt::CTRL | Qt::Key_Minus, "", false);
    row("sizeResetAction", Qt::CTRL | Qt::Key_0, "", false);
}

// The shortcut and the button trigger the same action; a dialog the action opens is answered.
void tst_Keyboard::shortcutRunsButtonsAction()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, button);
    QFETCH(bool, opensDialog);

    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *command = child<QAction>(&w, action);
    QVERIFY(list && command);
    // The action must carry the listed sequence among its shortcuts.
    QVERIFY(command->shortcuts().contains(keys));
    // Fixture Sans is made current so actions that work on a family have one.
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Sans")));
    list->setFocus();

    QSignalSpy triggered(command, &QAction::triggered);
    // Rejects any dialog the action opens, then waits until the answerer has nothing pending and
    // reported no errors.
    const auto run = [&](const std::function<void()> &how) {
        DialogAnswerer answerer;
        if (opensDialog)
            answerer.answerWith([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
        how();
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(answerer.errors().isEmpty());
    };

    // The first, and in every data row the only, combination of the sequence, split into key and
    // modifiers for keyClick.
    const QKeyCombination combination = keys[0];
    run([&] { QTest::keyClick(list, combination.key(), combination.keyboardModifiers()); });
    QCOMPARE(triggered.count(), 1);

    // The button must trigger the same QAction, bringing the count to 2.
    if (!button.isEmpty()) {
        auto *pushButton = child<QPushButton>(&w, button);
        QVERIFY(pushButton);
        run([&] { pushButton->click(); });
        QCOMPARE(triggered.count(), 2);
    }
}

// Two actions on one key fire neither; the platform's standard bindings (which differ between
// desktops) must not bring one key to two commands.
void tst_Keyboard::shortcutsAreUnambiguous()
{
    MainWindow w;
    QHash<QKeySequence, QString> owners;
    const QList<QAction *> actions = w.findChildren<QAction *>();
    for (const QAction *action : actions) {
        // Only actions with an object name are checked.
        if (action->objectName().isEmpty())
            continue;
        for (const QKeySequence &keys : action->shortcuts()) {
            // A second owner of a sequence fails, naming the sequence and both actions.
            QVERIFY2(!owners.contains(keys),
                     qPrintable(keys.toString() + QLatin1Char(' ') + action->objectName()
                                + QLatin1Char(' ') + owners.value(keys)));
            owners.insert(keys, action->objectName());
        }
    }
    // At least 16 distinct sequences must be bound, so the check cannot pass with shortcuts
    // missing.
    QVERIFY(owners.size() >= 16);
}

void tst_Keyboard::findAndEscape()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *search = child<QLineEdit>(&w, "searchEdit");
    QVERIFY(list && search);
    search->setText(QStringLiteral("mono"));
    list->setFocus();

    // Ctrl+F goes to the window while the list has focus; the search box must take focus with its
    // text selected, and Escape there empties it and shows every row.
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(search->hasFocus());
    QCOMPARE(search->selectedText(), QStringLiteral("mono"));

    QTest::keyClick(search, Qt::Key_Escape);
    QCOMPARE(search->text(), QString());
    for (int row = 0; row < list->count(); ++row)
        QVERIFY(!list->isRowHidden(row));
}

void tst_Keyboard::deleteUninstallsOnlyFromTheList()
{
    MainWindow w;
    QVERIFY(showActive(w));
    // Installed directly, without a dialog, to have a family to uninstall.
    w.installFontFiles({fixturePath(QStringLiteral("install/FixtureInstallA.ttf"))});
    auto *list = child<QListWidget>(&w, "fontList");
    auto *search = child<QLineEdit>(&w, "searchEdit");
    QVERIFY(list && search);
    const QString family = QStringLiteral("Fixture Install A");
    list->setCurrentRow(familyRow(list, family));
    QVERIFY(list->currentRow() >= 0);

    // In the search box Delete edits the text.
    search->setFocus();
    search->setText(QStringLiteral("ab"));
    // Cursor at 0: Delete removes the "a" after it, leaving "b", and the family stays installed.
    search->setCursorPosition(0);
    QTest::keyClick(search, Qt::Key_Delete);
    QCOMPARE(search->text(), QStringLiteral("b"));
    QVERIFY(MainWindowTestAccess::installedFontFiles(w).contains(family));
    search->clear();
    // The search hid the row, so the current row moved on; back to it.
    list->setCurrentRow(familyRow(list, family));

    list->setFocus();
    // With the list focused Delete asks first; the answer is Yes, and the family must leave both
    // the installed files and the list.
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    QTest::keyClick(list, Qt::Key_Delete);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(!MainWindowTestAccess::installedFontFiles(w).contains(family));
    QVERIFY(list->findItems(family, Qt::MatchExactly).isEmpty());
}

void tst_Keyboard::sizeShortcuts()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    auto *label = child<QLabel>(&w, "fontSizeLabel");
    QVERIFY(slider && label);
    QCOMPARE(slider->value(), 24);

    // Ctrl++ must enlarge the size; after Ctrl+= it is still above 24, then Ctrl+- shrinks and
    // Ctrl+0 returns to 24, the label following the slider.
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(slider->value() > 24);
    QTest::keyClick(&w, Qt::Key_Equal, Qt::ControlModifier);
    const int larger = slider->value();
    QVERIFY(larger > 24);
    QCOMPARE(label->text(), QStringLiteral("字号: %1").arg(larger));
    QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
    QVERIFY(slider->value() < larger);
    QTest::keyClick(&w, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(slider->value(), 24);

    // At the maximum a further Ctrl++ must leave the value at the maximum.
    slider->setValue(slider->maximum());
    QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(slider->value(), slider->maximum());
}

void tst_Keyboard::quitClosesAndSaves()
{
    // Held in a unique_ptr so the test can check it after Ctrl+Q; Ctrl+Q must hide the window and
    // leave 40 under preview/fontSize in the program's settings.
    auto w = std::make_unique<MainWindow>();
    QVERIFY(showActive(*w));
    auto *slider = child<QSlider>(w.get(), "fontSizeSlider");
    QVERIFY(slider);
    slider->setValue(40);

    QTest::keyClick(w.get(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!w->isVisible());
    const QSettings saved(QStringLiteral("Brackwater"), QStringLiteral("DaziZevirad"));
    QCOMPARE(saved.value(QStringLiteral("preview/fontSize")).toInt(), 40);
}

// While a modal dialog is open the window's shortcuts are dead: Ctrl+D under the tag dialog
// does not toggle the favourite.
void tst_Keyboard::noShortcutWhileModal()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    QVERIFY(list);
    // Row 1's family must not become a favourite while the dialog is up.
    list->setCurrentRow(1);
    const QString family = list->currentItem()->text();

    bool pressed = false;
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *dialog) {
        // All presses happen inside the handler, while the tag dialog opened by Ctrl+T is modal:
        // Ctrl+D to the window and to the dialog, Delete to the list.
        QTest::keyClick(&w, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(dialog, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(list, Qt::Key_Delete);
        // Shows the handler ran, so the checks below cannot pass merely because no dialog opened.
        pressed = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    QTest::keyClick(&w, Qt::Key_T, Qt::ControlModifier);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(pressed);
    QVERIFY(!MainWindowTestAccess::favoriteFonts(w).contains(family));
    QCOMPARE(answerer.seen().size(), 0);
}

void tst_Keyboard::tooltipsNameActionAndShortcut_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("install");
    QTest::addColumn<QString>("uninstall");
    QTest::addColumn<QString>("similar");

    // Each language with the texts its install, uninstall and find-similar buttons must show.
    QTest::newRow("simplified") << "zh_CN" << "安装字体" << "卸载字体" << "查找相似";
    QTest::newRow("traditional") << "zh_TW" << "安裝字體" << "卸載字體" << "尋找相似";
    QTest::newRow("English") << "en_US" << "Install Font" << "Uninstall Font" << "Find Similar";
}

void tst_Keyboard::tooltipsNameActionAndShortcut()
{
    QFETCH(QString, language);
    QFETCH(QString, install);
    QFETCH(QString, uninstall);
    QFETCH(QString, similar);

    MainWindow w;
    // Through another language first, so the tooltips are really retranslated.
    for (const QString &code : {QStringLiteral("en_US"), QStringLiteral("zh_TW"), language}) {
        // The header menu's actions carry language codes in their data; the matching one is
        // triggered.
        for (QAction *action : headerMenu(w)->actions()) {
            if (action->data().toString() == code) {
                action->trigger();
                break;
            }
        }
    }
    // Key names come from Qt's own catalogue of the language ("Del" is spelled out in some).
    const auto tip = [](const QString &name, QKeyCombination keys) {
        // Example: "Install Font (Ctrl+O)" in English; the key part is QKeySequence's native text
        // in the current language.
        return QStringLiteral("%1 (%2)").arg(name,
                                            QKeySequence(keys).toString(QKeySequence::NativeText));
    };
    QCOMPARE(child<QPushButton>(&w, "installButton")->toolTip(),
             tip(install, Qt::CTRL | Qt::Key_O));
    QCOMPARE(child<QPushButton>(&w, "uninstallButton")->toolTip(),
             tip(uninstall, QKeyCombination(Qt::Key_Delete)));
    QCOMPARE(child<QPushButton>(&w, "similarFontsButton")->toolTip(),
             tip(similar, Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // The buttons' own texts stay those of the form, and every action button names itself.
    QCOMPARE(child<QPushButton>(&w, "installButton")->text(), install);
    // Each listed button's tooltip must start with its own text and " (", so every one carries a
    // shortcut hint.
    for (const char *name : {"installButton", "uninstallButton", "favoriteButton", "addTagButton",
                             "compareButton", "exportButton", "exportFilesButton",
                             "charMapButton", "filterTagButton", "similarFontsButton"}) {
        auto *button = child<QPushButton>(&w, name);
        QVERIFY(button);
        QVERIFY2(button->toolTip().startsWith(button->text() + QStringLiteral(" (")),
                 qPrintable(button->toolTip()));
    }
}

void tst_Keyboard::contextMenuEntries_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<bool>("menuKey");
    QTest::addColumn<bool>("twoSelected");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("tagEntries");

    // Entries every row shows, in this order; the entries for an installed family or for two
    // selected rows come between these and the closing ones.
    const QStringList common{"收藏", "添加标签", "字符映射", "字形检查", "查找相似", "导出字体样张…"};
    const QStringList last{"停用", "启用", "将当前筛选存为字体集…", "复制字体名称", "移除标签"};
    // Tags seeded as a set for Fixture Sans must be listed as "a & b" then "bold"; the other
    // families have none.
    QTest::newRow("system family, right click")
        << "Fixture Sans" << false << false << common + last
        << QStringList{"a & b", "bold"};
    QTest::newRow("system family, menu key")
        << "Fixture Sans" << true << false << common + last
        << QStringList{"a & b", "bold"};
    QTest::newRow("installed family")
        << "Fixture Install A" << false << false
        << common + QStringList{"卸载字体", "导出文件"} + last
        << QStringList();
    QTest::newRow("two selected")
        << "Fixture Mono" << false << true
        << common + QStringList{"比较字体"} + last << QStringList();
}

void tst_Keyboard::contextMenuEntries()
{
    QFETCH(QString, family);
    QFETCH(bool, menuKey);
    QFETCH(bool, twoSelected);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, tagEntries);

    // Seeded before the window exists, so the window reads them when built.
    seedTagStore({{QStringLiteral("Fixture Sans"), {QStringLiteral("bold"), QStringLiteral("a & b")}}});
    MainWindow w;
    QVERIFY(showActive(w));
    w.installFontFiles({fixturePath(QStringLiteral("install/FixtureInstallA.ttf"))});
    auto *list = child<QListWidget>(&w, "fontList");
    QVERIFY(list);
    QListWidgetItem *item = familyItem(list, family);
    QVERIFY(item);
    // Scrolled into view so the row's rectangle lies inside the viewport.
    list->scrollToItem(item);
    // A click on row 0 and a Ctrl click on the family leave two rows selected with the family
    // current; otherwise the family alone is made current.
    if (twoSelected) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(0)).center());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->visualItemRect(item).center());
    } else {
        list->setCurrentItem(item);
    }
    list->setFocus();

    QStringList texts;
    QStringList tags;
    bool tagMenuEnabled = false;
    const bool opened = withPopupMenu(
        [&] {
            const QPoint at = list->visualItemRect(item).center();
            // The menu-key case sends a keyboard-reason QContextMenuEvent straight to the list,
            // with the global position mapped from the viewport; the mouse case goes through the
            // window.
            if (menuKey) {
                QContextMenuEvent event(QContextMenuEvent::Keyboard, at,
                                        list->viewport()->mapToGlobal(at));
                QApplication::sendEvent(list, &event);
            } else {
                rightClick(list->viewport(), at);
            }
        },
        [&](QMenu *menu) {
            // Reads the top-level entries and the remove-tag submenu without opening the submenu.
            texts = entryTexts(menu);
            QMenu *tagMenu = removeTagMenu(menu);
            QVERIFY(tagMenu);
            tags = entryTexts(tagMenu);
            tagMenuEnabled = tagMenu->isEnabled();
        });
    QVERIFY(opened);
    QCOMPARE(texts, entries);
    QStringList shownTags = tagEntries;
    // An ampersand in a menu text marks a shortcut letter, so a tag's literal "&" appears doubled
    // in the action text.
    shownTags.replaceInStrings(QStringLiteral("&"), QStringLiteral("&&"));
    QCOMPARE(tags, shownTags);
    // The remove-tag submenu must be disabled exactly when there are no tags.
    QCOMPARE(tagMenuEnabled, !tagEntries.isEmpty());
    // Opening the menu must change neither the current row nor the selection.
    QCOMPARE(list->currentItem(), item);
    QCOMPARE(list->selectedItems().size(), twoSelected ? 2 : 1);
}

void tst_Keyboard::copyFamilyName()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    QVERIFY(list);
    QListWidgetItem *item = familyItem(list, QStringLiteral("Fixture Tall"));
    QVERIFY(item);
    list->scrollToItem(item);
    // Cleared so that text left on the clipboard cannot satisfy the check.
    QApplication::clipboard()->clear();
    const bool opened = withPopupMenu(
        [&] {
            rightClick(list->viewport(), list->visualItemRect(item).center());
        },
        [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                // Triggers the copy entry found by its exact text.
                if (action->text() == QStringLiteral("复制字体名称"))
                    action->trigger();
            }
        });
    QVERIFY(opened);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Fixture Tall"));
}

void tst_Keyboard::removeTag_data()
{
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("one of two") << QStringList{"serif-ish", "solo"} << QStringList{"serif-ish"};
    QTest::newRow("the last one") << QStringList{"solo"} << QStringList();
}

// Removing "solo" through the menu: the panel loses it, the search for it no longer shows the
// family, and the store (read by a second window, as a restart would) no longer holds it; a
// family without tags has no entry left.
void tst_Keyboard::removeTag()
{
    QFETCH(QStringList, tags);
    QFETCH(QStringList, left);
    const QString tag = QStringLiteral("solo");

    // Mono has "solo" alone or next to "serif-ish"; Sans has only "serif-ish", so the search for
    // "solo" shows Mono through its tag.
    seedTagStore({{QStringLiteral("Fixture Mono"), QSet<QString>(tags.cbegin(), tags.cend())},
                  {QStringLiteral("Fixture Sans"), {QStringLiteral("serif-ish")}}});
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *info = child<QTextEdit>(&w, "infoTextEdit");
    auto *search = child<QLineEdit>(&w, "searchEdit");
    QVERIFY(list && info && search);
    const int monoRow = familyRow(list, QStringLiteral("Fixture Mono"));
    QListWidgetItem *mono = list->item(monoRow);
    // The search matches tags, so Mono's row is visible before the removal.
    search->setText(tag);
    QVERIFY(!list->isRowHidden(monoRow));

    const bool opened = withPopupMenu(
        [&] {
            rightClick(list->viewport(), list->visualItemRect(mono).center());
        },
        [&](QMenu *menu) {
            // Triggers the entry named like the tag inside the remove-tag submenu.
            QMenu *tags = removeTagMenu(menu);
            QVERIFY(tags);
            for (QAction *entry : tags->actions()) {
                if (entry->text() == tag)
                    entry->trigger();
            }
        });
    QVERIFY(opened);

    const QSet<QString> expected(left.cbegin(), left.cend());
    // Mono's entry must vanish entirely when its last tag goes, and Sans must keep its own tag.
    QCOMPARE(MainWindowTestAccess::fontTags(w).contains(QStringLiteral("Fixture Mono")),
             !left.isEmpty());
    QCOMPARE(MainWindowTestAccess::fontTags(w).value(QStringLiteral("Fixture Mono")), expected);
    QCOMPARE(MainWindowTestAccess::fontTags(w).value(QStringLiteral("Fixture Sans")),
             QSet<QString>{QStringLiteral("serif-ish")});

    // The search for the removed tag ran again and hides every row: no family is chosen, and
    // the panel says so.
    QVERIFY(list->isRowHidden(monoRow));
    QCOMPARE(list->currentItem(), nullptr);
    QCOMPARE(info->toPlainText(), QStringLiteral("未选择字体：没有字体符合当前的筛选条件"));
    QVERIFY(list->isRowHidden(familyRow(list, QStringLiteral("Fixture Sans"))));
    // The status label must name the removed tag.
    QVERIFY(child<QLabel>(&w, "state_abel")->text().contains(tag));

    // A second window reads the stored tags as a restart would.
    MainWindow restarted;
    QCOMPARE(MainWindowTestAccess::fontTags(restarted).contains(QStringLiteral("Fixture Mono")),
             !left.isEmpty());
    QCOMPARE(MainWindowTestAccess::fontTags(restarted).value(QStringLiteral("Fixture Mono")),
             expected);
}

// A sample that cannot wrap, at the largest size, must not take width from the list.
void tst_Keyboard::listKeepsItsWidth()
{
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *listBox = child<QGroupBox>(&w, "groupBox");
    auto *previewBox = child<QGroupBox>(&w, "groupBox_2");
    auto *text = child<QLineEdit>(&w, "textEdit");
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    QVERIFY(list && listBox && previewBox && text && slider);
    // 50 ms lets the layout settle before the widths are taken.
    QTest::qWait(50);
    const int listWidth = listBox->width();
    const int previewWidth = previewBox->width();

    // Sixty W's cannot wrap; at the largest size in Fixture Display the sample is far wider than
    // the preview, yet neither group box may change width.
    text->setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    slider->setValue(slider->maximum());
    QListWidgetItem *item = familyItem(list, QStringLiteral("Fixture Display"));
    QVERIFY(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    QTest::qWait(50);
    QCOMPARE(listBox->width(), listWidth);
    QCOMPARE(previewBox->width(), previewWidth);

    // The opposite case, one narrow letter at the smallest size, must not widen the list either.
    text->setText(QStringLiteral("i"));
    slider->setValue(slider->minimum());
    QTest::keyClick(list, Qt::Key_Down);
    QTest::qWait(50);
    QCOMPARE(listBox->width(), listWidth);
    QCOMPARE(previewBox->width(), previewWidth);
}

void tst_Keyboard::rowColoursKeepContrast_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<bool>("favorite");

    // Two favourite states times four combinations of selection and hover give eight rows.
    for (bool favorite : {false, true}) {
        const char *kind = favorite ? "favourite" : "plain";
        QTest::addRow("%s, selected", kind) << true << false << favorite;
        QTest::addRow("%s, hovered", kind) << false << true << favorite;
        QTest::addRow("%s, selected and hovered", kind) << true << true << favorite;
        QTest::addRow("%s, neither", kind) << false << false << favorite;
    }
}

void tst_Keyboard::rowColoursKeepContrast()
{
    QFETCH(bool, selected);
    QFETCH(bool, hovered);
    QFETCH(bool, favorite);

    // The window's real style sheet, as start-up installs it.
    QFile sheet(QStringLiteral(":/qss/default.css"));
    QVERIFY(sheet.open(QIODevice::ReadOnly));
    // Decoded as Latin-1; the guard removes the sheet again on every exit from the test, so later
    // tests run unstyled.
    qApp->setStyleSheet(QString::fromLatin1(sheet.readAll()));
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    // With favorite set, Fixture Sans is seeded as a favourite through seedTagStore's second
    // argument.
    if (favorite)
        seedTagStore({}, {QStringLiteral("Fixture Sans")});
    MainWindow w;
    QVERIFY(showActive(w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *preview = child<QLabel>(&w, "previewLabel");
    QVERIFY(list && preview);
    const int row = familyRow(list, QStringLiteral("Fixture Sans"));
    QListWidgetItem *item = list->item(row);
    // Making row 0 current leaves Fixture Sans unselected; QTRY waits until its selection state
    // matches.
    list->setCurrentRow(selected ? row : 0);
    list->setFocus();
    QTRY_COMPARE(item->isSelected(), selected);
    const QRect rect = list->visualItemRect(item);
    // Hover by moving the pointer onto the row, or away onto the preview.
    if (hovered)
        QTest::mouseMove(list->viewport(), rect.center());
    else
        QTest::mouseMove(preview, preview->rect().center());
    // Lets the hover state repaint before the grab.
    QTest::qWait(50);

    // The list's background is transparent: the frame behind it shows through.
    auto *frame = child<QWidget>(&w, "frameMain");
    QVERIFY(frame);
    // The row's rectangle is mapped from the viewport into frameMain, since a grab of the list
    // alone would miss the frame behind it.
    const QRect inFrame(list->viewport()->mapTo(frame, rect.topLeft()), rect.size());
    const QImage image = frame->grab(inFrame).toImage().convertToFormat(QImage::Format_RGB32);
    // One pixel is trimmed on each side so a border is not taken for text; the ratio must reach
    // 4.5, and a failure prints it.
    const double ratio = rowContrast(image, image.rect().adjusted(1, 1, -1, -1));
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
}

QUILLARY_TEST_MAIN(tst_Keyboard)
#include "tst_keyboard.moc"
