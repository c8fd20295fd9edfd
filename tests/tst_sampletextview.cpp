#include "testsupport.h"

#include "core/familyfont.h"
#include "core/fontsetlock.h"
#include "core/glyphfallback.h"
#include "mainwindow.h"
#include "widgets/familyitemdelegate.h"
#include "widgets/sampletextview.h"

#include <QListWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QStyledItemDelegate>

#include <QFontDatabase>
#include <QImage>
#include <QRawFont>
#include <QScopeGuard>
#include <QSignalSpy>

using namespace quillary::test;
using quillary::GlyphFallback;
using quillary::SampleTextView;

namespace {

const QString latin = QStringLiteral("Fixture Latin");
const QString cjk = QStringLiteral("Fixture CJK");
const QString symbols = QStringLiteral("Fixture Symbols");

// Which face draws each glyph of the view, and in what colour, in drawing order.
struct Drawn
{
    QString family;
    quint32 glyph = 0;
    bool fallback = false;
    QColor colour;
};

QList<Drawn> drawnGlyphs(const SampleTextView &view)
{
    QList<Drawn> drawn;
    for (const SampleTextView::DrawnRun &run : view.drawnRuns()) {
        const QString family = run.glyphs.rawFont().familyName();
        for (const quint32 glyph : run.glyphs.glyphIndexes())
            drawn.append({family, glyph, run.fallback, run.colour});
    }
    return drawn;
}

void showSample(SampleTextView &view, const QString &family, const QString &text)
{
    view.setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    view.setFont(quillary::familyFont(family, 24));
    view.setText(text);
    view.resize(600, 300);
}

bool darker(const QColor &a, const QColor &b)
{
    // Drawn over the background, less opacity is a lighter tone.
    return a.alphaF() > b.alphaF() || (a.alphaF() == b.alphaF() && a.lightness() < b.lightness());
}

} // namespace

class tst_SampleTextView : public QObject
{
    Q_OBJECT

private slots:
    void ownAndFallbackFaces();
    void missingGlyphBoxOnlyWhereNoFontHasTheCharacter_data();
    void missingGlyphBoxOnlyWhereNoFontHasTheCharacter();
    void wideWordStaysInside();
    void choicesDroppedWhenAFontIsInstalled();
    void preparedTextsDrawWithoutAsking();
    void listRowsKeepTheStyleSheetColours();
    void infoPanelTagInAFallbackFace();

    void backgroundDrawingLooksTheSame_data();
    void backgroundDrawingLooksTheSame();
    void backgroundDrawsTheLatestRequest();
    void backgroundChoicesDroppedWhenAFontIsInstalled();

    void charactersAndTheRunsTheyFollow_data();
    void charactersAndTheRunsTheyFollow();
};

// A Latin family with Chinese text: its letters in its own face, the ideographs (and the space
// after them) in the face
// that has them, lighter.
void tst_SampleTextView::ownAndFallbackFaces()
{
    SampleTextView view;
    showSample(view, latin, QStringLiteral("Ab 中文 cd"));

    const QList<Drawn> drawn = drawnGlyphs(view);
    QCOMPARE(drawn.size(), 8);
    QStringList faces;
    for (const Drawn &glyph : drawn)
        faces << glyph.family;
    QCOMPARE(faces, QStringList({latin, latin, latin, cjk, cjk, cjk, latin, latin}));
    for (const Drawn &glyph : drawn) {
        QVERIFY(glyph.glyph != 0);
        QCOMPARE(glyph.fallback, glyph.family == cjk);
    }
    QVERIFY(darker(drawn.first().colour, drawn.at(3).colour));
    QCOMPARE(GlyphFallback::shared().familyFor(U'中'), cjk);

    // The family that has the ideographs draws all of it itself.
    showSample(view, cjk, QStringLiteral("Ab 中文 cd"));
    for (const Drawn &glyph : drawnGlyphs(view)) {
        QCOMPARE(glyph.family, cjk);
        QVERIFY(!glyph.fallback);
    }
}

void tst_SampleTextView::missingGlyphBoxOnlyWhereNoFontHasTheCharacter_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("box");

    QTest::newRow("symbol in a Latin family") << latin << QStringLiteral("a\u2600b") << false;
    QTest::newRow("ideograph in a symbol family") << symbols << QStringLiteral("\u00a9中") << false;
    QTest::newRow("letters in a symbol family") << symbols << QStringLiteral("Abc") << false;
    QTest::newRow("Thai, which no font has") << latin << QStringLiteral("a\u0e01") << true;
}

void tst_SampleTextView::missingGlyphBoxOnlyWhereNoFontHasTheCharacter()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(bool, box);

    SampleTextView view;
    showSample(view, family, text);
    int boxes = 0;
    for (const Drawn &glyph : drawnGlyphs(view)) {
        if (glyph.glyph == 0) {
            ++boxes;
            // The family's own box, in the text's own colour.
            QCOMPARE(glyph.family, family);
            QVERIFY(!glyph.fallback);
        }
    }
    QCOMPARE(boxes, box ? 1 : 0);
}

// One word far wider than the view wraps inside the word; nothing is drawn in the outermost
// columns, where a cut-off line would leave its ink.
void tst_SampleTextView::wideWordStaysInside()
{
    SampleTextView view;
    showSample(view, latin, QString(60, QLatin1Char('W')) + QStringLiteral(" 中文中文中文中文中文中文中文中文"));
    view.resize(200, 400);
    QVERIFY(view.textHeight(200) > 3 * QFontMetrics(view.font()).height());

    const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb white = qRgb(255, 255, 255);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != white)
                ++inked;
        }
        QCOMPARE(image.pixel(0, y), white);
        QCOMPARE(image.pixel(image.width() - 1, y), white);
    }
    QVERIFY(inked > 0);
}

// Installing the only font with runic letters makes them drawable: the choice made before it
// (none) is forgotten.
void tst_SampleTextView::choicesDroppedWhenAFontIsInstalled()
{
    GlyphFallback &chooser = GlyphFallback::shared();
    const char32_t rune = 0x16A0;
    QVERIFY(chooser.familyFor(rune).isEmpty());
    const int queries = chooser.queryCount();
    QVERIFY(chooser.familyFor(rune).isEmpty());
    QCOMPARE(chooser.queryCount(), queries); // answered from what was chosen

    QSignalSpy changed(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    const int id = QFontDatabase::addApplicationFont(fixturePath("install/FixtureInstallRunic.ttf"));
    QVERIFY(id >= 0);
    QVERIFY(changed.count() > 0 || changed.wait(1000));
    QCOMPARE(chooser.familyFor(rune), QStringLiteral("Fixture Install Runic"));

    SampleTextView view;
    showSample(view, latin, QStringLiteral("a\u16a0"));
    const QList<Drawn> drawn = drawnGlyphs(view);
    QCOMPARE(drawn.size(), 2);
    QCOMPARE(drawn.at(1).family, QStringLiteral("Fixture Install Runic"));
    QVERIFY(drawn.at(1).glyph != 0);

    QVERIFY(QFontDatabase::removeApplicationFont(id));
    QFontDatabase::families();
    QVERIFY(chooser.familyFor(rune).isEmpty());
}

// Names prepared between events draw afterwards without a single fontconfig match, even the
// characters that no font has.
void tst_SampleTextView::preparedTextsDrawWithoutAsking()
{
    GlyphFallback &chooser = GlyphFallback::shared();
    chooser.clear();
    const QFont font = quillary::familyFont(latin, 11);
    const QStringList names = {QStringLiteral("Plain Latin"), QStringLiteral("中文 Name"),
                               QStringLiteral("Rune \u16a0\u16a1"), QStringLiteral("文中")};
    const int before = chooser.queryCount();
    chooser.prepare(names, font);
    QVERIFY(chooser.isPreparing()); // nothing is done before the event loop runs
    QCOMPARE(chooser.queryCount(), before);
    QTRY_VERIFY(!chooser.isPreparing());
    QVERIFY(chooser.queryCount() > before);

    const int prepared = chooser.queryCount();
    QList<quillary::TextRun> runs;
    for (const QString &name : names)
        runs << quillary::fallbackRuns(name, font, chooser);
    QCOMPARE(chooser.queryCount(), prepared);
    QCOMPARE(chooser.familyFor(U'中', font), cjk);

    // Forgetting the choices drops the work not done yet.
    chooser.prepare(names, font);
    chooser.clear();
    QVERIFY(!chooser.isPreparing());
}

namespace {

// The background of a row (its commonest colour) and its text colour (the one farthest from it).
QPair<QRgb, QRgb> rowColours(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb background = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > counts.value(background))
            background = it.key();
    }
    auto distance = [background](QRgb c) {
        return qAbs(qRed(c) - qRed(background)) + qAbs(qGreen(c) - qGreen(background))
               + qAbs(qBlue(c) - qBlue(background));
    };
    QRgb text = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (distance(it.key()) > distance(text))
            text = it.key();
    }
    return {background, text};
}

} // namespace

// The rows draw their own text in the colours the list's style sheet and palette give them: a
// selected and a plain row look as the style's own drawing of them does.
void tst_SampleTextView::listRowsKeepTheStyleSheetColours()
{
    MainWindow window;
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    QVERIFY(list);
    QVERIFY(qobject_cast<quillary::FamilyItemDelegate *>(list->itemDelegate()));
    list->clearSelection();
    list->item(0)->setSelected(true);
    const QRect selected = list->visualItemRect(list->item(0));
    const QRect plain = list->visualItemRect(list->item(1));

    const QImage ours = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QAbstractItemDelegate *delegate = list->itemDelegate();
    QStyledItemDelegate styled;
    list->setItemDelegate(&styled);
    const QImage theirs = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    list->setItemDelegate(delegate);

    for (const QRect &row : {selected, plain}) {
        const auto drawn = rowColours(ours, row);
        QVERIFY(drawn.first != drawn.second);
        QCOMPARE(drawn, rowColours(theirs, row));
    }
    QVERIFY(rowColours(ours, selected) != rowColours(ours, plain));
}

// A tag in characters the panel's font lacks is drawn in the face chosen for them; the text and
// its other characters stay as they were.
void tst_SampleTextView::infoPanelTagInAFallbackFace()
{
    MainWindow window;
    auto *info = child<QTextEdit>(&window, "infoTextEdit");
    QVERIFY(info);
    const QString tag = QStringLiteral("sun \u2600");
    MainWindowTestAccess::setFontTags(window, {{latin, {tag}}});
    MainWindowTestAccess::updateFontInfo(window, latin);

    const QString text = info->toPlainText();
    QVERIFY2(text.contains(tag), qPrintable(text));
    QTextCursor cursor(info->document());
    cursor.setPosition(text.indexOf(QChar(0x2600)) + 1);
    QCOMPARE(cursor.charFormat().fontFamilies().toStringList(), QStringList{symbols});
    cursor.setPosition(text.indexOf(tag) + 1);
    QVERIFY(!cursor.charFormat().fontFamilies().toStringList().contains(symbols));
}

namespace {

QImage grabbed(SampleTextView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

void tst_SampleTextView::backgroundDrawingLooksTheSame_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");

    QTest::newRow("Latin family, Chinese and missing characters")
        << latin << QStringLiteral("Ab 中文 cd ก") << 600;
    QTest::newRow("lines and a word wider than the view")
        << latin << QString(40, QLatin1Char('W')) + QStringLiteral("\nsecond line\n中文中文中文") << 200;
    QTest::newRow("Chinese family") << cjk << QStringLiteral("羽墨坊 Quillary") << 300;
    QTest::newRow("no text") << latin << QString() << 300;
}

// A view that draws in the background shows, once its image arrives, the very pixels that a view
// drawing in place shows, and measures the same height.
void tst_SampleTextView::backgroundDrawingLooksTheSame()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(int, width);

    SampleTextView direct;
    showSample(direct, family, text);
    direct.resize(width, 300);
    SampleTextView background;
    background.setDrawsInBackground(true);
    QSignalSpy rendered(&background, &SampleTextView::rendered);
    showSample(background, family, text);
    background.resize(width, 300);

    QVERIFY(!background.isUpToDate()); // nothing is drawn before the event loop runs
    background.textHeight(width);
    QTRY_VERIFY(background.isUpToDate());
    QVERIFY(rendered.count() >= 1);
    QCOMPARE(background.textHeight(width), direct.textHeight(width));
    QCOMPARE(grabbed(background), grabbed(direct));
}

// A run of changes draws the last one: what shows at the end is the last family and text, and
// every image that arrived before was for one of the requests made.
void tst_SampleTextView::backgroundDrawsTheLatestRequest()
{
    SampleTextView view;
    view.setDrawsInBackground(true);
    showSample(view, latin, QStringLiteral("first"));
    view.textHeight(600);
    for (int size = 10; size < 40; size += 3) {
        view.setFont(quillary::familyFont(size % 2 ? cjk : latin, size));
        view.setText(QStringLiteral("中文 %1").arg(size));
        view.textHeight(600);
    }
    QTRY_VERIFY(view.isUpToDate());

    SampleTextView direct;
    showSample(direct, latin, QString());
    direct.setFont(view.font());
    direct.setText(view.text());
    QCOMPARE(grabbed(view), grabbed(direct));
}

// The drawing thread has a chooser of its own; it too forgets that nothing had runic letters once
// a font with them is installed, and the view draws its text again.
void tst_SampleTextView::backgroundChoicesDroppedWhenAFontIsInstalled()
{
    SampleTextView view;
    view.setDrawsInBackground(true);
    showSample(view, latin, QStringLiteral("aᚠ"));
    view.textHeight(600);
    QTRY_VERIFY(view.isUpToDate());
    const QImage without = grabbed(view);

    const int id = quillary::addApplicationFontFile(fixturePath("install/FixtureInstallRunic.ttf"));
    QVERIFY(id >= 0);
    auto removeFont = qScopeGuard([id] { quillary::removeApplicationFontFile(id); });
    QTRY_VERIFY(!view.isUpToDate());
    view.textHeight(600);
    QTRY_VERIFY(view.isUpToDate());

    SampleTextView direct;
    showSample(direct, latin, QStringLiteral("aᚠ"));
    QCOMPARE(drawnGlyphs(direct).at(1).family, QStringLiteral("Fixture Install Runic"));
    const QImage with = grabbed(view);
    QVERIFY(with != without);
    QCOMPARE(with, grabbed(direct));
}

// The fallback chooser and the typesetter read text and keep marks, joiners and spaces with the
// run around them by the same rules.
void tst_SampleTextView::charactersAndTheRunsTheyFollow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("character");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("follows");

    QTest::newRow("Latin letter") << QStringLiteral("ab") << 0x61u << 1 << false;
    QTest::newRow("surrogate pair read whole")
        << QString::fromUcs4(U"\U0001F600") << 0x1F600u << 2 << false;
    QTest::newRow("high surrogate without its pair") << QString(QChar(0xD83D)) << 0xD83Du << 1 << false;
    QTest::newRow("combining acute") << QString(QChar(0x301)) << 0x301u << 1 << true;
    QTest::newRow("zero width joiner") << QString(QChar(0x200D)) << 0x200Du << 1 << true;
    QTest::newRow("space") << QStringLiteral(" ") << 0x20u << 1 << true;
    QTest::newRow("tab") << QStringLiteral("\t") << 0x9u << 1 << false;
    QTest::newRow("line separator") << QString(QChar(0x2028)) << 0x2028u << 1 << false;
}

void tst_SampleTextView::charactersAndTheRunsTheyFollow()
{
    QFETCH(QString, text);
    QFETCH(uint, character);
    QFETCH(int, width);
    QFETCH(bool, follows);

    int read = 0;
    QCOMPARE(uint(quillary::characterAt(text, 0, &read)), character);
    QCOMPARE(read, width);
    QCOMPARE(quillary::followsItsRun(char32_t(character)), follows);
}

QUILLARY_TEST_MAIN(tst_SampleTextView)
#include "tst_sampletextview.moc"
