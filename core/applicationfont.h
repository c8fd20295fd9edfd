#ifndef QUILLARY_APPLICATIONFONT_H
#define QUILLARY_APPLICATIONFONT_H

#include <QFont>
#include <QSet>
#include <QString>

namespace quillary {

// The real family that the toolkit falls back to for font, when font's family is a generic name
// of the font database ("Sans Serif", "Serif", "Monospace") or a name it does not list; empty
// when font already names a listed family or the answer cannot be had cheaply (a font database
// other than fontconfig's). Needs the application object.
QString fallbackFamilyFor(const QFont &font);

// Whether family is one of the font database's generic names, which have no face of their own.
bool isGenericFamilyName(const QString &family);

// The family fontconfig ranks first for font, with the same pattern the toolkit's fallback
// list is sorted by; empty without fontconfig. Whether the toolkit lists that family is not
// checked (fallbackFamilyFor does).
QString fontconfigBestFamily(const QFont &font);

// Makes that real family the application font's family, keeping its size and everything else.
//
// With a generic name as the application font, the first text layout resolves it by checking
// each of fontconfig's fallback families against every listed family, which costs seconds with
// tens of thousands of families. The family it ends with is the one fontconfig's best match
// names, so naming it up front shows the same font without the search. Call it once, after the
// application object and before the first window.
void pinApplicationFont();

// A family whose own face writes the interface language languageCode ("zh_CN", "zh_TW",
// "en_US"): empty when font's own face already does, or when no installed family does (or the
// font database is not fontconfig's). Chinese needs Chinese glyphs whatever the desktop's
// locale; among the families that have them, those fontconfig counts as written for that
// language come first.
//
// The families of fontconfig's configuration are chosen from first, not the process's
// application fonts: those come and go (a session's installs are uninstalled, and the files of
// families disabled for every program are registered only to preview them); only when no
// configured family writes the language is an application font taken. font's own face does
// not count when its family is one of avoided (disabled families), unless nothing else writes
// the language.
QString interfaceFamilyFor(const QFont &font, const QString &languageCode,
                           const QSet<QString> &avoided = {});

// Gives the application font a family that writes languageCode, when its own face does not,
// keeping its size and everything else. The toolkit would otherwise draw every interface text
// the font lacks through its own glyph fallback, which checks every installed family against
// every other. Call it whenever the interface language changes, and with the disabled families as
// avoided whenever they change.
void fitApplicationFontToLanguage(const QString &languageCode, const QSet<QString> &avoided = {});

} // namespace quillary

#endif // QUILLARY_APPLICATIONFONT_H
