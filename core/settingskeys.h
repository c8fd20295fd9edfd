#ifndef QUILLARY_SETTINGSKEYS_H
#define QUILLARY_SETTINGSKEYS_H

#include <QLatin1StringView>

// Every settings scope and key the program reads or writes. The names are part of the stored
// files' format: changing one loses what users have saved.
namespace quillary::settings {

// Window, preview, language, tags and favourites.
inline constexpr QLatin1StringView Organization("Brackwater");
inline constexpr QLatin1StringView Application("DaziZevirad");

// The language recorded by each switch, read once early in start-up.
inline constexpr QLatin1StringView LanguageOrganization("Quillary");
inline constexpr QLatin1StringView LanguageApplication("Quillary");

inline constexpr QLatin1StringView WindowGeometry("window/geometry");
inline constexpr QLatin1StringView Language("language");
inline constexpr QLatin1StringView PreviewLastText("preview/lastText");
inline constexpr QLatin1StringView PreviewFontSize("preview/fontSize");
// The preview's size on a first start, after a reset and for the default-size command.
inline constexpr int DefaultPreviewFontSize = 24;
inline constexpr QLatin1StringView PreviewPresetIndex("preview/presetIndex");
// The preview's mode: "sample" (the default) or "waterfall".
inline constexpr QLatin1StringView PreviewMode("preview/mode");
// The language filter's choice: empty for every language, ":sample" for the families that draw
// the sample text, otherwise a language key (core/coverage.h).
inline constexpr QLatin1StringView PreviewLanguageFilter("preview/languageFilter");
// The property filter's choice: 0 for every family, otherwise a property's value
// (core/fontmetadata.h FontProperty).
inline constexpr QLatin1StringView PreviewPropertyFilter("preview/propertyFilter");

inline constexpr QLatin1StringView FontTags("fontTags");
inline constexpr QLatin1StringView FontTagsFont("font");
inline constexpr QLatin1StringView FontTagsTags("tags");
inline constexpr QLatin1StringView Favorites("favorites");

// Whether installing also copies the font into the user's font folder for every program.
inline constexpr QLatin1StringView InstallForAllPrograms("fonts/installForAllPrograms");

// Whether the font list draws each family's name in the family's own face (on by default).
inline constexpr QLatin1StringView OwnFontNames("list/ownFontNames");

} // namespace quillary::settings

#endif
