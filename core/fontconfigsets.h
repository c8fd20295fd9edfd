#ifndef QUILLARY_FONTCONFIGSETS_H
#define QUILLARY_FONTCONFIGSETS_H

// For core units built with fontconfig (QUILLARY_HAVE_FONTCONFIG) only: the walk over the font
// sets the toolkit's font database populates from.

#include <QString>

#include <fontconfig/fontconfig.h>

namespace quillary {

// Calls visit(pattern, fromApplication) for every face of fontconfig's current configuration:
// first the system set, then the application set (the fonts the toolkit added itself). Call it
// after QFontDatabase::families(), which makes the toolkit register its application fonts with
// fontconfig.
template <typename Visit>
void forEachFontconfigFace(Visit visit)
{
    FcConfig *config = FcConfigGetCurrent();
    for (FcSetName setName : {FcSetSystem, FcSetApplication}) {
        FcFontSet *set = FcConfigGetFonts(config, setName);
        if (!set)
            continue;
        for (int i = 0; i < set->nfont; ++i)
            visit(set->fonts[i], setName == FcSetApplication);
    }
}

// The n-th string value of object in pattern; a null string when there is none.
inline QString fontconfigString(FcPattern *pattern, const char *object, int n)
{
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

} // namespace quillary

#endif // QUILLARY_FONTCONFIGSETS_H
