/*
 * Tests WindowSettings without a window. load() turns stored values into a WindowState, falling
 * back to defaults for any value of the wrong type or for a place that does not fit the screen and
 * the size limits. save() reports Written, Unchanged or Failed, recordLanguage() writes the
 * language to one or two files, and noteWrite() decides which failed writes earn a message box.
 * Values go in through store(), which writes via WindowSettings::open() so load reads the same
 * file. A write is made to fail by creating a non-empty directory where a settings file should be.
 */
#include "testsupport.h"

#include "core/language.h"
#include "core/settingskeys.h"
#include "window/windowsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

using namespace quillary;
using namespace quillary::test;

namespace keys = quillary::settings;

using Values = QMap<QString, QVariant>;

// The window's settings file without a window: what load() makes of stored values, what save()
// writes, the language record, and when a write failure earns a message box.
class tst_WindowSettings : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void sectionNamedAsAPathHidesNoKey();
    void saveWritesOnlyWhatChanged();
    void saveToAFileThatCannotBeWrittenFails();
    void recordLanguage_data();
    void recordLanguage();
    void noteWrite_data();
    void noteWrite();

private:
    // Writes each value raw, wrong types included, then syncs so they are on disk before load
    // opens its own settings.
    static void store(const Values &values);
};

void tst_WindowSettings::store(const Values &values)
{
    QSettings settings = WindowSettings::open();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        settings.setValue(it.key(), it.value());
    settings.sync();
}

namespace {

// The size limits handed to load(). DefaultGeometry is what load() is expected to return whenever
// the stored place is rejected.
const QSize Minimum(400, 300);
const QSize Maximum(4000, 3000);
const QRect DefaultGeometry(100, 100, 960, 600);

} // namespace

void tst_WindowSettings::load_data()
{
    QTest::addColumn<Values>("stored");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lastText");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("presetIndex");
    QTest::addColumn<QString>("languageFilter");

    // The offscreen screen is 800 by 800 pixels.
    const QRect fits(20, 30, 700, 500);
    // The expected language whenever none is stored or the stored one is rejected.
    const QString defaultLanguage = language::defaultCode();

    // Defaults when nothing is stored: the default geometry and language, an empty text, font size
    // 24, preset 0 and no filter.
    QTest::newRow("nothing stored")
        << Values{} << DefaultGeometry << defaultLanguage << QString() << 24 << 0 << QString();
    QTest::newRow("everything stored")
        << Values{{keys::WindowGeometry, fits},
                  {keys::Language, "en_US"},
                  {keys::PreviewLastText, "Hamburgefonstiv"},
                  {keys::PreviewFontSize, 36},
                  {keys::PreviewPresetIndex, 2},
                  {keys::PreviewLanguageFilter, "ja"}}
        << fits << "en_US" << "Hamburgefonstiv" << 36 << 2 << "ja";
    // A rectangle at 5000,5000 lies outside the 800 by 800 screen.
    QTest::newRow("place on no screen")
        << Values{{keys::WindowGeometry, QRect(5000, 5000, 700, 500)}} << DefaultGeometry
        << defaultLanguage << QString() << 24 << 0 << QString();
    // A width of 399 is one below the minimum width of 400.
    QTest::newRow("place smaller than the minimum")
        << Values{{keys::WindowGeometry, QRect(20, 30, 399, 500)}} << DefaultGeometry
        << defaultLanguage << QString() << 24 << 0 << QString();
    // A width of 801 is one over the screen's 800, though far under the maximum of 4000, so the
    // screen limit also applies.
    QTest::newRow("place larger than the screen")
        << Values{{keys::WindowGeometry, QRect(0, 0, 801, 500)}} << DefaultGeometry
        << defaultLanguage << QString() << 24 << 0 << QString();
    QTest::newRow("place that is no rectangle")
        << Values{{keys::WindowGeometry, "wide"}} << DefaultGeometry << defaultLanguage
        << QString() << 24 << 0 << QString();
    QTest::newRow("size that is no number")
        << Values{{keys::PreviewFontSize, "huge"}} << DefaultGeometry << defaultLanguage
        << QString() << 24 << 0 << QString();
    // Unlike the other wrong types, a preset that is no number loads as -1 rather than the 0 used
    // when nothing is stored.
    QTest::newRow("preset that is no number")
        << Values{{keys::PreviewPresetIndex, "second"}} << DefaultGeometry << defaultLanguage
        << QString() << 24 << -1 << QString();
    QTest::newRow("language filter that is no text")
        << Values{{keys::PreviewLanguageFilter, QStringList{"ja", "ko"}}} << DefaultGeometry
        << defaultLanguage << QString() << 24 << 0 << QString();
    QTest::newRow("language that is no text")
        << Values{{keys::Language, QStringList{"en_US", "zh_TW"}}} << DefaultGeometry
        << defaultLanguage << QString() << 24 << 0 << QString();
}

void tst_WindowSettings::load()
{
    QFETCH(Values, stored);
    QFETCH(QRect, geometry);
    QFETCH(QString, language);
    QFETCH(QString, lastText);
    QFETCH(int, fontSize);
    QFETCH(int, presetIndex);
    QFETCH(QString, languageFilter);
    // Precondition for every row, since the geometry rows are built against an 800 by 800 screen.
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(800, 800));

    store(stored);
    const WindowState state = WindowSettings::load(Minimum, Maximum);
    QCOMPARE(state.geometry, geometry);
    QCOMPARE(state.language, language);
    QCOMPARE(state.lastText, lastText);
    QCOMPARE(state.fontSize, fontSize);
    QCOMPARE(state.presetIndex, presetIndex);
    QCOMPARE(state.languageFilter, languageFilter);
}

// A section whose header a person wrote as a path ("[fonts\old]") sorts before the keys of its
// namesake, where QSettings looks them up first; the choice to install for all programs is read
// all the same.
void tst_WindowSettings::sectionNamedAsAPathHidesNoKey()
{
    // The settings folder may not exist yet in a fresh settings directory.
    QVERIFY(QDir().mkpath(QFileInfo(WindowSettings::path()).absolutePath()));
    QFile file(WindowSettings::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The doubled backslash in the C string writes one backslash into the file.
    file.write("[fonts\\a]\nz=3\n[fonts]\ninstallForAllPrograms=true\n");
    file.close();
    QVERIFY(WindowSettings::installsForAllPrograms());
}

// Any change makes QSettings rewrite the whole file, so an unchanged state writes nothing, and a
// value that another writer changed meanwhile is left alone unless this state changes it.
void tst_WindowSettings::saveWritesOnlyWhatChanged()
{
    WindowState state;
    state.geometry = QRect(20, 30, 700, 500);
    state.language = QStringLiteral("en_US");
    state.lastText = QStringLiteral("Sphinx");
    state.fontSize = 30;
    state.presetIndex = 1;
    state.languageFilter = QStringLiteral("ko");
    // The first save writes; the identical second one is reported as Unchanged.
    QCOMPARE(WindowSettings::save(state), WindowSettings::SaveOutcome::Written);
    QCOMPARE(WindowSettings::save(state), WindowSettings::SaveOutcome::Unchanged);

    const WindowState loaded = WindowSettings::load(Minimum, Maximum);
    QCOMPARE(loaded.geometry, state.geometry);
    QCOMPARE(loaded.lastText, state.lastText);
    QCOMPARE(loaded.fontSize, state.fontSize);
    QCOMPARE(loaded.presetIndex, state.presetIndex);
    QCOMPARE(loaded.languageFilter, state.languageFilter);

    const QDateTime written = QFileInfo(WindowSettings::path()).lastModified();
    // The 20 ms pause gives a rewrite a chance to show a later modification time.
    QTest::qWait(20);
    // A state read back from the file counts as unchanged, and the file is not touched.
    QCOMPARE(WindowSettings::save(loaded), WindowSettings::SaveOutcome::Unchanged);
    QCOMPARE(QFileInfo(WindowSettings::path()).lastModified(), written);

    // One changed field is enough for a write.
    state.fontSize = 31;
    QCOMPARE(WindowSettings::save(state), WindowSettings::SaveOutcome::Written);
    QCOMPARE(WindowSettings::load(Minimum, Maximum).fontSize, 31);
}

void tst_WindowSettings::saveToAFileThatCannotBeWrittenFails()
{
    // A non-empty directory stands where the settings file should be, so save() fails. It is
    // removed afterwards so later tests can write the file.
    QVERIFY(QDir().mkpath(WindowSettings::path() + QStringLiteral("/inside")));
    WindowState state;
    state.fontSize = 30;
    QCOMPARE(WindowSettings::save(state), WindowSettings::SaveOutcome::Failed);
    QVERIFY(QDir(WindowSettings::path()).removeRecursively());
}

void tst_WindowSettings::recordLanguage_data()
{
    // inWindowScope asks for the window file as well; blocked names which file is replaced by a
    // directory; ok, inLanguageFile and inWindowFile are the expected outcomes.
    QTest::addColumn<bool>("inWindowScope");
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("inLanguageFile");
    QTest::addColumn<bool>("inWindowFile");

    QTest::newRow("both scopes") << true << QString() << true << true << true;
    QTest::newRow("language scope only") << false << QString() << true << true << false;
    QTest::newRow("window scope cannot be written")
        << true << "window" << false << true << false;
    // When the language file fails, the window file is not written either, even though it was
    // asked for.
    QTest::newRow("language scope cannot be written")
        << true << "language" << false << false << false;
}

// The language is written at once, to the scope read first and the scope that decides, so that
// a process killed before it closes still starts in it; a failure names the file.
void tst_WindowSettings::recordLanguage()
{
    QFETCH(bool, inWindowScope);
    QFETCH(QString, blocked);
    QFETCH(bool, ok);
    QFETCH(bool, inLanguageFile);
    QFETCH(bool, inWindowFile);

    // The language file is a scope of its own, separate from the window's settings file.
    const QString languagePath =
        quillary::test::settingsFilePath(QString(keys::LanguageOrganization), QString(keys::LanguageApplication));
    const QString windowPath = WindowSettings::path();
    const QString blockedPath = blocked == QLatin1String("window")     ? windowPath
                                : blocked == QLatin1String("language") ? languagePath
                                                                       : QString();
    // The directory blocks that file, as in saveToAFileThatCannotBeWrittenFails.
    if (!blockedPath.isEmpty())
        QVERIFY(QDir().mkpath(blockedPath + QStringLiteral("/inside")));

    QString failedPath;
    QCOMPARE(WindowSettings::recordLanguage(QStringLiteral("zh_TW"), inWindowScope, &failedPath),
             ok);
    // failedPath names exactly the blocked file and stays empty when both writes succeed.
    QCOMPARE(failedPath, blockedPath);
    // The blocking directory is removed before the files are read, so the path can be read as a
    // file.
    if (!blockedPath.isEmpty())
        QVERIFY(QDir(blockedPath).removeRecursively());

    // Read from the file itself: QSettings keeps what it failed to write in memory, for every
    // later reader in this process.
    const auto recordedIn = [](const QString &path) {
        return fileContents(path).contains("language=zh_TW");
    };
    QCOMPARE(recordedIn(languagePath), inLanguageFile);
    QCOMPARE(recordedIn(windowPath), inWindowFile);
}

void tst_WindowSettings::noteWrite_data()
{
    // Each write as "ok", "fail" or "fail-quiet" (a failure while the window closes, when no
    // message box may open); asks: which of them earn the message box.
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QList<bool>>("asks");

    // ok, fail and fail-quiet are turned by noteWrite() below into its two flags; asks holds what
    // each call should return.
    QTest::newRow("writes that work") << QStringList{"ok", "ok"} << QList<bool>{false, false};
    QTest::newRow("first failure asks") << QStringList{"fail"} << QList<bool>{true};
    QTest::newRow("a lasting failure asks once")
        << QStringList{"fail", "fail", "fail"} << QList<bool>{true, false, false};
    // Worked case: fail asks, ok asks nothing, and the second fail asks nothing, because a run
    // shows the box once.
    QTest::newRow("once per run, even after a write that worked")
        << QStringList{"fail", "ok", "fail"} << QList<bool>{true, false, false};
    QTest::newRow("failure while closing asks nothing")
        << QStringList{"fail-quiet"} << QList<bool>{false};
    // Worked case: the quiet failure asks nothing, the following ok ends it, and the next ordinary
    // fail asks.
    QTest::newRow("after a quiet failure that ended, the next failure asks")
        << QStringList{"fail-quiet", "ok", "fail"} << QList<bool>{false, false, true};
}

void tst_WindowSettings::noteWrite()
{
    QFETCH(QStringList, writes);
    QFETCH(QList<bool>, asks);

    // A new WindowSettings for each row, so the rule of asking once per run starts over.
    WindowSettings settings;
    QList<bool> asked;
    for (const QString &write : std::as_const(writes))
        asked << settings.noteWrite(write == QLatin1String("ok"),
                                    write != QLatin1String("fail-quiet"));
    QCOMPARE(asked, asks);
}

QUILLARY_TEST_MAIN(tst_WindowSettings)
#include "tst_windowsettings.moc"
