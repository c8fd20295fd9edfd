/*
 * Builds a MainWindow, reaches its preview panel widgets by object name, and checks several things
 * for a set of fixture families. These are the preset table, the text, font and size the sample
 * label shows, the label's minimum height, and the plain text of the information panel. Panel
 * gathers the widget pointers once per test. clickFamily sends a real mouse click, because a row
 * that only becomes current leaves the information panel unchanged. previewDrawn waits until a
 * sample drawn in the background has caught up, inkBands counts lines of text in a grab of the
 * label, and sevenLines rebuilds the expected information lines from QFontMetrics of the same
 * family. init turns background drawing off and clears settings before each test, so a test that
 * wants background drawing turns it on before building its window.
 */
#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/familyfacts.h"
#include "mainwindow.h"
#include "window/familydescriptions.h"
#include "widgets/sampletextview.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSlider>
#include <QTextEdit>

#include <memory>

using namespace quillary::test;

namespace {

// Must equal the data of preset 2. minimumHeightFollowsSize also measures this text to get the
// expected height.
const QString paragraphPreset = QStringLiteral(
    "这是一个用于测试字体显示效果的段落文本。它包含了中文、英文和数字，可以帮助您全面了解字体的显示特性。");
// Three lines separated by '\n', which specialCharactersShownWhole expects as three bands of ink.
// It includes '<' and '>', which would be read as markup in rich text.
const QString specialPreset = QStringLiteral(
    "!@#$%^&*()_+-=[]{}\\|;:'\",.<>/?\n©®™°±×÷≈≠≤≥∞µ\n中文标点：，。！？；：「」");

// Non-owning pointers into the window's widget tree, so a Panel must not outlive the window it was
// built from.
struct Panel
{
    explicit Panel(MainWindow &window)
        : list(child<QListWidget>(&window, "fontList"))
        , text(child<QLineEdit>(&window, "textEdit"))
        , presets(child<QComboBox>(&window, "presetComboBox"))
        , slider(child<QSlider>(&window, "fontSizeSlider"))
        , sizeLabel(child<QLabel>(&window, "fontSizeLabel"))
        , preview(child<QLabel>(&window, "previewLabel"))
        , info(child<QTextEdit>(&window, "infoTextEdit"))
        , search(child<QLineEdit>(&window, "searchEdit"))
    {
    }

    QListWidget *list;
    QLineEdit *text;
    QComboBox *presets;
    QSlider *slider;
    QLabel *sizeLabel;
    QLabel *preview;
    QTextEdit *info;
    QLineEdit *search;
};

// A click on the row, as the user makes it; only a click reaches onFontSelected.
bool clickFamily(QListWidget *list, const QString &family)
{
    QListWidgetItem *item = familyItem(list, family);
    // Scrolled into view first: for a row outside the viewport, visualItemRect lies outside it
    // too, and the click would miss.
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
    // Tests wrap this in QVERIFY, so a click that misses its row fails at once instead of leaving
    // a later check comparing the wrong family.
    return list->currentItem() == item;
}

// The horizontal bands of ink in a rendering of the label: one per line of text, as long as the
// lines are short enough not to wrap.
int inkBands(QLabel *label)
{
    // Converted to RGB32 so each scanline can be read as an array of QRgb. Any pixel other than
    // pure white counts as ink.
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb background = qRgb(255, 255, 255);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        bool ink = false;
        for (int x = 0; x < image.width() && !ink; ++x)
            ink = (row[x] & 0xffffff) != (background & 0xffffff);
        // A band is counted when a row with ink follows a blank row or the top edge. Two lines
        // with no blank row between them, such as touching descenders and ascenders, count as one
        // band. Four separate lines count as four.
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    return bands;
}

// The text the panel should show for a family without tags or file, from the same font the
// panel describes.
QStringList sevenLines(const QString &family, const QString &style, const QString &category)
{
    // A QFont of the family at its default size, so the expected line height, ascent and descent
    // do not change with the preview slider; infoDoesNotDependOnPreviewSize relies on this.
    const QFontMetrics metrics{QFont(family)};
    const QList<int> standard = QFontDatabase::standardSizes();
    return {QStringLiteral("字体家族: %1").arg(family),
            QStringLiteral("样式: %1").arg(style),
            QStringLiteral("字号范围: %1 - %2").arg(standard.first()).arg(standard.last()),
            QStringLiteral("行高: %1").arg(metrics.height()),
            QStringLiteral("固定宽度: %1")
                .arg(metrics.averageCharWidth() == metrics.maxWidth() ? QStringLiteral("是")
                                                                      : QStringLiteral("否")),
            QStringLiteral("ascent: %1, descent: %2").arg(metrics.ascent()).arg(metrics.descent()),
            QStringLiteral("分类: %1").arg(category)};
}

// The information text split into its lines; every line ends with a line feed, the last too.
// The languages line and the font's metadata lines after it are left out (tst_languagefilter
// and tst_propertyfilter check them).
QStringList linesOf(const QString &text)
{
    // Returns a sentinel list instead of lines, so the caller's QCOMPARE fails and prints the
    // whole text.
    if (!text.endsWith(QLatin1Char('\n')))
        return {QStringLiteral("<last line without line feed>"), text};
    QStringList lines = text.split(QLatin1Char('\n'));
    // Splitting text that ends in '\n' leaves an empty last element, which is dropped here.
    lines.removeLast();
    // The font's own metadata lines follow the languages line.
    const qsizetype languages = lines.indexOf(QRegularExpression(QStringLiteral("语言: .*")));
    if (languages < 0)
        return {QStringLiteral("<no language line>"), text};
    // Keeps only the lines before the languages line. For a family without tags or file, that is
    // the seven lines sevenLines builds.
    return lines.mid(0, languages);
}

// Waits until the preview shows its text as it stands (at once unless it draws in the
// background) and the window has handled what followed.
bool previewDrawn(QLabel *preview)
{
    auto *view = qobject_cast<quillary::SampleTextView *>(preview);
    // Returns false if the preview is not a SampleTextView, so the caller's QVERIFY fails.
    if (!view)
        return false;
    // The height that a new image brings may change the width the view is given.
    QElapsedTimer waited;
    waited.start();
    // Needs three polls in a row, 5 ms apart, that find the view up to date; any stale poll resets
    // the count. For example, up-to-date, stale, then three up-to-date polls ends the wait. The
    // whole wait stops after 10 seconds.
    for (int settled = 0; settled < 3 && waited.elapsed() < 10000;) {
        QTest::qWait(5);
        settled = view->isUpToDate() ? settled + 1 : 0;
    }
    // After a timeout, this reports the view's state at that moment, so a sample still pending
    // makes the caller fail.
    return view->isUpToDate();
}

} // namespace

class tst_Preview : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void presetTable_data();
    void presetTable();
    void firstStartShowsFirstPreset();
    void clickedFamilyIsPreviewed();
    void clickAnsweredBeforeSampleIsDrawn();
    void clearedTextPreviewsCurrentPreset();
    void choosingCurrentPresetKeepsTypedText();
    void choosingAnotherPresetReplacesTypedText();
    void specialCharactersShownWhole();
    void lineFeedsBreakLines_data();
    void lineFeedsBreakLines();
    void minimumHeightFollowsSize_data();
    void minimumHeightFollowsSize();
    void sizeLabelWithEmptyList_data();
    void sizeLabelWithEmptyList();

    void infoSevenLines_data();
    void infoSevenLines();
    void infoUnknownFamily();
    void infoNineLinesForInstalledTaggedFamily();
    void infoEmptyTagSetHasNoTagLine();
    void infoDoesNotDependOnPreviewSize();
    void infoBitmapFaceWithEqualWidthsIsFixedWidth();

    void languageRefreshKeepsState();
    void languageRefreshWithoutCurrentItem();
};

// Runs before every test: in-place drawing unless a test turns background drawing on, and cleared
// settings so each window starts as on a first start.
void tst_Preview::init()
{
    quillary::SampleTextView::drawInBackgroundByDefault(false);
    clearSettings();
}

void tst_Preview::presetTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("preview");

    // Rows follow the combo box order. display is the item text, and preview is the text stored
    // under Qt::UserRole that the edit and the sample take.
    QTest::newRow("default") << 0 << "默认预览文本"
                             << "ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789\n"
                                "中文预览字体效果";
    QTest::newRow("title") << 1 << "标题文本" << "羽墨坊 - 字体管理";
    QTest::newRow("paragraph") << 2 << "段落文本" << paragraphPreset;
    QTest::newRow("code") << 3 << "代码文本"
                          << "function helloWorld() {\n  console.log('Hello, 世界!');\n  return 42;\n}";
    QTest::newRow("special characters") << 4 << "特殊字符" << specialPreset;
}

void tst_Preview::presetTable()
{
    QFETCH(int, index);
    QFETCH(QString, display);
    QFETCH(QString, preview);

    MainWindow window;
    Panel panel(window);
    // Exactly five presets, none with an icon.
    QCOMPARE(panel.presets->count(), 5);
    QCOMPARE(panel.presets->itemText(index), display);
    QCOMPARE(panel.presets->itemData(index, Qt::UserRole).toString(), preview);
    QVERIFY(panel.presets->itemIcon(index).isNull());
}

void tst_Preview::firstStartShowsFirstPreset()
{
    MainWindow window;
    Panel panel(window);
    QVERIFY(panel.list->count() > 0);
    // With cleared settings, the window selects row 0 and preset 0 and starts at 24 points, and
    // shows that preset in the first family.
    QCOMPARE(panel.list->currentRow(), 0);
    QCOMPARE(panel.presets->currentIndex(), 0);
    const QString preset0 = panel.presets->itemData(0, Qt::UserRole).toString();
    QCOMPARE(panel.text->text(), preset0);
    QCOMPARE(panel.sizeLabel->text(), QStringLiteral("字号: 24"));
    QCOMPARE(panel.preview->text(), preset0);
    QCOMPARE(panel.preview->font().family(), panel.list->item(0)->text());
    QCOMPARE(panel.preview->font().pointSize(), 24);
    QVERIFY(panel.info->toPlainText().startsWith(
        QStringLiteral("字体家族: %1\n").arg(panel.list->item(0)->text())));
}

void tst_Preview::clickedFamilyIsPreviewed()
{
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    // The size is set before the click, so the click must carry the current slider value of 30
    // into the preview font.
    panel.slider->setValue(30);

    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture Mono")));
    QCOMPARE(panel.preview->font().family(), QStringLiteral("Fixture Mono"));
    QCOMPARE(panel.preview->font().pointSize(), 30);
    // The preview uses the family's regular, upright face whatever faces the family has.
    QCOMPARE(panel.preview->font().weight(), QFont::Normal);
    QVERIFY(!panel.preview->font().italic());
    QVERIFY(panel.info->toPlainText().startsWith(QStringLiteral("字体家族: Fixture Mono\n")));

    // Moving the current row without a click leaves the information panel alone.
    panel.list->setCurrentItem(familyItem(panel.list, QStringLiteral("Fixture Sans")));
    QVERIFY(panel.info->toPlainText().startsWith(QStringLiteral("字体家族: Fixture Mono\n")));
}

// Drawn in the background, the sample never holds up the click: the panel already describes the
// clicked family while its sample is still to come, and the sample follows.
void tst_Preview::clickAnsweredBeforeSampleIsDrawn()
{
    // Turned on before the window is built; init had turned it off.
    quillary::SampleTextView::drawInBackgroundByDefault(true);
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    // A baseline grab of the first family's finished sample, to show later that the clicked
    // family's sample replaced it.
    QVERIFY(previewDrawn(panel.preview));
    const QImage before = panel.preview->grab().toImage();

    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture Mono")));
    QVERIFY(panel.info->toPlainText().startsWith(QStringLiteral("字体家族: Fixture Mono\n")));
    QCOMPARE(panel.preview->font().family(), QStringLiteral("Fixture Mono"));
    auto *view = qobject_cast<quillary::SampleTextView *>(panel.preview);
    QVERIFY(view);
    // Immediately after the click the font and the information panel have changed, but the image
    // has not been drawn yet.
    QVERIFY(!view->isUpToDate());

    QVERIFY(previewDrawn(panel.preview));
    QVERIFY(panel.preview->grab().toImage() != before);
    // The new image must differ from the baseline and contain at least one band of ink.
    QVERIFY(inkBands(panel.preview) > 0);
}

void tst_Preview::clearedTextPreviewsCurrentPreset()
{
    MainWindow window;
    Panel panel(window);
    panel.presets->setCurrentIndex(2);
    QCOMPARE(panel.text->text(), paragraphPreset);

    // With the edit empty, the sample falls back to the current preset's text, paragraphPreset,
    // while the edit itself stays empty.
    panel.text->clear();
    QCOMPARE(panel.text->text(), QString());
    QCOMPARE(panel.preview->text(), paragraphPreset);
}

void tst_Preview::choosingCurrentPresetKeepsTypedText()
{
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    panel.presets->setCurrentIndex(1);
    panel.text->clear();
    QTest::keyClicks(panel.text, QStringLiteral("typed <b>sample</b>"));

    // Choosing the index that is already current leaves the typed text alone. The markup stays
    // literal in both the edit and the sample.
    panel.presets->setCurrentIndex(1);
    QCOMPARE(panel.text->text(), QStringLiteral("typed <b>sample</b>"));
    QCOMPARE(panel.preview->text(), QStringLiteral("typed <b>sample</b>"));
}

void tst_Preview::choosingAnotherPresetReplacesTypedText()
{
    MainWindow window;
    Panel panel(window);
    panel.text->setText(QStringLiteral("my own words"));

    // Choosing a different preset overwrites typed text in both the edit and the sample.
    panel.presets->setCurrentIndex(3);
    const QString code = panel.presets->itemData(3, Qt::UserRole).toString();
    QCOMPARE(panel.text->text(), code);
    QCOMPARE(panel.preview->text(), code);
}

void tst_Preview::specialCharactersShownWhole()
{
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture Latin")));
    // Small enough that no line wraps, so each line of the sample is one band of ink.
    panel.slider->setValue(12);

    panel.presets->setCurrentIndex(4);
    // Plain text format is what keeps "<>/?" from being taken as a tag.
    QCOMPARE(panel.preview->textFormat(), Qt::PlainText);
    QCOMPARE(panel.preview->text(), specialPreset);
    // Rendered as rich text, "<>/?" would open a tag and the lines would run together.
    QCOMPARE(inkBands(panel.preview), 3);
}

void tst_Preview::lineFeedsBreakLines_data()
{
    QTest::addColumn<bool>("background");
    QTest::newRow("drawn in place") << false;
    QTest::newRow("drawn in the background") << true;
}

void tst_Preview::lineFeedsBreakLines()
{
    QFETCH(bool, background);
    quillary::SampleTextView::drawInBackgroundByDefault(background);
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture Latin")));
    panel.slider->setValue(12);

    // Each '\n' must start a new line in both drawing modes. Four short lines give four bands; the
    // same words with spaces fit on one line and give one band.
    panel.text->setText(QStringLiteral("first\nsecond\nthird\nfourth"));
    QVERIFY(previewDrawn(panel.preview));
    QCOMPARE(inkBands(panel.preview), 4);
    panel.text->setText(QStringLiteral("first second third fourth"));
    QVERIFY(previewDrawn(panel.preview));
    QCOMPARE(inkBands(panel.preview), 1);
}

void tst_Preview::minimumHeightFollowsSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("background");
    QTest::addColumn<bool>("above150");

    // above150 says whether the minimum height at that size is expected to exceed 150 pixels.
    QTest::newRow("8 points") << 8 << false << false;
    QTest::newRow("120 points") << 120 << false << true;
    QTest::newRow("8 points, drawn in the background") << 8 << true << false;
    QTest::newRow("120 points, drawn in the background") << 120 << true << true;
}

// Drawn in the background, the panel takes the text's height once the text has been drawn.
void tst_Preview::minimumHeightFollowsSize()
{
    QFETCH(int, size);
    QFETCH(bool, background);
    QFETCH(bool, above150);

    quillary::SampleTextView::drawInBackgroundByDefault(background);
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture CJK")));
    panel.presets->setCurrentIndex(2);
    panel.slider->setValue(size);
    QVERIFY(previewDrawn(panel.preview));

    const QFont font(QStringLiteral("Fixture CJK"), size);
    // A rectangle of height 0 with TextWordWrap lets the height grow to fit the paragraph wrapped
    // at the preview's current width.
    const QRect needed = QFontMetrics(font).boundingRect(
        QRect(0, 0, panel.preview->width(), 0), Qt::TextWordWrap, paragraphPreset);
    // The minimum height is the wrapped text's height plus 20 pixels. For example, text that needs
    // 300 pixels gives a minimum of 320.
    QCOMPARE(panel.preview->minimumHeight(), needed.height() + 20);
    QCOMPARE(panel.preview->minimumHeight() > 150, above150);
    if (above150)
        QVERIFY(panel.preview->minimumHeight() > 3 * 150);
}

void tst_Preview::sizeLabelWithEmptyList_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("label");

    QTest::newRow("lower end") << 8 << "字号: 8";
    QTest::newRow("upper end") << 120 << "字号: 120";
}

void tst_Preview::sizeLabelWithEmptyList()
{
    QFETCH(int, size);
    QFETCH(QString, label);

    MainWindow window;
    Panel panel(window);
    // With no families, moving the slider only relabels the size. For example, 8 gives "字号: 8",
    // while the sample's text, font and minimum height keep their earlier values.
    panel.list->clear();
    const QString text = panel.preview->text();
    const QFont font = panel.preview->font();
    const int minimumHeight = panel.preview->minimumHeight();

    panel.slider->setValue(size);
    QCOMPARE(panel.sizeLabel->text(), label);
    QCOMPARE(panel.preview->text(), text);
    QCOMPARE(panel.preview->font(), font);
    QCOMPARE(panel.preview->minimumHeight(), minimumHeight);
}

void tst_Preview::infoSevenLines_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("fixedWidth");

    // fixedWidth is checked again on its own against the fifth line, so a failure shows which
    // answer was wrong.
    QTest::newRow("fixed pitch") << "Fixture Mono" << "常规" << "等宽字体" << "是";
    QTest::newRow("double-width ideographs") << "Fixture CJK" << "常规" << "无衬线字体" << "否";
    QTest::newRow("bold face only") << "Fixture Bold Only" << "粗体" << "无衬线字体" << "否";
    QTest::newRow("italic face only") << "Fixture Italic Only" << "斜体" << "无衬线字体" << "否";
}

void tst_Preview::infoSevenLines()
{
    QFETCH(QString, family);
    QFETCH(QString, style);
    QFETCH(QString, category);
    QFETCH(QString, fixedWidth);

    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    QVERIFY(clickFamily(panel.list, family));

    const QStringList lines = linesOf(panel.info->toPlainText());
    QCOMPARE(lines, sevenLines(family, style, category));
    // Index 4 is the fixed-width line in the order sevenLines builds.
    QCOMPARE(lines.at(4), QStringLiteral("固定宽度: %1").arg(fixedWidth));
}

void tst_Preview::infoUnknownFamily()
{
    const QString unknown = QStringLiteral("Quillary Missing Family");
    MainWindow window;
    Panel panel(window);
    // Called directly, without a list row, for a family name no font has.
    MainWindowTestAccess::updateFontInfo(window, unknown);

    const QStringList lines = linesOf(panel.info->toPlainText());
    // The expected style and category come from a FamilyDescriptions built over a default
    // FamilyFacts, so the test accepts whatever that answers for a family it knows nothing about.
    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions described(facts, appearances);
    QCOMPARE(lines, sevenLines(unknown, described.style(unknown), described.category(unknown)));
}

void tst_Preview::infoNineLinesForInstalledTaggedFamily()
{
    const QString family = QStringLiteral("Fixture Install A");
    const QString path = fixturePath(QStringLiteral("install/FixtureInstallA.ttf"));

    // Tags are seeded before the window is built, so the window reads them when it starts.
    seedTagStore({{family, {QStringLiteral("body"), QStringLiteral("print")}}});
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    {
        DialogAnswerer answerer;
        answerer.answerFileDialog({path});
        QTest::mouseClick(child<QPushButton>(&window, "installButton"), Qt::LeftButton);
        QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
        QCOMPARE(answerer.pending(), 0);
    }
    // Removes every application font the window registered, whichever check ends the test.
    const auto removeInstalled = qScopeGuard([&window] {
        const auto ids = MainWindowTestAccess::fontFileIds(window);
        for (const QList<int> &fileIds : ids)
            for (int id : fileIds)
                QFontDatabase::removeApplicationFont(id);
    });
    QCOMPARE(MainWindowTestAccess::installedFontFiles(window).value(family), path);

    QVERIFY(clickFamily(panel.list, family));

    QStringList lines = linesOf(panel.info->toPlainText());
    QCOMPARE(lines.size(), 9);
    // The order of the tags is not fixed, so both orders are accepted.
    QVERIFY2(lines.at(6) == QStringLiteral("标签: body, print")
                 || lines.at(6) == QStringLiteral("标签: print, body"),
             qPrintable(lines.at(6)));
    QCOMPARE(lines.at(7), QStringLiteral("文件位置: %1").arg(path));

    // The higher index is removed first so that index 6 still points at the tag line. What remains
    // must be the usual seven lines.
    lines.removeAt(7);
    lines.removeAt(6);
    QCOMPARE(lines, sevenLines(family, QStringLiteral("常规"), QStringLiteral("无衬线字体")));
}

void tst_Preview::infoEmptyTagSetHasNoTagLine()
{
    const QString family = QStringLiteral("Fixture Sans");
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    // An empty tag set is stored for the family; it must produce no tag line.
    MainWindowTestAccess::setFontTags(window, {{family, {}}});

    QVERIFY(clickFamily(panel.list, family));
    QCOMPARE(linesOf(panel.info->toPlainText()),
             sevenLines(family, QStringLiteral("常规"), QStringLiteral("无衬线字体")));
    // The family must still have its stored entry, so the missing tag line comes from the empty
    // set, not from a dropped entry.
    QVERIFY(MainWindowTestAccess::fontTags(window).contains(family));
}

void tst_Preview::infoDoesNotDependOnPreviewSize()
{
    const QString family = QStringLiteral("Fixture Tall");
    MainWindow window;
    showExposed(&window);
    Panel panel(window);

    // The family is clicked at 8 and again at 120 points. Both times the text must match exactly.
    panel.slider->setValue(8);
    QVERIFY(clickFamily(panel.list, family));
    const QString atEight = panel.info->toPlainText();
    panel.slider->setValue(120);
    QVERIFY(clickFamily(panel.list, family));
    QCOMPARE(panel.info->toPlainText(), atEight);
    QCOMPARE(linesOf(atEight), sevenLines(family, QStringLiteral("常规"), QStringLiteral("无衬线字体")));
}

// A bitmap-only face (an OpenType strike in a .ttf file) whose glyphs are all equally wide.
void tst_Preview::infoBitmapFaceWithEqualWidthsIsFixedWidth()
{
    // The font is registered only while this object lives.
    const ScopedApplicationFont font(QStringLiteral("coverage/FixtureBitmap.ttf"));
    QVERIFY(font.isAdded());
    MainWindow window;
    Panel panel(window);
    MainWindowTestAccess::updateFontInfo(window, QStringLiteral("Fixture Bitmap"));

    const QStringList lines = linesOf(panel.info->toPlainText());
    // Found with contains() rather than by position, since only these two answers matter for the
    // bitmap face.
    QVERIFY2(lines.contains(QStringLiteral("固定宽度: 是")), qPrintable(lines.join(u'|')));
    QVERIFY2(lines.contains(QStringLiteral("分类: 等宽字体")), qPrintable(lines.join(u'|')));
}

void tst_Preview::languageRefreshKeepsState()
{
    MainWindow window;
    showExposed(&window);
    Panel panel(window);
    QVERIFY(clickFamily(panel.list, QStringLiteral("Fixture Script")));
    panel.presets->setCurrentIndex(3);
    panel.text->setText(QStringLiteral("custom sample"));
    panel.slider->setValue(40);
    // Cleared so the language refresh must write the information text again, not leave the old
    // text in place.
    panel.info->clear();

    // Invoked by name, so updateMenuLanguage must stay an invokable slot; otherwise invokeMethod
    // returns false.
    QVERIFY(QMetaObject::invokeMethod(&window, "updateMenuLanguage"));

    QCOMPARE(panel.presets->count(), 5);
    QCOMPARE(panel.presets->currentIndex(), 3);
    QCOMPARE(panel.text->text(), QStringLiteral("custom sample"));
    QCOMPARE(panel.slider->value(), 40);
    QCOMPARE(panel.list->currentItem()->text(), QStringLiteral("Fixture Script"));
    // The typed text still wins over the re-labelled preset, and the font keeps family and size.
    QCOMPARE(panel.preview->text(), QStringLiteral("custom sample"));
    QCOMPARE(panel.preview->font().family(), QStringLiteral("Fixture Script"));
    QCOMPARE(panel.preview->font().pointSize(), 40);
    QVERIFY(panel.info->toPlainText().startsWith(QStringLiteral("字体家族: Fixture Script\n")));
}

void tst_Preview::languageRefreshWithoutCurrentItem()
{
    MainWindow window;
    Panel panel(window);
    panel.list->setCurrentItem(nullptr);
    QVERIFY(!panel.list->currentItem());
    // With no current row and an empty edit, the refresh must not select a row or refill the edit
    // from the preset.
    panel.text->clear();

    QVERIFY(QMetaObject::invokeMethod(&window, "updateMenuLanguage"));

    QVERIFY(!panel.list->currentItem());
    QCOMPARE(panel.presets->currentIndex(), 0);
    QCOMPARE(panel.text->text(), QString());
}

QUILLARY_TEST_MAIN(tst_Preview)
#include "tst_preview.moc"
