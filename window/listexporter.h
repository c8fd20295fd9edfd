#ifndef QUILLARY_LISTEXPORTER_H
#define QUILLARY_LISTEXPORTER_H

#include <QString>

namespace quillary {

class FamilyDescriptions;
class FamilyList;

// The text of the exported font list in the format the file name asks for (HTML, CSV or
// text). Every row is exported, hidden ones too: the search and the filters only hide rows.
// The families' facts must have been measured (FamilyDescriptions::measureAll).
QString fontListExportText(const QString &fileName, FamilyList &list,
                           FamilyDescriptions &descriptions);

} // namespace quillary

#endif
