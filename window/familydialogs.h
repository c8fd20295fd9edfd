#ifndef QUILLARY_FAMILYDIALOGS_H
#define QUILLARY_FAMILYDIALOGS_H

#include <QString>
#include <QStringList>

class QWidget;

namespace quillary {

class FamilyDescriptions;
class FamilyList;
class PreviewPanel;
class StatusLine;

// The dialogs that look at families: the comparison, the character map, the similar families
// and the export of the whole list. Each opens modal over the window.
class FamilyDialogs
{
public:
    FamilyDialogs(QWidget *window, FamilyList &list, FamilyDescriptions &descriptions,
                  const PreviewPanel &preview, StatusLine &status);

    // Compares the selected families; warns when fewer than two are selected.
    void compareSelected();
    void showCharacterMap(const QString &family);
    // The families among all rows (hidden ones too) whose category is that of family.
    QStringList similarFamilies(const QString &family);
    void showSimilar(const QString &family);
    // Asks for a file and writes every row into it in the format its name asks for.
    void exportList();

private:
    void showSimilarBox(const QString &family, const QStringList &similar);

    QWidget *m_window;
    FamilyList &m_list;
    FamilyDescriptions &m_descriptions;
    const PreviewPanel &m_preview;
    StatusLine &m_status;
};

} // namespace quillary

#endif
