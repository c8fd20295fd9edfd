/*
 * Helpers for the character map: grid labels and tooltips, a bounds-checked reader of a font's
 * cmap table, and Unicode names and blocks looked up through ICU. cmapCharacters gathers mapped
 * code points into a bit array of all 0x110000 code points and turns it into an ascending list.
 * blocksOf and findCharacter rely on that ascending order: one extends the last block, the other
 * binary-searches.
 */
#include "charmap.h"

#include <QBitArray>
#include <QChar>
#include <QRegularExpression>

#include <unicode/uchar.h>
#include <unicode/uset.h>

#include <algorithm>

namespace quillary::charmap {

QStringList headerLabels()
{
    QStringList labels;
    labels.reserve(GridSize);
    for (int i = 0; i < GridSize; ++i)
        labels << QString::number(i, 16).toUpper();
    return labels;
}

// Drops the last hex digit: U+4E05 >> 4 is 0x4E0, giving "4E0".
QString rowLabel(char32_t codePoint)
{
    return QString::number(codePoint >> 4, 16).toUpper();
}

// The hex digits come out in lower case: 0x41 gives "U+0041: A".
QString toolTip(int codePoint)
{
    const char32_t c = char32_t(codePoint);
    return QStringLiteral("U+%1: %2")
        .arg(codePoint, 4, 16, QLatin1Char('0'))
        .arg(QString::fromUcs4(&c, 1));
}

namespace {

constexpr char32_t LastCodePoint = 0x10FFFF;

// Big-endian reads that return 0 for any byte past the end, so a truncated table reads as zeros
// rather than out of bounds. It holds a reference, so the array must outlive the Reader.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}
    bool has(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset + length <= m_data.size();
    }
    quint32 u16(qint64 offset) const
    {
        if (!has(offset, 2))
            return 0;
        return (quint32(quint8(m_data.at(offset))) << 8) | quint8(m_data.at(offset + 1));
    }
    // Two big-endian halves: bytes 00 01 00 02 give 0x00010002.
    quint32 u32(qint64 offset) const { return (u16(offset) << 16) | u16(offset + 2); }
    quint32 u8(qint64 offset) const { return has(offset, 1) ? quint8(m_data.at(offset)) : 0; }

private:
    const QByteArray &m_data;
};

void mark(QBitArray &found, quint32 code)
{
    if (code <= LastCodePoint)
        found.setBit(code);
}

// The arrays follow segCountX2 at offset 6: end codes at 14, a 2-byte pad, then start codes,
// deltas and range offsets. That makes 16 + 8 * segments bytes, which must all be present before
// any is read.
void readFormat4(const Reader &r, qint64 at, QBitArray &found)
{
    const int segments = int(r.u16(at + 6) / 2);
    const qint64 ends = at + 14;
    const qint64 starts = ends + 2 * segments + 2;
    const qint64 deltas = starts + 2 * segments;
    const qint64 rangeOffsets = deltas + 2 * segments;
    if (!r.has(at, 16 + 8 * qint64(segments)))
        return;
    for (int s = 0; s < segments; ++s) {
        const quint32 end = r.u16(ends + 2 * s);
        const quint32 start = r.u16(starts + 2 * s);
        const quint32 delta = r.u16(deltas + 2 * s);
        const quint32 rangeOffset = r.u16(rangeOffsets + 2 * s);
        // U+FFFF is never marked, even when a segment ends there.
        for (quint32 c = start; c <= end && c < 0xFFFF; ++c) {
            quint32 glyph;
            if (rangeOffset == 0) {
                // Deltas wrap modulo 65536: c = 0x41 with delta 0xFFE3 gives (0x41 + 0xFFE3) &
                // 0xFFFF = 0x24.
                glyph = (c + delta) & 0xFFFF;
            } else {
                // A range offset counts from its own slot: for segment 1 with offset 6, c = start
                // + 2 reads at rangeOffsets + 2 + 6 + 4. An address past the end ends that
                // segment.
                const qint64 address = rangeOffsets + 2 * s + rangeOffset + 2 * (c - start);
                if (!r.has(address, 2))
                    break;
                glyph = r.u16(address);
                if (glyph != 0)
                    glyph = (glyph + delta) & 0xFFFF;
            }
            if (glyph != 0)
                mark(found, c);
        }
    }
}

// Formats 12 and 13 store the group count at offset 12 and 12-byte groups from offset 16. A count
// larger than the data skips the whole subtable. End codes are clamped to U+10FFFF, and the fill's
// end is exclusive, hence end + 1.
void readGroups(const Reader &r, qint64 at, bool manyToOne, QBitArray &found)
{
    const quint32 groups = r.u32(at + 12);
    if (!r.has(at + 16, 12 * qint64(groups)))
        return;
    for (quint32 g = 0; g < groups; ++g) {
        const qint64 group = at + 16 + 12 * qint64(g);
        const quint32 start = r.u32(group);
        const quint32 end = std::min<quint32>(r.u32(group + 4), LastCodePoint);
        const quint32 glyph = r.u32(group + 8);
        // In format 13 every code point of a group shares one glyph, so glyph 0 means none of them
        // is mapped.
        if (manyToOne && glyph == 0)
            continue;
        // Only a sequential group's first code point can map to the missing glyph.
        const quint32 from = !manyToOne && glyph == 0 ? start + 1 : start;
        if (from <= end && start <= LastCodePoint)
            found.fill(true, qsizetype(from), qsizetype(end) + 1);
    }
}

void readSubtable(const Reader &r, qint64 at, QBitArray &found)
{
    // Format 0 maps codes 0 to 255 through a 256-byte glyph array at offset 6. Format 6 has its
    // first code at 6, a count at 8 and 2-byte glyphs from 10. Other formats add nothing.
    switch (r.u16(at)) {
    case 0:
        if (r.has(at + 6, 256)) {
            for (int c = 0; c < 256; ++c) {
                if (r.u8(at + 6 + c) != 0)
                    mark(found, quint32(c));
            }
        }
        break;
    case 4:
        readFormat4(r, at, found);
        break;
    case 6: {
        const quint32 firstCode = r.u16(at + 6);
        const quint32 count = r.u16(at + 8);
        for (quint32 i = 0; i < count && r.has(at + 10 + 2 * i, 2); ++i) {
            if (r.u16(at + 10 + 2 * i) != 0)
                mark(found, firstCode + i);
        }
        break;
    }
    case 12:
        readGroups(r, at, false, found);
        break;
    case 13:
        readGroups(r, at, true, found);
        break;
    default:
        break;
    }
}

} // namespace

QList<char32_t> cmapCharacters(const QByteArray &cmap)
{
    const Reader r(cmap);
    QBitArray found(int(LastCodePoint) + 1);
    QBitArray symbol(int(LastCodePoint) + 1);
    const int tables = int(r.u16(2));
    bool any = false;
    // Each 8-byte encoding record from offset 4 holds platform, encoding and subtable offset.
    // Platform 0, or platform 3 with encoding 1 or 10, counts as Unicode. Platform 3 encoding 0 is
    // symbol and goes to its own set.
    for (int i = 0; i < tables && r.has(4 + 8 * i, 8); ++i) {
        const quint32 platform = r.u16(4 + 8 * i);
        const quint32 encoding = r.u16(4 + 8 * i + 2);
        const qint64 offset = r.u32(4 + 8 * i + 4);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (unicode) {
            readSubtable(r, offset, found);
            any = true;
        } else if (platform == 3 && encoding == 0) {
            readSubtable(r, offset, symbol);
        }
    }
    // Symbol code points count only when no Unicode subtable exists; then U+F041, for example,
    // also marks U+0041, and the symbol code points themselves stay too.
    if (!any) {
        for (quint32 c = 0xF020; c <= 0xF0FF; ++c) {
            if (symbol.testBit(int(c)))
                found.setBit(int(c - 0xF000));
        }
        found |= symbol;
    }
    QList<char32_t> characters;
    for (qsizetype c = 0; c < found.size(); ++c) {
        if (found.testBit(c))
            characters.append(char32_t(c));
    }
    return characters;
}

QString characterName(char32_t codePoint)
{
    char buffer[256];
    UErrorCode error = U_ZERO_ERROR;
    int32_t length = u_charName(UChar32(codePoint), U_UNICODE_CHAR_NAME, buffer,
                                sizeof buffer, &error);
    // On failure or an empty name, the extended name gives the bracketed form. Capping the length
    // at the buffer's size keeps a long reported length from reading past it.
    if (U_FAILURE(error) || length <= 0) {
        error = U_ZERO_ERROR;
        length = u_charName(UChar32(codePoint), U_EXTENDED_CHAR_NAME, buffer, sizeof buffer,
                            &error);
        if (U_FAILURE(error) || length <= 0)
            return QString();
    }
    return QString::fromLatin1(buffer, std::min<int32_t>(length, sizeof buffer));
}

Block blockOf(char32_t codePoint)
{
    Block block;
    const UBlockCode code = ublock_getCode(UChar32(codePoint));
    block.code = int(code);
    // A code point in no block keeps itself as both bounds and an empty name, which blocksOf uses
    // to skip it.
    block.first = block.last = codePoint;
    if (code == UBLOCK_NO_BLOCK || code == UBLOCK_INVALID_CODE)
        return block;
    if (const char *name = u_getPropertyValueName(UCHAR_BLOCK, code, U_LONG_PROPERTY_NAME))
        block.name = QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char(' '));
    UErrorCode error = U_ZERO_ERROR;
    USet *set = uset_openEmpty();
    uset_applyIntPropertyValue(set, UCHAR_BLOCK, code, &error);
    UChar32 start = 0;
    UChar32 end = 0;
    // The bounds come from the set's first range; if ICU fails, the block keeps the code point
    // alone.
    if (U_SUCCESS(error) && uset_getItem(set, 0, &start, &end, nullptr, 0, &error) == 0
        && U_SUCCESS(error)) {
        block.first = char32_t(start);
        block.last = char32_t(end);
    }
    uset_close(set);
    return block;
}

QList<Block> blocksOf(const QList<char32_t> &characters)
{
    QList<Block> blocks;
    for (const char32_t c : characters) {
        // Because characters ascend, a character inside the last block's range only raises its
        // count without another ICU lookup.
        if (!blocks.isEmpty() && c >= blocks.last().first && c <= blocks.last().last) {
            ++blocks.last().count;
            continue;
        }
        Block block = blockOf(c);
        if (block.name.isEmpty())
            continue;
        block.count = 1;
        blocks.append(block);
    }
    return blocks;
}

QString utf8Bytes(char32_t codePoint)
{
    // U+4E00 gives "E4 B8 80".
    const QByteArray bytes = QString::fromUcs4(&codePoint, 1).toUtf8();
    QStringList hex;
    for (const char byte : bytes)
        hex << QStringLiteral("%1").arg(quint8(byte), 2, 16, QLatin1Char('0')).toUpper();
    return hex.join(QLatin1Char(' '));
}

std::optional<char32_t> findCharacter(const QList<char32_t> &characters, const QString &search)
{
    const QString text = search.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const auto has = [&characters](char32_t c) {
        return std::binary_search(characters.cbegin(), characters.cend(), c);
    };

    const QList<uint> ucs4 = search.toUcs4();
    // A search of exactly one code point is only that character, so "A" is never read as hex 0xA
    // or as part of a name. A surrogate pair counts as one here.
    if (ucs4.size() == 1)
        return has(ucs4.first()) ? std::optional<char32_t>(ucs4.first()) : std::nullopt;

    static const QRegularExpression codePoint(
        QStringLiteral("^(?:([Uu]\\+)|)([0-9A-Fa-f]{1,6})$"));
    const QRegularExpressionMatch match = codePoint.match(text);
    if (match.hasMatch()) {
        const char32_t c = char32_t(match.captured(2).toUInt(nullptr, 16));
        if (has(c))
            return c;
        // With an explicit "U+" prefix a miss ends the search. A bare hex text such as "FACE"
        // falls through to the name search.
        if (!match.captured(1).isEmpty())
            return std::nullopt;
    }

    // ICU names are upper case, so upper-casing the search makes the match ignore case. The scan
    // takes the first match in ascending order and looks up every name until then.
    const QString wanted = text.toUpper();
    for (const char32_t c : characters) {
        if (characterName(c).contains(wanted))
            return c;
    }
    return std::nullopt;
}

} // namespace quillary::charmap
