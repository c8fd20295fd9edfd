/*
 * Qt tests cover the metadata side of the font viewer: text cleanup for display (singleLine,
 * shortened, toolTip), decoding of OpenType fsType embedding bits, and reading names, format, axes
 * and files from fixture fonts through FontMetadataReader. They also cover how fontMetadataLines
 * turns a FontMetadata into labelled InfoLine rows. Further slots check choosing a family's
 * regular face, per-face properties and their cache shared between threads, and the language and
 * script summary line. Fixtures are reached through fixturePath, and most checks compare the
 * visible text of the generated lines against literal expectations.
 */
#include "testsupport.h"

#include "core/coverage.h"
#include "core/displaytext.h"
#include "core/fontfilemetrics.h"
#include "core/fontmetadata.h"
#include "core/fontmetadatalines.h"
#include "core/languagescripts.h"

#include <QDir>
#include <QThread>

using namespace quillary;
using namespace quillary::test;

// QTest::addColumn and QFETCH need these enum types registered with the meta-type system; without
// the declarations the data columns would not compile.
Q_DECLARE_METATYPE(quillary::EmbeddingKind)
Q_DECLARE_METATYPE(quillary::FontFormat)
Q_DECLARE_METATYPE(quillary::FontProperty)

namespace {

// This file's own fonts all sit under metadata/ in the fixture tree.
QString metadataFixture(const QString &name)
{
    return fixturePath(QStringLiteral("metadata/") + name);
}

// Reads face index 0 of one fixture file; the language decides which localized name records fill
// the text fields, with US English as the default.
FontMetadata readFixture(const QString &relative, const QString &language = QStringLiteral("en_US"))
{
    FontMetadataReader reader;
    return reader.readFile(fixturePath(relative), 0, language);
}

// Keeps only the visible text of each line, in order, so tests can compare lines without their
// tooltips.
QStringList texts(const QList<InfoLine> &lines)
{
    QStringList out;
    for (const InfoLine &line : lines)
        out << line.text;
    return out;
}

// Builds a FamilyFace by hand; the defaults (weight 80, slant 0, width 100, not variable) describe
// an ordinary upright face, and the regular-face rows change one field at a time against them.
FamilyFace face(const QString &file, int index = 0, int weight = 80, int slant = 0,
                int width = 100, bool variable = false)
{
    FamilyFace f;
    f.file = file;
    f.index = index;
    f.weight = weight;
    f.slant = slant;
    f.width = width;
    f.variable = variable;
    return f;
}

// Returns true for the characters the line builder is expected to remove: Unicode control
// characters, the bidi embedding and override marks U+202A–U+202E, the isolates U+2066–U+2069, and
// the line and paragraph separators U+2028 and U+2029. toUcs4 makes surrogate pairs be checked as
// whole code points.
bool hasUnsafeCharacter(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Other_Control || (c >= 0x202A && c <= 0x202E)
            || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029)
            return true;
    }
    return false;
}

} // namespace

// Slots come in groups: display text helpers, embedding permissions, metadata reading and line
// building, face properties, and language data.
class tst_FontMetadata : public QObject
{
    Q_OBJECT

private slots:
    void singleLine_data();
    void singleLine();
    void shortened_data();
    void shortened();
    void toolTipShowsTextLiterally();

    void embeddingOfFsType_data();
    void embeddingOfFsType();
    void embeddingOfFixtures_data();
    void embeddingOfFixtures();

    void everyMetadataLine();
    void namesInTheInterfaceLanguage_data();
    void namesInTheInterfaceLanguage();
    void macintoshEntriesAreDecoded();
    void hostileNamesAreShownSafely();
    void formats_data();
    void formats();
    void fewEntries_data();
    void fewEntries();
    void variableAxes();
    void fileLines();
    void regularFace_data();
    void regularFace();
    void familyFromFontconfig();

    void properties_data();
    void properties();
    void propertyCacheAcrossThreads();

    void scriptsOfLanguage_data();
    void scriptsOfLanguage();
    void languageLine_data();
    void languageLine();
    void languageOrder_data();
    void languageOrder();
};

void tst_FontMetadata::singleLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << QStringLiteral("Fixture Foundry") << QStringLiteral("Fixture Foundry");
    // CR LF counts as one break, so "one\r\ntwo" gets a single space, and U+2028 and U+2029 are
    // treated like newlines.
    QTest::newRow("line breaks become spaces")
        << QStringLiteral("one\r\ntwo\nthree\u2028four\u2029five")
        << QStringLiteral("one two three four five");
    // Tab, U+0001, DEL and NUL each turn into blanks and merge with the spaces next to them, so
    // "a\t\x01\x7f  b" plus NUL plus "c" ends as "a b c".
    QTest::newRow("controls and runs of spaces collapse")
        << (QStringLiteral("a\t\x01\x7f  b") + QChar(0) + QStringLiteral("c"))
        << QStringLiteral("a b c");
    QTest::newRow("ends trimmed") << QStringLiteral("  \n a b \t") << QStringLiteral("a b");
    QTest::newRow("bidi override dropped")
        << QStringLiteral("Fixture \u202edesrever\u202c Override")
        << QStringLiteral("Fixture desrever Override");
    // The directional isolates and marks RLI, PDI, RLM, LRM and ALM vanish without leaving a
    // blank, so the letters join as "ab".
    QTest::newRow("isolates and marks dropped")
        << QStringLiteral("\u2067a\u2069\u200fb\u200e\u061c") << QStringLiteral("ab");
    // Each lone high or low surrogate becomes one U+FFFD, so the length stays the same.
    QTest::newRow("unpaired surrogates replaced")
        << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") + QChar(0xDC00))
        << QStringLiteral("a\uFFFDb\uFFFD");
    QTest::newRow("noncharacter replaced") << QStringLiteral("a\uFFFEb") << QStringLiteral("a\uFFFDb");
    // The zero-width joiner is kept although it is invisible; if U+200D were dropped with the
    // other format characters, the emoji sequence would split.
    QTest::newRow("emoji sequence with joiner kept")
        << QStringLiteral("\U0001F469\u200D\U0001F4BB") << QStringLiteral("\U0001F469\u200D\U0001F4BB");
    QTest::newRow("right-to-left text kept")
        << QStringLiteral("\u062e\u0637 Fixture") << QStringLiteral("\u062e\u0637 Fixture");
}

void tst_FontMetadata::singleLine()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(displaytext::singleLine(text), expected);
}

void tst_FontMetadata::shortened_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fits") << QStringLiteral("abcdef") << 6 << QStringLiteral("abcdef");
    // With maxLength 6 the ellipsis takes one unit: "abcdefgh" keeps five letters and becomes
    // "abcde…", exactly 6 long.
    QTest::newRow("cut with ellipsis") << QStringLiteral("abcdefgh") << 6 << QStringLiteral("abcde…");
    // Cutting "abcd efgh" to five units gives "abcd "; the trailing blank is removed before the
    // ellipsis, so the result is five units, not six.
    QTest::newRow("no space before the ellipsis")
        << QStringLiteral("abcd efgh") << 6 << QStringLiteral("abcd…");
    // The emoji is two UTF-16 units at positions 3 and 4; keeping four units would split it, so
    // the cut steps back to "abc".
    QTest::newRow("surrogate pair kept whole")
        << QStringLiteral("abc\U0001F600def") << 5 << QStringLiteral("abc…");
    // Four units would end inside e with its two combining acutes, so the whole cluster is dropped
    // rather than leaving a bare e, which gives "abc…".
    QTest::newRow("combining sequence kept whole")
        << QStringLiteral("abce\u0301\u0301fgh") << 6 << QStringLiteral("abc…");
    // 32768 QChars are 64 KB of UTF-16; the cut must still give 79 x plus the ellipsis.
    QTest::newRow("64 KB") << QString(32768, QLatin1Char('x')) << 80
                           << QString(79, QLatin1Char('x')) + QStringLiteral("…");
}

void tst_FontMetadata::shortened()
{
    QFETCH(QString, text);
    QFETCH(int, maxLength);
    QFETCH(QString, expected);
    const QString result = displaytext::shortened(text, maxLength);
    QCOMPARE(result, expected);
    // Apart from the expected string, each row also checks the length bound in UTF-16 units.
    QVERIFY(result.size() <= maxLength);
}

void tst_FontMetadata::toolTipShowsTextLiterally()
{
    // The tooltip escapes HTML specials so they show as text, turns each newline into <br>, drops
    // the control and the bidi override, and merges the three newlines before "third" into two
    // breaks, all inside one <p>.
    const QString tip = displaytext::toolTip(
        QStringLiteral("<b>Markup</b> & \"quote\"\nsecond\x01 line\u202e\n\n\nthird"));
    QCOMPARE(tip, QStringLiteral("<p>&lt;b&gt;Markup&lt;/b&gt; &amp; &quot;quote&quot;<br>"
                                 "second line<br><br>third</p>"));
    // The second argument caps the text inside the wrapper: 40000 y become 99 y plus the ellipsis,
    // and <p> is not counted.
    const QString longTip = displaytext::toolTip(QString(40000, QLatin1Char('y')), 100);
    QCOMPARE(longTip, QStringLiteral("<p>") + QString(99, QLatin1Char('y'))
                          + QStringLiteral("…</p>"));
}

void tst_FontMetadata::embeddingOfFsType_data()
{
    QTest::addColumn<int>("fsType");
    QTest::addColumn<EmbeddingKind>("kind");
    QTest::addColumn<bool>("noSubsetting");
    QTest::addColumn<bool>("bitmapOnly");
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<QString>("text");
    // Rows follow the OpenType OS/2 fsType field: bits 1 to 3 choose the usage kind, bit 8 forbids
    // subsetting and bit 9 allows only bitmap embedding.
    QTest::newRow("0 installable") << 0x0000 << EmbeddingKind::Installable << false << false
                                   << false << QStringLiteral("可安装");
    QTest::newRow("bit 1 restricted") << 0x0002 << EmbeddingKind::Restricted << false << false
                                      << true << QStringLiteral("受限（不可嵌入）");
    QTest::newRow("bit 2 preview and print")
        << 0x0004 << EmbeddingKind::PreviewAndPrint << false << false << true
        << QStringLiteral("预览和打印");
    QTest::newRow("bit 3 editable") << 0x0008 << EmbeddingKind::Editable << false << false
                                    << true << QStringLiteral("可编辑");
    // When several kind bits are set, the least restrictive wins: 0x000E has bits 1, 2 and 3, and
    // Editable (bit 3) is chosen.
    QTest::newRow("bits 1-3: least restrictive wins")
        << 0x000E << EmbeddingKind::Editable << false << false << true << QStringLiteral("可编辑");
    QTest::newRow("bits 1 and 2: preview wins")
        << 0x0006 << EmbeddingKind::PreviewAndPrint << false << false << true
        << QStringLiteral("预览和打印");
    // 0x0100 keeps the Installable kind, yet isRestricted() is true: either extra flag alone
    // counts as a restriction, and its text is appended after a comma.
    QTest::newRow("installable, no subsetting")
        << 0x0100 << EmbeddingKind::Installable << true << false << true
        << QStringLiteral("可安装, 不可子集化");
    QTest::newRow("editable, bitmap only")
        << 0x0208 << EmbeddingKind::Editable << false << true << true
        << QStringLiteral("可编辑, 仅限嵌入位图");
    QTest::newRow("restricted, both extras")
        << 0x0302 << EmbeddingKind::Restricted << true << true << true
        << QStringLiteral("受限（不可嵌入）, 不可子集化, 仅限嵌入位图");
    // 0xF0F1 sets only bits 0, 4–7 and 12–15, none of which are read, so it decodes like 0.
    QTest::newRow("reserved bits ignored") << 0xF0F1 << EmbeddingKind::Installable << false
                                           << false << false << QStringLiteral("可安装");
}

void tst_FontMetadata::embeddingOfFsType()
{
    QFETCH(int, fsType);
    QFETCH(EmbeddingKind, kind);
    QFETCH(bool, noSubsetting);
    QFETCH(bool, bitmapOnly);
    QFETCH(bool, restricted);
    QFETCH(QString, text);
    // The int column is narrowed to quint16 to match the 16-bit field; every row value fits.
    const EmbeddingPermissions permissions = embeddingOf(quint16(fsType));
    QCOMPARE(permissions.kind, kind);
    QCOMPARE(permissions.noSubsetting, noSubsetting);
    QCOMPARE(permissions.bitmapOnly, bitmapOnly);
    QCOMPARE(permissions.isRestricted(), restricted);
    // embeddingText joins the kind's text and then each set extra, no-subsetting before
    // bitmap-only, with ", ".
    QCOMPARE(embeddingText(permissions), text);
}

void tst_FontMetadata::embeddingOfFixtures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("line");
    QTest::newRow("installable") << QStringLiteral("FixtureEmbedInstallable.ttf")
                                 << QStringLiteral("嵌入许可: 可安装");
    QTest::newRow("restricted") << QStringLiteral("FixtureEmbedRestricted.ttf")
                                << QStringLiteral("嵌入许可: 受限（不可嵌入）");
    QTest::newRow("preview, no subsetting") << QStringLiteral("FixtureEmbedPreviewNoSubset.ttf")
                                            << QStringLiteral("嵌入许可: 预览和打印, 不可子集化");
    QTest::newRow("editable, bitmap only") << QStringLiteral("FixtureEmbedEditableBitmap.ttf")
                                           << QStringLiteral("嵌入许可: 可编辑, 仅限嵌入位图");
}

void tst_FontMetadata::embeddingOfFixtures()
{
    QFETCH(QString, file);
    QFETCH(QString, line);
    const FontMetadata metadata = readFixture(QStringLiteral("metadata/") + file);
    QVERIFY(metadata.isRead);
    // When the expected line is absent, the failure message prints every produced line.
    QVERIFY2(texts(fontMetadataLines(metadata)).contains(line),
             qPrintable(texts(fontMetadataLines(metadata)).join(QLatin1Char('\n'))));
}

void tst_FontMetadata::everyMetadataLine()
{
    // The absolute path is needed for the last line, which shows it with native separators.
    const QString file = metadataFixture(QStringLiteral("FixtureMetadataFull.ttf"));
    const FontMetadata metadata = readFixture(QStringLiteral("metadata/FixtureMetadataFull.ttf"));
    QVERIFY(metadata.isRead);
    const QStringList expected = {
        QStringLiteral("版本: Version 1.234"),
        QStringLiteral("设计师: Ada Designer"),
        QStringLiteral("设计师网址: https://designer.example/ada"),
        QStringLiteral("厂商: Fixture Foundry Ltd"),
        QStringLiteral("版权: Copyright 2024 Fixture Foundry"),
        QStringLiteral("许可协议: Licensed under the Fixture Licence, version 1."),
        QStringLiteral("许可协议网址: https://licence.example/fixture"),
        QStringLiteral("说明: A font that has every name."),
        QStringLiteral("格式: TrueType"),
        // .notdef and the Latin fixture characters: printable ASCII and Latin-1.
        QStringLiteral("字形数: 192"),
        QStringLiteral("样式数: 1"),
        QStringLiteral("嵌入许可: 可编辑"),
        QStringLiteral("文件: ") + QDir::toNativeSeparators(file),
    };
    const QList<InfoLine> lines = fontMetadataLines(metadata);
    // The whole list is compared, so the order of the lines is checked as well as their presence.
    QCOMPARE(texts(lines), expected);
    // Every value in this fixture fits on its line, so no line carries a tooltip.
    for (const InfoLine &line : lines)
        QVERIFY2(line.toolTip.isEmpty(), qPrintable(line.text));
    QCOMPARE(metadata.vendorId, QStringLiteral("QFXT"));
    // The Editable kind still sets EmbeddingRestricted, as isRestricted() does in the fsType rows,
    // and it is the only property this TrueType fixture has.
    QCOMPARE(metadata.properties, FontProperties(FontProperty::EmbeddingRestricted));
}

void tst_FontMetadata::namesInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("designer");
    QTest::newRow("Traditional Chinese")
        << QStringLiteral("zh_TW") << QStringLiteral("資料測試字型") << QStringLiteral("王設計");
    // Only the designer has a Simplified Chinese entry: the family falls back to English.
    QTest::newRow("Simplified Chinese")
        << QStringLiteral("zh_CN") << QStringLiteral("Fixture Metadata Full")
        << QStringLiteral("张设计");
    QTest::newRow("English") << QStringLiteral("en_US") << QStringLiteral("Fixture Metadata Full")
                             << QStringLiteral("Ada Designer");
    // A language with no entries in the font falls back to English for every field.
    QTest::newRow("a language the font lacks falls back to English")
        << QStringLiteral("fr_FR") << QStringLiteral("Fixture Metadata Full")
        << QStringLiteral("Ada Designer");
}

void tst_FontMetadata::namesInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, family);
    QFETCH(QString, designer);
    const FontMetadata metadata =
        readFixture(QStringLiteral("metadata/FixtureMetadataFull.ttf"), language);
    // Family and designer are chosen separately, so one can be localized while the other falls
    // back.
    QCOMPARE(metadata.familyName, family);
    QCOMPARE(metadata.designer, designer);
}

void tst_FontMetadata::macintoshEntriesAreDecoded()
{
    // These name records are on the Macintosh platform, so the accented letters and © must be
    // decoded into the right Unicode characters.
    const FontMetadata english = readFixture(QStringLiteral("metadata/FixtureMetadataMac.ttf"));
    QCOMPARE(english.copyright, QStringLiteral("© 2024 Café Fixture"));
    QCOMPARE(english.designer, QStringLiteral("Renée Designer"));
    QCOMPARE(english.familyName, QStringLiteral("Fixture Metadata Mac"));
    // No manufacturer name: the OS/2 vendor ID stands in.
    QVERIFY(english.manufacturer.isEmpty());
    QVERIFY(texts(fontMetadataLines(english)).contains(QStringLiteral("厂商代码: QMAC")));

    const FontMetadata traditional =
        readFixture(QStringLiteral("metadata/FixtureMetadataMac.ttf"), QStringLiteral("zh_TW"));
    QCOMPARE(traditional.designer, QStringLiteral("王設計")); // Macintosh Big5 entry
    QCOMPARE(traditional.copyright, QStringLiteral("© 2024 Café Fixture"));
}

void tst_FontMetadata::hostileNamesAreShownSafely()
{
    const FontMetadata metadata =
        readFixture(QStringLiteral("metadata/FixtureMetadataHostile.ttf"));
    QVERIFY(metadata.isRead);
    QCOMPARE(metadata.copyright.size(), 32010);
    const QList<InfoLine> lines = fontMetadataLines(metadata);
    // Every line is checked for control, bidi and separator characters and for a length of at most
    // 120 units.
    for (const InfoLine &line : lines) {
        QVERIFY2(!hasUnsafeCharacter(line.text), qPrintable(line.text));
        QVERIFY2(line.text.size() <= 120, qPrintable(line.text.left(200)));
    }
    // Finds a line by its label prefix; when none matches it returns a default InfoLine, so an
    // absent label fails on the text comparison.
    const auto lineStarting = [&](const QString &start) {
        for (const InfoLine &line : lines) {
            if (line.text.startsWith(start))
                return line;
        }
        return InfoLine{};
    };
    QCOMPARE(lineStarting(QStringLiteral("版本")).text,
             QStringLiteral("版本: Version 1.0 Beta build"));
    // The bidi override around the reversed word is dropped, but its characters stay in stored
    // order.
    QCOMPARE(lineStarting(QStringLiteral("厂商")).text,
             QStringLiteral("厂商: Fixture desrever Foundry"));
    // Markup and arg() markers from the font stay text.
    const InfoLine designer = lineStarting(QStringLiteral("设计师"));
    // "%2" reaching the line unchanged shows that the font's value is not passed through a further
    // QString::arg() once it is in the line.
    QCOMPARE(designer.text, QStringLiteral("设计师: <b>Markup</b> %2 Designer"));
    QCOMPARE(designer.toolTip, QString()); // nothing hidden: the line shows it all
    const InfoLine copyright = lineStarting(QStringLiteral("版权"));
    QVERIFY(copyright.text.endsWith(QStringLiteral("…")));
    // The line is the label plus exactly InfoLineMaxLength units of value, ellipsis included; the
    // tooltip carries the longer text but is also capped, staying under 2100 units.
    QCOMPARE(copyright.text.size(), QStringLiteral("版权: ").size() + InfoLineMaxLength);
    QVERIFY(copyright.toolTip.startsWith(QStringLiteral("<p>Copyright xxx")));
    QVERIFY(copyright.toolTip.size() < 2100);
    const InfoLine description = lineStarting(QStringLiteral("说明"));
    QCOMPARE(description.text, QStringLiteral("说明: Line one Line two Line three"));
    // The line folds the description onto one line, while the tooltip keeps one break as <br>.
    QCOMPARE(description.toolTip, QStringLiteral("<p>Line one<br>Line two Line three</p>"));
}

void tst_FontMetadata::formats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<FontFormat>("format");
    QTest::addColumn<QString>("line");
    QTest::newRow("TrueType") << QStringLiteral("system/FixtureSans.ttf") << FontFormat::TrueType
                              << QStringLiteral("格式: TrueType");
    QTest::newRow("OpenType CFF") << QStringLiteral("install/FixtureInstallC.otf")
                                  << FontFormat::OpenTypeCff << QStringLiteral("格式: OpenType (CFF)");
    QTest::newRow("OpenType CFF2") << QStringLiteral("metadata/FixtureCFF2.otf")
                                   << FontFormat::OpenTypeCff2
                                   << QStringLiteral("格式: OpenType (CFF2)");
    // The bitmap row uses a fixture with strikes and no outlines, and its format has its own label
    // text.
    QTest::newRow("bitmap strikes only") << QStringLiteral("coverage/FixtureBitmap.ttf")
                                         << FontFormat::Bitmap << QStringLiteral("格式: 位图");
}

void tst_FontMetadata::formats()
{
    QFETCH(QString, file);
    QFETCH(FontFormat, format);
    QFETCH(QString, line);
    const FontMetadata metadata = readFixture(file);
    QVERIFY(metadata.isRead);
    QCOMPARE(metadata.format, format);
    const QStringList lines = texts(fontMetadataLines(metadata));
    QVERIFY2(lines.contains(line), qPrintable(lines.join(QLatin1Char('\n'))));
    // Fonts with few names give only the lines they have: no empty labels.
    for (const QString &text : lines)
        QVERIFY2(!text.endsWith(QStringLiteral(": ")), qPrintable(text));
}

void tst_FontMetadata::fewEntries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<FontFormat>("format");
    QTest::addColumn<QStringList>("lines");
    // No OS/2 table and no name table: neither a vendor, a version nor permissions to show.
    QTest::newRow("Type 1 (PFA)")
        << QStringLiteral("metadata/FixtureTypeOne.pfa") << FontFormat::Type1
        << QStringList{QStringLiteral("格式: Type 1"), QStringLiteral("字形数: 2"),
                       QStringLiteral("样式数: 1")};
    // PNG glyphs only: a bitmap face in colour, with its names and OS/2 table.
    QTest::newRow("colour bitmap (CBDT)")
        << QStringLiteral("metadata/FixtureColourBitmap.ttf") << FontFormat::Bitmap
        << QStringList{QStringLiteral("版本: Version 1.000"), QStringLiteral("厂商代码: QFXT"),
                       QStringLiteral("格式: 位图"), QStringLiteral("彩色: CBDT"),
                       QStringLiteral("字形数: 4"), QStringLiteral("样式数: 1"),
                       QStringLiteral("嵌入许可: 预览和打印")};
}

// Every line but the file's, in order: entries the face lacks leave no line behind.
void tst_FontMetadata::fewEntries()
{
    QFETCH(QString, file);
    QFETCH(FontFormat, format);
    QFETCH(QStringList, lines);
    const FontMetadata metadata = readFixture(file);
    QVERIFY(metadata.isRead);
    QCOMPARE(metadata.format, format);
    QStringList shown = texts(fontMetadataLines(metadata));
    QVERIFY(!shown.isEmpty());
    // takeLast both checks the file line and leaves the rest for the ordered comparison.
    QCOMPARE(shown.takeLast(),
             QStringLiteral("文件: ") + QDir::toNativeSeparators(fixturePath(file)));
    QCOMPARE(shown, lines);
}

void tst_FontMetadata::variableAxes()
{
    const FontMetadata metadata = readFixture(QStringLiteral("metadata/FixtureVariable.ttf"));
    // Two axes are read; only the first is checked field by field, and the second only through the
    // line text.
    QCOMPARE(metadata.axes.size(), 2);
    QCOMPARE(metadata.axes.at(0).tag, QStringLiteral("wght"));
    QCOMPARE(metadata.axes.at(0).minimum, 100.0);
    QCOMPARE(metadata.axes.at(0).defaultValue, 400.0);
    QCOMPARE(metadata.axes.at(0).maximum, 900.0);
    // The line shows each axis as tag and min–max with an en dash, without the default: wdth runs
    // 75–100 here.
    QVERIFY(texts(fontMetadataLines(metadata))
                .contains(QStringLiteral("可变: wght 100–900, wdth 75–100")));
    // Values print in shortest form: 8.5 and 72.25 keep their decimals, and the default 12 does
    // not appear.
    QCOMPARE(variationAxesText({{QStringLiteral("opsz"), 8.5, 12, 72.25}}),
             QStringLiteral("opsz 8.5–72.25"));
}

void tst_FontMetadata::fileLines()
{
    FontMetadata metadata;
    // Entries are hand-built from path, face index and collection flag; only entries inside a
    // collection get the index suffix.
    metadata.files = {{QStringLiteral("/fonts/a/One.ttc"), 0, true},
                      {QStringLiteral("/fonts/a/One.ttc"), 2, true},
                      {QStringLiteral("/fonts/b/Two\nLines.ttf"), 0, false}};
    // The newline in the third path is replaced by a blank, as singleLine does.
    QCOMPARE(texts(fontMetadataLines(metadata)),
             QStringList({QStringLiteral("文件: /fonts/a/One.ttc（索引 0）"),
                          QStringLiteral("文件: /fonts/a/One.ttc（索引 2）"),
                          QStringLiteral("文件: /fonts/b/Two Lines.ttf")}));
    // Going from three files to six switches to one summary line, which names /fonts, the common
    // folder of /fonts/a and /fonts/b, and the file count.
    for (int i = 0; i < 3; ++i)
        metadata.files.append({QStringLiteral("/fonts/b/Extra%1.ttf").arg(i), 0, false});
    QCOMPARE(texts(fontMetadataLines(metadata)),
             QStringList({QStringLiteral("文件夹: /fonts（6 个文件）")}));

    // The family's file list: each file and face once, sorted, collections marked.
    FontMetadataReader reader;
    const QString sans = fixturePath(QStringLiteral("system/FixtureSans.ttf"));
    const QString pair = fixturePath(QStringLiteral("install/FixturePair.ttc"));
    // The faces are (sans, 0), (pair, 1) and (sans, 0, weight 200); weight plays no part, so 3
    // faces give 2 files, and path order puts install/ before system/.
    const FontMetadata read = reader.read({face(sans), face(pair, 1), face(sans, 0, 200)},
                                          QStringLiteral("en_US"));
    // faceCount counts the faces given, duplicates included.
    QCOMPARE(read.faceCount, 3);
    QCOMPARE(read.files.size(), 2);
    QCOMPARE(read.files.at(0).file, pair);
    QCOMPARE(read.files.at(0).faceIndex, 1);
    QVERIFY(read.files.at(0).inCollection);
    QCOMPARE(read.files.at(1).file, sans);
    QVERIFY(!read.files.at(1).inCollection);
}

void tst_FontMetadata::regularFace_data()
{
    QTest::addColumn<QList<FamilyFace>>("faces");
    QTest::addColumn<int>("regular");
    // regularFaceOf returns an index into the list it is given, or -1 for an empty list.
    QTest::newRow("none") << QList<FamilyFace>() << -1;
    // Slant outranks weight: /a has the default weight but slant 100, so the upright /b at weight
    // 200 wins.
    QTest::newRow("upright before italic")
        << QList<FamilyFace>{face(QStringLiteral("/a"), 0, 80, 100), face(QStringLiteral("/b"), 0, 200)}
        << 1;
    // Only weight differs here; of 200, 50 and 100 the row expects index 2, the face at 100.
    QTest::newRow("weight nearest regular")
        << QList<FamilyFace>{face(QStringLiteral("/a"), 0, 200), face(QStringLiteral("/b"), 0, 50),
                             face(QStringLiteral("/c"), 0, 100)}
        << 2;
    // At equal weight and slant, width 75 loses to the default width 100.
    QTest::newRow("normal width")
        << QList<FamilyFace>{face(QStringLiteral("/a"), 0, 80, 0, 75), face(QStringLiteral("/b"))}
        << 1;
    // The variable entry at index 0 wins over the entry at index 0x10000 despite its weight of -1,
    // so the variable flag is weighed before weight.
    QTest::newRow("variable font's whole face before its instances")
        << QList<FamilyFace>{face(QStringLiteral("/v"), 0x10000), face(QStringLiteral("/v"), 0, -1, 0, 100, true)}
        << 1;
    // A face with an empty file path is not considered, and the returned index still refers to the
    // original list.
    QTest::newRow("faces without a file skipped")
        << QList<FamilyFace>{face(QString()), face(QStringLiteral("/b"), 0, 200)} << 1;
}

void tst_FontMetadata::regularFace()
{
    QFETCH(QList<FamilyFace>, faces);
    QFETCH(int, regular);
    QCOMPARE(regularFaceOf(faces), regular);
}

void tst_FontMetadata::familyFromFontconfig()
{
    // FontCoverage's face list comes from fontconfig, so the test is skipped on other font back
    // ends.
    if (!toolkitUsesFontconfig())
        QSKIP("the font database is not fontconfig's");
    FontCoverage coverage;
    const QList<FamilyFace> faces = coverage.facesOf(coverage.entryOf(QStringLiteral("Fixture Mono")));
    QCOMPARE(faces.size(), 1);
    QCOMPARE(faces.first().file, fixturePath(QStringLiteral("system/FixtureMono.ttf")));
    QCOMPARE(faces.first().style, QStringLiteral("Regular"));
    QVERIFY(faces.first().monospaced);
    // The UnknownEntry handle yields an empty list rather than failing.
    QVERIFY(coverage.facesOf(FontCoverage::UnknownEntry).isEmpty());

    FontMetadataReader reader;
    // Faces from the database go through the same reader as fixtures, and this zh_CN read still
    // gives the English family name.
    const FontMetadata metadata = reader.read(faces, QStringLiteral("zh_CN"));
    QVERIFY(metadata.isRead);
    QCOMPARE(metadata.familyName, QStringLiteral("Fixture Mono"));
    QVERIFY(metadata.properties.testFlag(FontProperty::Monospaced));
    QVERIFY(texts(fontMetadataLines(metadata))
                .contains(QStringLiteral("文件: ")
                          + QDir::toNativeSeparators(faces.first().file)));
}

void tst_FontMetadata::properties_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<FontProperty>("property");
    QTest::addColumn<bool>("has");
    // Each row names a fixture, one property and whether the face should have it; most negative
    // rows use the plain FixtureSans.
    const auto row = [](const char *name, const char *file, FontProperty property, bool has) {
        QTest::newRow(name) << QString::fromLatin1(file) << property << has;
    };
    row("variable", "metadata/FixtureVariable.ttf", FontProperty::Variable, true);
    row("static: not variable", "system/FixtureSans.ttf", FontProperty::Variable, false);
    row("COLR colour", "metadata/FixtureColourCOLR.ttf", FontProperty::Colour, true);
    row("SVG colour", "metadata/FixtureColourSVG.ttf", FontProperty::Colour, true);
    row("outlines only: no colour", "system/FixtureSans.ttf", FontProperty::Colour, false);
    row("monospaced", "system/FixtureMono.ttf", FontProperty::Monospaced, true);
    row("proportional", "system/FixtureSans.ttf", FontProperty::Monospaced, false);
    row("smcp", "metadata/FixtureFeatures.ttf", FontProperty::SmallCapitals, true);
    row("c2sc", "metadata/FixtureC2sc.ttf", FontProperty::SmallCapitals, true);
    row("no small capitals", "system/FixtureSans.ttf", FontProperty::SmallCapitals, false);
    row("onum", "metadata/FixtureFeatures.ttf", FontProperty::OldStyleFigures, true);
    row("no onum", "metadata/FixtureC2sc.ttf", FontProperty::OldStyleFigures, false);
    row("tnum", "metadata/FixtureFeatures.ttf", FontProperty::TabularFigures, true);
    row("no tnum", "metadata/FixtureC2sc.ttf", FontProperty::TabularFigures, false);
    row("ss01", "metadata/FixtureFeatures.ttf", FontProperty::StylisticSets, true);
    // OpenType stylistic sets are ss01 to ss20, so, as the row name says, ss21 does not count as
    // one.
    row("ss21 is no stylistic set", "metadata/FixtureC2sc.ttf", FontProperty::StylisticSets, false);
    row("restricted embedding", "metadata/FixtureEmbedRestricted.ttf",
        FontProperty::EmbeddingRestricted, true);
    // Forbidding subsetting is enough to mark embedding as restricted, as isRestricted() does
    // above.
    row("no subsetting", "metadata/FixtureEmbedPreviewNoSubset.ttf",
        FontProperty::EmbeddingRestricted, true);
    row("installable", "metadata/FixtureEmbedInstallable.ttf",
        FontProperty::EmbeddingRestricted, false);
}

void tst_FontMetadata::properties()
{
    QFETCH(QString, file);
    QFETCH(FontProperty, property);
    QFETCH(bool, has);
    FontMetadataReader reader;
    const QList<FamilyFace> faces{face(fixturePath(file))};
    const FontProperties properties = reader.properties(faces);
    QCOMPARE(properties.testFlag(property), has);
    // The full read gives the same properties.
    QCOMPARE(reader.read(faces, QStringLiteral("en_US")).properties, properties);
    // Each property tested must have display text.
    QVERIFY(!fontPropertyText(property).isEmpty());
}

void tst_FontMetadata::propertyCacheAcrossThreads()
{
    // Three threads, each with its own reader, fill one shared cache at the same time; file is
    // captured by value, so each thread keeps its own copy after the loop moves on.
    FontPropertyCache cache;
    const QStringList files = {QStringLiteral("metadata/FixtureFeatures.ttf"),
                               QStringLiteral("metadata/FixtureVariable.ttf"),
                               QStringLiteral("system/FixtureMono.ttf")};
    QList<QThread *> threads;
    for (const QString &file : files) {
        threads << QThread::create([&cache, file] {
            FontMetadataReader reader;
            cache.insert(file, reader.properties({face(fixturePath(file))}));
        });
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // Each thread gets up to 30 seconds and is deleted only after wait returns.
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    // value() returns an optional; value_or turns an absent entry into empty properties, which
    // then fails the comparison.
    QCOMPARE(cache.value(files.at(0)).value_or(FontProperties()),
             FontProperty::SmallCapitals | FontProperty::OldStyleFigures
                 | FontProperty::TabularFigures | FontProperty::StylisticSets);
    QCOMPARE(cache.value(files.at(1)).value_or(FontProperties()),
             FontProperties(FontProperty::Variable));
    QCOMPARE(cache.value(files.at(2)).value_or(FontProperties()),
             FontProperties(FontProperty::Monospaced));
    // A key that was never inserted gives no value, and clear() removes the stored ones.
    QVERIFY(!cache.value(QStringLiteral("other")).has_value());
    cache.clear();
    QVERIFY(!cache.value(files.at(0)).has_value());
}

void tst_FontMetadata::scriptsOfLanguage_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("scripts");
    // Keys are lower case with an optional region, and the region can change the script: pa-pk
    // gives Arab, zh-cn Hans and zh-tw Hant.
    QTest::newRow("ru") << QStringLiteral("ru") << QStringList{QStringLiteral("Cyrl")};
    QTest::newRow("pa-pk") << QStringLiteral("pa-pk") << QStringList{QStringLiteral("Arab")};
    QTest::newRow("zh-cn") << QStringLiteral("zh-cn") << QStringList{QStringLiteral("Hans")};
    QTest::newRow("zh-tw") << QStringLiteral("zh-tw") << QStringList{QStringLiteral("Hant")};
    // Japanese maps to two scripts, kana and then Han.
    QTest::newRow("ja") << QStringLiteral("ja")
                        << QStringList{QStringLiteral("Kana"), QStringLiteral("Hani")};
    QTest::newRow("ko") << QStringLiteral("ko") << QStringList{QStringLiteral("Hang")};
    // An unknown key gives an empty list.
    QTest::newRow("unknown tag") << QStringLiteral("qqq-zz") << QStringList();
}

void tst_FontMetadata::scriptsOfLanguage()
{
    QFETCH(QString, key);
    QFETCH(QStringList, scripts);
    QCOMPARE(quillary::scriptsOfLanguage(key), scripts);
}

void tst_FontMetadata::languageLine_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("text");
    // known=false gives the unknown text even for an empty list, while an empty known list gives
    // the text for none.
    QTest::newRow("unknown") << QStringList() << false << QStringLiteral("语言: 未知");
    QTest::newRow("none") << QStringList() << true << QStringLiteral("语言: 无");
    // Common scripts are listed in a fixed order, not in key order; Han shows both variants
    // because zh-cn and zh-tw are both present, and the last item carries the count of all keys,
    // 6.
    QTest::newRow("common scripts in their order")
        << QStringList{QStringLiteral("ja"), QStringLiteral("zh-tw"), QStringLiteral("ru"),
                       QStringLiteral("en"), QStringLiteral("el"), QStringLiteral("zh-cn")}
        << true
        << QStringLiteral("语言: 拉丁字母, 西里尔字母, 希腊字母, 汉字（简体/繁体）, 假名（6 种语言）");
    // With only zh-cn, the Han item is marked simplified only, and the count 2 covers both keys.
    QTest::newRow("simplified only")
        << QStringList{QStringLiteral("zh-cn"), QStringLiteral("ko")} << true
        << QStringLiteral("语言: 汉字（简体）, 谚文（2 种语言）");
    // Japanese adds Han with no variant mark.
    QTest::newRow("Japanese brings kanji")
        << QStringList{QStringLiteral("ja")} << true << QStringLiteral("语言: 汉字, 假名（1 种语言）");
    // A script with no label of its own is shown by its ICU name, here Cherokee, while fr adds
    // Latin.
    QTest::newRow("uncommon script by its ICU name")
        << QStringList{QStringLiteral("chr"), QStringLiteral("fr")} << true
        << QStringLiteral("语言: 拉丁字母, Cherokee（2 种语言）");
}

void tst_FontMetadata::languageLine()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, known);
    QFETCH(QString, text);
    // Every row builds the line for a zh_CN interface.
    QCOMPARE(languageInfoLine(keys, known, QStringLiteral("zh_CN")).text, text);
}

void tst_FontMetadata::languageOrder_data()
{
    QTest::addColumn<QString>("interfaceLanguage");
    QTest::addColumn<QStringList>("expected");
    // qqq is no known language tag and comes last in every order.
    const QStringList keys = {QStringLiteral("br"), QStringLiteral("qqq"), QStringLiteral("de"),
                              QStringLiteral("cy"), QStringLiteral("ru"), QStringLiteral("zh-tw"),
                              QStringLiteral("en"), QStringLiteral("zh-cn")};
    // The interface language's own Chinese variant goes first, then the other Chinese, then en, ru
    // and de; br, cy and qqq come after.
    QTest::newRow("zh_CN")
        << QStringLiteral("zh_CN")
        << QStringList{QStringLiteral("zh-cn"), QStringLiteral("zh-tw"), QStringLiteral("en"),
                       QStringLiteral("ru"), QStringLiteral("de"), QStringLiteral("br"),
                       QStringLiteral("cy"), QStringLiteral("qqq")};
    QTest::newRow("zh_TW")
        << QStringLiteral("zh_TW")
        << QStringList{QStringLiteral("zh-tw"), QStringLiteral("zh-cn"), QStringLiteral("en"),
                       QStringLiteral("ru"), QStringLiteral("de"), QStringLiteral("br"),
                       QStringLiteral("cy"), QStringLiteral("qqq")};
    // For en_US, en moves to the front and both Chinese variants follow it.
    QTest::newRow("en_US")
        << QStringLiteral("en_US")
        << QStringList{QStringLiteral("en"), QStringLiteral("zh-cn"), QStringLiteral("zh-tw"),
                       QStringLiteral("ru"), QStringLiteral("de"), QStringLiteral("br"),
                       QStringLiteral("cy"), QStringLiteral("qqq")};
}

void tst_FontMetadata::languageOrder()
{
    QFETCH(QString, interfaceLanguage);
    QFETCH(QStringList, expected);
    QStringList keys = expected;
    // Reversing the expected list gives an input order unlike the result, so the sorting itself is
    // tested.
    std::reverse(keys.begin(), keys.end());
    QCOMPARE(orderedLanguages(keys, interfaceLanguage), expected);
    // The tooltip lists every language by name in the same order.
    const InfoLine line = languageInfoLine(keys, true, interfaceLanguage);
    QStringList names;
    for (const QString &key : expected)
        names << languageDisplayName(key).toHtmlEscaped();
    // Each name is HTML-escaped before joining, so the comparison expects escaped text.
    QCOMPARE(line.toolTip, QStringLiteral("<p>%1</p>").arg(names.join(QStringLiteral(", "))));
}

QUILLARY_TEST_MAIN(tst_FontMetadata)
#include "tst_fontmetadata.moc"
