#ifndef QUILLARY_CHARMAP_H
#define QUILLARY_CHARMAP_H

#include <QString>
#include <QStringList>

// The character map's grid: U+0000 to U+00FF as 16 rows of 16 cells, where the cell at (row,
// column) stands for the code point 16 * row + column.
namespace quillary::charmap {

inline constexpr int GridSize = 16;

// The first code point that gets a cell; the C0 controls below it have nothing to draw.
inline constexpr int FirstDrawable = 0x20;

// "0" to "9" and "A" to "F", used for both headers.
QStringList headerLabels();

// The code point that the cell at (row, column) stands for.
inline int codePointAt(int row, int column)
{
    return row * GridSize + column;
}

// "U+%1: %2" with the code point in lower-case hexadecimal, at least four digits, and the
// character itself.
QString toolTip(int codePoint);

} // namespace quillary::charmap

#endif // QUILLARY_CHARMAP_H
