#include "testsupport.h"

#include "mainwindow.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <functional>

using quillary::test::child;

namespace {

// The largest difference of any channel of any pixel; the images must be of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)),
                            qAbs(qBlue(p) - qBlue(q)), qAbs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

// The window keeps its blurred drop shadow between repaints; what it draws must stay what the
// toolkit's own drop-shadow effect draws for the same window. The kept shadow is made by that
// same effect through a scene, whose blur may round a pixel or two one level apart.
class tst_WindowShadow : public QObject
{
    Q_OBJECT

private slots:
    void init() { quillary::test::clearSettings(); }
    void drawsWhatTheToolkitEffectDraws_data();
    void drawsWhatTheToolkitEffectDraws();
};

void tst_WindowShadow::drawsWhatTheToolkitEffectDraws_data()
{
    using Step = std::function<void(MainWindow &)>;
    QTest::addColumn<Step>("step");
    QTest::newRow("first paint") << Step([](MainWindow &) {});
    QTest::newRow("after typing in the search box") << Step([](MainWindow &window) {
        QTest::keyClicks(child<QLineEdit>(&window, QStringLiteral("searchEdit")), QStringLiteral("fix"));
    });
    QTest::newRow("after a search that hides every row") << Step([](MainWindow &window) {
        child<QLineEdit>(&window, QStringLiteral("searchEdit"))->setText(QStringLiteral("no such"));
    });
    QTest::newRow("after a resize") << Step([](MainWindow &window) {
        window.resize(window.width() + 40, window.height() + 30);
    });
}

void tst_WindowShadow::drawsWhatTheToolkitEffectDraws()
{
    QFETCH(std::function<void(MainWindow &)>, step);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.grab(); // the first shadow is made and kept
    step(window);
    QCoreApplication::processEvents();
    const QImage kept = window.grab().toImage();

    auto *own = qobject_cast<QGraphicsDropShadowEffect *>(window.centralWidget()->graphicsEffect());
    QVERIFY(own);
    auto *plain = new QGraphicsDropShadowEffect(&window);
    plain->setBlurRadius(own->blurRadius());
    plain->setColor(own->color());
    plain->setOffset(own->offset());
    window.centralWidget()->setGraphicsEffect(plain);
    QCoreApplication::processEvents();
    const QImage toolkit = window.grab().toImage();

    QCOMPARE(kept.size(), toolkit.size());
    QCOMPARE_LE(largestDifference(kept, toolkit), 1);

    // The comparison does see the shadow: without any effect the picture differs.
    window.centralWidget()->setGraphicsEffect(nullptr);
    QCoreApplication::processEvents();
    QVERIFY(largestDifference(window.grab().toImage(), toolkit) > 1);
}

QUILLARY_TEST_MAIN(tst_WindowShadow)
#include "tst_windowshadow.moc"
