#include "applicationfont.h"

#include "fontfilemetrics.h"
#include "glyphfallback.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QStringList>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "fontconfigmatch.h"
#endif

namespace quillary {

#ifdef QUILLARY_HAVE_FONTCONFIG
namespace {

// fontconfig's generic family for the font's style hint (a fixed-pitch font without one counts
// as a typewriter font); null when the hint names none.
const char *genericFamilyFor(const QFont &font)
{
    QFont::StyleHint hint = font.styleHint();
    if (hint == QFont::AnyStyle && font.fixedPitch())
        hint = QFont::TypeWriter;
    switch (hint) {
    case QFont::SansSerif: return "sans-serif";
    case QFont::Serif: return "serif";
    case QFont::TypeWriter:
    case QFont::Monospace: return "monospace";
    case QFont::Cursive: return "cursive";
    case QFont::Fantasy: return "fantasy";
    default: return nullptr;
    }
}

// The family fontconfig ranks first for the same pattern the toolkit's fallback list is sorted
// by: the family, its slant, the default language and the generic family of a style hint. The
// first font of that sorted list is fontconfig's best match.
QString fontconfigFamilyFor(const QFont &font)
{
    FcPattern *pattern = FcPatternCreate();
    if (!pattern)
        return QString();
    const QByteArray family = font.family().toUtf8();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.constData()));
    const int slant = font.style() == QFont::StyleItalic    ? FC_SLANT_ITALIC
                      : font.style() == QFont::StyleOblique ? FC_SLANT_OBLIQUE
                                                            : FC_SLANT_ROMAN;
    FcPatternAddInteger(pattern, FC_SLANT, slant);

    FcPattern *dummy = FcPatternCreate();
    FcDefaultSubstitute(dummy);
    FcChar8 *lang = nullptr;
    if (FcPatternGetString(dummy, FC_LANG, 0, &lang) == FcResultMatch)
        FcPatternAddString(pattern, FC_LANG, lang);
    FcPatternDestroy(dummy);

    FcPattern *match = fontconfigBestMatch(pattern, genericFamilyFor(font));
    if (!match)
        return QString();
    FcChar8 *name = nullptr;
    QString best;
    if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
        best = QString::fromUtf8(reinterpret_cast<const char *>(name));
    FcPatternDestroy(match);
    return best;
}

} // namespace
#endif

bool isGenericFamilyName(const QString &family)
{
    return family.compare(QLatin1String("Sans Serif"), Qt::CaseInsensitive) == 0
           || family.compare(QLatin1String("Serif"), Qt::CaseInsensitive) == 0
           || family.compare(QLatin1String("Monospace"), Qt::CaseInsensitive) == 0;
}

QString fontconfigBestFamily(const QFont &font)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    if (!toolkitUsesFontconfig())
        return QString();
    return fontconfigFamilyFor(font);
#else
    Q_UNUSED(font);
    return QString();
#endif
}

QString fallbackFamilyFor(const QFont &font)
{
#ifdef QUILLARY_HAVE_FONTCONFIG
    if (!toolkitUsesFontconfig())
        return QString();
    const QString requested = font.family();
    const QStringList listed = QFontDatabase::families();
    if (!isGenericFamilyName(requested) && listed.contains(requested, Qt::CaseInsensitive))
        return QString();
    const QString best = fontconfigFamilyFor(font);
    // The toolkit skips the requested name itself and any name it does not list; then the
    // answer is further down fontconfig's list, which is not worth sorting for.
    if (best.isEmpty() || best.compare(requested, Qt::CaseInsensitive) == 0)
        return QString();
    for (const QString &family : listed) {
        if (family.compare(best, Qt::CaseInsensitive) == 0)
            return family;
    }
    return QString();
#else
    Q_UNUSED(font);
    return QString();
#endif
}

void pinApplicationFont()
{
    const QFont font = QGuiApplication::font();
    const QString family = fallbackFamilyFor(font);
    if (family.isEmpty())
        return;
    QFont pinned = font;
    pinned.setFamilies({family});
    QGuiApplication::setFont(pinned);
}

namespace {

// Characters every text of the language needs; a face without them cannot write it.
QString languageSample(const QString &languageCode)
{
    if (languageCode.startsWith(QLatin1String("zh")))
        return QStringLiteral("中文");
    return QStringLiteral("Aa");
}

bool ownFaceWrites(const QFont &font, const QString &sample)
{
    const QRawFont raw = QRawFont::fromFont(unmergedFont(font));
    if (!raw.isValid())
        return false;
    for (const QChar c : sample) {
        if (!raw.supportsCharacter(c))
            return false;
    }
    return true;
}


} // namespace

QString interfaceFamilyFor(const QFont &font, const QString &languageCode,
                           const QSet<QString> &avoided)
{
    const QString sample = languageSample(languageCode);
    const bool avoidedFace = !avoided.isEmpty() && avoided.contains(QFontInfo(font).family());
    if (!avoidedFace && ownFaceWrites(font, sample))
        return QString();
    if (!toolkitUsesFontconfig())
        return QString();
    QList<char32_t> characters;
    for (const QChar c : sample)
        characters.append(c.unicode());
    const auto writes = [&](const QString &family) {
        return ownFaceWrites(QFont(QStringList{family}), sample);
    };
    const auto enabledWrites = [&](const QString &family) {
        return !avoided.contains(family) && writes(family);
    };
    const QString configured =
        fontconfigFamilyWith(characters, languageCode, "sans-serif", enabledWrites, true);
    if (!configured.isEmpty())
        return configured;
    // No family of the configuration writes the language (its last one was disabled): a face
    // of the process's own registrations is better than none, since without one the toolkit's
    // glyph fallback checks every installed family against every other.
    if (avoidedFace && ownFaceWrites(font, sample))
        return QString();
    return fontconfigFamilyWith(characters, languageCode, "sans-serif", writes, false);
}

void fitApplicationFontToLanguage(const QString &languageCode, const QSet<QString> &avoided)
{
    const QFont font = QGuiApplication::font();
    const QString family = interfaceFamilyFor(font, languageCode, avoided);
    if (family.isEmpty())
        return;
    QFont fitted = font;
    fitted.setFamilies({family});
    QGuiApplication::setFont(fitted);
}

} // namespace quillary
