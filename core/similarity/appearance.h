#ifndef QUILLARY_APPEARANCE_H
#define QUILLARY_APPEARANCE_H

#include "core/classification.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <cmath>
#include <optional>

namespace quillary {

// The writing systems whose letters a face is measured on. Each has a small set of characters
// that tell its designs apart (see appearance.cpp); a face has the script when it maps nearly
// all of them. The numbers are stored in appearanceToBytes(): never renumber, only append.
enum class WritingScript : quint8 {
    Unknown = 0,
    Latin,
    Cyrillic,
    Greek,
    Han,
    Kana,
    Hangul,
    Arabic,
    Hebrew,
    Devanagari,
    Thai,
    Armenian,
    Georgian,
    Ethiopic,
    Bengali,
    Tamil,
    Telugu,
    Kannada,
    Malayalam,
    Gujarati,
    Gurmukhi,
    Sinhala,
    Khmer,
    Lao,
    Myanmar,
    Tibetan,
    Cherokee,
    CanadianSyllabics,
};

// The figures measured on one script's glyphs, in ems of the face unless said otherwise. NaN
// where the script's glyphs do not show the trait (no 'x' to take the x-height from, no
// serifs to look for in Arabic).
struct GlyphTraits
{
    float xHeight = NAN;   // Latin, Cyrillic, Greek: top of 'x'; others: median ink top of the set
    float capHeight = NAN; // top of 'H' (and its Cyrillic and Greek matches)
    float stem = NAN;      // thickness of the upright stem of 'l' (Han: of the upright of 十)
    float contrast = NAN;  // 1 - thin/thick stroke of 'o' (Han: horizontal against upright of 十)
    float serif = NAN;     // 0 for none, about 1 and more for clear serifs (Han: stroke-end marks)
    float width = NAN;     // mean advance of the script's advance set
    float slant = NAN;     // degrees, positive leaning right
    float aperture = NAN;  // opening of 'c' as a share of its height
    float ink = NAN;       // mean coverage of the glyph images, 0..1: how dark the text looks
};

// One script's look: coarse images of its shape glyphs and the advances of its advance set.
struct ScriptAppearance
{
    // A glyph image: ImageColumns x ImageRows cells of 4-bit coverage, two cells a byte (low
    // nibble first), rows from the top. The cells cover one em across, centred on the glyph's
    // advance, and 1.2 em from 0.25 em below the baseline up.
    static constexpr int ImageColumns = 10;
    static constexpr int ImageRows = 12;
    static constexpr int ImageBytes = ImageColumns * ImageRows / 2;
    static constexpr int MaxShapes = 11;
    static constexpr int MaxAdvances = 64;
    using Image = std::array<quint8, ImageBytes>;

    WritingScript script = WritingScript::Unknown;
    quint32 shapeMask = 0;    // bit i: shape glyph i of the script's set was rendered
    quint64 advanceMask = 0;  // bit i: character i of the advance set is in the face
    std::array<Image, MaxShapes> images{};
    std::array<quint8, MaxAdvances> advances{}; // in 1/200 em, 255 at most
    GlyphTraits traits;
};

struct Appearance
{
    enum class State : quint8 {
        Measured,
        NoLetters, // symbol, icon, maths, dingbats: no letters of any script's set
        Unreadable,
    };
    State state = State::Unreadable;
    FontCategory category = FontCategory::SansSerif; // from the glyphs (appearanceCategory)
    bool fixedPitch = false; // the main script's letters (else its Latin companion's) advance alike
    // The face has an OpenType MATH table and more mathematical alphanumerics than Latin
    // letters: its letters are there to set formulas, and it is no text face's twin even where
    // it copies one's letters.
    bool maths = false;
    // At most two: the face's main script first. A face with ideographs, kana or Hangul has that
    // block first and its Latin second. A face whose only script besides the European alphabets
    // (Latin, Greek, Cyrillic) has at least a fifth as many characters as its Latin was made for
    // that script: it comes first and its Latin (the customary companion, often copied from
    // another design) second. Any other face has the two scripts it has the most characters of
    // (counting whole Unicode blocks, accented letters and all), most first.
    QList<ScriptAppearance> blocks;

    bool hasScript(WritingScript script) const;
    QList<WritingScript> scripts() const;
    const ScriptAppearance *block(WritingScript script) const;
};

// What a face says about its own class in OS/2: sFamilyClass (class in the high byte) and the
// PANOSE family kind (the first digit; 0 and 1 mean not filled in).
struct DeclaredClass
{
    int familyClass = 0;
    int panoseFamily = 0;
    bool filledIn() const { return (familyClass >> 8) != 0 || panoseFamily >= 2; }
};

// The category from what the glyphs show, first match wins. A main script without stems and
// serifs to measure (Arabic, Thai, the Indic scripts) leaves them to its Latin companion.
//   1. the main script is Latin (or Cyrillic, Greek) and its letters all advance alike: Monospace;
//      the main script is East Asian: Serif when its strokes show end marks or contrast (Ming,
//      Song, Mincho, Myeongjo), otherwise Monospace when its Latin advances alike, otherwise
//      SansSerif;
//   2. the face's own class fields: script or hand-written: Handwriting; ornamental, decorative
//      or pictorial: Decorative;
//   3. only when those fields are not filled in, the name words "hand" and "script"
//      (Handwriting), "display" and "decorative" (Decorative);
//   4. serifs found on the main script's glyphs (the feet and heads of Latin, Cyrillic and Greek
//      stems): Serif; otherwise SansSerif.
// A face without letters (NoLetters) takes steps 2 and 3 only.
FontCategory appearanceCategory(const Appearance &appearance, const DeclaredClass &declared,
                                const QString &familyName);

// Opens face index of path with FreeType (a library of this thread's own, so workers may call it
// at once), renders each script's glyph set at 60 pixels to the em without hinting and measures
// it. Glyphs that fail to load and outlines reaching beyond 32 em are skipped; a file that is
// not a regular file or that FreeType cannot open gives State::Unreadable, as does a face that
// has letters but no outlines (bitmap-only). Opens files without blocking (a named pipe in
// place of a font never stalls it).
Appearance measureAppearance(const QString &path, int index);

// Compact versioned bytes (about 750 for a Latin face, 1,150 with a second script), with a
// checksum. appearanceFromBytes gives nullopt for any bytes appearanceToBytes did not write (other
// version, truncated, garbage) and never reads beyond them.
QByteArray appearanceToBytes(const Appearance &appearance);
std::optional<Appearance> appearanceFromBytes(const QByteArray &bytes);

// How far apart two faces look; see appearance.cpp for the figures and their steps. 0 for the same
// look, about 1 for a difference a reader just notices, more for more. Compares the first script
// of query that other also has, in query's order; comparing on a later script of either face
// (the Latin of a Chinese face) adds a fixed amount per place, so that faces compared on their
// main script come first (a quarter of it for the Latin companion of a Thai or Arabic face); a
// maths face compared with a text face adds the fixed amount once. Faces that share a second
// script are compared on both. +infinity when they share no script or either is not Measured.
double appearanceDistance(const Appearance &query, const Appearance &other);

// The script appearanceDistance compares on, or Unknown when it gives +infinity.
WritingScript comparedScript(const Appearance &query, const Appearance &other);

// The distance of each trait on the compared script, in steps as appearanceDistance counts them
// (NaN where either face lacks the trait), for the reasons the ranking names.
struct TraitSteps
{
    double stem = NAN;
    double width = NAN;
    double xHeight = NAN;
    double contrast = NAN;
    double slant = NAN;
};
TraitSteps traitSteps(const Appearance &query, const Appearance &other);

} // namespace quillary

#endif // QUILLARY_APPEARANCE_H
