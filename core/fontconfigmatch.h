#ifndef QUILLARY_FONTCONFIGMATCH_H
#define QUILLARY_FONTCONFIGMATCH_H

// Only for core sources built with fontconfig (QUILLARY_HAVE_FONTCONFIG).
#include <fontconfig/fontconfig.h>

#include <QString>

namespace quillary {

// fontconfig's best match for pattern, ranked as the toolkit ranks its own lists: weakFamily
// (when not null, for example "sans-serif") is added as a weak family, so that it only decides
// between fonts the pattern's own values leave equal, and the configuration's and the default
// substitutions are applied before matching. Takes pattern and destroys it; the caller destroys
// the match. Null when pattern is null or nothing matches. With configuredFontsOnly, only the
// fonts of the configuration take part, not the process's application fonts.
FcPattern *fontconfigBestMatch(FcPattern *pattern, const char *weakFamily,
                               bool configuredFontsOnly = false);

// A family name as fontconfig compares family names: without case and blanks.
inline QString fontconfigFamilyKey(const QString &family)
{
    QString key = family.toCaseFolded();
    key.remove(QLatin1Char(' '));
    return key;
}

} // namespace quillary

#endif // QUILLARY_FONTCONFIGMATCH_H
