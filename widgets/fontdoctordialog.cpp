/*
 * Runs the font check-up on a worker thread that the constructor starts, then lists its findings
 * in a DoctorFindingsTree and offers actions on the selected finding or file. The worker writes
 * only m_pending and reads m_cancel. Its progress steps are queued back to the dialog's thread.
 * The thread's finished signal leads to onScanEnded, which joins the thread and moves m_pending
 * into m_report unless the scan was cancelled. Every action reads m_report through the tree's
 * selected indices, and updateActions re-enables them after each selection change, scan end or
 * markDisabled. Disabling is only asked for through disableFilesRequested; markDisabled records
 * the result later.
 */
#include "fontdoctordialog.h"

#include "widgets/doctorfindingstree.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

FontDoctorDialog::FontDoctorDialog(const DoctorOptions &options, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("fontDoctorDialog"));
    setWindowTitle(tr("字体体检"));
    setModal(true);
    resize(900, 560);
    // setupTree must come first: setupActions adds actions to m_tree and its button row to the
    // layout made there. startScan comes last because it calls updateActions, which needs the
    // actions.
    setupTree();
    setupActions();
    startScan();
}

FontDoctorDialog::~FontDoctorDialog()
{
    // The scan thread writes into this object: it must end before the object does.
    if (m_thread) {
        // Setting the flag first lets the check-up stop early instead of running to its end while
        // the dialog is being destroyed.
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

QString FontDoctorDialog::actionText()
{
    return tr("字体体检…");
}

void FontDoctorDialog::setupTree()
{
    // The dialog's own layout; setupActions fetches it again through layout() and casts it back to
    // QVBoxLayout, so it has to stay a vertical box.
    auto *layout = new QVBoxLayout(this);
    m_tree = new DoctorFindingsTree(this);
    m_tree->setAccessibleName(tr("体检结果"));
    m_tree->setAccessibleDescription(tr("按问题分组的字体文件；选中一个文件后可停用它或打开其文件夹"));
    layout->addWidget(m_tree);

    auto *progressRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("doctorStatusLabel"));
    // Plain text, so status strings built from counts and translations are never parsed as markup.
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("doctorProgress"));
    m_progress->setAccessibleName(tr("检查进度"));
    m_cancelButton = new QPushButton(tr("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("doctorCancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, &FontDoctorDialog::cancelScan);
    progressRow->addWidget(m_status, 1);
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_cancelButton);
    layout->addLayout(progressRow);
}

void FontDoctorDialog::setupActions()
{
    // Each action is parented to the dialog and runs one member slot; the object names are what
    // other code can find them by.
    auto makeAction = [this](const QString &text, const char *name, void (FontDoctorDialog::*slot)()) {
        auto *action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    m_disableOthers = makeAction(tr("停用其他文件"), "disableOtherFilesAction",
                                 &FontDoctorDialog::disableOthers);
    m_disableFile = makeAction(tr("停用此文件"), "disableThisFileAction",
                               &FontDoctorDialog::disableThisFile);
    m_showFolder = makeAction(tr("打开所在文件夹"), "showFolderAction", &FontDoctorDialog::showFolder);
    m_copyPaths = makeAction(tr("复制路径"), "copyPathsAction", &FontDoctorDialog::copyPaths);
    // The Copy shortcut fires only while focus is inside a widget that carries the action, such as
    // the tree, so it does not take Ctrl+C from other widgets.
    m_copyPaths->setShortcut(QKeySequence::Copy);
    m_copyPaths->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_export = makeAction(tr("导出报告…"), "exportReportAction", &FontDoctorDialog::exportReport);

    auto *buttons = new QHBoxLayout;
    // The four selection actions also go on the tree, which is where their shortcut applies.
    // Export acts on the whole report, so it only gets a button.
    for (QAction *action : {m_disableOthers, m_disableFile, m_showFolder, m_copyPaths}) {
        m_tree->addAction(action);
        auto *button = new QToolButton(this);
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    auto *exportButton = new QToolButton(this);
    exportButton->setDefaultAction(m_export);
    buttons->addWidget(exportButton);
    buttons->addStretch(1);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close goes through the reject override, so closing also cancels a running scan.
    connect(box, &QDialogButtonBox::rejected, this, &FontDoctorDialog::reject);
    buttons->addWidget(box);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &FontDoctorDialog::updateActions);
    // This runs before startScan, while m_thread is still null, so export is briefly enabled;
    // startScan's own updateActions turns it off again.
    updateActions();
}

void FontDoctorDialog::startScan()
{
    // Clears any earlier cancel, so the new worker does not stop at once.
    m_cancel = false;
    m_tree->clear();
    m_report = DoctorReport();
    m_status->setText(tr("正在检查字体文件…"));
    // A 0..0 range shows a busy bar until the first progress step sets a real range.
    m_progress->setRange(0, 0);
    m_cancelButton->setEnabled(true);
    // Progress comes from the scan thread; it is handed to this object's thread, and a step
    // still queued when the dialog goes is dropped with it.
    auto progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                // A step still queued after onScanEnded has cleared m_thread would otherwise pull
                // the bar back from its finished 1 of 1.
                if (!m_thread)
                    return;
                m_progress->setRange(0, total);
                m_progress->setValue(done);
            },
            Qt::QueuedConnection);
    };
    // The worker's only output is m_pending, which is read on the dialog's thread only after
    // finished has been emitted.
    m_thread = QThread::create([this, progress] {
        m_pending = runFontDoctor(m_options, &m_cancel, progress);
    });
    // finished is emitted on the worker thread, so onScanEnded is queued and runs on the dialog's
    // thread.
    connect(m_thread, &QThread::finished, this, &FontDoctorDialog::onScanEnded);
    m_thread->start();
    // With m_thread now set, isScanning is true and export turns off.
    updateActions();
}

void FontDoctorDialog::cancelScan()
{
    // When no scan is running there is nothing to stop, and the Cancel button is left as it is.
    if (!m_thread)
        return;
    // This is only a request: the worker still returns, and onScanEnded decides from
    // m_pending.cancelled what to show.
    m_cancel = true;
    // Disabled so the request cannot be sent twice while the worker winds down.
    m_cancelButton->setEnabled(false);
}

void FontDoctorDialog::reject()
{
    // Cancels first so closing does not leave the check-up running; the thread is still joined by
    // onScanEnded or the destructor.
    cancelScan();
    QDialog::reject();
}

void FontDoctorDialog::onScanEnded()
{
    // The thread has already finished, so wait returns at once; it joins the thread before delete.
    m_thread->wait();
    delete m_thread;
    // A null m_thread makes isScanning false and turns queued progress steps into no-ops.
    m_thread = nullptr;
    m_cancelButton->setEnabled(false);
    // 1 of 1 takes the bar out of busy mode and shows it full, whether the scan finished or was
    // cancelled.
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
    // A cancelled scan's partial results are dropped. The empty report keeps its cancelled flag,
    // which keeps export disabled.
    if (m_pending.cancelled) {
        m_report = DoctorReport();
        m_report.cancelled = true;
        m_status->setText(tr("检查已取消"));
    } else {
        m_report = std::move(m_pending);
        //: %1 is the number of font files checked, %2 the number of findings
        QString status = tr("检查了 %1 个文件，发现 %2 个问题")
                             .arg(m_report.files)
                             .arg(m_report.findings.size());
        if (!m_report.layoutsValidated)
            status += QLatin1Char(' ') + tr("（此 FreeType 未带 OpenType 验证模块，未检查 GSUB、GPOS 和 GDEF）");
        m_status->setText(status);
    }
    // Resets m_pending so the moved-from or discarded report leaves nothing behind.
    m_pending = DoctorReport();
    fillTree();
    updateActions();
    emit scanFinished();
}

void FontDoctorDialog::fillTree()
{
    m_tree->fill(m_report);
}

const DoctorFinding *FontDoctorDialog::selectedFinding() const
{
    const int f = m_tree->selectedFinding();
    // The tree returns an index into m_report.findings. Any value out of range, such as -1 when
    // nothing is selected, gives null.
    return f >= 0 && f < m_report.findings.size() ? &m_report.findings.at(f) : nullptr;
}

const DoctorFile *FontDoctorDialog::selectedFile() const
{
    const DoctorFinding *finding = selectedFinding();
    if (!finding)
        return nullptr;
    const int i = m_tree->selectedFile();
    // The file index counts within the selected finding's files. A finding or kind row yields an
    // index out of that range, which gives null.
    return i >= 0 && i < finding->files.size() ? &finding->files.at(i) : nullptr;
}

void FontDoctorDialog::updateActions()
{
    const DoctorFinding *finding = selectedFinding();
    // Disabling the others only makes sense for a finding that lists two or more copies, and never
    // for a damaged file.
    const bool damaged = finding && finding->kind == DoctorKind::Damaged;
    m_disableOthers->setEnabled(finding && !damaged && finding->files.size() > 1);
    // fontconfig already ignores a file it skipped: nothing to disable.
    m_disableFile->setEnabled(damaged && finding->problem != DoctorProblem::Skipped
                              && !finding->files.first().disabled);
    m_showFolder->setEnabled(finding != nullptr);
    m_copyPaths->setEnabled(finding != nullptr);
    // Export needs a scan that has ended and was not cancelled.
    m_export->setEnabled(!isScanning() && !m_report.cancelled);
}

void FontDoctorDialog::requestDisable(const QList<DoctorFile> &files)
{
    QList<DisabledFamily> entries;
    for (const DoctorFile &file : files) {
        // Files already disabled are skipped, so a repeated request does not send them again.
        if (file.disabled)
            continue;
        // A file with no family name is grouped by its complete base name; for example,
        // /fonts/Foo-Bold.ttf becomes Foo-Bold.
        const QString family =
            file.family.isEmpty() ? QFileInfo(file.path).completeBaseName() : file.family;
        // Produces one entry per family; a path that appears twice in files is added only once.
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const DisabledFamily &e) { return e.family == family; });
        if (found == entries.end())
            entries.append({family, {file.path}, true});
        else if (!found->files.contains(file.path))
            found->files.append(file.path);
    }
    // Nothing is emitted when every file was already disabled.
    if (!entries.isEmpty())
        emit disableFilesRequested(entries);
}

void FontDoctorDialog::disableOthers()
{
    const DoctorFinding *finding = selectedFinding();
    // Fewer than two files leaves nothing to keep one of.
    if (!finding || finding->files.size() < 2)
        return;
    // Kept: the selected file; else the one programs use; else for a variable family its
    // variable font; else the first (the newest, for versions).
    int keep = 0;
    // selectedFile points into finding->files, so pointer subtraction gives its index.
    if (const DoctorFile *file = selectedFile()) {
        keep = int(file - finding->files.constData());
    } else {
        // The loop runs backwards, so the lowest matching index wins. For example, with files 1
        // and 3 marked used, keep ends as 1. If no file matches, keep stays 0.
        for (int i = finding->files.size() - 1; i >= 0; --i) {
            if (finding->files.at(i).used
                || (finding->kind == DoctorKind::VariableBesideStatic && finding->files.at(i).variable))
                keep = i;
        }
    }
    // Already disabled files are included here too; requestDisable drops them.
    QList<DoctorFile> others;
    for (int i = 0; i < finding->files.size(); ++i) {
        if (i != keep)
            others << finding->files.at(i);
    }
    requestDisable(others);
}

void FontDoctorDialog::disableThisFile()
{
    const DoctorFinding *finding = selectedFinding();
    // Passes every file of the damaged finding; requestDisable skips any already disabled.
    if (finding && finding->kind == DoctorKind::Damaged)
        requestDisable(finding->files);
}

void FontDoctorDialog::showFolder()
{
    const DoctorFile *file = selectedFile();
    const DoctorFinding *finding = selectedFinding();
    // When a finding row is selected but no file row, the finding's first file stands in.
    if (!file && finding)
        file = &finding->files.first();
    if (file)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file->path).absolutePath()));
}

void FontDoctorDialog::copyPaths()
{
    QStringList paths;
    // A file row copies its own path; a finding row copies every path of that finding, one per
    // line.
    if (const DoctorFile *file = selectedFile()) {
        paths << file->path;
    } else if (const DoctorFinding *finding = selectedFinding()) {
        for (const DoctorFile &each : finding->files)
            paths << each.path;
    }
    if (!paths.isEmpty())
        QApplication::clipboard()->setText(paths.join(QLatin1Char('\n')));
}

void FontDoctorDialog::markDisabled(const QStringList &files)
{
    for (DoctorFinding &finding : m_report.findings) {
        for (DoctorFile &file : finding.files) {
            // Paths are matched exactly as strings against the ones the dialog sent in
            // disableFilesRequested.
            if (files.contains(file.path))
                file.disabled = true;
        }
    }
    // Refreshes the tree's notes, then updateActions so Disable this file turns off for the now
    // disabled file.
    m_tree->refreshNotes(m_report);
    updateActions();
}

QString FontDoctorDialog::reportText() const
{
    // A title line and the current status line come before the tree's rendering of the report.
    return m_tree->text(m_report, tr("字体体检报告") + QLatin1Char('\n') + m_status->text()
                                      + QLatin1Char('\n'));
}

void FontDoctorDialog::exportReport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("导出报告"), QString(),
                                                      tr("文本文件 (*.txt)"));
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing file intact.
    QSaveFile file(path);
    // A failure to open, a write returning -1 or a failed commit all end in the same single
    // warning.
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText().toUtf8()) < 0 || !file.commit()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        //: %1 is the path of the report file
                        tr("无法写入 %1").arg(QDir::toNativeSeparators(path)), QMessageBox::Ok,
                        this);
        // Plain text, so a path containing markup characters is shown as written.
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

} // namespace quillary
