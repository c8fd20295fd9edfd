#include "specimensheet.h"

#include "familyfont.h"
#include "glyphfallback.h"
#include "languagescripts.h"
#include "typeset.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "fontconfigmatch.h"
#endif

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace quillary {

namespace {

constexpr int WaterfallSizes[] = {9, 12, 18, 24, 36};
constexpr int GridColumns = 16;
constexpr int GridRows = 6;
constexpr qreal MarginPoints = 40;
constexpr int TitlePoints = 28;
constexpr int LabelPoints = 8;
constexpr qreal LabelLeading = 1.5;
constexpr int UnwrappedWidth = 1 << 24;
constexpr int MaxTrueTypeSearches = 4;

struct Pangram
{
    const char *script;
    const char16_t *text;
};

const Pangram pangrams[] = {
    {"Latn", u"The quick brown fox jumps over the lazy dog"},
    {"Cyrl", u"Съешь же ещё этих мягких французских булок, да выпей чаю"},
    {"Grek", u"Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"Hans", u"天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。"},
    {"Hant", u"天地玄黃，宇宙洪荒。日月盈昃，辰宿列張。"},
    {"Kana", u"いろはにほへと ちりぬるを わかよたれそ つねならむ"},
    {"Hang", u"다람쥐 헌 쳇바퀴에 타고파"},
};

// One stretch of a label and the font that draws it; the font's own face has all of it.
struct LabelRun
{
    QString text;
    QFont font;
};

// The label in one face that has all of it, as the comparison's titles are (a Latin interface
// font lacks the Chinese labels): else in stretches, each in the face the chooser picks. A font
// whose own face draws every glyph is embedded with the text, where glyphs the toolkit draws
// through its own fallback would not be found as text.
QList<LabelRun> labelRuns(const QString &text, const QFont &font, GlyphFallback &chooser)
{
    if (const std::optional<QFont> whole = wholeTextFont(text, font, chooser))
        return {{text, *whole}};
    QList<LabelRun> runs;
    for (const TextRun &run : fallbackRuns(text, font, chooser)) {
        QFont runFont = font;
        if (run.missing)
            runFont = unmergedFont(font);
        else if (!run.fallbackFamily.isEmpty())
            runFont = drawingFace(font, run.fallbackFamily);
        runs.append({text.mid(run.start, run.length), runFont});
    }
    return runs;
}

// The toolkit's PDF writer maps the glyphs of a CFF-outline face back to the wrong characters
// or to none (Noto Sans CJK: ideographs read as Kangxi radicals, digits are lost), while it maps
// faces with TrueType outlines faithfully. A label is text to search for, so it prefers those.
bool hasTrueTypeOutlines(const QFont &font)
{
    return !QRawFont::fromFont(font).fontTable("loca").isEmpty();
}

bool faceHasAll(const QFont &font, const QString &text)
{
    const QRawFont face = QRawFont::fromFont(font);
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c) && !face.supportsCharacter(c))
            return false;
    }
    return face.isValid();
}

// The family of the face fontconfig ranks first for language ("zh_CN") among the faces with
// TrueType outlines that have every character of text; empty when none has, or without
// fontconfig.
QString trueTypeFamilyWith(const QString &text, const QString &language)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    QList<char32_t> characters;
    for (const char32_t c : text.toUcs4()) {
        if (!QChar::isSpace(c))
            characters.append(c);
    }
    FcPattern *pattern = fontconfigCharacterPattern(characters, language);
    if (!pattern)
        return QString();
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcFontSet *sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    const auto listed = [](const QString &) { return true; };
    QString chosen;
    for (int i = 0; sorted && i < sorted->nfont && chosen.isEmpty(); ++i) {
        FcPattern *font = sorted->fonts[i];
        FcChar8 *format = nullptr;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch
            && qstrcmp(reinterpret_cast<const char *>(format), "TrueType") == 0
            && fontconfigHasAll(font, characters))
            chosen = fontconfigListedFamily(font, listed);
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    return chosen;
#else
    Q_UNUSED(text);
    Q_UNUSED(language);
    return QString();
#endif
}

// Draws one family's sheet, starting new pages when the next piece would not fit.
class SheetPainter
{
public:
    SheetPainter(QPdfWriter &writer, QPainter &painter, GlyphFallback &chooser)
        : m_writer(writer)
        , m_painter(painter)
        , m_chooser(chooser)
    {
        const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
        const qreal margin = points(MarginPoints);
        m_area = QRectF(0, 0, page.width(), page.height())
                     .adjusted(margin, margin, -margin, -margin);
        m_y = m_area.top();
        m_labelFont.setPointSize(LabelPoints);
    }

    // A line of the page's own text, cut with "…" at the right margin.
    void label(const QString &text)
    {
        QList<LabelRun> runs = labelRuns(text, m_labelFont, m_chooser);
        if (!std::all_of(runs.cbegin(), runs.cend(),
                         [this](const LabelRun &run) { return isTrueType(run.font); })) {
            if (const std::optional<QFont> face = trueTypeLabelFont(text))
                runs = {{text, *face}};
        }
        qreal ascent = 0;
        qreal descent = 0;
        for (const LabelRun &run : runs) {
            const QFontMetricsF metrics(run.font, &m_writer);
            ascent = std::max(ascent, metrics.ascent());
            descent = std::max(descent, metrics.descent());
        }
        ensureRoom(ascent + descent);
        m_painter.setPen(Qt::black);
        qreal x = m_area.left();
        for (const LabelRun &run : runs) {
            const QFontMetricsF metrics(run.font, &m_writer);
            const qreal width = metrics.horizontalAdvance(run.text);
            const bool last = x + width > m_area.right();
            const QString shown =
                last ? metrics.elidedText(run.text, Qt::ElideRight, m_area.right() - x) : run.text;
            m_painter.setFont(run.font);
            m_painter.drawText(QPointF(x, m_y + ascent), shown);
            if (last)
                break;
            x += width;
        }
        m_y += ascent + descent + points(LabelLeading);
    }

    // A line of text set in the family from the left margin, cut at the right margin as the
    // preview's waterfall cuts its lines.
    void typeset(const SpecimenFamily &family, int pointSize, const QString &text)
    {
        // Laid out in a width no text reaches, the line stays whole, centred in that width:
        // where its first glyph lies tells how far to move it.
        TypesetLayout layout;
        const qreal height = layout.layOut(request(family, pointSize, text, UnwrappedWidth),
                                           m_chooser, &m_faces);
        ensureRoom(height);
        qreal start = UnwrappedWidth;
        for (const TypesetRun &run : layout.glyphRuns()) {
            for (const QPointF &position : run.glyphs.positions())
                start = std::min(start, position.x());
        }
        if (start < UnwrappedWidth) {
            m_painter.save();
            m_painter.setClipRect(QRectF(m_area.left(), m_y - height, m_area.width(), 3 * height));
            draw(family, layout, QPointF(m_area.left() - start, m_y));
            m_painter.restore();
        }
        m_y += height;
    }

    void gap(qreal pointsHigh) { m_y += points(pointsHigh); }

    // Each family starts on a page of its own.
    void startFamily(bool first)
    {
        if (!first)
            m_writer.newPage();
        m_y = m_area.top();
    }

    // The characters as a grid, each centred in its cell and set in the family like its text.
    void grid(const SpecimenFamily &family, int pointSize, const QList<char32_t> &characters)
    {
        const qreal cell = m_area.width() / GridColumns;
        std::vector<std::unique_ptr<TypesetLayout>> row;
        for (int i = 0; i < characters.size(); i += GridColumns) {
            row.clear();
            qreal rowHeight = cell * 0.7;
            for (int c = i; c < characters.size() && c < i + GridColumns; ++c) {
                auto layout = std::make_unique<TypesetLayout>();
                const QString text = QString::fromUcs4(&characters.at(c), 1);
                const qreal height =
                    layout->layOut(request(family, pointSize, text, cell), m_chooser, &m_faces);
                rowHeight = std::max(rowHeight, height);
                row.push_back(std::move(layout));
            }
            ensureRoom(rowHeight);
            for (size_t c = 0; c < row.size(); ++c) {
                const QPointF cellOrigin(m_area.left() + qreal(c) * cell,
                                         m_y + (rowHeight - row[c]->height()) / 2);
                draw(family, *row[c], cellOrigin);
            }
            m_y += rowHeight;
        }
    }

    qreal points(qreal value) const { return value * m_writer.resolution() / 72.0; }

private:
    // The family's font in device pixels: the layouts measure without the PDF's resolution.
    TypesetRequest request(const SpecimenFamily &family, int pointSize, const QString &text,
                           qreal lineWidth) const
    {
        TypesetRequest request;
        request.sample.text = text;
        request.sample.font = familyFont(family.family);
        request.sample.font.setPixelSize(std::max(1, qRound(points(pointSize))));
        request.sample.textColour = Qt::black;
        request.sample.fallbackColour = fallbackTone(Qt::black);
        request.sample.lineWidth = std::max(1, int(lineWidth));
        request.face = family.face;
        request.typography = family.typography;
        request.dpi = m_writer.resolution();
        return request;
    }

    bool isTrueType(const QFont &font)
    {
        const QString family = font.families().value(0, font.family());
        auto known = m_trueType.constFind(family);
        if (known == m_trueType.constEnd())
            known = m_trueType.insert(family, hasTrueTypeOutlines(font));
        return *known;
    }

    // A face with TrueType outlines that has all of text: one chosen for an earlier label when
    // it has, else the one fontconfig ranks first. Sorting every installed face takes tens of
    // milliseconds, so an export sorts them only a few times.
    std::optional<QFont> trueTypeLabelFont(const QString &text)
    {
        for (const QFont &face : std::as_const(m_trueTypeFaces)) {
            if (faceHasAll(face, text))
                return face;
        }
        if (m_trueTypeSearches >= MaxTrueTypeSearches)
            return std::nullopt;
        ++m_trueTypeSearches;
        const QString family = trueTypeFamilyWith(text, m_chooser.language());
        if (family.isEmpty())
            return std::nullopt;
        const QFont face = drawingFace(m_labelFont, family);
        if (!faceHasAll(face, text))
            return std::nullopt;
        m_trueTypeFaces.append(face);
        return face;
    }

    // The toolkit's PDF writer embeds only fonts that it opened from a file of the font
    // database; the glyphs of any other font, such as the face that TypesetFaces loads from the
    // family's file for shaping, it draws as shapes, and they cannot be found as text. So the
    // face's glyph runs are drawn in the database's own font of the family when that is the same
    // face (the glyph indexes then name the same glyphs). A variable face at chosen axis values
    // is drawn from its outlines by the layout itself.
    void draw(const SpecimenFamily &family, const TypesetLayout &layout, const QPointF &origin)
    {
        const QList<TypesetRun> runs = layout.glyphRuns(origin);
        for (const TypesetRun &run : runs) {
            if (!run.fallback && !run.glyphs.rawFont().isValid()) {
                layout.draw(&m_painter, origin);
                return;
            }
        }
        for (const TypesetRun &run : runs) {
            QGlyphRun glyphs = run.glyphs;
            if (!run.fallback) {
                if (const QRawFont database = databaseFace(family, glyphs.rawFont());
                    database.isValid())
                    glyphs.setRawFont(database);
            }
            m_painter.setPen(run.colour);
            m_painter.drawGlyphRun(QPointF(), glyphs);
        }
    }

    // The font database's face of the family at shaped's size when it is the face shaped was
    // loaded from; invalid when it is another.
    QRawFont databaseFace(const SpecimenFamily &family, const QRawFont &shaped)
    {
        if (m_databaseFamily != family.family) {
            m_databaseFamily = family.family;
            m_databaseSizes.clear();
            QFont font = familyFont(family.family);
            font.setStyleStrategy(QFont::NoFontMerging);
            const QRawFont database = QRawFont::fromFont(font);
            const auto sameTable = [&](const char *tag) {
                return database.fontTable(tag) == shaped.fontTable(tag);
            };
            m_databaseFace = database.isValid() && sameTable("head") && sameTable("name")
                                     && sameTable("maxp")
                                 ? database
                                 : QRawFont();
        }
        if (!m_databaseFace.isValid())
            return QRawFont();
        const int key = qRound(shaped.pixelSize() * 64);
        auto sized = m_databaseSizes.find(key);
        if (sized == m_databaseSizes.end()) {
            QRawFont face = m_databaseFace;
            face.setPixelSize(shaped.pixelSize());
            sized = m_databaseSizes.insert(key, face);
        }
        return *sized;
    }

    void ensureRoom(qreal height)
    {
        if (m_y + height <= m_area.bottom() || m_y <= m_area.top())
            return;
        m_writer.newPage();
        m_y = m_area.top();
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    GlyphFallback &m_chooser;
    TypesetFaces m_faces;
    QString m_databaseFamily;
    QRawFont m_databaseFace;
    QHash<int, QRawFont> m_databaseSizes;
    QFont m_labelFont;
    QHash<QString, bool> m_trueType;
    QList<QFont> m_trueTypeFaces;
    int m_trueTypeSearches = 0;
    QRectF m_area;
    qreal m_y = 0;
};

// The first printable characters the family's face has: of its file when it has one.
QList<char32_t> gridCharacters(const SpecimenFamily &family)
{
    QRawFont raw = family.face.isValid() ? TypesetFaces::load(family.face) : QRawFont();
    if (!raw.isValid()) {
        QFont own = familyFont(family.family);
        own.setStyleStrategy(QFont::NoFontMerging);
        raw = QRawFont::fromFont(own);
    }
    QList<char32_t> characters;
    if (!raw.isValid())
        return characters;
    for (char32_t c = 0x21; c < 0x30000 && characters.size() < GridColumns * GridRows; ++c) {
        if (QChar::isPrint(c) && !QChar::isSpace(c) && raw.supportsCharacter(c))
            characters.append(c);
    }
    return characters;
}

void drawFamily(SheetPainter &sheet, const SpecimenFamily &family, const SpecimenTexts &texts)
{
    sheet.typeset(family, TitlePoints, family.family);
    sheet.gap(4);
    sheet.label(family.family);
    if (!family.typographyLine.isEmpty())
        sheet.label(family.typographyLine);
    sheet.gap(6);
    for (const QString &info : family.infoLines)
        sheet.label(info);
    sheet.gap(10);
    if (!texts.sample.isEmpty()) {
        const QString sample = QString(texts.sample).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const int size : WaterfallSizes)
            sheet.typeset(family, size, sample);
        sheet.gap(8);
    }
    for (const QString &preset : texts.presets) {
        for (const QString &presetLine : preset.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            sheet.typeset(family, 12, presetLine);
    }
    sheet.gap(8);
    for (const QString &pangram : specimenPangrams(scriptsOfLanguages(family.languageKeys)))
        sheet.typeset(family, 14, pangram);
    sheet.gap(8);
    sheet.grid(family, 16, gridCharacters(family));
}

} // namespace

TypographyInForce typographyInForce(const FaceTypography &face,
                                    const TypographySettings &settings)
{
    TypographyInForce inForce;
    for (const OpenTypeFeature &feature : face.features) {
        const auto set = settings.features.constFind(feature.tag);
        if (set == settings.features.constEnd() || *set == feature.onByDefault)
            continue;
        inForce.features << (*set ? feature.tag : QLatin1Char('-') + feature.tag);
    }
    for (const VariationAxis &axis : face.axes) {
        if (axis.hidden)
            continue;
        const float value = settings.axes.value(axis.tag, axis.defaultValue);
        inForce.axes << QStringLiteral("%1 %2").arg(axis.tag, QString::number(value, 'g', 6));
    }
    return inForce;
}

QStringList specimenPangrams(const QStringList &scripts)
{
    QStringList texts;
    for (const Pangram &pangram : pangrams) {
        if (scripts.contains(QLatin1String(pangram.script)))
            texts << QString::fromUtf16(pangram.text);
    }
    return texts;
}

SpecimenOutcome writeSpecimenPdf(const QString &path, const QList<SpecimenFamily> &families,
                                 const SpecimenTexts &texts, const SpecimenProgress &progress,
                                 QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return SpecimenOutcome::Failed;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const int total = int(families.size());
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setCreator(QStringLiteral("Quillary"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            return fail(QStringLiteral("cannot draw the PDF"));
        }
        SheetPainter sheet(writer, painter, GlyphFallback::shared());
        for (int i = 0; i < total; ++i) {
            if (progress && !progress(i, total)) {
                painter.end();
                file.cancelWriting();
                return SpecimenOutcome::Cancelled;
            }
            sheet.startFamily(i == 0);
            drawFamily(sheet, families.at(i), texts);
        }
        painter.end();
    }
    if (progress && !progress(total, total)) {
        file.cancelWriting();
        return SpecimenOutcome::Cancelled;
    }
    if (!file.commit())
        return fail(file.errorString());
    return SpecimenOutcome::Written;
}

} // namespace quillary
