#ifndef QUILLARY_LANGUAGESCRIPTS_H
#define QUILLARY_LANGUAGESCRIPTS_H

#include <QString>
#include <QStringList>

// The scripts that languages are written in, and the order in which languages are offered.
// Language keys are FontCoverage's (fontconfig's tags, "zh-cn" and "zh-tw" for Chinese).
namespace quillary {

// The ISO 15924 codes of the scripts a language key is written in, from ICU's likely subtags
// ("ru" -> "Cyrl", "pa-pk" -> "Arab", "zh-cn" -> "Hans", "zh-tw" -> "Hant"). Japanese gives
// "Kana" and "Hani", Korean "Hang". Empty when ICU knows no script for the key.
QStringList scriptsOfLanguage(const QString &key);

// The scripts of all the keys, each once: the common scripts in a fixed order (Latin, Cyrillic,
// Greek, Han, kana, Hangul, Arabic, Hebrew, then the scripts of South and South-East Asia and
// the rest of the table), then the others by code.
QStringList scriptsOfLanguages(const QStringList &keys);

// The names of scripts (as scriptsOfLanguages gives them) in the interface language: our own
// translated names for the common scripts, ICU's English name for the others. Han is named once
// with the variants present ("汉字（简体/繁体）"; "汉字" when only Japanese brings it).
// Uses the installed translator (context "MainWindow").
QStringList scriptDisplayNames(const QStringList &scripts);

// keys as the language filter and the language tooltip list them: the interface language
// (interfaceLanguage is a code such as "zh_CN"), then the program's other interface languages
// and the most written languages of the world in a fixed order, then the rest by their displayed
// name (languageDisplayName), keys that no name is known for last.
QStringList orderedLanguages(const QStringList &keys, const QString &interfaceLanguage);

} // namespace quillary

#endif // QUILLARY_LANGUAGESCRIPTS_H
