#include "testsupport.h"

#include "core/disabledfonts.h"
#include "mainwindow.h"
#include "window/familylist.h"
#include "window/propertyfilter.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QRawFont>

#include <memory>

using namespace quillary::test;

// Disabling families for every program from the window: the actions on the selected rows, the
// rule file they write, what a new fontconfig client then lists, the dimmed rows that stay, the
// question before a language loses its last family, a rule file that is not ours, and the
// doctor in the header menu.
class tst_DisableFonts : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void disableAndEnableThroughTheActions();
    void disabledFamilyKeepsItsRowAfterARestart();
    void collectionTakesItsOtherFamiliesAlong();
    void lastChineseFamilyAnsweredNoChangesNothing();
    void foreignRuleFileIsLeftAlone();
    void doctorOpensFromTheHeaderMenu();
    void windowFontMovesToAnEnabledFamily();
    void windowFontKeepsADisabledFaceWhenNoOtherWritesTheLanguage();
    void uninstallingADisabledFamilyRemovesItsRule();

private:
    static QString rulePath() { return quillary::disabledFontsRulePath(); }
    static QAction *action(MainWindow &window, const char *name);
    // The families a new fc-list process lists with this test's configuration.
    static QStringList listedByAnotherProcess();
    static QAction *forAllPrograms(MainWindow &window);
    static void uninstall(MainWindow &window, const QString &family);
};

void tst_DisableFonts::cleanup()
{
    QFile::remove(rulePath());
    quillary::reloadFontconfigConfiguration();
    clearSettings();
}

QAction *tst_DisableFonts::action(MainWindow &window, const char *name)
{
    return child<QAction>(&window, QString::fromLatin1(name));
}

QStringList tst_DisableFonts::listedByAnotherProcess()
{
    QProcess list;
    list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{family}\n")});
    if (!list.waitForFinished(30000) || list.exitCode() != 0) {
        failTest(QStringLiteral("fc-list did not run: %1").arg(list.errorString()));
        return {};
    }
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QAction *tst_DisableFonts::forAllPrograms(MainWindow &window)
{
    QMenu *menu = headerMenu(window);
    return child<QAction>(menu, QStringLiteral("installForAllProgramsAction"));
}

void tst_DisableFonts::uninstall(MainWindow &window, const QString &family)
{
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Yes);
    selectFamily(window, family);
    action(window, "uninstallAction")->trigger();
    checkAnswered(answerer);
}

void tst_DisableFonts::disableAndEnableThroughTheActions()
{
    const QString file = fixturePath("system/FixtureTall.ttf");
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    QVERIFY(listedByAnotherProcess().contains("Fixture Tall"));

    // Everything selected, then a search hides all rows but one: only the row that shows is
    // disabled, although the hidden ones stay selected.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(list->selectedItems().size(), list->count());
    child<QLineEdit>(&w, "searchEdit")->setText(QStringLiteral("Fixture Tall"));
    QCOMPARE(list->selectedItems().size(), list->count());
    action(w, "disableFontsAction")->trigger();
    QCOMPARE(statusText(w), QStringLiteral("已停用 1 个字体"));
    child<QLineEdit>(&w, "searchEdit")->clear();
    const QString rule = QString::fromUtf8(fileContents(rulePath()));
    QVERIFY2(rule.contains("<rejectfont>") && rule.contains("<glob>" + file + "</glob>"),
             qPrintable(rule));
    QVERIFY(!listedByAnotherProcess().contains("Fixture Tall"));
    QVERIFY(listedByAnotherProcess().contains("Fixture Sans"));

    // The row stays, with its plain name, dimmed and marked; the preview still has the face.
    QListWidgetItem *row = familyItem(list, QStringLiteral("Fixture Tall"));
    QCOMPARE(row->text(), QStringLiteral("Fixture Tall"));
    QVERIFY(row->data(quillary::DisabledFamilyRole).toBool());
    QCOMPARE(row->toolTip(), QStringLiteral("已对所有程序停用"));
    QVERIFY(row->foreground().color() != familyItem(list, "Fixture Sans")->foreground().color());
    QVERIFY(!row->icon().isNull());
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Fixture Tall")));

    // The property filter's entry shows only the disabled family, with its count, and
    // combines with the search; the language filter has no such entry.
    auto *filter = child<QComboBox>(&w, "propertyFilter");
    const int disabledEntry = filter->findData(quillary::DisabledFamiliesKey);
    QCOMPARE(disabledEntry, filter->count() - 1);
    QTRY_COMPARE_WITH_TIMEOUT(filter->itemText(disabledEntry), QStringLiteral("已停用 (1)"), 20000);
    filter->setCurrentIndex(disabledEntry);
    QCOMPARE(visibleFamilies(list), QStringList{"Fixture Tall"});
    QCOMPARE(statusText(w), QStringLiteral("显示 1 / %1 种字体").arg(list->count()));
    child<QLineEdit>(&w, "searchEdit")->setText(QStringLiteral("Fixture Sans"));
    QCOMPARE(visibleFamilies(list), QStringList());
    child<QLineEdit>(&w, "searchEdit")->clear();
    filter->setCurrentIndex(0);
    auto *languages = child<QComboBox>(&w, "languageFilter");
    QCOMPARE(languages->findText(QStringLiteral("已停用"), Qt::MatchStartsWith), -1);

    selectFamily(w, QStringLiteral("Fixture Tall"));
    action(w, "enableFontsAction")->trigger();
    QCOMPARE(statusText(w), QStringLiteral("已启用 1 个字体"));
    QVERIFY2(!QFileInfo::exists(rulePath()), "the last family enabled leaves no rule file");
    QVERIFY(listedByAnotherProcess().contains("Fixture Tall"));
    row = familyItem(list, QStringLiteral("Fixture Tall"));
    QVERIFY(!row->data(quillary::DisabledFamilyRole).toBool());
    QVERIFY(row->toolTip().isEmpty());
    QVERIFY(row->icon().isNull());
}

// Disabled families are invisible to fontconfig; the rule file brings their rows back.
void tst_DisableFonts::disabledFamilyKeepsItsRowAfterARestart()
{
    {
        MainWindow first;
        selectFamily(first, QStringLiteral("Fixture Even"));
        action(first, "disableFontsAction")->trigger();
        QCOMPARE(statusText(first), QStringLiteral("已停用 1 个字体"));
        auto *filter = child<QComboBox>(&first, "propertyFilter");
        filter->setCurrentIndex(filter->findData(quillary::DisabledFamiliesKey));
    }
    MainWindow w;
    auto *list = child<QListWidget>(&w, "fontList");
    QListWidgetItem *row = familyItem(list, QStringLiteral("Fixture Even"));
    QVERIFY(row->data(quillary::DisabledFamilyRole).toBool());
    QCOMPARE(row->toolTip(), QStringLiteral("已对所有程序停用"));
    QVERIFY(QFontDatabase::families().contains(QStringLiteral("Fixture Even")));

    // The entry chosen is kept with the property filter's setting, and Reset clears it.
    auto *filter = child<QComboBox>(&w, "propertyFilter");
    QCOMPARE(filter->currentData().toInt(), quillary::DisabledFamiliesKey);
    QCOMPARE(visibleFamilies(list), QStringList{"Fixture Even"});
    {
        DialogAnswerer answerer;
        answerer.answerMessageBox(QMessageBox::Yes);
        answerer.answerMessageBox(QMessageBox::Ok);
        QMetaObject::invokeMethod(&w, "onResetApplication");
        checkAnswered(answerer);
    }
    QCOMPARE(filter->currentIndex(), 0);
    QCOMPARE(visibleFamilies(list).size(), list->count());
    row = familyItem(list, QStringLiteral("Fixture Even"));
    QVERIFY2(row->data(quillary::DisabledFamilyRole).toBool(), "Reset enables nothing");

    // Several selected rows at once, one of them disabled: only that one is enabled.
    list->clearSelection();
    familyItem(list, QStringLiteral("Fixture Sans"))->setSelected(true);
    row->setSelected(true);
    action(w, "enableFontsAction")->trigger();
    QCOMPARE(statusText(w), QStringLiteral("已启用 1 个字体"));
    QVERIFY(!QFileInfo::exists(rulePath()));
}

// A collection file holds two families; rejecting the file turns off both, so the question
// names the other one, both rows are marked, and enabling either enables the file again.
void tst_DisableFonts::collectionTakesItsOtherFamiliesAlong()
{
    const QString one = QStringLiteral("Fixture Pair One");
    const QString two = QStringLiteral("Fixture Pair Two");
    MainWindow w;
    forAllPrograms(w)->setChecked(true);
    w.installFontFiles({fixturePath("install/FixturePair.ttc")});
    QVERIFY(listedByAnotherProcess().contains(two));
    auto *list = child<QListWidget>(&w, "fontList");
    selectFamily(w, one);

    DialogAnswerer answerer;
    QString question;
    answerer.answerWith([&question](QWidget *widget) {
        auto *box = qobject_cast<QMessageBox *>(widget);
        QVERIFY(box);
        question = box->text();
        QCOMPARE(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::Yes)->click();
    });
    action(w, "disableFontsAction")->trigger();
    checkAnswered(answerer);
    QCOMPARE(question, QStringLiteral("同一文件中的以下字体也会被停用: 'Fixture Pair Two'\n"
                                      "确定要停用吗？"));
    QCOMPARE(statusText(w), QStringLiteral("已停用 2 个字体"));
    const QStringList listed = listedByAnotherProcess();
    QVERIFY(!listed.contains(one) && !listed.contains(two));
    for (const QString &family : {one, two}) {
        QListWidgetItem *row = familyItem(list, family);
        QVERIFY2(row->data(quillary::DisabledFamilyRole).toBool(), qPrintable(family));
        QCOMPARE(row->toolTip(), QStringLiteral("已对所有程序停用"));
    }

    selectFamily(w, two);
    action(w, "enableFontsAction")->trigger();
    QCOMPARE(statusText(w), QStringLiteral("已启用 2 个字体"));
    QVERIFY(!QFileInfo::exists(rulePath()));
    QVERIFY(listedByAnotherProcess().contains(one));
    QVERIFY(!familyItem(list, one)->data(quillary::DisabledFamilyRole).toBool());
    uninstall(w, one);
}

void tst_DisableFonts::lastChineseFamilyAnsweredNoChangesNothing()
{
    // The one family of the test set that fontconfig counts as Chinese.
    const int id = QFontDatabase::addApplicationFont(fixturePath("coverage/FixtureChinese.ttf"));
    QVERIFY(id != -1);
    {
        MainWindow w;
        auto *list = child<QListWidget>(&w, "fontList");
        selectFamily(w, QStringLiteral("Fixture Chinese"));
        const QString before = statusText(w);

        DialogAnswerer answerer;
        bool noIsDefault = false;
        answerer.answerWith([&noIsDefault](QWidget *widget) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            QVERIFY(box);
            noIsDefault = static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
            QVERIFY(box->text().contains(QStringLiteral("简体中文")));
            box->button(QMessageBox::No)->click();
        });
        action(w, "disableFontsAction")->trigger();
        checkAnswered(answerer);
        QVERIFY(noIsDefault);
        QVERIFY(!QFileInfo::exists(rulePath()));
        QCOMPARE(statusText(w), before);
        QVERIFY(!familyItem(list, QStringLiteral("Fixture Chinese"))
                     ->data(quillary::DisabledFamilyRole)
                     .toBool());
    }
    QFontDatabase::removeApplicationFont(id);
}

void tst_DisableFonts::foreignRuleFileIsLeftAlone()
{
    const QByteArray foreign = "<?xml version=\"1.0\"?>\n<fontconfig><!-- mine --></fontconfig>\n";
    writeFile(rulePath(), foreign);
    MainWindow w;
    selectFamily(w, QStringLiteral("Fixture Tall"));

    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    action(w, "disableFontsAction")->trigger();
    checkAnswered(answerer);
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY2(answerer.seen().first().text.contains(QStringLiteral("不是本程序写的")),
             qPrintable(answerer.seen().first().text));
    QVERIFY(answerer.seen().first().text.contains(rulePath()));
    QCOMPARE(fileContents(rulePath()), foreign);
    QVERIFY(listedByAnotherProcess().contains("Fixture Tall"));
    QVERIFY(!familyItem(child<QListWidget>(&w, "fontList"), QStringLiteral("Fixture Tall"))
                 ->data(quillary::DisabledFamilyRole)
                 .toBool());
}

void tst_DisableFonts::doctorOpensFromTheHeaderMenu()
{
    MainWindow w;
    QMenu *menu = headerMenu(w);
    QAction *doctor = nullptr;
    for (QAction *entry : menu->actions()) {
        if (entry->objectName() == QLatin1String("fontDoctorAction"))
            doctor = entry;
    }
    QVERIFY(doctor);
    QCOMPARE(doctor->text(), QStringLiteral("字体体检…"));

    DialogAnswerer answerer;
    QString opened;
    answerer.answerWith([&opened](QWidget *widget) {
        opened = widget->objectName();
        static_cast<QDialog *>(widget)->reject();
    });
    doctor->trigger();
    checkAnswered(answerer);
    QCOMPARE(opened, QStringLiteral("fontDoctorDialog"));

    // Its text follows the interface language.
    for (QAction *entry : headerMenu(w)->actions()) {
        if (entry->text() == QLatin1String("English"))
            entry->trigger();
    }
    QCOMPARE(action(w, "fontDoctorAction")->text(), QStringLiteral("Font Doctor…"));
    QCOMPARE(action(w, "disableFontsAction")->text(), QStringLiteral("Disable for All Programs"));
}

// The window font's own family disabled: the window takes another face among the enabled
// families rather than keep the disabled one's files, which are registered only for previews.
void tst_DisableFonts::windowFontMovesToAnEnabledFamily()
{
    const QFont before = QGuiApplication::font();
    {
        MainWindow w;
        // A second family with Chinese glyphs, seen by fontconfig itself.
        forAllPrograms(w)->setChecked(true);
        w.installFontFiles({fixturePath("coverage/FixtureChinese.ttf")});
        QVERIFY(!quillary::fontFilesOfFamily(QStringLiteral("Fixture Chinese")).isEmpty());
        const QString face = QFontInfo(QGuiApplication::font()).family();
        QVERIFY2(QRawFont::fromFont(QGuiApplication::font()).supportsCharacter(U'中'),
                 qPrintable(face));
        selectFamily(w, face);
        action(w, "disableFontsAction")->trigger();
        QVERIFY2(QFileInfo::exists(rulePath()), qPrintable(statusText(w)));
        const QString now = QFontInfo(QGuiApplication::font()).family();
        QVERIFY2(now != face, qPrintable(now));
        QVERIFY(QRawFont::fromFont(QGuiApplication::font()).supportsCharacter(U'中'));
        uninstall(w, QStringLiteral("Fixture Chinese"));
    }
    QGuiApplication::setFont(before);
}

// The user disabled the only family with Chinese glyphs (and said Yes): the next window still
// draws its Chinese texts with that family's own file rather than through the toolkit's glyph
// fallback, which checks every family against every other.
void tst_DisableFonts::windowFontKeepsADisabledFaceWhenNoOtherWritesTheLanguage()
{
    const QFont before = QGuiApplication::font();
    const QString file = fixturePath("system/FixtureCJK.ttf");
    QCOMPARE(quillary::disableFamilies({{"Fixture CJK", {file}}}).problem,
             quillary::RuleFileProblem::None);
    quillary::reloadFontconfigConfiguration();
    QGuiApplication::setFont(QFont(QStringLiteral("Fixture Sans")));
    {
        MainWindow w;
        QCOMPARE(QFontInfo(QGuiApplication::font()).family(), QStringLiteral("Fixture CJK"));
        QVERIFY(QRawFont::fromFont(QGuiApplication::font()).supportsCharacter(U'中'));
        QVERIFY(familyItem(child<QListWidget>(&w, "fontList"), QStringLiteral("Fixture CJK"))
                    ->data(quillary::DisabledFamilyRole)
                    .toBool());
    }
    QGuiApplication::setFont(before);
}

// Installed for every program, then disabled: uninstalling takes its rule too, so that no rule
// is left behind for a file that is gone.
void tst_DisableFonts::uninstallingADisabledFamilyRemovesItsRule()
{
    MainWindow w;
    forAllPrograms(w)->setChecked(true);
    w.installFontFiles({fixturePath("install/FixtureInstallB.ttf")});
    selectFamily(w, QStringLiteral("Fixture Install B"));
    action(w, "disableFontsAction")->trigger();
    QCOMPARE(statusText(w), QStringLiteral("已停用 1 个字体"));
    QVERIFY(QFileInfo::exists(rulePath()));

    uninstall(w, QStringLiteral("Fixture Install B"));
    QCOMPARE(statusText(w), QStringLiteral("字体已卸载"));
    QVERIFY2(!QFileInfo::exists(rulePath()), fileContents(rulePath()).constData());
    QVERIFY(rowTexts(w).indexOf(QStringLiteral("Fixture Install B")) < 0);
}

// The fixture fonts, the user's font folder of the temporary home (where fonts installed for
// every program go; named by its path, since prefix="xdg" would add the machine's data folders
// too) and the user's own rules, with caches of its own.
int main(int argc, char *argv[])
{
    prepareEnvironment();
    const QString home = homePath();
    const QString config = home + QStringLiteral("/fonts.conf");
    writeFile(config,
              QStringLiteral("<?xml version=\"1.0\"?>\n"
                             "<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                             "<fontconfig>\n"
                             "  <dir>%1</dir>\n"
                             "  <dir>%2</dir>\n"
                             "  <cachedir>%3</cachedir>\n"
                             "  <cachedir>%4</cachedir>\n"
                             "  <config><rescan><int>0</int></rescan></config>\n"
                             "  <include ignore_missing=\"yes\" prefix=\"xdg\">fontconfig/conf.d</include>\n"
                             "</fontconfig>\n")
                  .arg(fixturePath(QStringLiteral("system")),
                       QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/fonts"),
                       home + QStringLiteral("/cache/fontconfig"),
                       fixturePath(QStringLiteral("fccache")))
                  .toUtf8());
    qputenv("FONTCONFIG_FILE", QFile::encodeName(config));

    QApplication app(argc, argv);
    tst_DisableFonts testObject;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&testObject, argc, argv);
}
#include "tst_disablefonts.moc"
