#ifndef QUILLARY_SLICEDWORK_H
#define QUILLARY_SLICEDWORK_H

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

class QWidget;

namespace quillary {

// Runs step once per item on the GUI thread without freezing the window for long.
//
// Short work runs in one go. Once it has taken longer than showAfter, a window-modal progress
// dialog (object name "slicedWorkProgress") with a Cancel button appears over parent, and from
// then on events are handled between items, at most every few milliseconds, so the window paints
// and the user can cancel. The dialog keeps the window's own controls from starting anything
// else meanwhile. label and cancelText are shown as given (the caller translates them).
//
// Returns false when the user cancelled (the remaining items were not stepped), true otherwise.
struct SlicedWorkTexts
{
    QString label;
    QString cancel;
};

bool runSliced(QWidget *parent, const QStringList &items,
               const std::function<void(const QString &)> &step, const SlicedWorkTexts &texts,
               std::chrono::milliseconds showAfter = std::chrono::milliseconds(300));

} // namespace quillary

#endif // QUILLARY_SLICEDWORK_H
