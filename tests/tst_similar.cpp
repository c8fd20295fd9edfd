#include "testsupport.h"

#include "core/similarfonts.h"
#include "mainwindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QPushButton>

using namespace quillary::test;

class tst_Similar : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sameCategoryFamilies_data();
    void sameCategoryFamilies();
    void similarFontsMessage_data();
    void similarFontsMessage();

    void warnsWithoutCurrentItem();
    void onlyFamilyOfItsCategory();
    void oneNameResult_data();
    void oneNameResult();
    void includesRowsHiddenBySearch();
    void searchesCurrentItemNotSelection();
    void skipsItselfAndKeepsDuplicates();
    void longResultFitsTheScreen_data();
    void longResultFitsTheScreen();
};

void tst_Similar::init()
{
    clearSettings();
}

void tst_Similar::sameCategoryFamilies_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QStringList>("expected");

    // Categories of the made-up names, by their first letter: s = serif, m = monospace and
    // S = decorative.
    QTest::newRow("keeps row order, not name order")
        << "s-one" << QStringList({"s-zeta", "m-one", "s-alpha", "s-beta"})
        << QStringList({"s-zeta", "s-alpha", "s-beta"});
    QTest::newRow("skips every row of the family itself")
        << "s-one" << QStringList({"s-one", "s-two", "s-one"}) << QStringList({"s-two"});
    QTest::newRow("keeps other families' duplicate rows")
        << "s-one" << QStringList({"s-two", "s-one", "s-two"}) << QStringList({"s-two", "s-two"});
    QTest::newRow("alone in its category")
        << "m-one" << QStringList({"s-one", "m-one", "s-two"}) << QStringList();
    QTest::newRow("a category of a look-alike letter is another category")
        << "S-one" << QStringList({"s-two", "S-three"}) << QStringList({"S-three"});
    QTest::newRow("family need not be listed")
        << "m-absent" << QStringList({"m-one", "s-one"}) << QStringList({"m-one"});
    QTest::newRow("empty list") << "s-one" << QStringList() << QStringList();
}

void tst_Similar::sameCategoryFamilies()
{
    QFETCH(QString, family);
    QFETCH(QStringList, candidates);
    QFETCH(QStringList, expected);

    const auto category = [](const QString &name) {
        if (name.startsWith(QLatin1Char('S')))
            return quillary::FontCategory::Decorative;
        return name.startsWith(QLatin1Char('s')) ? quillary::FontCategory::Serif
                                                 : quillary::FontCategory::Monospace;
    };
    QCOMPARE(quillary::sameCategoryFamilies(family, candidates, category), expected);
}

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
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentItem(nullptr);
    QVERIFY(!list->currentItem());

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("警告"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("请先选择一种字体"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
}

// The fixed-pitch fixture is the only monospace family the test font set has.
void tst_Similar::onlyFamilyOfItsCategory()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Mono")));
    QVERIFY(list->currentItem());

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("查找结果"));
    QCOMPARE(answerer.seen().first().text, QStringLiteral("未找到相似字体"));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Information);
}

void tst_Similar::oneNameResult_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("similar");

    QTest::newRow("script and handwriting") << "Fixture Script" << "Fixture Handwriting Display";
    QTest::newRow("handwriting before display") << "Fixture Handwriting Display"
                                                << "Fixture Script";
    QTest::newRow("display and decorative") << "Fixture Display" << "Fixture Decorative";
}

void tst_Similar::oneNameResult()
{
    QFETCH(QString, family);
    QFETCH(QString, similar);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, family));
    QCOMPARE(list->currentItem()->text(), family);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().title, QStringLiteral("相似字体"));
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("与 '%1' 相似的字体:\n\n\u2022 %2\n").arg(family, similar));
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Information);
}

void tst_Similar::includesRowsHiddenBySearch()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Script")));
    child<QLineEdit>(&w, "searchEdit")->setText(QStringLiteral("script"));
    const int hidden = familyRow(list, QStringLiteral("Fixture Handwriting Display"));
    QVERIFY(list->isRowHidden(hidden));
    QVERIFY(!list->isRowHidden(list->currentRow()));

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("与 'Fixture Script' 相似的字体:\n\n\u2022 Fixture Handwriting Display\n"));
    QVERIFY(list->isRowHidden(hidden));
}

void tst_Similar::searchesCurrentItemNotSelection()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Display")));
    list->clearSelection();
    familyItem(list, QStringLiteral("Fixture Mono"))->setSelected(true);
    familyItem(list, QStringLiteral("Fixture Script"))->setSelected(true);

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "similarFontsButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("与 'Fixture Display' 相似的字体:\n\n\u2022 Fixture Decorative\n"));
    QCOMPARE(list->selectedItems().size(), 2);
}

// The search reads rows as they are, so a family listed twice appears twice, and no row of the
// family itself ever does.
void tst_Similar::skipsItselfAndKeepsDuplicates()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->addItem(QStringLiteral("Fixture Script"));
    list->addItem(QStringLiteral("Fixture Handwriting Display"));

    QCOMPARE(MainWindowTestAccess::findSimilarFonts(w, QStringLiteral("Fixture Script")),
             QStringList({"Fixture Handwriting Display", "Fixture Handwriting Display"}));
    QCOMPARE(MainWindowTestAccess::findSimilarFonts(w, QStringLiteral("Fixture Mono")),
             QStringList());
}

void tst_Similar::longResultFitsTheScreen_data()
{
    QTest::addColumn<int>("results");
    QTest::addColumn<bool>("shortened");

    QTest::newRow("29 names") << 29 << false;
    QTest::newRow("30 names") << 30 << false;
    QTest::newRow("31 names") << 31 << true;
}

// Up to 30 names the box lists them all; beyond, the first 30 and one line for the rest, and the
// details hold the whole list.
void tst_Similar::longResultFitsTheScreen()
{
    QFETCH(int, results);
    QFETCH(bool, shortened);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    // Fixture Display has one family of its category; more rows of it make longer results.
    for (int i = 1; i < results; ++i)
        list->addItem(QStringLiteral("Fixture Decorative"));
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Display")));
    const QStringList similar(results, QStringLiteral("Fixture Decorative"));

    DialogAnswerer answerer;
    QString text;
    QString details;
    answerer.answerWith([&text, &details](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        if (box) {
            text = box->text();
            details = box->detailedText();
        }
        static_cast<QDialog *>(widget)->reject();
    });
    child<QPushButton>(&w, "similarFontsButton")->click();
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));

    const QString heading = QStringLiteral("与 'Fixture Display' 相似的字体:\n\n");
    if (!shortened) {
        QCOMPARE(text, quillary::similarFontsMessage(heading, similar));
        QVERIFY(details.isEmpty());
        return;
    }
    QCOMPARE(text, quillary::similarFontsMessage(heading, similar.mid(0, 30))
                       + QStringLiteral("…另有 %1 种字体\n").arg(results - 30));
    QCOMPARE(text.count(QChar(0x2022)), 30);
    QCOMPARE(details.split(QLatin1Char('\n')), similar);
}

QUILLARY_TEST_MAIN(tst_Similar)
#include "tst_similar.moc"
