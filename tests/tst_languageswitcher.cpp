/*
 * Checks the interface-language switcher without a window. For each code, the test loads it, then
 * compares the code the switcher reports and the translation of one Chinese source string from the
 * MainWindow context. It also checks that switching back and destroying the switcher remove the
 * installed catalogue. Finally it checks that recorded() follows whatever WindowSettings last
 * wrote.
 */
#include "testsupport.h"

#include "core/language.h"
#include "core/resources.h"
#include "window/languageswitcher.h"
#include "window/windowsettings.h"

#include <QCoreApplication>

using namespace quillary;
using namespace quillary::test;

// The interface language without a window: which catalogue a code installs, and which language
// the last switch recorded.
class tst_LanguageSwitcher : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    // Runs once before all test functions, so resources are set up before the first switcher looks
    // for a catalogue.
    void initTestCase();

    void load_data();
    void load();
    void switchingBackRemovesTheCatalogue();
    void recordedIsWhatTheLastSwitchWrote();
};

namespace {

QString selectFirst()
{
    // Goes through the translators currently installed in the application, so the result shows
    // which catalogue is in force; with none matching, the Chinese source text comes back
    // unchanged.
    return QCoreApplication::translate("MainWindow", "请先选择一种字体");
}

} // namespace

void tst_LanguageSwitcher::initTestCase()
{
    ensureResources();
}

void tst_LanguageSwitcher::load_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");

    const QString source = QString::fromUtf8("请先选择一种字体");
    QTest::newRow("English") << "en_US" << "Please select a font first";
    QTest::newRow("source language") << "zh_CN" << source;
    QTest::newRow("code without a catalogue") << "fr_FR" << source;
    // A code with path separators is still reported by current() but finds no catalogue, so the
    // text stays in the source language.
    QTest::newRow("code that is a path") << "../../etc/passwd" << source;
    QTest::newRow("empty code") << "" << source;
}

// Every code is in force once loaded, also one without a catalogue; only a code made of letters
// and "_" ever names a file.
void tst_LanguageSwitcher::load()
{
    QFETCH(QString, code);
    QFETCH(QString, text);

    LanguageSwitcher switcher;
    switcher.load(code);
    // current() returns the code exactly as given, even an empty one or one that matched nothing.
    QCOMPARE(switcher.current(), code);
    QCOMPARE(selectFirst(), text);
}

void tst_LanguageSwitcher::switchingBackRemovesTheCatalogue()
{
    {
        LanguageSwitcher switcher;
        switcher.load(QStringLiteral("en_US"));
        QCOMPARE(selectFirst(), QStringLiteral("Please select a font first"));
        switcher.load(QStringLiteral("zh_CN"));
        QCOMPARE(selectFirst(), QString::fromUtf8("请先选择一种字体"));
        switcher.load(QStringLiteral("en_US"));
        QCOMPARE(selectFirst(), QStringLiteral("Please select a font first"));
    }
    // Its catalogues go with the switcher.
    QCOMPARE(selectFirst(), QString::fromUtf8("请先选择一种字体"));
}

void tst_LanguageSwitcher::recordedIsWhatTheLastSwitchWrote()
{
    // With nothing written yet, recorded() must equal the default code.
    QCOMPARE(LanguageSwitcher::recorded(), language::defaultCode());
    QString failedPath;
    QVERIFY(WindowSettings::recordLanguage(QStringLiteral("en_US"), false, &failedPath));
    QCOMPARE(LanguageSwitcher::recorded(), QStringLiteral("en_US"));
    QVERIFY(WindowSettings::recordLanguage(QStringLiteral("zh_TW"), true, &failedPath));
    QCOMPARE(LanguageSwitcher::recorded(), QStringLiteral("zh_TW"));
    // Both writes succeeded, so failedPath was never filled in.
    QVERIFY(failedPath.isEmpty());
}

QUILLARY_TEST_MAIN(tst_LanguageSwitcher)
#include "tst_languageswitcher.moc"
