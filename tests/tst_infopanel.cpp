/*
 * Checks the text the information panel writes for fixture families, using only bare widgets and
 * no window. Parts builds the whole chain: a tag map, a family list loaded from it, and the panel
 * writing into a text edit. lines() shows one family in zh_CN and reads the text back, up to and
 * including the category line. The data rows vary the tags, the style and whether the database has
 * the family at all. cleanup() drops the application fonts a test registered, so none is listed in
 * the next test.
 */
#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/familyfacts.h"
#include "core/familytags.h"
#include "core/fontmetadata.h"
#include "core/installedfonts.h"
#include "core/tagstore.h"
#include "window/familydescriptions.h"
#include "window/familylist.h"
#include "window/infopanel.h"
#include "window/statusline.h"

#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QTextEdit>

using namespace quillary;
using namespace quillary::test;

namespace {

// The panel on a bare text edit, fed by a list, a filter and a registry on bare widgets.
struct Parts
{
    // Tags go in before setUp and load, so the list is loaded with them already in place.
    explicit Parts(const TagMap &tagMap)
    {
        tags.setTags(tagMap);
        list.setUp();
        list.load();
    }

    // The panel's lines up to the category line; the language line after it is
    // tst_languagefilter's.
    QStringList lines(const QString &family)
    {
        // The panel is always shown in zh_CN, because every expected prefix below is a zh_CN
        // label.
        panel.show(family, QStringLiteral("zh_CN"));
        const QStringList all = edit.toPlainText().split(QLatin1Char('\n'));
        QStringList head;
        for (const QString &line : all) {
            head << line;
            // The category line is kept before the loop stops, so last() is that line. If no line
            // matches, the whole text comes back.
            if (line.startsWith(QStringLiteral("分类: ")))
                break;
        }
        return head;
    }

    // Members are built in declaration order, so every widget and store exists before StatusLine,
    // FamilyList and InfoPanel are given it.
    QListWidget widget;
    QLabel label;
    QTextEdit edit;
    StatusLine status{&label};
    FamilyTags tags;
    FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    FamilyDescriptions descriptions{facts, appearances};
    InstalledFonts installed;
    FamilyList list{&widget, tags, status};
    FontPropertyCache properties;
    InfoPanel panel{&edit, descriptions, list, installed, properties};
};

} // namespace

// What the information panel says of a family, without a window: its name, style, metrics,
// tags, installed file and category.
class tst_InfoPanel : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void lines_data();
    void lines();
    void installedFileIsNamed();
    void longTagIsShortened();
};

void tst_InfoPanel::cleanup()
{
    removeApplicationFonts();
}

void tst_InfoPanel::lines_data()
{
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QStringList>("tagLines");

    // Each row gives the tag map, the family shown, and its expected style and category. It also
    // gives the exact tag lines expected, empty when there should be no tag line.
    QTest::newRow("untagged") << TagMap{} << "Fixture Sans" << "常规" << "无衬线字体"
                              << QStringList{};
    QTest::newRow("one tag") << TagMap{{"Fixture Mono", {"code"}}} << "Fixture Mono" << "常规"
                             << "等宽字体" << QStringList{"标签: code"};
    // A family with an empty tag set gets no tag line, just like an untagged one.
    QTest::newRow("empty tag set has no line")
        << TagMap{{"Fixture Tall", {}}} << "Fixture Tall" << "常规" << "无衬线字体"
        << QStringList{};
    QTest::newRow("tags of another family")
        << TagMap{{"Fixture Mono", {"code"}}} << "Fixture Script" << "常规" << "手写字体"
        << QStringList{};
    QTest::newRow("bold face") << TagMap{} << "Fixture Bold Only" << "粗体" << "无衬线字体"
                               << QStringList{};
    // A family missing from the font database still gets all seven fixed lines and a category.
    QTest::newRow("family the database lacks") << TagMap{} << "Quillary Missing Display"
                                               << "常规" << "装饰字体" << QStringList{};
}

void tst_InfoPanel::lines()
{
    QFETCH(TagMap, tags);
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, category);
    QFETCH(QStringList, tagLines);

    Parts parts(tags);
    const QStringList lines = parts.lines(family);
    // Seven lines are always there: name, style, size range, line height, fixed width, ascent and
    // category. Each tag line adds one, so "one tag" expects 8.
    QCOMPARE(lines.size(), 7 + tagLines.size());
    QCOMPARE(lines.at(0), QStringLiteral("字体家族: %1").arg(family));
    QCOMPARE(lines.at(1), QStringLiteral("样式: %1").arg(style));
    QVERIFY2(lines.at(2).startsWith(QStringLiteral("字号范围: ")), qPrintable(lines.at(2)));
    QVERIFY2(lines.at(3).startsWith(QStringLiteral("行高: ")), qPrintable(lines.at(3)));
    QVERIFY2(lines.at(4).startsWith(QStringLiteral("固定宽度: ")), qPrintable(lines.at(4)));
    QVERIFY2(lines.at(5).startsWith(QStringLiteral("ascent: ")), qPrintable(lines.at(5)));
    // For untagged rows mid(6, 0) is empty, so this also proves no tag line sits before the
    // category.
    QCOMPARE(lines.mid(6, tagLines.size()), tagLines);
    QCOMPARE(lines.last(), QStringLiteral("分类: %1").arg(category));
}

void tst_InfoPanel::installedFileIsNamed()
{
    const QString path = fixturePath("install/FixtureInstallA.ttf");
    Parts parts({{"Fixture Install A", {"body", "print"}}});
    // The family is reloaded after registering, so the list knows the newly installed family.
    QCOMPARE(parts.installed.registerFiles({path}, nullptr), 1);
    parts.list.load();

    const QStringList lines = parts.lines(QStringLiteral("Fixture Install A"));
    // That is 7 fixed lines, plus the tag line at 6 and the file line at 7, with the category last
    // at 8.
    QCOMPARE(lines.size(), 9);
    // The tags form a set, so either order of the two is accepted.
    QVERIFY2(lines.at(6) == QStringLiteral("标签: body, print")
                 || lines.at(6) == QStringLiteral("标签: print, body"),
             qPrintable(lines.at(6)));
    QCOMPARE(lines.at(7), QStringLiteral("文件位置: %1").arg(path));
    // A family that is not installed has no file line.
    QVERIFY(!parts.lines(QStringLiteral("Fixture Sans")).join(u'\n').contains(QStringLiteral("文件位置")));
}

// A tag of a megabyte would freeze the panel's layout: it is shown cut to the limit, and kept
// whole in the store.
void tst_InfoPanel::longTagIsShortened()
{
    // The tag is 50 characters past MaxTagLength, so it must be cut when shown.
    const QString tag(MaxTagLength + 50, QLatin1Char('t'));
    Parts parts({{"Fixture Mono", {tag}}});
    const QStringList lines = parts.lines(QStringLiteral("Fixture Mono"));
    QCOMPARE(lines.at(6), QStringLiteral("标签: %1").arg(displayedTag(tag)));
    QCOMPARE(displayedTag(tag).size(), MaxTagLength);
    // The store still holds the full-length tag; only the panel's text is shortened.
    QCOMPARE(parts.tags.tags().value(QStringLiteral("Fixture Mono")), QSet<QString>{tag});
}

QUILLARY_TEST_MAIN(tst_InfoPanel)
#include "tst_infopanel.moc"
