/*
 * Exercises the main window's language filter combo box ("languageFilter") against the font list,
 * the status label and the info panel. Most tests build a MainWindow and install three fixture
 * font files beside the system fixture Fixture Latin. They pick entries by item data key through
 * chooseLanguage and compare the visible fixture families with expected sets. Choices are stored
 * through QSettings under the application's organization and name, so several tests close one
 * window and open another to check what a restart restores. cleanup drops application fonts after
 * each test so installed fixtures never carry into the next.
 */
#include "testsupport.h"

#include "core/coverage.h"
#include "core/languagescripts.h"
#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "mainwindow.h"
#include "widgets/choicecombobox.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QAbstractItemView>
#include <QRect>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace quillary::test;

namespace {

const QString Latin = QStringLiteral("Fixture Latin");
const QString Cyrillic = QStringLiteral("Fixture Cyrillic");
const QString Chinese = QStringLiteral("Fixture Chinese");
const QString NoCmap = QStringLiteral("Fixture No Cmap");
// The four fixture families; chosenVisible narrows the visible list to these so that other system
// fonts cannot change a comparison.
const QStringList Chosen = {Latin, Cyrillic, Chinese, NoCmap};
// The tooltip that marks a family whose language coverage is unknown; unknownFamilies matches it
// exactly, so a change to that interface text has to be made here too.
const QString UnknownToolTip = QStringLiteral("不知道这种字体支持哪些语言");

// The fonts whose coverage the tests choose; Fixture Latin is one of the system fixtures.
void installCoverageFonts(MainWindow &window)
{
    window.installFontFiles({fixturePath("coverage/FixtureCyrillic.ttf"),
                             fixturePath("coverage/FixtureChinese.ttf"),
                             fixturePath("coverage/FixtureNoCmap.ttf")});
}

// Walks every row, hidden or shown, so callers must still check visibility themselves; the result
// keeps list order.
QStringList unknownFamilies(QListWidget *list)
{
    QStringList unknown;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->toolTip() == UnknownToolTip)
            unknown << list->item(row)->text();
    }
    return unknown;
}

// Sorted so that comparisons against sorted(shown) do not depend on the list's own order.
QStringList chosenVisible(QListWidget *list)
{
    QStringList visible;
    for (const QString &family : visibleFamilies(list)) {
        if (Chosen.contains(family))
            visible << family;
    }
    visible.sort();
    return visible;
}

// Selects by item data, not text; the empty key reaches the all-languages entry and ":sample" the
// preview-text entry. Returns false when no entry carries the key, so QVERIFY fails instead of
// leaving the previous choice in place.
bool chooseLanguage(QComboBox *filter, const QString &key)
{
    const int index = filter->findData(key);
    if (index < 0)
        return false;
    filter->setCurrentIndex(index);
    return true;
}

// Takes the list by value, so the caller's list keeps its order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// Slots with a matching _data slot run once per row that the _data slot adds, with the row's
// values fetched by column name.
class tst_LanguageFilter : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void displayNames_data();
    void displayNames();
    void entries();
    void languageShowsExactlyItsFamilies_data();
    void languageShowsExactlyItsFamilies();
    void combinesWithSearchAndTag();
    void severalLanguagesAreAllRequired_data();
    void severalLanguagesAreAllRequired();
    void noEntryReadsTwice();
    void sampleTextFilterFollowsEditedText();
    void choiceSurvivesRestartAndStaleFallsBack();
    void unusableStoredChoiceFallsBack_data();
    void unusableStoredChoiceFallsBack();
    void resetClearsChoice();
    void uninstallUpdatesCoverage();
    void infoPanelLanguageLine_data();
    void infoPanelLanguageLine();
    void englishTexts();
};

// Application fonts outlive the window; each test starts without the installed ones.
void tst_LanguageFilter::cleanup()
{
    QFontDatabase::removeAllApplicationFonts();
}

void tst_LanguageFilter::displayNames_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    QTest::newRow("simplified Chinese") << "zh-cn" << "简体中文";
    QTest::newRow("traditional Chinese") << "zh-tw" << "繁體中文";
    QTest::newRow("Japanese") << "ja" << "日本語";
    QTest::newRow("Korean") << "ko" << "한국어";
    QTest::newRow("English") << "en" << "English";
    // The row name records that the display name is expected with a capital letter.
    QTest::newRow("Russian, capitalised") << "ru" << "Русский";
    QTest::newRow("Thai") << "th" << "ไทย";
    QTest::newRow("Arabic") << "ar" << "العربية";
    // A key with no known name comes back unchanged.
    QTest::newRow("a tag QLocale does not know") << "qqq" << "qqq";
}

void tst_LanguageFilter::displayNames()
{
    QFETCH(QString, key);
    QFETCH(QString, name);
    QCOMPARE(quillary::languageDisplayName(key), name);
}

// The fixed entries, then every language a listed family covers with its count: the interface's
// languages and the most written ones first, then the rest by name.
void tst_LanguageFilter::entries()
{
    MainWindow window;
    installCoverageFonts(window);
    auto *filter = child<QComboBox>(&window, "languageFilter");
    QVERIFY(filter);
    // Entries 0 and 1 are fixed and carry no count; a fresh window starts on entry 0.
    QCOMPARE(filter->itemText(0), QStringLiteral("所有语言"));
    QCOMPARE(filter->itemText(1), QStringLiteral("能显示当前预览文字"));
    QCOMPARE(filter->currentIndex(), 0);

    // Both Fixture Cyrillic and Fixture Chinese cover Russian, hence the count 2.
    QCOMPARE(filter->itemText(filter->findData(QStringLiteral("ru"))), QStringLiteral("Русский (2)"));
    QCOMPARE(filter->itemText(filter->findData(QStringLiteral("zh-cn"))),
             QStringLiteral("简体中文 (1)"));
    QCOMPARE(filter->itemText(filter->findData(QStringLiteral("ja"))), QStringLiteral("日本語 (1)"));
    QVERIFY(filter->findData(QStringLiteral("zh-sg")) < 0); // folded into 简体中文
    QVERIFY(filter->findData(QStringLiteral("th")) < 0);    // no family covers it

    QStringList keys;
    for (int i = 2; i < filter->count(); ++i) {
        const QString text = filter->itemText(i);
        // For "Русский (2)": the text after the last '(' is "2)", chopped(1) leaves "2", and toInt
        // gives 2; an entry without a number parses as 0 and fails the check below.
        const int count = text.mid(text.lastIndexOf('(') + 1).chopped(1).toInt();
        QVERIFY2(count > 0, qPrintable(text));
        keys << filter->itemData(i).toString();
    }
    QCOMPARE(filter->itemData(2).toString(), QStringLiteral("zh-cn"));
    // The entry order must already be what orderedLanguages returns for a zh_CN interface, so
    // sorting the keys again changes nothing.
    QCOMPARE(keys, quillary::orderedLanguages(keys, QStringLiteral("zh_CN")));
    QVERIFY(filter->itemText(filter->findData(QStringLiteral("en"))).startsWith(
        QStringLiteral("English (")));
}

void tst_LanguageFilter::languageShowsExactlyItsFamilies_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("Russian") << "ru" << QStringList{Chinese, Cyrillic};
    QTest::newRow("simplified Chinese") << "zh-cn" << QStringList{Chinese};
    QTest::newRow("Japanese") << "ja" << QStringList{Chinese};
    QTest::newRow("Macedonian") << "mk" << QStringList{Cyrillic};
    QTest::newRow("English") << "en" << QStringList{Latin};
    // The empty key is the all-languages entry, under which even Fixture No Cmap is shown.
    QTest::newRow("every language") << "" << QStringList{Chinese, Latin, NoCmap, Cyrillic};
}

// Exactly: the families covering the language, and those whose coverage is unknown (marked).
void tst_LanguageFilter::languageShowsExactlyItsFamilies()
{
    QFETCH(QString, language);
    QFETCH(QStringList, shown);

    MainWindow window;
    installCoverageFonts(window);
    auto *list = child<QListWidget>(&window, "fontList");
    auto *filter = child<QComboBox>(&window, "languageFilter");
    QVERIFY(chooseLanguage(filter, language));

    QCOMPARE(chosenVisible(list), sorted(shown));
    // Families of unknown coverage stay visible whatever language is chosen, and the generic "Sans
    // Serif" is expected among them.
    const QStringList unknown = unknownFamilies(list);
    QVERIFY(!unknown.isEmpty());
    QVERIFY2(unknown.contains(QStringLiteral("Sans Serif")), qPrintable(unknown.join(", ")));
    for (const QString &family : unknown)
        QVERIFY2(visibleFamilies(list).contains(family), qPrintable(family));
    // For English only the fixture families are compared; for other languages the whole visible
    // list must be exactly the expected fixtures plus the unknown families.
    if (language != QLatin1String("en") && !language.isEmpty())
        QCOMPARE(sorted(visibleFamilies(list)), sorted(shown + unknown));

    if (!language.isEmpty()) {
        const int visible = int(visibleFamilies(list).size());
        // The label counts visible rows against every row in the list.
        QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
                 QStringLiteral("显示 %1 / %2 种字体").arg(visible).arg(list->count()));
    }
}

void tst_LanguageFilter::combinesWithSearchAndTag()
{
    {
        // Written in its own scope so the QSettings object is gone before the window opens and
        // reads the tag store; both Fixture Chinese and Fixture Latin carry the tag "hanzi".
        QSettings settings(QString(quillary::settings::Organization),
                           QString(quillary::settings::Application));
        quillary::writeTagStore(settings, {{Chinese, {"hanzi"}}, {Latin, {"hanzi"}}}, {});
    }
    MainWindow window;
    installCoverageFonts(window);
    auto *list = child<QListWidget>(&window, "fontList");
    auto *filter = child<QComboBox>(&window, "languageFilter");
    auto *search = child<QLineEdit>(&window, "searchEdit");
    QVERIFY(chooseLanguage(filter, "ru"));

    // Under Russian, "cyr" keeps Fixture Cyrillic and drops Fixture Chinese, while "Fixture" keeps
    // both.
    search->setText(QStringLiteral("cyr"));
    QCOMPARE(visibleFamilies(list), QStringList{Cyrillic});
    search->setText(QStringLiteral("Fixture"));
    QCOMPARE(sorted(visibleFamilies(list)), sorted({Chinese, Cyrillic}));

    // The language changes under a search: the search stays.
    QVERIFY(chooseLanguage(filter, "en"));
    QVERIFY(visibleFamilies(list).contains(Latin));
    QVERIFY(!visibleFamilies(list).contains(Cyrillic));
    // Sans Serif stays hidden here because the "Fixture" search still applies.
    QVERIFY(!visibleFamilies(list).contains(QStringLiteral("Sans Serif")));

    DialogAnswerer answerer;
    // The queued answer fills the input dialog the tag button opens; pending() of 0 confirms the
    // dialog was shown and answered.
    answerer.answerInput(QStringLiteral("hanzi"));
    child<QPushButton>(&window, "filterTagButton")->click();
    QCOMPARE(answerer.pending(), 0);
    // English, the "Fixture" search and the "hanzi" tag together leave only Fixture Latin.
    QCOMPARE(visibleFamilies(list), QStringList{Latin});
    QVERIFY(chooseLanguage(filter, "zh-cn"));
    QCOMPARE(visibleFamilies(list), QStringList{Chinese});
    // Clearing the language keeps search and tag, so both tagged fixtures come back.
    QVERIFY(chooseLanguage(filter, ""));
    QCOMPARE(sorted(visibleFamilies(list)), sorted({Chinese, Latin}));
}

void tst_LanguageFilter::severalLanguagesAreAllRequired_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("summary");

    QTest::newRow("Russian and Japanese") << "ru" << QStringList{"ja"} << QStringList{Chinese}
                                          << QStringLiteral("Русский + 日本語");
    QTest::newRow("Russian and Macedonian") << "ru" << QStringList{"mk"} << QStringList{Cyrillic}
                                            << QStringLiteral("Русский + Македонски");
    // Fixture Chinese covers Japanese and Fixture Cyrillic covers Macedonian, but no fixture
    // covers both, so nothing is shown.
    QTest::newRow("Japanese and Macedonian, none has both")
        << "ja" << QStringList{"mk"} << QStringList{} << QStringLiteral("日本語 + Македонски");
    // Macedonian is clicked twice, on then off, so the result and summary are those of Russian and
    // Japanese.
    QTest::newRow("three, one taken off again")
        << "ru" << QStringList{"ja", "mk", "mk"} << QStringList{Chinese}
        << QStringLiteral("Русский + 日本語");
}

// The entry chosen as in any combo box, then more by their check marks, clicked in the open
// popup as a user would: every checked language is required, and the box sums them up.
// Choosing an entry again shows it alone.
void tst_LanguageFilter::severalLanguagesAreAllRequired()
{
    QFETCH(QString, first);
    QFETCH(QStringList, added);
    QFETCH(QStringList, shown);
    QFETCH(QString, summary);

    MainWindow window;
    // The window is shown before any popup is opened and clicked.
    showExposed(&window);
    installCoverageFonts(window);
    auto *list = child<QListWidget>(&window, "fontList");
    auto *filter = child<quillary::ChoiceComboBox>(&window, "languageFilter");
    QVERIFY(chooseLanguage(filter, first));
    for (const QString &key : added) {
        filter->showPopup();
        QAbstractItemView *view = filter->view();
        QTRY_VERIFY(view->isVisible());
        const int index = filter->findData(key);
        // Index 0 is the all-languages entry, so a language entry must have a greater index.
        QVERIFY2(index > 0, qPrintable(key));
        view->scrollTo(view->model()->index(index, 0));
        const QRect rect = view->visualRect(view->model()->index(index, 0));
        // The click lands 6 pixels in from the row's left edge, on the check mark, so it toggles
        // the mark instead of choosing the entry.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(rect.left() + 6, rect.center().y()));
        // The popup stays open for the next mark.
        QVERIFY(view->isVisible());
        // Closed so that the next key opens a fresh popup.
        filter->hidePopup();
    }
    QCOMPARE(chosenVisible(list), sorted(shown));
    QCOMPARE(filter->shownText(), summary);
    // Marks leave the current index on the first choice.
    QCOMPARE(filter->itemData(filter->currentIndex()).toString(), first);
    const int visible = int(visibleFamilies(list).size());
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
             QStringLiteral("显示 %1 / %2 种字体").arg(visible).arg(list->count()));

    // Choosing the first entry again, by its text in the popup as today: that language alone.
    if (!added.isEmpty()) {
        filter->showPopup();
        QAbstractItemView *view = filter->view();
        QTRY_VERIFY(view->isVisible());
        const QRect rect = view->visualRect(view->model()->index(filter->currentIndex(), 0));
        // A click at the centre of the row chooses the entry as usual, which closes the popup and
        // drops every other mark.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(filter->shownText(), filter->itemText(filter->findData(first)));
        for (int i = 0; i < filter->count(); ++i)
            QCOMPARE(filter->isChecked(i), filter->itemData(i).toString() == first);
        // The marks again, to take them through a restart.
        for (const QString &key : added) {
            const int index = filter->findData(key);
            // setChecked alone does not stand for a click, so the box's own checkToggled signal is
            // emitted after it; the summary check below shows the filter followed.
            filter->setChecked(index, !filter->isChecked(index));
            emit filter->checkToggled(index);
        }
        QCOMPARE(filter->shownText(), summary);
    }

    // Kept across a restart as they were chosen.
    window.close();
    {
        MainWindow again;
        installCoverageFonts(again);
        auto *restored = child<quillary::ChoiceComboBox>(&again, "languageFilter");
        QCOMPARE(restored->shownText(), summary);
        QCOMPARE(chosenVisible(child<QListWidget>(&again, "fontList")), sorted(shown));
    }
}

// Two language keys that the toolkit names alike (fontconfig's "fil" and "tl" are both Filipino
// to it) give one entry; a stored choice of the other key is taken for it.
void tst_LanguageFilter::noEntryReadsTwice()
{
    MainWindow window;
    installCoverageFonts(window);
    auto *filter = child<QComboBox>(&window, "languageFilter");
    QStringList names;
    for (int i = 0; i < filter->count(); ++i) {
        const QString text = filter->itemText(i);
        // Removes the " (n)" count; the fixed entries have none, so lastIndexOf gives -1 and
        // left(-1) keeps the whole text.
        names << text.left(text.lastIndexOf(QLatin1String(" (")));
    }
    QStringList unique = names;
    unique.removeDuplicates();
    QCOMPARE(names, unique);
    QCOMPARE(quillary::languageDisplayName(QStringLiteral("tl")),
             quillary::languageDisplayName(QStringLiteral("fil")));
    const int filipino = filter->findData(QStringLiteral("fil"));
    // Skipped when no installed family covers Filipino, since then neither key has an entry to
    // check.
    if (filipino < 0)
        QSKIP("no fixture covers Filipino");
    QVERIFY(filter->findData(QStringLiteral("tl")) < 0);
}

void tst_LanguageFilter::sampleTextFilterFollowsEditedText()
{
    MainWindow window;
    installCoverageFonts(window);
    auto *list = child<QListWidget>(&window, "fontList");
    auto *filter = child<QComboBox>(&window, "languageFilter");
    auto *text = child<QLineEdit>(&window, "textEdit");

    // The text is set before the preview-text entry is chosen; among the fixtures only Fixture
    // Latin can draw "ABC abc".
    text->setText(QStringLiteral("ABC abc"));
    QVERIFY(chooseLanguage(filter, ":sample"));
    QCOMPARE(chosenVisible(list), QStringList{Latin});
    for (const QString &family : unknownFamilies(list))
        QVERIFY(visibleFamilies(list).contains(family));

    text->setText(QStringLiteral("Привет"));
    // QTRY_COMPARE polls because the list follows the edited text asynchronously.
    QTRY_COMPARE(chosenVisible(list), sorted({Chinese, Cyrillic}));
    text->setText(QStringLiteral("中文"));
    QTRY_COMPARE(chosenVisible(list), QStringList{Chinese});
    // Line breaks are no characters to draw.
    text->setText(QStringLiteral("中\n文"));
    // The expected result equals the one before, so polling would pass at once; the fixed wait
    // gives any pending update time to happen first.
    QTest::qWait(300);
    QCOMPARE(chosenVisible(list), QStringList{Chinese});
    const int visible = int(visibleFamilies(list).size());
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
             QStringLiteral("显示 %1 / %2 种字体").arg(visible).arg(list->count()));
}

void tst_LanguageFilter::choiceSurvivesRestartAndStaleFallsBack()
{
    // Opens a new QSettings on each call, so it reads what the closed window wrote.
    const auto stored = [] {
        QSettings settings(QString(quillary::settings::Organization),
                           QString(quillary::settings::Application));
        return settings.value(quillary::settings::PreviewLanguageFilter);
    };
    {
        MainWindow window;
        QVERIFY(chooseLanguage(child<QComboBox>(&window, "languageFilter"), "en"));
        window.close();
    }
    QCOMPARE(stored().toString(), QStringLiteral("en"));
    {
        MainWindow window;
        auto *filter = child<QComboBox>(&window, "languageFilter");
        QCOMPARE(filter->currentData().toString(), QStringLiteral("en"));
        // Fixture Symbols, a system fixture, does not cover English and is hidden.
        QVERIFY(!visibleFamilies(child<QListWidget>(&window, "fontList")).contains(
            QStringLiteral("Fixture Symbols")));

        // Russian is covered only by fonts installed in this run, which a restart forgets.
        installCoverageFonts(window);
        QVERIFY(chooseLanguage(filter, "ru"));
        window.close();
    }
    // Removing the application fonts here stands for the restart; "ru" is still stored, but with
    // no family covering it the next window falls back to entry 0 and shows every row.
    QFontDatabase::removeAllApplicationFonts();
    QCOMPARE(stored().toString(), QStringLiteral("ru"));
    {
        MainWindow window;
        auto *filter = child<QComboBox>(&window, "languageFilter");
        QCOMPARE(filter->currentIndex(), 0);
        auto *list = child<QListWidget>(&window, "fontList");
        QCOMPARE(visibleFamilies(list).size(), list->count());
    }
}

void tst_LanguageFilter::unusableStoredChoiceFallsBack_data()
{
    QTest::addColumn<QVariant>("stored");

    // Values of the wrong type and a key naming no language; the window must start on entry 0 with
    // every row shown.
    QTest::newRow("a number") << QVariant(42);
    QTest::newRow("a rectangle") << QVariant(QRect(1, 2, 3, 4));
    QTest::newRow("a list") << QVariant(QStringList{"en", "ru"});
    QTest::newRow("no language at all") << QVariant(QStringLiteral("xx-nowhere"));
}

void tst_LanguageFilter::unusableStoredChoiceFallsBack()
{
    QFETCH(QVariant, stored);
    {
        QSettings settings(QString(quillary::settings::Organization),
                           QString(quillary::settings::Application));
        settings.setValue(quillary::settings::PreviewLanguageFilter, stored);
    }
    MainWindow window;
    QCOMPARE(child<QComboBox>(&window, "languageFilter")->currentIndex(), 0);
    auto *list = child<QListWidget>(&window, "fontList");
    QCOMPARE(visibleFamilies(list).size(), list->count());
}

void tst_LanguageFilter::resetClearsChoice()
{
    MainWindow window;
    auto *filter = child<QComboBox>(&window, "languageFilter");
    QVERIFY(chooseLanguage(filter, "en"));
    DialogAnswerer answerer;
    // The first queued answer confirms the reset and the second dismisses the notice that follows;
    // pending() of 0 shows both were used.
    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    // The reset slot is invoked by name through the meta-object.
    QMetaObject::invokeMethod(&window, "onResetApplication");
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(filter->currentIndex(), 0);
    auto *list = child<QListWidget>(&window, "fontList");
    QCOMPARE(visibleFamilies(list).size(), list->count());
}

// Installed and uninstalled files update the languages like the rest of the list.
void tst_LanguageFilter::uninstallUpdatesCoverage()
{
    MainWindow window;
    auto *filter = child<QComboBox>(&window, "languageFilter");
    // Before Fixture Cyrillic is installed, no family covers Russian, so there is no entry for it.
    QVERIFY(filter->findData(QStringLiteral("ru")) < 0);
    window.installFontFiles({fixturePath("coverage/FixtureCyrillic.ttf")});
    QCOMPARE(filter->itemText(filter->findData(QStringLiteral("ru"))), QStringLiteral("Русский (1)"));
    QVERIFY(chooseLanguage(filter, "ru"));

    auto *list = child<QListWidget>(&window, "fontList");
    list->setCurrentItem(familyItem(list, Cyrillic));
    QVERIFY(list->currentItem());
    DialogAnswerer answerer;
    // Yes confirms the uninstall and Ok dismisses the message after it.
    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&window, "uninstallButton")->click();
    QVERIFY(list->findItems(Cyrillic, Qt::MatchExactly).isEmpty());
    // The Russian entry goes with its last family, and the chosen entry falls back to all
    // languages.
    QVERIFY(filter->findData(QStringLiteral("ru")) < 0);
    QCOMPARE(filter->currentIndex(), 0);
}

void tst_LanguageFilter::infoPanelLanguageLine_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("contains");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QString>("toolTipStart");

    // The scripts, then the number of languages; every language in the tooltip.
    QTest::newRow("Cyrillic, interface language not covered")
        << Cyrillic << "西里尔字母" << "（12 种语言）" << "Русский";
    // Fixture Chinese covers ten (zh-sg is 简体中文 too): the interface's language first.
    QTest::newRow("Chinese, interface language first")
        << Chinese << "汉字" << "（10 种语言）" << "简体中文, ";
    // The line starts with "语言: " and ends with "语言: 无", so it is exactly that text, with no
    // tooltip; the generic-name row works the same way with "未知".
    QTest::newRow("no cmap") << NoCmap << "语言: 无" << "语言: 无" << "";
    QTest::newRow("generic name") << "Sans Serif" << "语言: 未知" << "语言: 未知" << "";
}

void tst_LanguageFilter::infoPanelLanguageLine()
{
    QFETCH(QString, family);
    QFETCH(QString, contains);
    QFETCH(QString, ending);
    QFETCH(QString, toolTipStart);

    MainWindow window;
    installCoverageFonts(window);
    auto *list = child<QListWidget>(&window, "fontList");
    QListWidgetItem *item = familyItem(list, family);
    QVERIFY(item);
    list->setCurrentItem(item);
    // The slot is invoked by name with the item so the info panel is filled for this family.
    QMetaObject::invokeMethod(&window, "onFontSelected", Q_ARG(QListWidgetItem *, item));

    // The line that follows the category.
    QTextDocument *document = child<QTextEdit>(&window, "infoTextEdit")->document();
    QTextBlock block = document->begin();
    while (block.isValid() && !block.text().startsWith(QStringLiteral("分类: ")))
        block = block.next();
    QVERIFY(block.isValid());
    // The language line is expected directly after the category line.
    block = block.next();
    const QString line = block.text();
    QVERIFY2(line.startsWith(QStringLiteral("语言: ")) && line.contains(contains)
                 && line.endsWith(ending),
             qPrintable(line));
    QTextCursor cursor(block);
    // A cursor's charFormat is the format of the character before its position, so one step into
    // the block reads the first character's format and its tooltip.
    cursor.setPosition(block.position() + 1);
    const QString toolTip = cursor.charFormat().toolTip();
    if (toolTipStart.isEmpty())
        QVERIFY(toolTip.isEmpty());
    else
        QVERIFY2(toolTip.contains(toolTipStart), qPrintable(toolTip));
    if (family == Chinese)
        QVERIFY2(toolTip.startsWith(QStringLiteral("<p>简体中文, ")), qPrintable(toolTip));
}

void tst_LanguageFilter::englishTexts()
{
    MainWindow window;
    installCoverageFonts(window);
    // Switching the interface to en_US must retranslate the fixed entries, the status label and
    // the info panel.
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
    auto *filter = child<QComboBox>(&window, "languageFilter");
    QCOMPARE(filter->itemText(0), QStringLiteral("All languages"));
    QCOMPARE(filter->itemText(1), QStringLiteral("Can show the preview text"));
    QVERIFY(chooseLanguage(filter, "ru"));
    auto *list = child<QListWidget>(&window, "fontList");
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
             QStringLiteral("Showing %1 of %2 fonts")
                 .arg(visibleFamilies(list).size())
                 .arg(list->count()));

    QListWidgetItem *item = familyItem(list, Cyrillic);
    QVERIFY(item);
    QMetaObject::invokeMethod(&window, "onFontSelected", Q_ARG(QListWidgetItem *, item));
    const QString info = child<QTextEdit>(&window, "infoTextEdit")->toPlainText();
    // Fixture Cyrillic's line names its Latin and Cyrillic scripts and the same twelve languages
    // as in the Chinese interface.
    QVERIFY2(info.contains(QStringLiteral("\nLanguages: Latin, Cyrillic (12 languages)\n")),
             qPrintable(info));
}

QUILLARY_TEST_MAIN(tst_LanguageFilter)
#include "tst_languagefilter.moc"
