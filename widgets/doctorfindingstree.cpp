/*
 * Builds and reads the font doctor's findings tree. fill turns a report into three levels of rows
 * (kind, finding, file) and stores on each row's first column the finding index and the file index
 * it shows. selectedFinding, selectedFile and refreshNotes read those stored indexes back. They
 * and text therefore need the same report fill was last given, with its findings and files in the
 * same order. The order of the Column enum is the order of the header labels and of the cells
 * fileColumns returns.
 */
#include "widgets/doctorfindingstree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMap>
#include <QTreeWidgetItemIterator>

namespace quillary {

namespace {

// Column order matches the header labels and fileColumns; ColumnCount, being last, is their
// number.
enum Column { SubjectColumn, VersionColumn, DateColumn, SizeColumn, FolderColumn, NoteColumn,
              ColumnCount };

// Which finding (and which of its files, or -1) a row shows.
constexpr int FindingRole = Qt::UserRole;
// Kind rows hold FindingRole -1 and no FileRole, finding rows hold their finding index and
// FileRole -1, and file rows hold both indexes.
constexpr int FileRole = Qt::UserRole + 1;

// The texts are the dialog's, and keep its translation context.

QString kindTitle(DoctorKind kind)
{
    // A value outside the enum falls through to an empty title.
    switch (kind) {
    case DoctorKind::IdenticalFiles:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "完全相同的文件");
    case DoctorKind::SamePostScriptName:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "PostScript 名称相同");
    case DoctorKind::SameFamilyStyle:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "字族和样式相同");
    case DoctorKind::OlderVersion:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "被新版本遮盖的旧版本");
    case DoctorKind::VariableBesideStatic:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "可变字体与静态字体并存");
    case DoctorKind::Damaged:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "损坏的文件");
    }
    return QString();
}

QString problemText(const DoctorFinding &finding)
{
    // Tags join with commas, so the tags cmap and name read as "cmap, name"; only the two table
    // problems use them.
    const QString tables = finding.tables.join(QStringLiteral(", "));
    switch (finding.problem) {
    // No problem leaves the note cell empty, which text() then leaves out.
    case DoctorProblem::None:
        return QString();
    case DoctorProblem::CannotOpen:
        return QCoreApplication::translate("quillary::FontDoctorDialog", "FreeType 无法打开");
    case DoctorProblem::MissingTables:
        //: %1 lists OpenType table tags, such as "cmap, name"
        return QCoreApplication::translate("quillary::FontDoctorDialog", "缺少表: %1").arg(tables);
    case DoctorProblem::InvalidLayout:
        //: %1 lists OpenType table tags, such as "GSUB"
        return QCoreApplication::translate("quillary::FontDoctorDialog", "表未通过验证: %1")
            .arg(tables);
    case DoctorProblem::Skipped:
        return QCoreApplication::translate("quillary::FontDoctorDialog",
                                           "fontconfig 跳过了此文件");
    }
    return QString();
}

QString fileNote(const DoctorFile &file)
{
    // Each flag that is set adds one note, in this order, so a used and disabled file shows both
    // notes joined by a comma; no flag gives an empty cell.
    QStringList notes;
    if (file.used)
        notes << QCoreApplication::translate("quillary::FontDoctorDialog", "在用");
    if (file.variable)
        notes << QCoreApplication::translate("quillary::FontDoctorDialog", "可变字体");
    if (file.disabled)
        notes << QCoreApplication::translate("quillary::FontDoctorDialog", "已停用");
    return notes.join(QStringLiteral(", "));
}

QStringList fileColumns(const DoctorFile &file)
{
    // Cells come in Column order; a version or date of 0 or less and a negative size become empty
    // cells rather than a zero.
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

DoctorFindingsTree::DoctorFindingsTree(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("doctorTree"));
    setColumnCount(ColumnCount);
    setHeaderLabels({QCoreApplication::translate("quillary::FontDoctorDialog", "发现"),
                     QCoreApplication::translate("quillary::FontDoctorDialog", "版本"),
                     QCoreApplication::translate("quillary::FontDoctorDialog", "日期"),
                     QCoreApplication::translate("quillary::FontDoctorDialog", "大小"),
                     QCoreApplication::translate("quillary::FontDoctorDialog", "文件夹"),
                     QCoreApplication::translate("quillary::FontDoctorDialog", "说明")});
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Actions added to the tree become its context menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setUniformRowHeights(true);
    // Folders and file names are cut in the middle, so that both ends stay: where the tree is,
    // and the file's own name.
    setTextElideMode(Qt::ElideMiddle);
    // The notes column, being last, takes the width left over.
    header()->setStretchLastSection(true);
}

void DoctorFindingsTree::fill(const DoctorReport &report)
{
    // Blocks the tree's signals while it is cleared and rebuilt, so listeners see no selection
    // changes from half-built rows.
    const QSignalBlocker refilling(this);
    clear();
    QMap<int, QTreeWidgetItem *> kinds;
    for (int f = 0; f < report.findings.size(); ++f) {
        const DoctorFinding &finding = report.findings.at(f);
        // A reference into the map: the first finding of a kind finds a null pointer, creates the
        // top-level row and stores it there, and later findings of that kind reuse it, so
        // top-level rows appear in the order their kinds first occur.
        QTreeWidgetItem *&kind = kinds[int(finding.kind)];
        if (!kind) {
            kind = new QTreeWidgetItem(this);
            // -1 marks a kind row, so selecting it yields no finding; its title spans all columns
            // and is written after the loop, once its count is known.
            kind->setData(SubjectColumn, FindingRole, -1);
            kind->setFirstColumnSpanned(true);
        }
        auto *row = new QTreeWidgetItem(kind, {finding.subject});
        row->setText(NoteColumn, problemText(finding));
        row->setData(SubjectColumn, FindingRole, f);
        // -1 tells a finding row from a file row, whose FileRole is its index in finding.files,
        // the index text() and refreshNotes rely on.
        row->setData(SubjectColumn, FileRole, -1);
        for (int i = 0; i < finding.files.size(); ++i) {
            auto *fileRow = new QTreeWidgetItem(row, fileColumns(finding.files.at(i)));
            fileRow->setToolTip(SubjectColumn, finding.files.at(i).path);
            fileRow->setData(SubjectColumn, FindingRole, f);
            fileRow->setData(SubjectColumn, FileRole, i);
        }
    }
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        // The title carries the number of findings under it: a kind with three findings reads as
        // its title followed by " (3)".
        it.value()->setText(SubjectColumn, QStringLiteral("%1 (%2)")
                                               .arg(kindTitle(DoctorKind(it.key())))
                                               .arg(it.value()->childCount()));
        it.value()->setExpanded(true);
    }
    // Sized after every row exists, so the widest subject fits.
    resizeColumnToContents(SubjectColumn);
}

int DoctorFindingsTree::selectedFinding() const
{
    // Selection is single, so the first item is the only one.
    const QList<QTreeWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return -1;
    const QVariant index = selected.first()->data(SubjectColumn, FindingRole);
    // Kind rows hold -1 and read back as no finding.
    return index.isValid() ? index.toInt() : -1;
}

int DoctorFindingsTree::selectedFile() const
{
    if (selectedFinding() < 0)
        return -1;
    // selectedFinding has already shown that a row is selected and is not a kind row, so FileRole
    // is set: -1 for a finding row, otherwise the file's index.
    return selectedItems().first()->data(SubjectColumn, FileRole).toInt();
}

void DoctorFindingsTree::refreshNotes(const DoctorReport &report)
{
    // Every row is visited; only file rows have both a finding index of 0 or more and a valid
    // FileRole of 0 or more, so kind and finding rows are skipped.
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        const int f = (*it)->data(SubjectColumn, FindingRole).toInt();
        const QVariant i = (*it)->data(SubjectColumn, FileRole);
        if (f < 0 || !i.isValid() || i.toInt() < 0)
            continue;
        (*it)->setText(NoteColumn, fileNote(report.findings.at(f).files.at(i.toInt())));
    }
}

QString DoctorFindingsTree::text(const DoctorReport &report, const QString &heading) const
{
    QString text = heading;
    for (int top = 0; top < topLevelItemCount(); ++top) {
        const QTreeWidgetItem *kind = topLevelItem(top);
        text += QLatin1Char('\n') + kind->text(SubjectColumn) + QLatin1Char('\n');
        for (int f = 0; f < kind->childCount(); ++f) {
            const QTreeWidgetItem *finding = kind->child(f);
            // Findings are indented two spaces and their files four.
            text += QStringLiteral("  ") + finding->text(SubjectColumn);
            if (!finding->text(NoteColumn).isEmpty())
                text += QStringLiteral(": ") + finding->text(NoteColumn);
            text += QLatin1Char('\n');
            const int index = finding->data(SubjectColumn, FindingRole).toInt();
            for (int i = 0; i < finding->childCount(); ++i) {
                const QTreeWidgetItem *row = finding->child(i);
                // The file's full path from report stands in for the name cell, and the folder
                // cell is skipped below because the path already holds it. Empty cells are
                // dropped, so a line reads like "path | version | date | size | note" with blanks
                // removed. Child i is taken as file i, the order fill created them in.
                QStringList cells{report.findings.at(index).files.at(i).path};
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

} // namespace quillary
