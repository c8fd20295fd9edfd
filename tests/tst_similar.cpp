#include "testsupport.h"

#include "core/similarity/similarfonts.h"
#include "mainwindow.h"
#include "widgets/similarfontsdialog.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTreeView>

using namespace quillary::test;

namespace {

// What the similar-families dialog listed.
struct SimilarResult : OpenedDialog
{
    QStringList closest; // the names above the details
    QStringList all;     // the names of the details
    QStringList reasons; // of the closest rows
    QStringList closeness;
    QStringList samples; // what each closest row draws under its name
    bool moreNote = false;
};

QStringList names(QTreeView *view, int column = 0, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
        texts.append(view->model()->index(row, column).data(role).toString());
    return texts;
}

// Clicks the window's similar fonts button and reads the dialog of similar families it opens,
// then closes it, through its "show in list" button when showInList.
SimilarResult openSimilar(MainWindow &window, bool showInList = false)
{
    SimilarResult result;
    openDialog(window, QStringLiteral("similarFontsButton"), result,
               [&result, showInList](QDialog *opened) {
                   auto *dialog = qobject_cast<quillary::SimilarFontsDialog *>(opened);
                   if (!dialog)
                       return false;
                   result.closest = names(child<QTreeView>(dialog, "similarClosestView"));
                   result.all = names(child<QTreeView>(dialog, "similarDetailsView"));
                   auto *closest = child<QTreeView>(dialog, "similarClosestView");
                   result.reasons = names(closest, 1);
                   result.closeness = names(closest, 2);
                   result.samples = names(closest, 0, Qt::AccessibleDescriptionRole);
                   result.moreNote = dialog->findChild<QWidget *>(QStringLiteral("similarMoreLabel"));
                   if (showInList)
                       child<QPushButton>(dialog, "showInListButton")->click();
                   return true;
               });
    return result;
}

} // namespace

class tst_Similar : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void similarFontsMessage_data();
    void similarFontsMessage();

    void warnsWithoutCurrentItem();
    void noOtherFamily();
    void closestComesFirst_data();
    void closestComesFirst();
    void includesRowsHiddenBySearch();
    void searchesCurrentItemNotSelection();
    void skipsItselfAndKeepsDuplicates();
    void rowsShowReasonsAndThePreviewText_data();
    void rowsShowReasonsAndThePreviewText();
    void longResultFitsTheScreen_data();
    void longResultFitsTheScreen();
    void showInListNarrowsTheList_data();
    void showInListNarrowsTheList();
};

void tst_Similar::similarFontsMessage_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("families");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one name")
        << "Fonts similar to 'A':\n\n" << QStringList({"B"})
        << QStringLiteral("Fonts similar to 'A':\n\n\u2022 B\n");
    QTest::newRow("names in the given order, each on its own line")
        << "H:\n\n" << QStringList({"Zeta", "alpha", "Zeta"})
        << QStringLiteral("H:\n\n\u2022 Zeta\n\u2022 alpha\n\u2022 Zeta\n");
    QTest::newRow("names kept verbatim") << "H\n" << QStringList({" padded ", "测试字体"})
                                         << QStringLiteral("H\n\u2022  padded \n\u2022 测试字体\n");
    QTest::newRow("no names leaves the heading") << "H:\n\n" << QStringList() << "H:\n\n";
}

void tst_Similar::similarFontsMessage()
{
    QFETCH(QString, heading);
    QFETCH(QStringList, families);
    QFETCH(QString, expected);
    QCOMPARE(quillary::similarFontsMessage(heading, families), expected);
}

void tst_Similar::warnsWithoutCurrentItem()
{
    MainWindow w;
    clearCurrentFamily(w);
    const QString told = differenceFromNoFamilyWarning(w, QStringLiteral("similarFontsButton"));
    QVERIFY2(told.isEmpty(), qPrintable(told));
}

// A list with no other family has nothing to rank.
void tst_Similar::noOtherFamily()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const QString family = QStringLiteral("Fixture Mono");
    for (int row = list->count() - 1; row >= 0; --row) {
        if (list->item(row)->text() != family)
            delete list->takeItem(row);
    }
    list->setCurrentRow(0);
    QCOMPARE(list->currentItem()->text(), family);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    const QString told = differenceFromOneDialog(
        answerer, QStringLiteral("查找结果"), QStringLiteral("未找到相似字体"), QMessageBox::Information);
    QVERIFY2(told.isEmpty(), qPrintable(told));
}

// The letter-like fixtures, installed into the window.
void installLookFixtures(MainWindow &window)
{
    QStringList paths;
    for (const QString &family : LookFamilies)
        paths.append(lookFile(family));
    window.installFontFiles(paths);
    auto *list = child<QListWidget>(&window, "fontList");
    for (const QString &family : LookFamilies)
        QVERIFY2(familyRow(list, family) >= 0, qPrintable(family));
}

void tst_Similar::closestComesFirst_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("closest");

    QTest::newRow("one design under two names") << "Fixture Look Sans" << "Fixture Look Twin";
    QTest::newRow("the same the other way") << "Fixture Look Twin" << "Fixture Look Sans";
    QTest::newRow("serifs added: the sans they were added to")
        << "Fixture Look Serif" << "Fixture Look Sans";
}

// Ranked by how the letters look, across every family whatever its category; the families that
// share no script with the chosen one (Hebrew only, arrows only) come after all that do.
void tst_Similar::closestComesFirst()
{
    QFETCH(QString, family);
    QFETCH(QString, closest);

    MainWindow w;
    installLookFixtures(w);
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, family));
    QCOMPARE(list->currentItem()->text(), family);

    const SimilarResult result = openSimilar(w);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);
    QCOMPARE(result.title, QStringLiteral("相似字体"));
    QCOMPARE(result.closest.value(0), closest);

    const QStringList ranked = MainWindowTestAccess::findSimilarFonts(w, family);
    QVERIFY(!ranked.contains(family));
    QCOMPARE(ranked.size(), list->count() - 1);
    const qsizetype hebrew = ranked.indexOf(QStringLiteral("Fixture Look Hebrew"));
    const qsizetype arrows = ranked.indexOf(QStringLiteral("Fixture Look Symbols"));
    for (const QString &latin : {QStringLiteral("Fixture Look Wide"), QStringLiteral("Fixture Look Mono"),
                                 QStringLiteral("Fixture Sans"), QStringLiteral("Fixture Mono")}) {
        QVERIFY2(ranked.indexOf(latin) < hebrew, qPrintable(latin));
        QVERIFY2(ranked.indexOf(latin) < arrows, qPrintable(latin));
    }
}

void tst_Similar::includesRowsHiddenBySearch()
{
    MainWindow w;
    installLookFixtures(w);
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Look Sans")));
    child<QLineEdit>(&w, "searchEdit")->setText(QStringLiteral("look sans"));
    const int hidden = familyRow(list, QStringLiteral("Fixture Look Twin"));
    QVERIFY(list->isRowHidden(hidden));
    QVERIFY(!list->isRowHidden(list->currentRow()));

    const SimilarResult result = openSimilar(w);

    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);
    QCOMPARE(result.closest.value(0), QStringLiteral("Fixture Look Twin"));
    QVERIFY(list->isRowHidden(hidden));
}

void tst_Similar::searchesCurrentItemNotSelection()
{
    MainWindow w;
    installLookFixtures(w);
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Look Twin")));
    list->clearSelection();
    familyItem(list, QStringLiteral("Fixture Mono"))->setSelected(true);
    familyItem(list, QStringLiteral("Fixture Script"))->setSelected(true);

    const SimilarResult result = openSimilar(w);

    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);
    QCOMPARE(result.closest.value(0), QStringLiteral("Fixture Look Sans"));
    QCOMPARE(list->selectedItems().size(), 2);
}

// The search reads rows as they are, so a family listed twice appears twice, and no row of the
// family itself ever does.
void tst_Similar::skipsItselfAndKeepsDuplicates()
{
    MainWindow w;
    installLookFixtures(w);
    auto *list = child<QListWidget>(&w, "fontList");
    list->addItem(QStringLiteral("Fixture Look Sans"));
    list->addItem(QStringLiteral("Fixture Look Twin"));

    const QStringList ranked =
        MainWindowTestAccess::findSimilarFonts(w, QStringLiteral("Fixture Look Sans"));
    QVERIFY(!ranked.contains(QStringLiteral("Fixture Look Sans")));
    QCOMPARE(ranked.mid(0, 2),
             QStringList({"Fixture Look Twin", "Fixture Look Twin"}));
}

void tst_Similar::rowsShowReasonsAndThePreviewText_data()
{
    QTest::addColumn<int>("preset"); // chosen before typing; -1: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sample");

    QTest::newRow("typed text") << -1 << QStringLiteral("Quick fox") << QStringLiteral("Quick fox");
    QTest::newRow("empty text box") << -1 << QString() << QStringLiteral("Hamburgefonstiv");
    QTest::newRow("a preset's own text") << 1 << QString() << QStringLiteral("Hamburgefonstiv");
    QTest::newRow("typed over a preset") << 1 << QStringLiteral("Quick fox")
                                         << QStringLiteral("Quick fox");
}

// Each similar family draws what the user typed in the preview (or a sample word when the box
// is empty or holds a preset's text as the preset put it there), names the category it shares
// as one of its reasons, and has a closeness figure.
void tst_Similar::rowsShowReasonsAndThePreviewText()
{
    QFETCH(int, preset);
    QFETCH(QString, typed);
    QFETCH(QString, sample);

    MainWindow w;
    installLookFixtures(w);
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Look Sans")));
    auto *text = child<QLineEdit>(&w, "textEdit");
    if (preset >= 0) {
        child<QComboBox>(&w, "presetComboBox")->setCurrentIndex(preset);
        QVERIFY(!text->text().isEmpty());
    }
    if (preset < 0 || !typed.isEmpty())
        text->setText(typed);

    const SimilarResult result = openSimilar(w);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);
    QCOMPARE(result.closest.value(0), QStringLiteral("Fixture Look Twin"));
    QCOMPARE(result.samples.value(0), sample);
    QVERIFY2(result.reasons.value(0).endsWith(QStringLiteral("同类: 无衬线字体")),
             qPrintable(result.reasons.value(0)));
    QCOMPARE(result.closeness.value(0), QStringLiteral("100%"));
    static const QRegularExpression figure(QStringLiteral("^(\\d{1,3}%|未测量)$"));
    for (const QString &closeness : result.closeness)
        QVERIFY2(figure.match(closeness).hasMatch(), qPrintable(closeness));
}

void tst_Similar::longResultFitsTheScreen_data()
{
    QTest::addColumn<int>("beyondShown"); // results minus the names the dialog lists itself

    QTest::newRow("one fewer") << -1;
    QTest::newRow("exactly as many") << 0;
    QTest::newRow("one more") << 1;
}

// Up to Shown names the dialog lists them all; beyond, the first Shown and a note for the rest,
// and the full list holds every one.
void tst_Similar::longResultFitsTheScreen()
{
    QFETCH(int, beyondShown);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const QString family = QStringLiteral("Fixture Display");
    const int shown = quillary::SimilarFontsDialog::Shown;
    const int wanted = shown + beyondShown;
    // Rows are taken away or repeated until the search has as many results as wanted.
    while (list->count() - 1 > wanted) {
        const int last = list->count() - 1;
        QVERIFY(last > 0);
        delete list->takeItem(list->item(last)->text() == family ? last - 1 : last);
    }
    while (list->count() - 1 < wanted)
        list->addItem(QStringLiteral("Fixture Decorative"));
    list->setCurrentRow(familyRow(list, family));
    const QStringList similar = MainWindowTestAccess::findSimilarFonts(w, family);
    QCOMPARE(similar.size(), wanted);

    const SimilarResult result = openSimilar(w);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);

    QCOMPARE(result.closest, similar.mid(0, shown));
    QCOMPARE(result.all, similar);
    QCOMPARE(result.moreNote, beyondShown > 0);
}

void tst_Similar::showInListNarrowsTheList_data()
{
    QTest::addColumn<bool>("byEscape");

    QTest::newRow("Esc in the search box clears it") << true;
    QTest::newRow("the tag filter's show all clears it") << false;
}

// The chosen family and its similar ones, as a filter that the language filter narrows further
// and that Esc in the (empty) search box or the tag filter's "show all" clears.
void tst_Similar::showInListNarrowsTheList()
{
    QFETCH(bool, byEscape);

    MainWindow w;
    showExposed(&w);
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto *list = child<QListWidget>(&w, "fontList");
    auto *languages = child<QComboBox>(&w, "languageFilter");
    const QString family = QStringLiteral("Fixture Sans");
    list->setCurrentRow(familyRow(list, family));

    QStringList similar = MainWindowTestAccess::findSimilarFonts(w, family)
                              .mid(0, quillary::SimilarFontsDialog::Shown);
    QVERIFY(similar.size() >= 2);
    QSet<QString> expected(similar.cbegin(), similar.cend());
    expected.insert(family);
    const QSet<QString> every = visibleFamilySet(list);
    QVERIFY(every.size() > expected.size());

    // The languages are offered once the window has painted. English leaves out some families
    // and keeps some of the similar ones.
    QTRY_VERIFY(languages->count() > 3);
    const int english = languages->findData(QStringLiteral("en"));
    QVERIFY(english > 0);
    languages->setCurrentIndex(english);
    const QSet<QString> englishOnly = visibleFamilySet(list);
    QVERIFY(!expected.contains(englishOnly));

    const SimilarResult result = openSimilar(w, true);
    QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join(QLatin1Char('\n'))));
    QVERIFY(result.opened);
    const QSet<QString> narrowed = visibleFamilySet(list);
    QCOMPARE(narrowed, QSet<QString>(expected).intersect(englishOnly));
    QVERIFY(!narrowed.isEmpty());
    QCOMPARE(statusText(w),
             QStringLiteral("显示 %1 / %2 种字体").arg(narrowed.size()).arg(list->count()));

    // Every language: the similar families alone.
    languages->setCurrentIndex(0);
    QCOMPARE(visibleFamilySet(list), expected);
    languages->setCurrentIndex(english);

    if (byEscape) {
        // Shortcuts only reach the active window, which the closed dialog may still hold.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *search = child<QLineEdit>(&w, "searchEdit");
        search->setFocus();
        QTRY_VERIFY(search->hasFocus());
        QVERIFY(search->text().isEmpty());
        QTest::keyClick(search, Qt::Key_Escape);
    } else {
        DialogAnswerer answerer;
        answerer.answerInput(QString());
        child<QPushButton>(&w, "filterTagButton")->click();
        QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    }
    // The language filter stays, now over every row.
    QCOMPARE(visibleFamilySet(list), englishOnly);
    languages->setCurrentIndex(0);
    QCOMPARE(visibleFamilySet(list), every);
}

QUILLARY_TEST_MAIN(tst_Similar)
#include "tst_similar.moc"
