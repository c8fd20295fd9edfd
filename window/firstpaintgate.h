#ifndef QUILLARY_FIRSTPAINTGATE_H
#define QUILLARY_FIRSTPAINTGATE_H

#include <QObject>

class QWidget;

namespace quillary {

class SampleTextView;

// Until the window's first paint, the list and the preview come first: the details that read
// every family's file index and languages (the language filter's counts, the first row's
// information panel) wait until both the list and the preview with its sample have been
// painted. A preview drawn in the background arrives after the list, and work started in
// between would hold it back; should the preview not be painted at all (a window too small to
// show it), the details follow the list's paint shortly.
class FirstPaintGate : public QObject
{
    Q_OBJECT

public:
    FirstPaintGate(QWidget *list, SampleTextView *preview, QObject *parent = nullptr);

    // For gates made after this call; the program's own window uses it. A window never shown
    // would keep the details empty.
    static void setUsedByNewWindows(bool used);

    // Starts waiting, when new windows use the gate. The first sample is drawn in place, in
    // the paint that shows the list: drawn in the background it would come one paint later,
    // and nothing waits for an answer yet.
    void arm();
    bool isWaiting() const { return m_waiting; }

    // A list build asks whether it may leave its details for later (when possible says it
    // may); detailsDue() then follows the first paint.
    bool deferDetails(bool possible);

signals:
    void detailsDue();
    // The list and the preview have been painted (or waiting gave up on the preview).
    void opened();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();

    QWidget *m_list;
    SampleTextView *m_preview;
    bool m_waiting = false;
    bool m_listPainted = false;
    bool m_previewPainted = false;
    bool m_previewInBackground = false;
    bool m_detailsPending = false;
};

} // namespace quillary

#endif
