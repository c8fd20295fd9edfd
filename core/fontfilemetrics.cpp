#include "fontfilemetrics.h"

#include "applicationfont.h"
#include "safefile.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QScreen>
#include <QThread>
#include <QSet>
#include <QVarLengthArray>
#include <QStringList>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "fontconfigsets.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_OUTLINE_H

#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace quillary {

// The same rounding as the font database: point size to pixels at the default DPI, rounded to
// hundredths and then to whole pixels.
qreal defaultFontPixelSize()
{
    int dpi = 100;
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        dpi = 96;
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = qRound(screen->logicalDotsPerInchY());
    const qreal pointSize = 12;
    const qreal pixelSize = std::floor(((pointSize * dpi) / 72) * 100 + 0.5) / 100;
    return qRound(pixelSize);
}

// The platform plugins whose font database is the toolkit's fontconfig one.
bool toolkitUsesFontconfig()
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    static const QStringList platforms = {
        QStringLiteral("xcb"),        QStringLiteral("offscreen"),    QStringLiteral("wayland"),
        QStringLiteral("wayland-egl"), QStringLiteral("eglfs"),       QStringLiteral("linuxfb"),
        QStringLiteral("vnc"),        QStringLiteral("minimalegl"),   QStringLiteral("vkkhrdisplay"),
        QStringLiteral("bsdfb")};
    return qGuiApp && platforms.contains(QGuiApplication::platformName());
#else
    return false;
#endif
}

#ifdef QUILLARY_HAVE_FONTCONFIG

namespace {

// The toolkit keeps text metrics in 26.6 fixed point and rounds in its own ways; these mirror
// its fixed-point type exactly.
struct Fixed
{
    int val = 0;

    static Fixed fromFixed(int v) { return Fixed{v}; }
    static Fixed fromInt(int i) { return Fixed{i * 64}; }
    // Truncates, like the toolkit's conversion from a real number.
    static Fixed fromReal(double r) { return Fixed{int(r * 64.0)}; }

    int toInt() const { return ((val + 32) & -64) >> 6; }

    // Rounded division as the toolkit does it (sign handled apart, half up).
    Fixed divided(Fixed o) const
    {
        if (o.val == 0)
            return Fixed{0x7FFFFFFF};
        bool neg = false;
        qint64 a = val;
        qint64 b = o.val;
        if (a < 0) {
            a = -a;
            neg = true;
        }
        if (b < 0) {
            b = -b;
            neg = !neg;
        }
        const int res = int(((a << 6) + (b >> 1)) / b);
        return Fixed{neg ? -res : res};
    }
};

// The font database's mapping of fontconfig weights onto its 1..1000 scale: piecewise linear
// between the named weights of both sides.
int mapWeight(int fc, int fcLower, int fcUpper, int qtLower, int qtUpper)
{
    return qtLower + ((fc - fcLower) * (qtUpper - qtLower)) / (fcUpper - fcLower);
}

int weightFromFcWeight(int fc)
{
    if (fc <= FC_WEIGHT_THIN)
        return 100;
    if (fc <= FC_WEIGHT_ULTRALIGHT)
        return mapWeight(fc, FC_WEIGHT_THIN, FC_WEIGHT_ULTRALIGHT, 100, 200);
    if (fc <= FC_WEIGHT_LIGHT)
        return mapWeight(fc, FC_WEIGHT_ULTRALIGHT, FC_WEIGHT_LIGHT, 200, 300);
    if (fc <= FC_WEIGHT_NORMAL)
        return mapWeight(fc, FC_WEIGHT_LIGHT, FC_WEIGHT_NORMAL, 300, 400);
    if (fc <= FC_WEIGHT_MEDIUM)
        return mapWeight(fc, FC_WEIGHT_NORMAL, FC_WEIGHT_MEDIUM, 400, 500);
    if (fc <= FC_WEIGHT_DEMIBOLD)
        return mapWeight(fc, FC_WEIGHT_MEDIUM, FC_WEIGHT_DEMIBOLD, 500, 600);
    if (fc <= FC_WEIGHT_BOLD)
        return mapWeight(fc, FC_WEIGHT_DEMIBOLD, FC_WEIGHT_BOLD, 600, 700);
    if (fc <= FC_WEIGHT_ULTRABOLD)
        return mapWeight(fc, FC_WEIGHT_BOLD, FC_WEIGHT_ULTRABOLD, 700, 800);
    if (fc <= FC_WEIGHT_BLACK)
        return mapWeight(fc, FC_WEIGHT_ULTRABOLD, FC_WEIGHT_BLACK, 800, 900);
    if (fc <= FC_WEIGHT_ULTRABLACK)
        return mapWeight(fc, FC_WEIGHT_BLACK, FC_WEIGHT_ULTRABLACK, 900, 1000);
    return 1000;
}

struct Face
{
    QByteArray file;
    int index = 0;
};

// One registration of a face under a family name, as the font database makes it. The strings
// of fontconfig's patterns are used in place while the index is built.
struct Registration
{
    QString styleName;
    const char *foundry = nullptr; // null when the face names none
    const char *file = nullptr;
    int index = 0;
    int weight = 400;
    int style = 0; // 0 normal, 1 italic, 2 oblique
    int stretch = 100;
    bool readable = false; // scalable, not variable, a file on disk

    bool sameFace(const Registration &o) const
    {
        return index == o.index && qstrcmp(file, o.file) == 0;
    }
};

// What the database's bold() and italic() find for a style name of the family: its styles by
// name, each with the weight and slant of the first face registered under that name.
struct StyleFacts
{
    QString name;
    bool bold = false;
    bool italic = false;
};

struct FamilyEntry
{
    // The face the database loads, or the files one of which it loads: the same face shipped
    // several times (as .ttf, .otf, .woff, .woff2) and registered under one style name, where
    // the database keeps whichever it registered last.
    QVarLengthArray<Face, 1> faces;
    QVarLengthArray<StyleFacts, 1> styles;
    // Every style has a name; otherwise the database compares style keys parsed from the name
    // (with translated words), which is left to it.
    bool stylesByName = true;
};

struct FamilyGroup
{
    QVarLengthArray<Registration, 1> registrations;
};

int patternInt(FcPattern *pattern, const char *object, int fallback)
{
    int value = fallback;
    if (FcPatternGetInteger(pattern, object, 0, &value) != FcResultMatch)
        return fallback;
    return value;
}

// The registrations the font database makes for one fontconfig pattern: the first family name,
// plus every further name that fontconfig gives in the same language with another style name
// (a subfamily). Every other further name is an alias, which it does not list but still matches
// a request by: those go to aliases, case-folded.
using NamedRegistration = std::pair<QString, Registration>;

// fontconfig's comparison of two language tags ("zh-cn", "en"), which it does not export: equal
// ignoring case, the same language in another territory, or another language; "und-" prefixes
// compare by what follows them.
FcLangResult compareLanguages(const FcChar8 *a, const FcChar8 *b)
{
    const auto lower = [](FcChar8 c) { return FcChar8(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); };
    const auto ends = [](FcChar8 c) { return c == '-' || c == '\0'; };
    const FcChar8 *start = a;
    const bool undetermined = lower(a[0]) == 'u' && lower(a[1]) == 'n' && lower(a[2]) == 'd'
                              && ends(a[3]);
    FcLangResult result = FcLangDifferentLang;
    for (;;) {
        const FcChar8 c1 = lower(*a++);
        const FcChar8 c2 = lower(*b++);
        if (c1 != c2) {
            if (!undetermined && ends(c1) && ends(c2))
                result = FcLangDifferentTerritory;
            return result;
        }
        if (!c1)
            return undetermined ? result : FcLangEqual;
        if (c1 == '-' && !undetermined)
            result = FcLangDifferentTerritory;
        if (undetermined && a - start == 4)
            return compareLanguages(a, b);
    }
}

// The index of the value that fontconfig's font listing puts first, by the language list beside
// it: the first value in the default language, else the first in another country's variant of
// it, else the first English one (for fonts that list another language first), else the first.
int defaultLanguageIndex(FcPattern *pattern, const char *langObject, const FcChar8 *lang)
{
    int sameLanguage = -1;
    int english = -1;
    FcChar8 *value = nullptr;
    for (int i = 0; FcPatternGetString(pattern, langObject, i, &value) == FcResultMatch; ++i) {
        const FcLangResult result = compareLanguages(value, lang);
        if (result == FcLangEqual)
            return i;
        if (result == FcLangDifferentCountry && sameLanguage < 0)
            sameLanguage = i;
        if (english < 0
            && compareLanguages(value, reinterpret_cast<const FcChar8 *>("en")) == FcLangEqual)
            english = i;
    }
    return sameLanguage > 0 ? sameLanguage : english > 0 ? english : 0;
}

// The values of a name object (family, style) in the order the database receives them: the
// font listing it populates from moves the default language's value to the front. The language
// lists themselves keep their order, so after the move names and languages no longer pair up by
// position; the database reads them as they come, and so does this.
QVarLengthArray<QString, 2> listedValues(FcPattern *pattern, const char *object,
                                         const char *langObject, const FcChar8 *lang)
{
    QVarLengthArray<QString, 2> values;
    for (int i = 0;; ++i) {
        const QString value = fontconfigString(pattern, object, i);
        if (value.isNull())
            break;
        values.append(value);
    }
    const int first = lang ? defaultLanguageIndex(pattern, langObject, lang) : 0;
    if (first > 0 && first < values.size()) {
        const QString moved = values.at(first);
        values.remove(first);
        values.insert(values.begin(), moved);
    }
    return values;
}

void registrationsOf(FcPattern *pattern, QVarLengthArray<NamedRegistration, 2> &out,
                     QSet<QString> &aliases, const FcChar8 *lang)
{
    const QVarLengthArray<QString, 2> families =
        listedValues(pattern, FC_FAMILY, FC_FAMILYLANG, lang);
    if (families.isEmpty())
        return;
    const QVarLengthArray<QString, 2> styles = listedValues(pattern, FC_STYLE, FC_STYLELANG, lang);
    const QString &family = families.first();

    Registration r;
    r.styleName = styles.isEmpty() ? QString() : styles.first();

    FcChar8 *text = nullptr;
    if (FcPatternGetString(pattern, FC_FOUNDRY, 0, &text) == FcResultMatch && text)
        r.foundry = reinterpret_cast<const char *>(text);

    r.weight = weightFromFcWeight(patternInt(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR));
    const int slant = patternInt(pattern, FC_SLANT, FC_SLANT_ROMAN);
    r.style = slant == FC_SLANT_ITALIC ? 1 : slant == FC_SLANT_OBLIQUE ? 2 : 0;
    r.stretch = qBound(1, patternInt(pattern, FC_WIDTH, FC_WIDTH_NORMAL), 4000);

    text = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &text) == FcResultMatch && text)
        r.file = reinterpret_cast<const char *>(text);
    r.index = patternInt(pattern, FC_INDEX, 0);

    FcBool scalable = FcTrue;
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) != FcResultMatch)
        scalable = FcTrue;
    FcBool variable = FcFalse;
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) != FcResultMatch)
        variable = FcFalse;
    // Named instances of variable fonts carry the instance in the upper half of the index.
    r.readable = scalable && !variable && r.index >= 0 && r.index <= 0xFFFF && r.file
                 && r.file[0] == '/' && r.stretch <= 2047;
    out.append({family, r});

    QString familyLang;
    for (int k = 1; k < families.size(); ++k) {
        const QString &altFamily = families.at(k);
        if (k == 1)
            familyLang = fontconfigString(pattern, FC_FAMILYLANG, 0);
        QString altStyle = k < styles.size() ? styles.at(k) : QString();
        if (altStyle.isNull())
            altStyle = r.styleName;
        QString altLang = fontconfigString(pattern, FC_FAMILYLANG, k);
        if (altLang.isNull())
            altLang = familyLang;
        if (altLang == familyLang && altStyle != r.styleName) {
            Registration alt = r;
            alt.styleName = altStyle;
            out.append({altFamily, alt});
        } else {
            aliases.insert(altFamily.toCaseFolded());
        }
    }
}

// The distance by which the font database picks a style for a request of normal weight,
// upright, any stretch (measured against stretch 100).
int styleDistance(const Registration &r)
{
    int d = qAbs((400 - r.weight) / 10);
    d += qAbs(100 - r.stretch);
    if (r.style != 0)
        d += 0x1000;
    return d;
}

// The face the font database would load for familyFont(family), when that does not depend on the
// order in which fontconfig happened to list the fonts.
// Several faces when the chosen style has several files: the caller answers only if all agree.
using Faces = QVarLengthArray<Face, 1>;

// Whether the choice among several registrations can be copied: one foundry only (a face
// without a foundry joins whichever foundry came first, and the database compares foundry
// names without regard to case, which is not copied), every face readable, every style named.
bool choiceCopyable(const QVarLengthArray<Registration, 1> &regs, FontFileDecline &why)
{
    const char *foundry = regs.first().foundry;
    for (const Registration &r : regs) {
        if ((r.foundry == nullptr) != (foundry == nullptr)
            || (foundry && qstrcmp(r.foundry, foundry) != 0)) {
            why = FontFileDecline::SeveralFoundries;
            return false;
        }
        if (!r.readable) {
            why = FontFileDecline::FaceKind;
            return false;
        }
        // Without a style name the database compares style keys, where a wildcard stretch
        // makes the outcome depend on order.
        if (r.styleName.isEmpty()) {
            why = FontFileDecline::UnnamedStyle;
            return false;
        }
    }
    return true;
}

// A style as the database keeps it: the first registration of a name sets its key, and every
// other file registered under the name is one the database may load for it.
struct NamedStyle
{
    const Registration *first;
    QVarLengthArray<const Registration *, 2> faces;
};
using NamedStyles = QVarLengthArray<NamedStyle, 8>;

// Merges registrations by style name; false when one name covers faces of different weight,
// slant or width.
bool mergeStylesByName(const QVarLengthArray<Registration, 1> &regs, NamedStyles &styles,
                       FontFileDecline &why)
{
    for (const Registration &r : regs) {
        NamedStyle *found = nullptr;
        for (NamedStyle &s : styles) {
            if (s.first->styleName == r.styleName) {
                found = &s;
                break;
            }
        }
        if (!found) {
            styles.append(NamedStyle{&r, {}});
            found = &styles.last();
        } else if (found->first->weight != r.weight || found->first->style != r.style
                   || found->first->stretch != r.stretch) {
            why = FontFileDecline::StyleClash;
            return false;
        }
        const bool known = std::any_of(found->faces.cbegin(), found->faces.cend(),
                                       [&](const Registration *f) { return f->sameFace(r); });
        if (!known)
            found->faces.append(&r);
    }
    return true;
}

// The style nearest to a regular one; -1 when two are equally near, where registration order
// would pick.
int nearestStyle(const NamedStyles &styles)
{
    int best = -1;
    int bestDistance = 0;
    bool tie = false;
    for (int i = 0; i < styles.size(); ++i) {
        const int d = styleDistance(*styles.at(i).first);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
            tie = false;
        } else if (d == bestDistance) {
            tie = true;
        }
    }
    return tie ? -1 : best;
}

Face faceOf(const Registration &r)
{
    return Face{QByteArray(r.file), r.index};
}

std::optional<Faces> chosenFace(const FamilyGroup &group, FontFileDecline &why)
{
    const auto &regs = group.registrations;
    why = FontFileDecline::StyleChoice;
    if (regs.isEmpty())
        return std::nullopt;
    if (regs.size() == 1) {
        if (!regs.first().readable) {
            why = FontFileDecline::FaceKind;
            return std::nullopt;
        }
        return Faces{faceOf(regs.first())};
    }
    if (!choiceCopyable(regs, why))
        return std::nullopt;
    NamedStyles styles;
    if (!mergeStylesByName(regs, styles, why))
        return std::nullopt;
    const int best = nearestStyle(styles);
    why = FontFileDecline::StyleChoice;
    if (best < 0)
        return std::nullopt;
    Faces chosen;
    for (const Registration *r : styles.at(best).faces)
        chosen.append(faceOf(*r));
    return chosen;
}

// The styles of a family as the database keeps them: merged by name, the first registration of
// a name deciding its weight and slant.
void collectStyles(const FamilyGroup &group, FamilyEntry &entry)
{
    for (const Registration &r : group.registrations) {
        if (r.styleName.isEmpty()) {
            entry.stylesByName = false;
            continue;
        }
        const bool known = std::any_of(entry.styles.cbegin(), entry.styles.cend(),
                                       [&](const StyleFacts &s) { return s.name == r.styleName; });
        if (!known)
            entry.styles.append({r.styleName, r.weight >= 700, r.style == 1});
    }
}

bool hasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == FT_Err_Ok && length > 0;
}

QByteArray table(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != FT_Err_Ok || length == 0)
        return QByteArray();
    QByteArray data(int(length), Qt::Uninitialized);
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte *>(data.data()), &length)
        != FT_Err_Ok)
        return QByteArray();
    return data;
}

qint16 int16At(const QByteArray &data, int offset)
{
    return qint16((quint8(data.at(offset)) << 8) | quint8(data.at(offset + 1)));
}

quint16 uint16At(const QByteArray &data, int offset)
{
    return quint16((quint8(data.at(offset)) << 8) | quint8(data.at(offset + 1)));
}

// Files up to this size are read whole, in one call; FreeType reads larger ones piece by piece.
constexpr qint64 WholeReadLimit = 512 * 1024;

// A font file opened as openRegularFile opens it (the path comes from the font database and
// may have been replaced since it was registered, by a FIFO, a device, a file that grows), read
// only within the length it had then. FreeType reads through it only the tables it needs: a
// CJK collection holds tens of megabytes and serves several families, for a few kilobytes of
// tables each.
struct FontFile
{
    FT_StreamRec stream{};

    explicit FontFile(const QByteArray &path)
    {
        qint64 size = 0;
        const int fd = openRegularFile(path, maxFontFileSize, &size);
        stream.descriptor.value = fd;
        stream.size = fd >= 0 ? static_cast<unsigned long>(size) : 0;
        stream.read = &FontFile::readAt;
        stream.close = [](FT_Stream) {}; // the descriptor is closed by the destructor
    }
    ~FontFile()
    {
        if (stream.descriptor.value >= 0)
            ::close(int(stream.descriptor.value));
    }
    FontFile(const FontFile &) = delete;
    FontFile &operator=(const FontFile &) = delete;

    bool isOpen() const { return stream.descriptor.value >= 0 && stream.size > 0; }

    // FreeType's read callback: count 0 is a seek, which answers nonzero for a failure.
    static unsigned long readAt(FT_Stream stream, unsigned long offset, unsigned char *buffer,
                                unsigned long count)
    {
        if (count == 0)
            return offset > stream->size ? 1 : 0;
        if (offset >= stream->size)
            return 0;
        count = std::min(count, stream->size - offset);
        const qint64 read = quillary::readAt(int(stream->descriptor.value), qint64(offset),
                                             reinterpret_cast<char *>(buffer), qint64(count));
        return static_cast<unsigned long>(read);
    }
};

// Opens the face from file: small files read whole into buffer (which lives as long as the
// reader: for thousands of small files, one read each costs less than FreeType's many small
// ones), larger ones through the stream. Null when FreeType cannot open it.
FT_Face openFace(FT_Library library, FontFile &file, int index, QByteArray &buffer)
{
    FT_Face face = nullptr;
    if (file.stream.size <= WholeReadLimit) {
        buffer.resize(qsizetype(file.stream.size));
        if (FontFile::readAt(&file.stream, 0, reinterpret_cast<unsigned char *>(buffer.data()),
                             file.stream.size)
                != file.stream.size
            || FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte *>(buffer.constData()),
                                  FT_Long(buffer.size()), index, &face)
                   != FT_Err_Ok)
            return nullptr;
        return face;
    }
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &file.stream;
    if (FT_Open_Face(library, &args, index, &face) != FT_Err_Ok)
        return nullptr;
    return face;
}

// The size metrics, with the ascent and descent of an embedded bitmap strike of exactly this
// size where the face has one, as the engine takes them.
FT_Size_Metrics sizeMetrics(FT_Face face, int xsize, int ysize)
{
    FT_Size_Metrics metrics = face->size->metrics;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (xsize == face->available_sizes[i].x_ppem && ysize == face->available_sizes[i].y_ppem) {
            face->face_flags &= ~FT_FACE_FLAG_SCALABLE;
            FT_Select_Size(face, i);
            if (face->size->metrics.ascender + face->size->metrics.descender > 0) {
                const FT_Pos leading = metrics.height - metrics.ascender + metrics.descender;
                metrics.ascender = face->size->metrics.ascender;
                metrics.descender = face->size->metrics.descender;
                if (metrics.descender > 0
                    && QString::fromUtf8(face->family_name) == QLatin1String("Courier New"))
                    metrics.descender *= -1;
                metrics.height = metrics.ascender - metrics.descender + leading;
            }
            FT_Set_Char_Size(face, xsize, ysize, 0, 0);
            face->face_flags |= FT_FACE_FLAG_SCALABLE;
            break;
        }
    }
    return metrics;
}

// Ascent and descent from hhea, then from OS/2 (typo values when the font asks for them, else
// win values), each replacing the size metrics' when it is not zero; a font with bitmap tables
// keeps the size metrics'.
void lineMetrics(FT_Face face, qreal pixelSize, Fixed &ascent, Fixed &descent)
{
    const bool embeddedBitmaps = hasTable(face, TTAG_EBLC) || hasTable(face, TTAG_CBLC)
                                 || hasTable(face, TTAG_bdat);
    if (embeddedBitmaps)
        return;
    const Fixed unitsPerEm = Fixed::fromInt(face->units_per_EM);
    const QByteArray hhea = table(face, TTAG_hhea);
    if (hhea.size() >= 10) {
        const qint16 a = int16At(hhea, 4);
        const qint16 d = int16At(hhea, 6);
        if (a != 0 || d != 0) {
            ascent = Fixed::fromReal(a * pixelSize).divided(unitsPerEm);
            descent = Fixed{-Fixed::fromReal(d * pixelSize).divided(unitsPerEm).val};
        }
    }
    const QByteArray os2Table = table(face, TTAG_OS2);
    if (os2Table.size() < 78)
        return;
    const quint16 fsSelection = uint16At(os2Table, 62);
    const qint16 typoAscent = int16At(os2Table, 68);
    const qint16 typoDescent = int16At(os2Table, 70);
    const quint16 winAscent = uint16At(os2Table, 74);
    const quint16 winDescent = uint16At(os2Table, 76);
    const quint16 useTypoMetrics = 0x80;
    if (fsSelection & useTypoMetrics) {
        if (typoAscent != 0 || typoDescent != 0) {
            ascent = Fixed::fromReal(typoAscent * pixelSize).divided(unitsPerEm);
            descent = Fixed{-Fixed::fromReal(typoDescent * pixelSize).divided(unitsPerEm).val};
        }
    } else if (winAscent != 0 || winDescent != 0) {
        ascent = Fixed::fromReal(winAscent * pixelSize).divided(unitsPerEm);
        descent = Fixed::fromReal(winDescent * pixelSize).divided(unitsPerEm);
    }
}

// The ink share and stroke contrast of the outline of 'o', in font units: the signed areas of
// its contours (points taken as a polygon, close enough for a comparison between fonts) over
// its box, and for an 'o' of one outer and one inner contour, its thinnest stroke (top or
// bottom) against its thickest (left or right).
void readLetterO(FT_Face face, FaceDesign &design)
{
    const FT_UInt glyph = FT_Get_Char_Index(face, 'o');
    if (glyph == 0
        || FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)
               != FT_Err_Ok
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return;
    const FT_Outline &outline = face->glyph->outline;
    struct Contour
    {
        double area = 0;
        FT_Pos left, bottom, right, top;
    };
    QVarLengthArray<Contour, 4> contours;
    double ink = 0;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        if (last < first || last >= outline.n_points)
            return;
        Contour contour{0, outline.points[first].x, outline.points[first].y,
                        outline.points[first].x, outline.points[first].y};
        for (int i = first; i <= last; ++i) {
            const FT_Vector &p = outline.points[i];
            const FT_Vector &q = outline.points[i == last ? first : i + 1];
            contour.area += double(p.x) * q.y - double(q.x) * p.y;
            contour.left = std::min(contour.left, p.x);
            contour.right = std::max(contour.right, p.x);
            contour.bottom = std::min(contour.bottom, p.y);
            contour.top = std::max(contour.top, p.y);
        }
        contour.area /= 2;
        ink += contour.area;
        contours.append(contour);
        first = last + 1;
    }
    if (contours.isEmpty())
        return;
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const double boxArea = double(box.xMax - box.xMin) * double(box.yMax - box.yMin);
    if (boxArea > 0)
        design.stemDarkness = std::min(std::abs(ink) / boxArea, 1.0);
    if (contours.size() != 2)
        return;
    const bool firstOuter = std::abs(contours[0].area) >= std::abs(contours[1].area);
    const Contour &outer = contours[firstOuter ? 0 : 1];
    const Contour &inner = contours[firstOuter ? 1 : 0];
    const double vertical = ((inner.left - outer.left) + (outer.right - inner.right)) / 2.0;
    const double horizontal = ((inner.bottom - outer.bottom) + (outer.top - inner.top)) / 2.0;
    if (vertical > 0 && horizontal > 0)
        design.contrast = 1 - std::min(vertical, horizontal) / std::max(vertical, horizontal);
}

// The design figures, from the tables the measure has open anyway and one glyph: a few
// microseconds per face on top of opening it.
void readDesign(FT_Face face, const TT_OS2 &os2, FaceDesign &design)
{
    const double em = face->units_per_EM;
    // Some old fonts give the weight on the 1…9 scale of an early draft of the table.
    const int weight = os2.usWeightClass < 10 ? os2.usWeightClass * 100 : os2.usWeightClass;
    design.weightClass = weight <= 1000 ? weight : 0;
    design.widthClass = os2.usWidthClass >= 1 && os2.usWidthClass <= 9 ? os2.usWidthClass : 0;
    design.averageAdvance = os2.xAvgCharWidth / em;
    if (os2.version >= 2 && os2.version != 0xFFFF) {
        design.xHeight = os2.sxHeight > 0 ? os2.sxHeight / em : 0;
        design.capHeight = os2.sCapHeight > 0 ? os2.sCapHeight / em : 0;
    }
    std::copy(std::begin(os2.panose), std::end(os2.panose), design.panose.begin());
    if (const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(face, FT_SFNT_POST)))
        design.italicAngle = post->italicAngle / 65536.0;
    readLetterO(face, design);
}

// The figures of the toolkit's FreeType engine for one face, step by step as it computes them:
// the size set in 26.6 pixels, the size metrics (with the ascent of an embedded bitmap strike of
// exactly this size), then line metrics from hhea and OS/2 unless the font has bitmap tables.
std::optional<FontFileFace> measureFace(FT_Library library, const Face &source, qreal pixelSize,
                                        QByteArray &buffer, FontFileDecline &why)
{
    why = FontFileDecline::Unreadable;
    FontFile file(source.file);
    if (!file.isOpen())
        return std::nullopt;
    FT_Face face = openFace(library, file, source.index, buffer);
    if (!face)
        return std::nullopt;
    struct Closer
    {
        FT_Face face;
        ~Closer() { FT_Done_Face(face); }
    } closer{face};

    why = FontFileDecline::FaceKind;
    if (!FT_IS_SCALABLE(face) || !FT_IS_SFNT(face) || FT_HAS_MULTIPLE_MASTERS(face)
        || face->units_per_EM == 0)
        return std::nullopt;

    const int ysize = qRound(pixelSize * 64);
    const int xsize = ysize;
    if (FT_Set_Char_Size(face, xsize, ysize, 0, 0) != FT_Err_Ok)
        return std::nullopt;
    const FT_Size_Metrics metrics = sizeMetrics(face, xsize, ysize);

    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // Without an average width the engine measures the glyph x, with hinting: not ours to copy.
    why = FontFileDecline::NoAverageWidth;
    if (!os2 || os2->xAvgCharWidth == 0)
        return std::nullopt;
    why = FontFileDecline::None;

    const Fixed unitsPerEm = Fixed::fromInt(face->units_per_EM);
    FontFileFace found;
    found.styleName = QString::fromUtf8(face->style_name);
    FontFigures &result = found.metrics;
    result.averageCharWidth =
        Fixed::fromInt(os2->xAvgCharWidth * face->size->metrics.x_ppem).divided(unitsPerEm).toInt();
    result.maxWidth = qRound(double(metrics.max_advance) / 64.0);

    Fixed ascent = Fixed::fromFixed(int(metrics.ascender));
    Fixed descent = Fixed::fromFixed(int(-metrics.descender));
    lineMetrics(face, pixelSize, ascent, descent);
    result.ascent = ascent.toInt();
    result.height = ascent.toInt() + descent.toInt();
    readDesign(face, *os2, found.design);
    return found;
}

// What read() answers for an indexed family: its face measured (every file of it, which must
// agree), with the database's bold and italic for the face's style name.
std::optional<FontFileFace> readEntry(FT_Library library, const FamilyEntry &entry,
                                      qreal pixelSize, QByteArray &buffer, FontFileDecline &reason)
{
    std::optional<FontFileFace> found;
    for (const Face &face : entry.faces) {
        std::optional<FontFileFace> one = measureFace(library, face, pixelSize, buffer, reason);
        if (!one)
            return std::nullopt;
        if (found && (found->metrics != one->metrics || found->styleName != one->styleName)) {
            reason = FontFileDecline::SeveralFiles;
            return std::nullopt;
        }
        found = std::move(one);
    }
    if (found && entry.stylesByName && !found->styleName.isEmpty()) {
        found->styleKnown = true;
        for (const StyleFacts &style : entry.styles) {
            if (style.name == found->styleName) {
                found->bold = style.bold;
                found->italic = style.italic;
                break;
            }
        }
    }
    return found;
}

} // namespace

struct FontFileMetricsReader::Private
{
    ~Private()
    {
        if (library)
            FT_Done_FreeType(library);
    }

    // What the index is built from: the registrations by name, and the names a request
    // reaches in other ways.
    struct Names
    {
        QHash<QString, FamilyGroup> groups;  // by the name as registered
        QHash<QString, QString> spellings;   // case-folded -> a spelling
        QSet<QString> twins;                 // names another differs from only in case
        QSet<QString> aliases;               // case-folded
    };

    void buildIndex();
    bool addListedFamily(const QString &family, const Names &names);
    void addFoundryFamily(const QString &listed, const Names &names);
    void addChosenFace(const QString &family, const FamilyGroup &group);

    bool indexed = false;
    bool active = false;
    FT_Library library = nullptr;
    QByteArray buffer;
    QHash<QString, FamilyEntry> faces; // family name as the database lists it -> its face
    QHash<QString, FontFileDecline> declined; // listed families without a face, and why
};

namespace {

// The language fontconfig's listing orders names by (FC_LANG, else the locale's); empty when
// it names none.
QByteArray listingLanguage()
{
    QByteArray lang;
    if (FcStrSet *langs = FcGetDefaultLangs()) {
        if (FcStrList *list = FcStrListCreate(langs)) {
            if (const FcChar8 *first = FcStrListNext(list))
                lang = QByteArray(reinterpret_cast<const char *>(first));
            FcStrListDone(list);
        }
        FcStrSetDestroy(langs);
    }
    return lang;
}

// Every registration the database makes, grouped by the name it registers under, and the
// case-folded aliases.
void collectRegistrations(const FcChar8 *lang, QHash<QString, FamilyGroup> &groups,
                          QSet<QString> &aliases)
{
    QVarLengthArray<NamedRegistration, 2> registrations;
    forEachFontconfigFace([&](FcPattern *pattern, bool fromApplication) {
        registrations.clear();
        registrationsOf(pattern, registrations, aliases, lang);
        // The database registers an application font once more straight from the file's own
        // pattern, with the names in the file's order.
        if (fromApplication && lang)
            registrationsOf(pattern, registrations, aliases, nullptr);
        for (NamedRegistration &named : registrations)
            groups[named.first].registrations.append(std::move(named.second));
    });
}

// The database finds families without regard to case and keeps the spelling registered first:
// spellings maps each case-folded name to a spelling, twins holds every name that shares its
// folded form with another.
void findCaseTwins(const QHash<QString, FamilyGroup> &groups, QHash<QString, QString> &spellings,
                   QSet<QString> &twins)
{
    spellings.reserve(groups.size());
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const QString folded = it.key().toCaseFolded();
        const auto known = spellings.constFind(folded);
        if (known == spellings.cend()) {
            spellings.insert(folded, it.key());
        } else {
            twins.insert(it.key());
            twins.insert(*known);
        }
    }
}

} // namespace

void FontFileMetricsReader::Private::buildIndex()
{
    indexed = true;
    active = false;
    faces.clear();
    declined.clear();
    if (!toolkitUsesFontconfig())
        return;
    if (!library && FT_Init_FreeType(&library) != FT_Err_Ok) {
        library = nullptr;
        return;
    }

    // Asking for the families first makes the database (re)populate itself, so fontconfig's
    // application set holds what it registered.
    const QStringList listed = QFontDatabase::families();

    Names names;
    names.groups.reserve(listed.size());
    const QByteArray lang = listingLanguage();
    collectRegistrations(
        lang.isEmpty() ? nullptr : reinterpret_cast<const FcChar8 *>(lang.constData()),
        names.groups, names.aliases);
    // Names that differ only in case, and the three generic names (which have no file), are
    // left to the database.
    findCaseTwins(names.groups, names.spellings, names.twins);

    faces.reserve(names.groups.size());
    for (const QString &family : listed) {
        if (!addListedFamily(family, names)) {
            // The database lists a family fontconfig does not know: it is not the fontconfig
            // database this reader copies, so measure everything the slow way.
            faces.clear();
            declined.clear();
            return;
        }
    }
    active = true;
}

// Files the listed family under its face, or under the reason it has none; false when
// fontconfig does not know the family at all.
bool FontFileMetricsReader::Private::addListedFamily(const QString &family, const Names &names)
{
    if (family.contains(QLatin1Char('['))) {
        addFoundryFamily(family, names);
        return true;
    }
    const auto it = names.groups.constFind(family);
    FontFileDecline why = FontFileDecline::None;
    if (isGenericFamilyName(family))
        why = FontFileDecline::GenericName;
    else if (it == names.groups.constEnd() && names.spellings.contains(family.toCaseFolded()))
        why = FontFileDecline::CaseTwin;
    else if (it == names.groups.constEnd())
        return false;
    else if (names.twins.contains(family))
        why = FontFileDecline::CaseTwin;
    // The database matches a request against the aliases of every family too and takes the
    // best face of all of them, in an order this reader does not copy.
    else if (names.aliases.contains(family.toCaseFolded()))
        why = FontFileDecline::Alias;
    if (why != FontFileDecline::None) {
        declined.insert(family, why);
        return true;
    }
    addChosenFace(family, *it);
    return true;
}

// Files family under the face the database would choose among group's, or under the reason
// there is none.
void FontFileMetricsReader::Private::addChosenFace(const QString &family, const FamilyGroup &group)
{
    FontFileDecline why = FontFileDecline::None;
    if (const std::optional<Faces> chosen = chosenFace(group, why)) {
        FamilyEntry entry;
        entry.faces = *chosen;
        collectStyles(group, entry);
        faces.insert(family, entry);
        declined.remove(family);
    } else {
        declined.insert(family, why);
    }
}

// A family that several foundries make is listed as "family [foundry]", and the database reads
// a request for that name back into the family and the foundry (which it compares ignoring
// case), choosing among that foundry's faces alone.
void FontFileMetricsReader::Private::addFoundryFamily(const QString &listed, const Names &names)
{
    declined.insert(listed, FontFileDecline::FoundryName);
    qsizetype open = listed.indexOf(QLatin1Char('['));
    const qsizetype close = listed.lastIndexOf(QLatin1Char(']'));
    // Only the shape the database lists: "family [foundry]" and nothing after it.
    if (open <= 0 || close != listed.size() - 1 || listed.at(open - 1) != QLatin1Char(' '))
        return;
    const QString foundry = listed.mid(open + 1, close - open - 1);
    const QString family = listed.left(open - 1);
    if (foundry.isEmpty() || family.contains(QLatin1Char('[')) || isGenericFamilyName(family))
        return;
    const QString folded = family.toCaseFolded();
    const auto spelled = names.spellings.constFind(folded);
    if (spelled == names.spellings.constEnd() || names.twins.contains(*spelled)
        || names.aliases.contains(folded))
        return;
    const FamilyGroup &all = names.groups[*spelled];
    FamilyGroup mine;
    for (const Registration &r : all.registrations) {
        // A face without a foundry joins whichever foundry the database met first.
        if (!r.foundry)
            return;
        if (QString::fromUtf8(r.foundry).compare(foundry, Qt::CaseInsensitive) == 0)
            mine.registrations.append(r);
    }
    if (mine.registrations.isEmpty())
        return;
    addChosenFace(listed, mine);
}

FontFileMetricsReader::FontFileMetricsReader() : d(std::make_unique<Private>()) {}

FontFileMetricsReader::~FontFileMetricsReader() = default;

std::optional<FontFileFace> FontFileMetricsReader::read(const QString &family, qreal pixelSize,
                                                      FontFileDecline *why)
{
    FontFileDecline ignored;
    FontFileDecline &reason = why ? *why : ignored;
    if (!d->indexed)
        d->buildIndex();
    reason = FontFileDecline::OtherDatabase;
    if (!d->active)
        return std::nullopt;
    reason = FontFileDecline::NotListed;
    const auto it = d->faces.constFind(family);
    if (it == d->faces.constEnd()) {
        reason = d->declined.value(family, FontFileDecline::NotListed);
        return std::nullopt;
    }
    std::optional<FontFileFace> found = readEntry(d->library, *it, pixelSize, d->buffer, reason);
    // One very large file must not keep its size in memory for the reader's whole life.
    if (d->buffer.capacity() > 4 * 1024 * 1024)
        d->buffer = QByteArray();
    return found;
}

QList<std::optional<FontFileFace>> FontFileMetricsReader::readMany(const QStringList &families,
                                                                  qreal pixelSize)
{
    QList<std::optional<FontFileFace>> found(families.size());
    if (!d->indexed)
        d->buildIndex();
    if (!d->active)
        return found;
    // The index is looked up here: the workers only read the entries, never the hash.
    QList<const FamilyEntry *> entries(families.size(), nullptr);
    for (qsizetype i = 0; i < families.size(); ++i) {
        const auto it = d->faces.constFind(families.at(i));
        if (it != d->faces.constEnd())
            entries[i] = &*it;
    }
    std::optional<FontFileFace> *out = found.data();
    std::atomic<qsizetype> next{0};
    const auto work = [&](FT_Library library) {
        QByteArray buffer;
        FontFileDecline ignored;
        for (qsizetype i = next++; i < families.size(); i = next++) {
            if (entries.at(i))
                out[i] = readEntry(library, *entries.at(i), pixelSize, buffer, ignored);
        }
    };
    // A FreeType library serves one thread at a time: each helper gets its own. A few files
    // are not worth a thread.
    constexpr qsizetype FamiliesPerHelper = 64;
    const int helpers = int(std::min<qsizetype>(std::max(QThread::idealThreadCount(), 1) - 1,
                                                families.size() / FamiliesPerHelper));
    std::vector<FT_Library> libraries;
    std::vector<std::thread> threads;
    for (int t = 0; t < helpers; ++t) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != FT_Err_Ok)
            break;
        libraries.push_back(library);
        threads.emplace_back(work, library);
    }
    work(d->library);
    for (std::thread &thread : threads)
        thread.join();
    for (FT_Library library : libraries)
        FT_Done_FreeType(library);
    return found;
}

void FontFileMetricsReader::invalidate()
{
    d->indexed = false;
    d->active = false;
    d->faces.clear();
    d->declined.clear();
}

bool FontFileMetricsReader::isActive()
{
    if (!d->indexed)
        d->buildIndex();
    return d->active;
}

#else // no fontconfig: every family is measured by the toolkit

struct FontFileMetricsReader::Private
{
};

FontFileMetricsReader::FontFileMetricsReader() : d(std::make_unique<Private>()) {}

FontFileMetricsReader::~FontFileMetricsReader() = default;

std::optional<FontFileFace> FontFileMetricsReader::read(const QString &, qreal,
                                                      FontFileDecline *why)
{
    if (why)
        *why = FontFileDecline::OtherDatabase;
    return std::nullopt;
}

QList<std::optional<FontFileFace>> FontFileMetricsReader::readMany(const QStringList &families,
                                                                  qreal)
{
    return QList<std::optional<FontFileFace>>(families.size());
}

void FontFileMetricsReader::invalidate() {}

bool FontFileMetricsReader::isActive()
{
    return false;
}

#endif

QLatin1StringView fontFileDeclineKey(FontFileDecline why)
{
    switch (why) {
    case FontFileDecline::None:
        return QLatin1StringView("none");
    case FontFileDecline::OtherDatabase:
        return QLatin1StringView("other-database");
    case FontFileDecline::NotListed:
        return QLatin1StringView("not-listed");
    case FontFileDecline::FoundryName:
        return QLatin1StringView("foundry-name");
    case FontFileDecline::GenericName:
        return QLatin1StringView("generic-name");
    case FontFileDecline::CaseTwin:
        return QLatin1StringView("case-twin");
    case FontFileDecline::Alias:
        return QLatin1StringView("alias-of-another-family");
    case FontFileDecline::SeveralFoundries:
        return QLatin1StringView("several-foundries");
    case FontFileDecline::StyleChoice:
        return QLatin1StringView("equally-near-styles");
    case FontFileDecline::UnnamedStyle:
        return QLatin1StringView("unnamed-style");
    case FontFileDecline::StyleClash:
        return QLatin1StringView("one-style-name-two-styles");
    case FontFileDecline::SeveralFiles:
        return QLatin1StringView("several-files-for-the-style");
    case FontFileDecline::FaceKind:
        return QLatin1StringView("bitmap-variable-or-non-sfnt");
    case FontFileDecline::NoAverageWidth:
        return QLatin1StringView("no-average-width");
    case FontFileDecline::Unreadable:
        break;
    }
    return QLatin1StringView("unreadable-file");
}

} // namespace quillary
