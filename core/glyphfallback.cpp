#include "glyphfallback.h"

#include "fontfilemetrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QRawFont>
#include <QTextCharFormat>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "fontconfigmatch.h"
#endif

namespace quillary {

namespace {

// The OpenType script tags of the scripts that the toolkit shapes only with a face whose layout
// tables name them; empty for every other script.
QList<QByteArray> requiredScriptTags(int script)
{
    switch (script) {
    case QChar::Script_Syriac: return {"syrc"};
    case QChar::Script_Thaana: return {"thaa"};
    case QChar::Script_Devanagari: return {"dev2", "deva"};
    case QChar::Script_Bengali: return {"bng2", "beng"};
    case QChar::Script_Gurmukhi: return {"gur2", "guru"};
    case QChar::Script_Gujarati: return {"gjr2", "gujr"};
    case QChar::Script_Oriya: return {"ory2", "orya"};
    case QChar::Script_Tamil: return {"tml2", "taml"};
    case QChar::Script_Telugu: return {"tel2", "telu"};
    case QChar::Script_Kannada: return {"knd2", "knda"};
    case QChar::Script_Malayalam: return {"mlm2", "mlym"};
    case QChar::Script_Sinhala: return {"sinh"};
    case QChar::Script_Khmer: return {"khmr"};
    case QChar::Script_Nko: return {"nko "};
    default: return {};
    }
}

// The script tags that a face's substitution table lists.
QList<QByteArray> substitutionScripts(const QRawFont &face)
{
    QList<QByteArray> tags;
    const QByteArray gsub = face.fontTable("GSUB");
    auto u16 = [&gsub](int at) {
        return at + 2 <= gsub.size() ? (uchar(gsub.at(at)) << 8) | uchar(gsub.at(at + 1)) : -1;
    };
    const int list = u16(4);
    const int count = list >= 0 ? u16(list) : -1;
    for (int i = 0; i < count; ++i) {
        const int record = list + 2 + 6 * i;
        if (record + 4 > gsub.size())
            break;
        tags << gsub.mid(record, 4);
    }
    return tags;
}

bool rawFaceHas(const QRawFont &face, char32_t ucs4)
{
    return face.isValid() && face.supportsCharacter(ucs4) && faceShapesScript(face, QChar::script(ucs4));
}

// A merging font's raw font is its own face: the first engine of the merging engine that a
// layout in the same font uses.
QRawFont ownFace(const QFont &drawingFont, const QString &family)
{
    return QRawFont::fromFont(drawingFace(drawingFont, family));
}

// Characters that never need a face of their own: besides those that follow their run, line
// breaks and control characters, which no face draws.
bool takesItsRun(char32_t ucs4)
{
    const QChar::Category category = QChar::category(ucs4);
    return followsItsRun(ucs4) || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph || category == QChar::Other_Control;
}

} // namespace

char32_t characterAt(const QString &text, qsizetype i, int *width)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        *width = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    *width = 1;
    return c.unicode();
}

bool followsItsRun(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Separator_Space:
        return true;
    default:
        return false;
    }
}

GlyphFallback::GlyphFallback()
{
    m_prepareTimer.setInterval(0);
    connect(&m_prepareTimer, &QTimer::timeout, this, &GlyphFallback::prepareSlice);
    // A font installed or removed may change which font has a character.
    if (qGuiApp)
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &GlyphFallback::clear);
}

GlyphFallback &GlyphFallback::shared()
{
    // Owned by the application object, so it goes with the fonts it describes.
    static GlyphFallback *chooser = [] {
        auto *created = new GlyphFallback;
        created->setParent(qGuiApp);
        return created;
    }();
    return *chooser;
}

void GlyphFallback::clear()
{
    m_chosen.clear();
    m_byScript.clear();
    m_prepareTimer.stop();
    m_prepareTexts.clear();
    m_prepareSeen.clear();
    m_prepareChars.clear();
    m_prepareOwn = QRawFont();
    m_preparedFaces.clear();
}

void GlyphFallback::prepare(const QStringList &texts, const QFont &font)
{
    m_prepareTexts = texts;
    m_prepareTextsDone = 0;
    m_prepareSeen.clear();
    m_prepareChars.clear();
    m_prepareCharsDone = 0;
    if (font != m_prepareFont)
        m_preparedFaces.clear();
    m_prepareFont = font;
    m_prepareOwn = QRawFont();
    if (!texts.isEmpty())
        m_prepareTimer.start();
}

void GlyphFallback::prepareSlice()
{
    constexpr qint64 SliceMs = 5;
    QElapsedTimer clock;
    clock.start();
    if (!m_prepareOwn.isValid())
        m_prepareOwn = QRawFont::fromFont(m_prepareFont);

    // Every distinct character the texts hold that the font's own face lacks, in the order met.
    while (m_prepareTextsDone < m_prepareTexts.size()) {
        const QString &text = m_prepareTexts.at(m_prepareTextsDone++);
        int width = 1;
        for (qsizetype i = 0; i < text.size(); i += width) {
            const char32_t ucs4 = characterAt(text, i, &width);
            if (ucs4 < 0x80 || takesItsRun(ucs4) || m_prepareSeen.contains(ucs4))
                continue;
            m_prepareSeen.insert(ucs4);
            if (!rawFaceHas(m_prepareOwn, ucs4))
                m_prepareChars.append(ucs4);
        }
        if (m_prepareTextsDone % 1024 == 0 && clock.elapsed() >= SliceMs)
            return;
    }
    m_prepareTexts.clear();

    // A fontconfig match, and a face loaded (another match, inside the toolkit), can take tens
    // of milliseconds each: one of them per slice.
    const int queriesBefore = m_queries;
    while (m_prepareCharsDone < m_prepareChars.size()) {
        const QString family = familyFor(m_prepareChars.at(m_prepareCharsDone), m_prepareFont);
        if (m_queries != queriesBefore)
            return; // the face of this character is loaded in the next slice
        ++m_prepareCharsDone;
        if (!family.isEmpty() && !m_preparedFaces.contains(family)) {
            // Kept, so that the toolkit keeps the engine that draws the texts.
            m_preparedFaces.insert(family, ownFace(m_prepareFont, family));
            return;
        }
        if (clock.elapsed() >= SliceMs)
            return;
    }
    m_prepareTimer.stop();
    m_prepareSeen.clear();
    m_prepareChars.clear();
    m_prepareOwn = QRawFont();
}

void GlyphFallback::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    clear();
}

QString GlyphFallback::familyFor(char32_t ucs4, const QFont &drawingFont)
{
    const auto known = m_chosen.constFind(ucs4);
    if (known != m_chosen.constEnd())
        return *known;
    const int script = QChar::script(ucs4);
    const auto sameScript = m_byScript.constFind(script);
    if (sameScript != m_byScript.constEnd() && rawFaceHas(sameScript->face, ucs4)) {
        m_chosen.insert(ucs4, sameScript->family);
        return sameScript->family;
    }
    const QString family = query(ucs4, drawingFont);
    m_chosen.insert(ucs4, family);
    if (!family.isEmpty())
        m_byScript.insert(script, {family, ownFace(drawingFont, family)});
    return family;
}

QString GlyphFallback::query(char32_t ucs4, const QFont &drawingFont)
{
    if (!toolkitUsesFontconfig())
        return QString();
    ++m_queries;
    return fontconfigFamilyWith({ucs4}, m_language, nullptr, [&](const QString &family) {
        return rawFaceHas(ownFace(drawingFont, family), ucs4);
    });
}

QString fontconfigFamilyWith(const QList<char32_t> &characters, const QString &languageCode,
                             const char *weakFamily,
                             const std::function<bool(const QString &)> &accepts,
                             bool configuredFontsOnly)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    FcPattern *match = fontconfigBestMatch(fontconfigCharacterPattern(characters, languageCode),
                                           weakFamily, configuredFontsOnly);
    if (!match)
        return QString();
    // The charset only ranks the fonts: the best match may still lack a character.
    const QString chosen =
        fontconfigHasAll(match, characters) ? fontconfigListedFamily(match, accepts) : QString();
    FcPatternDestroy(match);
    return chosen;
#else
    Q_UNUSED(characters);
    Q_UNUSED(languageCode);
    Q_UNUSED(weakFamily);
    Q_UNUSED(accepts);
    Q_UNUSED(configuredFontsOnly);
    return QString();
#endif
}

bool faceShapesScript(const QRawFont &face, int script)
{
    const QList<QByteArray> wanted = requiredScriptTags(script);
    if (wanted.isEmpty())
        return true;
    // The answer depends on the face alone; reading its tables for every character would not.
    // Samples are laid out in another thread too.
    static QHash<QString, QList<QByteArray>> known;
    static QMutex knownLock;
    const QMutexLocker locker(&knownLock);
    const QString key = face.familyName() + QLatin1Char('\n') + face.styleName();
    auto found = known.find(key);
    if (found == known.end()) {
        // A face laid out by the older tables of another platform shapes every script.
        const bool other = !face.fontTable("morx").isEmpty() || !face.fontTable("mort").isEmpty();
        found = known.insert(key, other ? QList<QByteArray>{"*"} : substitutionScripts(face));
    }
    if (found->contains("*"))
        return true;
    for (const QByteArray &tag : wanted) {
        if (found->contains(tag))
            return true;
    }
    return false;
}

QFont unmergedFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

QFont drawingFace(const QFont &font, const QString &family)
{
    QFont face = font;
    face.setFamilies({family});
    return face;
}

std::optional<QFont> wholeTextFont(const QString &text, const QFont &font, GlyphFallback &chooser)
{
    const auto firstLacking = [&text](const QRawFont &face) {
        int width = 1;
        for (qsizetype i = 0; i < text.size(); i += width) {
            const char32_t ucs4 = characterAt(text, i, &width);
            if (!takesItsRun(ucs4) && !rawFaceHas(face, ucs4))
                return std::optional<char32_t>(ucs4);
        }
        return std::optional<char32_t>();
    };
    const std::optional<char32_t> lacking = firstLacking(QRawFont::fromFont(font));
    if (!lacking)
        return font;
    const QString family = chooser.familyFor(*lacking, font);
    if (family.isEmpty() || firstLacking(ownFace(font, family)))
        return std::nullopt;
    return drawingFace(font, family);
}

QList<TextRun> fallbackRuns(const QString &text, const QFont &font, GlyphFallback &chooser)
{
    QList<TextRun> runs;
    if (text.isEmpty())
        return runs;
    // The face the layout draws with: a merging font's raw font is its first, own engine, so
    // the layout finds the engine built here. An unmerged copy of the font would be another
    // cache entry, and every new engine costs a fontconfig match over all installed faces.
    const QRawFont own = QRawFont::fromFont(font);
    QHash<char32_t, QString> seen; // this text's answers, without asking the chooser again
    QHash<QString, QRawFont> faces;
    auto faceOf = [&](char32_t ucs4) -> QString {
        const auto known = seen.constFind(ucs4);
        if (known != seen.constEnd())
            return *known;
        const QString family = chooser.familyFor(ucs4, font);
        seen.insert(ucs4, family);
        return family;
    };
    auto runHas = [&](const TextRun &run, char32_t ucs4) {
        if (run.missing)
            return false;
        if (run.fallbackFamily.isEmpty())
            return rawFaceHas(own, ucs4);
        auto face = faces.find(run.fallbackFamily);
        if (face == faces.end())
            face = faces.insert(run.fallbackFamily, ownFace(font, run.fallbackFamily));
        return rawFaceHas(*face, ucs4);
    };

    // The script of the last letter, which the toolkit gives to the digits, spaces and signs after
    // it: after a script it shapes only with OpenType, they must stay in that face.
    int lastScript = QChar::Script_Common;
    for (qsizetype i = 0; i < text.size();) {
        int width = 1;
        const char32_t ucs4 = characterAt(text, i, &width);
        const int script = QChar::script(ucs4);
        const bool shared = script == QChar::Script_Common || script == QChar::Script_Inherited;
        const bool lineBreak = ucs4 == 0x0A || ucs4 == 0x0D || ucs4 == 0x2028 || ucs4 == 0x2029;
        if (!shared)
            lastScript = script;
        const bool joins = lineBreak
                           || ((takesItsRun(ucs4) || (shared && !requiredScriptTags(lastScript).isEmpty()))
                               && !runs.isEmpty() && runHas(runs.last(), ucs4));
        if (!runs.isEmpty() && joins) {
            runs.last().length += width;
            i += width;
            continue;
        }
        TextRun run{int(i), width, QString(), false};
        if (!lineBreak && !rawFaceHas(own, ucs4)) {
            run.fallbackFamily = faceOf(ucs4);
            run.missing = run.fallbackFamily.isEmpty();
        }
        if (!runs.isEmpty() && runs.last().fallbackFamily == run.fallbackFamily
            && runs.last().missing == run.missing)
            runs.last().length += width;
        else
            runs.append(run);
        i += width;
    }
    return runs;
}

FallbackText fallbackText(const QString &text, const QFont &font, const QColor &fallbackColour)
{
    return fallbackText(text, font, fallbackColour, GlyphFallback::shared());
}

FallbackText fallbackText(const QString &text, const QFont &font, const QColor &fallbackColour,
                          GlyphFallback &chooser)
{
    FallbackText result{text, {}};
    for (const TextRun &run : fallbackRuns(text, font, chooser)) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        if (run.missing) {
            // One box per character, as the font would draw it; a surrogate pair keeps its
            // second half as a zero-width character so positions stay those of the text.
            for (int i = run.start; i < run.start + run.length; ++i)
                result.text[i] = text.at(i).isLowSurrogate() ? QChar(0x200B) : QChar(0xFFFF);
            range.format.setFont(unmergedFont(font));
        } else if (run.fallbackFamily.isEmpty()) {
            range.format.setFont(font);
        } else {
            range.format.setFont(drawingFace(font, run.fallbackFamily));
            if (fallbackColour.isValid())
                range.format.setForeground(fallbackColour);
        }
        result.formats.append(range);
    }
    return result;
}

} // namespace quillary
