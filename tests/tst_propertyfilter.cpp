/*
 * Installs the metadata fixture fonts into a MainWindow and checks two features built from those
 * fonts' tables. The first is the metadata lines the information panel shows, with the tooltips
 * that carry what a line cannot show. The second is the property filter combo box that narrows the
 * family list. The filter entries show a count in parentheses only once every family has been
 * read, so each filter test waits on propertiesRead first, and countOf reads the count back out of
 * an entry's text. The chosen filter is written to settings under PreviewPropertyFilter and
 * restored by the next window. cleanup removes all application fonts after each test, so every
 * test installs the fixtures again.
 */
#include "testsupport.h"

#include "core/fontmetadata.h"
#include "core/settingskeys.h"
#include "mainwindow.h"
#include "widgets/choicecombobox.h"
#include "window/propertyfilter.h"

#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace quillary;
using namespace quillary::test;

// Lets FontProperty be a QTest data column, as propertyShowsExactlyItsFamilies_data needs.
Q_DECLARE_METATYPE(quillary::FontProperty)

namespace {

// Family names the tests look for among the visible rows and in the information panel.
const QString Full = QStringLiteral("Fixture Metadata Full");
const QString Hostile = QStringLiteral("Fixture Metadata Hostile");
const QString Features = QStringLiteral("Fixture Features");
const QString C2sc = QStringLiteral("Fixture C2sc");
const QString Variable = QStringLiteral("Fixture Variable");
const QString Colr = QStringLiteral("Fixture Colour COLR");
const QString Svg = QStringLiteral("Fixture Colour SVG");
const QString Restricted = QStringLiteral("FixtureEmbedRestricted");
const QString Installable = QStringLiteral("FixtureEmbedInstallable");
const QString Mono = QStringLiteral("Fixture Mono");
const QString Sans = QStringLiteral("Fixture Sans");

// The metadata fixtures lie outside the fixture font folder: the window sees them once
// installed.
void installMetadataFonts(MainWindow &window)
{
    QStringList files;
    for (const char *name :
         {"FixtureMetadataFull.ttf", "FixtureMetadataHostile.ttf", "FixtureFeatures.ttf",
          "FixtureC2sc.ttf", "FixtureVariable.ttf", "FixtureColourCOLR.ttf",
          "FixtureColourSVG.ttf", "FixtureEmbedRestricted.ttf", "FixtureEmbedInstallable.ttf"})
        files << fixturePath(QStringLiteral("metadata/") + QLatin1String(name));
    // Installed once per test, since cleanup removes every application font afterwards.
    window.installFontFiles(files);
}

// Once every family's properties are read, the entries carry counts.
bool propertiesRead(QComboBox *filter)
{
    // Looks only at entry 1, the first property entry, and treats a closing parenthesis there as
    // the sign that counts are present.
    return filter->count() > 1 && filter->itemText(1).endsWith(QLatin1Char(')'));
}

int countOf(const QString &entry)
{
    // Takes the text after the last '(' and drops the final ')'. For example, "所有属性 (12)" gives
    // "12)", then "12", then 12. Using the last '(' lets a label that contains parentheses still
    // parse.
    return entry.mid(entry.lastIndexOf(QLatin1Char('(')) + 1).chopped(1).toInt();
}

void showInfo(MainWindow &window, const QString &family)
{
    QListWidgetItem *item = selectFamily(window, family);
    // The click handler is called directly by name with the selected item, so the information
    // panel is filled without a mouse click.
    QMetaObject::invokeMethod(&window, "onFontSelected", Q_ARG(QListWidgetItem *, item));
}

// The info panel's line that starts with prefix, and its tooltip (the character format's).
std::pair<QString, QString> infoLine(MainWindow &window, const QString &prefix)
{
    QTextDocument *document = child<QTextEdit>(&window, "infoTextEdit")->document();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.text().startsWith(prefix))
            continue;
        QTextCursor cursor(block);
        // QTextCursor::charFormat gives the format of the character before the cursor, so position
        // + 1 reads the line's first character.
        cursor.setPosition(block.position() + 1);
        return {block.text(), cursor.charFormat().toolTip()};
    }
    // An empty pair when no line starts with prefix, so callers test .first.isEmpty() for absence.
    return {};
}

} // namespace

class tst_PropertyFilter : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void infoPanelShowsMetadataLines();
    void infoPanelLongLinesHaveToolTips();
    void entriesAndCounts();
    void propertyShowsExactlyItsFamilies_data();
    void propertyShowsExactlyItsFamilies();
    void combinesWithSearch();
    void choiceIsStoredAndReset();
    void englishEntries();
};

void tst_PropertyFilter::cleanup()
{
    // Without this, fonts installed by one test would stay registered and show up in the next
    // test's list and counts.
    QFontDatabase::removeAllApplicationFonts();
}

// Today's lines stay first; the languages line names scripts; the metadata follows.
void tst_PropertyFilter::infoPanelShowsMetadataLines()
{
    MainWindow window;
    installMetadataFonts(window);
    showInfo(window, Full);
    const QStringList lines =
        child<QTextEdit>(&window, "infoTextEdit")->toPlainText().split(QLatin1Char('\n'));
    // Fewer than 13 lines means the metadata lines are absent, and the message prints them all.
    QVERIFY2(lines.size() > 12, qPrintable(lines.join('|')));
    QCOMPARE(lines.first(), QStringLiteral("字体家族: ") + Full);
    const qsizetype category = lines.indexOf(QRegularExpression(QStringLiteral("分类: .*")));
    QVERIFY2(category > 0, qPrintable(lines.join('|')));
    QVERIFY2(lines.at(category + 1).startsWith(QStringLiteral("语言: 拉丁字母")),
             qPrintable(lines.at(category + 1)));
    const QStringList after = lines.mid(category + 2);
    for (const QString &expected :
         {QStringLiteral("版本: Version 1.234"), QStringLiteral("设计师: 张设计"),
          QStringLiteral("设计师网址: https://designer.example/ada"),
          QStringLiteral("厂商: Fixture Foundry Ltd"),
          QStringLiteral("版权: Copyright 2024 Fixture Foundry"),
          QStringLiteral("许可协议网址: https://licence.example/fixture"),
          QStringLiteral("格式: TrueType"), QStringLiteral("嵌入许可: 可编辑"),
          QStringLiteral("文件: ")
              + QDir::toNativeSeparators(
                  MainWindowTestAccess::installedFontFiles(window).value(Full)),
          QStringLiteral("文件位置: ")
              + MainWindowTestAccess::installedFontFiles(window).value(Full)}) {
        // The file location line may stand anywhere in the panel. Every other expected line must
        // come after the languages line. The "文件" line shows the path with native separators, and
        // "文件位置" shows it as stored.
        const QStringList where = expected.startsWith(QStringLiteral("文件位置")) ? lines : after;
        QVERIFY2(where.contains(expected), qPrintable(expected + " in " + lines.join('|')));
    }
    // In traditional Chinese, the name table's Traditional Chinese designer.
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("zh_TW")));
    showInfo(window, Full);
    QVERIFY(!infoLine(window, QStringLiteral("設計師: 王設計")).first.isEmpty());
}

void tst_PropertyFilter::infoPanelLongLinesHaveToolTips()
{
    MainWindow window;
    installMetadataFonts(window);
    showInfo(window, Hostile);
    const auto [copyright, copyrightTip] = infoLine(window, QStringLiteral("版权: "));
    QVERIFY2(copyright.endsWith(QStringLiteral("…")) && copyright.size() < 200,
             qPrintable(copyright.left(200)));
    QVERIFY2(copyrightTip.count(QLatin1Char('x')) > 1000, qPrintable(copyrightTip.left(200)));
    const auto [markup, markupTip] = infoLine(window, QStringLiteral("设计师: "));
    // Markup and "%2" in a name-table string are shown literally. Because the line shows the whole
    // value, it has no tooltip.
    QCOMPARE(markup, QStringLiteral("设计师: <b>Markup</b> %2 Designer"));
    QVERIFY(markupTip.isEmpty());

    const auto [languages, languagesTip] = infoLine(window, QStringLiteral("语言: "));
    // The languages line gives a count of languages, and its tooltip names them, English among
    // them.
    QVERIFY2(languages.contains(QStringLiteral("种语言")), qPrintable(languages));
    QVERIFY2(languagesTip.contains(QStringLiteral("English")), qPrintable(languagesTip));
    // The version's line breaks and control characters are folded away: the tooltip shows them.
    QCOMPARE(infoLine(window, QStringLiteral("版本: ")).first,
             QStringLiteral("版本: Version 1.0 Beta build"));
    QVERIFY(!infoLine(window, QStringLiteral("版本: ")).second.isEmpty());
    // A line that shows all there is has none.
    QVERIFY(infoLine(window, QStringLiteral("格式: ")).second.isEmpty());
}

void tst_PropertyFilter::entriesAndCounts()
{
    MainWindow window;
    installMetadataFonts(window);
    auto *filter = child<QComboBox>(&window, "propertyFilter");
    auto *list = child<QListWidget>(&window, "fontList");
    // Reading every family's properties can take a while, hence the 20-second limit.
    QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);

    const QList<FontProperty> properties = allFontProperties();
    // Every family, each property, then the disabled families (none here).
    QCOMPARE(filter->count(), properties.size() + 2);
    QCOMPARE(filter->itemData(filter->count() - 1).toInt(), DisabledFamiliesKey);
    QCOMPARE(filter->itemText(filter->count() - 1), QStringLiteral("已停用 (0)"));
    QCOMPARE(filter->itemText(0), QStringLiteral("所有属性 (%1)").arg(list->count()));
    // Entry 0 stores 0, the same value choiceIsStoredAndReset expects in settings after a reset.
    QCOMPARE(filter->itemData(0).toInt(), 0);
    // The labels must follow the order of allFontProperties, since entry i + 1 is compared with
    // names.at(i).
    const QStringList names{"可变字体", "彩色字体", "固定宽度字体", "含小型大写字母",
                            "含旧式数字", "含表格数字", "含样式集", "有嵌入限制"};
    for (int i = 0; i < properties.size(); ++i) {
        QCOMPARE(filter->itemData(i + 1).toInt(), int(properties.at(i)));
        const QString text = filter->itemText(i + 1);
        QVERIFY2(text.startsWith(names.at(i) + QStringLiteral(" (")), qPrintable(text));
        // The count is the number of rows the entry shows.
        filter->setCurrentIndex(i + 1);
        // The parsed count must equal the rows the entry leaves visible, and the status line must
        // show that count over the list's total.
        QCOMPARE(countOf(text), visibleFamilies(list).size());
        QCOMPARE(statusText(window), QStringLiteral("显示 %1 / %2 种字体")
                                         .arg(countOf(text))
                                         .arg(list->count()));
    }
    filter->setCurrentIndex(0);
    // Going back to entry 0 shows every row again.
    QCOMPARE(visibleFamilies(list).size(), list->count());
}

void tst_PropertyFilter::propertyShowsExactlyItsFamilies_data()
{
    QTest::addColumn<FontProperty>("property");
    QTest::addColumn<QStringList>("have");
    QTest::addColumn<QStringList>("lack");

    QTest::newRow("variable") << FontProperty::Variable << QStringList{Variable}
                              << QStringList{Sans, Full, Features};
    QTest::newRow("colour") << FontProperty::Colour << QStringList{Colr, Svg}
                            << QStringList{Sans, Variable};
    QTest::newRow("monospaced") << FontProperty::Monospaced << QStringList{Mono}
                                << QStringList{Sans, Features};
    QTest::newRow("small capitals, smcp or c2sc")
        << FontProperty::SmallCapitals << QStringList{Features, C2sc} << QStringList{Sans};
    QTest::newRow("old-style figures")
        << FontProperty::OldStyleFigures << QStringList{Features} << QStringList{C2sc, Sans};
    QTest::newRow("tabular figures")
        << FontProperty::TabularFigures << QStringList{Features} << QStringList{C2sc, Sans};
    // The row name records that a font whose only stylistic set is ss21 must not count as having
    // stylistic sets.
    QTest::newRow("stylistic sets, ss21 is none")
        << FontProperty::StylisticSets << QStringList{Features} << QStringList{C2sc, Sans};
    // Editable embedding (Fixture Metadata Full) is a restriction too.
    QTest::newRow("embedding restriction")
        << FontProperty::EmbeddingRestricted << QStringList{Restricted, Full}
        << QStringList{Installable, Sans};
}

// Families whose faces fontconfig does not know (the generic names) show under the first entry
// only.
void tst_PropertyFilter::propertyShowsExactlyItsFamilies()
{
    QFETCH(FontProperty, property);
    QFETCH(QStringList, have);
    QFETCH(QStringList, lack);

    MainWindow window;
    installMetadataFonts(window);
    auto *filter = child<QComboBox>(&window, "propertyFilter");
    auto *list = child<QListWidget>(&window, "fontList");
    QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);
    // Entries are found by their stored value, int(property), not by their position in the list.
    filter->setCurrentIndex(filter->findData(int(property)));
    const QStringList visible = visibleFamilies(list);
    for (const QString &family : have)
        QVERIFY2(visible.contains(family), qPrintable(family));
    // "Sans Serif" is added to every lack list, per the comment above.
    for (const QString &family : lack + QStringList{QStringLiteral("Sans Serif")})
        QVERIFY2(!visible.contains(family), qPrintable(family));
}

void tst_PropertyFilter::combinesWithSearch()
{
    MainWindow window;
    installMetadataFonts(window);
    auto *filter = child<QComboBox>(&window, "propertyFilter");
    auto *list = child<QListWidget>(&window, "fontList");
    auto *search = child<QLineEdit>(&window, "searchEdit");
    QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);

    filter->setCurrentIndex(filter->findData(int(FontProperty::SmallCapitals)));
    search->setText(QStringLiteral("c2sc"));
    // The search and the property filter combine: only the C2sc family has small capitals and
    // matches "c2sc".
    QCOMPARE(visibleFamilies(list), QStringList{C2sc});
    search->setText(QStringLiteral("Colour"));
    QCOMPARE(visibleFamilies(list), QStringList());
    // When nothing is left, the status line shows 0 over the list's full count.
    QCOMPARE(statusText(window), QStringLiteral("显示 0 / %1 种字体").arg(list->count()));
    // The property changes under a search: the search stays.
    filter->setCurrentIndex(filter->findData(int(FontProperty::Colour)));
    // Sorted because the order of the visible rows is not what is being checked.
    QStringList colour = visibleFamilies(list);
    colour.sort();
    QCOMPARE(colour, (QStringList{Colr, Svg}));
    // With the language filter too: no colour fixture covers Russian.
    auto *languages = child<QComboBox>(&window, "languageFilter");
    languages->setCurrentIndex(languages->findData(QStringLiteral("en")));
    // Adding the language filter still leaves the two colour families.
    QCOMPARE(visibleFamilies(list).size(), 2);
    search->clear();
    QVERIFY(visibleFamilies(list).contains(Colr));
    // Clearing the search widens the list again, but only within the colour and language filters,
    // so Sans stays hidden.
    QVERIFY(!visibleFamilies(list).contains(Sans));
}

void tst_PropertyFilter::choiceIsStoredAndReset()
{
    // Opens the settings afresh on each call, so it reads what the last window wrote before it was
    // destroyed.
    const auto stored = [] {
        QSettings settings(QString(settings::Organization), QString(settings::Application));
        return settings.value(settings::PreviewPropertyFilter);
    };
    {
        MainWindow window;
        auto *filter = child<QComboBox>(&window, "propertyFilter");
        QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);
        filter->setCurrentIndex(filter->findData(int(FontProperty::Monospaced)));
        window.close();
    }
    // The choice must be in settings once the first window is closed and destroyed.
    QCOMPARE(stored().toInt(), int(FontProperty::Monospaced));
    {
        MainWindow window;
        auto *filter = child<QComboBox>(&window, "propertyFilter");
        auto *list = child<QListWidget>(&window, "fontList");
        // The stored choice is selected as soon as the window is built, before the properties have
        // been read.
        QCOMPARE(filter->currentData().toInt(), int(FontProperty::Monospaced));
        QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);
        // QTRY because the rows may be filtered only after the reading finishes.
        QTRY_COMPARE(visibleFamilies(list).size(), countOf(filter->currentText()));
        QVERIFY(visibleFamilies(list).contains(Mono));
        QVERIFY(!visibleFamilies(list).contains(Sans));

        DialogAnswerer answerer;
        // Answers for the two message boxes the reset shows, in order: a confirmation answered
        // Yes, then a notice answered Ok.
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        QMetaObject::invokeMethod(&window, "onResetApplication");
        QCOMPARE(answerer.pending(), 0);
        // The reset returns the filter to entry 0 and shows every row; the stored value becomes 0.
        QCOMPARE(filter->currentIndex(), 0);
        QCOMPARE(visibleFamilies(list).size(), list->count());
        window.close();
    }
    QCOMPARE(stored().toInt(), 0);
    // A stored value of two entries asks for both; one that names no entry counts as every
    // family.
    {
        QSettings settings(QString(settings::Organization), QString(settings::Application));
        settings.setValue(settings::PreviewPropertyFilter, 0x3);
    }
    {
        MainWindow window;
        auto *filter = child<ChoiceComboBox>(&window, "propertyFilter");
        // The test expects Variable as the current entry and Colour checked as well. The shown
        // text joins the chosen labels with " + ".
        QCOMPARE(filter->currentData().toInt(), int(FontProperty::Variable));
        QVERIFY(filter->isChecked(filter->findData(int(FontProperty::Colour))));
        QVERIFY2(filter->shownText().contains(QStringLiteral(" + ")), qPrintable(filter->shownText()));
    }
    {
        QSettings settings(QString(settings::Organization), QString(settings::Application));
        settings.setValue(settings::PreviewPropertyFilter, 0x200000);
    }
    MainWindow window;
    // An unknown stored value starts the filter on entry 0.
    QCOMPARE(child<QComboBox>(&window, "propertyFilter")->currentIndex(), 0);
}

void tst_PropertyFilter::englishEntries()
{
    MainWindow window;
    // Switching to English relabels the entries, but the counts still appear only after the
    // properties have been read, so the test waits for them first.
    QMetaObject::invokeMethod(&window, "loadLanguage", Q_ARG(QString, QStringLiteral("en_US")));
    auto *filter = child<QComboBox>(&window, "propertyFilter");
    QTRY_VERIFY_WITH_TIMEOUT(propertiesRead(filter), 20000);
    QVERIFY2(filter->itemText(0).startsWith(QStringLiteral("All properties (")),
             qPrintable(filter->itemText(0)));
    QVERIFY2(filter->itemText(1).startsWith(QStringLiteral("Variable fonts (")),
             qPrintable(filter->itemText(1)));
}

QUILLARY_TEST_MAIN(tst_PropertyFilter)
#include "tst_propertyfilter.moc"
