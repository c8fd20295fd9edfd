/*
 * Tests how the main window picks, applies and records its interface language: the rules for valid
 * language codes, the names of the program's and Qt's catalogues, the language at first start and
 * after a restart, and what happens when a stored code has no catalogue or is rejected. Each test
 * builds a MainWindow and drives it through the checkable language entries of its header menu,
 * using switchLanguage. The settings are read and written directly through two QSettings scopes: a
 * language scope and the window's own scope. WarningLog captures the warnings written during
 * window construction so that tests can count the missing-catalogue messages.
 */
#include "testsupport.h"

#include "core/language.h"
#include "core/settingskeys.h"
#include "mainwindow.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSlider>

using namespace quillary::test;
namespace keys = quillary::settings;

namespace {

// Collects the warnings the program writes while a test runs, and passes every message on to
// the test framework's own handler.
class WarningLog
{
public:
    WarningLog()
    {
        // The pointer is set before the handler is installed, so handle can record every message
        // from the moment it starts receiving them.
        s_current = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog()
    {
        // The previous handler is restored before the pointer is cleared, so no message reaches
        // handle after this log is gone.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    // Prefix match over the recorded warnings, kept in the order they arrived; an empty prefix
    // returns them all.
    QStringList matching(const QString &start) const
    {
        QStringList found;
        for (const QString &message : m_warnings)
            if (message.startsWith(start))
                found << message;
        return found;
    }

private:
    // Only QtWarningMsg is recorded, but every type is passed on to the handler that was installed
    // before. When no log is current, the message is dropped.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current) {
            if (type == QtWarningMsg)
                s_current->m_warnings << message;
            if (s_current->m_previous)
                s_current->m_previous(type, context, message);
        }
    }

    // One pointer is shared by the whole program, so only the most recently constructed log
    // receives messages.
    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    QStringList m_warnings;
};

// Reads the language key from the given organisation/application scope. A missing key gives an
// empty string, which tests use to show that nothing was written.
QString storedLanguage(const QString &organisation, const QString &application)
{
    QSettings settings(organisation, application);
    return settings.value(keys::Language).toString();
}

void storeLanguage(const QString &organisation, const QString &application, const QString &code)
{
    QSettings settings(organisation, application);
    settings.setValue(keys::Language, code);
    // The value is synced so that a MainWindow constructed afterwards, reading through its own
    // QSettings object, sees it.
    settings.sync();
}

// Only checkable actions are matched, so that a non-language action carrying the same data is
// never returned. Returns null if there is no header menu or no entry has this code.
QAction *languageEntry(const MainWindow &window, const QString &code)
{
    QMenu *menu = headerMenu(window);
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions())
        if (action->isCheckable() && action->data().toString() == code)
            return action;
    return nullptr;
}

// Separators are skipped, so the indexes of the list count visible entries only. Unlike
// languageEntry, this assumes the header menu exists.
QStringList menuTexts(const MainWindow &window)
{
    QStringList texts;
    for (QAction *action : headerMenu(window)->actions())
        if (!action->isSeparator())
            texts << action->text();
    return texts;
}

void switchLanguage(MainWindow &window, const QString &code)
{
    QAction *entry = languageEntry(window, code);
    // On failure QVERIFY2 returns from this void function, so trigger is never called on a null
    // entry. The message names the missing code.
    QVERIFY2(entry, qPrintable(code));
    entry->trigger();
}

// Prefix of the warning for a missing catalogue; the full message appends a space and the quoted
// catalogue path.
const QString NotFound = QStringLiteral("Translation file not found:");

// Expected texts by object name ("window" for the window title).
using Texts = QMap<QString, QString>;

} // namespace

// QtTest runs each slot in turn, and each foo_data slot supplies the rows for foo.
class tst_Language : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void validCodes_data();
    void validCodes();
    void cataloguePaths_data();
    void cataloguePaths();

    void firstStartIsSimplifiedChinese();
    void switchingRetranslatesTheWindow_data();
    void switchingRetranslatesTheWindow();
    void switchingResetsPreviewTextAndSizeLabel();
    void switchingToTheSameLanguageRunsAgain();
    void switchIsRecordedAtOnce();
    void restartRestoresTheLanguageSavedOnClose();
    void qtCatalogueFollowsTheLanguage();
    void unknownStoredLanguageStaysInSourceTexts();
    void hostileStoredLanguageIsAMissingCatalogue_data();
    void hostileStoredLanguageIsAMissingCatalogue();
};

void tst_Language::validCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("valid");

    // The accepted rows contain only ASCII letters and underscores. Each rejected row is empty or
    // holds some other character, for example the digit in "zh_CN2" or the newline in "zh_CN\n".
    QTest::newRow("simplified Chinese") << "zh_CN" << true;
    QTest::newRow("traditional Chinese") << "zh_TW" << true;
    QTest::newRow("English") << "en_US" << true;
    QTest::newRow("letters only") << "fr" << true;
    QTest::newRow("underscores only") << "__" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("slash") << "zh/CN" << false;
    QTest::newRow("backslash") << "zh\\CN" << false;
    QTest::newRow("parent directory") << ".." << false;
    QTest::newRow("climbs out of the folder") << "x/../../translations/lang_en_US" << false;
    QTest::newRow("hyphen") << "zh-CN" << false;
    QTest::newRow("digit") << "zh_CN2" << false;
    QTest::newRow("blank") << "zh CN" << false;
    QTest::newRow("trailing newline") << "zh_CN\n" << false;
    QTest::newRow("percent marker") << "%1" << false;
    QTest::newRow("colon") << ":zh_CN" << false;
    QTest::newRow("non-ASCII letters") << "中文" << false;
    QTest::newRow("accented letter") << "fr_FÉ" << false;
}

void tst_Language::validCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, valid);
    QCOMPARE(quillary::language::isValidCode(code), valid);
    // qtCatalogueName must return an empty string exactly for the invalid codes, so no Qt
    // catalogue name is built from a rejected code.
    QCOMPARE(quillary::language::qtCatalogueName(code).isEmpty(), !valid);
}

void tst_Language::cataloguePaths_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("qtName");

    QTest::newRow("simplified Chinese")
        << "zh_CN" << ":/translations/lang_zh_CN.qm" << "qt_zh_CN";
    QTest::newRow("English") << "en_US" << ":/translations/lang_en_US.qm" << "qt_en_US";
    QTest::newRow("unknown but valid") << "fr_FR" << ":/translations/lang_fr_FR.qm" << "qt_fr_FR";
    // cataloguePath joins the code unchecked: "../x" gives ":/translations/lang_../x.qm", which
    // keeps the code visible in the warning. qtCatalogueName still returns empty for it.
    QTest::newRow("invalid code still named for the warning")
        << "../x" << ":/translations/lang_../x.qm" << "";
}

void tst_Language::cataloguePaths()
{
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QString, qtName);
    QCOMPARE(quillary::language::cataloguePath(code), path);
    QCOMPARE(quillary::language::qtCatalogueName(code), qtName);
}

// With no stored settings, the window starts in zh_CN, only that menu entry is checked, and no
// catalogue warning appears.
void tst_Language::firstStartIsSimplifiedChinese()
{
    WarningLog log;
    MainWindow w;
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("zh_CN"));
    QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
    QCOMPARE(checkedLanguages(w), QStringList{QStringLiteral("zh_CN")});
    // Start-up reads the language and never writes it.
    QCOMPARE(storedLanguage(QString(keys::LanguageOrganization), QString(keys::LanguageApplication)),
             QString());
    // Neither the missing-catalogue warning nor the load-failure warning may occur for the
    // built-in zh_CN catalogue.
    QVERIFY(log.matching(NotFound).isEmpty());
    QVERIFY(log.matching(QStringLiteral("Failed to load translation file:")).isEmpty());
}

void tst_Language::switchingRetranslatesTheWindow_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<Texts>("texts");
    QTest::addColumn<QStringList>("menu");

    // Keys are object names, with "window" standing for the window title. fontSizeLabel shows 24
    // because these rows never move the slider.
    Texts english{
        {"window", "Advanced Font Manager"},
        {"title_label", "Quillary"},
        {"groupBox", "Font List"},
        {"groupBox_2", "Font Preview"},
        {"searchEdit", "Search fonts or tags..."},
        {"installButton", "Install Font"},
        {"uninstallButton", "Uninstall Font"},
        {"favoriteButton", "Favorites"},
        {"addTagButton", "Add Tag"},
        {"compareButton", "Compare Fonts"},
        {"exportButton", "Export List"},
        {"exportFilesButton", "Export Files"},
        {"charMapButton", "Character Map"},
        {"filterTagButton", "Filter by Tag"},
        {"similarFontsButton", "Find Similar"},
        {"label", "Preview Text:"},
        {"presetComboBox", "Preset Text Templates"},
        {"fontSizeLabel", "Size: 24"},
    };
    Texts traditional{
        {"window", "高級字體管理器"},
        {"title_label", "羽墨坊"},
        {"groupBox", "字體列表"},
        {"groupBox_2", "字體預覽"},
        {"searchEdit", "搜尋字體或標籤..."},
        {"installButton", "安裝字體"},
        {"uninstallButton", "卸載字體"},
        {"favoriteButton", "收藏"},
        {"addTagButton", "添加標籤"},
        {"compareButton", "比較字體"},
        {"exportButton", "匯出列表"},
        {"exportFilesButton", "匯出檔案"},
        {"charMapButton", "字元對應"},
        {"filterTagButton", "按標籤篩選"},
        {"similarFontsButton", "尋找相似"},
        {"label", "預覽文字:"},
        {"presetComboBox", "預設文字範本"},
        {"fontSizeLabel", "字號: 24"},
    };
    Texts simplified{
        {"window", "高级字体管理器"},
        {"title_label", "羽墨坊"},
        {"groupBox", "字体列表"},
        {"groupBox_2", "字体预览"},
        {"searchEdit", "搜索字体或标签..."},
        {"installButton", "安装字体"},
        {"uninstallButton", "卸载字体"},
        {"favoriteButton", "收藏"},
        {"addTagButton", "添加标签"},
        {"compareButton", "比较字体"},
        {"exportButton", "导出列表"},
        {"exportFilesButton", "导出文件"},
        {"charMapButton", "字符映射"},
        {"filterTagButton", "按标签筛选"},
        {"similarFontsButton", "查找相似"},
        {"label", "预览文本:"},
        {"presetComboBox", "预设文本模板"},
        {"fontSizeLabel", "字号: 24"},
    };

    // The three language entries come first and show each language in its own name, so they are
    // the same in every row. The other entries follow in the current language.
    const QStringList names{"简体中文", "繁體中文", "English"};
    QTest::newRow("English") << "en_US" << english
                             << names + QStringList{"Install for All My Programs",
                                                    "Show Names in Their Own Font",
                                                    "Disable for All Programs", "Enable",
                                                    "Font Doctor…", "Save Filter as Collection…",
                                                    "Edit Collection…", "Rename Collection…",
                                                    "Delete Collection", "Export Collection…",
                                                    "Import Collection…", "Export Specimen PDF…",
                                                    "Reset", "About Quillary"};
    QTest::newRow("traditional Chinese")
        << "zh_TW" << traditional
        << names + QStringList{"為所有程式安裝", "以字型本身顯示名稱", "停用", "啟用", "字型體檢…",
                               "將目前篩選存為字體集…", "編輯字體集…", "重新命名字體集…",
                               "刪除字體集", "匯出字體集…", "匯入字體集…", "匯出字型樣張…",
                               "一鍵重置", "關於羽墨坊"};
    QTest::newRow("back to simplified Chinese")
        << "zh_CN" << simplified
        << names + QStringList{"为所有程序安装", "以字体本身显示名称", "停用", "启用", "字体体检…",
                               "将当前筛选存为字体集…", "编辑字体集…", "重命名字体集…",
                               "删除字体集", "导出字体集…", "导入字体集…", "导出字体样张…",
                               "一键重置", "关于羽墨坊"};
}

void tst_Language::switchingRetranslatesTheWindow()
{
    QFETCH(QString, code);
    QFETCH(Texts, texts);
    QFETCH(QStringList, menu);

    MainWindow w;
    // Start from another language, so that every row really switches.
    switchLanguage(w, code == QLatin1String("en_US") ? QStringLiteral("zh_TW")
                                                     : QStringLiteral("en_US"));
    // Switching twice means the texts below come from a real retranslation, not from the window's
    // starting state.
    switchLanguage(w, code);

    QCOMPARE(MainWindowTestAccess::currentLanguage(w), code);
    QCOMPARE(w.windowTitle(), texts.value("window"));
    QCOMPARE(child<QLabel>(&w, "title_label")->text(), texts.value("title_label"));
    QCOMPARE(child<QGroupBox>(&w, "groupBox")->title(), texts.value("groupBox"));
    QCOMPARE(child<QGroupBox>(&w, "groupBox_2")->title(), texts.value("groupBox_2"));
    QCOMPARE(child<QLineEdit>(&w, "searchEdit")->placeholderText(), texts.value("searchEdit"));
    // Each const char* name converts to the QString key used by the Texts map.
    for (const char *button : {"installButton", "uninstallButton", "favoriteButton", "addTagButton",
                               "compareButton", "exportButton", "exportFilesButton",
                               "charMapButton", "filterTagButton", "similarFontsButton"})
        QCOMPARE(child<QPushButton>(&w, button)->text(), texts.value(button));
    QCOMPARE(child<QLabel>(&w, "label")->text(), texts.value("label"));
    // The preset combo box carries its translated text in its tool tip, not in a label.
    QCOMPARE(child<QComboBox>(&w, "presetComboBox")->toolTip(), texts.value("presetComboBox"));
    QCOMPARE(child<QLabel>(&w, "fontSizeLabel")->text(), texts.value("fontSizeLabel"));

    QCOMPARE(menuTexts(w), menu);
    // After the switch, exactly one language entry is checked: the new one.
    QCOMPARE(checkedLanguages(w), QStringList{code});
}

// The form puts back its own sample text and size label; the refilled presets then replace the
// sample text with the first preset's, while the slider keeps the size the user chose and the
// label, in the new language, names that size.
void tst_Language::switchingResetsPreviewTextAndSizeLabel()
{
    MainWindow w;
    auto *slider = child<QSlider>(&w, "fontSizeSlider");
    auto *text = child<QLineEdit>(&w, "textEdit");
    auto *presets = child<QComboBox>(&w, "presetComboBox");
    auto *sizeLabel = child<QLabel>(&w, "fontSizeLabel");

    // 60 differs from the starting 24, so the label after the switch can only come from the slider
    // value.
    slider->setValue(60);
    // Index 2 is chosen so that the reset to index 0 after the switch is observable.
    presets->setCurrentIndex(2);
    text->setText(QStringLiteral("typed by the user"));
    // Before the switch, the label already follows the slider in the starting language.
    QCOMPARE(sizeLabel->text(), QStringLiteral("字号: 60"));

    switchLanguage(w, QStringLiteral("en_US"));

    QCOMPARE(slider->value(), 60);
    QCOMPARE(sizeLabel->text(), QStringLiteral("Size: 60"));
    QCOMPARE(presets->currentIndex(), 0);
    QCOMPARE(presets->itemText(0), QStringLiteral("Default Preview Text"));
    QCOMPARE(text->text(),
             QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\nabcdefghijklmnopqrstuvwxyz\n0123456789\n"
                            "Chinese font preview effect"));
}

// Triggering the entry of the current language (zh_CN at first start) still performs a full
// switch: it builds a new header menu, resets the list selection and rewrites the status label.
void tst_Language::switchingToTheSameLanguageRunsAgain()
{
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    auto *status = child<QLabel>(&w, "state_abel");
    // At least two fonts are needed so that selecting the last row differs from the row 0 expected
    // afterwards.
    QVERIFY(list->count() > 1);

    // A QPointer becomes null when its menu is deleted, which lets the test observe that the old
    // menu is disposed of.
    QPointer<QMenu> before = headerMenu(w);
    list->setCurrentRow(list->count() - 1);
    status->setText(QStringLiteral("something else"));

    switchLanguage(w, QStringLiteral("zh_CN"));

    // A different pointer shows that the menu was rebuilt, not merely retranslated in place.
    QVERIFY(headerMenu(w) != before.data());
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(status->text().startsWith(QStringLiteral("已加载 ")));
    // The replaced menu goes once control is back in the event loop.
    QTRY_VERIFY(before.isNull());
}

void tst_Language::switchIsRecordedAtOnce()
{
    // The language scope, separate from the window's Organization/Application scope.
    const QString org(keys::LanguageOrganization);
    const QString app(keys::LanguageApplication);
    MainWindow w;
    switchLanguage(w, QStringLiteral("zh_TW"));
    // Each switch writes the code to the language scope immediately, without waiting for the
    // window to close.
    QCOMPARE(storedLanguage(org, app), QStringLiteral("zh_TW"));
    switchLanguage(w, QStringLiteral("en_US"));
    QCOMPARE(storedLanguage(org, app), QStringLiteral("en_US"));
    // The window's own scope, which decides at the next start, is written at once too: a
    // process that is killed instead of closed keeps the language chosen.
    QCOMPARE(storedLanguage(QString(keys::Organization), QString(keys::Application)),
             QStringLiteral("en_US"));
}

// The language scope is loaded first, the window's scope last, and the last one decides; start-up
// writes neither.
void tst_Language::restartRestoresTheLanguageSavedOnClose()
{
    {
        // The first window switches to English and closes; its destruction at the closing brace
        // ends the session.
        MainWindow w;
        switchLanguage(w, QStringLiteral("en_US"));
        w.close();
    }
    {
        MainWindow w;
        // The next start reads en_US back from the settings.
        QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("en_US"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Advanced Font Manager"));
    }

    // Gives the language scope a different code from the window's scope, so the test can show
    // which scope decides.
    storeLanguage(QString(keys::LanguageOrganization), QString(keys::LanguageApplication),
                  QStringLiteral("zh_TW"));
    {
        MainWindow w;
        // The window's scope, holding en_US, wins over zh_TW in the language scope.
        QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("en_US"));
        QCOMPARE(checkedLanguages(w), QStringList{QStringLiteral("en_US")});
    }
    // The zh_TW written above survives the start-up unchanged, showing that start-up writes
    // nothing.
    QCOMPARE(storedLanguage(QString(keys::LanguageOrganization), QString(keys::LanguageApplication)),
             QStringLiteral("zh_TW"));
}

// Qt's own texts (standard buttons and dialogs) come from Qt's catalogue of the same language,
// and a switch replaces the previous one instead of stacking on it.
void tst_Language::qtCatalogueFollowsTheLanguage()
{
    // The lambda translates on each call, so it reflects whichever translators are installed at
    // that moment.
    const auto ok = [] { return QCoreApplication::translate("QPlatformTheme", "OK"); };
    MainWindow w;
    // The message describes the missing system package that this test needs.
    QVERIFY2(ok() == QStringLiteral("确定"),
             "Qt's own catalogues are missing (Debian package qt6-translations-l10n)");

    switchLanguage(w, QStringLiteral("zh_TW"));
    QCOMPARE(ok(), QStringLiteral("確定"));

    switchLanguage(w, QStringLiteral("en_US"));
    // English yields Qt's untranslated source text, so the traditional Chinese Qt catalogue was
    // removed, not kept beneath the new one.
    QCOMPARE(ok(), QStringLiteral("OK"));

    switchLanguage(w, QStringLiteral("zh_CN"));
    QCOMPARE(ok(), QStringLiteral("确定"));
}

void tst_Language::unknownStoredLanguageStaysInSourceTexts()
{
    // fr_FR passes isValidCode but has no catalogue in the resources, so loading it fails.
    storeLanguage(QString(keys::Organization), QString(keys::Application), QStringLiteral("fr_FR"));
    const QString warning = NotFound + QStringLiteral(" \":/translations/lang_fr_FR.qm\"");
    {
        WarningLog log;
        MainWindow w;
        // Exactly one missing-catalogue warning is expected, naming the fr_FR path.
        QCOMPARE(log.matching(NotFound), QStringList{warning});
        // The unknown code is still kept as the current language, even though nothing was loaded.
        QCOMPARE(MainWindowTestAccess::currentLanguage(w), QStringLiteral("fr_FR"));
        // No menu entry carries fr_FR, so none is checked.
        QVERIFY(checkedLanguages(w).isEmpty());
        QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
        // Index 15 is the Reset entry: 3 language names come first, then it is the thirteenth of
        // the other entries. It shows the source text because no catalogue was loaded.
        QCOMPARE(menuTexts(w).at(15), QStringLiteral("一键重置"));
        // A failed load does not write the language scope.
        QCOMPARE(storedLanguage(QString(keys::LanguageOrganization),
                                QString(keys::LanguageApplication)),
                 QString());
    }
    // Start-up recorded nothing, so the next start again loads the code once.
    {
        WarningLog log;
        MainWindow w;
        QCOMPARE(log.matching(NotFound), QStringList{warning});
        QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
    }
}

void tst_Language::hostileStoredLanguageIsAMissingCatalogue_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("pathExists");
    // The resource system resolves "..", so this path really names the English catalogue.
    QTest::newRow("climbs to the English catalogue") << "x/../../translations/lang_en_US" << true;
    // After the ".." segments resolve, this path names no resource, so the catalogue path does not
    // exist.
    QTest::newRow("parent directories") << "../../../../etc/passwd" << false;
    // An empty code gives ":/translations/lang_.qm", which does not exist.
    QTest::newRow("empty") << "" << false;
}

void tst_Language::hostileStoredLanguageIsAMissingCatalogue()
{
    QFETCH(QString, code);
    QFETCH(bool, pathExists);
    // This first checks whether the built path exists, so the row whose path does exist still
    // shows the code being treated as a missing catalogue below.
    QCOMPARE(QFile::exists(quillary::language::cataloguePath(code)), pathExists);
    storeLanguage(QString(keys::Organization), QString(keys::Application), code);

    WarningLog log;
    MainWindow w;
    // Every row, including the one whose path exists, expects exactly one missing-catalogue
    // warning.
    QCOMPARE(log.matching(NotFound).size(), 1);
    QCOMPARE(MainWindowTestAccess::currentLanguage(w), code);
    QCOMPARE(w.windowTitle(), QStringLiteral("高级字体管理器"));
    QVERIFY(checkedLanguages(w).isEmpty());
    // Translating a source text returns it unchanged, so no loaded translator supplies the
    // window's texts.
    QCOMPARE(QCoreApplication::translate("MainWindow", "一键重置"), QStringLiteral("一键重置"));
}

// The moc output is included after this because tst_Language declares Q_OBJECT inside this source
// file.
QUILLARY_TEST_MAIN(tst_Language)
#include "tst_language.moc"
