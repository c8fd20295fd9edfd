/*
 * Exports specimen sheets of the chosen families into one PDF. exportSelected picks the families
 * and asks for a path, then gathers each family's page data. It hands that data to
 * writeSpecimenPdf behind a window-modal progress dialog and reports the outcome in the status
 * line. Each page carries the family's metadata lines, its languages, its regular face and the
 * typography settings last applied to it.
 */
#include "window/specimenexport.h"

#include "core/coverage.h"
#include "core/familyfacts.h"
#include "core/fontmetadata.h"
#include "core/fontmetadatalines.h"
#include "window/familylist.h"
#include "window/previewpanel.h"
#include "window/statusline.h"
#include "window/typographycontroller.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QProgressDialog>

namespace quillary {

namespace {

// A few families are written before the progress dialog would be worth showing.
constexpr int ProgressDelayMs = 400;

// "特性: ss01, smcp; 轴: wght 700"; empty when the page names nothing.
QString typographyLine(const TypographyInForce &inForce)
{
    // Each non-empty list adds one labelled part, so no features and no axes give an empty string.
    QStringList parts;
    if (!inForce.features.isEmpty())
        parts << QCoreApplication::translate("MainWindow", "特性: %1")
                     .arg(inForce.features.join(QStringLiteral(", ")));
    if (!inForce.axes.isEmpty())
        parts << QCoreApplication::translate("MainWindow", "轴: %1")
                     .arg(inForce.axes.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("; "));
}

} // namespace

SpecimenExport::SpecimenExport(QWidget *window, const FamilyList &list, FamilyFacts &facts,
                               const PreviewPanel &preview,
                               const TypographyController &typography, StatusLine &status)
    : m_window(window)
    , m_list(list)
    , m_facts(facts)
    , m_preview(preview)
    , m_typography(typography)
    , m_status(status)
{
}

void SpecimenExport::exportSelected(const QString &language)
{
    QStringList families = m_list.selectedFamilies();
    // With no selection the current row stands in; when both are empty there is nothing to export
    // and no dialog opens.
    if (families.isEmpty() && !m_list.currentFamily().isEmpty())
        families << m_list.currentFamily();
    if (families.isEmpty())
        return;
    const QString path = askForFile();
    // An empty path means the save dialog was cancelled: nothing is written and the status line is
    // left as it was.
    if (path.isEmpty())
        return;

    QString error;
    // Native separators are used only for the text the user reads; the writer gets the path as the
    // dialog returned it, plus any added suffix.
    const QString shown = QDir::toNativeSeparators(path);
    switch (write(path, specimenFamilies(families, language), &error)) {
    case SpecimenOutcome::Written:
        m_status.show(QCoreApplication::translate("MainWindow", "字体样张已导出到: %1").arg(shown));
        break;
    case SpecimenOutcome::Cancelled:
        m_status.show(QCoreApplication::translate("MainWindow", "已取消导出字体样张，未写入文件"));
        break;
    case SpecimenOutcome::Failed:
        m_status.show(QCoreApplication::translate("MainWindow", "无法导出字体样张到 %1: %2")
                          .arg(shown, error));
        break;
    }
}

QList<SpecimenFamily> SpecimenExport::specimenFamilies(const QStringList &families,
                                                       const QString &language)
{
    FontCoverage &coverage = m_facts.coverage();
    FontMetadataReader reader;
    QList<SpecimenFamily> specimens;
    for (const QString &family : families) {
        // The entry is looked up once and used for both the faces and the languages of the family.
        const int entry = coverage.entryOf(family);
        SpecimenFamily specimen;
        specimen.family = family;
        for (const InfoLine &line : fontMetadataLines(reader.read(coverage.facesOf(entry), language)))
            specimen.infoLines << line.text;
        specimen.languageKeys = coverage.languagesOf(entry);
        specimen.face = regularFaceFile(family);
        // A family without a valid regular face file gets no typography and no typography line,
        // and those fields stay default-constructed.
        if (specimen.face.isValid()) {
            // These are the settings last applied to the family in this run, without the face's
            // defaults; typographyInForce weighs them against what the face offers.
            specimen.typography = m_typography.settingsOf(family);
            specimen.typographyLine = typographyLine(
                typographyInForce(readFaceTypography(specimen.face), specimen.typography));
        }
        specimens << specimen;
    }
    return specimens;
}

QString SpecimenExport::askForFile()
{
    QString path = QFileDialog::getSaveFileName(
        m_window, QCoreApplication::translate("MainWindow", "导出字体样张"), QString(),
        QCoreApplication::translate("MainWindow", "PDF 文件 (*.pdf)"));
    // The suffix check ignores case, so "Sheet.PDF" stays as it is, while "sheet" becomes
    // "sheet.pdf" and "sheet.txt" becomes "sheet.txt.pdf".
    if (!path.isEmpty() && QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    return path;
}

// The writer draws on this thread; between families the dialog gets its events, so that Cancel
// answers and the dialog repaints.
SpecimenOutcome SpecimenExport::write(const QString &path, const QList<SpecimenFamily> &families,
                                      QString *error)
{
    QProgressDialog progress(QCoreApplication::translate("MainWindow", "正在导出字体样张…"),
                             QCoreApplication::translate("MainWindow", "取消"), 0,
                             int(families.size()), m_window);
    progress.setObjectName(QStringLiteral("specimenProgress"));
    progress.setWindowTitle(QCoreApplication::translate("MainWindow", "导出字体样张"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(ProgressDelayMs);
    // Auto-reset and auto-close are off, so reaching the maximum neither resets nor hides the
    // dialog while the writer may still call back.
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // The bar reports its value to screen readers; it needs a name to be told apart.
    if (auto *bar = progress.findChild<QProgressBar *>())
        bar->setAccessibleName(QCoreApplication::translate("MainWindow", "导出进度"));

    const SpecimenTexts texts{m_preview.sampleText(), m_preview.presetPreviews()};
    const SpecimenOutcome outcome = writeSpecimenPdf(
        path, families, texts,
        [&progress](int done, int total) {
            progress.setMaximum(total);
            progress.setValue(done);
            // User input waits while the dialog is not up yet: the window is not blocked then.
            QCoreApplication::processEvents(progress.isVisible()
                                                ? QEventLoop::AllEvents
                                                : QEventLoop::ExcludeUserInputEvents);
            // A false return asks writeSpecimenPdf to stop; exportSelected reports that outcome as
            // Cancelled.
            return !progress.wasCanceled();
        },
        error);
    // Needed because auto-close is off.
    progress.close();
    return outcome;
}

} // namespace quillary
