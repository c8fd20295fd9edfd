#ifndef QUILLARY_SPECIMENSHEET_H
#define QUILLARY_SPECIMENSHEET_H

#include "typography.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Specimen sheets: one A4 page (more when needed) per family in a PDF, drawn with QPdfWriter so
// that the fonts are embedded. What is set in the family is shaped from its own file with the
// family's features and axis values, as the preview shapes it (core/typeset.h): a static face's
// glyphs are embedded with the font and stay searchable; a variable face at chosen axis values
// is drawn as outlines. The page's own texts (labels, metadata) are drawn in faces that have all
// their characters, so they are embedded as text too.
namespace quillary {

// What a family's page shows besides what is drawn in the family itself.
struct SpecimenFamily
{
    QString family;           // as the font database lists it
    QStringList infoLines;    // the metadata lines (fontMetadataLines' texts), already translated
    QStringList languageKeys; // FontCoverage::languagesOf: which pangrams the page gets
    // The face the family's texts are shaped from (regularFaceFile) and the features and axis
    // values they are shaped with. Without a face, they are drawn as the toolkit draws them.
    FaceFile face;
    TypographySettings typography;
    // What the page says of typography, already translated ("特性: ss01; 轴: wght 700"); the page
    // has no such line when it is empty.
    QString typographyLine;
};

// The features and axes a page names: the features set otherwise than the face has them by
// default ("smcp" turned on, "-liga" turned off), in the face's order, and each visible axis of a
// variable face with the value it is set to, else its default ("wght 700"). Settings for
// features or axes the face lacks are left out, as shaping ignores them.
struct TypographyInForce
{
    QStringList features;
    QStringList axes;

    bool isEmpty() const { return features.isEmpty() && axes.isEmpty(); }
};
TypographyInForce typographyInForce(const FaceTypography &face,
                                    const TypographySettings &settings);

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
// the toolkit's fonts and asks GlyphFallback::shared() for faces of characters a font lacks). error, when given, receives the reason of a failure.
SpecimenOutcome writeSpecimenPdf(const QString &path, const QList<SpecimenFamily> &families,
                                 const SpecimenTexts &texts, const SpecimenProgress &progress,
                                 QString *error = nullptr);

} // namespace quillary

#endif // QUILLARY_SPECIMENSHEET_H
