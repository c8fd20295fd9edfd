#ifndef QUILLARY_CHARMAP_H
#define QUILLARY_CHARMAP_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The character map's grid: code points 16 to a row, where the cell at (row, column) of a view
// starting at `first` stands for first + 16 * row + column. The opening view is U+0000 to U+00FF.
namespace quillary::charmap {

inline constexpr int GridSize = 16;

// The first code point that gets a cell; the C0 controls below it have nothing to draw.
inline constexpr int FirstDrawable = 0x20;

// The opening view: U+0000 to U+00FF.
inline constexpr char32_t OpeningFirst = 0x0000;
inline constexpr char32_t OpeningLast = 0x00FF;

// "0" to "9" and "A" to "F", used for both headers of the opening view and the column header of
// every view.
QStringList headerLabels();

// The row header of the row that holds codePoint: its code point without the last hexadecimal
// digit, in upper case ("4E0" for U+4E00 to U+4E0F, "0" for the opening view's first row).
QString rowLabel(char32_t codePoint);

// The code point that the cell at (row, column) stands for.
inline int codePointAt(int row, int column)
{
    return row * GridSize + column;
}

// "U+%1: %2" with the code point in lower-case hexadecimal, at least four digits, and the
// character itself.
QString toolTip(int codePoint);

// The code points a font's cmap table maps to a glyph other than the missing glyph, from all of
// its Unicode subtables (formats 0, 4, 6, 12 and 13), in ascending order. A symbol subtable's
// U+F020 to U+F0FF also stand for U+0020 to U+00FF, which is how the font engine reads them.
// A damaged table gives what could be read of it.
QList<char32_t> cmapCharacters(const QByteArray &cmap);

// The character's name from the Unicode character database ("LATIN SMALL LETTER E WITH
// ACUTE"); for characters without one, a name in angle brackets ("<control-0009>").
QString characterName(char32_t codePoint);

// One Unicode block, with the number of a font's characters in it.
struct Block
{
    int code = 0;         // the block's identity in the character database
    char32_t first = 0;   // the block's first and last code point
    char32_t last = 0;
    QString name;         // "Latin-1 Supplement"
    int count = 0;
};

// The block that holds codePoint; a code point in no block gives a block with an empty name.
Block blockOf(char32_t codePoint);

// The blocks that hold at least one of characters (ascending), in code point order, each with
// its count. Characters that belong to no block are left out.
QList<Block> blocksOf(const QList<char32_t> &characters);

// The UTF-8 bytes of the character in upper-case hexadecimal, separated by spaces ("C3 A9").
QString utf8Bytes(char32_t codePoint);

// The first of characters (ascending) that the search text names: the character itself, a code
// point ("U+4E00", "4e00") or part of the character's name, ignoring case ("ACUTE"). A bare
// hexadecimal text that is no character of the list is read as part of a name ("FACE").
std::optional<char32_t> findCharacter(const QList<char32_t> &characters, const QString &search);

} // namespace quillary::charmap

#endif // QUILLARY_CHARMAP_H
