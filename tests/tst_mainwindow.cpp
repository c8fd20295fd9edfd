/*
 * Exercises the main window as a whole, starting with the font list built from QFontDatabase and
 * its status text. It checks when the details panel, the language filter and the first sample are
 * filled relative to the first paint. It covers the frameless window's size limits, shadow, header
 * double click and header drag, the icons on its buttons, and what closing and destruction save.
 * It also checks loading the style sheet. Several tests turn on start-up modes through static
 * switches and restore them with scope guards, because those switches outlive a single window.
 */
#include "testsupport.h"

#include "core/resources.h"
#include "core/settingskeys.h"
#include "mainwindow.h"
#include "widgets/sampletextview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTextEdit>

#include <memory>

using namespace quillary::test;

class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listShowsDatabaseFamiliesSorted();
    void listSkipsHiddenNamesOnly();
    void statusCountsEveryReportedName();
    void firstRowIsCurrentAfterLoad();
    void detailsFollowTheFirstPaint();
    void firstSampleComesWithTheList();
    void frameAndSizeLimits();
    void headerDoubleClickMaximisesAndRestores();
    void actionButtonsHaveIcons_data();
    void actionButtonsHaveIcons();

    void headerDrag_data();
    void headerDrag();
    void releaseEndsDrag();

    void closeAndDestructionSave();

    void styleSheetResolves();
    void startsWithoutStyleSheet();

private:
    static QStringList rowTexts(QListWidget *list);
};

void tst_MainWindow::init()
{
    clearSettings();
    // Settings and the application style sheet outlive each window, so every test starts with
    // neither.
    qApp->setStyleSheet(QString());
}

// Collects each row's text in list order for comparison.
QStringList tst_MainWindow::rowTexts(QListWidget *list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

void tst_MainWindow::listShowsDatabaseFamiliesSorted()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    const QStringList rows = rowTexts(list);

    // The expected rows are the database's families sorted case-sensitively, without empty names
    // and names starting with a dot.
    QStringList expected = QFontDatabase::families();
    expected.sort(Qt::CaseSensitive);
    expected.removeIf([](const QString &name) { return name.isEmpty() || name.startsWith('.'); });
    QCOMPARE(rows, expected);

    // Plain code-unit order: "@" before upper case, upper case before lower case, Latin before CJK.
    const auto at = [&](const char *name) { return rows.indexOf(QString::fromUtf8(name)); };
    // indexOf gives -1 for a missing name, so presence is checked before order.
    QVERIFY(at("@Fixture At") >= 0);
    QVERIFY(at("@Fixture At") < at("Fixture Mono"));
    QVERIFY(at("Fixture Mono") < at("Zeta Fixture"));
    QVERIFY(at("Zeta Fixture") < at("alpha fixture"));
    QVERIFY(at("alpha fixture") < at("测试字体"));

    // Rows carry only a name, a grey background and black text unless they are favourites.
    QListWidgetItem *first = list->item(0);
    QCOMPARE(first->background().color(), QColor(240, 240, 240));
    QCOMPARE(first->foreground().color(), QColor(Qt::black));
    QVERIFY(first->icon().isNull());
}

void tst_MainWindow::listSkipsHiddenNamesOnly()
{
    MainWindow window;
    const QStringList rows = rowTexts(child<QListWidget>(&window, "fontList"));
    // Only a leading dot hides a family; a dot inside a name or a leading @ does not.
    QVERIFY(QFontDatabase::families().contains(".Fixture Hidden"));
    QVERIFY(!rows.contains(".Fixture Hidden"));
    QVERIFY(rows.contains("Fixture Dot.Inside"));
    QVERIFY(rows.contains("@Fixture At"));
}

void tst_MainWindow::statusCountsEveryReportedName()
{
    MainWindow window;
    const int reported = QFontDatabase::families().size();
    const int rows = child<QListWidget>(&window, "fontList")->count();
    QVERIFY(rows < reported); // the hidden family is counted but not listed
    // The status text uses the reported count, so a hidden family still adds one to the number
    // shown.
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
             QStringLiteral("已加载 %1 种字体").arg(reported));
}

void tst_MainWindow::firstRowIsCurrentAfterLoad()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    QVERIFY(list->count() > 0);
    QCOMPARE(list->currentRow(), 0);

    // Reloading the list resets the current row to 0, whatever was selected before.
    list->setCurrentRow(5);
    MainWindowTestAccess::loadFontList(window);
    QCOMPARE(list->currentRow(), 0);
}

// As the program starts: the list and the preview of row 0 are there before the first paint,
// the information panel and the languages right after it; a chosen language decides which rows
// show, so it is applied before.
void tst_MainWindow::detailsFollowTheFirstPaint()
{
    // The switch is static; the scope guard turns it off even when a check fails, so later tests
    // build windows the default way.
    MainWindow::fillDetailsAfterFirstPaint(true);
    const auto restore = qScopeGuard([] { MainWindow::fillDetailsAfterFirstPaint(false); });
    {
        MainWindow window;
        auto *list = child<QListWidget>(&window, "fontList");
        auto *info = child<QTextEdit>(&window, "infoTextEdit");
        auto *languages = child<QComboBox>(&window, "languageFilter");
        QCOMPARE(list->currentRow(), 0);
        QCOMPARE(child<QLabel>(&window, "previewLabel")->font().family(), list->item(0)->text());
        QVERIFY(info->toPlainText().isEmpty());
        // Before the first paint the language filter holds two entries, and the first is current.
        QCOMPARE(languages->count(), 2);
        QCOMPARE(languages->currentIndex(), 0);

        showExposed(&window);
        // Showing the window lets the deferred filling run, and QTRY waits until it has.
        QTRY_VERIFY(!info->toPlainText().isEmpty());
        QVERIFY(info->toPlainText().startsWith(QStringLiteral("字体家族: ") + list->item(0)->text()));
        QVERIFY(languages->count() > 2);
    }
    {
        // The settings object is scoped so that its value is written out before the next window
        // reads it.
        QSettings settings(QString(quillary::settings::Organization),
                           QString(quillary::settings::Application));
        settings.setValue(quillary::settings::PreviewLanguageFilter, QStringLiteral("en"));
    }
    MainWindow window;
    auto *languages = child<QComboBox>(&window, "languageFilter");
    QVERIFY(languages->count() > 2);
    QCOMPARE(languages->currentData().toString(), QStringLiteral("en"));
}

namespace {

// Whether a sample view showed its text as it stood at its first paint.
class FirstPaint : public QObject
{
public:
    // Watches the view through an event filter, so the view must stay alive while this object is
    // installed on it.
    explicit FirstPaint(quillary::SampleTextView *view) : m_view(view)
    {
        view->installEventFilter(this);
    }
    bool seen = false;
    bool upToDate = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first paint of the watched view is recorded; later paints leave both flags as
        // they were.
        if (watched == m_view && event->type() == QEvent::Paint && !seen) {
            seen = true;
            upToDate = m_view->isUpToDate();
        }
        // Returns false so the paint still reaches the view.
        return false;
    }

private:
    quillary::SampleTextView *m_view;
};

} // namespace

// As the program starts with samples drawn in the background: the first sample is drawn in place
// and shows with the list; the samples after the details are filled follow in the background.
void tst_MainWindow::firstSampleComesWithTheList()
{
    // Both static switches are reset by the guard, whatever the outcome.
    MainWindow::fillDetailsAfterFirstPaint(true);
    quillary::SampleTextView::drawInBackgroundByDefault(true);
    const auto restore = qScopeGuard([] {
        MainWindow::fillDetailsAfterFirstPaint(false);
        quillary::SampleTextView::drawInBackgroundByDefault(false);
    });
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *info = child<QTextEdit>(&window, "infoTextEdit");
    auto *preview = child<quillary::SampleTextView>(&window, "previewLabel");
    // Before showing, the preview draws in place even though background drawing is the default.
    QVERIFY(!preview->drawsInBackground());
    // Installed before showing, so the very first paint is caught.
    FirstPaint firstPaint(preview);

    showExposed(&window);
    QTRY_VERIFY(firstPaint.seen);
    QVERIFY(firstPaint.upToDate);
    QTRY_VERIFY(!info->toPlainText().isEmpty());
    // Once the details are filled, the preview has switched to background drawing.
    QVERIFY(preview->drawsInBackground());

    QListWidgetItem *next = list->item(1);
    list->setCurrentItem(next);
    // The click signal is emitted directly after setting the current item, standing in for a
    // user's click.
    emit list->itemClicked(next);
    // The new sample is drawn in the background, so it is not up to date straight after the click;
    // QTRY waits until it is.
    QVERIFY(!preview->isUpToDate());
    QTRY_VERIFY(preview->isUpToDate());
    QCOMPARE(preview->font().family(), next->text());
}

void tst_MainWindow::frameAndSizeLimits()
{
    MainWindow window;
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window.minimumSize(), QSize(960, 600));
    QCOMPARE(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // The shadow is the central widget's graphics effect, with no offset, so it spreads evenly on
    // all sides.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(window.centralWidget()->graphicsEffect());
    QVERIFY(shadow);
    QCOMPARE(shadow->blurRadius(), 20.0);
    QCOMPARE(shadow->color(), QColor(0, 0, 0, 80));
    QCOMPARE(shadow->offset(), QPointF(0, 0));

    // Resizing below the minimum clamps to 960 by 600, while a larger size is taken as is.
    showExposed(&window);
    window.resize(500, 300);
    QCOMPARE(window.size(), QSize(960, 600));
    window.resize(1600, 1000);
    QCOMPARE(window.size(), QSize(1600, 1000));
}

// A window without a system frame still maximises and restores by a double click on its
// header, on its labels as on its empty part.
void tst_MainWindow::headerDoubleClickMaximisesAndRestores()
{
    MainWindow window;
    showExposed(&window);
    auto *header = child<QFrame>(&window, "headerFrame");
    auto *title = child<QLabel>(&window, "title_label");
    QVERIFY(!window.isMaximized());

    // A double click on the title label maximises; a double click 5 pixels below the header's top
    // edge, midway across, restores.
    QTest::mouseDClick(title, Qt::LeftButton);
    QTRY_VERIFY(window.isMaximized());
    QTest::mouseDClick(header, Qt::LeftButton, {}, QPoint(header->width() / 2, 5));
    QTRY_VERIFY(!window.isMaximized());
}

void tst_MainWindow::actionButtonsHaveIcons_data()
{
    QTest::addColumn<QString>("button");
    // The window controls and the logo are looked up as push buttons too, so each name must be a
    // QPushButton.
    for (const char *name : {"installButton", "uninstallButton", "compareButton", "exportButton",
                             "favoriteButton", "charMapButton", "exportFilesButton",
                             "similarFontsButton", "logo", "menuButton", "minButton", "closeButton"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_MainWindow::actionButtonsHaveIcons()
{
    QFETCH(QString, button);
    MainWindow window;
    auto *pushButton = child<QPushButton>(&window, button);
    QVERIFY(pushButton);
    // A non-null icon can still give no pixmap at a given size, so a 16 by 16 pixmap is checked as
    // well.
    QVERIFY(!pushButton->icon().isNull());
    QVERIFY(!pushButton->icon().pixmap(16, 16).isNull());
}

void tst_MainWindow::headerDrag_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("drags");

    // Only a left press on the title, the status label or the empty header starts a drag; the
    // buttons, the logo, the right button and widgets below the header do not.
    QTest::newRow("title, left") << "title_label" << Qt::LeftButton << true;
    QTest::newRow("status label, left") << "state_abel" << Qt::LeftButton << true;
    QTest::newRow("empty header, left") << "headerFrame" << Qt::LeftButton << true;
    QTest::newRow("title, right") << "title_label" << Qt::RightButton << false;
    QTest::newRow("menu button") << "menuButton" << Qt::LeftButton << false;
    QTest::newRow("minimise button") << "minButton" << Qt::LeftButton << false;
    QTest::newRow("close button") << "closeButton" << Qt::LeftButton << false;
    QTest::newRow("logo") << "logo" << Qt::LeftButton << false;
    QTest::newRow("below header: list") << "fontList" << Qt::LeftButton << false;
    QTest::newRow("below header: preview") << "previewLabel" << Qt::LeftButton << false;
    QTest::newRow("below header: panel") << "groupBox_2" << Qt::LeftButton << false;
}

void tst_MainWindow::headerDrag()
{
    QFETCH(QString, target);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, drags);

    MainWindow window;
    window.move(100, 100);
    showExposed(&window);

    QWidget *widget = window.findChild<QWidget *>(target);
    QVERIFY(widget);
    // Press at a point of the widget that no child covers.
    QPoint local(2, 2);
    // For the empty header, the press point lies 5 pixels left of the menu button and halfway
    // down, where no child widget is.
    if (target == "headerFrame") {
        auto *menu = child<QWidget>(&window, "menuButton");
        local = QPoint(menu->geometry().left() - 5, widget->height() / 2);
    }
    const QPoint startWindowPos = window.frameGeometry().topLeft();
    const QPoint global = widget->mapToGlobal(local);
    // The press goes to the child under the point when there is one, as a real click would.
    QWidget *receiver = widget->childAt(local) ? widget->childAt(local) : widget;
    const QPoint receiverLocal = receiver->mapFromGlobal(global);

    // A press on the menu button opens the header menu and waits in it: close it as a user would.
    QTimer closePopups;
    connect(&closePopups, &QTimer::timeout, [] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    // Every 20 ms any open popup is closed, so a press that opens the menu does not block the
    // test.
    closePopups.start(20);

    QMouseEvent press(QEvent::MouseButtonPress, receiverLocal, global, button, button, Qt::NoModifier);
    QApplication::sendEvent(receiver, &press);

    const QPoint delta(37, 23);
    QMouseEvent move(QEvent::MouseMove, receiverLocal + delta, global + delta, Qt::NoButton, button,
                     Qt::NoModifier);
    // Moves are sent to the window, which moves by the same (37, 23) as the mouse while a drag is
    // on.
    QApplication::sendEvent(&window, &move);
    QCOMPARE(window.frameGeometry().topLeft(), drags ? startWindowPos + delta : startWindowPos);

    QMouseEvent release(QEvent::MouseButtonRelease, receiverLocal + delta, global + delta, button,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &release);
    // After the release the window stays where it is, whatever the mouse does.
    const QPoint afterDrag = window.frameGeometry().topLeft();
    // The later move still reports the button as held, so only the release can have ended the
    // drag.
    QMouseEvent later(QEvent::MouseMove, receiverLocal + 2 * delta, global + 2 * delta,
                      Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(&window, &later);
    QCOMPARE(window.frameGeometry().topLeft(), afterDrag);
}

void tst_MainWindow::releaseEndsDrag()
{
    MainWindow window;
    window.move(100, 100);
    showExposed(&window);
    auto *title = child<QWidget>(&window, "title_label");
    const QPoint global = title->mapToGlobal(QPoint(2, 2));
    const auto moveTo = [&](const QPoint &offset, Qt::MouseButtons held) {
        QMouseEvent move(QEvent::MouseMove, QPoint(2, 2) + offset, global + offset, Qt::NoButton,
                         held, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
    };

    // The left press on the title starts the drag; later moves and releases go to the window.
    QMouseEvent press(QEvent::MouseButtonPress, QPoint(2, 2), global, Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(title, &press);
    const QPoint start = window.frameGeometry().topLeft();

    // A move without the left button held leaves the window alone, and the drag goes on.
    moveTo(QPoint(40, 40), Qt::NoButton);
    QCOMPARE(window.frameGeometry().topLeft(), start);

    // Only the left button's release ends it.
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, QPoint(2, 2), global, Qt::RightButton,
                             Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &rightRelease);
    moveTo(QPoint(10, 5), Qt::LeftButton);
    // The window follows the offset from the press point, (10, 5), not the earlier (40, 40) move
    // made without the button.
    QCOMPARE(window.frameGeometry().topLeft(), start + QPoint(10, 5));

    QMouseEvent leftRelease(QEvent::MouseButtonRelease, QPoint(2, 2), global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &leftRelease);
    moveTo(QPoint(30, 30), Qt::LeftButton);
    // After the left release, a move to (30, 30) leaves the window where the last drag put it.
    QCOMPARE(window.frameGeometry().topLeft(), start + QPoint(10, 5));
}

void tst_MainWindow::closeAndDestructionSave()
{
    // The INI file that backs the application's settings, built from its organisation and
    // application names.
    const QString file = settingsFilePath("Brackwater", "DaziZevirad");
    auto window = std::make_unique<MainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    window->move(130, 140);
    // Favourites are set directly through the test access, so closing has a known value to save.
    MainWindowTestAccess::setFavoriteFonts(*window, {"Fixture Mono"});

    QTest::mouseClick(child<QPushButton>(window.get(), "closeButton"), Qt::LeftButton);
    // The close button hides the window without destroying it, so the stored values can be
    // compared with the live geometry.
    QVERIFY(!window->isVisible());
    {
        QSettings stored(file, QSettings::IniFormat);
        QCOMPARE(stored.value("window/geometry").toRect().topLeft(), window->geometry().topLeft());
        QCOMPARE(stored.value("favorites").toStringList(), QStringList{"Fixture Mono"});
    }

    // Destruction writes the window's settings again, but nothing of the store that did not
    // change: a store emptied meanwhile (another instance's reset) stays empty.
    QVERIFY(QFile::remove(file));
    window.reset();
    QSettings stored(file, QSettings::IniFormat);
    QVERIFY(stored.contains("window/geometry"));
    // The preview font size is written again too, with 24 for a window whose size was never
    // changed.
    QCOMPARE(stored.value("preview/fontSize").toInt(), 24);
    QVERIFY(!stored.contains("favorites"));
}

void tst_MainWindow::styleSheetResolves()
{
    // The sheet must come from the resource bundle and contain a headerFrame rule and the colour
    // #00b688.
    const QString sheet = quillary::readStyleSheet(":/qss/default.css");
    QVERIFY(sheet.contains("#headerFrame"));
    QVERIFY(sheet.contains("#00b688"));
    // Every image the sheet refers to is in the bundle.
    QRegularExpression url(R"(url\(\s*([^)\s]+)\s*\))");
    int images = 0;
    for (auto match = url.globalMatch(sheet); match.hasNext(); ++images) {
        const QString path = match.next().captured(1).remove('"').remove('\'');
        QVERIFY2(QFile::exists(path), qPrintable(path));
    }
    // At least one image reference must have been found, so the loop cannot pass by matching
    // nothing.
    QVERIFY(images > 0);
}

void tst_MainWindow::startsWithoutStyleSheet()
{
    // A missing sheet reads as an empty string, and the window must still build and fill its list
    // without one.
    QCOMPARE(quillary::readStyleSheet(":/qss/missing.css"), QString());
    qApp->setStyleSheet(quillary::readStyleSheet(":/qss/missing.css"));
    MainWindow window;
    showExposed(&window);
    QVERIFY(child<QListWidget>(&window, "fontList")->count() > 0);
    QVERIFY(child<QLabel>(&window, "state_abel")->text().startsWith("已加载"));
}

QUILLARY_TEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
