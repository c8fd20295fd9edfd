/*
 * Tests the About dialog two ways: built directly, and opened from the main window's header menu.
 * Built directly, the dialog is checked for its form: fixed sizes, the order of its labels, their
 * alignments and the website label's link flags. Opened through the menu, the dialog goes through
 * openAbout, whose DialogAnswerer callback copies the dialog into a Shown record and then presses
 * Escape, so tests compare values after the dialog has closed. For the whole run, the http and
 * https URL handlers point at openUrl, which records each address into m_opened. init clears that
 * list and the settings before every test, so counts start at zero and the language starts at its
 * default.
 */
#include "testsupport.h"

#include "aboutdialog.h"
#include "mainwindow.h"

#include <QAction>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

using namespace quillary::test;

namespace {

// What one opening of the dialog showed.
struct Shown
{
    // Meta-object class name, compared as text to tell the dialog's concrete type without casting
    // a widget that may already be gone.
    QString className;
    // Compared only by address against the main window, since the dialog that owned this value may
    // be deleted by the time it is read.
    QWidget *parent = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QString windowTitle;
    // Label texts are kept raw, markup included; tests pass them through plain() where only the
    // visible words matter.
    QString title;
    QString version;
    QString description;
    QString website;
    QString copyright;
};

// Copies every compared value out of the live dialog while it is still open. Each label is looked
// up by object name, so renaming a label in the form breaks these lookups.
Shown describe(QWidget *dialog)
{
    Shown shown;
    shown.className = QString::fromLatin1(dialog->metaObject()->className());
    shown.parent = dialog->parentWidget();
    shown.modality = dialog->windowModality();
    shown.windowTitle = dialog->windowTitle();
    shown.title = child<QLabel>(dialog, "titleLabel")->text();
    shown.version = child<QLabel>(dialog, "versionLabel")->text();
    shown.description = child<QLabel>(dialog, "descriptionLabel")->text();
    shown.website = child<QLabel>(dialog, "websiteLabel")->text();
    shown.copyright = child<QLabel>(dialog, "copyrightLabel")->text();
    return shown;
}

// Opens the About dialog from the header menu as a user would and closes it with Escape.
Shown openAbout(MainWindow &window, QPointer<QWidget> *opened = nullptr)
{
    // The answerer is armed before the menu entry is triggered, so its callback is in place when
    // the dialog appears.
    DialogAnswerer answerer;
    Shown shown;
    // shown is captured by reference: the callback fills it while the dialog is open, and the
    // filled record is returned once trigger() is back.
    answerer.answerWith([&shown, opened](QWidget *dialog) {
        shown = describe(dialog);
        // opened is optional; when given, it receives a QPointer that goes null if the dialog is
        // deleted, which is how callers test destruction.
        if (opened)
            *opened = dialog;
        // Escape closes the dialog the way a user would; eachOpeningBuildsANewDialog relies on
        // this close also destroying it.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    QAction *entry = nullptr;
    // entry is overwritten on every match, so the last non-checkable, non-separator action wins.
    // For example, actions [language, language, separator, About] leave About. If nothing
    // qualifies, nothing is triggered and an empty Shown comes back, which then fails the
    // comparisons.
    for (QAction *action : headerMenu(window)->actions())
        if (!action->isCheckable() && !action->isSeparator())
            entry = action; // the About entry is the last plain entry
    if (entry)
        entry->trigger();
    return shown;
}

// Triggers each checkable header-menu action whose data equals the code. An unknown code triggers
// nothing and leaves the language unchanged.
void switchLanguage(MainWindow &window, const QString &code)
{
    for (QAction *action : headerMenu(window)->actions())
        if (action->isCheckable() && action->data().toString() == code)
            action->trigger();
}

// Parses rich text through QTextDocument so that markup such as the heading wrapper or the anchor
// is dropped and only the visible text remains.
QString plain(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

} // namespace

// The test object doubles as the URL handler: QDesktopServices calls openUrl by name, so it must
// stay a public slot.
class tst_About : public QObject
{
    Q_OBJECT

public slots:
    // Stands in for the system's browser.
    void openUrl(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void formStructure();
    void logoStaysWithinItsBox();
    void textsInEachLanguage_data();
    void textsInEachLanguage();
    void eachOpeningBuildsANewDialog();
    void websiteLinkOpensTheBrowserOnce();

private:
    // Addresses handed to the system during the current test; init empties the list.
    QList<QUrl> m_opened;
};

void tst_About::initTestCase()
{
    // Registered once for the whole run by slot name, so the website link reaches this object
    // instead of a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
}

void tst_About::cleanupTestCase()
{
    // Unset at the end so QDesktopServices keeps no handler that points at this object after it is
    // destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void tst_About::init()
{
    // Clearing settings resets the language; eachOpeningBuildsANewDialog expects simplified
    // Chinese as the starting language.
    clearSettings();
    m_opened.clear();
}

void tst_About::formStructure()
{
    AboutDialog dialog;
    QCOMPARE(dialog.objectName(), QStringLiteral("AboutDialog"));
    QCOMPARE(dialog.size(), QSize(272, 351));
    QVERIFY(!dialog.windowIcon().isNull());
    // The dialog has no layout of its own; its content sits in a central widget with fixed
    // geometry, one pixel narrower than the dialog (271 against 272).
    QVERIFY(!dialog.layout());

    auto *central = child<QWidget>(&dialog, "centralWidget");
    QVERIFY(central);
    QCOMPARE(central->parentWidget(), static_cast<QWidget *>(&dialog));
    QCOMPARE(central->geometry(), QRect(0, 0, 271, 351));

    auto *layout = qobject_cast<QVBoxLayout *>(central->layout());
    QVERIFY(layout);
    QCOMPARE(layout->objectName(), QStringLiteral("verticalLayout"));
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins(15, 15, 15, 15));

    const QStringList order{"logoLabel", "titleLabel", "versionLabel", "descriptionLabel",
                            "websiteLabel", "copyrightLabel"};
    // An exact count combined with the name check at each index pins both which six labels are
    // present and their order.
    QCOMPARE(layout->count(), order.size());
    for (int i = 0; i < order.size(); ++i) {
        QWidget *widget = layout->itemAt(i)->widget();
        QVERIFY(qobject_cast<QLabel *>(widget));
        QCOMPARE(widget->objectName(), order.at(i));
        QCOMPARE(layout->stretch(i), 0);
        // Default item alignment lets each label fill its row, so the label's own alignment,
        // checked below, is what places its text.
        QCOMPARE(layout->itemAt(i)->alignment(), Qt::Alignment());
    }

    auto *logo = child<QLabel>(&dialog, "logoLabel");
    QCOMPARE(logo->maximumSize(), QSize(64, 64));
    QVERIFY(logo->hasScaledContents());
    QVERIFY(!logo->pixmap().isNull());
    QCOMPARE(logo->text(), QString());
    QCOMPARE(logo->alignment(), Qt::AlignHCenter | Qt::AlignTop);

    for (const char *name : {"titleLabel", "versionLabel", "descriptionLabel", "websiteLabel",
                             "copyrightLabel"})
        QCOMPARE(child<QLabel>(&dialog, name)->alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    auto *description = child<QLabel>(&dialog, "descriptionLabel");
    QCOMPARE(description->textFormat(), Qt::RichText);
    QVERIFY(description->wordWrap());

    auto *website = child<QLabel>(&dialog, "websiteLabel");
    // With openExternalLinks off, the label only reports the activated link, and the dialog must
    // open it; websiteLinkOpensTheBrowserOnce counts those openings.
    QVERIFY(!website->openExternalLinks());
    QCOMPARE(website->textInteractionFlags(),
             Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
}

void tst_About::logoStaysWithinItsBox()
{
    AboutDialog dialog;
    // Showing the dialog runs the layout, so the logo's real size can be measured. The 64-pixel
    // cap must hold after layout, and the non-zero check catches a logo that has collapsed.
    showExposed(&dialog);
    auto *logo = child<QLabel>(&dialog, "logoLabel");
    QVERIFY(logo->width() <= 64);
    QVERIFY(logo->height() <= 64);
    QVERIFY(logo->width() > 0 && logo->height() > 0);
}

void tst_About::textsInEachLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("windowTitle");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("linkText");

    // Row codes are the data values of the header menu's language actions, which switchLanguage
    // matches on.
    QTest::newRow("simplified Chinese")
        << "zh_CN" << "关于羽墨坊" << "羽墨坊" << "版本: 1.0.0.03"
        << "专业字体管理工具，支持安装、预览、比较和导出字体，提供便捷的字体管理体验。"
        << "访问官方网站";
    QTest::newRow("traditional Chinese")
        << "zh_TW" << "關於羽墨坊" << "羽墨坊" << "版本: 1.0.0.03"
        << "專業字體管理工具，支援安裝、預覽、比較和匯出字體，提供便捷的字體管理體驗。"
        << "訪問官方網站";
    QTest::newRow("English")
        << "en_US" << "About Quillary" << "Quillary" << "Version: 1.0.0.03"
        << "Professional font management tool that supports installing, previewing, comparing, "
           "and exporting fonts, providing a convenient font management experience."
        << "Visit Official Website";
}

void tst_About::textsInEachLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, windowTitle);
    QFETCH(QString, title);
    QFETCH(QString, version);
    QFETCH(QString, description);
    QFETCH(QString, linkText);

    MainWindow w;
    switchLanguage(w, code);
    // Confirms the switch before opening, so a failure here points at the language change rather
    // than at the dialog.
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), code);

    const Shown shown = openAbout(w);
    QCOMPARE(shown.className, QStringLiteral("AboutDialog"));
    QCOMPARE(shown.parent, static_cast<QWidget *>(&w));
    QCOMPARE(shown.modality, Qt::ApplicationModal);
    QCOMPARE(shown.windowTitle, windowTitle);
    QCOMPARE(plain(shown.title), title);
    // The title must keep its heading markup, not only its words.
    QVERIFY(shown.title.startsWith(QStringLiteral("<h2>")));
    QCOMPARE(shown.version, version);
    QCOMPARE(shown.description, description);
    QCOMPARE(plain(shown.website), linkText);
    // The link target is checked in the raw markup, because plain() drops the href.
    QVERIFY(shown.website.contains(QStringLiteral("href=\"https://quillary.org\"")));
    QCOMPARE(shown.copyright, QStringLiteral("© 2026 The Quillary developers"));
}

// The dialog is built per opening: it is gone once closed, and a later opening shows the
// language in force at that moment.
void tst_About::eachOpeningBuildsANewDialog()
{
    MainWindow w;
    // A QPointer to the first dialog; if it is null after openAbout returns, the closed dialog was
    // destroyed and not merely hidden.
    QPointer<QWidget> first;
    const Shown chinese = openAbout(w, &first);
    QCOMPARE(chinese.windowTitle, QStringLiteral("关于羽墨坊"));
    QVERIFY(first.isNull());
    QVERIFY(w.findChildren<AboutDialog *>().isEmpty());

    // The language changes between openings, so a reused dialog would still show the previous
    // language's title.
    switchLanguage(w, QStringLiteral("en_US"));
    QPointer<QWidget> second;
    const Shown english = openAbout(w, &second);
    QCOMPARE(english.windowTitle, QStringLiteral("About Quillary"));
    QVERIFY(second.isNull());
    QVERIFY(w.findChildren<AboutDialog *>().isEmpty());
}

// A real click on the link: the label only reports it, and the dialog hands the address to
// the system once.
void tst_About::websiteLinkOpensTheBrowserOnce()
{
    AboutDialog dialog;
    showExposed(&dialog);
    auto *website = child<QLabel>(&dialog, "websiteLabel");
    // Three pixels in from the left at half the label's height; the label is left-aligned, so this
    // point is expected to land on the link text.
    const QPoint onLink(3, website->height() / 2);
    QTest::mouseClick(website, Qt::LeftButton, Qt::NoModifier, onLink);

    // Delivery is synchronous, so a second opening by the label would already be counted.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(m_opened.first(), QUrl(QStringLiteral("https://quillary.org")));
    // Clicking the link must not close the dialog.
    QVERIFY(dialog.isVisible());
}

QUILLARY_TEST_MAIN(tst_About)
#include "tst_about.moc"
