#include "familynameimage.h"

#include "glyphfallback.h"
#include "harfbuzzface.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <QtEndian>

#include <cmath>
#include <optional>

namespace quillary {

namespace {

constexpr int MaxSampleCharacters = 8;

quint16 be16At(const char *data, unsigned int at)
{
    return qFromBigEndian<quint16>(data + at);
}

// A face whose cmap is a (3, 0) symbol table: HarfBuzz maps Latin text onto its pictures, so
// such a face would "write" any Latin name in dingbats.
bool hasSymbolCmap(hb_face_t *face)
{
    hb_blob_t *blob = hb_face_reference_table(face, HB_TAG('c', 'm', 'a', 'p'));
    unsigned int length = 0;
    const char *data = hb_blob_get_data(blob, &length);
    bool symbol = false;
    if (data && length >= 4) {
        const unsigned int count = be16At(data, 2);
        for (unsigned int i = 0; i < count && 4 + 8 * (i + 1) <= length; ++i) {
            const unsigned int record = 4 + 8 * i;
            if (be16At(data, record) == 3 && be16At(data, record + 2) == 0)
                symbol = true;
        }
    }
    hb_blob_destroy(blob);
    return symbol;
}

// A face opened for drawing, with what tells whether it maps a character.
struct OpenFace
{
    explicit OpenFace(const FaceFile &file) : hb(file)
    {
        if (!hb.isValid())
            return;
        upem = qMax(1u, hb_face_get_upem(hb.face()));
        glyphCount = hb_face_get_glyph_count(hb.face());
    }

    bool isValid() const { return hb.isValid(); }
    bool has(char32_t ucs4) const
    {
        hb_codepoint_t glyph = 0;
        return hb_font_get_nominal_glyph(hb.font(), ucs4, &glyph) && glyph != 0
               && glyph < glyphCount;
    }

    HarfBuzzFace hb;
    unsigned int upem = 1000;
    unsigned int glyphCount = 0;
};

// Shapes text[start, end) with face and adds its outlines to path, the pen at *pen pixels on a
// baseline at y = 0; glyphs that start past reach are left out (a name hundreds of characters
// long is cut anyway). False when a glyph's outline reaches absurdly far.
bool addRun(const OpenFace &face, const QString &text, int start, int end, qreal pixelSize,
            qreal reach, qreal *pen, QPainterPath *path)
{
    hb_buffer_t *buffer = hb_buffer_create();
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.utf16()),
                        int(text.size()), unsigned(start), end - start);
    hb_buffer_guess_segment_properties(buffer);
    // Names with right-to-left text never get here; numbers and neutrals run left to right.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    face.hb.shape(buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t *infos = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t *positions = hb_buffer_get_glyph_positions(buffer, &count);
    const qreal scale = pixelSize / face.upem;
    bool sound = true;
    for (unsigned int i = 0; i < count && sound && *pen < reach; ++i) {
        const hb_codepoint_t glyph = infos[i].codepoint < face.glyphCount ? infos[i].codepoint : 0;
        bool tooFar = false;
        const QPainterPath outline = glyphOutline(face.hb.font(), glyph, face.upem, &tooFar);
        sound = !tooFar;
        const QTransform place(scale, 0, 0, scale, *pen + positions[i].x_offset * scale,
                               -positions[i].y_offset * scale);
        path->addPath(place.map(outline));
        *pen += positions[i].x_advance * scale;
    }
    hb_buffer_destroy(buffer);
    return sound;
}

// How far from the start glyphs are still set: the widest image, and an em for a glyph that
// starts before it and reaches into it. A name made smaller to fit keeps a few glyphs less.
qreal reachOf(const FamilyNameRequest &request)
{
    return request.maxWidth + request.pixelSize;
}

// The ink, set on a baseline at y = 0, as an image the request's height: made smaller when it
// is taller than the height, then moved up or down only as far as it must to fit.
QImage inkImage(const QPainterPath &ink, const FamilyNameRequest &request)
{
    QRectF box = ink.boundingRect();
    if (box.isEmpty() || request.height <= 0)
        return QImage();
    QTransform place;
    if (box.height() > request.height)
        place.scale(request.height / box.height(), request.height / box.height());
    box = place.mapRect(box);
    qreal y = request.baseline;
    if (box.top() + y < 0)
        y = -box.top();
    if (box.bottom() + y > request.height)
        y = request.height - box.bottom();
    const qreal x = qMax(qreal(0), -box.left());
    place *= QTransform::fromTranslate(x, y);
    const int width = qBound(1, int(std::ceil(box.right() + x)), qMax(1, request.maxWidth));
    const qreal ratio = qMax(qreal(1), request.devicePixelRatio);
    QImage image(int(std::ceil(width * ratio)), int(std::ceil(request.height * ratio)),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(place.map(ink), Qt::black);
    return image;
}

// Which characters a sample prefers: letters (of the face's own script: it lacks Latin ones
// when it gets here), then symbols and pictures (private-use ones too: an icon font maps nothing
// else), then digits, then the rest. -1: never in a sample.
int sampleClass(char32_t ucs4)
{
    if (!QChar::isPrint(ucs4) || QChar::isSpace(ucs4) || QChar::isMark(ucs4))
        return -1;
    switch (QChar::category(ucs4)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Other:
        return 0;
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Other:
    case QChar::Other_PrivateUse:
        return 1;
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return 2;
    default:
        return 3;
    }
}

QString sampleOf(const OpenFace &face)
{
    static const QString latin = QStringLiteral("ABC abc 123");
    bool all = true;
    for (const QChar c : latin)
        all = all && (c.isSpace() || face.has(c.unicode()));
    if (all)
        return latin;
    hb_set_t *mapped = hb_set_create();
    hb_face_collect_unicodes(face.hb.face(), mapped);
    QList<char32_t> byClass[4];
    for (hb_codepoint_t ucs4 = HB_SET_VALUE_INVALID;
         byClass[0].size() < MaxSampleCharacters && hb_set_next(mapped, &ucs4);) {
        const int kind = sampleClass(ucs4);
        if (kind < 0 || byClass[kind].size() >= MaxSampleCharacters || !face.has(ucs4))
            continue;
        hb_codepoint_t glyph = 0;
        hb_font_get_nominal_glyph(face.hb.font(), ucs4, &glyph);
        if (glyphOutline(face.hb.font(), glyph, face.upem).isEmpty())
            continue;
        byClass[kind].append(char32_t(ucs4));
    }
    hb_set_destroy(mapped);
    for (const QList<char32_t> &characters : byClass) {
        if (characters.isEmpty())
            continue;
        QString sample;
        for (const char32_t ucs4 : characters) {
            if (!sample.isEmpty())
                sample += QLatin1Char(' ');
            sample += QString::fromUcs4(&ucs4, 1);
        }
        return sample;
    }
    return QString();
}

FamilyNameImage sampleImage(const OpenFace &face, const FamilyNameRequest &request)
{
    FamilyNameImage drawn;
    const QString sample = sampleOf(face);
    if (sample.isEmpty())
        return drawn;
    QPainterPath ink;
    qreal pen = 0;
    if (!addRun(face, sample, 0, int(sample.size()), request.pixelSize, reachOf(request), &pen,
                &ink))
        return drawn;
    drawn.image = inkImage(ink, request);
    if (drawn.image.isNull())
        return drawn;
    drawn.kind = FamilyNameImage::Sample;
    drawn.sampleText = sample;
    return drawn;
}

struct Run
{
    int start = 0;
    int end = 0;
    bool own = true;
};

} // namespace

bool needsInterfaceFont(const QString &name)
{
    for (const char32_t ucs4 : name.toUcs4()) {
        if (QChar::category(ucs4) == QChar::Other_Control)
            return true;
        switch (QChar::direction(ucs4)) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirPDF:
        case QChar::DirRLI:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return true;
        default:
            break;
        }
    }
    return false;
}

QString faceSampleText(const FaceFile &file)
{
    const OpenFace face(file);
    return face.isValid() ? sampleOf(face) : QString();
}

FamilyNameImage drawFamilyName(const FamilyNameRequest &request)
{
    const QString &name = request.family;
    if (name.isEmpty() || needsInterfaceFont(name) || !request.face.isValid())
        return {};
    const OpenFace own(request.face);
    if (!own.isValid())
        return {};
    const bool symbol = hasSymbolCmap(own.hb.face());

    QList<Run> runs;
    bool writesSome = false;
    for (qsizetype i = 0; i < name.size();) {
        int width = 1;
        const char32_t ucs4 = characterAt(name, i, &width);
        bool mine = !symbol && own.has(ucs4);
        if (!mine && followsItsRun(ucs4) && !runs.isEmpty())
            mine = runs.last().own;
        writesSome = writesSome || (mine && !QChar::isSpace(ucs4));
        if (!runs.isEmpty() && runs.last().own == mine)
            runs.last().end = int(i) + width;
        else
            runs.append({int(i), int(i) + width, mine});
        i += width;
    }
    if (!writesSome)
        return sampleImage(own, request);

    std::optional<OpenFace> other;
    QPainterPath ownInk;
    QPainterPath ink;
    qreal pen = 0;
    for (const Run &run : std::as_const(runs)) {
        if (run.own) {
            QPainterPath piece;
            if (!addRun(own, name, run.start, run.end, request.pixelSize, reachOf(request), &pen,
                        &piece))
                return {};
            ownInk.addPath(piece);
            ink.addPath(piece);
            continue;
        }
        if (!other)
            other.emplace(request.interfaceFace);
        if (!other->isValid())
            return {};
        for (int i = run.start; i < run.end;) {
            int width = 1;
            const char32_t ucs4 = characterAt(name, i, &width);
            if (!other->has(ucs4) && !followsItsRun(ucs4))
                return {};
            i += width;
        }
        if (!addRun(*other, name, run.start, run.end, request.pixelSize, reachOf(request), &pen,
                    &ink))
            return {};
    }
    // Outlines that cannot be read come back empty: the name would not show at all.
    if (ownInk.isEmpty())
        return {};
    FamilyNameImage drawn;
    drawn.image = inkImage(ink, request);
    if (!drawn.image.isNull())
        drawn.kind = FamilyNameImage::Name;
    return drawn;
}

} // namespace quillary
