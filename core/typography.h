#ifndef QUILLARY_TYPOGRAPHY_H
#define QUILLARY_TYPOGRAPHY_H

#include <QList>
#include <QMap>
#include <QString>

namespace quillary {

// One face of a font file, as fontconfig names it: the file and the face's index in it (a
// collection holds several; the named-instance bits fontconfig adds for variable fonts are
// dropped, so the index names the whole variable face).
struct FaceFile
{
    QString path;
    int index = 0;

    bool isValid() const { return !path.isEmpty(); }
    bool operator==(const FaceFile &other) const
    {
        return path == other.path && index == other.index;
    }
    bool operator!=(const FaceFile &other) const { return !(*this == other); }
};

// The file of the face that shows family's regular style: a variable face of the family when it
// has one (its axes reach the other styles), else the scalable face nearest to regular weight,
// upright and normal width. "Family [foundry]" names that foundry's faces. Invalid for the
// generic names ("Sans Serif", …), for a family fontconfig does not list, for one with only
// bitmap faces, and without fontconfig. Asks fontconfig: outside the GUI thread, hold
// fontSetLock() for reading. After an application font is removed, the toolkit gives fontconfig
// the remaining ones again only when it next reads its database (QFontDatabase::families(), as
// the window does on every change); until then they are not found.
FaceFile regularFaceFile(const QString &family);

// An OpenType feature a face offers.
struct OpenTypeFeature
{
    QString tag;
    // Whether text is shaped with it unless it is turned off (liga, kern, calt, …).
    bool onByDefault = false;
    // The face's own name for it (stylistic sets and character variants); empty when it has none.
    QString fontName;

    bool operator==(const OpenTypeFeature &other) const
    {
        return tag == other.tag && onByDefault == other.onByDefault && fontName == other.fontName;
    }
};

// A design axis of a variable face.
struct VariationAxis
{
    QString tag;
    QString name; // the face's own name; empty when it has none
    float minimum = 0;
    float defaultValue = 0;
    float maximum = 0;
    bool hidden = false; // the face asks for it not to be offered to users
};

// A named instance of a variable face: its name and a value for each axis, in axis order.
struct NamedInstance
{
    QString name;
    QList<float> coordinates;
};

// What a face offers beyond its default shape.
struct FaceTypography
{
    FaceFile face;
    // Whether the file opened as a font with glyphs.
    bool readable = false;
    // By tag; each tag once.
    QList<OpenTypeFeature> features;
    QList<VariationAxis> axes;
    QList<NamedInstance> instances;

    bool isVariable() const { return !axes.isEmpty(); }
    // Neither features nor axes: a face with nothing for the typography panel to show.
    bool offersNothing() const { return features.isEmpty() && axes.isEmpty(); }
};

// Reads the features that the face's GSUB and GPOS tables offer for the default language system
// of every script they list (DFLT included), with the required ones; its axes and named
// instances. The face's own names are taken in nameLanguage (a BCP 47 tag such as "zh-CN") when
// it has them, else in English. A damaged or unreadable table reads as absent (HarfBuzz checks
// every table before it reads it); a file that is not a font gives readable false. Costs a few
// milliseconds for the largest CJK faces: the tables are mapped, not read whole. Safe in any
// thread.
FaceTypography readFaceTypography(const FaceFile &face, const QString &nameLanguage = QString());

// Whether HarfBuzz shapes horizontal text with the feature unless told otherwise.
bool isOnByDefault(const QString &tag);

// The name of a registered feature in the interface language ("Small Capitals" for smcp), or
// for ssNN and cvNN "Stylistic Set N" and "Character Variant N"; empty for a tag not known.
QString registeredFeatureName(const QString &tag);

// What a list shows for a feature: its name and its tag, "Small Capitals (smcp)". The face's own
// name of a stylistic set or character variant comes first; a tag without a name shows alone.
QString featureLabel(const OpenTypeFeature &feature);

// What a slider's label calls an axis: the interface language's name of a registered axis (wght,
// wdth, opsz, slnt, ital), else the face's own name, else the tag.
QString axisLabel(const VariationAxis &axis);

// The features and axis values text is shaped with. A feature not named is left to the face's
// defaults; so is an axis. Features and axes a face does not have are ignored, so one setting
// applies to every family.
struct TypographySettings
{
    QMap<QString, bool> features;
    QMap<QString, float> axes;

    bool isEmpty() const { return features.isEmpty() && axes.isEmpty(); }
    bool operator==(const TypographySettings &other) const
    {
        return features == other.features && axes == other.axes;
    }
    bool operator!=(const TypographySettings &other) const { return !(*this == other); }
};

// The face's defaults, spelled out: every feature on or off as the face has it, every axis at
// its default value. Text shaped with these looks as with empty settings.
TypographySettings defaultTypography(const FaceTypography &face);

// The settings without what repeats the face's defaults (a feature as the face has it, an axis
// at its default value): text shaped with either looks the same, and the settings of a family
// whose defaults are untouched are empty whether or not its face was read. Features and axes the
// face does not list are kept.
TypographySettings withoutDefaults(const TypographySettings &settings, const FaceTypography &face);

} // namespace quillary

#endif // QUILLARY_TYPOGRAPHY_H
