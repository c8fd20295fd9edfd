// The typography panel and the waterfall in the real window: the panel opens from its button and
// lists the current family's features, its settings change what the preview draws, the preview
// mode is stored and reset, and the comparison draws every family with the same settings.

#include "testsupport.h"

#include "core/fontsetlock.h"
#include "core/settingskeys.h"
#include "core/typeset.h"
#include "core/typography.h"
#include "mainwindow.h"
#include "widgets/sampletextview.h"
#include "widgets/typographypanel.h"
#include "widgets/waterfallview.h"
#include "window/previewarrangement.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QGridLayout>
#include <QVBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSettings>
#include <QToolButton>

using namespace quillary::test;
namespace keys = quillary::settings;

namespace {

// Family names of the three fixture fonts that initTestCase registers; the tests find list rows
// and panel states by these names, so each must equal the family name its file reports.
const QString FeaturesFamily = QStringLiteral("Fixture Features");
const QString VariableFamily = QStringLiteral("Fixture Variable");
const QString PlainFamily = QStringLiteral("Fixture Plain");
// Letters that ss01 (a) and smcp (lower case) change.
const QString Sample = QStringLiteral("abc baa");

// Reads the tag stored under Qt::UserRole of every row, in row order; the caller sorts the result,
// so only which tags are listed matters, not where.
QStringList listedTags(QListWidget *features)
{
    QStringList tags;
    for (int row = 0; row < features->count(); ++row)
        tags << features->item(row)->data(Qt::UserRole).toString();
    return tags;
}

// Linear search on the UserRole tag, where the first matching row wins. With no match it reports
// through failTest and still returns null, which is why some callers also QVERIFY the pointer.
QListWidgetItem *featureRow(QListWidget *features, const QString &tag)
{
    for (int row = 0; row < features->count(); ++row) {
        if (features->item(row)->data(Qt::UserRole).toString() == tag)
            return features->item(row);
    }
    failTest(QStringLiteral("no row for feature %1").arg(tag));
    return nullptr;
}

// Makes family the current row and waits until the window has followed (the list answers a
// change of its current row a moment later, as for a key held down).
bool showFamily(MainWindow &window, const QString &family)
{
    selectFamily(window, family);
    auto *panel = child<quillary::TypographyPanel>(&window, QStringLiteral("typographyPanel"));
    // qWaitFor processes events until the panel names the family or the default timeout passes;
    // returning its bool lets every caller wrap showFamily in QVERIFY.
    return QTest::qWaitFor([&] { return panel->family() == family; });
}

QImage pixelsOf(quillary::SampleTextView *view)
{
    // Rendering the widget into an image lets the tests tell whether a setting changed what was
    // drawn, by comparing two grabs.
    return view->grab().toImage();
}

QList<quint32> glyphsOf(const quillary::SampleTextView *view)
{
    QList<quint32> glyphs;
    // Concatenates the glyph indexes of all drawn runs in order, so two lists are equal only if
    // every run shaped to the same glyphs.
    for (const quillary::SampleTextView::DrawnRun &run : view->drawnRuns())
        glyphs += run.glyphs.glyphIndexes();
    return glyphs;
}

QVariant storedMode()
{
    const QSettings settings(QString(keys::Organization), QString(keys::Application));
    return settings.value(keys::PreviewMode);
}

QAction *menuAction(const MainWindow &window, const QString &text)
{
    // Matches the exact displayed text of each header menu action, with the same failure path as
    // featureRow.
    for (QAction *action : headerMenu(window)->actions())
        if (action->text() == text)
            return action;
    failTest(QStringLiteral("no menu entry %1").arg(text));
    return nullptr;
}

} // namespace

class tst_TypographyWindow : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buttonOpensThePanelWithTheFamilysFeatures();
    void featureChangesThePreviewAndBack();
    void familyShownAgainKeepsItsSettings();
    void waterfallShowsOneLinePerSize();
    void modeIsStoredAndReset();
    void comparisonUsesTheSettings();
    void sampleKeepsHalfThePreview_data();
    void sampleKeepsHalfThePreview();
    void panelMovesBelowANarrowSample();

private:
    // Ids returned by each fixture registration, in registration order.
    QList<int> m_ids;
};

void tst_TypographyWindow::initTestCase()
{
    // Registers the three fixture files once for all test functions; a negative id means the file
    // could not be added, and the failure names that file.
    for (const QString &file : {QStringLiteral("FixtureFeatures.ttf"),
                                QStringLiteral("FixtureVariable.ttf"),
                                QStringLiteral("FixturePlain.ttf")}) {
        const int id = quillary::addApplicationFontFile(fixturePath("typography/" + file));
        QVERIFY2(id >= 0, qPrintable(file));
        m_ids.append(id);
    }
}

void tst_TypographyWindow::buttonOpensThePanelWithTheFamilysFeatures()
{
    MainWindow w;
    showExposed(&w);
    auto *button = child<QToolButton>(&w, "typographyButton");
    auto *panel = child<quillary::TypographyPanel>(&w, "typographyPanel");
    auto *features = child<QListWidget>(panel, "featureList");
    // The button toggles the panel, so it must be checkable, and the panel starts hidden.
    QVERIFY(button->isCheckable());
    QVERIFY(!panel->isVisible());

    // The family is made current before the click, so the panel opens already showing it.
    QVERIFY(showFamily(w, FeaturesFamily));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->family(), FeaturesFamily);

    QStringList expected;
    // The expected tags come from reading the face file itself, not the panel, so the list is
    // checked against the font. ss01 and smcp must be present because the later tests depend on
    // them.
    const quillary::FaceTypography typography =
        quillary::readFaceTypography(quillary::regularFaceFile(FeaturesFamily));
    for (const quillary::OpenTypeFeature &feature : typography.features)
        expected << feature.tag;
    QVERIFY(expected.contains(QStringLiteral("ss01")));
    QVERIFY(expected.contains(QStringLiteral("smcp")));
    // Both lists are sorted before the comparison; duplicates still count.
    QStringList listed = listedTags(features);
    listed.sort();
    expected.sort();
    QCOMPARE(listed, expected);

    // The panel follows the current family: the plain face offers nothing and says so.
    QVERIFY(showFamily(w, PlainFamily));
    QCOMPARE(panel->family(), PlainFamily);
    QCOMPARE(features->count(), 0);
    QVERIFY(!child<QLabel>(panel, "typographyNote")->text().isEmpty());

    // A second click unchecks the button and hides the panel again.
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!panel->isVisible());
}

void tst_TypographyWindow::featureChangesThePreviewAndBack()
{
    MainWindow w;
    showExposed(&w);
    auto *view = child<quillary::SampleTextView>(&w, "previewLabel");
    auto *features = child<QListWidget>(&w, "featureList");
    // The sample text is set before the family, so the first drawing already uses letters that
    // ss01 changes.
    child<QLineEdit>(&w, "textEdit")->setText(Sample);
    QVERIFY(showFamily(w, FeaturesFamily));
    child<QToolButton>(&w, "typographyButton")->click();
    QVERIFY(view->face().isValid());
    // The redraw happens later, so the test waits for isUpToDate. Grabbing earlier could capture a
    // stale image and make both later comparisons meaningless.
    QTRY_VERIFY(view->isUpToDate());
    const QImage plain = pixelsOf(view);

    QListWidgetItem *ss01 = featureRow(features, QStringLiteral("ss01"));
    QVERIFY(ss01);
    QCOMPARE(ss01->checkState(), Qt::Unchecked);
    // The view's settings follow the checkbox at once (compared without waiting), but the pixels
    // only after the next isUpToDate.
    ss01->setCheckState(Qt::Checked);
    QCOMPARE(view->typography().features.value(QStringLiteral("ss01")), true);
    QTRY_VERIFY(view->isUpToDate());
    QVERIFY(pixelsOf(view) != plain);

    ss01->setCheckState(Qt::Unchecked);
    QTRY_VERIFY(view->isUpToDate());
    // Unchecking must restore exactly the first image, so an unchecked ss01 draws the same as no
    // setting at all.
    QCOMPARE(pixelsOf(view), plain);
}

// The panel reads a family's face a moment after the family is shown; the preview is drawn at
// once with what the family had, and the panel then shows the same.
void tst_TypographyWindow::familyShownAgainKeepsItsSettings()
{
    MainWindow w;
    showExposed(&w);
    auto *view = child<quillary::SampleTextView>(&w, "previewLabel");
    auto *panel = child<quillary::TypographyPanel>(&w, "typographyPanel");
    auto *features = child<QListWidget>(panel, "featureList");
    child<QLineEdit>(&w, "textEdit")->setText(Sample);
    QVERIFY(showFamily(w, FeaturesFamily));
    // The face's defaults, as the panel lists them, draw as no settings.
    QCOMPARE(featureRow(features, QStringLiteral("liga"))->checkState(), Qt::Checked);
    QVERIFY(view->typography().isEmpty());
    // Two departures from the defaults: ss01 switched on, and liga, which the face has on,
    // switched off. Both must be remembered.
    featureRow(features, QStringLiteral("ss01"))->setCheckState(Qt::Checked);
    featureRow(features, QStringLiteral("liga"))->setCheckState(Qt::Unchecked);

    // The plain family shows empty settings, so the Features family's changes are not shared with
    // other families.
    QVERIFY(showFamily(w, PlainFamily));
    QVERIFY(view->typography().isEmpty());
    // No wait on the panel here: the view must carry the stored settings as soon as its font
    // switches, before the panel has read the face again.
    selectFamily(w, FeaturesFamily);
    QTRY_COMPARE(view->font().families().value(0), FeaturesFamily);
    QCOMPARE(view->face(), quillary::regularFaceFile(FeaturesFamily));
    // Only the two changed features appear. smcp, left at its default, is absent.
    quillary::TypographySettings changed;
    changed.features = {{QStringLiteral("ss01"), true}, {QStringLiteral("liga"), false}};
    QCOMPARE(view->typography(), changed);

    // Once the panel catches up, its rows must show the stored states, and rebuilding the rows
    // must not change the view's settings.
    QTRY_COMPARE(panel->family(), FeaturesFamily);
    QCOMPARE(featureRow(features, QStringLiteral("ss01"))->checkState(), Qt::Checked);
    QCOMPARE(featureRow(features, QStringLiteral("liga"))->checkState(), Qt::Unchecked);
    QCOMPARE(featureRow(features, QStringLiteral("smcp"))->checkState(), Qt::Unchecked);
    QCOMPARE(view->typography(), changed);
}

void tst_TypographyWindow::waterfallShowsOneLinePerSize()
{
    MainWindow w;
    showExposed(&w);
    auto *mode = child<QComboBox>(&w, "previewModeCombo");
    auto *view = child<quillary::SampleTextView>(&w, "previewLabel");
    auto *scroll = child<QScrollArea>(&w, "waterfallScrollArea");
    auto *waterfall = child<quillary::WaterfallView>(&w, "waterfallView");
    // Index 0 is the single sample and index 1 the waterfall; a new window starts on the sample.
    QCOMPARE(mode->count(), 2);
    QCOMPARE(mode->currentIndex(), 0);
    QVERIFY(view->isVisible());
    QVERIFY(!waterfall->isVisible());

    child<QLineEdit>(&w, "textEdit")->setText(Sample);
    QVERIFY(showFamily(w, FeaturesFamily));
    // Changing the index swaps which view is visible at once, without waiting.
    mode->setCurrentIndex(1);
    QVERIFY(!view->isVisible());
    QVERIFY(waterfall->isVisible());
    QCOMPARE(waterfall->text(), Sample);
    QVERIFY(scroll->widgetResizable());
    QCOMPARE(scroll->widget(), static_cast<QWidget *>(waterfall));
    // One baseline per entry of waterfallPointSizes, once layout has run; hence the QTRY.
    QTRY_COMPARE(waterfall->baselines().size(), quillary::waterfallPointSizes().size());
    // Taller than the panel: it scrolls.
    QVERIFY(waterfall->height() > scroll->viewport()->height());

    // The waterfall follows the sample text.
    child<QLineEdit>(&w, "textEdit")->setText(QStringLiteral("Hamburg"));
    QCOMPARE(waterfall->text(), QStringLiteral("Hamburg"));
}

void tst_TypographyWindow::modeIsStoredAndReset()
{
    {
        // This window is never shown. It is closed and destroyed inside the block, so the stored
        // mode is read only after it is gone; index 1 is stored as "waterfall".
        MainWindow w;
        child<QComboBox>(&w, "previewModeCombo")->setCurrentIndex(1);
        w.close();
    }
    QCOMPARE(storedMode().toString(), QStringLiteral("waterfall"));

    // A new window loads the stored mode. isVisibleTo is used because this window is not shown
    // either.
    MainWindow w;
    auto *mode = child<QComboBox>(&w, "previewModeCombo");
    QCOMPARE(mode->currentIndex(), 1);
    QVERIFY(child<QScrollArea>(&w, "waterfallScrollArea")->isVisibleTo(&w));

    // Answers for two message boxes are queued before the reset. pending() being 0 afterwards
    // shows that the reset raised both boxes.
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    // The reset entry is found by its displayed text, so this lookup depends on the window's
    // current language.
    QAction *reset = menuAction(w, QStringLiteral("一键重置"));
    QVERIFY(reset);
    reset->trigger();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(mode->currentIndex(), 0);
    QVERIFY(!child<QScrollArea>(&w, "waterfallScrollArea")->isVisibleTo(&w));
    QVERIFY(child<QWidget>(&w, "previewLabel")->isVisibleTo(&w));
    w.close();
    // After the reset the mode is back to index 0, and closing the window stores "sample".
    QCOMPARE(storedMode().toString(), QStringLiteral("sample"));
}

void tst_TypographyWindow::comparisonUsesTheSettings()
{
    MainWindow w;
    showExposed(&w);
    auto *list = child<QListWidget>(&w, "fontList");
    child<QLineEdit>(&w, "textEdit")->setText(Sample);
    QVERIFY(showFamily(w, FeaturesFamily));
    QListWidgetItem *ss01 = featureRow(child<QListWidget>(&w, "featureList"), QStringLiteral("ss01"));
    QVERIFY(ss01);
    ss01->setCheckState(Qt::Checked);
    const quillary::TypographySettings settings =
        child<quillary::TypographyPanel>(&w, "typographyPanel")->settings();
    QCOMPARE(settings.features.value(QStringLiteral("ss01")), true);
    // The Features family is already current and selected. Adding the other two gives three
    // selected families, so the comparison shows three samples.
    for (const QString &family : {VariableFamily, PlainFamily})
        familyItem(list, family)->setSelected(true);
    QCOMPARE(list->selectedItems().size(), 3);

    // What the dialog's handler records for each sample view: its family, face and settings, and
    // whether removing the settings changed its glyphs.
    struct Seen
    {
        QString family;
        quillary::FaceFile face;
        quillary::TypographySettings typography;
        bool shapedDifferently = false;
    };
    QList<Seen> seen;
    DialogAnswerer answerer;
    // For each sample view, the handler records the view's state, then redraws it with the same
    // face and empty settings and compares the glyphs. This relies on drawnRuns following
    // setTypesetting without waiting. The dialog is then rejected.
    answerer.answerWith([&seen](QWidget *dialog) {
        for (auto *view : dialog->findChildren<quillary::SampleTextView *>("sampleLabel")) {
            Seen one{view->font().families().value(0), view->face(), view->typography()};
            const QList<quint32> withSettings = glyphsOf(view);
            view->setTypesetting(view->face(), {});
            one.shapedDifferently = glyphsOf(view) != withSettings;
            seen << one;
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    child<QPushButton>(&w, "compareButton")->click();
    // pending() of 0 means the dialog appeared and was handled; any errors the answerer collected
    // are printed.
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));

    QCOMPARE(seen.size(), 3);
    for (const Seen &one : std::as_const(seen)) {
        // Each sample uses its family's regular face and exactly the panel's settings.
        QCOMPARE(one.face, quillary::regularFaceFile(one.family));
        QVERIFY2(one.face.isValid(), qPrintable(one.family));
        QCOMPARE(one.typography, settings);
        // Only the family with a stylistic set draws other glyphs for it.
        QCOMPARE(one.shapedDifferently, one.family == FeaturesFamily);
    }
}

void tst_TypographyWindow::sampleKeepsHalfThePreview_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("size");

    // Each language is tried at 960×600, the row labelled smallest, and at 1600×1000, because
    // translated labels change how wide the controls must be.
    for (const char *language : {"zh_CN", "zh_TW", "en_US"}) {
        QTest::addRow("%s, smallest", language) << language << QSize(960, 600);
        QTest::addRow("%s, large", language) << language << QSize(1600, 1000);
    }
}

// The panel narrows, and below a point moves under the sample, so that the sample keeps at least
// half of the preview; the room of a large window goes to the preview, and the size slider keeps
// a usable length.
void tst_TypographyWindow::sampleKeepsHalfThePreview()
{
    QFETCH(QString, language);
    QFETCH(QSize, size);

    MainWindow w;
    showExposed(&w);
    // Triggers the checkable header-menu action whose data is the language code, switching the
    // interface language before the resize.
    for (QAction *action : headerMenu(w)->actions())
        if (action->isCheckable() && action->data().toString() == language)
            action->trigger();
    w.resize(size);
    auto *list = child<QWidget>(&w, "groupBox");
    auto *panel = child<quillary::TypographyPanel>(&w, "typographyPanel");
    QVERIFY(showFamily(w, VariableFamily));
    child<QToolButton>(&w, "typographyButton")->click();
    auto *sample = child<QWidget>(&w, "previewLabel");
    // The preview grid is looked up by object name. Its width is the whole the sample must fill at
    // least half of: a grid 800 wide needs a sample of at least 400.
    auto *grid = w.findChild<QGridLayout *>(QStringLiteral("previewLabel_2"));
    QVERIFY(grid);
    QTRY_VERIFY(panel->isVisible());
    // A short wait after the panel shows lets pending layout events settle before measuring.
    QTest::qWait(20);

    const QRect preview = grid->geometry();
    QVERIFY2(sample->width() * 2 >= preview.width(),
             qPrintable(QStringLiteral("sample %1 of %2").arg(sample->width()).arg(preview.width())));
    // The panel is never squeezed below its minimum hint, and the size slider keeps at least 120
    // pixels.
    QVERIFY(panel->width() >= panel->minimumSizeHint().width());
    QVERIFY(child<QWidget>(&w, "fontSizeSlider")->width() >= 120);
    // Only in the large window must the preview box be wider than the font list box.
    if (size.width() > 960)
        QVERIFY2(child<QWidget>(&w, "groupBox_2")->width() > list->width(),
                 "the preview gets the room of a large window");
}

// The window's preview never gets too narrow for the panel beside the sample; a grid of its own
// does: the panel moves below the sample, and back beside it once there is room.
void tst_TypographyWindow::panelMovesBelowANarrowSample()
{
    // A standalone area with the same layout shape: the sample in cell (0,0) and the panel in
    // column 1 spanning two rows, which leaves row 1 free for the panel to move under the sample.
    QWidget area;
    auto *outer = new QVBoxLayout(&area);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    auto *sample = new QWidget(&area);
    sample->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *panel = new quillary::TypographyPanel(&area);
    grid->addWidget(sample, 0, 0);
    grid->addWidget(panel, 0, 1, 2, 1);
    quillary::PreviewArrangement arrangement(grid, panel, &area);
    // Widths are chosen around twice the panel's minimum. With least = 250, 700 leaves the sample
    // over half beside the panel, but 480 cannot, so the panel must move.
    const int least = panel->minimumSizeHint().width();

    area.resize(2 * least + 200, 400);
    showExposed(&area);
    QVERIFY(arrangement.panelIsBeside());
    QTRY_VERIFY(sample->width() * 2 >= grid->geometry().width());

    area.resize(2 * least - 20, 400);
    QTRY_VERIFY(!arrangement.panelIsBeside());
    // Once moved, the panel sits at or below the sample's bottom, and the sample spans the grid's
    // full width.
    QTRY_VERIFY(panel->geometry().top() >= sample->geometry().bottom());
    QCOMPARE(sample->width(), grid->geometry().width());

    // At four times MaxPanelWidth the panel returns beside the sample and grows no wider than
    // MaxPanelWidth.
    area.resize(4 * quillary::PreviewArrangement::MaxPanelWidth, 400);
    QTRY_VERIFY(arrangement.panelIsBeside());
    QTRY_COMPARE(panel->width(), quillary::PreviewArrangement::MaxPanelWidth);
}

QUILLARY_TEST_MAIN(tst_TypographyWindow)
#include "tst_typographywindow.moc"
