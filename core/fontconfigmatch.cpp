/*
 * Wraps fontconfig calls for picking a font that covers given characters. A pattern from
 * fontconfigCharacterPattern can be passed to fontconfigBestMatch, which consumes it and returns a
 * match the caller owns; fontconfigHasAll then checks coverage on that match and
 * fontconfigListedFamily picks one of its family names that the toolkit lists. The whole unit is
 * built only with QUILLARY_HAVE_FONTCONFIG.
 */
#ifdef QUILLARY_HAVE_FONTCONFIG

#include "fontconfigmatch.h"

#include <QFontDatabase>

namespace quillary {

FcPattern *fontconfigBestMatch(FcPattern *pattern, const char *weakFamily,
                               bool configuredFontsOnly)
{
    if (!pattern)
        return nullptr;
    if (weakFamily) {
        FcValue family;
        family.type = FcTypeString;
        family.u.s = reinterpret_cast<const FcChar8 *>(weakFamily);
        // Appended after the pattern's own families with a weak binding, so it only breaks ties.
        FcPatternAddWeak(pattern, FC_FAMILY, family, FcTrue);
    }
    // The configuration's rules see the pattern before defaults fill in its missing values;
    // matching uses the result.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcPattern *match = nullptr;
    if (configuredFontsOnly) {
        // Only the system set takes part here, so the application fonts are left out.
        FcFontSet *sets[] = {FcConfigGetFonts(nullptr, FcSetSystem)};
        if (sets[0])
            match = FcFontSetMatch(nullptr, sets, 1, pattern, &result);
    } else {
        match = FcFontMatch(nullptr, pattern, &result);
    }
    // The pattern is destroyed on every path past the null check; match stays null when nothing
    // matched.
    FcPatternDestroy(pattern);
    return match;
}

FcPattern *fontconfigCharacterPattern(const QList<char32_t> &characters,
                                      const QString &languageCode)
{
    FcPattern *pattern = FcPatternCreate();
    FcCharSet *wanted = FcCharSetCreate();
    // When only one allocation succeeded, that one is freed before returning null.
    if (!pattern || !wanted) {
        if (pattern)
            FcPatternDestroy(pattern);
        if (wanted)
            FcCharSetDestroy(wanted);
        return nullptr;
    }
    for (const char32_t ucs4 : characters)
        FcCharSetAddChar(wanted, ucs4);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern keeps its own reference to the set, so ours is released here.
    FcCharSetDestroy(wanted);
    if (!languageCode.isEmpty()) {
        // fontconfig's name of an interface language: "zh_CN" -> "zh-cn".
        const QByteArray lang =
            languageCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-')).toUtf8();
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang.constData()));
    }
    return pattern;
}

bool fontconfigHasAll(FcPattern *font, const QList<char32_t> &characters)
{
    FcCharSet *has = nullptr;
    // A font without a character set counts as lacking everything; an empty list of characters
    // gives true.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &has) != FcResultMatch || !has)
        return false;
    for (const char32_t ucs4 : characters) {
        if (!FcCharSetHasChar(has, ucs4))
            return false;
    }
    return true;
}

QString fontconfigListedFamily(FcPattern *font,
                               const std::function<bool(const QString &)> &accepts)
{
    FcChar8 *name = nullptr;
    // Walks the family values by index until none are left; a font listing a local name first and
    // a Latin one second returns the second when only that is listed.
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        const QString family = QString::fromUtf8(reinterpret_cast<const char *>(name));
        if (QFontDatabase::hasFamily(family) && accepts(family))
            return family;
    }
    return QString();
}

} // namespace quillary

#endif
