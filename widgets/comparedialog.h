#ifndef QUILLARY_COMPAREDIALOG_H
#define QUILLARY_COMPAREDIALOG_H

#include "core/typography.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <utility>

class QLabel;

namespace quillary {

class SampleTextView;

// One family as the comparison shows it: its name, the translated line of details under its
// sample, and the file of its regular face (regularFaceFile; invalid leaves the sample to the
// toolkit's drawing).
struct ComparedFamily
{
    QString family;
    QString details;
    FaceFile face = {};
};

// Families one below the other, each drawing the same sample text with its details under it, in
// rows as wide as the dialog: samples wrap at its width. A text field and a size slider at the
// top change every sample at once; they start from the text and size the caller hands in. Texts
// come translated from the caller.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    // The most samples one dialog shows: each builds font engines of its own, and thousands of
    // them would keep the dialog from opening for minutes.
    static constexpr int MaxSamples = 50;

    explicit CompareDialog(const QString &title, QWidget *parent = nullptr);

    // The sizes the slider offers, in points: those of the preview.
    static constexpr int MinimumPointSize = 8;
    static constexpr int MaximumPointSize = 120;

    // One group box per family, in order (at most MaxSamples of them; the caller names only
    // those). limitNote, when not empty, is shown above them as one line. Every sample is
    // shaped with typography's features and axis values, each family taking those it has, and
    // drawn at pointSize until the slider moves.
    void setSamples(const QString &sampleText, const QList<ComparedFamily> &families,
                    const QString &limitNote, const TypographySettings &typography = {},
                    int pointSize = 16);

private:
    void setSampleText(const QString &text);
    void setPointSize(int pointSize);

    QList<std::pair<QString, SampleTextView *>> m_samples; // family and its sample
    QLabel *m_sizeLabel = nullptr;
};

} // namespace quillary

#endif // QUILLARY_COMPAREDIALOG_H
