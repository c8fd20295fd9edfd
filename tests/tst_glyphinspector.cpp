// The glyph inspector: opened from the list's context menu and from the character map, its list
// of glyphs searched and filtered, the chosen glyph drawn with its figures, axis sliders, overlays
// of a variable face at two weights, side by side, and the copy commands.
#include "testsupport.h"

#include "core/glyphinspection.h"
#include "mainwindow.h"
#include "widgets/glyphinspector.h"
#include "widgets/glyphlistmodel.h"
#include "widgets/glyphview.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using namespace quillary;
using namespace quillary::test;

namespace {

// Family name used to pick the family in the main window's list, which the inspector's title must
// contain; inspectors built directly are handed it as their family label.
const QString GlyphsFamily = QStringLiteral("Fixture Glyphs");

// Face index 0 selects the first face in the fixture file.
FaceFile fixtureFace(const char *relative)
{
    return {fixturePath(QLatin1String(relative)), 0};
}

// fontTools' reading of the points of Fixture Variable's "A" at a weight (tools/make_fonts.py).
// The letter's stem grows with the weight; its box stays the same.
QList<QPointF> fontToolsPoints(int weight)
{
    // Reads the fixture outlines file and follows the keys "FixtureVariable.ttf@<weight>", then
    // "A", then "points"; for weight 900 the first key is "FixtureVariable.ttf@900". If the file
    // cannot be opened the list is empty, and a missing key also yields an empty array through
    // Qt's undefined values, so a comparison against a drawn layer fails rather than crashing.
    QFile file(fixturePath(QStringLiteral("glyphs/outlines.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray points = QJsonDocument::fromJson(file.readAll())
                                  .object()
                                  .value(QStringLiteral("FixtureVariable.ttf@%1").arg(weight))
                                  .toObject()
                                  .value(QStringLiteral("A"))
                                  .toObject()
                                  .value(QStringLiteral("points"))
                                  .toArray();
    QList<QPointF> result;
    // Each point is a two-element [x, y] array; a missing or non-numeric coordinate reads as 0.
    for (const QJsonValue point : points)
        result.append(QPointF(point.toArray().at(0).toDouble(), point.toArray().at(1).toDouble()));
    return result;
}

// Keeps only the point positions, in outline order, so a layer can be compared directly with the
// list that fontToolsPoints returns.
QList<QPointF> pointsOf(const GlyphLayer &layer)
{
    QList<QPointF> result;
    for (const GlyphPoint &point : layer.outline.points)
        result.append(point.position);
    return result;
}

// What an open inspector showed, read before it is closed.
struct Shown
{
    QString objectName;
    QString title;
    // Row count with no search text and the unencoded filter off, that is, every glyph in the
    // face.
    int rows = 0;
    // Details and features of a.alt, left empty unless the search for that name leaves exactly one
    // row.
    QString details;
    QString features;
    // Rows left after the search is cleared and the unencoded filter is checked.
    int unencodedRows = 0;
};

// Changes the inspector while reading it, by typing a search and checking the filter. It must
// therefore run while the dialog is still open, before it is rejected. If any named child is
// missing it returns early with the defaults, so the caller's comparisons fail instead of
// dereferencing null.
Shown readInspector(QWidget *widget)
{
    Shown shown;
    shown.objectName = widget->objectName();
    shown.title = widget->windowTitle();
    auto *list = widget->findChild<QTableView *>(QStringLiteral("glyphList"));
    auto *search = widget->findChild<QLineEdit *>(QStringLiteral("glyphSearch"));
    auto *filter = widget->findChild<QCheckBox *>(QStringLiteral("unencodedFilter"));
    auto *details = widget->findChild<QPlainTextEdit *>(QStringLiteral("glyphDetails"));
    if (!list || !search || !filter || !details)
        return shown;
    shown.rows = list->model()->rowCount();
    // The exact name narrows the list; only a single match is selected, so the features and
    // details come from a.alt and not from some other row.
    search->setText(QStringLiteral("a.alt"));
    if (list->model()->rowCount() == 1) {
        // The details are read after this selection so that the panel describes the chosen row.
        list->setCurrentIndex(list->model()->index(0, 0));
        shown.features =
            list->model()->index(0, GlyphListModel::FeaturesColumn).data().toString();
        shown.details = details->toPlainText();
    }
    // The search is cleared before the filter is checked, so the unencoded count is not also
    // narrowed by "a.alt".
    search->clear();
    filter->setChecked(true);
    shown.unencodedRows = list->model()->rowCount();
    return shown;
}

// The widget's pixels of colour, counted.
int pixelsOf(const QImage &image, const QColor &colour)
{
    // Exact colour equality, so antialiased edge pixels that blend with the background are not
    // counted; the result is zero if the colour never appears unblended.
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                ++count;
        }
    }
    return count;
}

} // namespace

class tst_GlyphInspector : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function; removing the application fonts stops fonts
    // installed by one test from answering family lookups in the next.
    void cleanup();

    void opensFromListContextMenu();
    void opensFromCharacterMapOnItsCell();
    void familyWithoutOutlineFileWarns();
    void listsAlternateWithNameAndFeatures();
    void knownGlyphFigures();
    void overlayOfVariableFaceAtTwoWeights();
    void overlayFromButtonAndAtMostFour();
    void axisSlidersMoveTheOutline();
    void copyCommands();
    void badFaces_data();
    void badFaces();
};

void tst_GlyphInspector::cleanup()
{
    QFontDatabase::removeAllApplicationFonts();
}

void tst_GlyphInspector::opensFromListContextMenu()
{
    MainWindow window;
    window.installFontFiles({fixturePath(QStringLiteral("glyphs/FixtureGlyphs.ttf"))});
    selectFamily(window, GlyphsFamily);

    // The entry is in the list's menu.
    auto *list = child<QListWidget>(&window, "fontList");
    bool inMenu = false;
    // Queued before the request, so it fires from the first event loop that runs while the menu is
    // up. It checks the menu's entries and closes the menu so the context-menu request can return.
    QTimer::singleShot(0, &window, [&] {
        if (auto *menu = window.findChild<QMenu *>(QStringLiteral("fontListMenu"))) {
            for (const QAction *action : menu->actions())
                inMenu = inMenu || action->objectName() == QLatin1String("glyphInspectorAction");
            menu->close();
        }
    });
    // The point is the centre of the current item, so the menu is asked for over the selected
    // family.
    emit list->customContextMenuRequested(list->visualItemRect(list->currentItem()).center());
    QVERIFY(inMenu);

    Shown shown;
    DialogAnswerer answerer;
    // The inspector is read and then rejected inside the callback, because readInspector needs the
    // dialog still open.
    answerer.answerWith([&shown](QWidget *widget) {
        shown = readInspector(widget);
        static_cast<QDialog *>(widget)->reject();
    });
    window.findChild<QAction *>(QStringLiteral("glyphInspectorAction"))->trigger();
    // Waits until the answerer has no callbacks left, that is, until the inspector has been shown
    // and closed.
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(shown.objectName, QStringLiteral("glyphInspector"));
    QVERIFY2(shown.title.contains(GlyphsFamily), qPrintable(shown.title));
    // A separate GlyphInspection of the same file gives the expected total, which shows that the
    // unfiltered list holds every glyph.
    QCOMPARE(shown.rows, GlyphInspection(fixtureFace("glyphs/FixtureGlyphs.ttf")).glyphCount());
    QCOMPARE(shown.features, QStringLiteral("smcp, ss01"));
    // .notdef, a.alt, far, the two glyphs named dupa and broken.
    QCOMPARE(shown.unencodedRows, 6);
}

void tst_GlyphInspector::opensFromCharacterMapOnItsCell()
{
    MainWindow window;
    window.installFontFiles({fixturePath(QStringLiteral("glyphs/FixtureGlyphs.ttf"))});
    selectFamily(window, GlyphsFamily);

    QString chosenName;
    DialogAnswerer answerer;
    // Callbacks are queued in order: this one handles the character map, and the next handles the
    // inspector that the map's action opens.
    answerer.answerWith([](QWidget *map) {
        auto *table = map->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        table->setCurrentCell(4, 2); // U+0042 B
        // Triggered before the map is rejected, so the inspector opens while the map's current
        // cell is still set.
        map->findChild<QAction *>(QStringLiteral("glyphInspectorAction"))->trigger();
        static_cast<QDialog *>(map)->reject();
    });
    answerer.answerWith([&chosenName](QWidget *widget) {
        if (auto *inspector = qobject_cast<GlyphInspector *>(widget))
            chosenName = inspector->inspection().glyphName(inspector->currentGlyph());
        static_cast<QDialog *>(widget)->reject();
    });
    child<QPushButton>(&window, "charMapButton")->click();
    QTRY_COMPARE(answerer.pending(), 0);
    // The name "B" shows that the inspector started on the glyph of the map's chosen cell rather
    // than on the first glyph.
    QCOMPARE(chosenName, QStringLiteral("B"));
}

// A family with bitmap faces only has no file whose outlines the inspector could read: a warning,
// and no inspector.
void tst_GlyphInspector::familyWithoutOutlineFileWarns()
{
    MainWindow window;
    window.installFontFiles({fixturePath(QStringLiteral("coverage/FixtureBitmap.ttf"))});
    selectFamily(window, QStringLiteral("Fixture Bitmap"));
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    window.findChild<QAction *>(QStringLiteral("glyphInspectorAction"))->trigger();
    QTRY_COMPARE(answerer.pending(), 0);
    // Exactly one dialog is recorded, the warning, so no inspector dialog was shown.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().icon, QMessageBox::Warning);
    QVERIFY(answerer.seen().first().text.contains(QLatin1String("Fixture Bitmap")));
}

void tst_GlyphInspector::listsAlternateWithNameAndFeatures()
{
    // An empty axis map: the face is read at its default instance.
    GlyphInspector inspector(fixtureFace("glyphs/FixtureGlyphs.ttf"), GlyphsFamily, {});
    auto *list = child<QTableView>(&inspector, "glyphList");
    auto *search = child<QLineEdit>(&inspector, "glyphSearch");
    auto *filter = child<QCheckBox>(&inspector, "unencodedFilter");

    // The filter and the search combine, so only unencoded glyphs whose entry matches "alt"
    // remain.
    filter->setChecked(true);
    search->setText(QStringLiteral("alt"));
    QCOMPARE(list->model()->rowCount(), 1);
    const QAbstractItemModel *model = list->model();
    QCOMPARE(model->index(0, GlyphListModel::NameColumn).data().toString(), QStringLiteral("a.alt"));
    // Empty because no character maps to a.alt.
    QCOMPARE(model->index(0, GlyphListModel::CharactersColumn).data().toString(), QString());
    // Read once the inspector has shown.
    QTRY_COMPARE(model->index(0, GlyphListModel::FeaturesColumn).data().toString(),
                 QStringLiteral("smcp, ss01"));
    QVERIFY(child<QPlainTextEdit>(&inspector, "glyphDetails")->toPlainText().contains(
        QLatin1String("smcp, ss01")));
    // No character to draw it with, yet the glyph column shows its outline.
    inspector.resize(900, 600);
    inspector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&inspector));
    const QRect cell = list->visualRect(model->index(0, GlyphListModel::GlyphColumn));
    const QImage pixels = list->viewport()->grab(cell).toImage();
    // Pixels other than the cell's background (its corner, selected or not).
    const QRgb background = pixels.pixel(1, 1);
    int inked = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        for (int x = 0; x < pixels.width(); ++x)
            inked += pixels.pixel(x, y) != background ? 1 : 0;
    }
    QVERIFY2(inked > 10, qPrintable(QString::number(inked)));
    // The single remaining row has become the inspector's current glyph.
    QCOMPARE(inspector.inspection().glyphName(inspector.currentGlyph()), QStringLiteral("a.alt"));

    // The letter it replaces has a character, so the filter hides it; by code point it is found.
    search->setText(QStringLiteral("U+0061"));
    QCOMPARE(list->model()->rowCount(), 0);
    filter->setChecked(false);
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(model->index(0, GlyphListModel::CharactersColumn).data().toString(),
             QStringLiteral("U+0061"));
    QCOMPARE(model->index(0, GlyphListModel::GlyphColumn).data().toString(), QStringLiteral("a"));
    // An encoded glyph is drawn as its character in the family alone. NoFontMerging is checked by
    // masking the strategy, so a glyph missing from the family is not filled in from another font.
    const QFont drawnIn = model->index(0, GlyphListModel::GlyphColumn).data(Qt::FontRole).value<QFont>();
    QCOMPARE(drawnIn.families(), QStringList{GlyphsFamily});
    QCOMPARE(drawnIn.styleStrategy() & QFont::NoFontMerging, QFont::NoFontMerging);
}

void tst_GlyphInspector::knownGlyphFigures()
{
    GlyphInspector inspector(fixtureFace("glyphs/FixtureGlyphs.ttf"), GlyphsFamily, {});
    // selectCharacter reports whether the face maps the code point; the test requires it to
    // succeed before reading the panel.
    QVERIFY(inspector.selectCharacter(0x25CB));
    const QString details = child<QPlainTextEdit>(&inspector, "glyphDetails")->toPlainText();
    // These are substring checks, so each figure only has to appear somewhere in the details text.
    for (const QString &figure : {QStringLiteral("ring"), QStringLiteral("U+25CB WHITE CIRCLE"),
                                  QStringLiteral("600"), QStringLiteral("100"),
                                  QStringLiteral("700"), QStringLiteral("-200"),
                                  QStringLiteral("500")})
        QVERIFY2(details.contains(figure), qPrintable(details));

    auto *view = child<GlyphView>(&inspector, "glyphView");
    // There is one layer because no overlay has been added.
    QCOMPARE(view->layers().size(), 1);
    const GlyphLayer &layer = view->layers().first();
    QCOMPARE(layer.metrics.advance, 600.0);
    QCOMPARE(layer.outline.points.size(), 12);
    // Lines and points each have an entry in the legend.
    QVERIFY(view->legend().size() >= 10);

    // The outline is drawn where the view says: its middle in the outline's colour. At the
    // ring's centre lies the inner contour; left of it the ring itself.
    view->resize(500, 500);
    const QImage image = view->grab().toImage();
    // layerTransform(0) maps font units of the first layer to widget pixels; (150, 350) in font
    // units is the sampled point.
    const QPointF onRing = view->layerTransform(0).map(QPointF(150, 350));
    const QColor drawn = image.pixelColor(onRing.toPoint());
    QVERIFY2(drawn != view->palette().color(QPalette::Base), qPrintable(drawn.name()));
}

void tst_GlyphInspector::overlayOfVariableFaceAtTwoWeights()
{
    const FaceFile variable = fixtureFace("typography/FixtureVariable.ttf");
    // The main layer is read at wght 100, and the overlay below adds the same file at wght 900
    // under the label "Black".
    GlyphInspector inspector(variable, QStringLiteral("Fixture Variable"),
                             {{QStringLiteral("wght"), 100.f}});
    QVERIFY(inspector.selectCharacter(U'A'));
    QVERIFY(inspector.addOverlay(variable, {{QStringLiteral("wght"), 900.f}},
                                 QStringLiteral("Black")));
    auto *view = child<GlyphView>(&inspector, "glyphView");
    QCOMPARE(view->layers().size(), 2);
    // Layer 0 is the inspector's own face and layer 1 the overlay, each compared point for point
    // with fontTools.
    QCOMPARE(pointsOf(view->layers().at(0)), fontToolsPoints(100));
    QCOMPARE(pointsOf(view->layers().at(1)), fontToolsPoints(900));
    // If both weights gave the same points, the two comparisons above would not show that the axis
    // value had been applied.
    QVERIFY(fontToolsPoints(100) != fontToolsPoints(900));
    QCOMPARE(view->legend().last().text, QStringLiteral("Black"));

    // Overlaid: one origin and baseline for both, the black stem drawn in its own colour.
    view->resize(600, 600);
    // In overlay mode both layers map the font origin to the same pixel.
    QCOMPARE(view->layerTransform(1).map(QPointF(0, 0)), view->layerTransform(0).map(QPointF(0, 0)));
    const QColor overlayColour = view->layerColour(1);
    // (250, 300) in font units lies inside the stem at wght 900; it is mapped with layer 1's
    // transform, which matches layer 0's here.
    const QPointF inBlackStemOnly = view->layerTransform(1).map(QPointF(250, 300));
    const QImage overlaid = view->grab().toImage();
    QVERIFY(pixelsOf(overlaid, overlayColour) > 0);
    QVERIFY(overlaid.pixelColor(inBlackStemOnly.toPoint()) != view->palette().color(QPalette::Base));

    // Side by side: the second origin moves right by the first glyph's advance and more.
    child<QPushButton>(&inspector, "sideBySideButton")->click();
    QVERIFY(view->isSideBySide());
    const qreal first = view->layerTransform(0).map(QPointF(0, 0)).x();
    const qreal second = view->layerTransform(1).map(QPointF(0, 0)).x();
    // Pixel width of 600 font units under layer 0's transform; the second origin must lie further
    // right than this, and both baselines share one y.
    const qreal advance = view->layerTransform(0).map(QPointF(600, 0)).x() - first;
    QVERIFY2(second - first > advance, qPrintable(QStringLiteral("%1 %2").arg(second).arg(first)));
    QCOMPARE(view->layerTransform(1).map(QPointF(0, 0)).y(), view->layerTransform(0).map(QPointF(0, 0)).y());
}

void tst_GlyphInspector::overlayFromButtonAndAtMostFour()
{
    const FaceFile variable = fixtureFace("typography/FixtureVariable.ttf");
    // Opened with no axis values; the overlay is chosen through the dialog below.
    GlyphInspector inspector(variable, QStringLiteral("Fixture Variable"), {});
    inspector.setOverlayFamilies({QStringLiteral("Fixture Sans")});
    auto *add = child<QPushButton>(&inspector, "addOverlayButton");

    QString offered;
    DialogAnswerer answerer;
    // Any dialog that is not the input dialog is closed, so an unexpected dialog cannot hold up
    // the test.
    answerer.answerWith([&offered](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        offered = dialog->comboBoxItems().join(QLatin1Char('|'));
        dialog->setTextValue(dialog->comboBoxItems().at(2)); // the Black instance
        dialog->accept();
    });
    add->click();
    QTRY_COMPARE(answerer.pending(), 0);
    // The offered items are joined with '|'. They must include the Black instance and end with the
    // extra family, so the families set here come after the face's instances.
    QVERIFY2(offered.contains(QLatin1String("Black")) && offered.endsWith(QLatin1String("|Fixture Sans")),
             qPrintable(offered));
    // One overlay, and its layer has the points of the wght 900 instance.
    QCOMPARE(inspector.overlayCount(), 1);
    auto *view = child<GlyphView>(&inspector, "glyphView");
    QCOMPARE(pointsOf(view->layers().at(1)), fontToolsPoints(900));

    // A family whose glyph is its own character: Fixture Sans from the fixture set.
    QVERIFY(inspector.addOverlay(regularFaceFile(QStringLiteral("Fixture Sans")), {},
                                 QStringLiteral("Fixture Sans")));
    // Layer 2, the Fixture Sans overlay, holds a glyph for the same character.
    QVERIFY(view->layers().at(2).present);
    QVERIFY(inspector.addOverlay(variable, {{QStringLiteral("wght"), 400.f}}, QStringLiteral("Regular")));
    QVERIFY(inspector.addOverlay(variable, {{QStringLiteral("wght"), 200.f}}, QStringLiteral("200")));
    // Four overlays are now present (Black, Fixture Sans, Regular, 200), which disables the
    // button. A fifth addOverlay returns false and adds no layer, leaving the main layer plus
    // four.
    QVERIFY(!add->isEnabled());
    QVERIFY(!inspector.addOverlay(variable, {}, QStringLiteral("fifth")));
    QCOMPARE(view->layers().size(), 5);
    // Written as ten base entries plus one per overlay.
    QCOMPARE(view->legend().size(), 10 + 4);
    // Five different colours, one a layer.
    QSet<QRgb> colours;
    for (int i = 0; i < 5; ++i)
        colours.insert(view->layerColour(i).rgb());
    QCOMPARE(colours.size(), 5);

    // Clearing drops every overlay and enables the add button again.
    child<QPushButton>(&inspector, "clearOverlaysButton")->click();
    QCOMPARE(inspector.overlayCount(), 0);
    QVERIFY(add->isEnabled());
}

void tst_GlyphInspector::axisSlidersMoveTheOutline()
{
    GlyphInspector inspector(fixtureFace("typography/FixtureVariable.ttf"),
                             QStringLiteral("Fixture Variable"), {{QStringLiteral("wght"), 100.f}});
    QVERIFY(inspector.selectCharacter(U'A'));
    // The slider's object name is "axisSlider_" followed by the axis tag.
    auto *slider = child<QSlider>(&inspector, "axisSlider_wght");
    // With wght set to 100, the slider must sit at its minimum.
    QCOMPARE(slider->value(), slider->minimum());
    auto *view = child<GlyphView>(&inspector, "glyphView");
    QCOMPARE(pointsOf(view->layers().first()), fontToolsPoints(100));
    // Moving the slider to its maximum must set wght to exactly 900 and redraw the first layer at
    // that weight, which the two checks below read at once.
    slider->setValue(slider->maximum());
    QCOMPARE(inspector.inspection().axisValues().value(QStringLiteral("wght")), 900.f);
    QCOMPARE(pointsOf(view->layers().first()), fontToolsPoints(900));
}

void tst_GlyphInspector::copyCommands()
{
    GlyphInspector inspector(fixtureFace("glyphs/FixtureGlyphs.ttf"), GlyphsFamily, {});
    QVERIFY(inspector.selectCharacter(0x25CB));
    // Each copy button replaces the clipboard text, so each check reads the text of the button
    // just clicked.
    QClipboard *clipboard = QGuiApplication::clipboard();
    child<QToolButton>(&inspector, "copyCharacterButton")->click();
    QCOMPARE(clipboard->text(), QStringLiteral("○"));
    child<QToolButton>(&inspector, "copyGlyphNameButton")->click();
    QCOMPARE(clipboard->text(), QStringLiteral("ring"));
    child<QToolButton>(&inspector, "copySvgPathButton")->click();
    // Only the start of the SVG path is compared; a negative number follows the previous one with
    // no separator, as in "100-350".
    QVERIFY2(clipboard->text().startsWith(QLatin1String("M300 0Q100 0 100-350")),
             qPrintable(clipboard->text()));

    // A glyph no character reaches has no character to copy.
    auto *search = child<QLineEdit>(&inspector, "glyphSearch");
    // The search leaves only a.alt, which is expected to become current; with no character mapped
    // to it, the copy-character button is disabled.
    search->setText(QStringLiteral("a.alt"));
    QVERIFY(!child<QToolButton>(&inspector, "copyCharacterButton")->isEnabled());
}

void tst_GlyphInspector::badFaces_data()
{
    // "message" says whether the view should show a message once 'A' has been selected.
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("message");
    // The first three rows are faces the inspector cannot read outlines from, and each expects a
    // message. The last two are readable but hold damaged glyphs or lack names, and expect none.
    QTest::newRow("bitmap only") << QStringLiteral("coverage/FixtureBitmap.ttf") << true;
    QTest::newRow("not a font") << QStringLiteral("bad/random.ttf") << true;
    QTest::newRow("missing file") << QStringLiteral("bad/none.ttf") << true;
    QTest::newRow("far contour, broken contours") << QStringLiteral("glyphs/FixtureGlyphs.ttf") << false;
    QTest::newRow("no post names") << QStringLiteral("glyphs/FixtureGlyphsNoNames.ttf") << false;
}

void tst_GlyphInspector::badFaces()
{
    QFETCH(QString, file);
    QFETCH(bool, message);
    // "Bad" is only the family label; face index 0 of the given file is used.
    GlyphInspector inspector({fixturePath(file), 0}, QStringLiteral("Bad"), {});
    auto *search = child<QLineEdit>(&inspector, "glyphSearch");
    // Typing and clearing a search runs the filter over every face in the table, including ones
    // with no glyphs.
    search->setText(QStringLiteral("far"));
    search->clear();
    auto *view = child<GlyphView>(&inspector, "glyphView");
    view->resize(300, 300);
    // The view is painted once before any glyph is selected.
    view->grab();
    // Every glyph is shown in turn without a crash; a damaged one is named so.
    for (int glyph = 0; glyph < inspector.inspection().glyphCount(); ++glyph) {
        inspector.selectGlyph(glyph);
        if (inspector.inspection().glyphName(glyph) == QLatin1String("broken"))
            QVERIFY(!view->message().isEmpty());
    }
    // The result is not checked, because several faces in the table may not map 'A'.
    inspector.selectCharacter(U'A');
    const QImage image = view->grab().toImage();
    // Painting must still produce an image whatever the face.
    QVERIFY(!image.isNull());
    // Said in words, where a user would look for the outline.
    QCOMPARE(!view->message().isEmpty(), message);
    // Where there is no message, the details panel must describe the glyph instead.
    if (!message)
        QVERIFY(!child<QPlainTextEdit>(&inspector, "glyphDetails")->toPlainText().isEmpty());
}

QUILLARY_TEST_MAIN(tst_GlyphInspector)
#include "tst_glyphinspector.moc"
