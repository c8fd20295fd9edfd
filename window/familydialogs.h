#ifndef QUILLARY_FAMILYDIALOGS_H
#define QUILLARY_FAMILYDIALOGS_H

#include "core/similarity/similarrank.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace quillary {

class FamilyDescriptions;
class FamilyList;
class PreviewPanel;
class StatusLine;

// The dialogs that look at families: the comparison, the character map, the glyph inspector, the
// similar families and the export of the whole list. Each opens modal over the window.
class FamilyDialogs
{
public:
    // showInList: the similar-families box asks for these families (the chosen one first) to be
    // the only ones the main list shows.
    FamilyDialogs(QWidget *window, FamilyList &list, FamilyDescriptions &descriptions,
                  const PreviewPanel &preview, StatusLine &status,
                  std::function<void(const QStringList &)> showInList);

    // Compares the selected families; warns when fewer than two are selected.
    void compareSelected();
    void showCharacterMap(const QString &family);
    // Every glyph of the family's regular face, at the typography panel's axis values; warns
    // when the family has no font file to read.
    void showGlyphInspector(const QString &family);
    // Every other row (hidden ones too), the closest in appearance to family first
    // (rankSimilarFamilies), with the appearances measured so far.
    QStringList similarFamilies(const QString &family);
    void showSimilar(const QString &family);
    // Asks for a file and writes every row into it in the format its name asks for.
    void exportList();

private:
    QList<RankedFamily> rankSimilar(const QString &family);
    // Whether every family's appearance is known now; false when the user cancelled.
    bool measureForSimilar(const QString &family);

    QWidget *m_window;
    FamilyList &m_list;
    FamilyDescriptions &m_descriptions;
    const PreviewPanel &m_preview;
    StatusLine &m_status;
    std::function<void(const QStringList &)> m_showInList;
};

} // namespace quillary

#endif
