/*
 * Steps through the items one by one on the calling thread, timing them with one clock; once
 * showAfter has passed it opens a window-modal progress dialog, and from then on at most every 16
 * ms, and after the last item, it updates the dialog, handles pending events and stops if the user
 * cancelled.
 */
#include "slicedwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <memory>

namespace quillary {

bool runSliced(QWidget *parent, const QStringList &items,
               const std::function<void(const QString &)> &step, const SlicedWorkTexts &texts,
               std::chrono::milliseconds showAfter)
{
    // Handling events after every item would cost more than cheap items themselves; a frame's
    // worth of work between two rounds keeps the window smooth.
    constexpr qint64 sliceMs = 16;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> progress;
    qint64 lastEvents = 0;
    for (qsizetype i = 0; i < items.size(); ++i) {
        step(items.at(i));
        const qint64 now = clock.elapsed();
        if (!progress && now >= showAfter.count()) {
            progress = std::make_unique<QProgressDialog>(texts.label, texts.cancel, 0,
                                                         int(items.size()), parent);
            progress->setObjectName(QStringLiteral("slicedWorkProgress"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            // With auto-close and auto-reset off, reaching the maximum on the last item neither
            // resets nor hides the dialog before the cancel check below.
            progress->setAutoClose(false);
            progress->setAutoReset(false);
            progress->show();
        }
        // The last-item test makes the final round run even when it comes under 16 ms after the
        // previous one.
        if (progress && (now - lastEvents >= sliceMs || i + 1 == items.size())) {
            lastEvents = now;
            progress->setValue(int(i + 1));
            QCoreApplication::processEvents();
            if (progress->wasCanceled())
                return false;
        }
    }
    return true;
}

} // namespace quillary
