#ifndef QUILLARY_FONTFILEMETRICS_H
#define QUILLARY_FONTFILEMETRICS_H

#include "classification.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace quillary {

// The largest font file the reader reads (bytes); a larger one is left to the toolkit. The
// largest fonts shipped (CJK collections) are a few tens of megabytes.
inline constexpr qint64 maxFontFileSize = qint64(128) * 1024 * 1024;

// Whether the toolkit's font database is its fontconfig one (the fast paths copy only that one).
// Needs the application object.
bool toolkitUsesFontconfig();

// The figures of a face's design that the similar-font search compares, in font units per em
// where they are lengths. Read from the OS/2 and post tables and the outline of the letter 'o';
// a figure the font does not give keeps its "unknown" value.
struct FaceDesign
{
    int weightClass = 0;        // OS/2 usWeightClass (100 thin … 900 black); 0 unknown
    int widthClass = 0;         // OS/2 usWidthClass (1 ultra-condensed … 9 ultra-expanded); 0 unknown
    double averageAdvance = 0;  // OS/2 xAvgCharWidth per em; 0 unknown
    double xHeight = 0;         // OS/2 sxHeight per em (OS/2 version 2 on); 0 unknown
    double capHeight = 0;       // OS/2 sCapHeight per em (OS/2 version 2 on); 0 unknown
    double italicAngle = 0;     // post italicAngle in degrees, negative when leaning right
    double stemDarkness = -1;   // share of the 'o' glyph's box its ink covers; < 0 unknown
    double contrast = -1;       // 1 - thinnest / thickest stroke of the 'o'; < 0 unknown
    std::array<quint8, 10> panose{}; // OS/2 PANOSE; panose[0] (family kind) 0 or 1: not filled in
};

// What the reader knows of the face familyFont(family) loads: its figures, the style name of
// the face itself (what QFontInfo(familyFont(family)).styleName() reports) and its design
// figures, read in the same pass over the file.
struct FontFileFace
{
    // The figures of QFontMetrics(familyFont(family)) (familyFont: core/familyfont.h).
    FontFigures metrics;
    QString styleName;
    FaceDesign design;
    // When styleKnown: what QFontDatabase::bold() and italic() answer for the family and that
    // style name, worked out from the same registrations the database made.
    bool styleKnown = false;
    bool bold = false;
    bool italic = false;
};

// The pixel size the toolkit gives a font of default size: 12 points at the screen's logical
// DPI, rounded the way the font database rounds a point size. Needs the application object.
qreal defaultFontPixelSize();

// Why the reader gave no answer for a family.
enum class FontFileDecline {
    None,
    OtherDatabase,    // the toolkit's font database is not fontconfig's
    NotListed,        // the database does not list the name as it is
    FoundryName,      // "family [foundry]": the database reads a foundry out of the name
    GenericName,      // "Sans Serif", "Serif", "Monospace"
    CaseTwin,         // another listed family differs only in letter case
    Alias,            // another family answers to this name too
    SeveralFoundries, // faces of several foundries under one name
    StyleChoice,      // two styles are equally near a regular one: registration order picks
    UnnamedStyle,     // a face without a style name: the database compares parsed style keys
    StyleClash,       // one style name for faces of different weight, slant or width
    SeveralFiles,     // several files for the chosen style that measure differently
    FaceKind,         // bitmap, variable, Type 1 or other non-SFNT face, or not a file
    NoAverageWidth,   // no average width in the OS/2 table
    Unreadable,       // the file is missing, not a regular file, too large or damaged
};

// A stable ASCII name of a reason, for reports.
QLatin1StringView fontFileDeclineKey(FontFileDecline why);

// Reads the figures of QFontMetrics(familyFont(family)) (and the face's style name) straight
// from the family's font file instead of building a font engine.
//
// On fontconfig platforms every new font engine makes fontconfig match the request against all
// installed fonts, so measuring each of N families costs N x N; opening the one file with
// FreeType costs microseconds. The reader picks the face the toolkit's font database would pick
// for familyFont(family) (the same registration and style choice over fontconfig's font sets),
// sizes it as the toolkit's FreeType engine does and applies the same fixed-point arithmetic,
// so the figures are identical to what QFontMetrics reports.
//
// It follows the database where real collections need it: names ordered by the desktop's
// language as fontconfig's listing orders them, "family [foundry]" names (that foundry's faces
// only), and a face shipped in several files (answered when every file measures the same).
// Whenever the answer cannot be guaranteed it gives none (FontFileDecline says why), and the
// caller measures with QFontMetrics: another font database (Windows, macOS, a platform without
// fontconfig), names that match in another spelling (case twins) or as another family's alias,
// a face the database would choose by registration order, bitmap, variable or non-SFNT (Type 1)
// faces, fonts without an average width in their OS/2 table, files that are not regular files,
// exceed maxFontFileSize or cannot be read.
class FontFileMetricsReader
{
public:
    FontFileMetricsReader();
    ~FontFileMetricsReader();
    FontFileMetricsReader(const FontFileMetricsReader &) = delete;
    FontFileMetricsReader &operator=(const FontFileMetricsReader &) = delete;

    // The face for family at pixelSize (defaultFontPixelSize() for familyFont(family)), or
    // nothing. A family the reader answers for is the one QFontInfo(familyFont(family)).family()
    // names. why, when given, receives the reason when there is no answer.
    std::optional<FontFileFace> read(const QString &family, qreal pixelSize,
                                     FontFileDecline *why = nullptr);
    // read() of each of families, in their order, the files read on as many threads as the
    // machine has cores (each with a FreeType library of its own): the first search over every
    // family of a large collection is mostly file reading.
    QList<std::optional<FontFileFace>> readMany(const QStringList &families, qreal pixelSize);

    // Forgets which file holds which family. Call it whenever fonts were added to or removed
    // from the font database; the next read() indexes the fonts again.
    void invalidate();

    // Whether the index found fonts to read at all (false on platforms without the fast path).
    // Builds the index when needed.
    bool isActive();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace quillary

#endif // QUILLARY_FONTFILEMETRICS_H
