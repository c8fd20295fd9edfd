#include "testsupport.h"

#include "mainwindow.h"

#include "core/familynameimage.h"
#include "core/settingskeys.h"
#include "widgets/familyitemdelegate.h"

#include <QAccessible>
#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QScrollBar>
#include <QSettings>

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <dlfcn.h>

using namespace quillary;
using namespace quillary::test;

// Every toolkit font engine asks fontconfig to match its font against every installed face
// (for its rendering settings), and a glyph fallback list sorts them all: both calls are
// counted here, in front of fontconfig's own, so a test sees whether drawing made an engine.
namespace {
std::atomic<int> fontconfigMatches{0};
}

extern "C" FcPattern *FcFontMatch(FcConfig *config, FcPattern *pattern, FcResult *result)
{
    using Real = FcPattern *(*)(FcConfig *, FcPattern *, FcResult *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++fontconfigMatches;
    return real(config, pattern, result);
}

extern "C" FcFontSet *FcFontSort(FcConfig *config, FcPattern *pattern, FcBool trim,
                                 FcCharSet **coverage, FcResult *result)
{
    using Real = FcFontSet *(*)(FcConfig *, FcPattern *, FcBool, FcCharSet **, FcResult *);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "FcFontSort"));
    ++fontconfigMatches;
    return real(config, pattern, trim, coverage, result);
}

namespace {

// A roomy row: nothing is made smaller to fit.
FamilyNameRequest roomyRequest(const QString &path, const QString &family)
{
    FamilyNameRequest request;
    request.family = family;
    request.face = {fixturePath(path), 0};
    request.pixelSize = 20;
    request.height = 60;
    request.baseline = 40;
    return request;
}

// The text drawn from the face by the toolkit's font library (FreeType through QRawFont, not
// HarfBuzz), with the image's placement: baseline at request.baseline, ink from x = 0.
QImage referenceDrawing(const FamilyNameRequest &request, const QString &text, int width)
{
    const QRawFont raw(request.face.path, request.pixelSize, QFont::PreferNoHinting);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs, QRawFont::UseDesignMetrics);
    QPainterPath ink;
    qreal pen = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        ink.addPath(raw.pathForGlyph(glyphs.at(i)).translated(pen, 0));
        pen += advances.at(i).x();
    }
    const qreal left = qMax(qreal(0), -ink.boundingRect().left());
    QImage image(width, request.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(ink.translated(left, request.baseline), Qt::black);
    return image;
}

// The rows and columns that carry ink (alpha above a quarter).
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 64)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

FamilyItemDelegate *delegateOf(QListWidget *list)
{
    auto *delegate = qobject_cast<FamilyItemDelegate *>(list->itemDelegate());
    if (!delegate)
        failTest(QStringLiteral("the font list has no family delegate"));
    return delegate;
}

QAction *ownNamesAction(const QWidget &window)
{
    return child<QAction>(headerMenu(window), QStringLiteral("ownFontNamesAction"));
}

// Paints the list until a paint asks for no image that is not there yet.
bool settle(QListWidget *list)
{
    FamilyItemDelegate *delegate = delegateOf(list);
    if (!delegate)
        return false;
    for (int round = 0; round < 50; ++round) {
        const int before = delegate->nameImages().madeCount();
        list->viewport()->repaint();
        QTest::qWait(30);
        if (!QTest::qWaitFor([&] { return !delegate->nameImages().isBusy(); }, 5000))
            return false;
        QCoreApplication::processEvents();
        if (delegate->nameImages().madeCount() == before)
            return true;
    }
    return false;
}

QImage rowPicture(QListWidget *list, const QString &family)
{
    QListWidgetItem *item = familyItem(list, family);
    list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    if (!settle(list))
        failTest(QStringLiteral("the row images never settled"));
    return list->viewport()->grab(list->visualItemRect(item)).toImage();
}

} // namespace

class tst_OwnFontNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void nameIsTheFacesOwnDrawing_data();
    void nameIsTheFacesOwnDrawing();
    void tallFaceIsFittedNotCut();
    void lackingCharactersComeFromTheInterfaceFace();
    void longNameIsCutAtTheWidestImage();
    void fallsBackToTheInterfaceFont_data();
    void fallsBackToTheInterfaceFont();

    void settingIsKeptAndReset();
    void rowsShowTheirOwnFace();
    void scrollingMakesNoFontEngine();
};

void tst_OwnFontNames::cleanup()
{
    clearSettings();
}

void tst_OwnFontNames::nameIsTheFacesOwnDrawing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("family");
    QTest::newRow("proportional") << "system/FixtureSans.ttf" << "Fixture Sans";
    QTest::newRow("monospaced") << "system/FixtureMono.ttf" << "Fixture Mono";
    QTest::newRow("tall") << "system/FixtureTall.ttf" << "Fixture Tall";
    QTest::newRow("PostScript outlines") << "install/FixtureInstallC.otf" << "Fixture Install C";
    QTest::newRow("face of a collection") << "install/FixturePair.ttc" << "Fixture Pair One";
}

// The row's image against the face as FreeType draws it from the same file.
void tst_OwnFontNames::nameIsTheFacesOwnDrawing()
{
    QFETCH(QString, path);
    QFETCH(QString, family);
    const FamilyNameRequest request = roomyRequest(path, family);
    const FamilyNameImage drawn = drawFamilyName(request);
    QCOMPARE(drawn.kind, FamilyNameImage::Name);
    QCOMPARE(drawn.image.height(), request.height);

    const QImage reference = referenceDrawing(request, family, drawn.image.width());
    QVERIFY2(qAbs(inkBox(reference).right() - inkBox(drawn.image).right()) <= 1,
             qPrintable(QStringLiteral("ink ends at %1, the face's own drawing at %2")
                            .arg(inkBox(drawn.image).right())
                            .arg(inkBox(reference).right())));
    QCOMPARE(inkBox(drawn.image).top(), inkBox(reference).top());
    QCOMPARE(inkBox(drawn.image).bottom(), inkBox(reference).bottom());
    int differing = 0;
    int inked = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const int a = qAlpha(drawn.image.pixel(x, y));
            const int b = qAlpha(reference.pixel(x, y));
            inked += b > 64;
            differing += qAbs(a - b) > 96;
        }
    }
    QVERIFY(inked > 100);
    QVERIFY2(differing * 100 < inked, qPrintable(QStringLiteral("%1 of %2 inked pixels differ")
                                                     .arg(differing)
                                                     .arg(inked)));
}

// A face taller than the row is made smaller, whole: its ink spans the row's height and keeps
// its proportions, instead of being cut at the row's edges.
void tst_OwnFontNames::tallFaceIsFittedNotCut()
{
    const FamilyNameRequest roomy = roomyRequest("system/FixtureTall.ttf", "Fixture Tall");
    const QRect full = inkBox(drawFamilyName(roomy).image);
    FamilyNameRequest tight = roomy;
    tight.height = full.height() / 2;
    tight.baseline = tight.height * 0.75;
    const FamilyNameImage fitted = drawFamilyName(tight);
    QCOMPARE(fitted.kind, FamilyNameImage::Name);
    const QRect ink = inkBox(fitted.image);
    QVERIFY2(ink.top() <= 1 && ink.bottom() >= tight.height - 2,
             qPrintable(QStringLiteral("ink rows %1..%2 of %3").arg(ink.top()).arg(ink.bottom()).arg(tight.height)));
    const qreal expectedWidth = full.width() * qreal(tight.height) / full.height();
    QVERIFY2(qAbs(ink.width() - expectedWidth) <= 3,
             qPrintable(QStringLiteral("width %1, expected %2").arg(ink.width()).arg(expectedWidth)));

    // At twice the device pixel ratio the image has twice the pixels and the same ink.
    tight.devicePixelRatio = 2;
    const FamilyNameImage sharp = drawFamilyName(tight);
    QCOMPARE(sharp.image.height(), 2 * tight.height);
    QCOMPARE(sharp.image.devicePixelRatio(), 2.0);
    QVERIFY(qAbs(inkBox(sharp.image).width() - 2 * ink.width()) <= 3);
}

// Characters the face lacks are drawn from the interface font's face, after the face's own.
void tst_OwnFontNames::lackingCharactersComeFromTheInterfaceFace()
{
    const QString own = QStringLiteral("Fixture Sans");
    const QString mixed = own + QString::fromUtf8(" 测试");
    FamilyNameRequest request = roomyRequest("system/FixtureSans.ttf", mixed);
    request.interfaceFace = {fixturePath("system/FixtureCJK.ttf"), 0};
    const FamilyNameImage drawn = drawFamilyName(request);
    QCOMPARE(drawn.kind, FamilyNameImage::Name);
    const QRect ownInk = inkBox(drawFamilyName(roomyRequest("system/FixtureSans.ttf", own)).image);
    const QRect ink = inkBox(drawn.image);
    // The Latin part is the face's own, pixel for pixel; two ideographs follow (each an em).
    QCOMPARE(drawn.image.copy(ownInk), drawFamilyName(roomyRequest("system/FixtureSans.ttf", own))
                                           .image.copy(ownInk));
    QVERIFY2(ink.right() > ownInk.right() + request.pixelSize,
             qPrintable(QStringLiteral("ink ends at %1, the Latin part at %2")
                            .arg(ink.right())
                            .arg(ownInk.right())));

    // Without a face that has them, the row stays in the interface font.
    request.interfaceFace = {fixturePath("system/FixtureLatin.ttf"), 0};
    QCOMPARE(drawFamilyName(request).kind, FamilyNameImage::Plain);
    request.interfaceFace = {};
    QCOMPARE(drawFamilyName(request).kind, FamilyNameImage::Plain);
}

// A name of hundreds of characters ends at the widest image; its start is drawn as a short one.
void tst_OwnFontNames::longNameIsCutAtTheWidestImage()
{
    QString name = QStringLiteral("Fixture Long");
    for (int i = 0; i < 100; ++i)
        name += QStringLiteral(" Word%1").arg(i, 3, 10, QLatin1Char('0'));
    name += QStringLiteral(" End");
    FamilyNameRequest request = roomyRequest("hostile/HostileLong.ttf", name);
    request.maxWidth = 300;
    const FamilyNameImage drawn = drawFamilyName(request);
    QCOMPARE(drawn.kind, FamilyNameImage::Name);
    QCOMPARE(drawn.image.width(), request.maxWidth);
    const QImage start =
        drawFamilyName(roomyRequest("hostile/HostileLong.ttf", QStringLiteral("Fixture Long")))
            .image;
    QCOMPARE(drawn.image.copy(start.rect()), start);
}

void tst_OwnFontNames::fallsBackToTheInterfaceFont_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("sample");
    const int plain = FamilyNameImage::Plain;
    const int sample = FamilyNameImage::Sample;
    // Fixture Symbols maps the space, six Latin-1 signs and U+2600..2605.
    QTest::newRow("symbol face: a sample of the characters it maps")
        << "system/FixtureSymbols.ttf" << 0 << "Fixture Symbols" << sample
        << QString::fromUtf8("© ® ° ± × ÷ ☀ ☁");
    QTest::newRow("Cyrillic face: its first letters")
        << "coverage/FixtureCyrillic.ttf" << 0 << "Fixture Cyrillic" << sample
        << QString::fromUtf8("Ѐ Ё Ђ Ѓ Є Ѕ І Ї");
    // Fixture Chinese maps ¤ § ¨ ° ± × before its first letters, and no ASCII.
    QTest::newRow("letters come before the signs that precede them")
        << "coverage/FixtureChinese.ttf" << 0 << "Fixture Chinese" << sample
        << QString::fromUtf8("à á è é ê ì í ò");
    QTest::newRow("name in a script the face lacks: the Latin sample")
        << "system/FixtureCJKName.ttf" << 0 << QString::fromUtf8("测试字体") << sample
        << "ABC abc 123";
    QTest::newRow("right-to-left name") << "hostile/HostileHebrew.ttf" << 0
                                        << QString::fromUtf8("גופן בדיקה Fixture") << plain << "";
    QTest::newRow("bidirectional override")
        << "hostile/HostileBidiOverride.ttf" << 0
        << QString::fromUtf8("Fixture \u202edesrever\u202c Override") << plain << "";
    QTest::newRow("line break") << "hostile/HostileLineBreak.ttf" << 0 << "Fixture Line\nBreak"
                                << plain << "";
    QTest::newRow("tab") << "hostile/HostileTabPipe.ttf" << 0 << "Fixture\tTab | Pipe" << plain
                         << "";
    QTest::newRow("outline 32.7 ems high") << "names/FixtureHugeOutline.ttf" << 0
                                           << "Fixture Huge Outline" << plain << "";
    QTest::newRow("outlines that read as empty") << "names/FixtureBlankOutlines.ttf" << 0
                                                 << "Fixture Blank Outlines" << plain << "";
    QTest::newRow("file that vanished") << "install/FixtureGone.ttf" << 0 << "Fixture Gone"
                                        << plain << "";
    QTest::newRow("not a font") << "bad/random.ttf" << 0 << "Fixture Random" << plain << "";
    QTest::newRow("truncated font") << "bad/truncated.ttf" << 0 << "Fixture Truncated" << plain
                                    << "";
    QTest::newRow("collection face past its end") << "bad/collection-past-end.ttc" << 1
                                                  << "Fixture Broken Two" << plain << "";
    QTest::newRow("face index past the collection") << "install/FixturePair.ttc" << 7
                                                    << "Fixture Pair One" << plain << "";
}

void tst_OwnFontNames::fallsBackToTheInterfaceFont()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    QFETCH(QString, family);
    QFETCH(int, kind);
    QFETCH(QString, sample);
    FamilyNameRequest request = roomyRequest(path, family);
    request.face.index = index;
    request.interfaceFace = {fixturePath("system/FixtureSans.ttf"), 0};
    const FamilyNameImage drawn = drawFamilyName(request);
    QCOMPARE(int(drawn.kind), kind);
    QCOMPARE(drawn.sampleText, sample);
    QCOMPARE(drawn.image.isNull(), kind == FamilyNameImage::Plain);
    if (kind == FamilyNameImage::Sample)
        QCOMPARE(faceSampleText(request.face), sample);
}

void tst_OwnFontNames::settingIsKeptAndReset()
{
    {
        MainWindow window;
        auto *list = child<QListWidget>(&window, "fontList");
        QAction *action = ownNamesAction(window);
        QCOMPARE(action->text(), QString::fromUtf8("以字体本身显示名称"));
        QVERIFY(action->isCheckable());
        QVERIFY(action->isChecked());
        QVERIFY(delegateOf(list)->ownFontNames());
        action->trigger();
        QVERIFY(!delegateOf(list)->ownFontNames());
    }
    QSettings stored(QString(settings::Organization), QString(settings::Application));
    QCOMPARE(stored.value(settings::OwnFontNames).toBool(), false);

    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    QVERIFY(!ownNamesAction(window)->isChecked());
    QVERIFY(!delegateOf(list)->ownFontNames());

    // The menu is rebuilt in each language; the entry keeps its state and takes the new text.
    const auto actionOf = [&window](auto matches) -> QAction * {
        for (QAction *action : headerMenu(window)->actions()) {
            if (matches(action))
                return action;
        }
        return nullptr;
    };
    QAction *traditional = actionOf(
        [](QAction *a) { return a->data().toString() == QLatin1String("zh_TW"); });
    QVERIFY(traditional);
    traditional->trigger();
    QCOMPARE(ownNamesAction(window)->text(), QString::fromUtf8("以字型本身顯示名稱"));
    actionOf([](QAction *a) { return a->data().toString() == QLatin1String("en_US"); })->trigger();
    QCOMPARE(ownNamesAction(window)->text(), QStringLiteral("Show Names in Their Own Font"));
    QVERIFY(!ownNamesAction(window)->isChecked());

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    answerer.answerMessageBox(QMessageBox::Ok);
    QAction *reset = actionOf([](QAction *a) { return a->text() == QLatin1String("Reset"); });
    QVERIFY(reset);
    reset->trigger();
    checkAnswered(answerer);
    QVERIFY(ownNamesAction(window)->isChecked());
    QVERIFY(delegateOf(list)->ownFontNames());
    stored.sync();
    QVERIFY(!stored.contains(settings::OwnFontNames));
}

// In the window: a row is drawn in its face once its image came, and exactly as before with
// the setting off; a face that cannot write its name keeps the name in the interface font and
// adds its sample after it. The rows' texts, and what a screen reader reads, stay the names.
void tst_OwnFontNames::rowsShowTheirOwnFace()
{
    {
        QSettings stored(QString(settings::Organization), QString(settings::Application));
        stored.setValue(settings::OwnFontNames, false);
    }
    MainWindow window;
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    const QString tall = QStringLiteral("Fixture Tall");
    const QString symbols = QStringLiteral("Fixture Symbols");
    const QImage tallBefore = rowPicture(list, tall);
    const QImage symbolsBefore = rowPicture(list, symbols);
    QCOMPARE(delegateOf(list)->nameImages().madeCount(), 0);

    ownNamesAction(window)->trigger();
    const QImage tallOwn = rowPicture(list, tall);
    const QImage symbolsOwn = rowPicture(list, symbols);
    QVERIFY(delegateOf(list)->nameImages().madeCount() > 0);
    QVERIFY(tallOwn != tallBefore);
    QVERIFY(symbolsOwn != symbolsBefore);
    // The symbol face's row keeps its name as it was: only what follows the name changed.
    const int nameEnd = QFontMetrics(list->font()).horizontalAdvance(symbols) + 12;
    const QRect nameArea(0, 0, qMin(nameEnd, symbolsOwn.width()), symbolsOwn.height());
    QCOMPARE(symbolsOwn.copy(nameArea), symbolsBefore.copy(nameArea));

    QCOMPARE(familyItem(list, tall)->text(), tall);
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(list);
    QVERIFY(view);
    bool named = false;
    for (int i = 0; i < view->childCount() && !named; ++i) {
        if (QAccessibleInterface *row = view->child(i))
            named = row->text(QAccessible::Name).startsWith(tall);
    }
    QVERIFY2(named, "no row of the list reads as the family's name");

    ownNamesAction(window)->trigger();
    QCOMPARE(rowPicture(list, tall), tallBefore);
    QCOMPARE(rowPicture(list, symbols), symbolsBefore);
}

// Scrolling through every row with own names on makes no toolkit font engine: the images are
// drawn from outlines. The count is shown to work by an engine made on purpose.
void tst_OwnFontNames::scrollingMakesNoFontEngine()
{
    MainWindow window;
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    QScrollBar *scroll = list->verticalScrollBar();
    QVERIFY(scroll->maximum() > 0);
    // A first pass in the interface font: its engines and its fallback faces for names in
    // other scripts are made here, as they are without own names.
    ownNamesAction(window)->trigger();
    for (int value = scroll->minimum(); value <= scroll->maximum(); value += scroll->pageStep()) {
        scroll->setValue(value);
        list->viewport()->repaint();
    }
    scroll->setValue(scroll->maximum());
    list->viewport()->repaint();
    ownNamesAction(window)->trigger();

    const int before = fontconfigMatches;
    for (int value = scroll->maximum(); value >= scroll->minimum(); value -= scroll->singleStep()) {
        scroll->setValue(value);
        list->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    QVERIFY(settle(list));
    for (int value = scroll->minimum(); value <= scroll->maximum(); value += scroll->pageStep()) {
        scroll->setValue(value);
        QVERIFY(settle(list));
    }
    QCOMPARE(fontconfigMatches - before, 0);
    QVERIFY(delegateOf(list)->nameImages().madeCount() >= list->count() - 1);

    const int beforeEngine = fontconfigMatches;
    QFont fresh(QStringLiteral("Fixture Even Mid"));
    fresh.setPixelSize(37);
    QVERIFY(QFontMetrics(fresh).height() > 0);
    QVERIFY(fontconfigMatches > beforeEngine);
}

QUILLARY_TEST_MAIN(tst_OwnFontNames)
#include "tst_ownfontnames.moc"
