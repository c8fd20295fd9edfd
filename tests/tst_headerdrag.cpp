/*
 * Tests HeaderDrag, which moves a frameless window while the left button, pressed on its header,
 * is dragged. init builds a fresh 400x300 window with a 40-pixel header strip across its top and
 * shows it at (100,100), and cleanup tears both down. The helpers build mouse events at points in
 * window coordinates, map them to global ones, and hand them straight to press, move and release,
 * reporting whether each call took the event. The checks compare the frame's top-left with where
 * it stood before the drag.
 */
#include "testsupport.h"

#include "window/headerdrag.h"

#include <QMouseEvent>
#include <QWidget>

using namespace quillary;
using namespace quillary::test;

// Moving a frameless window by its header, on a bare window with a header strip: which presses
// start a drag, what moves the window, what ends the drag.
class tst_HeaderDrag : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void press_data();
    void press();
    void dragMovesByTheCursorsWay();
    void onlyTheLeftReleaseEndsTheDrag();

private:
    void sendPress(const QPoint &inWindow, Qt::MouseButton button, bool *taken = nullptr);
    bool sendMove(const QPoint &inWindow, Qt::MouseButtons held);
    bool sendRelease(Qt::MouseButton button);

    std::unique_ptr<QWidget> m_window;
    QWidget *m_header = nullptr;
    std::unique_ptr<HeaderDrag> m_drag;
};

void tst_HeaderDrag::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_header = new QWidget(m_window.get());
    m_header->setGeometry(0, 0, 400, 40);
    m_drag = std::make_unique<HeaderDrag>(m_window.get(), m_header);
    m_window->move(100, 100);
    showExposed(m_window.get());
}

void tst_HeaderDrag::cleanup()
{
    // The drag helper was built on the window, so it is destroyed first; the reverse order would
    // leave it existing after its window is gone.
    m_drag.reset();
    m_window.reset();
}

void tst_HeaderDrag::sendPress(const QPoint &inWindow, Qt::MouseButton button, bool *taken)
{
    QMouseEvent event(QEvent::MouseButtonPress, inWindow, m_window->mapToGlobal(inWindow),
                      button, button, Qt::NoModifier);
    // The event starts ignored, so the comparison below shows that press accepts the event exactly
    // when it reports taking it.
    event.ignore();
    const bool result = m_drag->press(&event);
    QCOMPARE(event.isAccepted(), result);
    if (taken)
        *taken = result;
}

bool tst_HeaderDrag::sendMove(const QPoint &inWindow, Qt::MouseButtons held)
{
    QMouseEvent event(QEvent::MouseMove, inWindow, m_window->mapToGlobal(inWindow), Qt::NoButton,
                      held, Qt::NoModifier);
    return m_drag->move(&event);
}

bool tst_HeaderDrag::sendRelease(Qt::MouseButton button)
{
    // The release position plays no part in these tests; (5,5) simply lies inside the header.
    QMouseEvent event(QEvent::MouseButtonRelease, QPoint(5, 5), m_window->mapToGlobal(QPoint(5, 5)),
                      button, Qt::NoButton, Qt::NoModifier);
    return m_drag->release(&event);
}

void tst_HeaderDrag::press_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("drags");

    QTest::newRow("left, in the header") << QPoint(200, 20) << Qt::LeftButton << true;
    QTest::newRow("left, header's top left corner") << QPoint(0, 0) << Qt::LeftButton << true;
    // The header spans x 0..399 and y 0..39, so (399,39) is its last pixel and y = 40 is the first
    // row below it.
    QTest::newRow("left, header's last line") << QPoint(399, 39) << Qt::LeftButton << true;
    QTest::newRow("left, just below the header") << QPoint(200, 40) << Qt::LeftButton << false;
    QTest::newRow("left, in the body") << QPoint(200, 200) << Qt::LeftButton << false;
    QTest::newRow("right, in the header") << QPoint(200, 20) << Qt::RightButton << false;
    QTest::newRow("middle, in the header") << QPoint(200, 20) << Qt::MiddleButton << false;
}

void tst_HeaderDrag::press()
{
    QFETCH(QPoint, at);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, drags);

    bool taken = false;
    sendPress(at, button, &taken);
    QCOMPARE(taken, drags);
    QCOMPARE(m_drag->isDragging(), drags);
    // A press that started nothing leaves later moves to others.
    const QPoint start = m_window->frameGeometry().topLeft();
    // With the left button held, a move of (30,10) shifts the window by the same amount only after
    // a press that started a drag; otherwise move reports false and the window stays put.
    QCOMPARE(sendMove(at + QPoint(30, 10), Qt::LeftButton), drags);
    QCOMPARE(m_window->frameGeometry().topLeft(), drags ? start + QPoint(30, 10) : start);
}

// The window follows the cursor from where both were at the press, so moves do not add up.
void tst_HeaderDrag::dragMovesByTheCursorsWay()
{
    const QPoint start = m_window->frameGeometry().topLeft();
    const QPoint pressAt(50, 10);
    const QPoint globalPress = m_window->mapToGlobal(pressAt);
    sendPress(pressAt, Qt::LeftButton);
    // Each delta is measured from the press point, not from the previous move, so the final (0,0)
    // must bring the window back to start.
    for (const QPoint &delta : {QPoint(37, 23), QPoint(-12, 5), QPoint(0, 0)}) {
        QMouseEvent move(QEvent::MouseMove, pressAt + delta, globalPress + delta, Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QVERIFY(m_drag->move(&move));
        QCOMPARE(m_window->frameGeometry().topLeft(), start + delta);
    }
}

void tst_HeaderDrag::onlyTheLeftReleaseEndsTheDrag()
{
    sendPress(QPoint(50, 10), Qt::LeftButton);
    // Taken after the press, so the press itself must not have moved the window.
    const QPoint start = m_window->frameGeometry().topLeft();

    // Hovering without the left button held moves nothing, and the drag goes on.
    QVERIFY(!sendMove(QPoint(90, 50), Qt::NoButton));
    QCOMPARE(m_window->frameGeometry().topLeft(), start);
    QVERIFY(m_drag->isDragging());

    // A right-button release is not taken and leaves the drag running.
    QVERIFY(!sendRelease(Qt::RightButton));
    QVERIFY(m_drag->isDragging());
    QVERIFY(sendRelease(Qt::LeftButton));
    QVERIFY(!m_drag->isDragging());
    // A second release has nothing to end.
    QVERIFY(!sendRelease(Qt::LeftButton));
    // Once the drag has ended, a move with the left button held neither is taken nor moves the
    // window.
    QVERIFY(!sendMove(QPoint(90, 50), Qt::LeftButton));
    QCOMPARE(m_window->frameGeometry().topLeft(), start);
}

QUILLARY_TEST_MAIN(tst_HeaderDrag)
#include "tst_headerdrag.moc"
