#ifndef QUILLARY_FONTMETADATA_H
#define QUILLARY_FONTMETADATA_H

#include "familyface.h"

#include <QFlags>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>

#include <memory>
#include <optional>

namespace quillary {

// How a face's glyphs are stored.
enum class FontFormat {
    Unknown,     // a format FreeType reads but none of the below (formatName tells which)
    TrueType,    // glyf outlines (also a TrueType font wrapped as Type 42)
    OpenTypeCff, // CFF outlines
    OpenTypeCff2,
    Bitmap,      // no outlines: bitmap strikes in an SFNT, BDF, PCF, Windows FNT
    Type1,       // PostScript Type 1 and CID-keyed Type 1
};

// The colour glyph tables a face has.
enum class ColourFormat {
    Colr = 0x1, // COLR with CPAL
    Svg = 0x2,
    Sbix = 0x4,
    Cbdt = 0x8, // CBDT with CBLC
};
Q_DECLARE_FLAGS(ColourFormats, ColourFormat)
Q_DECLARE_OPERATORS_FOR_FLAGS(ColourFormats)

// What OS/2 fsType allows a document that uses the font to do with it. When several of the
// bits 1-3 are set, the least restrictive one counts, as the OpenType format defines it.
enum class EmbeddingKind {
    Unknown,         // the face has no OS/2 table or Type 1 fsType entry
    Installable,     // bits 0-3 clear: no restriction
    Restricted,      // bit 1 only: may not be embedded
    PreviewAndPrint, // bit 2: embedded read-only
    Editable,        // bit 3: embedded, documents may be edited
};

struct EmbeddingPermissions
{
    EmbeddingKind kind = EmbeddingKind::Unknown;
    bool noSubsetting = false; // bit 8: only the whole font may be embedded
    bool bitmapOnly = false;   // bit 9: only the bitmaps may be embedded

    // Anything short of installable without conditions.
    bool isRestricted() const
    {
        return (kind != EmbeddingKind::Unknown && kind != EmbeddingKind::Installable)
               || noSubsetting || bitmapOnly;
    }
};

// The permissions of an fsType value; kind is never Unknown.
EmbeddingPermissions embeddingOf(quint16 fsType);

// One design axis of a variable face, in the axis's own units.
struct AxisRange
{
    QString tag; // "wght"; the axis name when a Type 1 multiple master has no tag
    double minimum = 0;
    double defaultValue = 0;
    double maximum = 0;
};

// What the property filter can ask of a family.
enum class FontProperty {
    Variable = 0x1,
    Colour = 0x2,
    Monospaced = 0x4,
    SmallCapitals = 0x8,   // GSUB smcp or c2sc
    OldStyleFigures = 0x10, // GSUB onum
    TabularFigures = 0x20,  // GSUB tnum
    StylisticSets = 0x40,   // GSUB ss01 to ss20
    EmbeddingRestricted = 0x80,
};
Q_DECLARE_FLAGS(FontProperties, FontProperty)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontProperties)

// Every property, in the filter's order.
QList<FontProperty> allFontProperties();

// One font file of a family and the face in it.
struct FontFileEntry
{
    QString file;
    int faceIndex = 0;
    bool inCollection = false; // the file holds several faces (.ttc, .otc, .dfont or index > 0)
};

// What a family's regular face says about itself, and the family's files. Texts are the name
// table's entries as decoded, untouched: show them through core/displaytext.h (or the lines of
// core/fontmetadatalines.h), never as markup.
struct FontMetadata
{
    bool isRead = false; // false when no face of the family could be opened
    QString familyName;  // name ID 16, else 1
    QString version;     // 5
    QString designer;    // 9
    QString designerUrl; // 12
    QString manufacturer; // 8
    QString vendorId;    // OS/2 achVendID, printable ASCII only, trimmed
    QString copyright;   // 0
    QString licence;     // 13
    QString licenceUrl;  // 14
    QString description; // 10

    FontFormat format = FontFormat::Unknown;
    QString formatName;  // FreeType's name of the format ("TrueType", "CFF", "BDF", …)
    QList<AxisRange> axes; // empty unless the face is variable
    ColourFormats colour;
    int glyphCount = 0;
    int faceCount = 0;   // styles of the family: static faces and named instances
    EmbeddingPermissions embedding;
    QList<FontFileEntry> files; // each file and face once, by path
    FontProperties properties;
};

// The face of faces that stands for the family: upright, weight nearest regular, width nearest
// normal, a variable font's whole face before its instances, then by file and index; -1 when
// faces is empty.
int regularFaceOf(const QList<FamilyFace> &faces);

// Reads font metadata with FreeType (FT_Get_Sfnt_Name, FT_Get_Sfnt_Table, FT_Get_Font_Format)
// and the layout features with HarfBuzz on the same open face. Names come in the interface
// language where the face has that language (Windows, Macintosh and language-tag entries),
// else in English, else the first decodable entry; every platform and encoding FreeType reports
// is decoded (UTF-16BE, Mac Roman and the other Macintosh scripts, the Windows double-byte
// encodings).
//
// One reader holds one FreeType library: use a reader from one thread at a time (a worker
// thread makes its own). Nothing is cached here: FontPropertyCache keeps properties for the run.
class FontMetadataReader
{
public:
    FontMetadataReader();
    ~FontMetadataReader();
    FontMetadataReader(const FontMetadataReader &) = delete;
    FontMetadataReader &operator=(const FontMetadataReader &) = delete;

    // The metadata of the family whose faces fontconfig lists (FontCoverage::facesOf), read
    // from its regular face; interfaceLanguage is a code such as "zh_CN", "zh_TW" or "en_US".
    FontMetadata read(const QList<FamilyFace> &faces, const QString &interfaceLanguage);

    // The same for one face of one file, with that face as the family's only one.
    FontMetadata readFile(const QString &file, int faceIndex, const QString &interfaceLanguage);

    // Only the properties, without decoding names: the cheap read for filtering every family.
    // The same as familyProperties(faces, fileProperties(the regular face's file and index)).
    FontProperties properties(const QList<FamilyFace> &faces);
    // What the face's own file tells of the properties (its tables and layout features): the
    // part of properties() that costs a file open, and that a cache can keep per file.
    FontProperties fileProperties(const QString &file, int faceIndex);
    // properties() of the family whose regular face's file told fromFile: what fontconfig knows
    // of its faces (fixed pitch, a variable face) added. Opens nothing.
    static FontProperties familyProperties(const QList<FamilyFace> &faces, FontProperties fromFile);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The properties of families, kept for the run (until clear(): the font set changed). Safe to
// use from several threads at once.
class FontPropertyCache
{
public:
    std::optional<FontProperties> value(const QString &family) const;
    void insert(const QString &family, FontProperties properties);
    void clear();

private:
    mutable QMutex m_mutex;
    QHash<QString, FontProperties> m_values;
};

} // namespace quillary

#endif // QUILLARY_FONTMETADATA_H
