#include "testsupport.h"

#include "core/applicationfont.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>

#include "core/glyphfallback.h"
#include "mainwindow.h"
#include <QTest>

class tst_ApplicationFont : public QObject
{
    Q_OBJECT

private slots:
    void fallbackIsWhatTheToolkitResolves_data();
    void fallbackIsWhatTheToolkitResolves();
    void realFamiliesNeedNoFallback();
    void pinKeepsTheFontTheUserSees();
    void windowFontWritesTheInterfaceLanguage();
};

void tst_ApplicationFont::fallbackIsWhatTheToolkitResolves_data()
{
    QTest::addColumn<QFont>("font");
    QTest::newRow("generic sans serif") << QFont(QStringLiteral("Sans Serif"));
    QTest::newRow("generic serif") << QFont(QStringLiteral("Serif"));
    QTest::newRow("generic monospace") << QFont(QStringLiteral("Monospace"));
    QFont italic(QStringLiteral("Sans Serif"));
    italic.setItalic(true);
    QTest::newRow("generic sans serif, italic") << italic;
    QFont typewriter(QStringLiteral("Sans Serif"));
    typewriter.setStyleHint(QFont::TypeWriter);
    QTest::newRow("generic name with a typewriter hint") << typewriter;
    QTest::newRow("family nobody has") << QFont(QStringLiteral("No Such Fixture Family"));
}

// The fixture configuration has no alias rules, so fontconfig ranks many fonts alike for a
// generic name: the answer must still be the very family the toolkit ends with.
void tst_ApplicationFont::fallbackIsWhatTheToolkitResolves()
{
    QFETCH(QFont, font);
    const QString fallback = quillary::fallbackFamilyFor(font);
    QVERIFY(!fallback.isEmpty());
    QCOMPARE(fallback, QFontInfo(font).family());
}

void tst_ApplicationFont::realFamiliesNeedNoFallback()
{
    QVERIFY(quillary::fallbackFamilyFor(QFont(QStringLiteral("Fixture Sans"))).isEmpty());
    QVERIFY(quillary::fallbackFamilyFor(QFont(QStringLiteral("fixture mono"))).isEmpty());
}

void tst_ApplicationFont::pinKeepsTheFontTheUserSees()
{
    const QFont before = QGuiApplication::font();
    const QString shown = QFontInfo(before).family();

    quillary::pinApplicationFont();

    const QFont after = QGuiApplication::font();
    QCOMPARE(after.family(), shown);
    QCOMPARE(QFontInfo(after).family(), shown);
    QCOMPARE(after.pointSizeF(), before.pointSizeF());
    QCOMPARE(after.weight(), before.weight());
    QCOMPARE(after.style(), before.style());

    // A second call finds a real family and changes nothing.
    quillary::pinApplicationFont();
    QCOMPARE(QGuiApplication::font(), after);
}

namespace {

bool windowFontHas(char32_t ucs4)
{
    return QRawFont::fromFont(quillary::unmergedFont(QGuiApplication::font()))
        .supportsCharacter(ucs4);
}

} // namespace

// Runs under an English locale (see the test's environment): the desktop's font is a Latin one,
// and only the Chinese interface makes the window pick a family with Chinese glyphs.
void tst_ApplicationFont::windowFontWritesTheInterfaceLanguage()
{
    const QFont before = QGuiApplication::font();
    quillary::pinApplicationFont();
    QVERIFY2(!windowFontHas(U'中'), qPrintable(QGuiApplication::font().family()));

    {
        MainWindow window; // starts in zh_CN
        QVERIFY2(windowFontHas(U'中'), qPrintable(QGuiApplication::font().family()));
        QVERIFY(windowFontHas(U'文'));
        QCOMPARE(QGuiApplication::font().pointSizeF(), before.pointSizeF());
    }

    // English needs Latin letters, which a font with Chinese glyphs may well have too.
    quillary::fitApplicationFontToLanguage(QStringLiteral("en_US"));
    QVERIFY(windowFontHas(U'A'));
    QVERIFY(quillary::interfaceFamilyFor(QGuiApplication::font(), QStringLiteral("zh_CN")).isEmpty());
    QGuiApplication::setFont(before);
}

QUILLARY_TEST_MAIN(tst_ApplicationFont)
#include "tst_applicationfont.moc"
