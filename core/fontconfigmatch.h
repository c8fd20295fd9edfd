#ifndef QUILLARY_FONTCONFIGMATCH_H
#define QUILLARY_FONTCONFIGMATCH_H

// Only for core sources built with fontconfig (QUILLARY_HAVE_FONTCONFIG).
#include <fontconfig/fontconfig.h>

#include <QList>
#include <QString>

#include <functional>

namespace quillary {

// fontconfig's best match for pattern, ranked as the toolkit ranks its own lists: weakFamily
// (when not null, for example "sans-serif") is added as a weak family, so that it only decides
// between fonts the pattern's own values leave equal, and the configuration's and the default
// substitutions are applied before matching. Takes pattern and destroys it; the caller destroys
// the match. Null when pattern is null or nothing matches. With configuredFontsOnly, only the
// fonts of the configuration take part, not the process's application fonts.
FcPattern *fontconfigBestMatch(FcPattern *pattern, const char *weakFamily,
                               bool configuredFontsOnly = false);

// A pattern asking for every one of characters, for the interface language languageCode
// ("zh_CN"; none when empty). The caller owns it; null when fontconfig cannot allocate it.
FcPattern *fontconfigCharacterPattern(const QList<char32_t> &characters,
                                      const QString &languageCode);

// Whether font (a match or a sorted font) has every one of characters.
bool fontconfigHasAll(FcPattern *font, const QList<char32_t> &characters);

// The first of font's family names that the toolkit lists and that accepts takes; empty when
// none. A font may carry its family in several languages and the toolkit lists one of them:
// asking it for a name it does not list would send it searching every family.
QString fontconfigListedFamily(FcPattern *font,
                               const std::function<bool(const QString &)> &accepts);

// A family name as fontconfig compares family names: without case and blanks.
inline QString fontconfigFamilyKey(const QString &family)
{
    QString key = family.toCaseFolded();
    key.remove(QLatin1Char(' '));
    return key;
}

} // namespace quillary

#endif // QUILLARY_FONTCONFIGMATCH_H
