#ifndef QUILLARY_INFOPANEL_H
#define QUILLARY_INFOPANEL_H

#include <QString>

class QTextEdit;

namespace quillary {

class FamilyDescriptions;
class FamilyFilter;
class FamilyList;
class InstalledFonts;

// The information panel below the preview: a family's style, metrics, tags, installed file,
// category and languages, as plain text built anew for each family.
class InfoPanel
{
public:
    InfoPanel(QTextEdit *edit, FamilyDescriptions &descriptions, const FamilyList &list,
              const InstalledFonts &installed, const FamilyFilter &filter);

    // language is the interface's, named first in the language line when the family covers it.
    void show(const QString &family, const QString &language);

private:
    QString languageLine(const QString &family, const QString &language);
    // Names and tags in scripts the panel's font lacks get the face chosen for their
    // characters, run by run, so the toolkit never searches every family for one.
    void markFallbackRuns();

    QTextEdit *m_edit;
    FamilyDescriptions &m_descriptions;
    const FamilyList &m_list;
    const InstalledFonts &m_installed;
    const FamilyFilter &m_filter;
};

} // namespace quillary

#endif
