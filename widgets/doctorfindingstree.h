#ifndef QUILLARY_DOCTORFINDINGSTREE_H
#define QUILLARY_DOCTORFINDINGSTREE_H

#include "core/fontdoctor.h"

#include <QString>
#include <QTreeWidget>

namespace quillary {

// The font doctor's findings as a tree: one top-level row per kind with its count, one row per
// finding below it (its subject and, for a damaged file, the problem) and one per file below
// that (version, date, size, folder, and whether programs use it or it is disabled). Each row
// remembers which finding of the report, and which of its files, it shows, so that a selection
// reads back as indexes into the report the tree was filled from.
class DoctorFindingsTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit DoctorFindingsTree(QWidget *parent);

    void fill(const DoctorReport &report);
    // The finding of the selected row (a finding row or one of its files); -1 for none.
    int selectedFinding() const;
    // The selected file row's index among its finding's files; -1 when no file row is selected.
    int selectedFile() const;
    // Writes the file rows' notes again from report, after some of its files were disabled.
    void refreshNotes(const DoctorReport &report);
    // The tree as plain text, each file by its full path, below heading.
    QString text(const DoctorReport &report, const QString &heading) const;
};

} // namespace quillary

#endif // QUILLARY_DOCTORFINDINGSTREE_H
