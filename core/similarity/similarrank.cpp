/*
 * Ranks candidate font families by how close their appearance is to a chosen family's, and names
 * up to two trait agreements as the reasons for each. rankSimilarFamilies looks each candidate up
 * through the caller's appearanceOf callback and sorts it into a tier by how far it could be
 * compared. It then sorts small index keys rather than the entries, and copies the entries out in
 * key order. appearanceAgreements picks the strongest trait agreements from the Agreements table,
 * and closenessOf turns a distance into a score from 0 to 100.
 */
#include "core/similarity/similarrank.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace quillary {

namespace {

// Below this a trait's figures count as the same; up to SimilarSteps as similar.
constexpr double SameSteps = 0.5;
// A trait difference below 0.5 steps gives the "same" reason, and one up to 1.5 steps gives the
// "similar" reason; anything beyond gives no reason.
constexpr double SimilarSteps = 1.5;

struct Agreement
{
    double TraitSteps::*steps;
    SimilarityReason same;
    SimilarityReason similar;
};

// The table's order breaks ties between equally strong agreements, because the stable sort below
// keeps it.
constexpr Agreement Agreements[] = {
    {&TraitSteps::stem, SimilarityReason::SameWeight, SimilarityReason::SimilarWeight},
    {&TraitSteps::width, SimilarityReason::SameWidth, SimilarityReason::SimilarWidth},
    {&TraitSteps::xHeight, SimilarityReason::SameXHeight, SimilarityReason::SimilarXHeight},
    {&TraitSteps::contrast, SimilarityReason::SameContrast, SimilarityReason::SimilarContrast},
    {&TraitSteps::slant, SimilarityReason::SameSlant, SimilarityReason::SimilarSlant},
};

// Whether the face leans (a degree and more) on the script it is compared on.
bool leans(const Appearance &face, WritingScript script)
{
    const ScriptAppearance *block = face.block(script);
    return block && !std::isnan(block->traits.slant) && std::abs(block->traits.slant) >= 2;
}

// The order of the result: tier, then the distance in millionths (so figures equal up to
// rounding tie), then the name ignoring case, then the name. Names are compared only for ties.
struct SortKey
{
    // 0 when the distance is finite, 1 when the candidate was read but not compared, and 2 when it
    // is unreadable or unknown.
    int tier;
    qint64 distance;
    // Index into entries, so the sort moves keys instead of RankedFamily values.
    int index;
};

} // namespace

SimilarityReasons appearanceAgreements(const Appearance &query, const Appearance &other)
{
    const WritingScript script = comparedScript(query, other);
    // Without a script both faces are compared on, no reasons are given.
    if (script == WritingScript::Unknown)
        return {};
    const TraitSteps steps = traitSteps(query, other);
    struct Found
    {
        double steps;
        int order;
    };
    QVarLengthArray<Found, 5> found;
    const bool slanted = leans(query, script);
    for (int i = 0; i < int(std::size(Agreements)); ++i) {
        // Two upright faces agreeing on their slant would crowd out the agreements that tell
        // them apart.
        if (Agreements[i].steps == &TraitSteps::slant && !slanted)
            continue;
        const double s = steps.*(Agreements[i].steps);
        if (!std::isnan(s) && s <= SimilarSteps)
            found.append({s, i});
    }
    // The strongest first; equally strong ones in the order of the table.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &x, const Found &y) { return x.steps < y.steps; });
    SimilarityReasons reasons;
    // Only the two smallest differences count. For example, stem 0.3, width 1.2 and contrast 0.4
    // give SameWeight and SameContrast.
    for (int i = 0; i < found.size() && i < 2; ++i) {
        const Agreement &agreement = Agreements[found.at(i).order];
        reasons |= found.at(i).steps < SameSteps ? agreement.same : agreement.similar;
    }
    return reasons;
}

int closenessOf(double distance)
{
    if (!std::isfinite(distance) || distance < 0)
        return 0;
    // Distance 0 gives 100 and distance 2 gives 50. A NaN, infinite or negative distance gives 0.
    return int(std::lround(100 / (1 + distance / 2)));
}

QList<RankedFamily>
rankSimilarFamilies(const QString &family, const QStringList &candidates,
                    const std::function<const Appearance *(const QString &)> &appearanceOf)
{
    const Appearance *chosen = appearanceOf(family);
    const bool chosenMeasured = chosen && chosen->state == Appearance::State::Measured;
    QList<RankedFamily> entries;
    entries.reserve(candidates.size());
    std::vector<SortKey> keys;
    keys.reserve(size_t(candidates.size()));
    for (const QString &name : candidates) {
        // Only entries equal to the chosen family are skipped; a name repeated in candidates is
        // ranked each time.
        if (name == family)
            continue;
        RankedFamily entry;
        entry.family = name;
        entry.distance = std::numeric_limits<double>::infinity();
        const Appearance *other = appearanceOf(name);
        const bool otherRead = other && other->state != Appearance::State::Unreadable;
        int tier = 2;
        if (otherRead) {
            entry.category = other->category;
            tier = 1;
            entry.measured = chosenMeasured;
            if (chosenMeasured && other->state == Appearance::State::Measured) {
                entry.distance = appearanceDistance(*chosen, *other);
                // A non-finite distance leaves the candidate in tier 1 with no closeness or trait
                // reasons.
                if (std::isfinite(entry.distance)) {
                    tier = 0;
                    entry.sharedScript = true;
                    entry.closeness = closenessOf(entry.distance);
                    entry.reasons = appearanceAgreements(*chosen, *other);
                }
            }
            // SameCategory is added whenever both were read, in tier 1 as well as in tier 0.
            if (chosen && chosen->state != Appearance::State::Unreadable
                && chosen->category == other->category)
                entry.reasons |= SimilarityReason::SameCategory;
        }
        if (!otherRead)
            entry.reasons |= SimilarityReason::NotMeasured;
        // Rounding to millionths makes distances like 0.1234567 and 0.1234571 both 123457, so they
        // tie. Tiers 1 and 2 use 0, which orders them by name alone.
        keys.push_back({tier, tier == 0 ? std::llround(entry.distance * 1e6) : 0,
                        int(entries.size())});
        entries.append(entry);
    }
    std::sort(keys.begin(), keys.end(), [&entries](const SortKey &a, const SortKey &b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        const QString &x = entries.at(a.index).family;
        const QString &y = entries.at(b.index).family;
        // Case-folded order first; the exact comparison only separates names that differ only in
        // case.
        if (const int folded = x.compare(y, Qt::CaseInsensitive))
            return folded < 0;
        return x < y;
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
