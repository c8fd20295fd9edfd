#ifndef QUILLARY_INFOPANEL_H
#define QUILLARY_INFOPANEL_H

#include "core/fontmetadata.h"
#include "core/fontmetadatalines.h"

#include <QList>
#include <QString>

#include <utility>

class QTextEdit;

namespace quillary {

class FamilyDescriptions;
class FamilyList;
class InstalledFonts;

// The information panel below the preview: a family's style, metrics, tags, installed file,
// category and the scripts it writes, then what its regular face says about itself (version,
// designer, licence, format, embedding, files), as plain text built anew for each family. Lines
// that show less than there is carry the whole text in a tooltip.
class InfoPanel
{
public:
    // properties receives what the panel reads of each family's properties, for the filter.
    InfoPanel(QTextEdit *edit, FamilyDescriptions &descriptions, const FamilyList &list,
              const InstalledFonts &installed, FontPropertyCache &properties);

    // language is the interface's: names come in it where the font has them. An empty family
    // (no row current, as when the filters hide every row) says that none is chosen.
    void show(const QString &family, const QString &language);

private:
    // Appends line and a line break to text, noting where it stands when it has a tooltip.
    void append(QString &text, const InfoLine &line);
    void markToolTips();
    // Names and tags in scripts the panel's font lacks get the face chosen for their
    // characters, run by run, so the toolkit never searches every family for one.
    void markFallbackRuns();

    QTextEdit *m_edit;
    FamilyDescriptions &m_descriptions;
    const FamilyList &m_list;
    const InstalledFonts &m_installed;
    FontPropertyCache &m_properties;
    FontMetadataReader m_reader;
    // The lines of the text shown that have a tooltip: where each starts, and the line.
    QList<std::pair<int, InfoLine>> m_toolTipLines;
};

} // namespace quillary

#endif
