/*
 * Opens the main window's character map dialog through its button and checks what it shows: a
 * 16-column table of a family's characters with hexadecimal headers, each cell's tooltip and font,
 * the block chooser with counts, search, the details line, copying and the grid's sizing.
 * openCharacterMap copies the table into plain values. withCharacterMap hands the open dialog to a
 * callback and then rejects it. Either way, the QCOMPARE checks run only after the dialog has
 * closed. The cleanup slot removes fonts installed from the coverage fixtures after every test.
 */
#include "testsupport.h"

#include "core/charmap.h"
#include "mainwindow.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QApplication>
#include <QTableWidget>

using namespace quillary::test;

namespace {

// What an open character map showed, copied out before the dialog is closed: checks made
// inside the answer would leave the dialog open when they fail.
struct Cell
{
    QString text;
    QString toolTip;
    QFont font;
    // The item's Qt::Alignment flags as an int, so that they compare against int(Qt::AlignCenter).
    int alignment = 0;
};

// The opened, title and problems fields that the tests read come from OpenedDialog. This struct
// adds the table's size, headers and cells.
struct CharacterMap : OpenedDialog
{
    int rows = 0;
    int columns = 0;
    QStringList horizontalHeaders;
    QStringList verticalHeaders;
    QMap<int, Cell> cells; // by code point of the cell
};

// Clicks the window's character map button and reads the map it opens before closing it.
CharacterMap openCharacterMap(MainWindow &window)
{
    CharacterMap map;
    openDialog(window, QStringLiteral("charMapButton"), map, [&map](QDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        // Returning false when the dialog has no charMapTable leaves the table fields at their
        // defaults. True reports that everything was copied.
        if (!table)
            return false;
        map.rows = table->rowCount();
        map.columns = table->columnCount();
        for (int i = 0; i < table->columnCount(); ++i)
            map.horizontalHeaders << table->horizontalHeaderItem(i)->text();
        for (int i = 0; i < table->rowCount(); ++i)
            map.verticalHeaders << table->verticalHeaderItem(i)->text();
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                const QTableWidgetItem *item = table->item(row, column);
                if (item) {
                    // The key is row times 16 plus column. It equals the code point only while the
                    // table shows U+0000 to U+00FF from its first row: row 14, column 9 gives 233,
                    // which is U+00E9.
                    map.cells.insert(row * 16 + column, {item->text(), item->toolTip(),
                                                         item->font(), item->textAlignment()});
                }
            }
        }
        return true;
    });
    return map;
}

// Opens the character map of family (installed first from coverage/ when file is given) and
// hands the open dialog to inspect, which must not close it.
void withCharacterMap(MainWindow &window, const QString &family, const QString &file,
                      const std::function<void(QDialog *)> &inspect)
{
    // With an empty file name nothing is installed before the family is selected.
    if (!file.isEmpty())
        window.installFontFiles({fixturePath(QStringLiteral("coverage/") + file)});
    selectFamily(window, family);
    DialogAnswerer answerer;
    // The answer runs on the dialog that the click opens. Inspect sees the dialog while it is
    // still open, and reject then closes it.
    answerer.answerWith([&inspect](QWidget *widget) {
        if (auto *dialog = qobject_cast<QDialog *>(widget))
            inspect(dialog);
        static_cast<QDialog *>(widget)->reject();
    });
    child<QPushButton>(&window, "charMapButton")->click();
    QCOMPARE(answerer.pending(), 0);
}

// The code point of the table's current cell, read from its tooltip; -1 without one.
int currentCodePoint(QTableWidget *table)
{
    const QTableWidgetItem *item = table ? table->currentItem() : nullptr;
    if (!item)
        return -1;
    // The part before the colon, minus its U+, is read as hex: "U+00e9: é" gives 0xE9, and
    // "U+1f600: …" gives 0x1F600.
    return item->toolTip().section(':', 0, 0).mid(2).toInt(nullptr, 16);
}

} // namespace

class tst_Charmap : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void headerLabels();
    void toolTip_data();
    void toolTip();

    void warnsWithoutCurrentItem();
    void latinFamilyCells_data();
    void latinFamilyCells();
    void latinFamilyFillsExactlyItsCharacters();
    void controlRowsStayEmpty_data();
    void controlRowsStayEmpty();
    void symbolFamilyHasNoLetters();
    void unknownFamilyOpensEmpty();
    void showsCurrentItemNotSelection();

    void gridFitsAndGrows();
    void blocksWithCounts();
    void blockViewRows();
    void search_data();
    void search();
    void detailsAndCopy();
    void bitmapFamilyHasItsCharacters();
    void largeBlockMakesOnlyVisibleCells();
};

// Application fonts outlive the window; each test starts without the installed ones.
void tst_Charmap::cleanup()
{
    QFontDatabase::removeAllApplicationFonts();
}

void tst_Charmap::headerLabels()
{
    // There is one label per column: the hexadecimal digit, in upper case. latinFamilyCells also
    // expects these labels as the row headers of the opening view.
    QCOMPARE(quillary::charmap::headerLabels(),
             QStringList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D",
                          "E", "F"}));
}

void tst_Charmap::toolTip_data()
{
    QTest::addColumn<int>("codePoint");
    QTest::addColumn<QString>("expected");

    // A tooltip is U+, at least four lower-case hex digits, a colon, a space and the character.
    // For the space this leaves two spaces at the end.
    QTest::newRow("space, padded to four digits") << 0x20 << QStringLiteral("U+0020:  ");
    QTest::newRow("capital A") << 0x41 << QStringLiteral("U+0041: A");
    QTest::newRow("e acute in lower-case hex") << 0xE9 << QStringLiteral("U+00e9: é");
    QTest::newRow("last cell") << 0xFF << QStringLiteral("U+00ff: ÿ");
    QTest::newRow("more than four digits are kept") << 0x2603 << QStringLiteral("U+2603: ☃");
}

void tst_Charmap::toolTip()
{
    QFETCH(int, codePoint);
    QFETCH(QString, expected);
    QCOMPARE(quillary::charmap::toolTip(codePoint), expected);
}

void tst_Charmap::warnsWithoutCurrentItem()
{
    MainWindow w;
    // With no family current, the button must give the no-family warning. An empty result from the
    // helper means it did.
    clearCurrentFamily(w);
    const QString told = differenceFromNoFamilyWarning(w, QStringLiteral("charMapButton"));
    QVERIFY2(told.isEmpty(), qPrintable(told));
}

void tst_Charmap::latinFamilyCells_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");

    // Row and column are the high and low hex digits of the code point: row 14 is E, so column 9
    // is U+00E9.
    QTest::newRow("A at row 4 column 1") << 4 << 1 << "A" << "U+0041: A";
    QTest::newRow("e acute at row E column 9") << 14 << 9 << "é" << "U+00e9: é";
    QTest::newRow("space opens row 2") << 2 << 0 << " " << "U+0020:  ";
    QTest::newRow("digit zero") << 3 << 0 << "0" << "U+0030: 0";
    QTest::newRow("y diaeresis in the last cell") << 15 << 15 << "ÿ" << "U+00ff: ÿ";
}

void tst_Charmap::latinFamilyCells()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);

    const QString family = QStringLiteral("Fixture Latin");
    MainWindow w;
    selectFamily(w, family);
    const CharacterMap map = openCharacterMap(w);

    // The helper compares the opened dialog with the expected title (the fixed prefix and then the
    // family name), the size 800 by 600 and the window. It returns what differs.
    const QString opened = differenceFromModalDialog(
        map, QStringLiteral("字符映射表 - Fixture Latin"), QSize(800, 600), &w);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    QCOMPARE(map.rows, 16);
    QCOMPARE(map.columns, 16);
    QCOMPARE(map.horizontalHeaders, quillary::charmap::headerLabels());
    QCOMPARE(map.verticalHeaders, quillary::charmap::headerLabels());

    const int code = row * 16 + column;
    QVERIFY2(map.cells.contains(code), qPrintable(QString::number(code, 16)));
    const Cell cell = map.cells.value(code);
    QCOMPARE(cell.text, text);
    QCOMPARE(cell.toolTip, toolTip);
    // Each cell draws in the selected family, at normal weight, upright and centred.
    QCOMPARE(cell.font.family(), family);
    // Sized to its cell (gridFitsAndGrows), far above the 12 points of a line of text.
    QVERIFY2(cell.font.pixelSize() > 24, qPrintable(QString::number(cell.font.pixelSize())));
    QCOMPARE(cell.font.weight(), QFont::Normal);
    QCOMPARE(cell.font.italic(), false);
    QCOMPARE(cell.alignment, int(Qt::AlignCenter));
}

// The Latin fixture maps U+0020 to U+007E and U+00A0 to U+00FF; the C1 controls between them
// have no glyph.
void tst_Charmap::latinFamilyFillsExactlyItsCharacters()
{
    MainWindow w;
    selectFamily(w, QStringLiteral("Fixture Latin"));
    const CharacterMap map = openCharacterMap(w);
    QVERIFY(map.opened);

    QList<int> expected;
    for (int code = 0x20; code <= 0x7E; ++code)
        expected << code;
    for (int code = 0xA0; code <= 0xFF; ++code)
        expected << code;
    // QMap keeps its keys in ascending order, the same order in which expected is built: 95 code
    // points from U+0020 and 96 from U+00A0, and none from U+007F to U+009F.
    QCOMPARE(map.cells.keys(), expected);
    // Each cell's text is the character of its key, which confirms that key and code point agree.
    for (auto it = map.cells.cbegin(); it != map.cells.cend(); ++it)
        QCOMPARE(it.value().text, QString(QChar(it.key())));
}

void tst_Charmap::controlRowsStayEmpty_data()
{
    QTest::addColumn<QString>("family");

    QTest::newRow("Latin family") << QStringLiteral("Fixture Latin");
    QTest::newRow("symbol family") << QStringLiteral("Fixture Symbols");
    QTest::newRow("CJK family") << QStringLiteral("Fixture CJK");
}

void tst_Charmap::controlRowsStayEmpty()
{
    QFETCH(QString, family);

    MainWindow w;
    selectFamily(w, family);
    const CharacterMap map = openCharacterMap(w);
    QVERIFY(map.opened);

    // firstKey needs a non-empty map. A first key of 0x20 or more means that rows 0 and 1, the
    // controls U+0000 to U+001F, hold no cells.
    QVERIFY(!map.cells.isEmpty());
    QVERIFY(map.cells.firstKey() >= 0x20);
}

// The symbol fixture maps only the space and a few signs below U+0100 (© ® ° ± × ÷); its
// letters must not be borrowed from whatever font would stand in for them, nor the no-break
// space it lacks, which the font engine would draw with the space's glyph.
void tst_Charmap::symbolFamilyHasNoLetters()
{
    MainWindow w;
    selectFamily(w, QStringLiteral("Fixture Symbols"));
    const CharacterMap map = openCharacterMap(w);
    QVERIFY(map.opened);

    QCOMPARE(map.title, QStringLiteral("字符映射表 - Fixture Symbols"));
    QCOMPARE(map.cells.keys(), QList<int>({0x20, 0xA9, 0xAE, 0xB0, 0xB1, 0xD7, 0xF7}));
    QCOMPARE(map.cells.value(0xA9).toolTip, QStringLiteral("U+00a9: ©"));
}

void tst_Charmap::unknownFamilyOpensEmpty()
{
    const QString family = QStringLiteral("Fixture Nowhere To Be Found");
    // No installed font matches this name exactly, so any glyph the map drew would come from
    // another font.
    QVERIFY(!QFont(family, 12).exactMatch());

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    // The name goes straight into the font list and is made current, without selectFamily.
    list->addItem(family);
    list->setCurrentRow(list->count() - 1);

    const CharacterMap map = openCharacterMap(w);

    // The unknown family must open with no problems reported and show the full grid with its
    // headers but no cells.
    QVERIFY2(map.problems.isEmpty(), qPrintable(map.problems.join('\n')));
    QVERIFY(map.opened);
    QCOMPARE(map.title, QStringLiteral("字符映射表 - ") + family);
    QCOMPARE(map.rows, 16);
    QCOMPARE(map.columns, 16);
    QCOMPARE(map.horizontalHeaders, quillary::charmap::headerLabels());
    QCOMPARE(map.verticalHeaders, quillary::charmap::headerLabels());
    QVERIFY(map.cells.isEmpty());
}

void tst_Charmap::showsCurrentItemNotSelection()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const int symbols = familyRow(list, QStringLiteral("Fixture Symbols"));
    const int mono = familyRow(list, QStringLiteral("Fixture Mono"));
    const int latin = familyRow(list, QStringLiteral("Fixture Latin"));
    // Latin is the current row while the selection holds Symbols and Mono, so the map must follow
    // the current item.
    list->setCurrentRow(latin);
    list->clearSelection();
    list->item(symbols)->setSelected(true);
    list->item(mono)->setSelected(true);
    QCOMPARE(list->currentRow(), latin);

    const CharacterMap map = openCharacterMap(w);
    QVERIFY(map.opened);

    QCOMPARE(map.title, QStringLiteral("字符映射表 - Fixture Latin"));
    QCOMPARE(map.cells.value(0x41).font.family(), QStringLiteral("Fixture Latin"));
    // Nothing in the window changed.
    QCOMPARE(list->currentRow(), latin);
    QCOMPARE(list->selectedItems().size(), 2);
}

// At the dialog's first size all 16 columns show without scrolling sideways, cells are square and
// the glyph's font takes most of a cell; a larger dialog has larger cells and glyphs.
void tst_Charmap::gridFitsAndGrows()
{
    struct Grid
    {
        int viewportWidth = 0;
        int columnsWidth = 0;
        int horizontalScroll = -1;
        int rowHeight = 0;
        int columnWidth = 0;
        int glyphPixels = 0;
    };
    // Row 4, column 1 holds A in the opening view, so its font gives the glyph size. A horizontal
    // scroll bar maximum of 0 means the table cannot scroll sideways.
    const auto read = [](QTableWidget *table) {
        Grid grid;
        grid.viewportWidth = table->viewport()->width();
        grid.columnsWidth = table->horizontalHeader()->length();
        grid.horizontalScroll = table->horizontalScrollBar()->maximum();
        grid.rowHeight = table->rowHeight(4);
        grid.columnWidth = table->columnWidth(1);
        grid.glyphPixels = table->item(4, 1) ? table->item(4, 1)->font().pixelSize() : 0;
        return grid;
    };
    MainWindow w;
    Grid first;
    Grid larger;
    withCharacterMap(w, QStringLiteral("Fixture Latin"), QString(), [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        if (!table)
            return;
        // Lets the dialog lay out its table before the first reading, and again after the resize.
        QApplication::processEvents();
        first = read(table);
        dialog->resize(1200, 900);
        QApplication::processEvents();
        larger = read(table);
    });
    QVERIFY2(first.columnsWidth <= first.viewportWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(first.columnsWidth).arg(first.viewportWidth)));
    QCOMPARE(first.horizontalScroll, 0);
    // Cells count as square when height and width differ by at most one pixel, which allows for
    // rounding.
    QVERIFY(qAbs(first.rowHeight - first.columnWidth) <= 1);
    // The glyph's pixel size must be at least half the cell height.
    QVERIFY2(first.glyphPixels >= first.rowHeight / 2,
             qPrintable(QStringLiteral("%1 in %2").arg(first.glyphPixels).arg(first.rowHeight)));
    QVERIFY(larger.columnWidth > first.columnWidth);
    QVERIFY(qAbs(larger.rowHeight - larger.columnWidth) <= 1);
    QVERIFY(larger.glyphPixels > first.glyphPixels);
    QCOMPARE(larger.horizontalScroll, 0);
}

// Fixture Blocks has A to Z, α to ω and U+1F600 to U+1F60F; the opening view comes first.
void tst_Charmap::blocksWithCounts()
{
    MainWindow w;
    QStringList entries;
    int current = -1;
    withCharacterMap(w, QStringLiteral("Fixture Blocks"), QStringLiteral("FixtureBlocks.ttf"),
                     [&](QDialog *dialog) {
                         auto *blocks = dialog->findChild<QComboBox *>(QStringLiteral("charMapBlock"));
                         if (!blocks)
                             return;
                         current = blocks->currentIndex();
                         for (int i = 0; i < blocks->count(); ++i)
                             entries << blocks->itemText(i);
                     });
    // Index 0 is the opening view over U+0000 to U+00FF, with its 26 letters. After it come the
    // blocks that hold characters of the family, each with its range and count. Latin 1
    // Supplement, where the family has none, gets no entry of its own. Greek counts 25 because
    // U+03B1 to U+03C9 includes the final sigma.
    QCOMPARE(current, 0);
    QCOMPARE(entries, QStringList({"Basic Latin, Latin 1 Supplement · U+0000–U+00FF (26)",
                                   "Basic Latin · U+0000–U+007F (26)",
                                   "Greek And Coptic · U+0370–U+03FF (25)",
                                   "Emoticons · U+1F600–U+1F64F (16)"}));
}

void tst_Charmap::blockViewRows()
{
    MainWindow w;
    int rows = 0;
    QStringList headers;
    QString first;
    QString firstTip;
    QString greekAlpha;
    withCharacterMap(w, QStringLiteral("Fixture Blocks"), QStringLiteral("FixtureBlocks.ttf"),
                     [&](QDialog *dialog) {
                         auto *blocks = dialog->findChild<QComboBox *>(QStringLiteral("charMapBlock"));
                         auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
                         if (!blocks || !table)
                             return;
                         // Index 3 is Emoticons, U+1F600 to U+1F64F: 80 code points, so five rows
                         // of 16. Each row header is the row's first code point without its last
                         // hex digit.
                         blocks->setCurrentIndex(3);
                         rows = table->rowCount();
                         for (int i = 0; i < rows; ++i)
                             headers << table->verticalHeaderItem(i)->text();
                         if (const QTableWidgetItem *item = table->item(0, 0)) {
                             first = item->text();
                             firstTip = item->toolTip();
                         }
                         blocks->setCurrentIndex(2); // Greek and Coptic: U+0370 to U+03FF
                         // In a block view the rows count from the block's start: row 4, column 1
                         // is 0x370 + 4 × 16 + 1 = U+03B1, alpha.
                         if (const QTableWidgetItem *item = table->item(4, 1))
                             greekAlpha = item->text();
                     });
    QCOMPARE(rows, 5); // U+1F600 to U+1F64F
    QCOMPARE(headers, QStringList({"1F60", "1F61", "1F62", "1F63", "1F64"}));
    QCOMPARE(first, QStringLiteral("\U0001F600"));
    QCOMPARE(firstTip, QStringLiteral("U+1f600: \U0001F600"));
    QCOMPARE(greekAlpha, QStringLiteral("α"));
}

void tst_Charmap::search_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("found");

    const QString blocks = QStringLiteral("Fixture Blocks");
    const QString blocksFile = QStringLiteral("FixtureBlocks.ttf");
    // The text may be a character, a code point with or without U+ in either case, or part of a
    // character name in either case. A found value of -1 means nothing matches.
    QTest::newRow("a character") << blocks << blocksFile << "β" << 0x3B2;
    QTest::newRow("a character beyond the BMP") << blocks << blocksFile << "\U0001F603" << 0x1F603;
    QTest::newRow("a letter in the opening view") << blocks << blocksFile << "Q" << 0x51;
    QTest::newRow("code point with U+") << blocks << blocksFile << "U+03B1" << 0x3B1;
    QTest::newRow("bare code point, lower case") << blocks << blocksFile << "3c9" << 0x3C9;
    QTest::newRow("code point beyond the BMP") << blocks << blocksFile << "u+1f60f" << 0x1F60F;
    QTest::newRow("part of a name") << blocks << blocksFile << "GRINNING" << 0x1F600;
    QTest::newRow("name in lower case") << blocks << blocksFile << "small letter omega" << 0x3C9;
    QTest::newRow("a character the family lacks") << blocks << blocksFile << "é" << -1;
    QTest::newRow("a code point the family lacks") << blocks << blocksFile << "U+4E00" << -1;
    QTest::newRow("a name nothing has") << blocks << blocksFile << "ACUTE" << -1;
    // Several Latin names contain ACUTE. U+00B4 is the first of them and is the one made current.
    QTest::newRow("first of several names") << "Fixture Latin" << "" << "ACUTE" << 0xB4;
    // U+0ACE is no character of the family; SPACE is.
    QTest::newRow("hexadecimal letters read as a name") << "Fixture Latin" << "" << "ACE" << 0x20;
    // DE reads as U+00DE, which the family has. Compare ACE above, which falls back to a name
    // search because U+0ACE is missing.
    QTest::newRow("hexadecimal the family has") << "Fixture Latin" << "" << "DE" << 0xDE;
}

void tst_Charmap::search()
{
    QFETCH(QString, family);
    QFETCH(QString, file);
    QFETCH(QString, text);
    QFETCH(int, found);

    MainWindow w;
    // It starts at -2 rather than -1, so a missing widget, which skips the search, cannot pass a
    // row that expects nothing found.
    int current = -2;
    QString details;
    withCharacterMap(w, family, file, [&](QDialog *dialog) {
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("charMapSearch"));
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        auto *line = dialog->findChild<QLabel *>(QStringLiteral("charMapDetails"));
        if (!search || !table || !line)
            return;
        search->setText(text);
        // The search has taken effect by the time setText returns, so the current cell is read
        // right away.
        current = currentCodePoint(table);
        details = line->text();
    });
    QCOMPARE(current, found);
    // With no match the details line shows the no-match message. Otherwise it begins with the code
    // point in upper-case hex padded to four digits: 0x3B2 gives U+03B2, and 0x1F603 gives
    // U+1F603.
    if (found < 0)
        QCOMPARE(details, QStringLiteral("未找到匹配的字符"));
    else
        QVERIFY2(details.startsWith(QStringLiteral("U+%1").arg(found, 4, 16, QLatin1Char('0')).toUpper()),
                 qPrintable(details));
}

void tst_Charmap::detailsAndCopy()
{
    MainWindow w;
    QString details;
    QString copiedByKey;
    QString copiedByDoubleClick;
    withCharacterMap(w, QStringLiteral("Fixture Latin"), QString(), [&](QDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        auto *line = dialog->findChild<QLabel *>(QStringLiteral("charMapDetails"));
        if (!table || !line)
            return;
        // Row 14, column 9 is é. The focus lets the table take the copy key sequence.
        table->setFocus();
        table->setCurrentCell(14, 9);
        details = line->text();
        // Clearing the clipboard first stops a value left over from earlier from passing the
        // check.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(table, QKeySequence::Copy);
        copiedByKey = QGuiApplication::clipboard()->text();
        // Double-clicking the A cell at row 4, column 1 must replace é on the clipboard with A.
        const QRect cell = table->visualItemRect(table->item(4, 1));
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        copiedByDoubleClick = QGuiApplication::clipboard()->text();
    });
    // The details line joins the upper-case code point, the Unicode name, the block and the UTF-8
    // bytes; é encodes as C3 A9.
    QCOMPARE(details, QStringLiteral(
                          "U+00E9  LATIN SMALL LETTER E WITH ACUTE  |  区块: Latin 1 Supplement  |  UTF-8: C3 A9"));
    QCOMPARE(copiedByKey, QStringLiteral("é"));
    QCOMPARE(copiedByDoubleClick, QStringLiteral("A"));
}

// A font with only a bitmap strike: the database gets it at another size than asked for, but
// the family's own font answers for its characters.
void tst_Charmap::bitmapFamilyHasItsCharacters()
{
    MainWindow w;
    w.installFontFiles({fixturePath("coverage/FixtureBitmap.ttf")});
    selectFamily(w, QStringLiteral("Fixture Bitmap"));

    const CharacterMap map = openCharacterMap(w);
    QVERIFY(map.opened);
    // A, B and C, U+0041 to U+0043, and nothing else.
    QCOMPARE(map.cells.keys(), QList<int>({0x41, 0x42, 0x43}));
}

// Fixture Chinese maps all of U+4E00 to U+9FFF: a block of 20,992 characters gets cells only
// where it is looked at.
void tst_Charmap::largeBlockMakesOnlyVisibleCells()
{
    MainWindow w;
    QString entry;
    int rows = 0;
    int madeAtTop = 0;
    bool lastMadeAfterScroll = false;
    withCharacterMap(w, QStringLiteral("Fixture Chinese"), QStringLiteral("FixtureChinese.ttf"),
                     [&](QDialog *dialog) {
                         auto *blocks = dialog->findChild<QComboBox *>(QStringLiteral("charMapBlock"));
                         auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
                         if (!blocks || !table)
                             return;
                         // The entry's text goes on with its range and count, so it is found by
                         // how it starts.
                         const int index = blocks->findText(QStringLiteral("CJK Unified Ideographs"),
                                                            Qt::MatchStartsWith);
                         entry = blocks->itemText(index);
                         blocks->setCurrentIndex(index);
                         rows = table->rowCount();
                         for (int row = 0; row < rows; ++row) {
                             for (int column = 0; column < 16; ++column)
                                 madeAtTop += table->item(row, column) ? 1 : 0;
                         }
                         table->scrollToBottom();
                         // After scrolling to the bottom, the last cell, U+9FFF at row 1311,
                         // column 15, must have been made.
                         lastMadeAfterScroll = table->item(rows - 1, 15) != nullptr;
                     });
    // U+9FFF − U+4E00 + 1 = 20992 code points, which fill 1312 rows of 16.
    QCOMPARE(entry, QStringLiteral("CJK Unified Ideographs · U+4E00–U+9FFF (20992)"));
    QCOMPARE(rows, 1312);
    // Some cells exist at the top, but fewer than would fill 100 rows.
    QVERIFY2(madeAtTop > 0 && madeAtTop < 16 * 100, qPrintable(QString::number(madeAtTop)));
    QVERIFY(lastMadeAfterScroll);
}

QUILLARY_TEST_MAIN(tst_Charmap)
#include "tst_charmap.moc"
