/*
 * Maps language keys to ISO 15924 script codes through ICU's likely subtags, orders those scripts
 * and gives their display names, and orders language keys for the languages line. The
 * commonScripts table serves twice: a script's index there is its sort rank, and its entry holds
 * the translatable name. The three Han entries carry no name and are merged into one display name
 * that tells simplified, traditional or both.
 */
#include "languagescripts.h"

#include "codenames.h"
#include "coverage.h"

#include <QCollator>
#include <QCoreApplication>
#include <QSet>

#include <unicode/uloc.h>
#include <unicode/uscript.h>

#include <algorithm>

namespace quillary {

namespace {

// The common scripts, in the order the languages line names them.
const CodeName commonScripts[] = {
    {"Latn", QT_TRANSLATE_NOOP("MainWindow", "拉丁字母")},
    {"Cyrl", QT_TRANSLATE_NOOP("MainWindow", "西里尔字母")},
    {"Grek", QT_TRANSLATE_NOOP("MainWindow", "希腊字母")},
    {"Hans", nullptr},
    {"Hant", nullptr},
    {"Hani", nullptr},
    {"Kana", QT_TRANSLATE_NOOP("MainWindow", "假名")},
    {"Hang", QT_TRANSLATE_NOOP("MainWindow", "谚文")},
    {"Arab", QT_TRANSLATE_NOOP("MainWindow", "阿拉伯字母")},
    {"Hebr", QT_TRANSLATE_NOOP("MainWindow", "希伯来字母")},
    {"Deva", QT_TRANSLATE_NOOP("MainWindow", "天城文")},
    {"Beng", QT_TRANSLATE_NOOP("MainWindow", "孟加拉文")},
    {"Taml", QT_TRANSLATE_NOOP("MainWindow", "泰米尔文")},
    {"Thai", QT_TRANSLATE_NOOP("MainWindow", "泰文")},
    {"Laoo", QT_TRANSLATE_NOOP("MainWindow", "老挝文")},
    {"Khmr", QT_TRANSLATE_NOOP("MainWindow", "高棉文")},
    {"Mymr", QT_TRANSLATE_NOOP("MainWindow", "缅甸文")},
    {"Tibt", QT_TRANSLATE_NOOP("MainWindow", "藏文")},
    {"Mong", QT_TRANSLATE_NOOP("MainWindow", "蒙古文")},
    {"Armn", QT_TRANSLATE_NOOP("MainWindow", "亚美尼亚字母")},
    {"Geor", QT_TRANSLATE_NOOP("MainWindow", "格鲁吉亚字母")},
    {"Ethi", QT_TRANSLATE_NOOP("MainWindow", "埃塞俄比亚文")},
};

// The script's index in commonScripts, used as its rank; callers treat a negative value as a
// script outside the table.
int commonRank(const QString &script)
{
    return rowOfCode(commonScripts, script);
}

QString translated(const char *text)
{
    return QCoreApplication::translate("MainWindow", text);
}

// ICU's long name for a script code, with underscores turned into spaces; any failure gives the
// code itself back, so a name always comes out.
QString icuScriptName(const QString &code)
{
    UErrorCode status = U_ZERO_ERROR;
    UScriptCode script = USCRIPT_INVALID_CODE;
    // Room for one code only: a name that ICU maps to several scripts yields just the first.
    const int found = uscript_getCode(code.toLatin1().constData(), &script, 1, &status);
    if (U_FAILURE(status) || found < 1 || script == USCRIPT_INVALID_CODE)
        return code;
    const char *name = uscript_getName(script);
    return name ? QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char(' ')) : code;
}

} // namespace

// The two Chinese keys map straight to Hans and Hant; every other key goes through ICU.
QStringList scriptsOfLanguage(const QString &key)
{
    if (key == QLatin1String("zh-cn"))
        return {QStringLiteral("Hans")};
    if (key == QLatin1String("zh-tw"))
        return {QStringLiteral("Hant")};
    // Keys use "-", ICU locale IDs use "_": "sr-latn" becomes "sr_latn".
    QByteArray locale = key.toLatin1().replace('-', '_');
    // fontconfig's tags for scripts of no language ("und-zsye").
    char full[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    // Adds the likely script and region, so that a bare "ru" gains a script part for
    // uloc_getScript to read.
    uloc_addLikelySubtags(locale.constData(), full, ULOC_FULLNAME_CAPACITY, &status);
    if (U_FAILURE(status))
        return {};
    char script[ULOC_SCRIPT_CAPACITY] = {};
    uloc_getScript(full, script, ULOC_SCRIPT_CAPACITY, &status);
    // A key to which ICU gives no script yields no scripts at all.
    if (U_FAILURE(status) || !script[0])
        return {};
    const QString code = QString::fromLatin1(script);
    // Jpan and Kore are split into the table's own entries, so that they are ranked and named like
    // the rest: Japanese gives Kana and Hani.
    if (code == QLatin1String("Jpan"))
        return {QStringLiteral("Kana"), QStringLiteral("Hani")};
    if (code == QLatin1String("Kore"))
        return {QStringLiteral("Hang")};
    if (code == QLatin1String("Hrkt"))
        return {QStringLiteral("Kana")};
    return {code};
}

// Collects each script once across all keys, then sorts them.
QStringList scriptsOfLanguages(const QStringList &keys)
{
    QSet<QString> seen;
    QStringList scripts;
    for (const QString &key : keys) {
        for (const QString &script : scriptsOfLanguage(key)) {
            if (!seen.contains(script)) {
                seen.insert(script);
                scripts.append(script);
            }
        }
    }
    // Common scripts come first, in table order, then the others by code: {Thai, Zyyy, Latn} sorts
    // to Latn (rank 0), Thai (rank 13), Zyyy.
    std::sort(scripts.begin(), scripts.end(), [](const QString &a, const QString &b) {
        const int rankA = commonRank(a);
        const int rankB = commonRank(b);
        // Exactly one of the two is common, and that one goes first.
        if ((rankA < 0) != (rankB < 0))
            return rankA >= 0;
        if (rankA >= 0)
            return rankA < rankB;
        return a < b;
    });
    return scripts;
}

// The Han entries share one name, written at the first of them and skipped afterwards; which name
// depends on whether Hans, Hant or both are in the list. {Hans, Hani} thus gives one name, the
// simplified one.
QStringList scriptDisplayNames(const QStringList &scripts)
{
    const bool simplified = scripts.contains(QLatin1String("Hans"));
    const bool traditional = scripts.contains(QLatin1String("Hant"));
    QStringList names;
    bool hanNamed = false;
    for (const QString &script : scripts) {
        const int rank = commonRank(script);
        // Entries of the table with no name are exactly the Han ones.
        if (rank >= 0 && !commonScripts[rank].name) {
            if (hanNamed)
                continue;
            hanNamed = true;
            if (simplified && traditional)
                names << QCoreApplication::translate("MainWindow", "汉字（简体/繁体）");
            else if (simplified)
                names << QCoreApplication::translate("MainWindow", "汉字（简体）");
            else if (traditional)
                names << QCoreApplication::translate("MainWindow", "汉字（繁体）");
            else
                names << QCoreApplication::translate("MainWindow", "汉字");
            continue;
        }
        // Other common scripts get their translated table name; anything outside the table gets
        // ICU's name.
        names << (rank >= 0 ? translated(commonScripts[rank].name) : icuScriptName(script));
    }
    return names;
}

// Sorts language keys by rank, then named before unnamed, then by display name, then by key.
QStringList orderedLanguages(const QStringList &keys, const QString &interfaceLanguage)
{
    // The program's interface languages, then the languages most written in the world.
    static const QStringList first = {
        QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en"),
        QStringLiteral("es"),    QStringLiteral("hi"),    QStringLiteral("ar"),
        QStringLiteral("fr"),    QStringLiteral("ru"),    QStringLiteral("pt"),
        QStringLiteral("bn"),    QStringLiteral("ja"),    QStringLiteral("de"),
        QStringLiteral("ko"),    QStringLiteral("id")};
    const QString own = languageKeyOf(interfaceLanguage);
    // The interface language's own key ranks -1, ahead of the list; each listed key ranks by its
    // position in it; every other key shares the rank just past the list. With own key "en", the
    // keys {de, xx, fr, en} sort to en, fr, de, xx.
    const auto rankOf = [&](const QString &key) {
        if (key == own)
            return -1;
        const qsizetype index = first.indexOf(key);
        return index < 0 ? int(first.size()) : int(index);
    };

    struct Entry
    {
        int rank;
        bool named;
        QString name;
        QString key;
    };
    QList<Entry> entries;
    entries.reserve(keys.size());
    for (const QString &key : keys) {
        const QString name = languageDisplayName(key);
        // named is false when languageDisplayName gives the key itself back; such keys follow the
        // named ones of the same rank.
        entries.append({rankOf(key), name != key, name, key});
    }
    // Names compare under English collation; equal names fall back to the key, so any two distinct
    // keys have a fixed order.
    QCollator collator{QLocale(QLocale::English)};
    std::sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.named != b.named)
            return a.named;
        const int byName = collator.compare(a.name, b.name);
        if (byName != 0)
            return byName < 0;
        return a.key < b.key;
    });
    QStringList ordered;
    ordered.reserve(entries.size());
    for (const Entry &entry : std::as_const(entries))
        ordered << entry.key;
    return ordered;
}

} // namespace quillary
