/*
 * Tells which languages and characters each installed family covers, as fontconfig describes the
 * faces the toolkit registered. Private::read walks every registration once and merges the faces
 * of one family name into a Family entry holding its faces, the union of their character sets and
 * an id into a table of distinct language bit sets. Callers turn family names into entry numbers
 * with entryOf or entriesOf, which read on first use, and pass those numbers to languagesOf,
 * facesOf, languageCounts, covering and drawing. invalidate drops the read so the next lookup
 * reads again. Without fontconfig every name is UnknownEntry and every filter lets every family
 * through.
 */
#include "coverage.h"

#include "fontfilemetrics.h"

#include <QBitArray>
#include <QChar>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QLocale>

#include <algorithm>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include "fontconfigsets.h"
#endif

namespace quillary {

namespace {

// Chinese as people choose it: by script, whatever the region's own tag.
QString keyOfFontconfigLanguage(const QString &lang)
{
    // For example "zh-sg" becomes "zh-cn" and "zh-hk" becomes "zh-tw"; any other tag, such as
    // "pt-br", is returned as it is.
    if (lang == QLatin1String("zh-cn") || lang == QLatin1String("zh-sg"))
        return QStringLiteral("zh-cn");
    if (lang == QLatin1String("zh-tw") || lang == QLatin1String("zh-hk")
        || lang == QLatin1String("zh-mo"))
        return QStringLiteral("zh-tw");
    return lang;
}

} // namespace

QString languageKeyOf(const QString &interfaceLanguage)
{
    // "pt_BR" becomes "pt-br" and then "pt"; "zh_HK" becomes "zh-hk" and then "zh-tw", so only
    // Chinese keys keep a part after the dash.
    const QString lower = interfaceLanguage.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (lower.startsWith(QLatin1String("zh-")))
        return keyOfFontconfigLanguage(lower);
    return lower.section(QLatin1Char('-'), 0, 0);
}

namespace {

QString localeLanguageName(const QString &key)
{
    // The two Chinese keys stand for a script, not a region, so they get fixed native names
    // instead of a locale's.
    if (key == QLatin1String("zh-cn"))
        return QStringLiteral("简体中文");
    if (key == QLatin1String("zh-tw"))
        return QStringLiteral("繁體中文");
    const QString language = key.section(QLatin1Char('-'), 0, 0);
    const QString region = key.section(QLatin1Char('-'), 1);
    const QLocale::Language known = QLocale::codeToLanguage(language);
    // A code QLocale does not know is shown as the key itself.
    if (known == QLocale::AnyLanguage || known == QLocale::C)
        return key;
    QLocale::Territory territory = QLocale::AnyTerritory;
    if (!region.isEmpty())
        territory = QLocale::codeToTerritory(region);
    const QLocale locale(known, territory);
    // Without data for the language QLocale falls back to another one; its name would lie.
    if (locale.language() != known)
        return key;
    QString name = locale.nativeLanguageName();
    if (region.isEmpty()) {
        // The default locale's name may be a regional variant's ("American English", "español
        // de España"); the plain language is the shortest name any of its locales gives.
        const QList<QLocale> all =
            QLocale::matchingLocales(known, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale &other : all) {
            const QString otherName = other.nativeLanguageName();
            // Keeps the shortest non-empty native name among all locales of the language.
            if (!otherName.isEmpty() && otherName.size() < name.size())
                name = otherName;
        }
    }
    if (name.isEmpty())
        return key;
    // Only the first letter is raised, using the locale's own case rules.
    name.replace(0, 1, locale.toUpper(name.left(1)));
    if (!region.isEmpty()) {
        // The territory's native name is used only when the locale really is that territory;
        // otherwise the region code in capitals, such as "BR", stands in its place.
        const QString place = territory != QLocale::AnyTerritory && locale.territory() == territory
                                  ? locale.nativeTerritoryName()
                                  : region.toUpper();
        name += QStringLiteral(" (%1)").arg(place.isEmpty() ? region.toUpper() : place);
    }
    return name;
}

} // namespace

QString languageDisplayName(const QString &key)
{
    // Asked for every language of the filter at every list build; QLocale's look-ups are not.
    static QHash<QString, QString> known;
    // Native names do not depend on the interface language, so cached names never go stale.
    const auto cached = known.constFind(key);
    if (cached != known.cend())
        return *cached;
    const QString name = localeLanguageName(key);
    known.insert(key, name);
    return name;
}

#ifdef QUILLARY_HAVE_FONTCONFIG

namespace {

QString patternText(FcPattern *pattern, const char *object, int n)
{
    // A null text when the pattern has no nth value of that object.
    FcChar8 *value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value)
        return QString();
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

FamilyFace familyFaceOf(FcPattern *pattern)
{
    FamilyFace face;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(pattern, FC_FILE, 0, &file) == FcResultMatch && file)
        face.file = QFile::decodeName(reinterpret_cast<const char *>(file));
    FcPatternGetInteger(pattern, FC_INDEX, 0, &face.index);
    face.style = patternText(pattern, FC_STYLE, 0);
    // A variable font's whole face carries ranges here, which an integer query refuses.
    int value = 0;
    if (FcPatternGetInteger(pattern, FC_WEIGHT, 0, &value) == FcResultMatch)
        face.weight = value;
    if (FcPatternGetInteger(pattern, FC_SLANT, 0, &value) == FcResultMatch)
        face.slant = value;
    if (FcPatternGetInteger(pattern, FC_WIDTH, 0, &value) == FcResultMatch)
        face.width = value;
    FcBool variable = FcFalse;
    if (FcPatternGetBool(pattern, FC_VARIABLE, 0, &variable) == FcResultMatch)
        face.variable = variable;
    if (FcPatternGetInteger(pattern, FC_SPACING, 0, &value) == FcResultMatch)
        face.monospaced = value == FC_MONO || value == FC_CHARCELL;
    return face;
}

} // namespace

struct FontCoverage::Private
{
    struct Family
    {
        int languages = 0; // index into languageSets
        // Owned by the entry: copied or created in addFace, replaced by unions there, destroyed in
        // release.
        FcCharSet *characters = nullptr;
        QList<FamilyFace> faces;
    };

    ~Private() { release(); }

    // Frees the character sets and empties every table tied to one read. The language keys and
    // sets stay, so ids handed out earlier keep their meaning; the cache goes because its pointers
    // belong to fontconfig's patterns.
    void release()
    {
        for (const Family &family : std::as_const(families)) {
            if (family.characters)
                FcCharSetDestroy(family.characters);
        }
        families.clear();
        byName.clear();
        byFoldedName.clear();
        byFoundry.clear();
        foundriesRead = false;
        langSetCache.clear();
    }

    void read();
    void readFoundries();
    int languageSetOf(const QBitArray &bits);
    const QBitArray &bitsOf(FcLangSet *langs);
    void addFace(QHash<QString, int> &index, const QString &key, FcPattern *pattern);
    int lookUp(const QString &family);

    // One flag per entry: whether the family passes; an entry that names no family read is
    // shown, since nothing is known against it.
    template <typename Passes>
    QList<bool> eachEntry(const QList<int> &entries, Passes passes) const
    {
        QList<bool> shown;
        shown.reserve(entries.size());
        for (const int entry : entries)
            shown.append(entry < 0 || entry >= families.size() || passes(families.at(entry)));
        return shown;
    }

    bool isRead = false;
    QStringList languageKeys;
    QHash<QString, int> languageIndex;
    // Id 0 is the empty set, so a family with no languages, and Family's default of 0, both point
    // at a valid set.
    QList<QBitArray> languageSets{QBitArray()};
    QHash<QBitArray, int> languageSetIds{{QBitArray(), 0}};
    // Faces share few distinct language sets; each is turned into bits once.
    QHash<FcChar32, QList<std::pair<FcLangSet *, QBitArray>>> langSetCache;

    QList<Family> families;
    QHash<QString, int> byName;        // family name as fontconfig gives it
    QHash<QString, int> byFoldedName;  // the same, case-folded; built on the first miss
    QHash<QString, int> byFoundry;     // "family\x1ffoundry", both case-folded; built on demand
    bool foundriesRead = false;
};

int FontCoverage::Private::languageSetOf(const QBitArray &bits)
{
    // Interns a bit set: equal sets share one id, which lets languageCounts count families per set
    // instead of per family.
    const auto known = languageSetIds.constFind(bits);
    if (known != languageSetIds.cend())
        return *known;
    const int id = int(languageSets.size());
    languageSets.append(bits);
    languageSetIds.insert(bits, id);
    return id;
}

const QBitArray &FontCoverage::Private::bitsOf(FcLangSet *langs)
{
    static const QBitArray none;
    if (!langs)
        return none;
    // Faces can carry equal language sets at different addresses, so the bucket compares contents
    // with FcLangSetEqual rather than pointers.
    QList<std::pair<FcLangSet *, QBitArray>> &bucket = langSetCache[FcLangSetHash(langs)];
    for (const auto &seen : bucket) {
        if (FcLangSetEqual(seen.first, langs))
            return seen.second;
    }
    QBitArray bits;
    if (FcStrSet *tags = FcLangSetGetLangs(langs)) {
        if (FcStrList *list = FcStrListCreate(tags)) {
            while (FcChar8 *tag = FcStrListNext(list)) {
                const QString key =
                    keyOfFontconfigLanguage(QString::fromUtf8(reinterpret_cast<char *>(tag)));
                // Each key first met gets the next bit index, so languageKeys grows in the order
                // keys first appear across faces.
                int index = languageIndex.value(key, -1);
                if (index < 0) {
                    index = int(languageKeys.size());
                    languageKeys.append(key);
                    languageIndex.insert(key, index);
                }
                // A set is only as long as its highest bit: keys at indices 2 and 7 give a size of
                // 8, which is why readers check the index against size.
                if (bits.size() <= index)
                    bits.resize(index + 1);
                bits.setBit(index);
            }
            FcStrListDone(list);
        }
        FcStrSetDestroy(tags);
    }
    bucket.append({langs, bits});
    // The reference stays valid until the cache changes; addFace uses it before bitsOf is called
    // again.
    return bucket.last().second;
}

void FontCoverage::Private::addFace(QHash<QString, int> &index, const QString &key,
                                    FcPattern *pattern)
{
    FcLangSet *langs = nullptr;
    // A face without a language or character set reads as null and adds nothing of that kind.
    if (FcPatternGetLangSet(pattern, FC_LANG, 0, &langs) != FcResultMatch)
        langs = nullptr;
    FcCharSet *characters = nullptr;
    if (FcPatternGetCharSet(pattern, FC_CHARSET, 0, &characters) != FcResultMatch)
        characters = nullptr;
    const QBitArray &bits = bitsOf(langs);
    const FamilyFace face = familyFaceOf(pattern);

    const auto found = index.constFind(key);
    if (found == index.cend()) {
        // The first face sets the family's language id and character set; an empty set is created
        // when the face has none, so drawing never meets a null set.
        Family family;
        family.languages = languageSetOf(bits);
        // A reference, not a copy: the set stays valid when the toolkit clears fontconfig's
        // application fonts.
        family.characters = characters ? FcCharSetCopy(characters) : FcCharSetCreate();
        family.faces.append(face);
        index.insert(key, int(families.size()));
        families.append(family);
        return;
    }
    Family &family = families[*found];
    family.faces.append(face);
    const QBitArray &had = languageSets.at(family.languages);
    // A later face widens the languages to the union, interned anew: {en} and {en, ru} give {en,
    // ru}.
    if (!bits.isEmpty() && had != bits)
        family.languages = languageSetOf(had | bits);
    // Characters are joined only when the face brings new ones; if the union cannot be made the
    // old set stays.
    if (characters && !FcCharSetIsSubset(characters, family.characters)) {
        FcCharSet *joined = FcCharSetUnion(family.characters, characters);
        if (joined) {
            FcCharSetDestroy(family.characters);
            family.characters = joined;
        }
    }
}

namespace {

// Calls visit(name, pattern) for every family name the toolkit registers a face under: the
// first name, and each further name in the same language with a style name of its own (a
// subfamily). Names in other languages are aliases, which the list never shows.
template <typename Visit>
void forEachRegistration(Visit visit)
{
    forEachFontconfigFace([&visit](FcPattern *pattern, bool) {
        const QString family = fontconfigString(pattern, FC_FAMILY, 0);
        if (family.isNull())
            return;
        visit(family, pattern);
        const QString altFamily = fontconfigString(pattern, FC_FAMILY, 1);
        if (altFamily.isNull())
            return;
        const QString style = fontconfigString(pattern, FC_STYLE, 0);
        const QString familyLang = fontconfigString(pattern, FC_FAMILYLANG, 0);
        // k starts at 1 and reuses altFamily there; each later name takes its own style and
        // language, or the first ones when it has none.
        for (int k = 1;; ++k) {
            const QString alt = k == 1 ? altFamily : fontconfigString(pattern, FC_FAMILY, k);
            if (alt.isNull())
                break;
            QString altStyle = fontconfigString(pattern, FC_STYLE, k);
            if (altStyle.isNull())
                altStyle = style;
            QString altLang = fontconfigString(pattern, FC_FAMILYLANG, k);
            if (altLang.isNull())
                altLang = familyLang;
            // With families "Foo" and "Foo Light", both in one language, and styles "Light" and
            // "Regular", "Foo Light" is visited too; a name in another language is skipped.
            if (altLang == familyLang && altStyle != style)
                visit(alt, pattern);
        }
    });
}

} // namespace

void FontCoverage::Private::read()
{
    // Starts from empty tables, so a second read does not add faces onto the first.
    release();
    isRead = true;
    // When the toolkit draws without fontconfig nothing is read, and every lookup misses.
    if (!toolkitUsesFontconfig())
        return;
    // Asking for the families first makes the database (re)populate itself, so fontconfig's
    // application set holds what it registered.
    QFontDatabase::families();
    forEachRegistration(
        [this](const QString &family, FcPattern *pattern) { addFace(byName, family, pattern); });
}

// The toolkit lists "Name [foundry]" for a family that several foundries make; such names are
// rare, so their faces are gathered only when the list has one.
void FontCoverage::Private::readFoundries()
{
    // Set before the walk, so a walk that finds no foundries is not repeated on every later miss.
    foundriesRead = true;
    if (!toolkitUsesFontconfig())
        return;
    forEachRegistration([this](const QString &family, FcPattern *pattern) {
        const QString foundry = fontconfigString(pattern, FC_FOUNDRY, 0);
        if (foundry.isEmpty())
            return;
        // The key is built just as lookUp rebuilds it: folded family, the 0x1f separator, folded
        // foundry.
        addFace(byFoundry,
                family.toCaseFolded() + QChar(0x1f) + foundry.toCaseFolded(), pattern);
    });
}

int FontCoverage::Private::lookUp(const QString &family)
{
    // Three tries in order: the name as given, the case-folded name, then a trailing " [foundry]".
    const auto exact = byName.constFind(family);
    if (exact != byName.cend())
        return *exact;
    // The font database finds families without regard to case.
    if (byFoldedName.isEmpty() && !byName.isEmpty()) {
        byFoldedName.reserve(byName.size());
        for (auto it = byName.cbegin(); it != byName.cend(); ++it)
            byFoldedName.insert(it.key().toCaseFolded(), it.value());
    }
    const auto folded = byFoldedName.constFind(family.toCaseFolded());
    if (folded != byFoldedName.cend())
        return *folded;

    // For "Foo [bar]" (size 9), open is 3, left(open) is "Foo" and mid(5, 3) is "bar", dropping "
    // [" and "]".
    const qsizetype open = family.lastIndexOf(QLatin1String(" ["));
    if (open > 0 && family.endsWith(QLatin1Char(']'))) {
        if (!foundriesRead)
            readFoundries();
        const QString key = family.left(open).toCaseFolded() + QChar(0x1f)
                            + family.mid(open + 2, family.size() - open - 3).toCaseFolded();
        return byFoundry.value(key, UnknownEntry);
    }
    return UnknownEntry;
}

FontCoverage::FontCoverage() : d(std::make_unique<Private>()) {}

FontCoverage::~FontCoverage() = default;

void FontCoverage::ensureRead()
{
    // Reads at most once until invalidate.
    if (!d->isRead)
        d->read();
}

void FontCoverage::invalidate()
{
    // Entry numbers handed out before this belong to the old read and may name other families
    // after the next one.
    d->release();
    d->isRead = false;
}

int FontCoverage::entryOf(const QString &family)
{
    ensureRead();
    return d->lookUp(family);
}

QList<int> FontCoverage::entriesOf(const QStringList &families)
{
    ensureRead();
    QList<int> entries;
    entries.reserve(families.size());
    for (const QString &family : families)
        entries.append(d->lookUp(family));
    return entries;
}

QStringList FontCoverage::languagesOf(int entry) const
{
    QStringList keys;
    if (entry < 0 || entry >= d->families.size())
        return keys;
    // Keys come back sorted by text, not in the order they were met.
    const QBitArray &bits = d->languageSets.at(d->families.at(entry).languages);
    for (qsizetype i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            keys.append(d->languageKeys.at(i));
    }
    keys.sort();
    return keys;
}

QList<FamilyFace> FontCoverage::facesOf(int entry) const
{
    if (entry < 0 || entry >= d->families.size())
        return {};
    return d->families.at(entry).faces;
}

QList<std::pair<QString, int>> FontCoverage::languageCounts(const QList<int> &entries) const
{
    // Families share few distinct language sets: count the sets, then their bits.
    QList<int> perSet(d->languageSets.size(), 0);
    for (const int entry : entries) {
        if (entry >= 0 && entry < d->families.size())
            ++perSet[d->families.at(entry).languages];
    }
    QList<int> perLanguage(d->languageKeys.size(), 0);
    for (qsizetype set = 0; set < perSet.size(); ++set) {
        if (perSet.at(set) == 0)
            continue;
        const QBitArray &bits = d->languageSets.at(set);
        for (qsizetype i = 0; i < bits.size(); ++i) {
            if (bits.testBit(i))
                perLanguage[i] += perSet.at(set);
        }
    }
    QList<std::pair<QString, int>> counts;
    for (qsizetype i = 0; i < perLanguage.size(); ++i) {
        if (perLanguage.at(i) > 0)
            counts.append({d->languageKeys.at(i), perLanguage.at(i)});
    }
    // Most families first, ties by key: en 40, ru 40 and ja 12 come out as en, ru, ja.
    std::sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return counts;
}

QList<bool> FontCoverage::covering(const QList<int> &entries, const QString &language) const
{
    // A language no face ever listed has no index, so every known family fails and only unknown
    // entries pass.
    const int index = d->languageIndex.value(language, -1);
    return d->eachEntry(entries, [this, index](const Private::Family &family) {
        const QBitArray &bits = d->languageSets.at(family.languages);
        return index >= 0 && index < bits.size() && bits.testBit(index);
    });
}

QList<bool> FontCoverage::drawing(const QList<int> &entries, const QString &text) const
{
    FcCharSet *wanted = FcCharSetCreate();
    // Control characters such as a newline are left out, so they do not make every family fail.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control)
            continue;
        FcCharSetAddChar(wanted, c);
    }
    const QList<bool> shown = d->eachEntry(entries, [wanted](const Private::Family &family) {
        // An empty text gives an empty wanted set, which is a subset of every set, so every family
        // passes.
        return FcCharSetIsSubset(wanted, family.characters) != FcFalse;
    });
    FcCharSetDestroy(wanted);
    return shown;
}

#else // no fontconfig: nothing is known, every filter lets every family through

struct FontCoverage::Private
{
};

FontCoverage::FontCoverage() : d(std::make_unique<Private>()) {}
FontCoverage::~FontCoverage() = default;
void FontCoverage::ensureRead() {}
void FontCoverage::invalidate() {}

int FontCoverage::entryOf(const QString &)
{
    return UnknownEntry;
}

QList<int> FontCoverage::entriesOf(const QStringList &families)
{
    // Every name is unknown here, and the filters below pass every entry.
    return QList<int>(families.size(), UnknownEntry);
}

QStringList FontCoverage::languagesOf(int) const
{
    return QStringList();
}

QList<FamilyFace> FontCoverage::facesOf(int) const
{
    return {};
}

QList<std::pair<QString, int>> FontCoverage::languageCounts(const QList<int> &) const
{
    return {};
}

QList<bool> FontCoverage::covering(const QList<int> &entries, const QString &) const
{
    return QList<bool>(entries.size(), true);
}

QList<bool> FontCoverage::drawing(const QList<int> &entries, const QString &) const
{
    return QList<bool>(entries.size(), true);
}

#endif

} // namespace quillary
