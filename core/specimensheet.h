#ifndef QUILLARY_SPECIMENSHEET_H
#define QUILLARY_SPECIMENSHEET_H

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Specimen sheets: one A4 page (more when needed) per family in a PDF, drawn with QPdfWriter so
// that the fonts are embedded and the text stays searchable.
namespace quillary {

// What a family's page shows besides what is drawn in the family itself.
struct SpecimenFamily
{
    QString family;           // as the font database lists it
    QStringList infoLines;    // the metadata lines (fontMetadataLines' texts), already translated
    QStringList languageKeys; // FontCoverage::languagesOf: which pangrams the page gets
};

// The texts every page sets in its family: a waterfall of sample, then each preset once.
struct SpecimenTexts
{
    QString sample;
    QStringList presets;
};

enum class SpecimenOutcome { Written, Cancelled, Failed };

// Called with (families done, families in all) before each family and once at the end; the
// export stops, leaving no file, when it returns false. Runs on the calling thread.
using SpecimenProgress = std::function<bool(int done, int total)>;

// One pangram per script the scripts (scriptsOfLanguages codes) hold, in this order: Latin,
// Cyrillic, Greek, simplified and traditional Chinese, Japanese, Korean.
QStringList specimenPangrams(const QStringList &scripts);

// Writes the sheets of families to path. The PDF is written under a temporary name beside path
// and renamed over it at the end, so a cancelled or failed export leaves path as it was (no
// partial file). Needs the application object and must run on the GUI thread (it draws with
// the toolkit's fonts). error, when given, receives the reason of a failure.
SpecimenOutcome writeSpecimenPdf(const QString &path, const QList<SpecimenFamily> &families,
                                 const SpecimenTexts &texts, const SpecimenProgress &progress,
                                 QString *error = nullptr);

} // namespace quillary

#endif // QUILLARY_SPECIMENSHEET_H
