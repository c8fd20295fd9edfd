#include "testsupport.h"

#include "window/windowsettings.h"

#include "mainwindow.h"
#include "widgets/dropshadoweffect.h"

#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <QFrame>

#include <functional>

using quillary::test::child;

namespace {

// The largest difference of any channel of any pixel, inside within when it is given, outside
// outside; the images must be of one size.
int largestDifference(const QImage &a, const QImage &b, const QRect &outside = {},
                      const QRect &within = {})
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (outside.contains(x, y) || (within.isValid() && !within.contains(x, y)))
                continue;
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
    // The rows' names in their own fonts arrive from a thread whenever they are made, so two
    // grabs of the window could differ in them; the shadow is what these tests compare.
    void init()
    {
        quillary::test::clearSettings();
        quillary::WindowSettings::setShowsOwnFontNames(false);
    }
    void drawsWhatTheToolkitEffectDraws_data();
    void drawsWhatTheToolkitEffectDraws();
    void slicedShadowIsTheWholeBlur_data();
    void slicedShadowIsTheWholeBlur();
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
    quillary::test::showExposed(&window);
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
    // The shadow lies outside the opaque header, whose texts cast none. A status text written
    // since the shadow was kept is drawn straight onto the screen, and the toolkit's effect draws
    // it through an image of its own: the text's antialiasing may differ by a few levels there.
    auto *header = child<QFrame>(&window, QStringLiteral("headerFrame"));
    const QRect headerArea(header->mapTo(&window, QPoint(0, 0)), header->size());
    QCOMPARE_LE(largestDifference(kept, toolkit, headerArea), 1);
    QCOMPARE_LE(largestDifference(kept, toolkit, QRect(), headerArea), 16);

    // The comparison does see the shadow: without any effect the picture differs.
    window.centralWidget()->setGraphicsEffect(nullptr);
    QCoreApplication::processEvents();
    QVERIFY(largestDifference(window.grab().toImage(), toolkit) > 1);
}

void tst_WindowShadow::slicedShadowIsTheWholeBlur_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<int>("corner");
    QTest::newRow("window, radius 20") << QSize(980, 620) << 20.0 << 5;
    QTest::newRow("odd size, radius 20") << QSize(1001, 713) << 20.0 << 5;
    QTest::newRow("tall, radius 12") << QSize(300, 1100) << 12.0 << 9;
    QTest::newRow("wide, radius 3 (blurred at full size)") << QSize(1500, 260) << 3.0 << 2;
    QTest::newRow("large radius") << QSize(1400, 900) << 40.0 << 5;
    QTest::newRow("too small to cut") << QSize(200, 150) << 20.0 << 5;
}

// Cutting the plain middle out of the frame before blurring and widening the blur again gives
// every pixel exactly as the blur of the whole frame does.
void tst_WindowShadow::slicedShadowIsTheWholeBlur()
{
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    QFETCH(int, corner);
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(245, 245, 245));
        painter.drawRoundedRect(QRectF(QPointF(0, 0), size).adjusted(11, 11, -11, -11), corner, corner);
        // Content on the frame, as the window has: the shadow follows the alpha alone.
        painter.setBrush(QColor(20, 120, 90));
        painter.drawRect(QRectF(40, 40, size.width() / 3.0, 12));
        painter.setPen(Qt::black);
        painter.drawText(QPointF(60, 80), QStringLiteral("Quillary"));
    }
    const QColor colour(0, 0, 0, 80);
    const QImage sliced = quillary::CachedDropShadowEffect::shadowImage(frame, radius, colour, true);
    const QImage whole = quillary::CachedDropShadowEffect::shadowImage(frame, radius, colour, false);
    QCOMPARE(sliced.size(), whole.size());
    QCOMPARE(largestDifference(sliced, whole), 0);
    QVERIFY(whole.pixel(size.width() / 2, 9) != 0); // the shadow is there to compare
}

QUILLARY_TEST_MAIN(tst_WindowShadow)
#include "tst_windowshadow.moc"
