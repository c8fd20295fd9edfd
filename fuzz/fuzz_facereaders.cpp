// The readers that open a face straight from its file, on arbitrary bytes as a font file: the
// feature, axis and named-instance listing, the sample shaped and drawn with every feature
// flipped and every axis at its ends, the waterfall, the font list's name drawn from the face's
// outlines (or its sample of what the face draws), the name-table and face metadata with the
// lines the information panel makes of them, the glyph inspector's reading of names, characters,
// features, outlines and figures, and the check-up's examination of a file. None of
// them goes through the toolkit's font database, so one input costs milliseconds.

#include "fuzzsupport.h"

#include "core/familyface.h"
#include "core/familynameimage.h"
#include "core/fontdoctor.h"
#include "core/fontmetadata.h"
#include "core/fontmetadatalines.h"
#include "core/fontsetlock.h"
#include "core/glyphinspection.h"
#include "core/glyphfallback.h"
#include "core/typeset.h"
#include "core/typography.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QReadLocker>
#include <QtEndian>

#include <algorithm>

using namespace quillary;

namespace {

// A collection of thousands of faces would make one input take seconds without reaching code
// the first few do not.
constexpr int MaxFaces = 3;

void checkTypography(const FaceTypography &typography)
{
    for (const OpenTypeFeature &feature : typography.features) {
        if (feature.tag.size() != 4)
            fuzz::finding(QStringLiteral("a feature tag that is not four letters: ") + feature.tag);
        featureLabel(feature);
    }
    for (const VariationAxis &axis : typography.axes) {
        if (!(axis.minimum <= axis.defaultValue && axis.defaultValue <= axis.maximum))
            fuzz::finding(QStringLiteral("an axis whose default lies outside its range: ")
                          + axis.tag);
        axisLabel(axis);
    }
    for (const NamedInstance &instance : typography.instances) {
        if (instance.coordinates.size() != typography.axes.size())
            fuzz::finding(QStringLiteral("a named instance without a value for each axis"));
    }
}

// Every feature the other way round from its default and every axis at its far end: the
// settings furthest from what a well-made font is tested with.
TypographySettings flipped(const FaceTypography &typography)
{
    TypographySettings settings = defaultTypography(typography);
    for (auto it = settings.features.begin(); it != settings.features.end(); ++it)
        it.value() = !it.value();
    for (const VariationAxis &axis : typography.axes)
        settings.axes[axis.tag] = axis.maximum;
    return settings;
}

void drawWith(const FaceFile &face, const TypographySettings &settings, GlyphFallback &chooser)
{
    TypesetRequest request;
    request.sample.text = QStringLiteral("fi ffl Ag 0123 永ア\nﬁ Ǆ ğ ا ש");
    request.sample.font = QFont(QStringLiteral("Fuzz Sample"));
    request.sample.font.setPixelSize(24);
    request.sample.textColour = Qt::black;
    request.sample.fallbackColour = Qt::gray;
    request.sample.lineWidth = 160;
    request.face = face;
    request.typography = settings;

    const QReadLocker reading(&fontSetLock());
    TypesetFaces faces;
    drawTypesetSample(request, chooser, &faces);
    WaterfallLayout waterfall;
    const qreal height = waterfall.layOut(request, chooser, QFont(), &faces);
    QImage image(request.sample.lineWidth, int(std::clamp<qreal>(height, 1, 2000)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    waterfall.draw(&painter, QPointF(0, 0));
}

// The list row of a Latin name and of a name in another script, the face also standing in for
// the interface's: an image is the row's height, and a sample is only made beside a name.
void drawNames(const FaceFile &face)
{
    for (const QString &name : {QStringLiteral("Fuzz Sample Regular"), QStringLiteral("测试字体")}) {
        FamilyNameRequest request;
        request.family = name;
        request.face = face;
        request.interfaceFace = face;
        request.pixelSize = 16;
        request.height = 21;
        request.baseline = 16;
        request.maxWidth = 400;
        const FamilyNameImage drawn = drawFamilyName(request);
        if (drawn.kind != FamilyNameImage::Plain
            && (drawn.image.height() != request.height || drawn.image.width() > request.maxWidth))
            fuzz::finding(QStringLiteral("a row image outside the row: %1x%2")
                              .arg(drawn.image.width())
                              .arg(drawn.image.height()));
        if ((drawn.kind == FamilyNameImage::Sample) == drawn.sampleText.isEmpty())
            fuzz::finding(QStringLiteral("a sample without its text, or a text without a sample"));
    }
}

// The inspector reads glyphs one at a time as the user scrolls; the first few and the last few
// reach what the rest would, without making one input cost seconds.
constexpr int InspectedGlyphs = 48;

void checkOutline(const GlyphOutline &outline, int unitsPerEm)
{
    const qreal reach = qreal(GlyphInspection::MaxEms) * unitsPerEm;
    for (const GlyphPoint &point : outline.points) {
        if (std::abs(point.position.x()) > reach || std::abs(point.position.y()) > reach)
            fuzz::finding(QStringLiteral("an outline point beyond the em limit"));
    }
    int previous = -1;
    for (const int end : outline.contourEnds) {
        if (end <= previous)
            fuzz::finding(QStringLiteral("contour ends that do not ascend"));
        previous = end;
    }
    if (previous != outline.points.size() - 1)
        fuzz::finding(QStringLiteral("points after the last contour"));
}

void inspectGlyph(const GlyphInspection &inspection, int glyph, int unitsPerEm)
{
    if (inspection.glyphName(glyph).isEmpty())
        fuzz::finding(QStringLiteral("a glyph without a name"));
    inspection.characters(glyph);
    inspection.features(glyph);
    inspection.metrics(glyph);
    checkOutline(inspection.outline(glyph), unitsPerEm);
}

void inspectGlyphs(const FaceFile &face, const FaceTypography &typography)
{
    GlyphInspection inspection(face);
    const int unitsPerEm = inspection.verticals().unitsPerEm;
    const int count = inspection.glyphCount();
    for (int pass = 0; pass < 2; ++pass) {
        for (int glyph = 0; glyph < std::min(count, InspectedGlyphs); ++glyph)
            inspectGlyph(inspection, glyph, unitsPerEm);
        for (int glyph = std::max(InspectedGlyphs, count - 8); glyph < count; ++glyph)
            inspectGlyph(inspection, glyph, unitsPerEm);
        inspection.search(QStringLiteral("a"));
        inspection.unencodedGlyphs();
        inspection.verticals();
        // The second pass with every axis at its far end.
        inspection.setAxes(flipped(typography).axes);
    }
}

void readFace(const FaceFile &face, GlyphFallback &chooser)
{
    drawNames(face);
    const FaceTypography typography = readFaceTypography(face, QStringLiteral("zh-CN"));
    checkTypography(typography);
    inspectGlyphs(face, typography);
    if (!typography.readable)
        return;
    drawWith(face, {}, chooser);
    drawWith(face, flipped(typography), chooser);
}

// What the panel shows in one label: no control character, line break or bidi control that
// would break the layout or turn the rest of the line around.
bool isOneSafeLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029 || (u >= 0x202A && u <= 0x202E)
            || (u >= 0x2066 && u <= 0x2069))
            return false;
    }
    return true;
}

void readMetadata(const QString &path, int faces)
{
    QList<FamilyFace> family;
    for (int index = 0; index < faces; ++index)
        family.append({path, index, QStringLiteral("Regular"), 80, 0, 100, index == 0, false});
    FontMetadataReader reader;
    const FontMetadata metadata = reader.read(family, QStringLiteral("zh_CN"));
    for (const InfoLine &line : fontMetadataLines(metadata)) {
        if (!isOneSafeLine(line.text))
            fuzz::finding(QStringLiteral("a metadata line that is not one safe line: ")
                          + line.text.left(200));
    }
}

void examine(const QString &path)
{
    DoctorOptions options;
    options.disabledFiles = {path};
    options.threads = 1;
    runFontDoctor(options);
}

void checkInput(const QByteArray &bytes)
{
    const QString path = fuzz::writeInput(bytes, QStringLiteral(".ttf"));

    // A collection says how many faces it holds in its header; anything else is one face.
    int faces = 1;
    if (bytes.size() >= 12 && bytes.startsWith("ttcf"))
        faces = std::clamp(int(qFromBigEndian<quint32>(bytes.constData() + 8) & 0x7FFFFFFF), 1,
                           MaxFaces);
    GlyphFallback chooser;
    for (int index = 0; index < faces; ++index)
        readFace({path, index}, chooser);
    readMetadata(path, faces);
    examine(path);
    QFile::remove(path);
}

} // namespace

QUILLARY_FUZZ_TARGET(true, checkInput)
