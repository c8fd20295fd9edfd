#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/familyfont.h"
#include "core/glyphfallback.h"
#include "core/resources.h"
#include "core/familyfacts.h"
#include "mainwindow.h"
#include "window/familydescriptions.h"
#include "widgets/comparedialog.h"
#include "widgets/sampletextview.h"

#include <QComboBox>
#include <QDialog>
#include <QApplication>
#include <QGroupBox>
#include <QRawFont>
#include <QScopeGuard>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>

using namespace quillary::test;

namespace {

// One group box of an open comparison dialog, copied out before the dialog closes: a check
// that failed inside the answer would leave the dialog open.
struct Group
{
    QString title;
    QString sampleText;
    QFont sampleFont;
    Qt::TextFormat sampleFormat = Qt::AutoText;
    bool sampleWordWrap = false;
    int sampleMinimumHeight = 0;
    QString details;
};

struct Comparison : OpenedDialog
{
    bool widgetResizable = true;
    QSize contentSize;
    QSize contentSizeHint;
    int viewportHeight = 0;
    int viewportWidth = 0;
    int verticalScrollMaximum = 0;
    QList<Group> groups; // in layout order
    QString limitNote;
};

// Clicks the window's compare button and reads the comparison it opens before closing it.
Comparison openComparison(MainWindow &window)
{
    Comparison seen;
    openDialog(window, QStringLiteral("compareButton"), seen, [&seen](QDialog *dialog) {
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("compareScrollArea"));
        if (!scroll || !scroll->widget() || !scroll->widget()->layout())
            return false;
        seen.widgetResizable = scroll->widgetResizable();
        seen.contentSize = scroll->widget()->size();
        seen.contentSizeHint = scroll->widget()->sizeHint();
        seen.viewportHeight = scroll->viewport()->height();
        seen.viewportWidth = scroll->viewport()->width();
        seen.verticalScrollMaximum = scroll->verticalScrollBar()->maximum();
        if (auto *note = dialog->findChild<QLabel *>(QStringLiteral("compareLimitLabel")))
            seen.limitNote = note->text();
        QLayout *content = scroll->widget()->layout();
        for (int i = 0; i < content->count(); ++i) {
            auto *box = qobject_cast<QGroupBox *>(content->itemAt(i)->widget());
            if (!box)
                continue;
            auto *sample = box->findChild<QLabel *>(QStringLiteral("sampleLabel"));
            auto *details = box->findChild<QLabel *>(QStringLiteral("detailsLabel"));
            Group group;
            group.title = box->title();
            if (sample) {
                group.sampleText = sample->text();
                group.sampleFont = sample->font();
                group.sampleFormat = sample->textFormat();
                group.sampleWordWrap = sample->wordWrap();
                group.sampleMinimumHeight = sample->minimumHeight();
            }
            if (details)
                group.details = details->text();
            seen.groups << group;
        }
        return true;
    });
    return seen;
}

QStringList texts(const QList<QListWidgetItem *> &items)
{
    QStringList result;
    for (const QListWidgetItem *item : items)
        result << item->text();
    return result;
}

// Selects the families, one after the other, leaving the current item where it was.
void selectFamilies(QListWidget *list, const QStringList &families)
{
    list->clearSelection();
    for (const QString &family : families) {
        familyItem(list, family)->setSelected(true);
    }
}

} // namespace

class tst_Compare : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void refusesFewerThanTwo_data();
    void refusesFewerThanTwo();
    void twoFamiliesInSelectionOrder();
    void fortyFamiliesScroll();
    void manyFamiliesShowTheFirstFifty_data();
    void manyFamiliesShowTheFirstFifty();
    void sampleFollowsTypedText();
    void textFieldAndSliderChangeEverySample();
    void sampleFollowsCodePresetWhenBoxIsEmpty();
    void detailsNameStyleAndCategory_data();
    void detailsNameStyleAndCategory();
    void titlesInOtherScriptsUseTheProgramsFaces_data();
    void titlesInOtherScriptsUseTheProgramsFaces();
    void samplesDrawnInBackgroundFitTheContent();
};

void tst_Compare::init()
{
    quillary::SampleTextView::drawInBackgroundByDefault(false);
    clearSettings();
}

void tst_Compare::refusesFewerThanTwo_data()
{
    QTest::addColumn<QStringList>("selected");

    QTest::newRow("nothing selected, current item kept") << QStringList();
    QTest::newRow("one family selected") << QStringList({"Fixture Mono"});
}

void tst_Compare::refusesFewerThanTwo()
{
    QFETCH(QStringList, selected);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    list->setCurrentRow(familyRow(list, QStringLiteral("Fixture Tall")));
    selectFamilies(list, selected);
    QVERIFY(list->currentItem());
    QCOMPARE(list->selectedItems().size(), selected.size());

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QPushButton>(&w, "compareButton")->click();

    // A comparison dialog in place of the warning would be reported as an error here.
    const QString told = differenceFromOneDialog(
        answerer, QStringLiteral("警告"), QStringLiteral("请至少选择两种字体进行比较"), QMessageBox::Warning);
    QVERIFY2(told.isEmpty(), qPrintable(told));
}

void tst_Compare::twoFamiliesInSelectionOrder()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const int current = familyRow(list, QStringLiteral("Fixture Sans"));
    list->setCurrentRow(current);
    // Selected against the list's order, so a dialog that followed row order would differ.
    selectFamilies(list, {QStringLiteral("Fixture Tall"), QStringLiteral("Fixture Mono")});
    const QStringList selected = texts(list->selectedItems());
    QCOMPARE(selected.size(), 2);

    const Comparison seen = openComparison(w);

    const QString opened =
        differenceFromModalDialog(seen, QStringLiteral("字体比较"), QSize(800, 600), &w);
    QVERIFY2(opened.isEmpty(), qPrintable(opened));
    // The rows take the dialog's width.
    QVERIFY(seen.widgetResizable);
    QCOMPARE(seen.contentSize.width(), seen.viewportWidth);

    QStringList titles;
    for (const Group &group : std::as_const(seen.groups))
        titles << group.title;
    QCOMPARE(titles, selected);
    for (const Group &group : std::as_const(seen.groups)) {
        QCOMPARE(group.sampleFont.family(), group.title);
        QCOMPARE(group.sampleFont.pointSize(), child<QSlider>(&w, "fontSizeSlider")->value());
        QCOMPARE(group.sampleFont.weight(), QFont::Normal);
        QCOMPARE(group.sampleFont.italic(), false);
        QCOMPARE(group.sampleFormat, Qt::PlainText);
        QVERIFY(group.sampleWordWrap);
        QCOMPARE(group.sampleMinimumHeight, 100);
    }

    // The comparison changes nothing in the window.
    QCOMPARE(list->currentRow(), current);
    QCOMPARE(texts(list->selectedItems()), selected);
}

// The fixture set holds fewer than forty families, so the list is lengthened with further rows
// naming the same families; the dialog reads nothing but the rows' texts.
void tst_Compare::fortyFamiliesScroll()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const int families = list->count();
    QVERIFY(families > 2);
    for (int i = 0; list->count() < 40; ++i)
        list->addItem(list->item(i % families)->text());

    list->clearSelection();
    for (int row = 39; row >= 0; --row)
        list->item(row)->setSelected(true);
    const QStringList selected = texts(list->selectedItems());
    QCOMPARE(selected.size(), 40);

    const Comparison seen = openComparison(w);

    QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QLatin1Char('\n'))));
    QVERIFY(seen.opened);
    QCOMPARE(seen.groups.size(), 40);
    QStringList titles;
    for (const Group &group : std::as_const(seen.groups))
        titles << group.title;
    QCOMPARE(titles, selected);
    // The content keeps its own height and is reached by scrolling.
    QVERIFY(seen.contentSize.height() > seen.viewportHeight);
    QVERIFY(seen.verticalScrollMaximum > 0);
}

void tst_Compare::manyFamiliesShowTheFirstFifty_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("note");

    QTest::newRow("50 selected") << 50 << QString();
    QTest::newRow("51 selected") << 51 << QStringLiteral("只显示前 50 种字体");
    QTest::newRow("600 selected") << 600 << QStringLiteral("只显示前 50 种字体");
}

// Every sample builds font engines of its own: a selection of hundreds shows only the first 50,
// and says so in one line.
void tst_Compare::manyFamiliesShowTheFirstFifty()
{
    QFETCH(int, selected);
    QFETCH(QString, note);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const int families = list->count();
    for (int i = 0; list->count() < selected; ++i)
        list->addItem(list->item(i % families)->text());
    list->clearSelection();
    for (int row = 0; row < selected; ++row)
        list->item(row)->setSelected(true);
    const QStringList all = texts(list->selectedItems());
    QCOMPARE(all.size(), selected);

    const Comparison seen = openComparison(w);

    QVERIFY2(seen.problems.isEmpty(), qPrintable(seen.problems.join(QLatin1Char('\n'))));
    QVERIFY(seen.opened);
    QCOMPARE(seen.groups.size(), 50);
    QStringList titles;
    for (const Group &group : std::as_const(seen.groups))
        titles << group.title;
    QCOMPARE(titles, all.mid(0, 50));
    QCOMPARE(seen.limitNote, note);
}

void tst_Compare::sampleFollowsTypedText()
{
    // Text that looks like markup is compared as typed, not drawn as formatting.
    const QString typed = QStringLiteral("Typed <b>sample</b> 样本 0123");
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    child<QLineEdit>(&w, "textEdit")->setText(typed);
    // The dialog starts at the preview's size.
    child<QSlider>(&w, "fontSizeSlider")->setValue(80);
    selectFamilies(list, {QStringLiteral("Fixture Mono"), QStringLiteral("Fixture Script"),
                          QStringLiteral("Fixture CJK")});

    const Comparison seen = openComparison(w);

    QVERIFY(seen.opened);
    QCOMPARE(seen.groups.size(), 3);
    for (const Group &group : std::as_const(seen.groups)) {
        QCOMPARE(group.sampleText, typed);
        QCOMPARE(group.sampleFormat, Qt::PlainText);
        QCOMPARE(group.sampleFont.pointSize(), 80);
    }
}

// The dialog's own text field and slider start from the window's text and size, change every
// sample at once and leave the window as it was; samples wrap at the dialog's width and widen
// with it, in the order of the selection.
void tst_Compare::textFieldAndSliderChangeEverySample()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    child<QLineEdit>(&w, "textEdit")->setText(QStringLiteral("Start"));
    child<QSlider>(&w, "fontSizeSlider")->setValue(30);
    selectFamilies(list, {QStringLiteral("Fixture Tall"), QStringLiteral("Fixture Mono"),
                          QStringLiteral("Fixture Sans")});
    const QStringList selected = texts(list->selectedItems());

    struct Sample
    {
        QString family;
        QString text;
        int pointSize = 0;
        int width = 0;
        int height = 0; // the text's, at the sample's width
        int shownHeight = 0; // the sample's own
    };
    QString startText;
    int startSize = 0;
    bool settled = false;
    int viewportWidth = 0;
    QList<Sample> typed;
    QList<Sample> widened;
    const auto read = [](QDialog *dialog) {
        QList<Sample> samples;
        for (QGroupBox *box : dialog->findChildren<QGroupBox *>()) {
            auto *sample = box->findChild<quillary::SampleTextView *>(QStringLiteral("sampleLabel"));
            samples.append({box->title(), sample->text(), sample->font().pointSize(),
                            sample->width(), sample->heightForWidth(sample->width()),
                            sample->height()});
        }
        return samples;
    };
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *widget) {
        auto *dialog = static_cast<QDialog *>(widget);
        auto *text = dialog->findChild<QPlainTextEdit *>(QStringLiteral("compareTextEdit"));
        auto *size = dialog->findChild<QSlider *>(QStringLiteral("compareSizeSlider"));
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("compareScrollArea"));
        if (text && size && scroll) {
            startText = text->toPlainText();
            startSize = size->value();
            size->setValue(48);
            text->setPlainText(QStringLiteral("A sample long enough to wrap at least once "
                                              "in every row of the dialog at this size"));
            // The rows' heights follow the wrapped text once the layouts have settled; what
            // they show then is checked below.
            settled = QTest::qWaitFor([&] {
                const QList<Sample> now = read(dialog);
                return std::all_of(now.cbegin(), now.cend(), [](const Sample &sample) {
                    return sample.shownHeight >= sample.height;
                });
            }, 5000);
            viewportWidth = scroll->viewport()->width();
            typed = read(dialog);
            dialog->resize(1200, 600);
            QApplication::processEvents();
            widened = read(dialog);
        }
        dialog->reject();
    });
    child<QPushButton>(&w, "compareButton")->click();
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));

    QVERIFY(settled);
    QCOMPARE(startText, QStringLiteral("Start"));
    QCOMPARE(startSize, 30);
    QCOMPARE(typed.size(), 3);
    QStringList order;
    for (const Sample &sample : std::as_const(typed)) {
        order << sample.family;
        QVERIFY(sample.text.startsWith(QLatin1String("A sample long")));
        QCOMPARE(sample.pointSize, 48);
        QVERIFY(sample.width <= viewportWidth);
        // Wider than half the viewport: the row's width, not a column's.
        QVERIFY2(sample.width > viewportWidth / 2, qPrintable(QString::number(sample.width)));
        // At 48 points the text takes more than one line, and the row shows all of them.
        QVERIFY2(sample.height > 2 * 48, qPrintable(QString::number(sample.height)));
        QVERIFY2(sample.shownHeight >= sample.height,
                 qPrintable(QStringLiteral("%1 < %2").arg(sample.shownHeight).arg(sample.height)));
    }
    QCOMPARE(order, selected);
    for (int i = 0; i < widened.size(); ++i) {
        QVERIFY(widened.at(i).width > typed.at(i).width);
        QVERIFY(widened.at(i).height <= typed.at(i).height);
    }
    // The window keeps its own text and size.
    QCOMPARE(child<QLineEdit>(&w, "textEdit")->text(), QStringLiteral("Start"));
    QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), 30);
}

void tst_Compare::sampleFollowsCodePresetWhenBoxIsEmpty()
{
    const QString code = QStringLiteral(
        "function helloWorld() {\n  console.log('Hello, 世界!');\n  return 42;\n}");
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    auto *presets = child<QComboBox>(&w, "presetComboBox");
    auto *edit = child<QLineEdit>(&w, "textEdit");
    QCOMPARE(presets->count(), 5);
    // Choosing a preset copies its text into the box; emptying the box afterwards leaves the
    // preset as the only source of the sample.
    presets->setCurrentIndex(3);
    edit->clear();
    selectFamilies(list, {QStringLiteral("Fixture Sans"), QStringLiteral("Fixture Mono")});

    const Comparison seen = openComparison(w);

    QVERIFY(seen.opened);
    QCOMPARE(seen.groups.size(), 2);
    for (const Group &group : std::as_const(seen.groups)) {
        QCOMPARE(group.sampleText, code);
        QCOMPARE(group.sampleFormat, Qt::PlainText);
    }
    QVERIFY(edit->text().isEmpty());
}

void tst_Compare::detailsNameStyleAndCategory_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("category");

    QTest::newRow("fixed pitch") << QStringLiteral("Fixture Mono") << QStringLiteral("等宽字体");
    QTest::newRow("tall ascent, no serifs drawn") << QStringLiteral("Fixture Tall") << QStringLiteral("无衬线字体");
    QTest::newRow("script name") << QStringLiteral("Fixture Script") << QStringLiteral("手写字体");
    QTest::newRow("display name") << QStringLiteral("Fixture Display")
                                  << QStringLiteral("装饰字体");
    QTest::newRow("plain name") << QStringLiteral("Fixture Sans") << QStringLiteral("无衬线字体");
}

void tst_Compare::detailsNameStyleAndCategory()
{
    QFETCH(QString, family);
    QFETCH(QString, category);

    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const QString other = family == QStringLiteral("Fixture Latin") ? QStringLiteral("Fixture Mono")
                                                                    : QStringLiteral("Fixture Latin");
    selectFamilies(list, {family, other});

    const Comparison seen = openComparison(w);

    QVERIFY(seen.opened);
    QCOMPARE(seen.groups.size(), 2);
    QCOMPARE(seen.groups.first().title, family);
    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    const QString style = quillary::FamilyDescriptions(facts, appearances).style(family);
    QCOMPARE(seen.groups.first().details,
             QStringLiteral("样式: %1 | 分类: %2").arg(style, category));
}

// A title the window's font cannot write whole is set in one face that has all of it, so that
// the toolkit measures and draws it without searching other fonts; with the style sheet in
// force or not. A title the window's font has keeps that font.
void tst_Compare::titlesInOtherScriptsUseTheProgramsFaces_data()
{
    QTest::addColumn<bool>("styleSheet");
    QTest::newRow("plain style") << false;
    QTest::newRow("program's style sheet") << true;
}

void tst_Compare::titlesInOtherScriptsUseTheProgramsFaces()
{
    QFETCH(bool, styleSheet);
    const QString sheet = qApp->styleSheet();
    const QFont font = QApplication::font();
    const auto restore = qScopeGuard([&] {
        qApp->setStyleSheet(sheet);
        QApplication::setFont(font);
    });
    const QFont latin = quillary::familyFont(QStringLiteral("Fixture Latin"), 11);
    QApplication::setFont(latin);
    if (styleSheet)
        qApp->setStyleSheet(quillary::readStyleSheet(QStringLiteral(":/qss/default.css")));

    for (const QString &family : {QStringLiteral("测试字体"), QStringLiteral("Fixture Sans")}) {
        quillary::CompareDialog dialog(QStringLiteral("Compare"));
        dialog.setSamples(QStringLiteral("Ab"),
                          {{family, QString()}, {QStringLiteral("Fixture Mono"), QString()}},
                          QString());
        auto *box = dialog.findChild<QGroupBox *>();
        const QRawFont face = QRawFont::fromFont(box->font());
        for (const QChar c : family)
            QVERIFY2(c.isSpace() || face.supportsCharacter(c), qPrintable(family));
        QCOMPARE(box->font().family() == latin.family(), family.startsWith(QLatin1String("Fixture")));
        QCOMPARE(box->findChild<QLabel *>(QStringLiteral("detailsLabel"))->font().family(),
                 latin.family());
    }
}

// Samples drawn in the background open the dialog before they are drawn; once they are, the
// content has grown to hold them whole, however many lines they take.
void tst_Compare::samplesDrawnInBackgroundFitTheContent()
{
    quillary::SampleTextView::drawInBackgroundByDefault(true);
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    const QString lines = QStringLiteral("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
    child<QLineEdit>(&w, "textEdit")->setText(lines);
    selectFamilies(list, {QStringLiteral("Fixture Mono"), QStringLiteral("Fixture CJK")});

    DialogAnswerer answerer;
    bool opened = false;
    bool allDrawn = false;
    QSize contentSize;
    QSize contentSizeHint;
    QList<QPair<int, int>> heights; // each sample's height and its text's
    answerer.answerWith([&](QWidget *widget) {
        auto *scroll = widget->findChild<QScrollArea *>(QStringLiteral("compareScrollArea"));
        const QList<quillary::SampleTextView *> samples =
            widget->findChildren<quillary::SampleTextView *>(QStringLiteral("sampleLabel"));
        opened = scroll && scroll->widget() && samples.size() == 2;
        if (opened) {
            QElapsedTimer waited;
            waited.start();
            const auto drawn = [&samples] {
                return std::all_of(samples.begin(), samples.end(),
                                   [](const quillary::SampleTextView *sample) {
                                       return sample->isUpToDate();
                                   });
            };
            // Drawn, and the content no longer changes size.
            QSize last;
            for (int steady = 0; steady < 10 && waited.elapsed() < 10000;) {
                QTest::qWait(5);
                const QSize now = scroll->widget()->size();
                steady = drawn() && now == last ? steady + 1 : 0;
                last = now;
            }
            allDrawn = drawn();
            contentSize = scroll->widget()->size();
            contentSizeHint = scroll->widget()->sizeHint();
            for (const quillary::SampleTextView *sample : samples)
                heights.append({sample->height(), sample->heightForWidth(sample->width())});
        }
        static_cast<QDialog *>(widget)->reject();
    });
    child<QPushButton>(&w, "compareButton")->click();

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QVERIFY(opened);
    QVERIFY(allDrawn);
    QVERIFY2(contentSize.height() >= contentSizeHint.height(),
             qPrintable(QStringLiteral("%1 < %2").arg(contentSize.height()).arg(contentSizeHint.height())));
    for (const auto &[height, textHeight] : std::as_const(heights)) {
        QVERIFY(textHeight > 100); // eight lines take more than the minimum height
        QVERIFY2(height >= textHeight, qPrintable(QStringLiteral("%1 < %2").arg(height).arg(textHeight)));
    }
}

QUILLARY_TEST_MAIN(tst_Compare)
#include "tst_compare.moc"
