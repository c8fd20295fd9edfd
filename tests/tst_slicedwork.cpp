/*
 * Tests quillary::runSliced, which calls a step function for each item, in order, on the calling
 * thread and returns whether every item was stepped. Short work finishes with no dialog. Once the
 * threshold passes, a QProgressDialog named slicedWorkProgress appears under the parent and events
 * are processed between items, so timers fire and its Cancel button can stop the run with false.
 */
#include "testsupport.h"

#include "widgets/slicedwork.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

using namespace std::chrono_literals;

namespace {

// The items are numbered "Family 0", "Family 1" and so on, so comparing lists also checks the
// order of the steps.
QStringList items(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral("Family %1").arg(i);
    return list;
}

} // namespace

class tst_SlicedWork : public QObject
{
    Q_OBJECT

private slots:
    void shortWorkRunsInOneGoWithoutDialog();
    void longWorkShowsProgressAndHandlesEvents();
    void cancelStopsTheWork();
};

void tst_SlicedWork::shortWorkRunsInOneGoWithoutDialog()
{
    // The shown window is the parent under which findChild looks for the progress dialog.
    QWidget window;
    window.show();
    QStringList stepped;
    bool dialogSeen = false;
    const bool finished = quillary::runSliced(
        &window, items(50),
        [&](const QString &item) {
            stepped << item;
            // Each step checks whether a dialog exists yet, so a dialog that appeared at any point
            // during the run would be caught.
            dialogSeen = dialogSeen
                         || window.findChild<QProgressDialog *>(
                             QStringLiteral("slicedWorkProgress"));
        },
        {QStringLiteral("Working"), QStringLiteral("Cancel")}, 300ms);
    QVERIFY(finished);
    QCOMPARE(stepped, items(50));
    QVERIFY(!dialogSeen);
}

// Past the threshold the dialog is up and timers fire between items: the window keeps answering.
void tst_SlicedWork::longWorkShowsProgressAndHandlesEvents()
{
    QWidget window;
    window.show();
    int timerShots = 0;
    QTimer timer;
    // This timer fires only if runSliced lets the event loop run, because the test never returns
    // to it during the work.
    connect(&timer, &QTimer::timeout, this, [&] { ++timerShots; });
    timer.start(10);
    QStringList stepped;
    QProgressDialog *dialog = nullptr;
    const bool finished = quillary::runSliced(
        &window, items(30),
        [&](const QString &item) {
            // Thirty steps of at least 10 ms each take about 300 ms, past the 100 ms threshold.
            QThread::msleep(10);
            stepped << item;
            if (!dialog)
                dialog = window.findChild<QProgressDialog *>(QStringLiteral("slicedWorkProgress"));
        },
        {QStringLiteral("Working"), QStringLiteral("Cancel")}, 100ms);
    QVERIFY(finished);
    QCOMPARE(stepped, items(30));
    QVERIFY2(dialog, "no progress dialog after the threshold");
    // Three timeouts or more show that events were processed between items during the run.
    QVERIFY2(timerShots >= 3, qPrintable(QString::number(timerShots)));
}

// The Cancel button, pressed by a timer that only fires between items, ends the work early.
void tst_SlicedWork::cancelStopsTheWork()
{
    QWidget window;
    window.show();
    // The shot can fire only while runSliced processes events. By 150 ms the 50 ms threshold has
    // passed, so the dialog should exist.
    QTimer::singleShot(150ms, &window, [&] {
        auto *dialog = window.findChild<QProgressDialog *>(QStringLiteral("slicedWorkProgress"));
        QVERIFY(dialog);
        // The first QPushButton child of the dialog is taken as its Cancel button.
        auto *cancel = dialog->findChild<QPushButton *>();
        QVERIFY(cancel);
        cancel->click();
    });
    int stepped = 0;
    const bool finished = quillary::runSliced(
        &window, items(100),
        [&](const QString &) {
            QThread::msleep(10);
            ++stepped;
        },
        {QStringLiteral("Working"), QStringLiteral("Cancel")}, 50ms);
    QVERIFY(!finished);
    // Fewer than 100 steps shows the cancel ended the work early, not merely after the last item.
    QVERIFY2(stepped < 100, qPrintable(QString::number(stepped)));
}

QUILLARY_TEST_MAIN(tst_SlicedWork)
#include "tst_slicedwork.moc"
