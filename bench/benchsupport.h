#ifndef QUILLARY_BENCHSUPPORT_H
#define QUILLARY_BENCHSUPPORT_H

// Pieces shared by the benchmark and its floor program: result lines for bench/run.py, the peak
// resident memory, the median of repeated runs, and a probe that tells when a widget has been painted again.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace quillary::bench {

// One figure per line, "RESULT <name> <value>", read by bench/run.py; times in milliseconds.
inline void report(const char *name, double value)
{
    std::printf("RESULT %s %.3f\n", name, value);
    std::fflush(stdout);
}

inline double peakResidentMegabytes()
{
    struct rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

inline double millisecondsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median of runs calls of work, each returning the time it took: an outlier run (a cache
// filled, another process busy) moves it less than it would move the mean.
template <typename Work>
double median(int runs, Work work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i)
        times << work();
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Counts the paint events a widget receives, so a measurement can end when what the user sees
// has been drawn, not when the call that asked for it returned.
class PaintProbe : public QObject
{
public:
    explicit PaintProbe(QWidget *watched) : m_watched(watched) { watched->installEventFilter(this); }

    int paints() const { return m_paints; }

    // Milliseconds since the latest paint of the widget was done: the pass that painted it
    // ended (the window's contents are flushed in that pass). Measured by an event posted at
    // the paint with a priority above all others, so work that the paint queued runs after it.
    double msSinceLastPaint() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now()
                                                         - m_lastPaintDone)
            .count();
    }

    // Runs the event loop until the widget has been painted after the given count and the
    // events that the paint itself posted are handled. False when nothing was painted in time.
    bool waitForPaintAfter(int count, int timeoutMs = 600000)
    {
        QElapsedTimer waited;
        waited.start();
        while (m_paints <= count) {
            if (waited.elapsed() > timeoutMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        return true;
    }

    // Handles pending events until a few rounds in a row paint nothing more, and returns the
    // time (on clock) at which the last paint was done, or now if nothing was painted: work
    // that changes nothing visible ends without a paint.
    double settle(const QElapsedTimer &clock)
    {
        double end = millisecondsSince(clock);
        int seen = m_paints;
        for (int quiet = 0; quiet < 3;) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (m_paints != seen) {
                seen = m_paints;
                end = millisecondsSince(clock);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return end;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (object == m_watched && event->type() == QEvent::Paint) {
            ++m_paints;
            QCoreApplication::postEvent(this, new QEvent(PaintDone), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != PaintDone)
            return QObject::event(event);
        m_lastPaintDone = std::chrono::steady_clock::now();
        return true;
    }

private:
    static constexpr QEvent::Type PaintDone = QEvent::Type(QEvent::User + 1);
    QWidget *m_watched;
    int m_paints = 0;
    std::chrono::steady_clock::time_point m_lastPaintDone = std::chrono::steady_clock::now();
};

} // namespace quillary::bench

#endif // QUILLARY_BENCHSUPPORT_H
