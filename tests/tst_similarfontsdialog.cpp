#include "testsupport.h"

#include "widgets/familyitemdelegate.h"
#include "widgets/similarfontsdialog.h"
#include "window/fontfiletexts.h"
#include "window/messages.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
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
        RankedFamily entry;
        entry.family = name;
        entry.reasons = reasons;
        entry.distance = 0.5;
        entry.measured = true;
        entry.sharedScript = true;
        ranked.append(entry);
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
    void closestRowsAndFullList();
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

    auto *details = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarDetailsView"));
    QVERIFY(!details->isVisible());
    QCOMPARE(columnTexts(details, 0), names);
    auto *detailsButton =
        quillary::test::child<QPushButton>(&dialog, QStringLiteral("similarDetailsButton"));
    QVERIFY(detailsButton->isVisible());
    QTest::mouseClick(detailsButton, Qt::LeftButton);
    QVERIFY(details->isVisible());
    QVERIFY(quillary::test::child<QWidget>(&dialog, QStringLiteral("similarMoreLabel"))->isVisible());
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
