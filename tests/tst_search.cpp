/*
 * Drives the real main window through its search box and tag-filter dialog and checks which font
 * rows end up visible, what the count label says and that the tags stay unchanged. Tests that need
 * tags seed the tag store before building a MainWindow, then compare the window's tags with that
 * seed. filterBy pairs a DialogAnswerer with a click on the filter button, so the modal input
 * dialog is answered without a user. allFamilies gives the "every row shows" expectation. Search
 * and filter tests share fixture family names such as "Fixture Mono" and "Zeta Fixture".
 */
#include "testsupport.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "mainwindow.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTextEdit>

using namespace quillary::test;

// The live search and the tag filter through the real window: only rows' hidden flags change,
// the most recent search or filter alone decides what is visible, and the header counts it.
class tst_Search : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void search_data();
    void search();
    void clearingTheSearchShowsEveryRow();
    void searchFindsTagAddedThroughDialog();

    void filter_data();
    void filter();
    void filterReplacesSearch();
    void nextSearchEditReplacesFilter();
    void hiddenCurrentRowGivesWay_data();
    void hiddenCurrentRowGivesWay();
    void rebuildKeepsFilter();
    void englishFilterDialog();

private:
    static void typeInto(QLineEdit *edit, const QString &text);
    static StringSet allFamilies(QListWidget *list);
    // Runs the tag filter, typing the tag (or cancelling the dialog) the way a user would.
    static bool filterBy(MainWindow &window, const QString &tag, bool accept = true);
};

// Key by key where QTest can type it; text outside ASCII (which an input method would commit in
// one piece) is inserted whole.
void tst_Search::typeInto(QLineEdit *edit, const QString &text)
{
    // One character at or above 0x80 switches the whole string to insert(): "serif" is typed key
    // by key, firing a search per key, while "字体" arrives in one edit.
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

StringSet tst_Search::allFamilies(QListWidget *list)
{
    StringSet all;
    // Reads every row whether hidden or not, so it is the full set a cleared search or filter must
    // show.
    for (int row = 0; row < list->count(); ++row)
        all.insert(list->item(row)->text());
    return all;
}

bool tst_Search::filterBy(MainWindow &window, const QString &tag, bool accept)
{
    // The answer is queued before the click, so it is ready when the modal dialog opens from
    // inside mouseClick.
    DialogAnswerer answerer;
    answerer.answerInput(tag, accept);
    QTest::mouseClick(child<QPushButton>(&window, "filterTagButton"), Qt::LeftButton);
    // qWaitFor gives up after its default timeout; a dialog that never opened or was never
    // answered makes the helper return false, and the caller's QVERIFY fails.
    if (!QTest::qWaitFor([&] { return answerer.pending() == 0; }))
        return false;
    // Exactly one dialog must have appeared with no answerer errors; a second dialog or a missed
    // one counts as failure.
    if (!answerer.errors().isEmpty() || answerer.seen().size() != 1)
        return false;
    const DialogAnswerer::Seen &seen = answerer.seen().first();
    // Title and prompt are checked in the default language; englishFilterDialog checks the en_US
    // wording of the same dialog.
    return seen.title == QStringLiteral("按标签筛选")
           && seen.text == QStringLiteral("请输入标签名称 (留空显示所有):");
}

void tst_Search::search_data()
{
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<QString>("text");
    QTest::addColumn<StringSet>("shown");
    QTest::addColumn<StringSet>("hidden");

    // With no tags only family names can match the search text.
    const TagMap none;
    QTest::newRow("lower case finds upper-case names")
        << none << "serif" << StringSet{"Fixture Sans Serif", "Fixture SERIF Caps"}
        << StringSet{"Fixture Sans", "Fixture Mono", "alpha fixture"};
    QTest::newRow("upper case finds lower-case name")
        << none << "ALPHA FIX" << StringSet{"alpha fixture"} << StringSet{"Fixture Mono", "Zeta Fixture"};
    QTest::newRow("tag only, name does not match")
        << TagMap{{"Fixture Mono", {"Code"}}, {"Fixture Latin", {"barcode scanner"}}} << "cod"
        << StringSet{"Fixture Mono", "Fixture Latin"} << StringSet{"Fixture Sans", "Fixture Tall"};
    QTest::newRow("tag in another case")
        << TagMap{{"Fixture Tall", {"HEADLINE", "poster"}}} << "headline"
        << StringSet{"Fixture Tall"} << StringSet{"Fixture Sans"};
    // The search text is not trimmed: "mono " matches the tag "mono " but not "Fixture Mono",
    // whose name has no blank after "Mono".
    QTest::newRow("trailing blank must be there")
        << TagMap{{"Zeta Fixture", {"mono "}}} << "mono "
        << StringSet{"Zeta Fixture"} << StringSet{"Fixture Mono"};
    QTest::newRow("leading blank inside a name")
        << none << " mono" << StringSet{"Fixture Mono"} << StringSet{"Zeta Fixture"};
    // No family name holds the literal ".*", so nothing shows; as a regular expression it would
    // match both hidden names.
    QTest::newRow("pattern characters are literal")
        << none << "fixture.*" << StringSet() << StringSet{"Fixture Dot.Inside", "Fixture Mono"};
    QTest::newRow("dot matched as a dot")
        << none << "dot.ins" << StringSet{"Fixture Dot.Inside"} << StringSet{"Fixture Display"};
    // An empty tag set adds nothing to match, and since shown is empty the test demands that no
    // row at all is visible.
    QTest::newRow("family with an empty tag set")
        << TagMap{{"Fixture Script", {}}} << "zzz" << StringSet() << StringSet{"Fixture Script"};
    // Tags stored for a family with no row in the list never create or reveal a row.
    QTest::newRow("tags of a family without a row")
        << TagMap{{"Gone Family", {"ghost"}}} << "ghost" << StringSet() << StringSet{"Fixture Mono"};
    QTest::newRow("CJK name") << none << QString::fromUtf8("字体")
                              << StringSet{QString::fromUtf8("测试字体")} << StringSet{"Fixture CJK"};
}

void tst_Search::search()
{
    QFETCH(TagMap, tags);
    QFETCH(QString, text);
    QFETCH(StringSet, shown);
    QFETCH(StringSet, hidden);

    // Seeded before the window is built, so the window's tags start as this map and can be
    // compared with it afterwards.
    seedTagStore(tags);
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *status = child<QLabel>(&window, "state_abel");
    // Taken before typing, to prove the search only hides rows and never removes any.
    const int rows = list->count();

    auto *searchEdit = child<QLineEdit>(&window, "searchEdit");
    typeInto(searchEdit, text);
    // Confirms typeInto delivered the whole text, including leading and trailing blanks.
    QCOMPARE(searchEdit->text(), text);

    const StringSet visible = visibleFamilySet(list);
    for (const QString &family : shown)
        QVERIFY2(visible.contains(family), qPrintable(family));
    for (const QString &family : hidden)
        QVERIFY2(!visible.contains(family), qPrintable(family));
    // Only an empty shown set is checked for an empty list; otherwise rows beyond the listed ones
    // may also show.
    if (shown.isEmpty())
        QVERIFY2(visible.isEmpty(), qPrintable(QStringList(visible.cbegin(), visible.cend()).join(", ")));

    // Only hidden flags change: the rows, the tags and the store stay as they were, and the
    // header counts what shows.
    QCOMPARE(list->count(), rows);
    QCOMPARE(MainWindowTestAccess::fontTags(window), tags);
    // The count is visible rows over all rows, e.g. 2 of 12 rows for the "serif" case.
    QCOMPARE(status->text(),
             QStringLiteral("显示 %1 / %2 种字体").arg(visible.size()).arg(rows));
}

void tst_Search::clearingTheSearchShowsEveryRow()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *searchEdit = child<QLineEdit>(&window, "searchEdit");

    QTest::keyClicks(searchEdit, "zeta");
    QCOMPARE(visibleFamilySet(list), StringSet{"Zeta Fixture"});
    searchEdit->clear();
    QCOMPARE(visibleFamilySet(list), allFamilies(list));
}

void tst_Search::searchFindsTagAddedThroughDialog()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    // The add-tag button acts on the current row, so a row is chosen first.
    list->setCurrentItem(familyItem(list, "Fixture Even Mid"));
    QVERIFY(list->currentItem());

    DialogAnswerer answerer;
    answerer.answerInput("Wedding Invitation");
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);

    QTest::keyClicks(child<QLineEdit>(&window, "searchEdit"), "wedding");
    // A tag added through the dialog is searchable at once, without rebuilding the list.
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Even Mid"});
}

void tst_Search::filter_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<StringSet>("expected"); // the exact visible set; empty set means "every row"
    // When true the expected set is ignored and the visible set must equal allFamilies; when false
    // an empty expected set means no row shows.
    QTest::addColumn<bool>("everyRow");

    QTest::newRow("exact tag only") << "code" << true << StringSet{"Fixture Mono"} << false;
    // Unlike the search, the filter is case-sensitive and whole-tag: "Code" finds only the family
    // tagged "Code".
    QTest::newRow("other case is another tag") << "Code" << true << StringSet{"Fixture Sans"} << false;
    QTest::newRow("blanks belong to the tag") << " code" << true << StringSet{"Fixture Latin"} << false;
    QTest::newRow("longer tag") << "code block" << true << StringSet{"Fixture Tall"} << false;
    QTest::newRow("shared tag") << "shared" << true << StringSet{"Fixture Mono", "Fixture Tall"} << false;
    QTest::newRow("part of a tag is no match") << "cod" << true << StringSet() << false;
    QTest::newRow("a family name is no tag") << "Fixture Mono" << true << StringSet() << false;
    QTest::newRow("tag of a family without a row") << "ghost" << true << StringSet() << false;
    // Confirming an empty answer and cancelling the dialog both lift the filter and show every
    // row.
    QTest::newRow("confirmed empty shows every row") << "" << true << StringSet() << true;
    QTest::newRow("cancelled shows every row") << "code" << false << StringSet() << true;
}

void tst_Search::filter()
{
    QFETCH(QString, tag);
    QFETCH(bool, accept);
    QFETCH(StringSet, expected);
    QFETCH(bool, everyRow);

    // Near-miss tags ("Code", " code", "code block") surround "code", so each data row can prove
    // exactly one kind of match.
    const TagMap tags{{"Fixture Mono", {"code", "shared"}},
                      {"Fixture Sans", {"Code"}},
                      {"Fixture Latin", {" code"}},
                      {"Fixture Tall", {"code block", "shared"}},
                      {"Fixture Script", {}},
                      {"Gone Family", {"ghost"}}};
    seedTagStore(tags);
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *status = child<QLabel>(&window, "state_abel");
    auto *searchEdit = child<QLineEdit>(&window, "searchEdit");

    // A search first: the filter decides every row anew, including the ones it hid.
    QTest::keyClicks(searchEdit, "zeta");
    QCOMPARE(visibleFamilySet(list), StringSet{"Zeta Fixture"});

    // Fails here if the dialog did not appear once with the expected title and prompt.
    QVERIFY(filterBy(window, tag, accept));
    const StringSet visible = visibleFamilySet(list);
    // The filter also reveals "Zeta Fixture" or hides it again, whatever the preceding search
    // left.
    QCOMPARE(visible, everyRow ? allFamilies(list) : expected);

    // The search box no longer holds a text that does not decide the list; the header counts
    // what shows; the tags and the store stay as they were.
    QCOMPARE(searchEdit->text(), QString());
    QCOMPARE(status->text(),
             QStringLiteral("显示 %1 / %2 种字体").arg(visible.size()).arg(list->count()));
    QCOMPARE(MainWindowTestAccess::fontTags(window), tags);
}

void tst_Search::filterReplacesSearch()
{
    seedTagStore({{"Fixture Mono", {"code"}}});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");

    QTest::keyClicks(child<QLineEdit>(&window, "searchEdit"), "tall");
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Tall"});
    // The filter result contains only the tagged family, with no trace of the "tall" search.
    QVERIFY(filterBy(window, "code"));
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});
}

void tst_Search::nextSearchEditReplacesFilter()
{
    seedTagStore({{"Fixture Mono", {"code"}}});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *searchEdit = child<QLineEdit>(&window, "searchEdit");

    QVERIFY(filterBy(window, "code"));
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});

    // One key in the search box, and the search alone decides every row again.
    QTest::keyClicks(searchEdit, "z");
    const StringSet visible = visibleFamilySet(list);
    QVERIFY(visible.contains("Zeta Fixture"));
    QVERIFY(!visible.contains("Fixture Mono"));

    // Emptying the box again shows every row rather than returning to the earlier filter.
    QTest::keyClick(searchEdit, Qt::Key_Backspace);
    QCOMPARE(searchEdit->text(), QString());
    QCOMPARE(visibleFamilySet(list), allFamilies(list));
}

void tst_Search::hiddenCurrentRowGivesWay_data()
{
    QTest::addColumn<bool>("byFilter");
    QTest::newRow("hidden by the search") << false;
    QTest::newRow("hidden by the filter") << true;
}

// The current row never stays on a hidden family: it moves to the first row that shows, and the
// panels and every command follow it.
void tst_Search::hiddenCurrentRowGivesWay()
{
    QFETCH(bool, byFilter);

    seedTagStore({{"Fixture Tall", {"poster"}}});
    MainWindow window;
    // Shown and exposed, since the test checks selection and panel contents that follow the
    // current row.
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    QListWidgetItem *mono = familyItem(list, "Fixture Mono");
    QVERIFY(mono);
    list->setCurrentItem(mono);
    // The current row starts selected alone, so a later change of selection comes from hiding it.
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{mono});

    if (byFilter)
        QVERIFY(filterBy(window, "poster"));
    else
        QTest::keyClicks(child<QLineEdit>(&window, "searchEdit"), "tall");
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Tall"});
    // The former current row is hidden, not removed.
    QVERIFY(list->isRowHidden(list->row(mono)));

    QListWidgetItem *tall = familyItem(list, "Fixture Tall");
    // Only "Fixture Tall" shows, so it is both the first visible row and the new current one.
    QCOMPARE(list->currentItem(), tall);
    QCOMPARE(list->selectedItems(), QList<QListWidgetItem *>{tall});
    QVERIFY(child<QTextEdit>(&window, "infoTextEdit")
                ->toPlainText()
                .startsWith(QStringLiteral("字体家族: Fixture Tall\n")));

    // Acting on the current row acts on the family that shows.
    QTest::mouseClick(child<QPushButton>(&window, "favoriteButton"), Qt::LeftButton);
    // The favourite goes to the visible current family, not to the hidden "Fixture Mono".
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Tall"});

    // Nothing shows: no row is current, and the panels say that none is chosen.
    QTest::keyClicks(child<QLineEdit>(&window, "searchEdit"), "no such family");
    QVERIFY(visibleFamilySet(list).isEmpty());
    // With every row hidden there is no current item at all.
    QCOMPARE(list->currentItem(), nullptr);
    QCOMPARE(child<QTextEdit>(&window, "infoTextEdit")->toPlainText(),
             QStringLiteral("未选择字体：没有字体符合当前的筛选条件"));
    DialogAnswerer answerer;
    // The warning box is answered with Ok; its text shows the command refused for lack of a chosen
    // font.
    answerer.answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().first().text, QStringLiteral("请先选择一种字体"));
}

// A list build (here a reload) applies the filter in force again.
void tst_Search::rebuildKeepsFilter()
{
    seedTagStore({{"Fixture Mono", {"code"}}});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    QVERIFY(filterBy(window, "code"));
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});

    // Reloading rebuilds the rows; the filter is applied again and the same family is current
    // afterwards.
    MainWindowTestAccess::loadFontList(window);
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});
    QCOMPARE(list->currentItem(), familyItem(list, "Fixture Mono"));
    QCOMPARE(MainWindowTestAccess::fontTags(window), TagMap({{"Fixture Mono", {"code"}}}));
}

void tst_Search::englishFilterDialog()
{
    {
        // The settings object lives only in this block, so the language value is written out
        // before the window reads its settings.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           quillary::settings::Organization, quillary::settings::Application);
        settings.setValue(quillary::settings::Language, QStringLiteral("en_US"));
    }
    MainWindow window;
    DialogAnswerer answerer;
    // An empty answer suffices; only the dialog's title and prompt are checked.
    answerer.answerInput(QString());
    QTest::mouseClick(child<QPushButton>(&window, "filterTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("Filter by Tag"));
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("Please enter tag name (leave blank to show all):"));
}

QUILLARY_TEST_MAIN(tst_Search)
#include "tst_search.moc"
