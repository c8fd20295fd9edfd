#include "testsupport.h"

#include "core/settingsfile.h"
#include "core/settingskeys.h"
#include "mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QListWidget>
#include <QLabel>
#include <QRect>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

using namespace quillary::test;
namespace keys = quillary::settings;


namespace {

const QRect DefaultGeometry(100, 100, 960, 600);

} // namespace

// A settings file damaged by hand, by another program or by a crash: every key of both scopes
// with a value of the wrong type or out of range, a tag array that claims far more entries than
// it holds, language codes that name paths. Start-up must fall back to the defaults, keep every
// tag and favourite that can still be read, and the next close must write sound values back.
class tst_DamagedSettings : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void startsWithDefaults_data();
    void startsWithDefaults();
    void oversizedTagArrayKeepsItsEntries_data();
    void oversizedTagArrayKeepsItsEntries();
    void settingsFileThatIsAFolder();
    void unwritableSettingsAreToldAndRetried_data();
    void unwritableSettingsAreToldAndRetried();
    void serialisedDataIsMovedAside_data();
    void serialisedDataIsMovedAside();
};

// Each row damages one key (the file text is what the native format stores: "@Rect(...)",
// "@Variant(...)" and comma lists are QSettings' own notations for other types) and names what
// start-up must show. Untouched keys keep their defaults.
void tst_DamagedSettings::startsWithDefaults_data()
{
    QTest::addColumn<QByteArray>("windowScope");
    QTest::addColumn<QByteArray>("languageScope");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("presetIndex");
    QTest::addColumn<QString>("previewText");

    const QString zh = QStringLiteral("zh_CN");
    auto row = [&](const char *name, const QByteArray &general, const QByteArray &languageScope,
                   QRect geometry = DefaultGeometry, QString language = QStringLiteral("zh_CN"),
                   int fontSize = 24, int presetIndex = 0,
                   // null: the text of the current preset
                   QString previewText = QString()) {
        QTest::newRow(name) << (QByteArrayLiteral("[General]\n") + general) << languageScope
                            << geometry << language << fontSize << presetIndex << previewText;
    };

    // window/geometry
    row("geometry: not a rectangle", "window\\geometry=wide and tall\n", {});
    row("geometry: a list", "window\\geometry=1, 2, 3, 4\n", {});
    row("geometry: malformed rectangle", "window\\geometry=@Rect(1 2)\n", {});
    row("geometry: negative size", "window\\geometry=@Rect(10 10 -960 -600)\n", {});
    row("geometry: overflowing corner",
        "window\\geometry=@Rect(2147483647 2147483647 2147483647 2147483647)\n", {});
    row("geometry: far off every screen", "window\\geometry=@Rect(2000000000 -2000000000 960 600)\n",
        {});
    row("geometry: garbage variant", "window\\geometry=@Variant(\\0\\0\\0\\x7f\\xff\\xff)\n", {});
    row("geometry: byte array", "window\\geometry=@ByteArray(\\x1\\xd9\\xd0\\xcb)\n", {});

    // language, in the window scope (read last, so it decides)
    row("language: a list", "language=en_US, zh_TW\n", {});
    row("language: a rectangle", "language=@Rect(1 2 3 4)\n", {});
    row("language: garbage variant", "language=@Variant(\\0\\0\\0\\x7f)\n", {});
    row("language: climbs to a catalogue", "language=x/../../translations/lang_en_US\n", {},
        DefaultGeometry, QStringLiteral("x/../../translations/lang_en_US"));
    row("language: parent directories", "language=../../../../../../tmp/lang_en_US\n", {},
        DefaultGeometry, QStringLiteral("../../../../../../tmp/lang_en_US"));
    row("language: absolute path", "language=/usr/share/qt6/translations/qt_de\n", {},
        DefaultGeometry, QStringLiteral("/usr/share/qt6/translations/qt_de"));

    // language, in the scope of the recorded switch (read first; the window scope has none, so
    // the window falls back to "zh_CN" in the end)
    row("recorded language: climbs to a catalogue", {},
        "[General]\nlanguage=x/../../translations/lang_en_US\n");
    row("recorded language: a list", {}, "[General]\nlanguage=en_US, zh_TW\n");
    row("recorded language: a rectangle", {}, "[General]\nlanguage=@Rect(1 2 3 4)\n");

    // preview/lastText
    row("text: a rectangle", "preview\\lastText=@Rect(1 2 3 4)\n", {});
    row("text: garbage variant", "preview\\lastText=@Variant(\\0\\0\\0\\x7f\\0)\n", {});

    // preview/fontSize
    row("size: not a number", "preview\\fontSize=big\n", {});
    row("size: a fraction", "preview\\fontSize=24.5\n", {});
    row("size: beyond int", "preview\\fontSize=99999999999999999999\n", {});
    row("size: largest int", "preview\\fontSize=2147483647\n", {}, DefaultGeometry, zh, 120);
    row("size: smallest int", "preview\\fontSize=-2147483648\n", {}, DefaultGeometry, zh, 8);
    row("size: a rectangle", "preview\\fontSize=@Rect(1 2 3 4)\n", {});

    // preview/presetIndex, each with a stored text that survives only at index 0
    row("preset: past the end", "preview\\presetIndex=2147483647\npreview\\lastText=kept\n", {},
        DefaultGeometry, zh, 24, 0, QStringLiteral("kept"));
    row("preset: negative", "preview\\presetIndex=-2147483648\npreview\\lastText=kept\n", {},
        DefaultGeometry, zh, 24, 0, QStringLiteral("kept"));
    row("preset: a fraction", "preview\\presetIndex=1.5\npreview\\lastText=kept\n", {},
        DefaultGeometry, zh, 24, 0, QStringLiteral("kept"));
    row("preset: a list", "preview\\presetIndex=1, 2\npreview\\lastText=kept\n", {},
        DefaultGeometry, zh, 24, 0, QStringLiteral("kept"));

    // A file that is no settings file at all: random bytes, NULs, broken UTF-8, open sections.
    QByteArray noise;
    quint32 state = 20240101;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1664525u + 1013904223u;
        noise += char(state >> 24);
    }
    row("file of random bytes", noise + "\n[fontTags\n\xff\xfe=\xc3\n", {});

    // Everything at once.
    row("every key damaged",
        "window\\geometry=@Rect(1 2)\nlanguage=@Rect(1 2 3 4)\npreview\\lastText=@Rect(1 2 3 4)\n"
        "preview\\fontSize=big\npreview\\presetIndex=-7\nfavorites=@Rect(1 2 3 4)\n"
        "[fontTags]\nsize=oops\n1\\font=@Rect(1 2 3 4)\n",
        "[General]\nlanguage=../../..\n");

}

void tst_DamagedSettings::startsWithDefaults()
{
    QFETCH(QByteArray, windowScope);
    QFETCH(QByteArray, languageScope);
    QFETCH(QRect, geometry);
    QFETCH(QString, language);
    QFETCH(int, fontSize);
    QFETCH(int, presetIndex);
    QFETCH(QString, previewText);

    writeFile(settingsFilePath(QString(keys::Organization), QString(keys::Application)),
              windowScope);
    if (!languageScope.isEmpty())
        writeFile(settingsFilePath(QString(keys::LanguageOrganization),
                                   QString(keys::LanguageApplication)),
                  languageScope);

    {
        MainWindow w;
        QCOMPARE(w.geometry(), geometry);
        QCOMPARE(MainWindowTestAccess::currentLanguage(w), language);
        // Whatever the code, no catalogue but the source language's is in force.
        QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
        QCOMPARE(QCoreApplication::translate("MainWindow", "一键重置"), QStringLiteral("一键重置"));
        QCOMPARE(checkedLanguages(w),
                 language == QLatin1String("zh_CN") ? QStringList{language} : QStringList());
        QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), fontSize);
        auto *presets = child<QComboBox>(&w, "presetComboBox");
        QCOMPARE(presets->currentIndex(), presetIndex);
        QCOMPARE(child<QLineEdit>(&w, "textEdit")->text(),
                 previewText.isNull() ? presets->itemData(presetIndex).toString() : previewText);
        w.close();
    }

    // The close wrote every key back with a usable value.
    QSettings settings(QString(keys::Organization), QString(keys::Application));
    QCOMPARE(settings.value(keys::WindowGeometry).toRect(), geometry);
    QCOMPARE(settings.value(keys::Language).toString(), language);
    bool ok = false;
    QCOMPARE(settings.value(keys::PreviewFontSize).toInt(&ok), fontSize);
    QVERIFY(ok);
    QCOMPARE(settings.value(keys::PreviewPresetIndex).toInt(&ok), presetIndex);
    QVERIFY(ok);
}

void tst_DamagedSettings::oversizedTagArrayKeepsItsEntries_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<StringSet>("favorites");

    const QByteArray entries = "1\\font=Fixture Mono\n1\\tags=code, mono\n"
                               "3\\font=Fixture Sans\n3\\tags=body\n";
    const TagMap both{{"Fixture Mono", {"code", "mono"}}, {"Fixture Sans", {"body"}}};

    QTest::newRow("size far larger than its entries")
        << ("[fontTags]\nsize=2147483647\n" + entries) << both << StringSet();
    // QVariant wraps a number beyond int instead of refusing it; either way nothing hangs.
    QTest::newRow("size larger than int")
        << ("[fontTags]\nsize=99999999999\n" + entries) << both << StringSet();
    QTest::newRow("negative size") << ("[fontTags]\nsize=-3\n" + entries) << TagMap() << StringSet();
    QTest::newRow("size not a number")
        << ("[fontTags]\nsize=many\n" + entries) << TagMap() << StringSet();
    QTest::newRow("size cuts the entries")
        << ("[fontTags]\nsize=2\n" + entries) << TagMap{{"Fixture Mono", {"code", "mono"}}}
        << StringSet();
    QTest::newRow("entry numbers that are no numbers")
        << QByteArray("[fontTags]\nsize=2147483647\n1\\font=Fixture Mono\n1\\tags=kept\n"
                      "x\\font=Fixture Sans\nx\\tags=lost\n-1\\font=Fixture Tall\n-1\\tags=lost\n"
                      "0\\font=Fixture Tall\n0\\tags=lost\n")
        << TagMap{{"Fixture Mono", {"kept"}}} << StringSet();
    QTest::newRow("tags and favourites of the wrong type")
        << QByteArray("[General]\nfavorites=@Rect(1 2 3 4)\n"
                      "[fontTags]\nsize=2147483647\n1\\font=Fixture Mono\n1\\tags=@Rect(1 2 3 4)\n"
                      "2\\font=Fixture Sans\n2\\tags=single\n")
        << TagMap{{"Fixture Mono", {}}, {"Fixture Sans", {"single"}}} << StringSet();
    QTest::newRow("readable favourites beside a huge array")
        << ("[General]\nfavorites=Fixture Mono, Fixture Sans, Fixture Mono\n"
            "[fontTags]\nsize=2147483647\n" + entries)
        << both << StringSet{"Fixture Mono", "Fixture Sans"};
}

// The stored size is only a claim of the file: reading must follow the entries that are there
// (numbered from 1 up to that size), so a start-up with a damaged size neither hangs nor
// invents families.
void tst_DamagedSettings::oversizedTagArrayKeepsItsEntries()
{
    QFETCH(QByteArray, fileText);
    QFETCH(TagMap, tags);
    QFETCH(StringSet, favorites);

    writeFile(settingsFilePath(QString(keys::Organization), QString(keys::Application)), fileText);
    {
        MainWindow w;
        QCOMPARE(MainWindowTestAccess::fontTags(w), tags);
        QCOMPARE(MainWindowTestAccess::favoriteFonts(w), favorites);
        w.close();
    }

    // Closing writes nothing of the store that did not change: the next start reads the same.
    MainWindow again;
    QCOMPARE(MainWindowTestAccess::fontTags(again), tags);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(again), favorites);
}

// A folder where the settings file belongs can be neither read nor written: the window starts
// with the defaults and closes without harm, and the folder is left as it was.
void tst_DamagedSettings::settingsFileThatIsAFolder()
{
    const QString path = settingsFilePath(QString(keys::Organization), QString(keys::Application));
    QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    {
        MainWindow w;
        QCOMPARE(w.geometry(), DefaultGeometry);
        QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("zh_CN"));
        QCOMPARE(child<QSlider>(&w, "fontSizeSlider")->value(), 24);
        QVERIFY(MainWindowTestAccess::fontTags(w).isEmpty());
        QVERIFY(MainWindowTestAccess::favoriteFonts(w).isEmpty());
        w.close();
    }
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
}

void tst_DamagedSettings::unwritableSettingsAreToldAndRetried_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("settings file that is a folder") << QStringLiteral("folder");
    QTest::newRow("read-only settings folder") << QStringLiteral("read-only");
    QTest::newRow("full settings folder") << QStringLiteral("full");
}

// A write that does not reach the file is said in the header (where, and that the changes are
// kept), once in a message box, and tried again with the next edit, which then saves both.
void tst_DamagedSettings::unwritableSettingsAreToldAndRetried()
{
    QFETCH(QString, kind);
    const QString path = settingsFilePath(QString(keys::Organization), QString(keys::Application));
    const QString folder = QFileInfo(path).path();
    QVERIFY(QDir().mkpath(folder));

    // Root writes through any permission bits: a read-only folder takes a file system mounted
    // read-only, a full one a small file system filled up.
    struct Unmount
    {
        QString folder;
        ~Unmount()
        {
            if (!folder.isEmpty())
                QProcess::execute(QStringLiteral("umount"), {folder});
        }
    } unmount;
    const QString filler = folder + QStringLiteral("/filler");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        const QString options = kind == QLatin1String("full") ? QStringLiteral("size=32k")
                                                              : QStringLiteral("ro,size=64k");
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               options, QStringLiteral("tmpfs"), folder})
            != 0)
            QSKIP("this machine does not let the test mount a small file system");
        unmount.folder = folder;
        if (kind == QLatin1String("full")) {
            QFile file(filler);
            QVERIFY(file.open(QIODevice::WriteOnly));
            const QByteArray block(1024, 'x');
            while (file.write(block) == block.size() && file.flush()) {
            }
        }
    }

    MainWindow w;
    showExposed(&w);
    auto *list = child<QListWidget>(&w, "fontList");
    auto *header = child<QLabel>(&w, "state_abel");
    const auto favorite = [&](const QString &family) {
        list->setCurrentItem(familyItem(list, family));
        QTest::mouseClick(child<QPushButton>(&w, "favoriteButton"), Qt::LeftButton);
    };

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    favorite(QStringLiteral("Fixture Sans"));
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.seen().first().text.contains(path), qPrintable(answerer.seen().first().text));
    QVERIFY2(header->text().startsWith(QStringLiteral("无法保存设置")), qPrintable(header->text()));
    QVERIFY(header->text().contains(path));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(w), StringSet{"Fixture Sans"});

    // Still failing: said in the header again, but no second message box.
    favorite(QStringLiteral("Fixture Mono"));
    QTest::qWait(200);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(header->text().startsWith(QStringLiteral("无法保存设置")));
    QCOMPARE(MainWindowTestAccess::favoriteFonts(w), StringSet({"Fixture Sans", "Fixture Mono"}));

    // The folder can be written again: the next edit writes the earlier ones too.
    if (kind == QLatin1String("read-only")) {
        QCOMPARE(QProcess::execute(QStringLiteral("umount"), {folder}), 0);
        unmount.folder.clear();
    } else if (kind == QLatin1String("full")) {
        QVERIFY(QFile::remove(filler));
    } else {
        QVERIFY(QDir(path).removeRecursively());
    }
    favorite(QStringLiteral("Fixture Tall"));
    QVERIFY(!header->text().startsWith(QStringLiteral("无法保存设置")));
    QSettings settings(path, QSettings::IniFormat);
    const QStringList stored = settings.value(keys::Favorites).toStringList();
    QCOMPARE(StringSet(stored.cbegin(), stored.cend()),
             StringSet({"Fixture Sans", "Fixture Mono", "Fixture Tall"}));
    w.close();
}

void tst_DamagedSettings::serialisedDataIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("movedAside");

    // Found by fuzzing: the data of a polygon that claims more points than memory can hold.
    QTest::newRow("serialised polygon")
        << QByteArray("[General]\nfavorites=@Variant(\\0\\0\\0[General]2)\n") << true;
    QTest::newRow("serialised value after a list separator")
        << QByteArray("[fontTags]\n1\\tags=a, @Variant(\\0\\0\\0\\x7f)\n") << true;
    QTest::newRow("at sign written as an escape")
        << QByteArray("[window]\ngeometry=\\x40Variant(\\0)\n") << true;
    QTest::newRow("quotes inside the marker")
        << QByteArray("[window]\ngeometry=@\"Var\"iant(\\0)\n") << true;
    QTest::newRow("marker continued on the next line")
        << QByteArray("[window]\ngeometry=@Vari\\\n  ant(\\0)\n") << true;
    QTest::newRow("tags that only look like the marker, as QSettings writes them")
        << QByteArray("[fontTags]\n1\\font=@@Fixture At\n1\\tags=@@Invalid(), @@Variant(x), @@\n"
                      "size=1\n")
        << false;
    QTest::newRow("a word that ends in the marker's letters")
        << QByteArray("[General]\nfavorites=Invariant(Sans)\n") << false;
}

// QSettings reads "@Variant(...)" through QDataStream, which reserves memory for as many items
// as the data claims: such a file is moved aside before anything reads it.
void tst_DamagedSettings::serialisedDataIsMovedAside()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, movedAside);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("settings.conf"));
    writeFile(path, text);
    const quillary::SettingsFileCheck check = quillary::checkSettingsFile(path);
    QCOMPARE(check.outcome, movedAside ? quillary::SettingsFileCheck::MovedAside
                                       : quillary::SettingsFileCheck::Usable);
    QCOMPARE(QFileInfo::exists(path), !movedAside);
    if (movedAside) {
        QFile moved(check.movedTo);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), text);
    }
}

QUILLARY_TEST_MAIN(tst_DamagedSettings)
#include "tst_damagedsettings.moc"
