#include "testsupport.h"

#include "core/classification.h"
#include "core/disabledfonts.h"
#include "mainwindow.h"
#include "widgets/choicecombobox.h"
#include "window/propertyfilter.h"

#include <QAbstractItemView>
#include <QAction>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>

using namespace quillary::test;

// The list, the panels, the header's count and the filter controls after every kind of list
// build and every filter: they describe the same families at all times.
class tst_FilterAgreement : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void everyRebuildKeepsTheFilters_data();
    void everyRebuildKeepsTheFilters();
    void homeAndEndStayOnShownRows();
    void filterHidingEveryRowLeavesNothingChosen();
    void clearFiltersLeavesTagsAndFavourites();
    void categoryFilter_data();
    void categoryFilter();
    void popupsFitTheScreen();

private:
    static QString infoFamily(MainWindow &window);
};

void tst_FilterAgreement::cleanup()
{
    QFile::remove(quillary::disabledFontsRulePath());
    quillary::reloadFontconfigConfiguration();
    QFontDatabase::removeAllApplicationFonts();
    clearSettings();
}

// The family the information panel describes: its first line.
QString tst_FilterAgreement::infoFamily(MainWindow &window)
{
    const QString text = child<QTextEdit>(&window, "infoTextEdit")->toPlainText();
    const QString first = text.section(QLatin1Char('\n'), 0, 0);
    return first.section(QStringLiteral(": "), 1);
}

void tst_FilterAgreement::everyRebuildKeepsTheFilters_data()
{
    QTest::addColumn<QString>("rebuild");
    QTest::addColumn<bool>("byTag");
    QTest::addColumn<StringSet>("shownAfter");

    const StringSet both{"Fixture Install A", "Fixture Install B"};
    for (const bool byTag : {false, true}) {
        const char *how = byTag ? "tag" : "search";
        QTest::addRow("reload, %s", how) << "reload" << byTag << both;
        QTest::addRow("language switch, %s", how) << "language" << byTag << both;
        // An installed family that matches shows by itself: the search finds its name, and
        // the tag filter does not know it.
        QTest::addRow("install, %s", how)
            << "install" << byTag
            << (byTag ? both : StringSet{"Fixture Install A", "Fixture Install B", "Fixture Install C"});
        QTest::addRow("uninstall, %s", how) << "uninstall" << byTag << StringSet{"Fixture Install B"};
        QTest::addRow("disable, %s", how) << "disable" << byTag << both;
        QTest::addRow("enable, %s", how) << "enable" << byTag << both;
    }
}

// A search (or tag filter) and a language stay in force through the rebuild: the rows, the
// header's count, the search box, the current row and the panels all agree afterwards.
void tst_FilterAgreement::everyRebuildKeepsTheFilters()
{
    QFETCH(QString, rebuild);
    QFETCH(bool, byTag);
    QFETCH(StringSet, shownAfter);

    seedTagStore({{"Fixture Install A", {"picked"}}, {"Fixture Install B", {"picked"}}});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *search = child<QLineEdit>(&window, "searchEdit");
    window.installFontFiles({fixturePath("install/FixtureInstallA.ttf"),
                             fixturePath("install/FixtureInstallB.ttf")});
    if (rebuild == "enable") {
        selectFamily(window, "Fixture Install A");
        child<QAction>(&window, "disableFontsAction")->trigger();
    }

    const auto applyFilter = [&] {
        if (byTag) {
            DialogAnswerer answerer;
            answerer.answerInput(QStringLiteral("picked"));
            child<QPushButton>(&window, "filterTagButton")->click();
            QTRY_COMPARE(answerer.pending(), 0);
        } else {
            search->clear();
            search->setText(QStringLiteral("install"));
        }
    };
    applyFilter();
    const StringSet both{"Fixture Install A", "Fixture Install B"};
    QCOMPARE(visibleFamilySet(list), both);
    selectFamily(window, "Fixture Install A");

    if (rebuild == "reload") {
        MainWindowTestAccess::loadFontList(window);
    } else if (rebuild == "language") {
        QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
    } else if (rebuild == "install") {
        window.installFontFiles({fixturePath("install/FixtureInstallC.otf")});
    } else if (rebuild == "uninstall") {
        DialogAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        child<QAction>(&window, "uninstallAction")->trigger();
        QTRY_COMPARE(answerer.pending(), 0);
    } else if (rebuild == "disable") {
        child<QAction>(&window, "disableFontsAction")->trigger();
    } else if (rebuild == "enable") {
        child<QAction>(&window, "enableFontsAction")->trigger();
    }

    const StringSet shown = visibleFamilySet(list);
    QCOMPARE(shown, shownAfter);
    QCOMPARE(search->text(), byTag ? QString() : QStringLiteral("install"));
    // The current row shows, and the panels describe it.
    QVERIFY(list->currentItem());
    QVERIFY(!list->currentItem()->isHidden());
    QVERIFY2(shownAfter.contains(list->currentItem()->text()), qPrintable(list->currentItem()->text()));
    QTRY_COMPARE(infoFamily(window), list->currentItem()->text());

    // The filter run again by hand says the count, of the same rows.
    applyFilter();
    QCOMPARE(visibleFamilySet(list), shownAfter);
    const QString countText = rebuild == "language" ? QStringLiteral("Showing %1 of %2 fonts")
                                                    : QStringLiteral("显示 %1 / %2 种字体");
    QCOMPARE(statusText(window), countText.arg(shownAfter.size()).arg(list->count()));
}

// Home and End land on the first and last rows that show; the panels follow them there.
void tst_FilterAgreement::homeAndEndStayOnShownRows()
{
    MainWindow window;
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    child<QLineEdit>(&window, "searchEdit")->setText(QStringLiteral("fixture s"));
    QStringList shown = visibleFamilies(list);
    QVERIFY2(shown.size() >= 3, qPrintable(shown.join(", ")));
    QVERIFY(list->isRowHidden(0));
    QVERIFY(list->isRowHidden(list->count() - 1));

    list->setFocus();
    list->setCurrentItem(familyItem(list, shown.at(1)));
    QTest::keyClick(list, Qt::Key_Home);
    QTRY_COMPARE(list->currentItem()->text(), shown.first());
    QTRY_COMPARE(infoFamily(window), shown.first());
    QTest::keyClick(list, Qt::Key_End);
    QTRY_COMPARE(list->currentItem()->text(), shown.last());
    QTRY_COMPARE(infoFamily(window), shown.last());
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), shown.last());
}

// A filter that hides every row: no current row, the panels say so, and the next filter that
// shows rows makes the first of them current again.
void tst_FilterAgreement::filterHidingEveryRowLeavesNothingChosen()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *search = child<QLineEdit>(&window, "searchEdit");
    search->setText(QStringLiteral("no such family"));
    QCOMPARE(list->currentItem(), nullptr);
    QCOMPARE(statusText(window), QStringLiteral("显示 0 / %1 种字体").arg(list->count()));
    QCOMPARE(child<QTextEdit>(&window, "infoTextEdit")->toPlainText(),
             QStringLiteral("未选择字体：没有字体符合当前的筛选条件"));
    // A rebuild under the same filter leaves nothing chosen too.
    MainWindowTestAccess::loadFontList(window);
    QCOMPARE(list->currentItem(), nullptr);
    QCOMPARE(child<QTextEdit>(&window, "infoTextEdit")->toPlainText(),
             QStringLiteral("未选择字体：没有字体符合当前的筛选条件"));

    search->setText(QStringLiteral("zeta"));
    QVERIFY(list->currentItem());
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Zeta Fixture"));
    QCOMPARE(infoFamily(window), QStringLiteral("Zeta Fixture"));
}

// Every filter set at once, then the button: every row shows, every box is back on its first
// entry, the search box is empty, and the tags and favourites are those of before.
void tst_FilterAgreement::clearFiltersLeavesTagsAndFavourites()
{
    seedTagStore({{"Fixture Mono", {"code"}}, {"Fixture Tall", {"code"}}}, {"Fixture Tall"});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *search = child<QLineEdit>(&window, "searchEdit");
    auto *languages = child<quillary::ChoiceComboBox>(&window, "languageFilter");
    auto *properties = child<quillary::ChoiceComboBox>(&window, "propertyFilter");
    auto *categories = child<QComboBox>(&window, "categoryFilter");
    auto *button = child<QPushButton>(&window, "clearFiltersButton");
    QCOMPARE(button->text(), QStringLiteral("清除筛选"));

    DialogAnswerer answerer;
    answerer.answerInput(QStringLiteral("code"));
    child<QPushButton>(&window, "filterTagButton")->click();
    QTRY_COMPARE(answerer.pending(), 0);
    search->setText(QStringLiteral("fixture"));
    QVERIFY(languages->count() > 2);
    languages->setCurrentIndex(2);
    languages->setChecked(1, true);
    emit languages->checkToggled(1);
    properties->setCurrentIndex(properties->findData(quillary::DisabledFamiliesKey));
    categories->setCurrentIndex(categories->findData(int(quillary::FontCategory::Monospace)));
    QVERIFY(visibleFamilySet(list).size() < list->count());

    button->click();
    QCOMPARE(visibleFamilySet(list).size(), list->count());
    QCOMPARE(search->text(), QString());
    QCOMPARE(languages->currentIndex(), 0);
    QCOMPARE(languages->shownText(), languages->itemText(0));
    for (int i = 0; i < languages->count(); ++i)
        QVERIFY(!languages->isChecked(i));
    QCOMPARE(properties->currentIndex(), 0);
    QCOMPARE(categories->currentIndex(), 0);
    QCOMPARE(statusText(window), QStringLiteral("显示 %1 / %1 种字体").arg(list->count()));
    QCOMPARE(MainWindowTestAccess::fontTags(window),
             TagMap({{"Fixture Mono", {"code"}}, {"Fixture Tall", {"code"}}}));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Tall"});

    // Its name in the other languages.
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("zh_TW")));
    QCOMPARE(button->text(), QStringLiteral("清除篩選"));
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
    QCOMPARE(button->text(), QStringLiteral("Clear filters"));
    QCOMPARE(categories->itemText(0), QStringLiteral("All categories"));
}

void tst_FilterAgreement::categoryFilter_data()
{
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("outsider");

    QTest::newRow("monospace") << int(quillary::FontCategory::Monospace) << "Fixture Mono"
                               << "Fixture Sans";
    QTest::newRow("sans-serif") << int(quillary::FontCategory::SansSerif) << "Fixture Sans"
                                << "Fixture Mono";
}

// A category shows the families the information panel files under it, and no other.
void tst_FilterAgreement::categoryFilter()
{
    QFETCH(int, category);
    QFETCH(QString, member);
    QFETCH(QString, outsider);

    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *categories = child<QComboBox>(&window, "categoryFilter");
    QCOMPARE(categories->count(), 6);
    categories->setCurrentIndex(categories->findData(category));
    const QStringList shown = visibleFamilies(list);
    QVERIFY2(shown.contains(member), qPrintable(shown.join(", ")));
    QVERIFY2(!shown.contains(outsider), qPrintable(shown.join(", ")));
    for (const QString &family : shown) {
        selectFamily(window, family);
        QTRY_COMPARE(infoFamily(window), family);
        const QString info = child<QTextEdit>(&window, "infoTextEdit")->toPlainText();
        QVERIFY2(info.contains(QStringLiteral("分类: ") + categories->currentText()),
                 qPrintable(family + ": " + info));
    }
}

// However many entries, a box's popup is no taller than the screen.
void tst_FilterAgreement::popupsFitTheScreen()
{
    MainWindow window;
    showExposed(&window);
    auto *languages = child<QComboBox>(&window, "languageFilter");
    while (languages->count() < 200)
        languages->addItem(QStringLiteral("Entry %1").arg(languages->count()));
    languages->showPopup();
    QWidget *popup = languages->view()->window();
    QTRY_VERIFY(popup->isVisible());
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(popup->height() <= screen.height(),
             qPrintable(QStringLiteral("%1 > %2").arg(popup->height()).arg(screen.height())));
    QVERIFY(screen.contains(popup->geometry()));
    languages->hidePopup();
}

QUILLARY_TEST_MAIN(tst_FilterAgreement)
#include "tst_filteragreement.moc"
