#ifdef QUILLARY_HAVE_FONTCONFIG

#include "fontconfigmatch.h"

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
        FcPatternAddWeak(pattern, FC_FAMILY, family, FcTrue);
    }
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultMatch;
    FcPattern *match = nullptr;
    if (configuredFontsOnly) {
        FcFontSet *sets[] = {FcConfigGetFonts(nullptr, FcSetSystem)};
        if (sets[0])
            match = FcFontSetMatch(nullptr, sets, 1, pattern, &result);
    } else {
        match = FcFontMatch(nullptr, pattern, &result);
    }
    FcPatternDestroy(pattern);
    return match;
}

} // namespace quillary

#endif
