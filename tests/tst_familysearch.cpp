/*
 * Checks that FamilySearchIndex gives, row by row, the same answers as the plain rules
 * matchesSearch and matchesTagFilter. Each test resets an index to one fixed list of families,
 * asks it for one bool per row, and compares every bool with the rule applied to that family
 * alone. The names and search texts lean on letters whose case changes are unusual, so any
 * shortcut the index takes on letter case has to agree with the rule. A last test checks that a
 * second reset replaces the first list rather than adding to it.
 */
#include "testsupport.h"

#include "core/familysearch.h"
#include "fontmatching.h"

#include <QTest>

using Tags = QMap<QString, QSet<QString>>;

class tst_FamilySearch : public QObject
{
    Q_OBJECT

private slots:
    void sameRowsAsTheSearchRule_data();
    void sameRowsAsTheSearchRule();
    void sameRowsAsTheTagFilter_data();
    void sameRowsAsTheTagFilter();
    void followsANewList();
};

namespace {

const QStringList families = {
    QStringLiteral("Fixture Sans"),
    QStringLiteral("FIXTURE MONO"),
    QStringLiteral("alpha fixture"),
    QStringLiteral("Fixture Sans Serif"),
    QStringLiteral("测试字体"),
    QStringLiteral("Straße Grotesk"),
    QStringLiteral("STRASSE Antiqua"),
    QStringLiteral("Kelvin \u212A Sans"),
    QStringLiteral("kilo text"),
    QStringLiteral("\u0130stanbul Serif"),
    QStringLiteral("istanbul sans"),
    QStringLiteral("\u03A3\u03BF\u03C6\u03AF\u03B1 \u03C2"),
    QStringLiteral("Fixture \U0001F600 Emoji"),
    QStringLiteral("Fixture Line\nBreak"),
    QStringLiteral("Tab\tName"),
    QStringLiteral("Ünïcödé Fixture"),
    QStringLiteral("Untagged"),
};

// Includes a family with an empty tag set, a tagged family that is not in the list, and a tag
// spelled with the Kelvin sign, so that tags are compared as well as names.
Tags someTags()
{
    return {
        {QStringLiteral("Fixture Sans"), {QStringLiteral("Heading"), QStringLiteral("web")}},
        {QStringLiteral("Untagged"), {}},
        {QStringLiteral("测试字体"), {QStringLiteral("中文"), QStringLiteral("Body Text")}},
        {QStringLiteral("Gone Family"), {QStringLiteral("heading")}},
        {QStringLiteral("kilo text"), {QStringLiteral("\u212Aelvin")}},
    };
}

} // namespace

void tst_FamilySearch::sameRowsAsTheSearchRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty text shows every row") << QString();
    QTest::newRow("lower case finds upper case") << QStringLiteral("mono");
    QTest::newRow("upper case finds lower case") << QStringLiteral("ALPHA");
    QTest::newRow("one letter") << QStringLiteral("a");
    QTest::newRow("trailing blank") << QStringLiteral("sans ");
    QTest::newRow("tag only") << QStringLiteral("headi");
    QTest::newRow("tag of a family without a row") << QStringLiteral("heading");
    QTest::newRow("Chinese name") << QStringLiteral("测试");
    QTest::newRow("Chinese tag") << QStringLiteral("中文");
    QTest::newRow("sharp s in the text") << QStringLiteral("straße");
    QTest::newRow("double s against sharp s") << QStringLiteral("strasse");
    QTest::newRow("Kelvin sign in the text") << QStringLiteral("\u212A");
    QTest::newRow("k finds the Kelvin sign") << QStringLiteral("k");
    QTest::newRow("dotted capital I") << QStringLiteral("\u0130stanbul");
    QTest::newRow("plain i") << QStringLiteral("istanbul");
    QTest::newRow("final sigma") << QStringLiteral("\u03C3");
    QTest::newRow("beyond the BMP") << QStringLiteral("\U0001F600");
    QTest::newRow("line break") << QStringLiteral("line\nb");
    QTest::newRow("tab") << QStringLiteral("\tname");
    QTest::newRow("accented letters") << QStringLiteral("ÜNÏ");
    QTest::newRow("no match") << QStringLiteral("zzz");
    // Two hundred letters, longer than every listed name, so no row can hold it.
    QTest::newRow("longer than any name") << QString(QStringLiteral("x")).repeated(200);
}

// Whatever shortcut the index takes, every row must come out as the search rule says.
void tst_FamilySearch::sameRowsAsTheSearchRule()
{
    QFETCH(QString, text);
    const Tags tags = someTags();
    quillary::FamilySearchIndex index;
    index.reset(families);
    // The size check comes first, so every at(row) in the loop stays in range.
    const QList<bool> shown = index.matches(text, tags);
    QCOMPARE(shown.size(), families.size());
    for (qsizetype row = 0; row < families.size(); ++row) {
        // The expected value is the rule applied to this one family, so the test does not depend
        // on how the index stores or orders its rows; the message names the first family that
        // disagrees.
        const bool expected = quillary::matchesSearch(families.at(row), tags, text);
        QVERIFY2(shown.at(row) == expected, qPrintable(families.at(row)));
    }
}

void tst_FamilySearch::sameRowsAsTheTagFilter_data()
{
    QTest::addColumn<QString>("tag");
    QTest::newRow("empty tag shows every row") << QString();
    QTest::newRow("exact tag") << QStringLiteral("Heading");
    QTest::newRow("other letter case") << QStringLiteral("heading");
    QTest::newRow("part of a tag") << QStringLiteral("Head");
    QTest::newRow("tag of a family without a row") << QStringLiteral("heading");
    QTest::newRow("Chinese tag") << QStringLiteral("中文");
    QTest::newRow("tag nobody carries") << QStringLiteral("none");
    // A single space, which no tag in someTags equals.
    QTest::newRow("blank") << QStringLiteral(" ");
}

void tst_FamilySearch::sameRowsAsTheTagFilter()
{
    QFETCH(QString, tag);
    const Tags tags = someTags();
    quillary::FamilySearchIndex index;
    index.reset(families);
    const QList<bool> shown = index.tagFilterMatches(tag, tags);
    QCOMPARE(shown.size(), families.size());
    for (qsizetype row = 0; row < families.size(); ++row) {
        const bool expected = quillary::matchesTagFilter(families.at(row), tags, tag);
        QVERIFY2(shown.at(row) == expected, qPrintable(families.at(row)));
    }
}

void tst_FamilySearch::followsANewList()
{
    quillary::FamilySearchIndex index;
    index.reset(families);
    // The second reset leaves one row; the size of 1 shows that nothing of the first list was
    // kept.
    index.reset({QStringLiteral("Only One")});
    QCOMPARE(index.size(), 1);
    // With an empty tag map only names can match: "one" is in "Only One", and "fixture", which was
    // in the first list, now finds nothing.
    QCOMPARE(index.matches(QStringLiteral("one"), {}), QList<bool>{true});
    QCOMPARE(index.matches(QStringLiteral("fixture"), {}), QList<bool>{false});
}

QUILLARY_TEST_MAIN(tst_FamilySearch)
#include "tst_familysearch.moc"
