#ifndef QUILLARY_COMPAREDIALOG_H
#define QUILLARY_COMPAREDIALOG_H

#include "core/typography.h"

#include <QDialog>
#include <QList>
#include <QString>

class QVBoxLayout;

namespace quillary {

// One family as the comparison shows it: its name, the translated line of details under its
// sample, and the file of its regular face (regularFaceFile; invalid leaves the sample to the
// toolkit's drawing).
struct ComparedFamily
{
    QString family;
    QString details;
    FaceFile face = {};
};

// Families one below the other, each drawing the same sample text at 16 points with its details
// under it, in a scroll area whose content keeps its own size. Texts come translated from the
// caller.
class CompareDialog : public QDialog
{
    Q_OBJECT

public:
    // The most samples one dialog shows: each builds font engines of its own, and thousands of
    // them would keep the dialog from opening for minutes.
    static constexpr int MaxSamples = 50;

    explicit CompareDialog(const QString &title, QWidget *parent = nullptr);

    // One group box per family, in order (at most MaxSamples of them; the caller names only
    // those). limitNote, when not empty, is shown above them as one line. Every sample is
    // shaped with typography's features and axis values, each family taking those it has.
    void setSamples(const QString &sampleText, const QList<ComparedFamily> &families,
                    const QString &limitNote, const TypographySettings &typography = {});
};

} // namespace quillary

#endif // QUILLARY_COMPAREDIALOG_H
