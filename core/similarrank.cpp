#include "similarrank.h"

#include "similarfonts.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <vector>

namespace quillary {

namespace {

// The traits the distance is made of. Each trait is one or two figures; each figure's
// difference is divided by its step, the difference a reader just notices side by side in
// text, so that 1 means "just noticeably different" whatever the unit. A figure's share in the
// distance is its weight:
//
//   weight   usWeightClass         step 100 (one named weight)          weight 3
//            ink share of 'o'      step 0.04 of its box                 weight 2
//            The declared class is what a font says; the ink is what the eye sees, and
//            catches fonts that declare 400 and draw a semibold.
//   width    average advance       step 0.03 em                         weight 3
//            usWidthClass          step 1 (one named width)             weight 2
//            The measured advance leads: width classes are coarse and often left at 5.
//   x-height sxHeight / em         step 0.02 em                         weight 3
//            sCapHeight / em       step 0.03 em                         weight 1
//            The x-height sets how large text looks at one size; capitals matter less in
//            running text.
//   contrast 1 - thin/thick of 'o' step 0.15                            weight 2
//   slant    post italicAngle      step 3 degrees                       weight 2
//            An italic against an upright (about 12 degrees) weighs 4 steps.
//   PANOSE   share of digits that differ (of those both fill in), x 2   weight 1
//            A designer's own classification, where filled in; coarse, so a light weight.
//
// A figure either face lacks is left out, and the distance is the weighted mean of the rest,
// so a font with an old OS/2 table is not pushed down the list for what it does not say. Each
// figure's difference counts at most MaxSteps, so one odd figure (a wrong x-height) cannot
// outweigh all the others.
constexpr double MaxSteps = 4;

enum Trait { WeightTrait, WidthTrait, XHeightTrait, ContrastTrait, SlantTrait, PanoseTrait,
             TraitCount };

struct Figure
{
    Trait trait;
    double steps;
    double weight;
};

using Figures = QVarLengthArray<Figure, 10>;

void addFigure(Figures &figures, Trait trait, double a, double b, double step, double weight)
{
    figures.append({trait, std::min(std::abs(a - b) / step, MaxSteps), weight});
}

// The PANOSE digits after the family type that both faces fill in (0 is "any", 1 "no fit"),
// as the share that differ; nullopt when either face leaves PANOSE empty.
std::optional<double> panoseDifference(const FaceDesign &a, const FaceDesign &b)
{
    if (a.panose[0] < 2 || b.panose[0] < 2)
        return std::nullopt;
    if (a.panose[0] != b.panose[0])
        return 1.0; // Latin text against script, decorative or pictorial
    int compared = 0;
    int differing = 0;
    for (size_t i = 1; i < a.panose.size(); ++i) {
        if (a.panose[i] < 2 || b.panose[i] < 2)
            continue;
        ++compared;
        if (a.panose[i] != b.panose[i])
            ++differing;
    }
    if (compared == 0)
        return std::nullopt;
    return double(differing) / compared;
}

Figures figuresOf(const FaceDesign &a, const FaceDesign &b)
{
    Figures figures;
    if (a.weightClass > 0 && b.weightClass > 0)
        addFigure(figures, WeightTrait, a.weightClass, b.weightClass, 100, 3);
    if (a.stemDarkness >= 0 && b.stemDarkness >= 0)
        addFigure(figures, WeightTrait, a.stemDarkness, b.stemDarkness, 0.04, 2);
    if (a.averageAdvance > 0 && b.averageAdvance > 0)
        addFigure(figures, WidthTrait, a.averageAdvance, b.averageAdvance, 0.03, 3);
    if (a.widthClass > 0 && b.widthClass > 0)
        addFigure(figures, WidthTrait, a.widthClass, b.widthClass, 1, 2);
    if (a.xHeight > 0 && b.xHeight > 0)
        addFigure(figures, XHeightTrait, a.xHeight, b.xHeight, 0.02, 3);
    if (a.capHeight > 0 && b.capHeight > 0)
        addFigure(figures, XHeightTrait, a.capHeight, b.capHeight, 0.03, 1);
    if (a.contrast >= 0 && b.contrast >= 0)
        addFigure(figures, ContrastTrait, a.contrast, b.contrast, 0.15, 2);
    addFigure(figures, SlantTrait, a.italicAngle, b.italicAngle, 3, 2);
    if (const std::optional<double> panose = panoseDifference(a, b))
        figures.append({PanoseTrait, *panose * 2, 1});
    return figures;
}

// The weighted mean of the figures of one trait (or of all when trait is TraitCount); nullopt
// when there are none.
std::optional<double> meanSteps(const Figures &figures, Trait trait)
{
    double sum = 0;
    double weights = 0;
    for (const Figure &f : figures) {
        if (trait != TraitCount && f.trait != trait)
            continue;
        sum += f.steps * f.weight;
        weights += f.weight;
    }
    if (weights == 0)
        return std::nullopt;
    return sum / weights;
}

// Below this a trait's figures count as the same; up to SimilarSteps as similar.
constexpr double SameSteps = 0.05;
constexpr double SimilarSteps = 1.0;

struct Agreement
{
    Trait trait;
    SimilarityReason same;
    SimilarityReason similar;
};

constexpr Agreement Agreements[] = {
    {WeightTrait, SimilarityReason::SameWeight, SimilarityReason::SimilarWeight},
    {WidthTrait, SimilarityReason::SameWidth, SimilarityReason::SimilarWidth},
    {XHeightTrait, SimilarityReason::SameXHeight, SimilarityReason::SimilarXHeight},
    {ContrastTrait, SimilarityReason::SameContrast, SimilarityReason::SimilarContrast},
    {SlantTrait, SimilarityReason::SameSlant, SimilarityReason::SimilarSlant},
};

// The agreements of figures already worked out for a pair of faces. Slant counts only when the
// chosen face leans: nearly every face is upright, and two upright faces agreeing on it would
// crowd out the agreements that tell them apart.
SimilarityReasons agreementsOf(const Figures &figures, bool chosenLeans)
{
    struct Found
    {
        double steps;
        int order;
    };
    QVarLengthArray<Found, 5> found;
    for (int i = 0; i < int(std::size(Agreements)); ++i) {
        if (Agreements[i].trait == SlantTrait && !chosenLeans)
            continue;
        const std::optional<double> steps = meanSteps(figures, Agreements[i].trait);
        if (steps && *steps <= SimilarSteps)
            found.append({*steps, i});
    }
    // The strongest first; equally strong ones in the order of the table.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &x, const Found &y) { return x.steps < y.steps; });
    SimilarityReasons reasons;
    for (int i = 0; i < found.size() && i < 2; ++i) {
        const Agreement &agreement = Agreements[found.at(i).order];
        reasons |= found.at(i).steps < SameSteps ? agreement.same : agreement.similar;
    }
    if (!reasons)
        reasons = SimilarityReason::SameCategoryOnly;
    return reasons;
}

// Whether a face is an italic or oblique one by its angle (a degree or more).
bool leans(const FaceDesign &face)
{
    return std::abs(face.italicAngle) >= 1;
}

// The order of the result: measured before unmeasured, then the distance in millionths (so
// figures equal up to rounding tie), then the name ignoring case, then the name. Keys are made
// once per family: in large collections of one series most families tie on their figures, and
// comparing their names afresh each time would cost more than the ranking.
struct SortKey
{
    bool unmeasured;
    qint64 distance;
    QString folded;
    int index;

    bool operator<(const SortKey &o) const
    {
        if (unmeasured != o.unmeasured)
            return o.unmeasured;
        if (distance != o.distance)
            return distance < o.distance;
        return folded < o.folded;
    }
};

} // namespace

double designDistance(const FaceDesign &a, const FaceDesign &b)
{
    return meanSteps(figuresOf(a, b), TraitCount).value_or(0);
}

SimilarityReasons designAgreements(const FaceDesign &a, const FaceDesign &b)
{
    return agreementsOf(figuresOf(a, b), leans(a));
}

QList<RankedFamily>
rankSimilarFamilies(const QString &family, const QStringList &candidates,
                    const std::function<FontCategory(const QString &)> &category,
                    const std::function<std::optional<FaceDesign>(const QString &)> &design)
{
    const QStringList similar = sameCategoryFamilies(family, candidates, category);
    const std::optional<FaceDesign> chosen = design(family);
    QHash<QString, std::optional<FaceDesign>> designs;
    if (chosen)
        designs.reserve(similar.size());
    QList<RankedFamily> entries;
    entries.reserve(similar.size());
    std::vector<SortKey> keys;
    keys.reserve(size_t(similar.size()));
    for (const QString &name : similar) {
        RankedFamily entry{name, SimilarityReason::SameCategoryOnly};
        if (chosen) {
            auto known = designs.constFind(name);
            if (known == designs.constEnd())
                known = designs.insert(name, design(name));
            if (*known) {
                const Figures figures = figuresOf(*chosen, **known);
                entry.measured = true;
                entry.distance = meanSteps(figures, TraitCount).value_or(0);
                entry.reasons = agreementsOf(figures, leans(*chosen));
            }
        }
        keys.push_back({!entry.measured, std::llround(entry.distance * 1e6), name.toCaseFolded(),
                        int(entries.size())});
        entries.append(entry);
    }
    std::sort(keys.begin(), keys.end(), [&entries](const SortKey &a, const SortKey &b) {
        if (a < b || b < a)
            return a < b;
        return entries.at(a.index).family < entries.at(b.index).family;
    });
    QList<RankedFamily> ranked;
    ranked.reserve(entries.size());
    for (const SortKey &key : keys)
        ranked.append(entries.at(key.index));
    return ranked;
}

QStringList rankedNames(const QList<RankedFamily> &ranked)
{
    QStringList names;
    names.reserve(ranked.size());
    for (const RankedFamily &r : ranked)
        names.append(r.family);
    return names;
}

} // namespace quillary
