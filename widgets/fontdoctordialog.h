#ifndef QUILLARY_FONTDOCTORDIALOG_H
#define QUILLARY_FONTDOCTORDIALOG_H

#include "core/disabledfonts.h"
#include "core/fontdoctor.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace quillary {

class DoctorFindingsTree;

// The font doctor's dialog: runs the check-up (core/fontdoctor) on a thread of its own as soon
// as it is made, with a progress bar and Cancel, and lists the findings in a tree
// (DoctorFindingsTree).
//
// Per finding: disable the other files (the selected file, or else the one programs use, stays;
// for a damaged file, the file itself) — the dialog only asks, through disableFilesRequested,
// and the window writes the rule and reports back with markDisabled; show the file's folder;
// copy the paths; and export the whole report as text.
class FontDoctorDialog : public QDialog
{
    Q_OBJECT

public:
    FontDoctorDialog(const DoctorOptions &options, QWidget *parent);
    ~FontDoctorDialog() override;

    // The text of the action that opens the dialog.
    static QString actionText();

    bool isScanning() const { return m_thread != nullptr; }
    // The last finished scan (empty while the first one runs or after a cancel).
    const DoctorReport &report() const { return m_report; }
    // The report as the tree shows it, as plain text.
    QString reportText() const;

public slots:
    // Stops the scan soon; the dialog stays open and says it was cancelled.
    void cancelScan();
    // Marks files as disabled in the tree, once the window has written the rule.
    void markDisabled(const QStringList &files);

signals:
    // The user asked to disable these files for every program: surplus copies of each family.
    void disableFilesRequested(const QList<quillary::DisabledFamily> &entries);
    // The scan ended, finished or cancelled.
    void scanFinished();

protected:
    void reject() override;

private:
    void setupTree();
    void setupActions();
    void startScan();
    void onScanEnded();
    void fillTree();
    void updateActions();
    void disableOthers();
    void disableThisFile();
    void showFolder();
    void copyPaths();
    void exportReport();
    // The finding of the selected row (a finding row or one of its files); null for none.
    const DoctorFinding *selectedFinding() const;
    // The selected file row's file; null when a finding or kind row is selected.
    const DoctorFile *selectedFile() const;
    void requestDisable(const QList<DoctorFile> &files);

    DoctorOptions m_options;
    DoctorReport m_report;
    DoctorReport m_pending; // written by the scan thread, read once it has ended
    std::atomic<bool> m_cancel{false};
    QThread *m_thread = nullptr;

    DoctorFindingsTree *m_tree = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QLabel *m_status = nullptr;
    QAction *m_disableOthers = nullptr;
    QAction *m_disableFile = nullptr;
    QAction *m_showFolder = nullptr;
    QAction *m_copyPaths = nullptr;
    QAction *m_export = nullptr;
};

} // namespace quillary

#endif // QUILLARY_FONTDOCTORDIALOG_H
