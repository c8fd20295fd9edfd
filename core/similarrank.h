#ifndef QUILLARY_SIMILARRANK_H
#define QUILLARY_SIMILARRANK_H

#include "core/classification.h"
#include "core/fontfilemetrics.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace quillary {

// The traits in which two faces agree, as the similar-font search names them. A reason holds
// at most the two strongest agreements (the traits whose figures differ least); the window
// turns it into text. SameCategoryOnly: nothing else agrees, or the family's file could not
// be read. SameCategory: both families fall in one category (RankedFamily::category).
// NotMeasured: the family's look could not be read, so it stands unranked at the end.
enum class SimilarityReason : quint16 {
    SameWeight = 0x0001,
    SimilarWeight = 0x0002,
    SameWidth = 0x0004,
    SimilarWidth = 0x0008,
    SameXHeight = 0x0010,
    SimilarXHeight = 0x0020,
    SameContrast = 0x0040,
    SimilarContrast = 0x0080,
    SameSlant = 0x0100,
    SimilarSlant = 0x0200,
    SameCategoryOnly = 0x0400,
    SameCategory = 0x0800,
    NotMeasured = 0x1000,
};
Q_DECLARE_FLAGS(SimilarityReasons, SimilarityReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(SimilarityReasons)

// How far apart two faces look, from their FaceDesign figures: 0 for the same figures, about 1
// for a difference a reader just notices in every trait both faces carry, more for more. Traits
// that either face lacks (no x-height in an old OS/2 table, no 'o' to measure, PANOSE not
// filled in) are left out rather than guessed, so the distance is the weighted mean of the
// traits both faces have. The weights and steps are documented in the source.
double designDistance(const FaceDesign &a, const FaceDesign &b);

// The strongest agreements of b with a (at most two), or SameCategoryOnly. The slant is one
// only when a leans (an italic or oblique face).
SimilarityReasons designAgreements(const FaceDesign &a, const FaceDesign &b);

// One family of a ranked similar-font result.
struct RankedFamily
{
    QString family;
    SimilarityReasons reasons;
    FontCategory category = FontCategory::SansSerif; // the candidate's category
    double distance = 0;      // +inf when not comparable
    int closeness = 0;        // 0..100, for display: 100 = same look
    bool measured = false;    // both families were read
    bool sharedScript = false; // the two write a script in common
};

// The families among candidates that sameCategoryFamilies() keeps (same category as family,
// family itself left out, duplicates kept), closest to family first by designDistance. Equal
// distances, and the families whose figures design() cannot give (nullopt), which come after
// all measured ones, are in name order (ignoring case first). When family itself has no
// figures, every result is unmeasured and the list is in name order. category is asked as
// sameCategoryFamilies() asks it; design once for family and, when family has figures, once
// for each other family of its category.
QList<RankedFamily>
rankSimilarFamilies(const QString &family, const QStringList &candidates,
                    const std::function<FontCategory(const QString &)> &category,
                    const std::function<std::optional<FaceDesign>(const QString &)> &design);

// The names of ranked, in order.
QStringList rankedNames(const QList<RankedFamily> &ranked);

} // namespace quillary

#endif // QUILLARY_SIMILARRANK_H
