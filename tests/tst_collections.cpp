/*
 * Tests collections, which are named filters saved as rules. collectionRuleText writes a rule as
 * JSON text and parseCollectionRule reads it back. Text that does not parse is kept unchanged in a
 * Collection that has no rule. CollectionStore keeps collections in Collections.conf beside the
 * window settings, and each edit reads the file again under a lock file. The window tests drive
 * MainWindow through its collection box, whose collection entries carry "c:" plus the name as data
 * and show a count, and through actions whose dialogs DialogAnswerer answers in advance. cleanup
 * removes application fonts, the store file and the settings after every test.
 */
#include "testsupport.h"

#include "core/collections.h"
#include "core/collectionstore.h"
#include "core/tagstoreedit.h"
#include "mainwindow.h"
#include "widgets/choicecombobox.h"
#include "window/windowactions.h"
#include "window/windowsettings.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QPushButton>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

// Lets CollectionRule be a QTest data column.
Q_DECLARE_METATYPE(quillary::CollectionRule)

namespace {

using Field = CollectionCondition::Field;

// Beside the window settings file, so a MainWindow built afterwards reads what a test writes here.
QString storePath()
{
    return QFileInfo(WindowSettings::path()).absolutePath() + QStringLiteral("/Collections.conf");
}

// The collection box's entry of a name: its text, or empty when it has none.
QString entryOf(QComboBox *box, const QString &name)
{
    // findData returns -1 when no collection has that name, which becomes the empty result.
    const int index = box->findData(QStringLiteral("c:") + name);
    return index < 0 ? QString() : box->itemText(index);
}

// Returns false rather than choosing nothing, so callers can wrap it in QVERIFY.
bool chooseCollection(QComboBox *box, const QString &name)
{
    const int index = box->findData(QStringLiteral("c:") + name);
    if (index < 0)
        return false;
    box->setCurrentIndex(index);
    return true;
}

// The name is queued before the action fires, because the action opens the input dialog.
// QTRY_COMPARE then waits until that answer has been used.
void saveCollection(MainWindow &window, const QString &name)
{
    DialogAnswerer answerer;
    answerer.answerInput(name);
    child<QAction>(&window, QStringLiteral("saveCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
}

} // namespace

// Collections: rules as text, the store beside the settings, and the window's box, commands and
// files.
class tst_Collections : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void ruleText_data();
    void ruleText();
    void unreadableRuleText_data();
    void unreadableRuleText();
    void rulesJoinRows_data();
    void rulesJoinRows();

    void storeKeepsWhatItCannotRead();
    void storeEditOfAHandEditedFile();
    void storeWaitsForTheLock();

    void saveCurrentFilterAndChooseIt();
    void newMatchingFontAppears();
    void similarToAFamily();
    void unreadableRuleIsReportedAndKept();
    void renameEditAndDelete();
    void exportImportAcrossLanguages();
    void importNamingWhatTheMachineLacks();
};

// Runs after each test slot, so installed fonts, stored collections and settings never leak into
// the next test.
void tst_Collections::cleanup()
{
    QFontDatabase::removeAllApplicationFonts();
    QFile::remove(storePath());
    clearSettings();
}

void tst_Collections::ruleText_data()
{
    QTest::addColumn<CollectionRule>("rule");
    QTest::addColumn<QString>("text");

    // A default rule writes the "all" join and an empty row list.
    QTest::newRow("no rows") << CollectionRule{} << R"({"join":"all","rows":[]})";
    QTest::newRow("name and language")
        << CollectionRule{false, {{Field::NameContains, {"sans"}}, {Field::Language, {"ru"}}}}
        << R"({"join":"all","rows":[["name","sans"],["language","ru"]]})";
    // The rule's first field set to true writes the join as "any". A tag value with a space stays
    // one value.
    QTest::newRow("any of two tags, or a property")
        << CollectionRule{true, {{Field::AnyTag, {"a", "b c"}}, {Field::Property, {"24"}}}}
        << R"({"join":"any","rows":[["anyTag","a","b c"],["property","24"]]})";
    // Flag rows hold "true" or "false" as strings, and the category is a number written as text.
    QTest::newRow("every tag, disabled, installed by me, category")
        << CollectionRule{false,
                          {{Field::AllTags, {"x"}},
                           {Field::Disabled, {"false"}},
                           {Field::InstalledByMe, {"true"}},
                           {Field::Category, {"0"}}}}
        << R"({"join":"all","rows":[["allTags","x"],["disabled","false"],["installedByMe","true"],["category","0"]]})";
    // A similarTo row holds two values: the family, then how many of its closest families to take.
    QTest::newRow("similar to a family")
        << CollectionRule{false, {{Field::SimilarTo, {"Noto Sans", "10"}}}}
        << R"({"join":"all","rows":[["similarTo","Noto Sans","10"]]})";
    // The quotes are escaped in the JSON and the CJK letters are written as they are.
    QTest::newRow("quotes and CJK in a name")
        << CollectionRule{false, {{Field::NameContains, {"\"宋\"体"}}}}
        << R"({"join":"all","rows":[["name","\"宋\"体"]]})";
}

// A rule is written as the text, and that text reads back as the rule.
void tst_Collections::ruleText()
{
    QFETCH(CollectionRule, rule);
    QFETCH(QString, text);
    // Checks both directions: the rule gives exactly this text, and this text parses back to an
    // equal rule.
    QCOMPARE(collectionRuleText(rule), text);
    const std::optional<CollectionRule> read = parseCollectionRule(text);
    QVERIFY(read);
    QVERIFY(*read == rule);
}

// Each row breaks one rule of the format, for example one language per row, a numeric property, a
// category of zero or more, and a similarTo count above zero.
void tst_Collections::unreadableRuleText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("not JSON") << "name=sans";
    QTest::newRow("cut short") << R"({"join":"all","rows":[["name","sa)";
    QTest::newRow("unknown join") << R"({"join":"most","rows":[]})";
    QTest::newRow("unknown field") << R"({"join":"all","rows":[["colour","red"]]})";
    QTest::newRow("row without value") << R"({"join":"all","rows":[["name"]]})";
    QTest::newRow("property not a number") << R"({"join":"all","rows":[["property","bold"]]})";
    QTest::newRow("negative category") << R"({"join":"all","rows":[["category","-1"]]})";
    QTest::newRow("disabled neither true nor false") << R"({"join":"all","rows":[["disabled","yes"]]})";
    QTest::newRow("two languages in one row") << R"({"join":"all","rows":[["language","ru","el"]]})";
    QTest::newRow("number as value") << R"({"join":"all","rows":[["property",8]]})";
    QTest::newRow("array at the top") << R"([["name","sans"]])";
    QTest::newRow("similar without a count") << R"({"join":"all","rows":[["similarTo","Sans"]]})";
    QTest::newRow("similar to none") << R"({"join":"all","rows":[["similarTo","Sans","0"]]})";
}

void tst_Collections::unreadableRuleText()
{
    QFETCH(QString, text);
    QVERIFY(!parseCollectionRule(text));
    // Even unparseable text becomes a collection, with no rule and the text kept byte for byte.
    const Collection collection = collectionFromText(QStringLiteral("Kept"), text);
    QVERIFY(!collection.rule);
    QCOMPARE(collection.ruleText, text);
}

// Each inner list gives, for four fonts, whether one condition matches. "all" needs every row and
// "any" needs one. With rows a and b, "all" gives only font 0 and "any" leaves out only font 3.
// With no rows, every font matches under either join.
void tst_Collections::rulesJoinRows_data()
{
    QTest::addColumn<bool>("matchAny");
    QTest::addColumn<QList<QList<bool>>>("rows");
    QTest::addColumn<QList<bool>>("expected");

    const QList<bool> a{true, true, false, false};
    const QList<bool> b{true, false, true, false};
    QTest::newRow("all of none") << false << QList<QList<bool>>{} << QList<bool>{true, true, true, true};
    QTest::newRow("any of none") << true << QList<QList<bool>>{} << QList<bool>{true, true, true, true};
    QTest::newRow("all") << false << QList<QList<bool>>{a, b} << QList<bool>{true, false, false, false};
    QTest::newRow("any") << true << QList<QList<bool>>{a, b} << QList<bool>{true, true, true, false};
    // A row with a single entry covers font 0 only; fonts 1 to 3 count as not matching, so the
    // "all" result is false for them.
    QTest::newRow("short row counts as no") << false << QList<QList<bool>>{{true}}
                                            << QList<bool>{true, false, false, false};
}

void tst_Collections::rulesJoinRows()
{
    QFETCH(bool, matchAny);
    QFETCH(QList<QList<bool>>, rows);
    QFETCH(QList<bool>, expected);
    CollectionRule rule;
    rule.matchAny = matchAny;
    // Each condition's only value is its row index, so the lambda below can find its row from the
    // condition alone.
    for (qsizetype i = 0; i < rows.size(); ++i)
        rule.conditions.append({Field::NameContains, {QString::number(i)}});
    // collectionRows asks the lambda about each condition and joins the answers over 4 fonts.
    const QList<bool> result = collectionRows(rule, 4, [&](const CollectionCondition &condition) {
        return rows.at(condition.values.first().toInt());
    });
    QCOMPARE(result, expected);
}

// A rule a person broke by hand is kept as its text when another collection is added, and the
// other keys of the file stay.
void tst_Collections::storeKeepsWhatItCannotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Collections.conf"));
    // Collection 1's rule is cut short inside its first row, collection 2's is valid, and a
    // [notes] group sits outside the collections.
    writeFile(path, "[collections]\n"
                    "1\\name=Broken\n"
                    "1\\rule=\"{\\\"join\\\":\\\"all\\\",\\\"rows\\\":[[\\\"name\\\"\"\n"
                    "2\\name=Latin\n"
                    "2\\rule=\"{\\\"join\\\":\\\"all\\\",\\\"rows\\\":[[\\\"language\\\",\\\"en\\\"]]}\"\n"
                    "size=2\n"
                    "\n[notes]\nmine=kept\n");
    CollectionStore store(path);
    QList<Collection> read = store.load();
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).name, QStringLiteral("Broken"));
    QVERIFY(!read.at(0).rule);
    const QString brokenText = read.at(0).ruleText;
    QVERIFY2(brokenText.startsWith(QStringLiteral("{\"join\"")), qPrintable(brokenText));
    QVERIFY(read.at(1).rule);

    const CollectionRule rule{false, {{Field::NameContains, {"mono"}}}};
    // put returns whether the file was written.
    QVERIFY(store.put({QStringLiteral("Mono"), collectionRuleText(rule), rule}));
    read = store.load();
    QCOMPARE(read.size(), 3);
    // The broken rule's text comes back unchanged after the file was rewritten.
    QCOMPARE(read.at(0).ruleText, brokenText);
    QCOMPARE(read.at(2).name, QStringLiteral("Mono"));
    QVERIFY(fileContents(path).contains("mine=kept"));

    // Renamed onto an existing name: one collection of that name stays.
    QVERIFY(store.put({QStringLiteral("Latin"), collectionRuleText(rule), rule}, QStringLiteral("Mono")));
    read = store.load();
    QCOMPARE(read.size(), 2);
    QVERIFY(store.remove(QStringLiteral("Broken")));
    QCOMPARE(store.load().size(), 1);
}

// What another instance wrote since this one read is kept: each edit reads the file again
// under the lock.
void tst_Collections::storeEditOfAHandEditedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Collections.conf"));
    CollectionStore mine(path);
    const CollectionRule rule{false, {{Field::NameContains, {"a"}}}};
    QVERIFY(mine.put({QStringLiteral("First"), collectionRuleText(rule), rule}));
    // A snapshot taken before the other store writes.
    const QList<Collection> before = mine.load();
    {
        CollectionStore other(path);
        // A second store on the same path stands in for another instance adding its own
        // collection.
        QVERIFY(other.put({QStringLiteral("Theirs"), collectionRuleText(rule), rule}));
    }
    // remove reads the file again first, so "Theirs" survives even though mine never loaded it.
    QVERIFY(mine.remove(QStringLiteral("First")));
    const QList<Collection> after = mine.load();
    QCOMPARE(after.size(), 1);
    QCOMPARE(after.first().name, QStringLiteral("Theirs"));
    // The earlier list stays as it was read; load returns a list, not a live view.
    QCOMPARE(before.size(), 1);
}

// While another process holds the lock the edit fails and the file is as it was.
void tst_Collections::storeWaitsForTheLock()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Collections.conf"));
    CollectionStore store(path);
    const CollectionRule rule{false, {}};
    QVERIFY(store.put({QStringLiteral("One"), collectionRuleText(rule), rule}));
    const QByteArray before = fileContents(path);
    // Holds the same lock file the store uses for its edits.
    QLockFile held(editLockPath(path));
    // A timeout of 0 takes the lock at once or fails, so the test never blocks.
    QVERIFY(held.tryLock(0));
    // put returns false while the lock is held elsewhere, and the file bytes stay the same.
    QVERIFY(!store.put({QStringLiteral("Two"), collectionRuleText(rule), rule}));
    QCOMPARE(fileContents(path), before);
}

// The filter in force saved under a name: the box lists it after "all fonts" with its count,
// choosing it shows its families, and it is there after a restart.
void tst_Collections::saveCurrentFilterAndChooseIt()
{
    // Two families tagged "code" and one tagged "ui", so the tag entries show counts of 2 and 1.
    seedTagStore({{"Fixture Mono", {"code"}}, {"Fixture Tall", {"code"}}, {"Fixture Sans", {"ui"}}});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *box = child<QComboBox>(&window, "collectionFilter");
    QCOMPARE(box->itemText(0), QStringLiteral("所有字体"));
    // Tag entries sit in the same box after "all fonts", so their index is above 0.
    QVERIFY2(box->findText(QStringLiteral("标签: code (2)")) > 0, "tags are offered beside");

    child<QLineEdit>(&window, "searchEdit")->setText(QStringLiteral("fixture m"));
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});
    saveCollection(window, QStringLiteral("Monos"));
    // The search went into the collection, which is now chosen.
    QCOMPARE(child<QLineEdit>(&window, "searchEdit")->text(), QString());
    QCOMPARE(box->currentText(), QStringLiteral("Monos (1)"));
    // A new collection goes right after "all fonts", ahead of the tag entries.
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Mono"});
    QCOMPARE(statusText(window), QStringLiteral("已保存字体集: Monos"));

    // A tag's entry shows its families; once no family carries the tag, every font shows again.
    box->setCurrentIndex(box->findText(QStringLiteral("标签: code (2)")));
    QCOMPARE(visibleFamilySet(list), (StringSet{"Fixture Mono", "Fixture Tall"}));
    box->setCurrentIndex(box->findText(QStringLiteral("标签: ui (1)")));
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Sans"});
    // As the list's context menu asks for it.
    auto *actions = window.findChild<WindowActions *>();
    QVERIFY(actions);
    // Emitting the signal removes the last "ui" tag, so that entry disappears and the box falls
    // back to index 0.
    emit actions->removeTagRequested(QStringLiteral("Fixture Sans"), QStringLiteral("ui"));
    QCOMPARE(box->currentIndex(), 0);
    // Every item in the list is visible again.
    QCOMPARE(visibleFamilySet(list).size(), list->count());
    box->setCurrentIndex(0);
    QCOMPARE(visibleFamilySet(list).size(), list->count());

    // The name asked again gets a number; the clear button leaves the collections alone.
    saveCollection(window, QStringLiteral("Monos"));
    QCOMPARE(box->currentText(), QStringLiteral("Monos (2) (%1)").arg(list->count()));
    // The clear button resets the box to "all fonts" but leaves the saved entries in place.
    child<QPushButton>(&window, "clearFiltersButton")->click();
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(!entryOf(box, QStringLiteral("Monos (2)")).isEmpty());

    window.close();
    // A new window reads the store again, so the collection and its rule survive the restart.
    MainWindow again;
    auto *againBox = child<QComboBox>(&again, "collectionFilter");
    QVERIFY(chooseCollection(againBox, QStringLiteral("Monos")));
    QCOMPARE(visibleFamilySet(child<QListWidget>(&again, "fontList")), StringSet{"Fixture Mono"});
}

// A font installed later that matches shows in the chosen collection and its count by itself.
void tst_Collections::newMatchingFontAppears()
{
    // Either name part is enough, and no such font is installed yet.
    const CollectionRule rule{true,
                              {{Field::NameContains, {"install a"}},
                               {Field::NameContains, {"install b"}}}};
    // Written before the window is built so it is listed at start.
    CollectionStore(storePath()).put({QStringLiteral("Installed"), collectionRuleText(rule), rule});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *box = child<QComboBox>(&window, "collectionFilter");
    QCOMPARE(entryOf(box, QStringLiteral("Installed")), QStringLiteral("Installed (0)"));
    QVERIFY(chooseCollection(box, QStringLiteral("Installed")));
    QVERIFY(visibleFamilySet(list).isEmpty());
    // With nothing visible, nothing is current.
    QCOMPARE(list->currentItem(), nullptr);

    // Neither the list nor the count is refreshed by the test. Installing is enough, and the first
    // match becomes current.
    window.installFontFiles({fixturePath("install/FixtureInstallA.ttf")});
    QCOMPARE(visibleFamilySet(list), StringSet{"Fixture Install A"});
    QCOMPARE(box->currentText(), QStringLiteral("Installed (1)"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Fixture Install A"));
    window.installFontFiles({fixturePath("install/FixtureInstallB.ttf")});
    QCOMPARE(visibleFamilySet(list), (StringSet{"Fixture Install A", "Fixture Install B"}));
    QCOMPARE(box->currentText(), QStringLiteral("Installed (2)"));
}

// "Similar to" shows the closest families of the similar-fonts search, as many as asked.
void tst_Collections::similarToAFamily()
{
    const CollectionRule rule{false, {{Field::SimilarTo, {"Fixture Sans", "2"}}}};
    CollectionStore(storePath()).put({QStringLiteral("Like Sans"), collectionRuleText(rule), rule});
    MainWindow window;
    // The first two families of the window's similar-fonts search are what a count of 2 should
    // show.
    const QStringList closest =
        MainWindowTestAccess::findSimilarFonts(window, QStringLiteral("Fixture Sans")).mid(0, 2);
    QCOMPARE(closest.size(), 2);
    auto *box = child<QComboBox>(&window, "collectionFilter");
    QVERIFY(chooseCollection(box, QStringLiteral("Like Sans")));
    QCOMPARE(visibleFamilySet(child<QListWidget>(&window, "fontList")),
             StringSet(closest.cbegin(), closest.cend()));
    QCOMPARE(box->currentText(), QStringLiteral("Like Sans (2)"));
}

// A rule a person broke in the file: named in the header at start, listed as unreadable and
// showing nothing, and still in the file after another collection is saved.
void tst_Collections::unreadableRuleIsReportedAndKept()
{
    // The rule value is plain text, not JSON.
    writeFile(storePath(), "[collections]\n1\\name=Broken\n1\\rule=not a rule\nsize=1\n");
    MainWindow window;
    // The status line names the unreadable collection when the window starts.
    QCOMPARE(statusText(window), QStringLiteral("字体集的规则无法读取，已原样保留: Broken"));
    auto *box = child<QComboBox>(&window, "collectionFilter");
    // The entry is marked as unreadable instead of showing a count.
    QCOMPARE(entryOf(box, QStringLiteral("Broken")), QStringLiteral("Broken (规则无法读取)"));
    QVERIFY(chooseCollection(box, QStringLiteral("Broken")));
    QVERIFY(visibleFamilySet(child<QListWidget>(&window, "fontList")).isEmpty());
    // Back to "all fonts" before saving "Other", so the new save does not come from the broken
    // collection.
    box->setCurrentIndex(0);
    saveCollection(window, QStringLiteral("Other"));
    const QList<Collection> stored = CollectionStore(storePath()).load();
    QCOMPARE(stored.size(), 2);
    // Saving rewrote the file, yet the broken rule's text is kept as it was.
    QCOMPARE(stored.first().ruleText, QStringLiteral("not a rule"));
}

void tst_Collections::renameEditAndDelete()
{
    const CollectionRule rule{false, {{Field::NameContains, {"zeta"}}}};
    // Matches the fixture family "Zeta Fixture". The edit below adds "alpha fixture".
    CollectionStore(storePath()).put({QStringLiteral("Zeta"), collectionRuleText(rule), rule});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *box = child<QComboBox>(&window, "collectionFilter");
    QVERIFY(chooseCollection(box, QStringLiteral("Zeta")));

    DialogAnswerer answerer;
    answerer.answerInput(QStringLiteral("Last letter"));
    // Rename acts on the chosen collection and keeps it chosen.
    child<QAction>(&window, QStringLiteral("renameCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(box->currentText(), QStringLiteral("Last letter (1)"));
    // No entry keeps the old name.
    QVERIFY(entryOf(box, QStringLiteral("Zeta")).isEmpty());
    QCOMPARE(CollectionStore(storePath()).load().first().name, QStringLiteral("Last letter"));

    // The edit: a second row, joined by "any".
    answerer.answerWith([](QWidget *dialog) {
        auto *join = dialog->findChild<QComboBox *>(QStringLiteral("collectionJoinBox"));
        join->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("addConditionButton"))->click();
        auto *table = dialog->findChild<QWidget *>(QStringLiteral("collectionRuleTable"));
        const QList<QLineEdit *> values = table->findChildren<QLineEdit *>();
        values.last()->setText(QStringLiteral("alpha"));
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    child<QAction>(&window, QStringLiteral("editCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // With "any", a family matching either row shows.
    QCOMPARE(visibleFamilySet(list), (StringSet{"Zeta Fixture", "alpha fixture"}));
    QCOMPARE(box->currentText(), QStringLiteral("Last letter (2)"));

    // Confirms the delete question.
    answerer.answerMessageBox(QMessageBox::Yes);
    child<QAction>(&window, QStringLiteral("deleteCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // Only "all fonts" is left, and every font shows.
    QCOMPARE(box->count(), 1);
    QCOMPARE(visibleFamilySet(list).size(), list->count());
    QVERIFY(CollectionStore(storePath()).load().isEmpty());

    // Nothing chosen: the commands say so.
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QAction>(&window, QStringLiteral("renameCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().last().text, QStringLiteral("请先选择一个字体集"));
}

// Exported with the English interface, imported with the Chinese one: the same families.
void tst_Collections::exportImportAcrossLanguages()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("mono.quillary-collection"));
    StringSet shown;
    {
        MainWindow window;
        // loadLanguage is called through the meta-object, by its name.
        QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
        auto *list = child<QListWidget>(&window, "fontList");
        auto *categories = child<QComboBox>(&window, "categoryFilter");
        // The category is picked by its English label; saving puts it and the search into the
        // rule.
        categories->setCurrentIndex(categories->findText(QStringLiteral("Monospace")));
        child<QLineEdit>(&window, "searchEdit")->setText(QStringLiteral("fixture"));
        shown = visibleFamilySet(list);
        QVERIFY(!shown.isEmpty());
        saveCollection(window, QStringLiteral("Code fonts"));
        // Saving moves the filter into the collection without changing what is shown.
        QCOMPARE(visibleFamilySet(list), shown);
        DialogAnswerer answerer;
        answerer.answerFileDialog({file});
        child<QAction>(&window, QStringLiteral("exportCollectionAction"))->trigger();
        QTRY_COMPARE(answerer.pending(), 0);
        QVERIFY(QFile::exists(file));
    }
    // The collections and settings are cleared, so the second window starts without the collection
    // and in its default language.
    QFile::remove(storePath());
    clearSettings();

    MainWindow window;
    auto *box = child<QComboBox>(&window, "collectionFilter");
    QCOMPARE(box->count(), 1);
    DialogAnswerer answerer;
    answerer.answerFileDialog({file});
    child<QAction>(&window, QStringLiteral("importCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // The same families show under the Chinese interface, so the imported rule does not depend on
    // the English category label.
    QCOMPARE(box->currentText(), QStringLiteral("Code fonts (%1)").arg(shown.size()));
    QCOMPARE(visibleFamilySet(child<QListWidget>(&window, "fontList")), shown);
    QCOMPARE(statusText(window), QStringLiteral("已导入字体集: Code fonts"));
}

// A colleague's collection that names a tag and a language this machine has none of still loads,
// and shows nothing; a file that is no collection is refused with a message.
void tst_Collections::importNamingWhatTheMachineLacks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("theirs.quillary-collection"));
    const CollectionRule rule{false, {{Field::AnyTag, {"their tag"}}, {Field::Language, {"chr"}}}};
    // collectionFileBytes writes the same form the export action writes for one collection.
    writeFile(file, collectionFileBytes({QStringLiteral("Theirs"), collectionRuleText(rule), rule}));
    const QString junk = dir.filePath(QStringLiteral("junk.quillary-collection"));
    writeFile(junk, "not a collection");

    MainWindow window;
    auto *box = child<QComboBox>(&window, "collectionFilter");
    DialogAnswerer answerer;
    answerer.answerFileDialog({file});
    child<QAction>(&window, QStringLiteral("importCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // A tag and a language the machine has none of give a count of 0, not an error.
    QCOMPARE(box->currentText(), QStringLiteral("Theirs (0)"));
    QVERIFY(visibleFamilySet(child<QListWidget>(&window, "fontList")).isEmpty());

    answerer.answerFileDialog({junk});
    // Ok is queued for the refusal message that the junk file brings up.
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QAction>(&window, QStringLiteral("importCollectionAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // The message names the refused file's path.
    QCOMPARE(answerer.seen().last().text, QStringLiteral("不是字体集文件: %1").arg(junk));
    // The refused file adds nothing; only "Theirs" is stored.
    QCOMPARE(CollectionStore(storePath()).load().size(), 1);
}

QUILLARY_TEST_MAIN(tst_Collections)
#include "tst_collections.moc"
