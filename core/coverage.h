#ifndef QUILLARY_COVERAGE_H
#define QUILLARY_COVERAGE_H

#include "familyface.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace quillary {

// The languages and characters that font families cover, as fontconfig recorded them in its
// cache (each face's FC_LANG and FC_CHARSET), joined per family: a family covers a language or
// a character when any of its faces does. Nothing is drawn or measured, so reading it for tens
// of thousands of families is one walk over fontconfig's font sets.
//
// Families are addressed by entries, looked up once per list build (entriesOf), so that a
// filter over every row never hashes a name. A family fontconfig does not know (a generic name
// such as "Sans Serif", a family the toolkit lists from elsewhere, any family on a platform
// without fontconfig) has the entry UnknownEntry: its coverage is unknown, and every filter
// lets it through rather than hide it silently.
//
// Language keys are fontconfig's language tags, except that Chinese is keyed the way people
// mean it: "zh-cn" for simplified (fontconfig's zh-cn and zh-sg) and "zh-tw" for traditional
// (zh-tw, zh-hk and zh-mo).
class FontCoverage
{
public:
    static constexpr int UnknownEntry = -1;

    FontCoverage();
    ~FontCoverage();
    FontCoverage(const FontCoverage &) = delete;
    FontCoverage &operator=(const FontCoverage &) = delete;

    // Reads fontconfig's font sets when nothing is read yet. Needs the application object;
    // call it after QFontDatabase::families(), which makes the toolkit register its
    // application fonts with fontconfig.
    void ensureRead();
    // Forgets what was read; call it whenever the font database changes.
    void invalidate();

    // The entry of each family name as the font database lists it ("Name" or "Name [foundry]").
    QList<int> entriesOf(const QStringList &families);
    int entryOf(const QString &family);

    // The language keys the entry covers, in key order; empty for UnknownEntry.
    QStringList languagesOf(int entry) const;

    // The faces registered under the entry's family, in fontconfig's order (system fonts, then
    // the application's); empty for UnknownEntry. The list holds what fontconfig knows and
    // opens no file, so the window can hand it to a reader on another thread.
    QList<FamilyFace> facesOf(int entry) const;

    // Every language at least one of the entries covers, with the number of entries covering
    // it, most first (equal counts in key order). Unknown entries count for none.
    QList<std::pair<QString, int>> languageCounts(const QList<int> &entries) const;

    // One flag per entry: covers the language. Unknown entries are let through.
    QList<bool> covering(const QList<int> &entries, const QString &language) const;

    // One flag per entry: a face of the family has every character of text (line breaks and
    // other control characters excepted). Unknown entries are let through.
    QList<bool> drawing(const QList<int> &entries, const QString &text) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The language key's name in its own language, as QLocale gives it, its first letter
// capitalised ("English", "Русский", "日本語"); "简体中文" and "繁體中文" for the two Chinese
// keys. A key QLocale does not know is returned as it is.
QString languageDisplayName(const QString &key);

// The key of an interface language code ("zh_CN" -> "zh-cn", "zh_TW" -> "zh-tw",
// "en_US" -> "en").
QString languageKeyOf(const QString &interfaceLanguage);

} // namespace quillary

#endif // QUILLARY_COVERAGE_H
