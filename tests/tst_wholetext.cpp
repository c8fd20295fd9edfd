#include "testsupport.h"
#include "testhelpers.h"

#include "core/fontsetlock.h"
#include "core/resources.h"
#include "mainwindow.h"
#include "widgets/typographypanel.h"
#include "widgets/wholetexttip.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QToolButton>

#include <memory>

using namespace quillary::test;

namespace {

void switchLanguage(QWidget &window, const QString &code)
{
    for (QAction *action : headerMenu(window)->actions())
        if (action->isCheckable() && action->data().toString() == code)
            action->trigger();
}

QString describe(const QWidget *widget, const QString &text, int needed, int has)
{
    return QStringLiteral("%1 %2 \"%3\": needs %4 px, has %5")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text)
        .arg(needed)
        .arg(has);
}

// Combo boxes whose entries are the font's or the user's own data, which may be cut.
bool showsUserData(const QWidget *widget)
{
    return widget->objectName() == QLatin1String("namedInstanceCombo");
}

int lineEditTextRoom(QLineEdit *edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    const QMargins margins = edit->textMargins();
    // The line edit keeps two pixels free at each side of its text.
    return contents.width() - margins.left() - margins.right() - 4;
}

// Every shown button, combo box, one-line label and placeholder below top whose text does not
// fit. A label or button may cut user data when it carries the whole text as its tool tip.
QStringList cutTexts(QWidget *top)
{
    QStringList cut;
    const QList<QWidget *> widgets = top->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->isVisibleTo(top) || widget->window()->isHidden())
            continue;
        const QFontMetrics metrics = widget->fontMetrics();
        if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
            if (button->text().isEmpty() || button->toolTip() == button->text())
                continue;
            if (button->width() < button->sizeHint().width())
                cut << describe(button, button->text(), button->sizeHint().width(), button->width());
        } else if (auto *box = qobject_cast<QComboBox *>(widget)) {
            if (showsUserData(box) || box->currentText().isEmpty())
                continue;
            const int needed = metrics.horizontalAdvance(box->currentText());
            const int room = quillary::comboTextRoom(box);
            if (needed > room && box->toolTip() != box->currentText())
                cut << describe(box, box->currentText(), needed, room);
        } else if (auto *label = qobject_cast<QLabel *>(widget)) {
            if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))
                || label->toolTip() == label->text() || !label->pixmap().isNull())
                continue;
            int needed = 0;
            for (const QString &line : label->text().split(QLatin1Char('\n')))
                needed = std::max(needed, metrics.horizontalAdvance(line));
            const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
            if (needed > room)
                cut << describe(label, label->text(), needed, room);
        } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!edit->text().isEmpty() || edit->placeholderText().isEmpty()
                || edit->toolTip() == edit->placeholderText())
                continue;
            const int needed = metrics.horizontalAdvance(edit->placeholderText());
            const int room = lineEditTextRoom(edit);
            if (needed > room)
                cut << describe(edit, edit->placeholderText(), needed, room);
        }
    }
    return cut;
}

} // namespace

// Texts of the window and its dialogs are whole in each language at the window's smallest size
// (960 x 600, which is also the size it first opens at), under the program's style sheet. A
// second run repeats everything at QT_SCALE_FACTOR=2.
class tst_WholeText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void windowTexts_data();
    void windowTexts();
    void dialogTexts_data();
    void dialogTexts();
};

void tst_WholeText::initTestCase()
{
    QVERIFY(quillary::addApplicationFontFile(fixturePath("typography/FixtureVariable.ttf")) >= 0);
}

void tst_WholeText::cleanupTestCase()
{
    removeApplicationFonts();
}

void tst_WholeText::init()
{
    clearSettings();
    qApp->setStyleSheet(quillary::readStyleSheet(QStringLiteral(":/qss/default.css")));
}

void tst_WholeText::cleanup()
{
    qApp->setStyleSheet(QString());
}

void tst_WholeText::windowTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("panel"); // the features and axes panel open
    for (const char *language : {"zh_CN", "zh_TW", "en_US"}) {
        QTest::addRow("%s", language) << language << QSize(960, 600) << false;
        QTest::addRow("%s, features and axes", language) << language << QSize(960, 600) << true;
    }
}

void tst_WholeText::windowTexts()
{
    QFETCH(QString, language);
    QFETCH(QSize, size);
    QFETCH(bool, panel);

    MainWindow window;
    showExposed(&window);
    switchLanguage(window, language);
    window.resize(size);
    QVERIFY(selectFamily(window, QStringLiteral("Fixture Variable")));
    if (panel) {
        child<QToolButton>(&window, "typographyButton")->click();
        // The panel is filled once the family's face is read, and laid out after that.
        QTRY_COMPARE(child<quillary::TypographyPanel>(&window, "typographyPanel")->family(),
                     QStringLiteral("Fixture Variable"));
    }
    QTest::qWait(50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(window.size(), size);

    QStringList cut = cutTexts(&window);
    // Every entry of the window's own combo boxes, not only the one chosen now.
    for (QComboBox *box : window.findChildren<QComboBox *>()) {
        if (!box->isVisible() || showsUserData(box))
            continue;
        const int current = box->currentIndex();
        for (int i = 0; i < box->count(); ++i) {
            box->setCurrentIndex(i);
            const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
            if (needed > quillary::comboTextRoom(box) && box->toolTip() != box->currentText())
                cut << describe(box, box->currentText(), needed, quillary::comboTextRoom(box));
            if (box->objectName() == QLatin1String("languageFilter"))
                break; // its entries are language names and counts, of every language known
        }
        box->setCurrentIndex(current);
    }
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

void tst_WholeText::dialogTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dialog");
    for (const char *code : {"zh_CN", "zh_TW", "en_US"})
        for (const char *dialog : {"charMap", "doctor", "about", "addTag"})
            QTest::addRow("%s %s", code, dialog) << QString::fromLatin1(code)
                                                 << QString::fromLatin1(dialog);
}

// Each dialog at the size it opens at.
void tst_WholeText::dialogTexts()
{
    QFETCH(QString, language);
    QFETCH(QString, dialog);
    MainWindow window;
    showExposed(&window);
    switchLanguage(window, language);

    const std::unique_ptr<QDialog> shown = makeDialogForChecks(dialog, &window);
    QVERIFY(shown);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QStringList cut = cutTexts(shown.get());
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
}

QUILLARY_TEST_MAIN(tst_WholeText)
#include "tst_wholetext.moc"
