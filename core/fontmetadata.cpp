/*
 * Summarises a font family by opening one chosen face with FreeType and reading its format, axes,
 * colour tables, OpenType features, embedding flags and localised names. read() picks the face
 * through regularFaceOf() and fills file and style counts from the whole face list. It then runs
 * readFacts() before readNames() and finally adds facts fontconfig reported across the faces. Name
 * strings are ranked by interface language and decoded per platform encoding, with ICU for legacy
 * code pages. Without fontconfig support only the counts and file list are filled, and
 * FontPropertyCache keeps property sets per family behind a mutex.
 */
#include "fontmetadata.h"

#include "coverage.h"

#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>
#include <tuple>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MULTIPLE_MASTERS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <harfbuzz/hb-ft.h>
#include <harfbuzz/hb-ot.h>
#include <unicode/ucnv.h>
#endif

namespace quillary {

EmbeddingPermissions embeddingOf(quint16 fsType)
{
    EmbeddingPermissions permissions;
    // Bits are tested from most to least permissive, so the first one set decides: 0x000C gives
    // Editable, and a value with none of the three gives Installable. The subsetting and bitmap
    // bits are read independently of the kind.
    if (fsType & 0x0008)
        permissions.kind = EmbeddingKind::Editable;
    else if (fsType & 0x0004)
        permissions.kind = EmbeddingKind::PreviewAndPrint;
    else if (fsType & 0x0002)
        permissions.kind = EmbeddingKind::Restricted;
    else
        permissions.kind = EmbeddingKind::Installable;
    permissions.noSubsetting = fsType & 0x0100;
    permissions.bitmapOnly = fsType & 0x0200;
    return permissions;
}

QList<FontProperty> allFontProperties()
{
    return {FontProperty::Variable,        FontProperty::Colour,
            FontProperty::Monospaced,      FontProperty::SmallCapitals,
            FontProperty::OldStyleFigures, FontProperty::TabularFigures,
            FontProperty::StylisticSets,   FontProperty::EmbeddingRestricted};
}

int regularFaceOf(const QList<FamilyFace> &faces)
{
    constexpr int Regular = 80; // FC_WEIGHT_REGULAR
    constexpr int NormalWidth = 100;
    // Faces compare by this tuple, smallest first: upright before slanted, then weight closest to
    // 80, then width closest to 100, then a face whose instance() is 0 before others. File and
    // index break ties the same way every time. Example: an upright weight-200 face beats a
    // slanted weight-80 one, because slant is compared first.
    const auto key = [&](const FamilyFace &face) {
        // A negative weight is treated as regular, so an unknown weight does not push the face
        // down.
        const int weight = face.weight < 0 ? Regular : face.weight;
        return std::make_tuple(face.slant != 0, std::abs(weight - Regular),
                               std::abs(face.width - NormalWidth), face.instance() != 0,
                               face.file, face.index);
    };
    int best = -1;
    for (int i = 0; i < faces.size(); ++i) {
        // Faces without a file cannot be opened, so they are never chosen; -1 means no face has a
        // file.
        if (faces.at(i).file.isEmpty())
            continue;
        if (best < 0 || key(faces.at(i)) < key(faces.at(best)))
            best = i;
    }
    return best;
}

namespace {

// Styles of the family: a variable font's whole face counts only when it has no instances.
int styleCount(const QList<FamilyFace> &faces)
{
    // Example: two faces without variable plus one with it count 2; three faces that all have
    // variable count 3.
    const auto fixed = std::count_if(faces.cbegin(), faces.cend(),
                                     [](const FamilyFace &face) { return !face.variable; });
    return int(fixed > 0 ? fixed : faces.size());
}

QList<FontFileEntry> filesOf(const QList<FamilyFace> &faces)
{
    QList<FontFileEntry> files;
    for (const FamilyFace &face : faces) {
        if (face.file.isEmpty())
            continue;
        // Faces sharing both file and face index collapse into one entry.
        const bool seen = std::any_of(files.cbegin(), files.cend(), [&](const FontFileEntry &e) {
            return e.file == face.file && e.faceIndex == face.faceIndex();
        });
        if (!seen)
            files.append({face.file, face.faceIndex(), false});
    }
    std::sort(files.begin(), files.end(), [](const FontFileEntry &a, const FontFileEntry &b) {
        return std::tie(a.file, a.faceIndex) < std::tie(b.file, b.faceIndex);
    });
    for (FontFileEntry &entry : files) {
        const QString suffix = QFileInfo(entry.file).suffix().toLower();
        const auto sameFile =
            std::count_if(files.cbegin(), files.cend(),
                          [&](const FontFileEntry &e) { return e.file == entry.file; });
        // An entry counts as part of a collection when its face index is positive, when the list
        // holds several entries for its file, or when its lower-cased suffix is ttc, otc or dfont.
        entry.inCollection = entry.faceIndex > 0 || sameFile > 1 || suffix == QLatin1String("ttc")
                             || suffix == QLatin1String("otc") || suffix == QLatin1String("dfont");
    }
    return files;
}

} // namespace

#ifdef QUILLARY_HAVE_FONTCONFIG

namespace {

// Which language a name entry is in, as a key comparable with languageKeyOf() ("zh-cn",
// "zh-tw", "en", "fr"); empty when unknown.
QString windowsLanguage(FT_UShort id)
{
    switch (id) {
    // These Chinese IDs are matched before masking because they share their low bits yet need two
    // different keys; the table below has no entry for those bits.
    case 0x0804: case 0x1004: case 0x0004:
        return QStringLiteral("zh-cn");
    case 0x0404: case 0x0C04: case 0x1404: case 0x7C04:
        return QStringLiteral("zh-tw");
    default:
        break;
    }
    static const QHash<int, QString> primary = {
        {0x01, QStringLiteral("ar")}, {0x02, QStringLiteral("bg")}, {0x03, QStringLiteral("ca")},
        {0x05, QStringLiteral("cs")}, {0x06, QStringLiteral("da")}, {0x07, QStringLiteral("de")},
        {0x08, QStringLiteral("el")}, {0x09, QStringLiteral("en")}, {0x0A, QStringLiteral("es")},
        {0x0B, QStringLiteral("fi")}, {0x0C, QStringLiteral("fr")}, {0x0D, QStringLiteral("he")},
        {0x0E, QStringLiteral("hu")}, {0x0F, QStringLiteral("is")}, {0x10, QStringLiteral("it")},
        {0x11, QStringLiteral("ja")}, {0x12, QStringLiteral("ko")}, {0x13, QStringLiteral("nl")},
        {0x14, QStringLiteral("nb")}, {0x15, QStringLiteral("pl")}, {0x16, QStringLiteral("pt")},
        {0x18, QStringLiteral("ro")}, {0x19, QStringLiteral("ru")}, {0x1A, QStringLiteral("hr")},
        {0x1B, QStringLiteral("sk")}, {0x1D, QStringLiteral("sv")}, {0x1E, QStringLiteral("th")},
        {0x1F, QStringLiteral("tr")}, {0x21, QStringLiteral("id")}, {0x22, QStringLiteral("uk")},
        {0x2A, QStringLiteral("vi")}, {0x39, QStringLiteral("hi")}};
    // Masking to the low ten bits drops the sublanguage, so 0x040C and 0x080C both give "fr"; an
    // ID not in the table gives an empty key.
    return primary.value(id & 0x3FF);
}

QString macLanguage(FT_UShort id)
{
    static const QHash<int, QString> languages = {
        {0, QStringLiteral("en")},     {1, QStringLiteral("fr")},  {2, QStringLiteral("de")},
        {3, QStringLiteral("it")},     {4, QStringLiteral("nl")},  {5, QStringLiteral("sv")},
        {6, QStringLiteral("es")},     {7, QStringLiteral("da")},  {8, QStringLiteral("pt")},
        {9, QStringLiteral("nb")},     {10, QStringLiteral("he")}, {11, QStringLiteral("ja")},
        {12, QStringLiteral("ar")},    {13, QStringLiteral("fi")}, {14, QStringLiteral("el")},
        {15, QStringLiteral("is")},    {17, QStringLiteral("tr")}, {18, QStringLiteral("hr")},
        {19, QStringLiteral("zh-tw")}, {21, QStringLiteral("hi")}, {22, QStringLiteral("th")},
        {23, QStringLiteral("ko")},    {26, QStringLiteral("hu")}, {25, QStringLiteral("pl")},
        {32, QStringLiteral("ru")},    {33, QStringLiteral("zh-cn")}};
    // Unlisted IDs give an empty key, which sameLanguage() never matches.
    return languages.value(id);
}

QString utf16be(const FT_Byte *bytes, FT_UInt length)
{
    QString text;
    text.reserve(length / 2);
    // Two bytes per unit, high byte first; an odd trailing byte is dropped, so length 5 yields two
    // units.
    for (FT_UInt i = 0; i + 1 < length; i += 2)
        text += QChar(char16_t((bytes[i] << 8) | bytes[i + 1]));
    return text;
}

QString viaConverter(const char *converterName, const QByteArray &bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    UConverter *converter = ucnv_open(converterName, &status);
    if (U_FAILURE(status) || !converter)
        return QString();
    // One UTF-16 unit per input byte plus one is reserved. If the output does not fit, ICU reports
    // a failure and a null string results, as it does for an unknown converter name.
    QString text(bytes.size() + 1, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t written =
        ucnv_toUChars(converter, reinterpret_cast<UChar *>(text.data()), int32_t(text.size()),
                      bytes.constData(), int32_t(bytes.size()), &status);
    ucnv_close(converter);
    if (U_FAILURE(status))
        return QString();
    // Shrinks the buffer to the units actually written.
    text.truncate(written);
    return text;
}

// A Windows double-byte encoding stores each character as one big-endian 16-bit unit: one
// byte characters with a zero high byte.
QByteArray packedDoubleBytes(const FT_Byte *bytes, FT_UInt length)
{
    QByteArray packed;
    packed.reserve(length);
    for (FT_UInt i = 0; i + 1 < length; i += 2) {
        // Zero bytes are dropped, so a unit 0x0041 contributes one byte and a unit with two
        // non-zero bytes contributes both, high byte first.
        if (bytes[i])
            packed += char(bytes[i]);
        if (bytes[i + 1])
            packed += char(bytes[i + 1]);
    }
    return packed;
}

// The text of one name entry; null when its encoding is one we cannot decode.
QString decodeName(const FT_SfntName &name)
{
    const QByteArray raw(reinterpret_cast<const char *>(name.string), int(name.string_len));
    switch (name.platform_id) {
    case TT_PLATFORM_APPLE_UNICODE:
        return utf16be(name.string, name.string_len);
    case TT_PLATFORM_ISO:
        if (name.encoding_id == TT_ISO_ID_10646)
            return utf16be(name.string, name.string_len);
        return QString::fromLatin1(raw);
    case TT_PLATFORM_MICROSOFT:
        switch (name.encoding_id) {
        // These encodings are stored as UTF-16BE, symbol fonts included.
        case TT_MS_ID_SYMBOL_CS: case TT_MS_ID_UNICODE_CS: case TT_MS_ID_UCS_4:
            return utf16be(name.string, name.string_len);
        case TT_MS_ID_SJIS:
            return viaConverter("Shift_JIS", packedDoubleBytes(name.string, name.string_len));
        case TT_MS_ID_PRC:
            return viaConverter("GBK", packedDoubleBytes(name.string, name.string_len));
        case TT_MS_ID_BIG_5:
            return viaConverter("Big5", packedDoubleBytes(name.string, name.string_len));
        case TT_MS_ID_WANSUNG:
            return viaConverter("windows-949", packedDoubleBytes(name.string, name.string_len));
        default:
            return QString();
        }
    case TT_PLATFORM_MACINTOSH:
        switch (name.encoding_id) {
        case TT_MAC_ID_ROMAN:
            // The Roman encoding switches converter for Turkish-language entries.
            return viaConverter(name.language_id == TT_MAC_LANGID_TURKISH ? "x-mac-turkish"
                                                                          : "macintosh", raw);
        case TT_MAC_ID_JAPANESE:
            return viaConverter("Shift_JIS", raw);
        case TT_MAC_ID_TRADITIONAL_CHINESE:
            return viaConverter("Big5", raw);
        case TT_MAC_ID_KOREAN:
            return viaConverter("windows-949", raw);
        case TT_MAC_ID_GREEK:
            return viaConverter("x-mac-greek", raw);
        case TT_MAC_ID_RUSSIAN:
            return viaConverter("x-mac-cyrillic", raw);
        case TT_MAC_ID_SIMPLIFIED_CHINESE:
            return viaConverter("GBK", raw);
        case TT_MAC_ID_SLAVIC:
            return viaConverter("x-mac-centraleurroman", raw);
        default:
            return QString();
        }
    default:
        return QString();
    }
}

QString keyOfLanguageTag(QString tag)
{
    // Example: "zh_Hant_HK" becomes "zh-hant-hk" and then "zh-tw"; "en-GB" becomes "en".
    tag = tag.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (tag.startsWith(QLatin1String("zh"))) {
        const bool traditional = tag.contains(QLatin1String("hant"))
                                 || tag.endsWith(QLatin1String("-tw"))
                                 || tag.endsWith(QLatin1String("-hk"))
                                 || tag.endsWith(QLatin1String("-mo"));
        // Any other Chinese tag, bare "zh" included, is treated as simplified.
        return traditional ? QStringLiteral("zh-tw") : QStringLiteral("zh-cn");
    }
    return tag.section(QLatin1Char('-'), 0, 0);
}

QString entryLanguage(FT_Face face, const FT_SfntName &name)
{
    // IDs from 0x8000 up refer to language-tag records rather than numeric codes, so the tag text
    // is fetched and reduced to a key. A failed lookup leaves the language unknown.
    if (name.language_id >= 0x8000
        && (name.platform_id == TT_PLATFORM_MICROSOFT
            || name.platform_id == TT_PLATFORM_APPLE_UNICODE)) {
        FT_SfntLangTag tag;
        if (FT_Get_Sfnt_LangTag(face, name.language_id, &tag) == 0)
            return keyOfLanguageTag(utf16be(tag.string, tag.string_len));
        return QString();
    }
    if (name.platform_id == TT_PLATFORM_MICROSOFT)
        return windowsLanguage(name.language_id);
    if (name.platform_id == TT_PLATFORM_MACINTOSH)
        return macLanguage(name.language_id);
    return QString();
}

bool sameLanguage(const QString &entry, const QString &wanted)
{
    if (entry.isEmpty())
        return false;
    // Chinese keys must match whole so that simplified and traditional stay apart; other keys
    // compare by the part before the first hyphen.
    if (entry.startsWith(QLatin1String("zh")) || wanted.startsWith(QLatin1String("zh")))
        return entry == wanted;
    return entry.section(QLatin1Char('-'), 0, 0) == wanted.section(QLatin1Char('-'), 0, 0);
}

// Every name of the face by name ID, each the best entry for the wanted language.
class NameTable
{
public:
    // Entries FreeType fails to return are skipped, and each kept entry remembers its index so
    // ties in rank fall back to table order.
    NameTable(FT_Face face, const QString &wantedKey) : m_face(face), m_wanted(wantedKey)
    {
        const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            if (FT_Get_Sfnt_Name(face, i, &name) == 0)
                m_entries.append({name, int(i)});
        }
    }

    QString text(FT_UShort nameId) const { return text({nameId}); }

    // The best entry of any of the IDs: language first, then the IDs in the order given.
    QString text(std::initializer_list<FT_UShort> nameIds) const
    {
        // The sort key is language rank, then the position of the ID in nameIds, then platform
        // rank, then table index. The index makes every key distinct, so the order is fully
        // determined. Example: asked for typographic then plain family, a plain-family entry in
        // the wanted language beats an English typographic one because language is compared first.
        QList<std::pair<std::tuple<int, int, int, int>, FT_SfntName>> candidates;
        for (const auto &[name, order] : m_entries) {
            const auto id = std::find(nameIds.begin(), nameIds.end(), name.name_id);
            if (id == nameIds.end())
                continue;
            const auto [language, platform] = rank(name);
            candidates.append(
                {{language, int(id - nameIds.begin()), platform, order}, name});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &candidate : std::as_const(candidates)) {
            const QString decoded = decodeName(candidate.second);
            // Entries that decode to null or only whitespace are passed over, so an undecodable
            // encoding never hides a readable one.
            if (!decoded.trimmed().isEmpty())
                return decoded;
        }
        return QString();
    }

private:
    // Interface language, then English, then whatever comes first; Windows entries before
    // Macintosh ones before the rest, as the Windows entries are the ones kept up to date.
    std::pair<int, int> rank(const FT_SfntName &name) const
    {
        const QString language = entryLanguage(m_face, name);
        // Rank 0 goes to the wanted language, 1 to English and 2 to everything else, including
        // entries whose language is unknown.
        const int languageRank = sameLanguage(language, m_wanted)
                                     ? 0
                                     : (sameLanguage(language, QStringLiteral("en")) ? 1 : 2);
        // Among Windows entries one language ID ranks 0 and the rest 1; Macintosh entries rank 2
        // and any other platform 3.
        int platformRank = 3;
        if (name.platform_id == TT_PLATFORM_MICROSOFT)
            platformRank = name.language_id == 0x0409 ? 0 : 1;
        else if (name.platform_id == TT_PLATFORM_MACINTOSH)
            platformRank = 2;
        return {languageRank, platformRank};
    }

    FT_Face m_face;
    QString m_wanted;
    QList<std::pair<FT_SfntName, int>> m_entries;
};

bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    // Passing a null buffer asks only for the table length; a table of zero length counts as
    // absent.
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

FontFormat formatOf(FT_Face face, const QString &name)
{
    if (name == QLatin1String("TrueType") || name == QLatin1String("Type 42"))
        return FT_IS_SCALABLE(face) ? FontFormat::TrueType : FontFormat::Bitmap;
    if (name == QLatin1String("CFF"))
        return hasTable(face, FT_MAKE_TAG('C', 'F', 'F', '2')) ? FontFormat::OpenTypeCff2
                                                              : FontFormat::OpenTypeCff;
    if (name == QLatin1String("Type 1") || name == QLatin1String("CID Type 1"))
        return FontFormat::Type1;
    // Unrecognised format names still classify as bitmap when the face is not scalable.
    if (!FT_IS_SCALABLE(face))
        return FontFormat::Bitmap;
    return FontFormat::Unknown;
}

ColourFormats colourOf(FT_Face face)
{
    ColourFormats colour;
    // COLR glyphs need CPAL palettes, so COLR counts only when both tables exist; several colour
    // formats can be set at once.
    if (hasTable(face, FT_MAKE_TAG('C', 'O', 'L', 'R'))
        && hasTable(face, FT_MAKE_TAG('C', 'P', 'A', 'L')))
        colour |= ColourFormat::Colr;
    if (hasTable(face, FT_MAKE_TAG('S', 'V', 'G', ' ')))
        colour |= ColourFormat::Svg;
    if (hasTable(face, FT_MAKE_TAG('s', 'b', 'i', 'x')))
        colour |= ColourFormat::Sbix;
    if (hasTable(face, FT_MAKE_TAG('C', 'B', 'D', 'T')))
        colour |= ColourFormat::Cbdt;
    return colour;
}

QString tagText(FT_ULong tag)
{
    QString text;
    // The tag is read high byte first; non-printable bytes become "?" and surrounding spaces are
    // trimmed, so a space-padded tag yields its letters alone.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((tag >> shift) & 0xFF);
        text += (c >= 0x20 && c < 0x7F) ? QChar::fromLatin1(c) : QChar(u'?');
    }
    return text.trimmed();
}

QList<AxisRange> axesOf(FT_Library library, FT_Face face)
{
    QList<AxisRange> axes;
    if (!FT_HAS_MULTIPLE_MASTERS(face))
        return axes;
    FT_MM_Var *master = nullptr;
    if (FT_Get_MM_Var(face, &master) != 0 || !master)
        return axes;
    for (FT_UInt i = 0; i < master->num_axis; ++i) {
        const FT_Var_Axis &axis = master->axis[i];
        AxisRange out;
        // An axis with a zero tag falls back to its name, or an empty string when that is null.
        out.tag = axis.tag ? tagText(axis.tag)
                           : QString::fromLatin1(axis.name ? axis.name : "").trimmed();
        // Axis values are 16.16 fixed-point, so dividing by 65536 gives the plain value: 26214400
        // becomes 400.
        out.minimum = axis.minimum / 65536.0;
        out.defaultValue = axis.def / 65536.0;
        out.maximum = axis.maximum / 65536.0;
        axes.append(out);
    }
    // The axis data is freed through the library that allocated it.
    FT_Done_MM_Var(library, master);
    return axes;
}

FontProperties featuresOf(FT_Face face)
{
    FontProperties properties;
    // Without an sfnt face or a GSUB table there are no layout features to read, so the set stays
    // empty.
    if (!FT_IS_SFNT(face) || !hasTable(face, TTAG_GSUB))
        return properties;
    hb_face_t *hbFace = hb_ft_face_create_referenced(face);
    hb_tag_t tags[64];
    unsigned int start = 0;
    for (;;) {
        // Tags are fetched in pages of up to 64; count comes back as the number written and total
        // as the number of tags in the table.
        unsigned int count = 64;
        const unsigned int total =
            hb_ot_layout_table_get_feature_tags(hbFace, HB_OT_TAG_GSUB, start, &count, tags);
        for (unsigned int i = 0; i < count; ++i) {
            const hb_tag_t tag = tags[i];
            if (tag == HB_TAG('s', 'm', 'c', 'p') || tag == HB_TAG('c', '2', 's', 'c'))
                properties |= FontProperty::SmallCapitals;
            else if (tag == HB_TAG('o', 'n', 'u', 'm'))
                properties |= FontProperty::OldStyleFigures;
            else if (tag == HB_TAG('t', 'n', 'u', 'm'))
                properties |= FontProperty::TabularFigures;
            else if ((tag & 0xFFFF0000u) == HB_TAG('s', 's', 0, 0)) {
                // The digits are read from the last two bytes. "ss07" gives 0 and 7, so number 7,
                // which counts; "ss00" and "ss21" fall outside 1 to 20 and do not.
                const int tens = int((tag >> 8) & 0xFF) - '0';
                const int ones = int(tag & 0xFF) - '0';
                const int number = tens * 10 + ones;
                if (tens >= 0 && tens <= 9 && ones >= 0 && ones <= 9 && number >= 1 && number <= 20)
                    properties |= FontProperty::StylisticSets;
            }
        }
        start += count;
        // A page that returns no tags also ends the loop, so it cannot repeat without progress.
        if (count == 0 || start >= total)
            break;
    }
    hb_face_destroy(hbFace);
    return properties;
}

EmbeddingPermissions embeddingOfFace(FT_Face face)
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const FT_UShort flags = FT_Get_FSType_Flags(face);
    // The flags can be non-zero without an OS/2 table, so default permissions are returned only
    // when both the table and the flags are missing.
    if ((!os2 || os2->version == 0xFFFF) && flags == 0)
        return {};
    return embeddingOf(flags);
}

QString vendorOf(FT_Face face)
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // A version of 0xFFFF is treated like a missing table.
    if (!os2 || os2->version == 0xFFFF)
        return QString();
    QString vendor;
    for (const FT_Char c : os2->achVendID) {
        // Non-printable bytes of the vendor ID are dropped and padding spaces trimmed.
        if (c >= 0x20 && c < 0x7F)
            vendor += QChar::fromLatin1(c);
    }
    return vendor.trimmed();
}

} // namespace

struct FontMetadataReader::Private
{
    FT_Library library = nullptr;

    // Returns null when FreeType failed to start or the file or face index cannot be opened; a
    // returned face must be released with FT_Done_Face.
    FT_Face open(const QString &file, int faceIndex)
    {
        if (!library)
            return nullptr;
        FT_Face face = nullptr;
        if (FT_New_Face(library, QFile::encodeName(file).constData(), faceIndex, &face) != 0)
            return nullptr;
        return face;
    }

    // Everything but the names.
    void readFacts(FT_Face face, FontMetadata &metadata)
    {
        const char *format = FT_Get_Font_Format(face);
        metadata.formatName = QString::fromLatin1(format ? format : "");
        metadata.format = formatOf(face, metadata.formatName);
        metadata.axes = axesOf(library, face);
        metadata.colour = colourOf(face);
        metadata.glyphCount = int(face->num_glyphs);
        metadata.embedding = embeddingOfFace(face);
        // featuresOf() assigns the whole set, so it has to run before the flags below are added,
        // or they would be lost.
        metadata.properties = featuresOf(face);
        if (!metadata.axes.isEmpty())
            metadata.properties |= FontProperty::Variable;
        if (metadata.colour)
            metadata.properties |= FontProperty::Colour;
        if (FT_IS_FIXED_WIDTH(face))
            metadata.properties |= FontProperty::Monospaced;
        if (metadata.embedding.isRestricted())
            metadata.properties |= FontProperty::EmbeddingRestricted;
    }

    void readNames(FT_Face face, const QString &interfaceLanguage, FontMetadata &metadata)
    {
        const NameTable names(face, languageKeyOf(interfaceLanguage));
        metadata.familyName = names.text({TT_NAME_ID_TYPOGRAPHIC_FAMILY, TT_NAME_ID_FONT_FAMILY});
        // When no name entry decodes, FreeType's own family name is used, or an empty string when
        // it has none.
        if (metadata.familyName.isEmpty())
            metadata.familyName = QString::fromUtf8(face->family_name ? face->family_name : "");
        metadata.version = names.text(TT_NAME_ID_VERSION_STRING);
        metadata.designer = names.text(TT_NAME_ID_DESIGNER);
        metadata.designerUrl = names.text(TT_NAME_ID_DESIGNER_URL);
        metadata.manufacturer = names.text(TT_NAME_ID_MANUFACTURER);
        metadata.copyright = names.text(TT_NAME_ID_COPYRIGHT);
        metadata.licence = names.text(TT_NAME_ID_LICENSE);
        metadata.licenceUrl = names.text(TT_NAME_ID_LICENSE_URL);
        metadata.description = names.text(TT_NAME_ID_DESCRIPTION);
        metadata.vendorId = vendorOf(face);
    }

    // Monospaced and variable also from what fontconfig saw across the faces.
    static void addFamilyFacts(const QList<FamilyFace> &faces, const FamilyFace &regular,
                               FontProperties &properties)
    {
        // Monospacing is taken from the chosen face alone, whereas one variable face anywhere in
        // the list marks the family variable.
        if (regular.monospaced)
            properties |= FontProperty::Monospaced;
        if (std::any_of(faces.cbegin(), faces.cend(),
                        [](const FamilyFace &f) { return f.variable; }))
            properties |= FontProperty::Variable;
    }
};

FontMetadataReader::FontMetadataReader() : d(std::make_unique<Private>())
{
    // On failure the library stays null, so every later open() returns null and read() returns
    // before setting isRead.
    if (FT_Init_FreeType(&d->library) != 0)
        d->library = nullptr;
}

FontMetadataReader::~FontMetadataReader()
{
    if (d->library)
        FT_Done_FreeType(d->library);
}

FontMetadata FontMetadataReader::read(const QList<FamilyFace> &faces,
                                      const QString &interfaceLanguage)
{
    FontMetadata metadata;
    // Counts and files come from the face list before any face is opened, so they are present even
    // when reading fails.
    metadata.faceCount = styleCount(faces);
    metadata.files = filesOf(faces);
    const int regular = regularFaceOf(faces);
    if (regular < 0)
        return metadata;
    FT_Face face = d->open(faces.at(regular).file, faces.at(regular).faceIndex());
    if (!face)
        return metadata;
    d->readFacts(face, metadata);
    d->readNames(face, interfaceLanguage, metadata);
    // The face is released before addFamilyFacts(), which works only from the fontconfig data in
    // the list.
    FT_Done_Face(face);
    Private::addFamilyFacts(faces, faces.at(regular), metadata.properties);
    // isRead becomes true only once the chosen face has opened and been read.
    metadata.isRead = true;
    return metadata;
}

FontMetadata FontMetadataReader::readFile(const QString &file, int faceIndex,
                                          const QString &interfaceLanguage)
{
    // A one-face list built from file and index alone, so that face is its own regular face
    // whenever the file is not empty.
    FamilyFace face;
    face.file = file;
    face.index = faceIndex;
    FontMetadata metadata = read({face}, interfaceLanguage);
    // faceCount is overridden because styleCount() would count the one face even when it could not
    // be opened.
    metadata.faceCount = metadata.isRead ? 1 : 0;
    return metadata;
}

FontProperties FontMetadataReader::properties(const QList<FamilyFace> &faces)
{
    const int regular = regularFaceOf(faces);
    if (regular < 0)
        return {};
    // Yields the same property set read() would produce, without reading the names.
    return familyProperties(faces,
                            fileProperties(faces.at(regular).file, faces.at(regular).faceIndex()));
}

FontProperties FontMetadataReader::fileProperties(const QString &file, int faceIndex)
{
    FontMetadata metadata;
    // A file that cannot be opened gives an empty set.
    if (FT_Face face = d->open(file, faceIndex)) {
        d->readFacts(face, metadata);
        FT_Done_Face(face);
    }
    return metadata.properties;
}

FontProperties FontMetadataReader::familyProperties(const QList<FamilyFace> &faces,
                                                    FontProperties fromFile)
{
    const int regular = regularFaceOf(faces);
    // With no face that has a file the result is empty, even when fromFile holds flags.
    if (regular < 0)
        return {};
    Private::addFamilyFacts(faces, faces.at(regular), fromFile);
    return fromFile;
}

#else // without FreeType nothing is read

struct FontMetadataReader::Private
{
};

FontMetadataReader::FontMetadataReader() : d(std::make_unique<Private>()) {}
FontMetadataReader::~FontMetadataReader() = default;

FontMetadata FontMetadataReader::read(const QList<FamilyFace> &faces, const QString &)
{
    FontMetadata metadata;
    // Without FreeType the counts and file list still come from the face list; everything read
    // from files stays empty.
    metadata.faceCount = styleCount(faces);
    metadata.files = filesOf(faces);
    return metadata;
}

FontMetadata FontMetadataReader::readFile(const QString &, int, const QString &)
{
    return {};
}

FontProperties FontMetadataReader::properties(const QList<FamilyFace> &)
{
    return {};
}

FontProperties FontMetadataReader::fileProperties(const QString &, int)
{
    return {};
}

FontProperties FontMetadataReader::familyProperties(const QList<FamilyFace> &, FontProperties)
{
    return {};
}

#endif

std::optional<FontProperties> FontPropertyCache::value(const QString &family) const
{
    // Every access goes through the same mutex, so readers and writers on different threads are
    // serialised.
    const QMutexLocker locker(&m_mutex);
    // A missing family gives nullopt, which keeps a cached empty set distinct from one never
    // computed.
    const auto found = m_values.constFind(family);
    if (found == m_values.cend())
        return std::nullopt;
    return *found;
}

void FontPropertyCache::insert(const QString &family, FontProperties properties)
{
    const QMutexLocker locker(&m_mutex);
    // Inserting a family again replaces its earlier set.
    m_values.insert(family, properties);
}

void FontPropertyCache::clear()
{
    const QMutexLocker locker(&m_mutex);
    m_values.clear();
}

} // namespace quillary
