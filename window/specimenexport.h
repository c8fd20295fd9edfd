#ifndef QUILLARY_SPECIMENEXPORT_H
#define QUILLARY_SPECIMENEXPORT_H

#include "core/specimensheet.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace quillary {

class FamilyFacts;
class FamilyList;
class PreviewPanel;
class StatusLine;
class TypographyController;

// Specimen sheets of the selected families as one PDF: asks for the file, writes it behind a
// progress dialog whose Cancel stops it, and says in the header whether it was written,
// cancelled or failed. The writer leaves no file behind unless it wrote one whole.
class SpecimenExport
{
public:
    // typography gives each family's features and axis values, which its page is set with.
    SpecimenExport(QWidget *window, const FamilyList &list, FamilyFacts &facts,
                   const PreviewPanel &preview, const TypographyController &typography,
                   StatusLine &status);

    // The selected families, else the current one; nothing when there is neither. language is
    // the interface's, in which the metadata lines are read.
    void exportSelected(const QString &language);

    // What each family's page shows besides the texts: its metadata lines, its languages, the
    // face and typography its texts are set with and the line that names them.
    QList<SpecimenFamily> specimenFamilies(const QStringList &families, const QString &language);

private:
    // The file the user picked, ending in .pdf; empty when the dialog was cancelled.
    QString askForFile();
    SpecimenOutcome write(const QString &path, const QList<SpecimenFamily> &families,
                          QString *error);

    QWidget *m_window;
    const FamilyList &m_list;
    FamilyFacts &m_facts;
    const PreviewPanel &m_preview;
    const TypographyController &m_typography;
    StatusLine &m_status;
};

} // namespace quillary

#endif
