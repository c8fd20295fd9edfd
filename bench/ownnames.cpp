// The font list with each name in its own font, in the real window over a generated font set:
//
//     quillary_ownnames_bench FONTS.CONF
//
// Prints how long after the window's first paint every visible row shows its own font (the
// window holds that work until the list and the preview are painted), and, for jumps to places
// of the list not seen yet, how long after the scroll stops every visible row shows it (until the paint that shows the last one), and the frames of
// a continuous scroll while images are being made, beside the same scroll with own names off.
// Runs offscreen with a settings home of its own; FONTS.CONF is a font set made by
// tools/make_fonts.py --bench N.

#include "benchsupport.h"

#include "mainwindow.h"
#include "widgets/familyitemdelegate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace quillary;
using namespace quillary::bench;

namespace {

QStringList visibleRows(QListWidget *list)
{
    QStringList rows;
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    for (int row = top.isValid() ? top.row() : list->count(); row < list->count(); ++row) {
        if (list->visualItemRect(list->item(row)).top() >= list->viewport()->height())
            break;
        rows << list->item(row)->text();
    }
    return rows;
}

// Runs the event loop until every visible row shows its own font; returns the time on clock of
// the paint that showed the last of them (the first paint after all their images had arrived),
// or -1 after a minute.
double waitAllOwn(QListWidget *list, FamilyItemDelegate *delegate, PaintProbe &probe,
                  const QElapsedTimer &clock, int paintsAtArrival)
{
    const QMetaObject::Connection arrivals =
        QObject::connect(&delegate->nameImages(), &FamilyNameImages::arrived,
                         [&] { paintsAtArrival = probe.paints(); });
    const qint64 start = clock.elapsed();
    double shown = -1;
    while (clock.elapsed() - start < 60000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QStringList rows = visibleRows(list);
        if (!rows.isEmpty()
            && std::all_of(rows.cbegin(), rows.cend(),
                           [&](const QString &row) { return delegate->hasOwnName(row); })
            && probe.paints() > paintsAtArrival) {
            shown = millisecondsSince(clock) - probe.msSinceLastPaint();
            break;
        }
    }
    QObject::disconnect(arrivals);
    return shown;
}

// From the scroll to the paint that shows every visible row in its own font.
double untilAllOwn(QListWidget *list, FamilyItemDelegate *delegate, PaintProbe &probe, int value)
{
    QElapsedTimer clock;
    clock.start();
    const int paints = probe.paints();
    list->verticalScrollBar()->setValue(value);
    list->viewport()->repaint();
    return waitAllOwn(list, delegate, probe, clock, paints);
}

// A scroll of a third of a page every 16 ms across the list: each frame's time from the scroll
// to its paint, the events that came with it included.
QList<double> scrollFrames(QListWidget *list, int frames)
{
    QScrollBar *bar = list->verticalScrollBar();
    const int step = std::max(1, bar->pageStep() / 3);
    QList<double> times;
    QElapsedTimer pace;
    for (int i = 0; i < frames && bar->value() < bar->maximum(); ++i) {
        pace.start();
        QElapsedTimer frame;
        frame.start();
        bar->setValue(bar->value() + step);
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        times << millisecondsSince(frame);
        while (pace.elapsed() < 16)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 16 - int(pace.elapsed()));
    }
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FONTS.CONF\n", argv[0]);
        return 2;
    }
    QTemporaryDir home;
    qputenv("FONTCONFIG_FILE", argv[1]);
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    MainWindow::fillDetailsAfterFirstPaint(true);
    MainWindow window;
    auto *list = window.findChild<QListWidget *>(QStringLiteral("fontList"));
    auto *delegate = list ? qobject_cast<FamilyItemDelegate *>(list->itemDelegate()) : nullptr;
    if (!delegate || !delegate->ownFontNames()) {
        std::fprintf(stderr, "no font list with own names\n");
        return 1;
    }
    PaintProbe probe(list->viewport());
    QElapsedTimer clock;
    clock.start();
    window.show();
    probe.waitForPaintAfter(0);
    const double firstPaint = millisecondsSince(clock) - probe.msSinceLastPaint();
    report("rows", list->count());
    report("own_first_screen_ms", waitAllOwn(list, delegate, probe, clock, 0) - firstPaint);

    // Jumps to places not seen yet (the rows around a place are made after its visible rows,
    // so each jump goes beyond them).
    QScrollBar *bar = list->verticalScrollBar();
    QList<double> stops;
    const int jumps = 20;
    // QUILLARY_BENCH_DUMP names a folder for a picture of the list at each stop, to look at.
    const QString dump = qEnvironmentVariable("QUILLARY_BENCH_DUMP");
    for (int i = 1; i <= jumps; ++i) {
        stops << untilAllOwn(list, delegate, probe, bar->maximum() * i / (jumps + 1));
        if (!dump.isEmpty())
            list->viewport()->grab().save(QStringLiteral("%1/stop-%2.png").arg(dump).arg(i));
    }
    std::sort(stops.begin(), stops.end());
    report("own_after_stop_median_ms", stops.at(stops.size() / 2));
    report("own_after_stop_worst_ms", stops.last());

    // Continuous scrolling from a place not seen yet, with images being made, then the same
    // scroll with own names off.
    const int frames = 240;
    bar->setValue(bar->maximum() / (2 * (jumps + 1)));
    const QList<double> withImages = scrollFrames(list, frames);
    report("scroll_own_frames", withImages.size());
    report("scroll_own_median_ms", withImages.at(withImages.size() / 2));
    report("scroll_own_p95_ms", withImages.at(withImages.size() * 95 / 100));
    report("scroll_own_worst_ms", withImages.last());
    report("images_made", delegate->nameImages().madeCount());

    delegate->setOwnFontNames(false);
    bar->setValue(bar->maximum() / (2 * (jumps + 1)));
    const QList<double> plain = scrollFrames(list, frames);
    report("scroll_plain_median_ms", plain.at(plain.size() / 2));
    report("scroll_plain_p95_ms", plain.at(plain.size() * 95 / 100));
    report("scroll_plain_worst_ms", plain.last());
    report("peak_mb", peakResidentMegabytes());
    return 0;
}
