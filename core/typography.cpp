/*
 * Reads a font face's OpenType features and variation axes through HarfBuzz, names them for the
 * interface and, where fontconfig is available, finds the file of a family's regular face.
 * readFaceTypography opens the face through HarfBuzzFace, whose constructor takes a reference from
 * a small mutex-guarded cache keyed by file, size and modification time. addFeatures then walks
 * GSUB and GPOS, and addAxes reads the fvar axes and named instances. defaultTypography and
 * withoutDefaults convert between a face's description and the settings a user changes.
 * regularFaceFile answers from an index built in one walk over fontconfig's font sets and rebuilt
 * only when those sets change.
 */
#include "typography.h"

#include "applicationfont.h"
#include "codenames.h"
#include "harfbuzzface.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#ifdef QUILLARY_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>

#include "fontconfigsets.h"
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace quillary {

namespace {

// Registered feature tags have no names in HarfBuzz; these are the ones a user meets in fonts
// for the scripts the program is written for. Other tags show as they are.
const CodeName featureNames[] = {
    {"aalt", QT_TRANSLATE_NOOP("OpenTypeFeature", "所有替代字形")},
    {"abvm", QT_TRANSLATE_NOOP("OpenTypeFeature", "基字上方符号定位")},
    {"afrc", QT_TRANSLATE_NOOP("OpenTypeFeature", "替代分数")},
    {"blwm", QT_TRANSLATE_NOOP("OpenTypeFeature", "基字下方符号定位")},
    {"c2pc", QT_TRANSLATE_NOOP("OpenTypeFeature", "大写转小号大写字母")},
    {"c2sc", QT_TRANSLATE_NOOP("OpenTypeFeature", "大写转小型大写字母")},
    {"calt", QT_TRANSLATE_NOOP("OpenTypeFeature", "上下文替代")},
    {"case", QT_TRANSLATE_NOOP("OpenTypeFeature", "大小写敏感形式")},
    {"ccmp", QT_TRANSLATE_NOOP("OpenTypeFeature", "字形组合与分解")},
    {"clig", QT_TRANSLATE_NOOP("OpenTypeFeature", "上下文连字")},
    {"cpsp", QT_TRANSLATE_NOOP("OpenTypeFeature", "大写字母间距")},
    {"cswh", QT_TRANSLATE_NOOP("OpenTypeFeature", "上下文花体")},
    {"curs", QT_TRANSLATE_NOOP("OpenTypeFeature", "草书连接定位")},
    {"dist", QT_TRANSLATE_NOOP("OpenTypeFeature", "距离调整")},
    {"dlig", QT_TRANSLATE_NOOP("OpenTypeFeature", "自选连字")},
    {"dnom", QT_TRANSLATE_NOOP("OpenTypeFeature", "分母")},
    {"expt", QT_TRANSLATE_NOOP("OpenTypeFeature", "专家字形")},
    {"falt", QT_TRANSLATE_NOOP("OpenTypeFeature", "行末替代字形")},
    {"fina", QT_TRANSLATE_NOOP("OpenTypeFeature", "词尾形式")},
    {"frac", QT_TRANSLATE_NOOP("OpenTypeFeature", "分数")},
    {"fwid", QT_TRANSLATE_NOOP("OpenTypeFeature", "全角")},
    {"halt", QT_TRANSLATE_NOOP("OpenTypeFeature", "半角替代宽度")},
    {"hist", QT_TRANSLATE_NOOP("OpenTypeFeature", "古体字形")},
    {"hkna", QT_TRANSLATE_NOOP("OpenTypeFeature", "横排假名替代")},
    {"hlig", QT_TRANSLATE_NOOP("OpenTypeFeature", "古体连字")},
    {"hwid", QT_TRANSLATE_NOOP("OpenTypeFeature", "半角")},
    {"init", QT_TRANSLATE_NOOP("OpenTypeFeature", "词首形式")},
    {"isol", QT_TRANSLATE_NOOP("OpenTypeFeature", "独立形式")},
    {"ital", QT_TRANSLATE_NOOP("OpenTypeFeature", "斜体")},
    {"jp04", QT_TRANSLATE_NOOP("OpenTypeFeature", "JIS2004 字形")},
    {"jp78", QT_TRANSLATE_NOOP("OpenTypeFeature", "JIS78 字形")},
    {"jp83", QT_TRANSLATE_NOOP("OpenTypeFeature", "JIS83 字形")},
    {"jp90", QT_TRANSLATE_NOOP("OpenTypeFeature", "JIS90 字形")},
    {"kern", QT_TRANSLATE_NOOP("OpenTypeFeature", "字偶间距")},
    {"liga", QT_TRANSLATE_NOOP("OpenTypeFeature", "标准连字")},
    {"ljmo", QT_TRANSLATE_NOOP("OpenTypeFeature", "谚文初声字形")},
    {"lnum", QT_TRANSLATE_NOOP("OpenTypeFeature", "等高数字")},
    {"locl", QT_TRANSLATE_NOOP("OpenTypeFeature", "本地化字形")},
    {"mark", QT_TRANSLATE_NOOP("OpenTypeFeature", "附加符号定位")},
    {"medi", QT_TRANSLATE_NOOP("OpenTypeFeature", "词中形式")},
    {"mgrk", QT_TRANSLATE_NOOP("OpenTypeFeature", "数学希腊字母")},
    {"mkmk", QT_TRANSLATE_NOOP("OpenTypeFeature", "符号间定位")},
    {"nalt", QT_TRANSLATE_NOOP("OpenTypeFeature", "注释替代字形")},
    {"numr", QT_TRANSLATE_NOOP("OpenTypeFeature", "分子")},
    {"onum", QT_TRANSLATE_NOOP("OpenTypeFeature", "旧式数字")},
    {"ordn", QT_TRANSLATE_NOOP("OpenTypeFeature", "序数")},
    {"ornm", QT_TRANSLATE_NOOP("OpenTypeFeature", "装饰符号")},
    {"palt", QT_TRANSLATE_NOOP("OpenTypeFeature", "比例替代宽度")},
    {"pcap", QT_TRANSLATE_NOOP("OpenTypeFeature", "小号大写字母")},
    {"pkna", QT_TRANSLATE_NOOP("OpenTypeFeature", "比例假名")},
    {"pnum", QT_TRANSLATE_NOOP("OpenTypeFeature", "比例数字")},
    {"pwid", QT_TRANSLATE_NOOP("OpenTypeFeature", "比例宽度")},
    {"qwid", QT_TRANSLATE_NOOP("OpenTypeFeature", "四分之一宽")},
    {"rclt", QT_TRANSLATE_NOOP("OpenTypeFeature", "必需上下文替代")},
    {"rlig", QT_TRANSLATE_NOOP("OpenTypeFeature", "必需连字")},
    {"rvrn", QT_TRANSLATE_NOOP("OpenTypeFeature", "必需变体替代")},
    {"salt", QT_TRANSLATE_NOOP("OpenTypeFeature", "风格替代")},
    {"sinf", QT_TRANSLATE_NOOP("OpenTypeFeature", "科学下标")},
    {"smcp", QT_TRANSLATE_NOOP("OpenTypeFeature", "小型大写字母")},
    {"smpl", QT_TRANSLATE_NOOP("OpenTypeFeature", "简体字形")},
    {"subs", QT_TRANSLATE_NOOP("OpenTypeFeature", "下标")},
    {"sups", QT_TRANSLATE_NOOP("OpenTypeFeature", "上标")},
    {"swsh", QT_TRANSLATE_NOOP("OpenTypeFeature", "花体")},
    {"titl", QT_TRANSLATE_NOOP("OpenTypeFeature", "标题字形")},
    {"tjmo", QT_TRANSLATE_NOOP("OpenTypeFeature", "谚文终声字形")},
    {"tnum", QT_TRANSLATE_NOOP("OpenTypeFeature", "等宽数字")},
    {"trad", QT_TRANSLATE_NOOP("OpenTypeFeature", "繁体字形")},
    {"twid", QT_TRANSLATE_NOOP("OpenTypeFeature", "三分之一宽")},
    {"unic", QT_TRANSLATE_NOOP("OpenTypeFeature", "大小写同形")},
    {"valt", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排替代度量")},
    {"vert", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排字形")},
    {"vjmo", QT_TRANSLATE_NOOP("OpenTypeFeature", "谚文中声字形")},
    {"vkna", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排假名替代")},
    {"vkrn", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排字偶间距")},
    {"vpal", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排比例替代度量")},
    {"vrt2", QT_TRANSLATE_NOOP("OpenTypeFeature", "竖排替代与旋转")},
    {"zero", QT_TRANSLATE_NOOP("OpenTypeFeature", "带斜线的零")},
};

// Names for registered axis tags; axisLabel prefers these over the name the font gives its own
// axis.
const CodeName axisNames[] = {
    {"ital", QT_TRANSLATE_NOOP("VariationAxis", "斜体")},
    {"opsz", QT_TRANSLATE_NOOP("VariationAxis", "视觉字号")},
    {"slnt", QT_TRANSLATE_NOOP("VariationAxis", "倾斜")},
    {"wdth", QT_TRANSLATE_NOOP("VariationAxis", "宽度")},
    {"wght", QT_TRANSLATE_NOOP("VariationAxis", "字重")},
};

// What HarfBuzz applies to horizontal text unless a feature is turned off.
const char *const defaultFeatures[] = {
    "abvf", "abvm", "abvs", "akhn", "blwf", "blwm", "blws", "calt", "ccmp", "cfar", "cjct",
    "clig", "curs", "dist", "fin2", "fin3", "fina", "half", "haln", "init", "isol", "kern",
    "liga", "ljmo", "locl", "ltra", "ltrm", "mark", "med2", "medi", "mkmk", "nukt", "pref",
    "pres", "pstf", "psts", "rclt", "rkrf", "rlig", "rphf", "rtla", "rtlm", "rvrn", "stch",
    "tjmo", "vjmo"};

// The untranslated name for tag in table, or null when rowOfCode reports no row (a negative row).
template <std::size_t N>
const char *nameIn(const CodeName (&table)[N], const QString &tag)
{
    const int row = rowOfCode(table, tag);
    return row < 0 ? nullptr : table[row].name;
}

// "ss01" -> 1, "cv12" -> 12; 0 when tag is neither a stylistic set nor a character variant.
int numberedFeature(const QString &tag, QLatin1StringView prefix)
{
    // Only four-character tags with the two-letter prefix qualify, so "ss1" or "ss001" give 0.
    if (tag.size() != 4 || !tag.startsWith(prefix))
        return 0;
    bool ok = false;
    // The last two characters must parse as an integer: "ss0a" fails and gives 0, and "cv00" gives
    // 0 too. A result such as -1 from "ss-1" is returned, but every caller here tests for a value
    // above 0.
    const int number = tag.mid(2).toInt(&ok);
    return ok ? number : 0;
}

// A name-table entry in language, else in English; names longer than any real one are cut.
QString nameEntry(hb_face_t *face, hb_ot_name_id_t id, hb_language_t language)
{
    // No name id means no name, without asking HarfBuzz.
    if (id == HB_OT_NAME_ID_INVALID)
        return QString();
    // size goes in as the buffer's capacity and comes back as the number of units written, so an
    // entry longer than the buffer is cut rather than overflowing it.
    uint16_t text[256];
    // The requested language is tried first, then English; a null language, as HB_LANGUAGE_INVALID
    // is when the caller gave no language tag, is skipped.
    for (hb_language_t lang : {language, hb_language_from_string("en", 2)}) {
        if (!lang)
            continue;
        unsigned int size = 256;
        const unsigned int length = hb_ot_name_get_utf16(face, id, lang, &size, text);
        // length is the entry's full length in the face, so an absent entry gives 0 and falls
        // through to the next language.
        if (length > 0 && size > 0)
            return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), qsizetype(size))
                .trimmed();
    }
    return QString();
}

// Adds every feature of table (GSUB or GPOS) that some script's default language system offers, as
// its required feature or in its feature list; features offered only under a named language system
// are not listed. Tags are the keys, so a feature met in both tables or under several scripts is
// kept once.
void addFeatures(hb_face_t *face, hb_tag_t table, hb_language_t language,
                 QMap<QString, OpenTypeFeature> &found)
{
    // The first call with null arrays gives the count; the second fills the array and sets
    // tagCount to the number written, hence the resize.
    unsigned int tagCount = hb_ot_layout_table_get_feature_tags(face, table, 0, nullptr, nullptr);
    std::vector<hb_tag_t> tags(tagCount);
    hb_ot_layout_table_get_feature_tags(face, table, 0, &tagCount, tags.data());
    tags.resize(tagCount);

    // Indexes into the table's feature list, kept as a set so an index offered by several scripts
    // is handled once.
    QSet<unsigned int> offered;
    const unsigned int scriptCount =
        hb_ot_layout_table_get_script_tags(face, table, 0, nullptr, nullptr);
    for (unsigned int script = 0; script < scriptCount; ++script) {
        // The query's result decides whether required is added, so a script with no required
        // feature adds nothing.
        unsigned int required = 0;
        if (hb_ot_layout_language_get_required_feature(
                face, table, script, HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, &required, nullptr))
            offered.insert(required);
        unsigned int count = hb_ot_layout_language_get_feature_indexes(
            face, table, script, HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, 0, nullptr, nullptr);
        std::vector<unsigned int> indexes(count);
        hb_ot_layout_language_get_feature_indexes(
            face, table, script, HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX, 0, &count, indexes.data());
        // count is read back after the fill, so only the indexes actually written are taken.
        offered.unite(QSet<unsigned int>(indexes.begin(), indexes.begin() + count));
    }

    for (const unsigned int index : std::as_const(offered)) {
        // Skips an index beyond the list of tags, which tags[index] would otherwise read past.
        if (index >= tags.size())
            continue;
        const QString tag = tagString(tags[index]);
        // found[tag] creates the entry on first sight; the same tag met again from GPOS or at
        // another index keeps the name it already has.
        OpenTypeFeature &feature = found[tag];
        feature.tag = tag;
        feature.onByDefault = isOnByDefault(tag);
        // Only stylistic sets and character variants get a name from the font; the lookup is
        // repeated at each index of the tag until one gives a non-empty name.
        if (feature.fontName.isEmpty()
            && (numberedFeature(tag, QLatin1StringView("ss")) > 0
                || numberedFeature(tag, QLatin1StringView("cv")) > 0)) {
            // Only the label's name id is wanted; the tooltip, sample and parameter outputs are
            // passed as null.
            hb_ot_name_id_t label = HB_OT_NAME_ID_INVALID;
            if (hb_ot_layout_feature_get_name_ids(face, table, index, &label, nullptr, nullptr,
                                                  nullptr, nullptr))
                feature.fontName = nameEntry(face, label, language);
        }
    }
}

// Fills the face's axes and named instances; a face without variation data leaves both empty.
void addAxes(hb_face_t *face, hb_language_t language, FaceTypography &result)
{
    if (!hb_ot_var_has_data(face))
        return;
    // count comes back from hb_ot_var_get_axis_infos as the number filled, which bounds the loop
    // and the coordinate arrays below.
    unsigned int count = hb_ot_var_get_axis_count(face);
    std::vector<hb_ot_var_axis_info_t> infos(count);
    hb_ot_var_get_axis_infos(face, 0, &count, infos.data());
    for (unsigned int i = 0; i < count; ++i) {
        const hb_ot_var_axis_info_t &info = infos[i];
        // A table that says its minimum exceeds its maximum describes no axis a slider can show.
        if (!(info.min_value <= info.default_value && info.default_value <= info.max_value))
            return void(result.axes.clear());
        // Each axis keeps its tag, its name-table name (empty when it has none), its range and
        // default, and whether the font marks it hidden.
        result.axes.append({tagString(info.tag), nameEntry(face, info.name_id, language),
                            info.min_value, info.default_value, info.max_value,
                            (info.flags & HB_OT_VAR_AXIS_FLAG_HIDDEN) != 0});
    }

    // An instance is kept only with a name and one design coordinate per axis, in axis order,
    // matching result.axes one to one.
    const unsigned int instances = hb_ot_var_get_named_instance_count(face);
    for (unsigned int i = 0; i < instances; ++i) {
        NamedInstance instance;
        instance.name =
            nameEntry(face, hb_ot_var_named_instance_get_subfamily_name_id(face, i), language);
        std::vector<float> coords(count);
        // coordCount goes in as capacity and comes back as the number written, so an instance with
        // fewer coordinates is dropped.
        unsigned int coordCount = count;
        hb_ot_var_named_instance_get_design_coords(face, i, &coordCount, coords.data());
        if (instance.name.isEmpty() || coordCount != count)
            continue;
        instance.coordinates = QList<float>(coords.begin(), coords.end());
        result.instances.append(instance);
    }
}

// One opened face with its file's size and modification time when opened; a hit needs all three to
// match, so a file replaced on disk is opened again.
struct CachedFace
{
    FaceFile file;
    qint64 size = 0;
    QDateTime modified;
    hb_face_t *face = nullptr;
};

// Most recently used first.
struct CachedFaces : QList<CachedFace>
{
    // Drops the cache's own reference to each face at exit; a face still held by a HarfBuzzFace
    // lives until that object releases it.
    ~CachedFaces()
    {
        for (const CachedFace &cached : std::as_const(*this))
            hb_face_destroy(cached.face);
    }
};
// Guards every read and change of cachedFaces, which sharedFace reorders on each hit.
QMutex cachedFacesLock;
CachedFaces cachedFaces;
// At most eight faces are kept; beyond that, the least recently used is released.
constexpr int cachedFaceCount = 8;

// Null when the FaceFile is invalid or has a negative index, the path is not a regular file, the
// file exceeds maxFontFileSize, it cannot be mapped, it has no face at that index, or the face has
// no glyphs.
hb_face_t *openFace(const FaceFile &file, const QFileInfo &info)
{
    if (!file.isValid() || file.index < 0 || !info.isFile() || info.size() > maxFontFileSize)
        return nullptr;
    // Mapped, not read: the largest CJK collections would otherwise cost a read of tens of
    // megabytes for a few tables.
    hb_blob_t *blob = hb_blob_create_from_file_or_fail(QFile::encodeName(file.path).constData());
    if (!blob)
        return nullptr;
    hb_face_t *face = nullptr;
    // An index past the file's face count leaves face null instead of creating a face for it.
    if (unsigned(file.index) < hb_face_count(blob))
        face = hb_face_create(blob, unsigned(file.index));
    // The face holds its own reference to the blob, so the local one is released at once.
    hb_blob_destroy(blob);
    // A face without glyphs cannot be shaped with, so it counts as not opened and is never cached.
    if (face && hb_face_get_glyph_count(face) == 0) {
        hb_face_destroy(face);
        face = nullptr;
    }
    return face;
}

// A reference to the face, opened once while it stays among the last few used and its file
// does not change.
hb_face_t *sharedFace(const FaceFile &file)
{
    // Size and modification time are read before the lock is taken; they form the cache key along
    // with the FaceFile.
    const QFileInfo info(file.path);
    const qint64 size = info.size();
    const QDateTime modified = info.lastModified();
    const QMutexLocker locker(&cachedFacesLock);
    for (int i = 0; i < cachedFaces.size(); ++i) {
        const CachedFace &cached = cachedFaces.at(i);
        // A hit is moved to the front, keeping most recently used first, and the caller gets a new
        // reference while the cache keeps its own.
        if (cached.file == file && cached.size == size && cached.modified == modified) {
            cachedFaces.move(i, 0);
            return hb_face_reference(cachedFaces.first().face);
        }
    }
    // openFace runs under the lock, so two threads asking for the same new face open it once. An
    // older entry for the same file with another size or time stays until pushed out.
    hb_face_t *face = openFace(file, info);
    if (!face)
        return nullptr;
    // The cache takes one extra reference and the caller keeps the one hb_face_create made; with
    // eight entries cached, a ninth face pushes out the last-used one and drops the cache's
    // reference to it.
    cachedFaces.prepend({file, size, modified, hb_face_reference(face)});
    while (cachedFaces.size() > cachedFaceCount)
        hb_face_destroy(cachedFaces.takeLast().face);
    return face;
}

} // namespace

// m_face owns the reference sharedFace handed over, or is null; a font is made only on an opened
// face.
HarfBuzzFace::HarfBuzzFace(const FaceFile &file) : m_face(sharedFace(file))
{
    if (m_face)
        m_font = hb_font_create(m_face);
}

// The font is destroyed before the face it was made on; each call releases only this object's
// reference.
HarfBuzzFace::~HarfBuzzFace()
{
    if (m_font)
        hb_font_destroy(m_font);
    if (m_face)
        hb_face_destroy(m_face);
}

// The tag is compared as Latin-1 bytes against HarfBuzz's default list, exactly and
// case-sensitively.
bool isOnByDefault(const QString &tag)
{
    const QByteArray latin = tag.toLatin1();
    return std::any_of(std::begin(defaultFeatures), std::end(defaultFeatures),
                       [&](const char *on) { return latin == on; });
}

// Stylistic sets are named only from ss01 to ss20; "ss21" falls through to the table, which has no
// row for it, and gets no name. Character variants take any positive number.
QString registeredFeatureName(const QString &tag)
{
    if (const int set = numberedFeature(tag, QLatin1StringView("ss")); set > 0 && set <= 20)
        return QCoreApplication::translate("OpenTypeFeature", "样式集 %1").arg(set);
    if (const int variant = numberedFeature(tag, QLatin1StringView("cv")); variant > 0)
        return QCoreApplication::translate("OpenTypeFeature", "字符变体 %1").arg(variant);
    if (const char *name = nameIn(featureNames, tag))
        return QCoreApplication::translate("OpenTypeFeature", name);
    return QString();
}

// The font's own name wins over the registered one; a tag known to neither, such as "abcd", shows
// as the bare tag.
QString featureLabel(const OpenTypeFeature &feature)
{
    const QString name =
        feature.fontName.isEmpty() ? registeredFeatureName(feature.tag) : feature.fontName;
    if (name.isEmpty())
        return feature.tag;
    return QStringLiteral("%1 (%2)").arg(name, feature.tag);
}

// Unlike features, a registered axis name wins over the font's own; an unregistered axis uses the
// font's name, then its tag.
QString axisLabel(const VariationAxis &axis)
{
    if (const char *name = nameIn(axisNames, axis.tag))
        return QCoreApplication::translate("VariationAxis", name);
    return axis.name.isEmpty() ? axis.tag : axis.name;
}

// When the face cannot be opened, the result carries only face and readable stays false. An empty
// nameLanguage leaves only English names to be found.
FaceTypography readFaceTypography(const FaceFile &file, const QString &nameLanguage)
{
    FaceTypography result;
    result.face = file;
    const HarfBuzzFace opened(file);
    if (!opened.isValid())
        return result;
    result.readable = true;
    const QByteArray languageTag = nameLanguage.toLatin1();
    const hb_language_t language =
        languageTag.isEmpty()
            ? HB_LANGUAGE_INVALID
            : hb_language_from_string(languageTag.constData(), int(languageTag.size()));

    // Keyed by tag, the map merges GSUB and GPOS and gives values() in tag order.
    QMap<QString, OpenTypeFeature> features; // ordered by tag
    addFeatures(opened.face(), HB_OT_TAG_GSUB, language, features);
    addFeatures(opened.face(), HB_OT_TAG_GPOS, language, features);
    result.features = features.values();
    addAxes(opened.face(), language, result);
    return result;
}

// Settings that reproduce the face untouched: each listed feature in its default state and each
// axis at its default value.
TypographySettings defaultTypography(const FaceTypography &face)
{
    TypographySettings settings;
    for (const OpenTypeFeature &feature : face.features)
        settings.features.insert(feature.tag, feature.onByDefault);
    for (const VariationAxis &axis : face.axes)
        settings.axes.insert(axis.tag, axis.defaultValue);
    return settings;
}

// Drops every entry equal to the face's default, leaving only what differs; tags the face does not
// list are kept. An axis within 0.001 of its default counts as default: 400.0004 against a default
// of 400 is removed.
TypographySettings withoutDefaults(const TypographySettings &settings, const FaceTypography &face)
{
    TypographySettings changed = settings;
    for (const OpenTypeFeature &feature : face.features) {
        const auto set = changed.features.constFind(feature.tag);
        if (set != changed.features.cend() && set.value() == feature.onByDefault)
            changed.features.remove(feature.tag);
    }
    for (const VariationAxis &axis : face.axes) {
        const auto set = changed.axes.constFind(axis.tag);
        if (set != changed.axes.cend() && std::fabs(set.value() - axis.defaultValue) < 0.001f)
            changed.axes.remove(axis.tag);
    }
    return changed;
}

#ifdef QUILLARY_HAVE_FONTCONFIG

namespace {

// One installed scalable face; distance scores how far it is from regular, lower being nearer.
struct Candidate
{
    QString path;
    int index = 0;
    bool variable = false;
    int distance = 0;
};

// The same order for every listing: a variable face first, then the face nearest regular, then
// by file and index, so the same fonts always give the same face.
bool betterCandidate(const Candidate &a, const Candidate &b)
{
    // A variable face wins before distance is weighed: a variable face at distance 120 beats a
    // static face at distance 0.
    if (a.variable != b.variable)
        return a.variable;
    if (a.distance != b.distance)
        return a.distance < b.distance;
    if (a.path != b.path)
        return a.path < b.path;
    return a.index < b.index;
}

// fontconfig compares family and foundry names without regard to case or blanks.
QString nameKey(const QString &name)
{
    // "Noto Sans" and "noto sans" both give "notosans".
    QString key = name.toCaseFolded();
    key.remove(QLatin1Char(' '));
    return key;
}

// Null for a face without a file or one that is not scalable. Weight, slant and width left unset
// in the pattern count as regular, roman and normal.
std::optional<Candidate> candidateOf(FcPattern *face)
{
    FcChar8 *file = nullptr;
    FcBool scalable = FcFalse;
    if (FcPatternGetString(face, FC_FILE, 0, &file) != FcResultMatch || !file
        || FcPatternGetBool(face, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return std::nullopt;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, width = FC_WIDTH_NORMAL;
    FcPatternGetInteger(face, FC_INDEX, 0, &index);
    FcPatternGetInteger(face, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(face, FC_SLANT, 0, &slant);
    FcPatternGetInteger(face, FC_WIDTH, 0, &width);
    FcBool variable = FcFalse;
    FcPatternGetBool(face, FC_VARIABLE, 0, &variable);
    Candidate candidate;
    candidate.path = QFile::decodeName(reinterpret_cast<const char *>(file));
    // fontconfig keeps a named-instance number in the upper 16 bits of the index; the face index
    // is the lower 16 bits, and any instance bits mark the face as variable.
    candidate.index = index & 0xFFFF;
    candidate.variable = variable || (index >> 16) != 0;
    // A bold italic at normal width scores |200 - 80| + 0 + 1000 = 1120; any slant costs more than
    // the largest weight difference.
    candidate.distance = qAbs(weight - FC_WEIGHT_REGULAR) + qAbs(width - FC_WIDTH_NORMAL)
                         + (slant != FC_SLANT_ROMAN ? 1000 : 0);
    return candidate;
}

// The best face of every family name (and of every "family" + foundry pair), made in one walk
// over fontconfig's sets and made again only when those sets change: a listing per family
// walks every installed face, tens of milliseconds per click with 50,000 of them.
class RegularFaceIndex
{
public:
    // Rebuilds the index when fontconfig's sets have changed, then looks up the key; the mutex
    // covers both steps.
    std::optional<Candidate> find(const QString &family, const QString &foundry)
    {
        const QMutexLocker locker(&m_mutex);
        refreshIfStale();
        const auto found = m_best.constFind(keyOf(family, foundry));
        if (found == m_best.constEnd())
            return std::nullopt;
        return *found;
    }

private:
    // A family alone, or family and foundry joined by a newline, each normalised by nameKey.
    static QString keyOf(const QString &family, const QString &foundry)
    {
        return foundry.isEmpty() ? nameKey(family)
                                 : nameKey(family) + QLatin1Char('\n') + nameKey(foundry);
    }

    // Keeps the better of the stored and offered candidates; betterCandidate breaks ties by path
    // and index, so the result does not depend on walk order.
    void offer(const QString &key, const Candidate &candidate)
    {
        auto it = m_best.find(key);
        if (it == m_best.end())
            m_best.insert(key, candidate);
        else if (betterCandidate(candidate, *it))
            *it = candidate;
    }

    // The sets count as unchanged when both pointers and both face counts equal the ones seen at
    // the last rebuild.
    void refreshIfStale()
    {
        FcConfig *config = FcConfigGetCurrent();
        FcFontSet *system = FcConfigGetFonts(config, FcSetSystem);
        FcFontSet *application = FcConfigGetFonts(config, FcSetApplication);
        const int systemCount = system ? system->nfont : 0;
        const int applicationCount = application ? application->nfont : 0;
        if (system == m_system && application == m_application && systemCount == m_systemCount
            && applicationCount == m_applicationCount)
            return;
        m_system = system;
        m_application = application;
        m_systemCount = systemCount;
        m_applicationCount = applicationCount;
        m_best.clear();
        forEachFontconfigFace([this](FcPattern *face, bool) {
            const std::optional<Candidate> candidate = candidateOf(face);
            if (!candidate)
                return;
            const QString foundry = fontconfigString(face, FC_FOUNDRY, 0);
            // Each face is offered under every family name it lists, until fontconfigString gives
            // a null string.
            for (int n = 0;; ++n) {
                const QString family = fontconfigString(face, FC_FAMILY, n);
                if (family.isNull())
                    break;
                offer(keyOf(family, QString()), *candidate);
                if (!foundry.isEmpty())
                    offer(keyOf(family, foundry), *candidate);
            }
        });
    }

    QMutex m_mutex;
    QHash<QString, Candidate> m_best;
    FcFontSet *m_system = nullptr;
    FcFontSet *m_application = nullptr;
    // -1 equals no real count, so the first find() always builds the index.
    int m_systemCount = -1;
    int m_applicationCount = -1;
};

// Made on first use; a function-local static is initialised once even when several threads reach
// it together.
RegularFaceIndex &regularFaceIndex()
{
    static RegularFaceIndex index;
    return index;
}

} // namespace

// An invalid FaceFile for an empty or generic family, or one no scalable installed face belongs
// to. A name such as "Sans [abc]" that matches no family directly is tried as family "Sans" from
// foundry "abc".
FaceFile regularFaceFile(const QString &family)
{
    if (family.isEmpty() || isGenericFamilyName(family))
        return {};
    std::optional<Candidate> best = regularFaceIndex().find(family, QString());
    if (!best) {
        static const QRegularExpression foundryName(QStringLiteral("^(.+) \\[([^\\]]+)\\]$"));
        const QRegularExpressionMatch match = foundryName.match(family);
        if (match.hasMatch())
            best = regularFaceIndex().find(match.captured(1), match.captured(2));
    }
    if (!best)
        return {};
    return FaceFile{best->path, best->index};
}

#else

// Without fontconfig every family answers an invalid FaceFile.
FaceFile regularFaceFile(const QString &)
{
    return {};
}

#endif

} // namespace quillary
