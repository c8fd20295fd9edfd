#include "testsupport.h"

#include "core/typography.h"
#include "widgets/familyitemdelegate.h"
#include "widgets/similarfontsdialog.h"
#include "window/familydescriptions.h"
#include "window/fontfiletexts.h"
#include "window/messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRawFont>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>
#include <QTreeView>
#include <QScopeGuard>

using quillary::RankedFamily;
using quillary::SimilarityReason;
using quillary::SimilarityReasons;

namespace {

QList<RankedFamily> rankedFamilies(const QStringList &names, SimilarityReasons reasons)
{
    QList<RankedFamily> ranked;
    for (const QString &name : names) {
        RankedFamily family{name, reasons};
        family.distance = 0.5;
        family.closeness = 88;
        family.measured = true;
        family.sharedScript = true;
        ranked.append(family);
    }
    return ranked;
}

// "Fixture Similar 01" … : names that share a long prefix, as a large collection's do.
QStringList prefixNames(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Fixture Similar %1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

QStringList columnTexts(QTreeView *view, int column)
{
    QStringList texts;
    for (int row = 0; row < view->model()->rowCount(); ++row)
        texts.append(view->model()->index(row, column).data().toString());
    return texts;
}

// The pictures' inputs as the window gives them: each family's face from its file, the
// category in the catalogue's words.
quillary::SimilarSamples windowSamples(const QString &typed = QString())
{
    quillary::SimilarSamples samples;
    samples.typedText = typed;
    samples.categoryText = &quillary::FamilyDescriptions::categoryText;
    return samples;
}

// The names the dialog shows now: those of the visible list, in its order.
QStringList visibleNames(QWidget *dialog)
{
    QStringList shown;
    for (QTreeView *view : dialog->findChildren<QTreeView *>()) {
        if (view->isVisible())
            shown += columnTexts(view, 0);
    }
    return shown;
}

// A translator of the catalogue for language ("zh_CN" needs none: it is the source), installed
// until the returned guard goes.
std::shared_ptr<QTranslator> installLanguage(const QString &language)
{
    auto translator = std::make_shared<QTranslator>();
    if (language != QLatin1String("zh_CN")) {
        if (!translator->load(QStringLiteral(":/translations/lang_%1.qm").arg(language)))
            return nullptr;
        QCoreApplication::installTranslator(translator.get());
    }
    return std::shared_ptr<QTranslator>(translator.get(), [translator](QTranslator *t) {
        QCoreApplication::removeTranslator(t);
    });
}

// The horizontal bands of ink in image (rows of pixels that differ from the background,
// separated by rows that do not), top to bottom, each as its bounding box.
QList<QRect> inkBands(const QImage &image, const QColor &background)
{
    const auto inked = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                   + qAbs(c.blue() - background.blue())
               > 120;
    };
    QList<QRect> bands;
    QRect band;
    for (int y = 0; y < image.height(); ++y) {
        int left = image.width();
        int right = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (inked(x, y)) {
                left = qMin(left, x);
                right = x;
            }
        }
        if (right < 0) {
            if (band.isValid())
                bands.append(band);
            band = QRect();
            continue;
        }
        const QRect line(left, y, right - left + 1, 1);
        band = band.isValid() ? band.united(line) : line;
    }
    if (band.isValid())
        bands.append(band);
    return bands;
}

// Which of Bins equal stretches across a band's width hold ink: the rhythm of its glyphs'
// stems and gaps, the same at any size.
constexpr int Bins = 160;
QList<bool> inkProfile(const QImage &image, const QRect &band, const QColor &background)
{
    QList<bool> profile(Bins, false);
    for (int bin = 0; bin < Bins; ++bin) {
        const int x = band.left() + int((bin + 0.5) * band.width() / Bins);
        for (int y = band.top(); y <= band.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - background.red()) + qAbs(c.green() - background.green())
                    + qAbs(c.blue() - background.blue())
                > 120) {
                profile[bin] = true;
                break;
            }
        }
    }
    return profile;
}

double agreement(const QList<bool> &a, const QList<bool> &b)
{
    int same = 0;
    for (int i = 0; i < Bins; ++i)
        same += a.at(i) == b.at(i);
    return double(same) / Bins;
}

// How the toolkit draws text in family's own font, large: the rhythm to compare with.
QList<bool> toolkitProfile(const QString &family, const QString &text)
{
    QFont font(family);
    font.setPixelSize(120);
    font.setStyleStrategy(QFont::NoFontMerging);
    QImage image(QFontMetrics(font).horizontalAdvance(text) + 40, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(20, 150, text);
    }
    const QList<QRect> bands = inkBands(image, Qt::white);
    return bands.isEmpty() ? QList<bool>(Bins, false) : inkProfile(image, bands.first(), Qt::white);
}

// The tallest band of ink of a picture: the sample, which is drawn largest.
QRect tallestBand(const QList<QRect> &bands)
{
    QRect tallest;
    for (const QRect &band : bands) {
        if (band.height() > tallest.height())
            tallest = band;
    }
    return tallest;
}

// The texts of window that the toolkit lays out in a font whose own face lacks some of their
// characters: those texts send the toolkit into its search of every installed family for the
// missing glyphs. Item views count unless their delegate draws the fallback itself.
QStringList textsReachingToolkitFallback(QWidget *window)
{
    QStringList found;
    const auto check = [&found](const QString &text, const QFont &font) {
        const QRawFont face = QRawFont::fromFont(font);
        for (const QChar c : text) {
            if (!c.isSpace() && c != QLatin1Char('&') && !face.supportsCharacter(c)) {
                found.append(text);
                return;
            }
        }
    };
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->isVisible())
            check(label->text(), label->font());
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (button->isVisible())
            check(button->text(), button->font());
    for (QTextEdit *edit : window->findChildren<QTextEdit *>())
        check(edit->toPlainText(), edit->font());
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || qobject_cast<quillary::FamilyItemDelegate *>(view->itemDelegate()))
            continue;
        for (int row = 0; view->model() && row < view->model()->rowCount(); ++row)
            check(view->model()->index(row, 0).data().toString(), view->font());
    }
    return found;
}

} // namespace

class tst_SimilarFontsDialog : public QObject
{
    Q_OBJECT

private slots:
    void reasonTexts_data();
    void reasonTexts();
    void shownTexts_data();
    void shownTexts();
    void closestRowsAndFullList();
    void rowsDrawEachFamilyInItself_data();
    void rowsDrawEachFamilyInItself();
    void unreadableFacesAreDrawnInTheInterfaceFont_data();
    void unreadableFacesAreDrawnInTheInterfaceFont();
    void sampleOfTheSharedScript_data();
    void sampleOfTheSharedScript();
    void accessibleNames_data();
    void accessibleNames();
    void keyboardUse();
    void fewResultsNeedNoDetails();
    void showInListAsksForTheFamilies();
    void namesNeverReachToolkitFallback();
    void boxesNeverReachToolkitFallback_data();
    void boxesNeverReachToolkitFallback();
};

void tst_SimilarFontsDialog::reasonTexts_data()
{
    QTest::addColumn<SimilarityReasons>("reasons");
    QTest::addColumn<QString>("expected");

    QTest::newRow("same weight, similar width")
        << SimilarityReasons(SimilarityReason::SimilarWidth | SimilarityReason::SameWeight)
        << QStringLiteral("字重相同，字宽相近");
    QTest::newRow("x-height and slant")
        << SimilarityReasons(SimilarityReason::SameSlant | SimilarityReason::SimilarXHeight)
        << QStringLiteral("x 字高相近，倾斜相同");
    QTest::newRow("one agreement") << SimilarityReasons(SimilarityReason::SimilarContrast)
                                   << QStringLiteral("笔画对比相近");
    QTest::newRow("only the category")
        << SimilarityReasons(SimilarityReason::SameCategoryOnly) << QStringLiteral("仅分类相同");
}

// The program's source language is the one in force without a translator.
void tst_SimilarFontsDialog::reasonTexts()
{
    QFETCH(SimilarityReasons, reasons);
    QFETCH(QString, expected);
    QCOMPARE(quillary::similarityReasonText(reasons), expected);
}

void tst_SimilarFontsDialog::shownTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<SimilarityReasons>("reasons");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("closeness");

    const SimilarityReasons measured = SimilarityReason::SameWeight | SimilarityReason::SameCategory;
    const SimilarityReasons unmeasured = SimilarityReason::SameCategoryOnly
                                         | SimilarityReason::SameCategory
                                         | SimilarityReason::NotMeasured;
    QTest::newRow("Simplified Chinese") << "zh_CN" << measured << true
                                        << QStringLiteral("字重相同，同类: 无衬线字体") << "92%";
    QTest::newRow("Traditional Chinese") << "zh_TW" << measured << true
                                         << QStringLiteral("字重相同，同類: 無襯線字體") << "92%";
    QTest::newRow("English") << "en_US" << measured << true
                             << QStringLiteral("same weight, same category: Sans-serif") << "92%";
    QTest::newRow("Simplified Chinese, not measured")
        << "zh_CN" << unmeasured << false << QStringLiteral("同类: 无衬线字体")
        << QStringLiteral("未测量");
    QTest::newRow("Traditional Chinese, not measured")
        << "zh_TW" << unmeasured << false << QStringLiteral("同類: 無襯線字體")
        << QStringLiteral("未測量");
    QTest::newRow("English, not measured") << "en_US" << unmeasured << false
                                           << QStringLiteral("same category: Sans-serif")
                                           << QStringLiteral("not measured");
}

// The reason and the closeness as a row shows them and a screen reader reads them, in each
// language: the category is one of the reasons, and a family not measured says so in place of
// its figure.
void tst_SimilarFontsDialog::shownTexts()
{
    QFETCH(QString, language);
    QFETCH(SimilarityReasons, reasons);
    QFETCH(bool, measured);
    QFETCH(QString, reason);
    QFETCH(QString, closeness);
    const auto translator = installLanguage(language);
    QVERIFY(translator);

    RankedFamily ranked{QStringLiteral("Fixture Sans"), reasons};
    ranked.category = quillary::FontCategory::SansSerif;
    ranked.closeness = 92;
    ranked.measured = measured;
    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Tall"), QStringLiteral("heading"), {ranked},
                     windowSamples());
    quillary::test::showExposed(&dialog);
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    QCOMPARE(columnTexts(closest, 1), QStringList{reason});
    QCOMPARE(columnTexts(closest, 2), QStringList{closeness});
    const QString spoken = closest->model()->index(0, 0).data(Qt::AccessibleTextRole).toString();
    QVERIFY2(spoken.startsWith(QStringLiteral("Fixture Sans")) && spoken.contains(reason)
                 && spoken.endsWith(closeness),
             qPrintable(spoken));
}

// The closest families first; the full list takes their place, once, beginning with them, and
// the note of how many more there are goes with it.
void tst_SimilarFontsDialog::closestRowsAndFullList()
{
    const QStringList names = prefixNames(40);
    QList<RankedFamily> ranked =
        rankedFamilies(names, SimilarityReason::SameWeight | SimilarityReason::SimilarWidth);
    ranked[1].reasons = SimilarityReason::SameCategoryOnly;
    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Sans"), QStringLiteral("与 'Fixture Sans' 相似的字体:\n\n"),
                     ranked);
    quillary::test::showExposed(&dialog);

    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    QCOMPARE(columnTexts(closest, 0), names.mid(0, quillary::SimilarFontsDialog::Shown));
    QStringList reasons(quillary::SimilarFontsDialog::Shown, QStringLiteral("字重相同，字宽相近"));
    reasons[1] = QStringLiteral("仅分类相同");
    QCOMPARE(columnTexts(closest, 1), reasons);
    QCOMPARE(columnTexts(closest, 2),
             QStringList(quillary::SimilarFontsDialog::Shown, QStringLiteral("88%")));
    QCOMPARE(visibleNames(&dialog), names.mid(0, quillary::SimilarFontsDialog::Shown));
    auto *more = quillary::test::child<QWidget>(&dialog, QStringLiteral("similarMoreLabel"));
    QVERIFY(more->isVisible());

    auto *details = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarDetailsView"));
    QVERIFY(!details->isVisible());
    QCOMPARE(columnTexts(details, 0), names);
    auto *detailsButton =
        quillary::test::child<QPushButton>(&dialog, QStringLiteral("similarDetailsButton"));
    QVERIFY(detailsButton->isVisible());
    QTest::mouseClick(detailsButton, Qt::LeftButton);
    QVERIFY(details->isVisible());
    QCOMPARE(visibleNames(&dialog), names);
    QVERIFY(!more->isVisible());

    QTest::mouseClick(detailsButton, Qt::LeftButton);
    QCOMPARE(visibleNames(&dialog), names.mid(0, quillary::SimilarFontsDialog::Shown));
    QVERIFY(more->isVisible());
}

void tst_SimilarFontsDialog::rowsDrawEachFamilyInItself_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sample");

    QTest::newRow("nothing typed") << QString() << QStringLiteral("Hamburgefonstiv");
    QTest::newRow("typed text, its first line")
        << QStringLiteral("Quick brown fox\nsecond line") << QStringLiteral("Quick brown fox");
}

// Each row draws its family's name and sample in that family's own letters: the rhythm of stems
// and gaps across the sample is the one the toolkit draws in that family, and not the one it
// draws in the other family. The chosen family's sample at the top is drawn the same way.
void tst_SimilarFontsDialog::rowsDrawEachFamilyInItself()
{
    QFETCH(QString, typed);
    QFETCH(QString, sample);
    const QStringList families{QStringLiteral("Fixture Mono"), QStringLiteral("Fixture Tall")};
    QVERIFY(QFontDatabase::families().contains(families.at(0)));
    QVERIFY(QFontDatabase::families().contains(families.at(1)));
    QVERIFY(quillary::regularFaceFile(families.at(0)).isValid());

    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Mono"), QStringLiteral("heading"),
                     rankedFamilies(families, SimilarityReason::SameWeight), windowSamples(typed));
    quillary::test::showExposed(&dialog);
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    closest->clearSelection();
    closest->setCurrentIndex(QModelIndex());
    const QImage shown = closest->viewport()->grab().toImage();
    const QColor background = shown.pixelColor(2, 2);

    QList<QList<bool>> drawn;
    for (int row = 0; row < families.size(); ++row) {
        const QModelIndex index = closest->model()->index(row, 0);
        QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), sample);
        const QImage picture = shown.copy(closest->visualRect(index));
        const QList<QRect> bands = inkBands(picture, background);
        QVERIFY2(bands.size() >= 2, qPrintable(QString::number(bands.size())));
        // The name, left of the closeness figure.
        const QImage left = picture.copy(0, 0, picture.width() * 2 / 3, picture.height());
        const QList<QRect> nameBands = inkBands(left, background);
        QVERIFY(!nameBands.isEmpty());
        const double ownName = agreement(inkProfile(left, nameBands.first(), background),
                                         toolkitProfile(families.at(row), families.at(row)));
        QVERIFY2(ownName > 0.9, qPrintable(QString::number(ownName)));
        drawn.append(inkProfile(picture, tallestBand(bands), background));
    }
    for (int row = 0; row < families.size(); ++row) {
        const double own = agreement(drawn.at(row), toolkitProfile(families.at(row), sample));
        const double other = agreement(drawn.at(row), toolkitProfile(families.at(1 - row), sample));
        QVERIFY2(own > 0.85 && own > other + 0.08,
                 qPrintable(QStringLiteral("%1: own %2, other %3").arg(families.at(row)).arg(own).arg(other)));
    }
    QVERIFY(drawn.at(0) != drawn.at(1));

    auto *chosen = quillary::test::child<QWidget>(&dialog, QStringLiteral("similarChosenSample"));
    const QImage top = chosen->grab().toImage();
    const QColor topBackground = top.pixelColor(1, 1);
    const QList<QRect> topBands = inkBands(top, topBackground);
    QCOMPARE(topBands.size(), 2);
    const QList<bool> topSample = inkProfile(top, topBands.last(), topBackground);
    QVERIFY(agreement(topSample, toolkitProfile(families.at(0), sample)) > 0.9);
}

void tst_SimilarFontsDialog::unreadableFacesAreDrawnInTheInterfaceFont_data()
{
    QTest::addColumn<QString>("file"); // under the fixtures; empty: no file at all
    QTest::addColumn<int>("index");

    QTest::newRow("no file") << QString() << 0;
    QTest::newRow("empty file") << "bad/empty.ttf" << 0;
    QTest::newRow("random bytes") << "bad/random.ttf" << 0;
    QTest::newRow("cut short") << "bad/truncated-quarter.ttf" << 0;
    QTest::newRow("face past the collection's end") << "bad/collection-past-end.ttc" << 3;
}

// A family whose face cannot be read from its file still shows its name and sample, in the
// interface font, and its row is drawn like any other.
void tst_SimilarFontsDialog::unreadableFacesAreDrawnInTheInterfaceFont()
{
    QFETCH(QString, file);
    QFETCH(int, index);
    const QString unreadable = QStringLiteral("Fixture Unreadable");
    quillary::SimilarSamples samples = windowSamples();
    const quillary::FaceFile face{file.isEmpty() ? QString() : quillary::test::fixturePath(file),
                                  index};
    samples.faceFile = [&](const QString &family) {
        return family == unreadable ? face : quillary::regularFaceFile(family);
    };

    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Mono"), QStringLiteral("heading"),
                     rankedFamilies({unreadable, QStringLiteral("Fixture Tall")},
                                    SimilarityReason::SameWeight),
                     samples);
    quillary::test::showExposed(&dialog);
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    closest->clearSelection();
    closest->setCurrentIndex(QModelIndex());
    const QImage shown = closest->viewport()->grab().toImage();
    const QColor background = shown.pixelColor(2, 2);
    const QImage picture = shown.copy(closest->visualRect(closest->model()->index(0, 0)));
    const QImage left = picture.copy(0, 0, picture.width() * 2 / 3, picture.height());
    const QList<QRect> bands = inkBands(left, background);
    // The name, the sample and the reason; the name is small and hinted, so only the sample's
    // rhythm is compared with the interface font's.
    QCOMPARE(bands.size(), 3);
    const double sample = agreement(inkProfile(left, bands.at(1), background),
                                    toolkitProfile(closest->font().family(),
                                                   QStringLiteral("Hamburgefonstiv")));
    QVERIFY2(sample > 0.9, qPrintable(QString::number(sample)));
}

void tst_SimilarFontsDialog::sampleOfTheSharedScript_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("chosenSample");
    QTest::addColumn<QString>("candidateSample");

    const QString latin = QStringLiteral("Hamburgefonstiv");
    const QString han = QStringLiteral("天地永和山水");
    const QString cyrillic = QStringLiteral("Гамбургефонстив");
    QTest::newRow("Cyrillic chosen: a Chinese font draws the Cyrillic it also has")
        << "Fixture Cyrillic" << "Fixture Chinese" << cyrillic << cyrillic;
    QTest::newRow("Chinese chosen: a Cyrillic font draws its own script")
        << "Fixture Chinese" << "Fixture Cyrillic" << han << cyrillic;
    QTest::newRow("Chinese chosen: a Latin font draws Latin")
        << "Fixture Chinese" << "Fixture Mono" << han << latin;
    QTest::newRow("Latin chosen: a Chinese font without Latin draws Chinese")
        << "Fixture Mono" << "Fixture Chinese" << latin << han;
}

// With nothing typed, a family that does not write Latin draws a few letters of a script it
// has, the chosen family's first. Fixture Chinese has no ASCII but does have Cyrillic, as fonts
// for simplified Chinese do; Fixture Cyrillic has Cyrillic only.
void tst_SimilarFontsDialog::sampleOfTheSharedScript()
{
    QFETCH(QString, chosen);
    QFETCH(QString, candidate);
    QFETCH(QString, chosenSample);
    QFETCH(QString, candidateSample);
    QList<int> ids;
    for (const char *file : {"coverage/FixtureChinese.ttf", "coverage/FixtureCyrillic.ttf"}) {
        ids.append(QFontDatabase::addApplicationFont(quillary::test::fixturePath(file)));
        QVERIFY(ids.last() >= 0);
    }
    const auto remove = qScopeGuard([&ids] {
        for (const int id : std::as_const(ids))
            QFontDatabase::removeApplicationFont(id);
        QFontDatabase::families();
    });
    QVERIFY(quillary::regularFaceFile(candidate).isValid());

    quillary::SimilarFontsDialog dialog;
    dialog.setResult(chosen, QStringLiteral("heading"),
                     rankedFamilies({candidate}, SimilarityReason::SameWeight), windowSamples());
    quillary::test::showExposed(&dialog);
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    QCOMPARE(closest->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).toString(),
             candidateSample);
    QAccessibleInterface *top = QAccessible::queryAccessibleInterface(
        quillary::test::child<QWidget>(&dialog, QStringLiteral("similarChosenSample")));
    QVERIFY(top);
    QCOMPARE(top->text(QAccessible::Name), chosen);
    QCOMPARE(top->text(QAccessible::Description), chosenSample);
}

void tst_SimilarFontsDialog::accessibleNames_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names"); // closest, full list, more note, full list button

    QTest::newRow("Simplified Chinese")
        << "zh_CN"
        << QStringList{"最相似的字体", "全部相似字体", "…另有 10 种字体", "完整列表"};
    QTest::newRow("Traditional Chinese")
        << "zh_TW"
        << QStringList{"最相似的字體", "全部相似字體", "…另有 10 種字體", "完整清單"};
    QTest::newRow("English") << "en_US"
                             << QStringList{"Closest fonts", "All similar fonts", "…and 10 more",
                                            "Full List"};
}

// What a screen reader reads of the dialog: the lists by name in the interface language, and
// the texts the dialog draws itself (the heading, the chosen family's sample, the note).
void tst_SimilarFontsDialog::accessibleNames()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    const auto translator = installLanguage(language);
    QVERIFY(translator);

    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Mono"), QStringLiteral("Fonts like 'Fixture Mono':\n\n"),
                     rankedFamilies(prefixNames(quillary::SimilarFontsDialog::Shown + 10),
                                    SimilarityReason::SameWeight),
                     windowSamples());
    quillary::test::showExposed(&dialog);
    const auto spoken = [&dialog](const char *objectName, QAccessible::Text text) {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(
            quillary::test::child<QWidget>(&dialog, QString::fromLatin1(objectName)));
        return iface ? iface->text(text) : QStringLiteral("(no interface)");
    };
    QCOMPARE(spoken("similarClosestView", QAccessible::Name), names.at(0));
    QCOMPARE(spoken("similarDetailsView", QAccessible::Name), names.at(1));
    QCOMPARE(spoken("similarMoreLabel", QAccessible::Name), names.at(2));
    QCOMPARE(spoken("similarDetailsButton", QAccessible::Name), names.at(3));
    QCOMPARE(spoken("similarHeadingLabel", QAccessible::Name), QStringLiteral("Fonts like 'Fixture Mono':"));
    QCOMPARE(spoken("similarChosenSample", QAccessible::Name), QStringLiteral("Fixture Mono"));
    QCOMPARE(spoken("similarChosenSample", QAccessible::Description), QStringLiteral("Hamburgefonstiv"));
    QAccessibleInterface *heading = QAccessible::queryAccessibleInterface(
        quillary::test::child<QWidget>(&dialog, QStringLiteral("similarHeadingLabel")));
    QVERIFY(heading);
    QCOMPARE(heading->role(), QAccessible::StaticText);
    QVERIFY(!spoken("showInListButton", QAccessible::Name).isEmpty());
}

// Arrows move through the rows, Tab reaches the buttons, Space on "full list" shows the whole
// list at the row the user was on, and Space on "show in list" asks for the families.
void tst_SimilarFontsDialog::keyboardUse()
{
    const QStringList names = prefixNames(40);
    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Mono"), QStringLiteral("heading"),
                     rankedFamilies(names, SimilarityReason::SameWeight), windowSamples());
    quillary::test::showExposed(&dialog);
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    auto *details = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarDetailsView"));
    auto *fullList = quillary::test::child<QPushButton>(&dialog, QStringLiteral("similarDetailsButton"));
    auto *showInList = quillary::test::child<QPushButton>(&dialog, QStringLiteral("showInListButton"));
    QTRY_VERIFY(closest->hasFocus());
    QCOMPARE(closest->currentIndex().row(), 0);
    QTest::keyClick(closest, Qt::Key_Down);
    QCOMPARE(closest->currentIndex().row(), 1);
    QTest::keyClick(closest, Qt::Key_End);
    QCOMPARE(closest->currentIndex().row(), quillary::SimilarFontsDialog::Shown - 1);

    const auto tabTo = [](QWidget *target, Qt::Key key) {
        for (int i = 0; i < 8 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), key);
        return target->hasFocus();
    };
    QVERIFY(tabTo(fullList, Qt::Key_Tab));
    QTest::keyClick(fullList, Qt::Key_Space);
    QVERIFY(details->isVisible());
    QVERIFY(!closest->isVisible());
    QCOMPARE(details->currentIndex().row(), quillary::SimilarFontsDialog::Shown - 1);
    QVERIFY(tabTo(details, Qt::Key_Backtab));
    QTest::keyClick(details, Qt::Key_End);
    QCOMPARE(details->currentIndex().data().toString(), names.last());

    QSignalSpy asked(&dialog, &quillary::SimilarFontsDialog::showInListRequested);
    QVERIFY(tabTo(showInList, Qt::Key_Tab));
    QTest::keyClick(showInList, Qt::Key_Space);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toStringList(),
             QStringList{"Fixture Mono"} + names.mid(0, quillary::SimilarFontsDialog::Shown));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    quillary::SimilarFontsDialog escaped;
    escaped.setResult(QStringLiteral("Fixture Mono"), QStringLiteral("heading"),
                      rankedFamilies(names.mid(0, 3), SimilarityReason::SameWeight));
    quillary::test::showExposed(&escaped);
    escaped.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&escaped));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!escaped.isVisible());
    QCOMPARE(escaped.result(), int(QDialog::Rejected));
}

void tst_SimilarFontsDialog::fewResultsNeedNoDetails()
{
    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Sans"), QStringLiteral("heading"),
                     rankedFamilies(prefixNames(3), SimilarityReason::SameWeight));
    quillary::test::showExposed(&dialog);
    QCOMPARE(columnTexts(quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView")), 0),
             prefixNames(3));
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("similarDetailsButton")));
    QVERIFY(!dialog.findChild<QWidget *>(QStringLiteral("similarMoreLabel")));
}

void tst_SimilarFontsDialog::showInListAsksForTheFamilies()
{
    QList<RankedFamily> ranked = rankedFamilies(
        {QStringLiteral("Fixture B"), QStringLiteral("Fixture A"), QStringLiteral("Fixture B")},
        SimilarityReason::SameWeight);
    quillary::SimilarFontsDialog dialog;
    dialog.setResult(QStringLiteral("Fixture Chosen"), QStringLiteral("heading"), ranked);
    quillary::test::showExposed(&dialog);
    QSignalSpy asked(&dialog, &quillary::SimilarFontsDialog::showInListRequested);
    QTest::mouseClick(quillary::test::child<QPushButton>(&dialog, QStringLiteral("showInListButton")),
                      Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().first().toStringList(),
             QStringList({"Fixture Chosen", "Fixture B", "Fixture A"}));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));

    // Every other family is ranked: the list is narrowed to the closest ones the dialog lists.
    QStringList many;
    for (int i = 0; i < quillary::SimilarFontsDialog::Shown + 5; ++i)
        many.append(QStringLiteral("Fixture %1").arg(i, 2, 10, QLatin1Char('0')));
    quillary::SimilarFontsDialog longer;
    longer.setResult(QStringLiteral("Fixture Chosen"), QStringLiteral("heading"),
                     rankedFamilies(many, SimilarityReason::SameWeight));
    QCOMPARE(longer.familiesToShow(),
             QStringList{QStringLiteral("Fixture Chosen")}
                 + many.mid(0, quillary::SimilarFontsDialog::Shown));
}

// Names in a script the window's font lacks (the fixtures' window font has no Chinese) are laid
// out only in faces that have them. The same check finds such text in a message box listing the
// same names, which is what the toolkit's fallback search was reached from. The interface is in
// English here: its own texts are in a script the window's font has, as the program makes sure
// (fitApplicationFontToLanguage), which no fixture font can do for Chinese.
void tst_SimilarFontsDialog::namesNeverReachToolkitFallback()
{
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/lang_en_US.qm")));
    QCoreApplication::installTranslator(&english);
    const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

    const QString chosen = QStringLiteral("测试字体");
    const QString heading = QStringLiteral("与 '%1' 相似的字体:\n\n").arg(chosen);
    QStringList names = prefixNames(40);
    names.insert(2, QStringLiteral("测试字体 二"));
    names.append(QStringLiteral("测试字体 三"));

    QMessageBox box(QMessageBox::Information, QStringLiteral("相似字体"),
                    heading + names.join(QLatin1Char('\n')), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    quillary::test::showExposed(&box);
    QVERIFY2(!textsReachingToolkitFallback(&box).isEmpty(),
             "the window font has Chinese: the check would find nothing");
    box.close();

    quillary::SimilarFontsDialog dialog;
    dialog.setResult(chosen, heading, rankedFamilies(names, SimilarityReason::SameWeight));
    quillary::test::showExposed(&dialog);
    QTest::mouseClick(quillary::test::child<QPushButton>(&dialog, QStringLiteral("similarDetailsButton")),
                      Qt::LeftButton);
    dialog.grab();
    const QStringList found = textsReachingToolkitFallback(&dialog);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String(" | "))));
    // Both lists draw through the delegate that finds faces itself.
    const QList<QTreeView *> lists = dialog.findChildren<QTreeView *>();
    QCOMPARE(lists.size(), 2);
    for (QTreeView *view : lists)
        QVERIFY(qobject_cast<quillary::FamilyItemDelegate *>(view->itemDelegate()));
}

void tst_SimilarFontsDialog::boxesNeverReachToolkitFallback_data()
{
    QTest::addColumn<std::function<void()>>("open");

    QTest::newRow("uninstall question naming a family and its file")
        << std::function<void()>([] {
               quillary::InstalledFonts::UninstallPlan plan;
               plan.family = QStringLiteral("测试字体");
               plan.paths = {QStringLiteral("/home/user/.local/share/fonts/中文测试.ttf")};
               quillary::askPlain(nullptr, QMessageBox::Question, QStringLiteral("Uninstall"),
                                  quillary::uninstallQuestion(plan),
                                  QMessageBox::Yes | QMessageBox::No);
           });
    QTest::newRow("warning with details") << std::function<void()>([] {
        quillary::askPlain(nullptr, QMessageBox::Warning, QStringLiteral("Warning"),
                           QStringLiteral("测试字体: no such file"), QMessageBox::Ok,
                           QStringLiteral("中文预览"));
    });
}

// The fixtures' window font has no Chinese (namesNeverReachToolkitFallback checks it): without
// a face of the program's choosing, a name in these boxes would send the toolkit through every
// installed family.
void tst_SimilarFontsDialog::boxesNeverReachToolkitFallback()
{
    QFETCH(std::function<void()>, open);
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/translations/lang_en_US.qm")));
    QCoreApplication::installTranslator(&english);
    const auto uninstall = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });

    quillary::test::DialogAnswerer answerer;
    QStringList found{QStringLiteral("not shown")};
    answerer.answerWith([&found](QWidget *widget) {
        widget->grab();
        found = textsReachingToolkitFallback(widget);
        static_cast<QDialog *>(widget)->reject();
    });
    open();
    QCOMPARE(answerer.pending(), 0);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(QLatin1String(" | "))));
}

QUILLARY_TEST_MAIN(tst_SimilarFontsDialog)

#include "tst_similarfontsdialog.moc"
