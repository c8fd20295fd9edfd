#include "fontdoctordialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace quillary {

namespace {

enum Column { SubjectColumn, VersionColumn, DateColumn, SizeColumn, FolderColumn, NoteColumn,
              ColumnCount };

// Which finding (and which of its files, or -1) a row shows.
constexpr int FindingRole = Qt::UserRole;
constexpr int FileRole = Qt::UserRole + 1;

} // namespace

FontDoctorDialog::FontDoctorDialog(const DoctorOptions &options, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("fontDoctorDialog"));
    setWindowTitle(tr("字体体检"));
    setModal(true);
    resize(900, 560);
    setupTree();
    setupActions();
    startScan();
}

FontDoctorDialog::~FontDoctorDialog()
{
    // The scan thread writes into this object: it must end before the object does.
    if (m_thread) {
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
    auto *layout = new QVBoxLayout(this);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("doctorTree"));
    m_tree->setColumnCount(ColumnCount);
    m_tree->setHeaderLabels({tr("发现"), tr("版本"), tr("日期"), tr("大小"), tr("文件夹"), tr("说明")});
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tree->setUniformRowHeights(true);
    m_tree->header()->setStretchLastSection(true);
    layout->addWidget(m_tree);

    auto *progressRow = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("doctorStatusLabel"));
    m_status->setTextFormat(Qt::PlainText);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("doctorProgress"));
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
    m_copyPaths->setShortcut(QKeySequence::Copy);
    m_copyPaths->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_export = makeAction(tr("导出报告…"), "exportReportAction", &FontDoctorDialog::exportReport);

    auto *buttons = new QHBoxLayout;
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
    connect(box, &QDialogButtonBox::rejected, this, &FontDoctorDialog::reject);
    buttons->addWidget(box);
    static_cast<QVBoxLayout *>(layout())->addLayout(buttons);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &FontDoctorDialog::updateActions);
    updateActions();
}

void FontDoctorDialog::startScan()
{
    m_cancel = false;
    m_tree->clear();
    m_report = DoctorReport();
    m_status->setText(tr("正在检查字体文件…"));
    m_progress->setRange(0, 0);
    m_cancelButton->setEnabled(true);
    // Progress comes from the scan thread; it is handed to this object's thread, and a step
    // still queued when the dialog goes is dropped with it.
    auto progress = [this](int done, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, done, total] {
                if (!m_thread)
                    return;
                m_progress->setRange(0, total);
                m_progress->setValue(done);
            },
            Qt::QueuedConnection);
    };
    m_thread = QThread::create([this, progress] {
        m_pending = runFontDoctor(m_options, &m_cancel, progress);
    });
    connect(m_thread, &QThread::finished, this, &FontDoctorDialog::onScanEnded);
    m_thread->start();
    updateActions();
}

void FontDoctorDialog::cancelScan()
{
    if (!m_thread)
        return;
    m_cancel = true;
    m_cancelButton->setEnabled(false);
}

void FontDoctorDialog::reject()
{
    cancelScan();
    QDialog::reject();
}

void FontDoctorDialog::onScanEnded()
{
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_cancelButton->setEnabled(false);
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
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
    m_pending = DoctorReport();
    fillTree();
    updateActions();
    emit scanFinished();
}

namespace {

QString kindTitle(DoctorKind kind)
{
    switch (kind) {
    case DoctorKind::IdenticalFiles:
        return FontDoctorDialog::tr("完全相同的文件");
    case DoctorKind::SamePostScriptName:
        return FontDoctorDialog::tr("PostScript 名称相同");
    case DoctorKind::SameFamilyStyle:
        return FontDoctorDialog::tr("字族和样式相同");
    case DoctorKind::OlderVersion:
        return FontDoctorDialog::tr("被新版本遮盖的旧版本");
    case DoctorKind::VariableBesideStatic:
        return FontDoctorDialog::tr("可变字体与静态字体并存");
    case DoctorKind::Damaged:
        return FontDoctorDialog::tr("损坏的文件");
    }
    return QString();
}

QString problemText(const DoctorFinding &finding)
{
    const QString tables = finding.tables.join(QStringLiteral(", "));
    switch (finding.problem) {
    case DoctorProblem::None:
        return QString();
    case DoctorProblem::CannotOpen:
        return FontDoctorDialog::tr("FreeType 无法打开");
    case DoctorProblem::MissingTables:
        //: %1 lists OpenType table tags, such as "cmap, name"
        return FontDoctorDialog::tr("缺少表: %1").arg(tables);
    case DoctorProblem::InvalidLayout:
        //: %1 lists OpenType table tags, such as "GSUB"
        return FontDoctorDialog::tr("表未通过验证: %1").arg(tables);
    case DoctorProblem::Skipped:
        return FontDoctorDialog::tr("fontconfig 跳过了此文件");
    }
    return QString();
}

QString fileNote(const DoctorFile &file)
{
    QStringList notes;
    if (file.used)
        notes << FontDoctorDialog::tr("在用");
    if (file.variable)
        notes << FontDoctorDialog::tr("可变字体");
    if (file.disabled)
        notes << FontDoctorDialog::tr("已停用");
    return notes.join(QStringLiteral(", "));
}

QStringList fileColumns(const DoctorFile &file)
{
    const QFileInfo info(file.path);
    const QLocale locale;
    return {info.fileName(),
            file.version > 0 ? fontVersionText(file.version) : QString(),
            file.modified > 0 ? locale.toString(QDateTime::fromSecsSinceEpoch(file.modified),
                                                QLocale::ShortFormat)
                              : QString(),
            file.size >= 0 ? locale.formattedDataSize(file.size) : QString(),
            QDir::toNativeSeparators(info.absolutePath()),
            fileNote(file)};
}

} // namespace

void FontDoctorDialog::fillTree()
{
    const QSignalBlocker refilling(m_tree);
    m_tree->clear();
    QMap<int, QTreeWidgetItem *> kinds;
    for (int f = 0; f < m_report.findings.size(); ++f) {
        const DoctorFinding &finding = m_report.findings.at(f);
        QTreeWidgetItem *&kind = kinds[int(finding.kind)];
        if (!kind) {
            kind = new QTreeWidgetItem(m_tree);
            kind->setData(SubjectColumn, FindingRole, -1);
            kind->setFirstColumnSpanned(true);
        }
        auto *row = new QTreeWidgetItem(kind, {finding.subject});
        row->setText(NoteColumn, problemText(finding));
        row->setData(SubjectColumn, FindingRole, f);
        row->setData(SubjectColumn, FileRole, -1);
        for (int i = 0; i < finding.files.size(); ++i) {
            auto *fileRow = new QTreeWidgetItem(row, fileColumns(finding.files.at(i)));
            fileRow->setToolTip(SubjectColumn, finding.files.at(i).path);
            fileRow->setData(SubjectColumn, FindingRole, f);
            fileRow->setData(SubjectColumn, FileRole, i);
        }
    }
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        it.value()->setText(SubjectColumn, QStringLiteral("%1 (%2)")
                                               .arg(kindTitle(DoctorKind(it.key())))
                                               .arg(it.value()->childCount()));
        it.value()->setExpanded(true);
    }
    m_tree->resizeColumnToContents(SubjectColumn);
}

const DoctorFinding *FontDoctorDialog::selectedFinding() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const QVariant index = selected.first()->data(SubjectColumn, FindingRole);
    const int f = index.isValid() ? index.toInt() : -1;
    return f >= 0 && f < m_report.findings.size() ? &m_report.findings.at(f) : nullptr;
}

const DoctorFile *FontDoctorDialog::selectedFile() const
{
    const DoctorFinding *finding = selectedFinding();
    if (!finding)
        return nullptr;
    const int i = m_tree->selectedItems().first()->data(SubjectColumn, FileRole).toInt();
    return i >= 0 && i < finding->files.size() ? &finding->files.at(i) : nullptr;
}

void FontDoctorDialog::updateActions()
{
    const DoctorFinding *finding = selectedFinding();
    const bool damaged = finding && finding->kind == DoctorKind::Damaged;
    m_disableOthers->setEnabled(finding && !damaged && finding->files.size() > 1);
    // fontconfig already ignores a file it skipped: nothing to disable.
    m_disableFile->setEnabled(damaged && finding->problem != DoctorProblem::Skipped
                              && !finding->files.first().disabled);
    m_showFolder->setEnabled(finding != nullptr);
    m_copyPaths->setEnabled(finding != nullptr);
    m_export->setEnabled(!isScanning() && !m_report.cancelled);
}

void FontDoctorDialog::requestDisable(const QList<DoctorFile> &files)
{
    QList<DisabledFamily> entries;
    for (const DoctorFile &file : files) {
        if (file.disabled)
            continue;
        const QString family =
            file.family.isEmpty() ? QFileInfo(file.path).completeBaseName() : file.family;
        auto found = std::find_if(entries.begin(), entries.end(),
                                  [&](const DisabledFamily &e) { return e.family == family; });
        if (found == entries.end())
            entries.append({family, {file.path}, true});
        else if (!found->files.contains(file.path))
            found->files.append(file.path);
    }
    if (!entries.isEmpty())
        emit disableFilesRequested(entries);
}

void FontDoctorDialog::disableOthers()
{
    const DoctorFinding *finding = selectedFinding();
    if (!finding || finding->files.size() < 2)
        return;
    // Kept: the selected file; else the one programs use; else for a variable family its
    // variable font; else the first (the newest, for versions).
    int keep = 0;
    if (const DoctorFile *file = selectedFile()) {
        keep = int(file - finding->files.constData());
    } else {
        for (int i = finding->files.size() - 1; i >= 0; --i) {
            if (finding->files.at(i).used
                || (finding->kind == DoctorKind::VariableBesideStatic && finding->files.at(i).variable))
                keep = i;
        }
    }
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
    if (finding && finding->kind == DoctorKind::Damaged)
        requestDisable(finding->files);
}

void FontDoctorDialog::showFolder()
{
    const DoctorFile *file = selectedFile();
    const DoctorFinding *finding = selectedFinding();
    if (!file && finding)
        file = &finding->files.first();
    if (file)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file->path).absolutePath()));
}

void FontDoctorDialog::copyPaths()
{
    QStringList paths;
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
            if (files.contains(file.path))
                file.disabled = true;
        }
    }
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const int f = (*it)->data(SubjectColumn, FindingRole).toInt();
        const QVariant i = (*it)->data(SubjectColumn, FileRole);
        if (f < 0 || !i.isValid() || i.toInt() < 0)
            continue;
        (*it)->setText(NoteColumn, fileNote(m_report.findings.at(f).files.at(i.toInt())));
    }
    updateActions();
}

QString FontDoctorDialog::reportText() const
{
    QString text = tr("字体体检报告") + QLatin1Char('\n') + m_status->text() + QLatin1Char('\n');
    for (int top = 0; top < m_tree->topLevelItemCount(); ++top) {
        const QTreeWidgetItem *kind = m_tree->topLevelItem(top);
        text += QLatin1Char('\n') + kind->text(SubjectColumn) + QLatin1Char('\n');
        for (int f = 0; f < kind->childCount(); ++f) {
            const QTreeWidgetItem *finding = kind->child(f);
            text += QStringLiteral("  ") + finding->text(SubjectColumn);
            if (!finding->text(NoteColumn).isEmpty())
                text += QStringLiteral(": ") + finding->text(NoteColumn);
            text += QLatin1Char('\n');
            const int index = finding->data(SubjectColumn, FindingRole).toInt();
            for (int i = 0; i < finding->childCount(); ++i) {
                const QTreeWidgetItem *row = finding->child(i);
                QStringList cells{m_report.findings.at(index).files.at(i).path};
                for (int column = VersionColumn; column < ColumnCount; ++column) {
                    if (column != FolderColumn && !row->text(column).isEmpty())
                        cells << row->text(column);
                }
                text += QStringLiteral("    ") + cells.join(QStringLiteral(" | ")) + QLatin1Char('\n');
            }
        }
    }
    return text;
}

void FontDoctorDialog::exportReport()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("导出报告"), QString(),
                                                      tr("文本文件 (*.txt)"));
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(reportText().toUtf8()) < 0 || !file.commit()) {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        //: %1 is the path of the report file
                        tr("无法写入 %1").arg(QDir::toNativeSeparators(path)), QMessageBox::Ok,
                        this);
        box.setTextFormat(Qt::PlainText);
        box.exec();
    }
}

} // namespace quillary
