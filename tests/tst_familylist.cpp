#include "testsupport.h"

#include "core/familyfacts.h"
#include "core/familytags.h"
#include "window/familyfilter.h"
#include "window/familylist.h"
#include "window/statusline.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QSignalSpy>

using namespace quillary;
using namespace quillary::test;

namespace {

// The list and its filter on bare widgets, as the window hands them over: a list, the language
// filter's box and the header's label, with a tag store that was never opened (edits stay in
// memory).
struct Parts
{
    explicit Parts(const TagMap &tagMap = {}, const StringSet &favorites = {})
    {
        tags.setTags(tagMap);
        tags.setFavorites(favorites);
        list.setUp();
        families = list.load();
        filter.listRebuilt(families, false);
    }

    StringSet visible() const
    {
        StringSet shown;
        for (int row = 0; row < widget.count(); ++row) {
            if (!widget.isRowHidden(row))
                shown.insert(widget.item(row)->text());
        }
        return shown;
    }
    StringSet all() const { return StringSet(families.cbegin(), families.cend()); }

    QListWidget widget;
    QComboBox combo;
    QComboBox properties;
    QLabel label;
    StatusLine status{&label};
    FamilyTags tags;
    FamilyFacts facts;
    QString sampleText = QStringLiteral("Sample");
    FamilyList list{&widget, tags, status};
    FamilyFilter filter{list, facts, &combo, &properties, status, [this] { return sampleText; }};
    QStringList families;
};

} // namespace

class tst_FamilyList : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void loadListsTheDatabasesFamiliesInOrder();
    void favoritesAreMarked();
    void search_data();
    void search();
    void filterByTag_data();
    void filterByTag();
    void searchAndTagFilterReplaceEachOther();
    void languageFilterCountsWhatShows();
    void familySplitByFoundryKeepsThePlainNamesTagsAndMark();
    void currentRowMovesGiveOneRefresh();
    void clickAnswersAtOnce();
};

void tst_FamilyList::cleanup()
{
    removeApplicationFonts();
}

void tst_FamilyList::loadListsTheDatabasesFamiliesInOrder()
{
    Parts parts;
    QStringList sorted = parts.families;
    sorted.sort(Qt::CaseSensitive);
    QCOMPARE(parts.families, sorted);
    QCOMPARE(parts.widget.count(), parts.families.size());
    for (int row = 0; row < parts.widget.count(); ++row)
        QCOMPARE(parts.widget.item(row)->text(), parts.families.at(row));
    QVERIFY(parts.families.contains(QStringLiteral("Fixture Mono")));
    QVERIFY(parts.families.contains(QStringLiteral("Zeta Fixture")));
    // Names starting with "." are never listed.
    for (const QString &family : std::as_const(parts.families))
        QVERIFY2(!family.startsWith(QLatin1Char('.')), qPrintable(family));
    QCOMPARE(parts.list.families(), parts.families);
    QVERIFY(parts.list.contains(QStringLiteral("Fixture Sans")));
    QVERIFY(!parts.list.contains(QStringLiteral("Gone Family")));
    QCOMPARE(parts.visible(), parts.all());
}

void tst_FamilyList::favoritesAreMarked()
{
    Parts parts({}, {"Fixture Mono", "Gone Family"});
    for (int row = 0; row < parts.widget.count(); ++row) {
        QListWidgetItem *item = parts.widget.item(row);
        const bool favorite = item->text() == QLatin1String("Fixture Mono");
        QCOMPARE(item->foreground().color(), favorite ? QColor(Qt::blue) : QColor(Qt::black));
        QCOMPARE(item->icon().isNull(), !favorite);
        QCOMPARE(parts.list.isFavoriteRow(item->text()), favorite);
    }

    // The marks follow the store when asked to.
    parts.tags.setFavorites({"Fixture Sans"});
    parts.list.updateFavoriteMarks();
    QCOMPARE(familyItem(&parts.widget, "Fixture Sans")->foreground().color(), QColor(Qt::blue));
    QCOMPARE(familyItem(&parts.widget, "Fixture Mono")->foreground().color(), QColor(Qt::black));
    QVERIFY(familyItem(&parts.widget, "Fixture Mono")->icon().isNull());
}

void tst_FamilyList::search_data()
{
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StringSet>("shown");

    // The font database also lists the aliases "Serif" and "Sans Serif".
    QTest::newRow("name in another case")
        << TagMap{} << "serif"
        << StringSet{"Fixture Sans Serif", "Fixture SERIF Caps", "Serif", "Sans Serif"};
    QTest::newRow("tag in another case")
        << TagMap{{"Fixture Tall", {"HEADLINE"}}} << "headline" << StringSet{"Fixture Tall"};
    QTest::newRow("pattern characters are literal") << TagMap{} << "fixture.*" << StringSet{};
    QTest::newRow("tags of a family without a row")
        << TagMap{{"Gone Family", {"ghost"}}} << "ghost" << StringSet{};
}

// The search shows the rows whose name or tag holds the text, and the header counts them.
void tst_FamilyList::search()
{
    QFETCH(TagMap, tags);
    QFETCH(QString, text);
    QFETCH(StringSet, shown);

    Parts parts(tags);
    parts.label.setText(QStringLiteral("before"));
    parts.filter.search(text);
    QCOMPARE(parts.visible(), shown);
    QCOMPARE(parts.label.text(), QStringLiteral("显示 %1 / %2 种字体")
                                     .arg(shown.size())
                                     .arg(parts.families.size()));

    parts.filter.search(QString());
    QCOMPARE(parts.visible(), parts.all());
}

void tst_FamilyList::filterByTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<StringSet>("shown");

    QTest::newRow("exact tag") << "code" << StringSet{"Fixture Mono"};
    QTest::newRow("other case is another tag") << "Code" << StringSet{"Fixture Sans"};
    QTest::newRow("blanks belong to the tag") << " code" << StringSet{"Fixture Latin"};
    QTest::newRow("shared tag") << "shared" << StringSet{"Fixture Mono", "Fixture Tall"};
    QTest::newRow("part of a tag") << "cod" << StringSet{};
    QTest::newRow("tag of a family without a row") << "ghost" << StringSet{};
}

void tst_FamilyList::filterByTag()
{
    QFETCH(QString, tag);
    QFETCH(StringSet, shown);

    Parts parts({{"Fixture Mono", {"code", "shared"}},
                 {"Fixture Sans", {"Code"}},
                 {"Fixture Latin", {" code"}},
                 {"Fixture Tall", {"code block", "shared"}},
                 {"Gone Family", {"ghost"}}});
    parts.filter.filterByTag(tag);
    QCOMPARE(parts.visible(), shown);
    parts.filter.filterByTag(QString());
    QCOMPARE(parts.visible(), parts.all());
}

// Whichever came last decides every row: a tag filter after a search, a search after a filter.
void tst_FamilyList::searchAndTagFilterReplaceEachOther()
{
    Parts parts({{"Fixture Mono", {"code"}}});
    parts.filter.search(QStringLiteral("tall"));
    QCOMPARE(parts.visible(), StringSet{"Fixture Tall"});
    parts.filter.filterByTag(QStringLiteral("code"));
    QCOMPARE(parts.visible(), StringSet{"Fixture Mono"});
    parts.filter.search(QStringLiteral("zeta"));
    QCOMPARE(parts.visible(), StringSet{"Zeta Fixture"});
}

// With a language chosen, the rows that show are those that cover it, and the header says how
// many show; every search then says it again.
void tst_FamilyList::languageFilterCountsWhatShows()
{
    Parts parts;
    QVERIFY2(parts.combo.count() > 2, "no language offered beside the two fixed entries");
    QCOMPARE(parts.combo.itemData(0).toString(), QString());
    QCOMPARE(parts.combo.currentIndex(), 0);

    // The entry of the language that the fewest families cover, so that the filter hides rows.
    const int index = parts.combo.count() - 1;
    const QString key = parts.combo.itemData(index).toString();
    QVERIFY(!key.isEmpty());
    parts.filter.chooseLanguage(index);
    QCOMPARE(parts.filter.languageKey(), key);
    const qsizetype shown = parts.visible().size();
    QVERIFY2(shown > 0 && shown < parts.families.size(), qPrintable(key));
    QCOMPARE(parts.label.text(), QStringLiteral("显示 %1 / %2 种字体")
                                     .arg(shown)
                                     .arg(parts.families.size()));

    // A search that matches nothing of it.
    parts.filter.search(QStringLiteral("no such family"));
    QCOMPARE(parts.label.text(),
             QStringLiteral("显示 0 / %1 种字体").arg(parts.families.size()));

    parts.filter.search(QString());
    parts.filter.chooseLanguage(0);
    QCOMPARE(parts.visible(), parts.all());
    QVERIFY(parts.filter.languageKey().isEmpty());
}

// The system's Fixture Mono comes from the foundry QFXT; a Fixture Mono of another foundry splits
// the family into one row per foundry, and what is kept under the plain name belongs to both.
void tst_FamilyList::familySplitByFoundryKeepsThePlainNamesTagsAndMark()
{
    QVERIFY(QFontDatabase::addApplicationFont(fixturePath("install/FixtureMonoOtherFoundry.ttf"))
            != -1);
    const QString installedRow = QStringLiteral("Fixture Mono [????]");
    const QString systemRow = QStringLiteral("Fixture Mono [QFXT]");
    Parts parts({{"Fixture Mono", {"code"}}}, {"Fixture Mono"});
    QVERIFY2(parts.families.contains(installedRow), qPrintable(parts.families.join(", ")));
    QVERIFY(parts.families.contains(systemRow));

    for (const QString &row : {installedRow, systemRow}) {
        QCOMPARE(parts.list.plainFamilyOfRow(row), QStringLiteral("Fixture Mono"));
        QCOMPARE(parts.list.tagsOfRow(row), StringSet{"code"});
        QVERIFY(parts.list.isFavoriteRow(row));
        QCOMPARE(familyItem(&parts.widget, row)->foreground().color(), QColor(Qt::blue));
    }
    QCOMPARE(parts.list.plainFamilyOfRow(QStringLiteral("Fixture Sans")),
             QStringLiteral("Fixture Sans"));
    parts.filter.filterByTag(QStringLiteral("code"));
    QCOMPARE(parts.visible(), (StringSet{installedRow, systemRow}));
}

// However fast the current row moves, the panels are refreshed once, for where it stopped.
void tst_FamilyList::currentRowMovesGiveOneRefresh()
{
    Parts parts;
    QSignalSpy changed(&parts.list, &FamilyList::currentFamilyChanged);
    for (int row = 1; row <= 4; ++row)
        parts.widget.setCurrentRow(row);
    QTRY_COMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), parts.families.at(4));
    QTest::qWait(100);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(parts.list.currentFamily(), parts.families.at(4));

    // Choosing a family refreshes at once, and no later refresh repeats it.
    QVERIFY(parts.list.selectFamily(QStringLiteral("Fixture Tall")));
    QCOMPARE(changed.size(), 2);
    QCOMPARE(changed.last().first().toString(), QStringLiteral("Fixture Tall"));
    QTest::qWait(100);
    QCOMPARE(changed.size(), 2);
    QVERIFY(!parts.list.selectFamily(QStringLiteral("Gone Family")));
    QCOMPARE(parts.list.currentFamily(), QStringLiteral("Fixture Tall"));
}

// A click is answered at once, and the refresh its press scheduled does not repeat the work.
void tst_FamilyList::clickAnswersAtOnce()
{
    Parts parts;
    parts.widget.resize(300, 400);
    showExposed(&parts.widget);
    QSignalSpy changed(&parts.list, &FamilyList::currentFamilyChanged);
    const int row = 2;
    const QRect rect = parts.widget.visualItemRect(parts.widget.item(row));
    QTest::mouseClick(parts.widget.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().first().toString(), parts.families.at(row));
    QTest::qWait(100);
    QCOMPARE(changed.size(), 1);
}

QUILLARY_TEST_MAIN(tst_FamilyList)
#include "tst_familylist.moc"
