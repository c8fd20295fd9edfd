#ifndef QUILLARY_SIMILARRANK_H
#define QUILLARY_SIMILARRANK_H

#include "core/classification.h"
#include "core/similarity/appearance.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace quillary {

// Why a ranked family is offered, as the similar-font search names it: at most the two strongest
// agreements of its glyph traits with the chosen family's (those whose figures differ least),
// SameCategory when both fall into one category, NotMeasured when either face could not be
// measured. The window turns them into text.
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
    // Shown by the dialog when nothing but the category agrees; the ranking no longer sets it.
    SameCategoryOnly = 0x0400,
    SameCategory = 0x0800,
    NotMeasured = 0x1000,
};
Q_DECLARE_FLAGS(SimilarityReasons, SimilarityReason)
Q_DECLARE_OPERATORS_FOR_FLAGS(SimilarityReasons)

// The strongest agreements (at most two) of other's glyph traits with query's: stem (weight),
// width, x-height, contrast, and slant when query leans (an italic or oblique face). Empty when
// the faces share no script or none agrees.
SimilarityReasons appearanceAgreements(const Appearance &query, const Appearance &other);

// How close two faces look for display, from their appearanceDistance: 100 for the same look,
// 50 at a distance of 2 (clearly another design), falling towards 0; 0 when not comparable.
int closenessOf(double distance);

// One family of a ranked similar-font result.
struct RankedFamily
{
    QString family;
    SimilarityReasons reasons;
    FontCategory category = FontCategory::SansSerif; // the candidate's category
    double distance = 0;       // appearanceDistance to the chosen family; +inf when not comparable
    int closeness = 0;         // 0..100, for display: 100 = same look
    bool measured = false;     // both faces read (the candidate may have no letters)
    bool sharedScript = false; // shares a script with the chosen family
};

// Every candidate but family itself (duplicates kept as the list has them), ordered: measured and
// sharing a script with family, by appearanceDistance; then measured families that share no
// script (symbol, icon and maths fonts, other scripts); then the ones not measured (reason
// NotMeasured). Ties, and each of the later tiers, are in name order (ignoring case first). When
// family itself is not measured, every candidate is in the later tiers. appearanceOf gives a
// family's regular face (nullptr when unknown); it is asked once for family and once for each candidate, and the pointers
// must stay valid during the call. Only what the glyphs show takes part: no family name.
QList<RankedFamily>
rankSimilarFamilies(const QString &family, const QStringList &candidates,
                    const std::function<const Appearance *(const QString &)> &appearanceOf);

// The names of ranked, in order.
QStringList rankedNames(const QList<RankedFamily> &ranked);

} // namespace quillary

#endif // QUILLARY_SIMILARRANK_H
