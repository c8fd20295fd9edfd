#include "glyphfallback.h"

#include "fontfilemetrics.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QRawFont>
#include <QTextCharFormat>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace quillary {

namespace {

// fontconfig's name of an interface language, "zh_CN" -> "zh-cn".
QByteArray fontconfigLanguage(const QString &code)
{
    return code.toLower().replace(QLatin1Char('_'), QLatin1Char('-')).toUtf8();
}

bool ownFaceHas(const QString &family, char32_t ucs4)
{
    const QRawFont raw = QRawFont::fromFont(unmergedFont(QFont(QStringList{family})));
    return raw.isValid() && raw.supportsCharacter(ucs4);
}

// Characters that never need a face of their own: they take the run they sit in.
bool followsItsRun(char32_t ucs4)
{
    switch (QChar::category(ucs4)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
        return true;
    default:
        return false;
    }
}

} // namespace

GlyphFallback::GlyphFallback()
{
    // A font installed or removed may change which font has a character.
    if (qGuiApp) {
        connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this, &GlyphFallback::clear);
        setParent(qGuiApp);
    }
}

GlyphFallback &GlyphFallback::shared()
{
    // Owned by the application object, so it goes with the fonts it describes.
    static GlyphFallback *chooser = new GlyphFallback;
    return *chooser;
}

void GlyphFallback::clear()
{
    m_chosen.clear();
    m_byScript.clear();
}

void GlyphFallback::setLanguage(const QString &code)
{
    if (code == m_language)
        return;
    m_language = code;
    clear();
}

QString GlyphFallback::familyFor(char32_t ucs4)
{
    const auto known = m_chosen.constFind(ucs4);
    if (known != m_chosen.constEnd())
        return *known;
    const int script = QChar::script(ucs4);
    const auto sameScript = m_byScript.constFind(script);
    if (sameScript != m_byScript.constEnd() && sameScript->face.supportsCharacter(ucs4)) {
        m_chosen.insert(ucs4, sameScript->family);
        return sameScript->family;
    }
    const QString family = query(ucs4);
    m_chosen.insert(ucs4, family);
    if (!family.isEmpty())
        m_byScript.insert(script, {family, QRawFont::fromFont(unmergedFont(QFont(QStringList{family})))});
    return family;
}

QString GlyphFallback::query(char32_t ucs4)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    if (!toolkitUsesFontconfig())
        return QString();
    ++m_queries;
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *wanted = FcCharSetCreate();
    if (!pattern || !wanted) {
        if (pattern)
            FcPatternDestroy(pattern);
        if (wanted)
            FcCharSetDestroy(wanted);
        return QString();
    }
    FcCharSetAddChar(wanted, ucs4);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    if (!m_language.isEmpty()) {
        const QByteArray lang = fontconfigLanguage(m_language);
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang.constData()));
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcPattern *match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return QString();

    // The charset only ranks the fonts: the best match may still lack the character.
    QString chosen;
    FcCharSet *has = nullptr;
    if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && has
        && FcCharSetHasChar(has, ucs4)) {
        // A font may carry its family in several languages; the toolkit lists one of them, and
        // asking it for a name it does not list would start the very search we avoid.
        FcChar8 *name = nullptr;
        for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            const QString family = QString::fromUtf8(reinterpret_cast<const char *>(name));
            if (QFontDatabase::hasFamily(family) && ownFaceHas(family, ucs4)) {
                chosen = family;
                break;
            }
        }
    }
    FcPatternDestroy(match);
    return chosen;
#else
    Q_UNUSED(ucs4);
    return QString();
#endif
}

QFont unmergedFont(QFont font)
{
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoFontMerging));
    return font;
}

QList<TextRun> fallbackRuns(const QString &text, const QFont &font, GlyphFallback &chooser)
{
    QList<TextRun> runs;
    if (text.isEmpty())
        return runs;
    const QRawFont own = QRawFont::fromFont(unmergedFont(font));
    QHash<char32_t, QString> seen; // this text's answers, without asking the chooser again
    auto faceOf = [&](char32_t ucs4) -> QString {
        if (own.isValid() && own.supportsCharacter(ucs4))
            return QString();
        const auto known = seen.constFind(ucs4);
        if (known != seen.constEnd())
            return *known;
        const QString family = chooser.familyFor(ucs4);
        seen.insert(ucs4, family);
        return family;
    };

    for (int i = 0; i < text.size();) {
        char32_t ucs4 = text.at(i).unicode();
        int width = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (!runs.isEmpty() && followsItsRun(ucs4)) {
            runs.last().length += width;
        } else {
            const QString face = faceOf(ucs4);
            if (!runs.isEmpty() && runs.last().fallbackFamily == face)
                runs.last().length += width;
            else
                runs.append(TextRun{i, width, face});
        }
        i += width;
    }
    return runs;
}

QList<QTextLayout::FormatRange> fallbackFormats(const QString &text, const QFont &font,
                                                const QColor &fallbackColour)
{
    QList<QTextLayout::FormatRange> formats;
    const QFont ownFont = unmergedFont(font);
    for (const TextRun &run : fallbackRuns(text, font, GlyphFallback::shared())) {
        QTextLayout::FormatRange range;
        range.start = run.start;
        range.length = run.length;
        if (run.fallbackFamily.isEmpty()) {
            range.format.setFont(ownFont);
        } else {
            QFont face = ownFont;
            face.setFamilies({run.fallbackFamily});
            range.format.setFont(face);
            if (fallbackColour.isValid())
                range.format.setForeground(fallbackColour);
        }
        formats.append(range);
    }
    return formats;
}

} // namespace quillary
