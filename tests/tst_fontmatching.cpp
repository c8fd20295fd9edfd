/*
 * Table-driven Qt tests pin down two font-list predicates. quillary::matchesSearch is a
 * case-insensitive, literal substring test over a family name and that family's own tags.
 * quillary::matchesTagFilter compares one tag exactly against the family's tag set. Each *_data
 * slot builds rows of family, tag map, query and expected result, and the matching slot fetches
 * one row and compares the predicate's result with it.
 */
#include "testsupport.h"

#include "fontmatching.h"

using namespace quillary::test;

// The two matching rules on their own: the live search over names and tags, and the exact tag
// filter.
class tst_FontMatching : public QObject
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void tagFilter_data();
    void tagFilter();
};

void tst_FontMatching::search_data()
{
    QTest::addColumn<QString>("family");
    // TagMap is keyed by family name, so a row gives tags only to the family whose name equals one
    // of its keys.
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("matches");

    const TagMap none;
    QTest::newRow("empty text matches every name") << "Fixture Mono" << none << "" << true;
    QTest::newRow("lower case finds upper-case name") << "Fixture SERIF Caps" << none << "serif" << true;
    QTest::newRow("upper case finds lower-case name") << "alpha fixture" << none << "ALPHA" << true;
    QTest::newRow("name that does not contain it, no tags") << "Fixture Mono" << none << "sans" << false;
    QTest::newRow("tag only, other case")
        << "Fixture Mono" << TagMap{{"Fixture Mono", {"Code"}}} << "cOD" << true;
    QTest::newRow("second tag matches")
        << "Fixture Mono" << TagMap{{"Fixture Mono", {"x", "y", "headline"}}} << "line" << true;
    QTest::newRow("tags of another family do not count")
        << "Fixture Mono" << TagMap{{"Fixture Sans", {"code"}}} << "code" << false;
    QTest::newRow("empty tag set") << "Fixture Mono" << TagMap{{"Fixture Mono", {}}} << "code" << false;
    // "Zeta Fixture" ends in "Fixture", so the query "fixture " with its trailing blank finds no
    // substring; the next row shows the same query matching where "Fixture " sits inside the name.
    QTest::newRow("trailing blank must be present")
        << "Zeta Fixture" << none << "fixture " << false;
    QTest::newRow("trailing blank inside the name") << "Fixture Mono" << none << "fixture " << true;
    QTest::newRow("trailing blank in a tag")
        << "Zeta Fixture" << TagMap{{"Zeta Fixture", {"mono "}}} << "mono " << true;
    QTest::newRow("no trimming of a leading blank") << "Fixture Mono" << none << " mono" << true;
    // The query is plain text and ".*" is no wildcard, so "fixture.*" fails while "dot.in" is
    // found literally in "Dot.Inside".
    QTest::newRow("no pattern syntax") << "Fixture Dot.Inside" << none << "fixture.*" << false;
    QTest::newRow("dot taken literally") << "Fixture Dot.Inside" << none << "dot.in" << true;
    // A query with several words is not split: "sans mono" must appear whole, and "Fixture Sans
    // Serif" contains only "sans".
    QTest::newRow("several words are one substring") << "Fixture Sans Serif" << none << "sans mono"
                                                     << false;
    QTest::newRow("CJK name") << QString::fromUtf8("测试字体") << none << QString::fromUtf8("字体")
                              << true;
    QTest::newRow("text longer than name and tags")
        << "Mono" << TagMap{{"Mono", {"ab"}}} << "Monospace" << false;
}

void tst_FontMatching::search()
{
    QFETCH(QString, family);
    QFETCH(TagMap, tags);
    QFETCH(QString, text);
    QFETCH(bool, matches);
    QCOMPARE(quillary::matchesSearch(family, tags, text), matches);
}

void tst_FontMatching::tagFilter_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("matches");

    // One map serves most rows: only "Fixture Mono" has tags, so "Fixture Sans" takes the path of
    // a family with no entry.
    const TagMap tagged{{"Fixture Mono", {"code", "Body Text"}}};
    QTest::newRow("empty tag lets a tagged family through") << "Fixture Mono" << tagged << "" << true;
    QTest::newRow("empty tag lets an untagged family through") << "Fixture Sans" << tagged << "" << true;
    QTest::newRow("exact tag") << "Fixture Mono" << tagged << "code" << true;
    QTest::newRow("exact tag with a blank inside") << "Fixture Mono" << tagged << "Body Text" << true;
    // Unlike the search, the filter is case-sensitive, matches whole tags only and does no
    // trimming, so "Code", "Body" and "code " each fail against {"code", "Body Text"}.
    QTest::newRow("other letter case") << "Fixture Mono" << tagged << "Code" << false;
    QTest::newRow("part of a tag") << "Fixture Mono" << tagged << "Body" << false;
    QTest::newRow("no trimming") << "Fixture Mono" << tagged << "code " << false;
    QTest::newRow("family name is not a tag") << "Fixture Mono" << tagged << "Fixture Mono" << false;
    QTest::newRow("family without an entry") << "Fixture Sans" << tagged << "code" << false;
    QTest::newRow("family with an empty set") << "Fixture Sans" << TagMap{{"Fixture Sans", {}}}
                                              << "code" << false;
    // A tag made of a single blank is still an ordinary tag: equality with " " passes, so a
    // blank-only tag is not treated as the empty pass-all value.
    QTest::newRow("blank tag") << "Fixture Sans" << TagMap{{"Fixture Sans", {" "}}} << " " << true;
}

void tst_FontMatching::tagFilter()
{
    QFETCH(QString, family);
    QFETCH(TagMap, tags);
    QFETCH(QString, tag);
    QFETCH(bool, matches);
    QCOMPARE(quillary::matchesTagFilter(family, tags, tag), matches);
}

QUILLARY_TEST_MAIN(tst_FontMatching)
#include "tst_fontmatching.moc"
