#include "testsupport.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "mainwindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

using namespace quillary::test;

// Favourites and tags edited through the real window, and the store they are kept in: read at
// start-up, written after every edit and again on close and destruction.
class tst_Tags : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void toggleFavoriteTwice();
    void toggleWithoutCurrentRowDoesNothing();
    void doubleClickTogglesLikeButton();

    void addTag_data();
    void addTag();
    void emptyOrCancelledTagChangesNothing_data();
    void emptyOrCancelledTagChangesNothing();
    void addTagWithoutCurrentRowWarns();
    void englishTexts();

    void editReachesDiskWhileWindowLives_data();
    void editReachesDiskWhileWindowLives();
    void storeSurvivesRestart();
    void loadMarksFavorites();
    void editDropsStaleEntries();
    void closeAndDestructionWriteNothingUnchanged();
    void tagLongerThanTheLimitIsRefusedWithAReason();
    void longStoredTagIsShownShortenedAndKeptWhole();

private:
    static QString storePath();
    // Writes the store as an earlier run would have left it.
    // The store as it is on disk right now, read from a copy of the settings file so that
    // nothing cached inside this process can stand in for the file.
    quillary::TagStore storeOnDisk();
    static void doubleClick(QWidget *widget, const QPoint &pos);

    QTemporaryDir m_copies;
    int m_copyCount = 0;
};

QString tst_Tags::storePath()
{
    return settingsFilePath(quillary::settings::Organization, quillary::settings::Application);
}

quillary::TagStore tst_Tags::storeOnDisk()
{
    if (!QFile::exists(storePath()))
        return {};
    const QString copy = m_copies.filePath(QStringLiteral("store-%1.conf").arg(++m_copyCount));
    if (!QFile::copy(storePath(), copy))
        failTest(QStringLiteral("cannot copy the settings file"));
    QSettings settings(copy, QSettings::IniFormat);
    return quillary::readTagStore(settings);
}

// What a user's double-click delivers: a full click, then the double-click press and its
// release. The view only reports a double-click on the row its first press landed on.
void tst_Tags::doubleClick(QWidget *widget, const QPoint &pos)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

void tst_Tags::toggleFavoriteTwice()
{
    MainWindow window;
    auto *status = child<QLabel>(&window, "state_abel");
    auto *button = child<QPushButton>(&window, "favoriteButton");
    QListWidgetItem *item = selectFamily(window, "Fixture Sans");
    QVERIFY(item);
    auto *info = child<QTextEdit>(&window, "infoTextEdit");
    MainWindowTestAccess::updateFontInfo(window, "Fixture Sans");
    const QString panel = info->toPlainText();
    QVERIFY(panel.startsWith(QStringLiteral("字体家族: Fixture Sans\n")));
    info->clear();

    QTest::mouseClick(button, Qt::LeftButton);
    // Rebuilt for the family, and the same as before: the favourite mark is not part of it.
    QCOMPARE(info->toPlainText(), panel);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Sans"});
    QCOMPARE(status->text(), QStringLiteral("已添加到收藏: Fixture Sans"));
    QCOMPARE(item->foreground().color(), QColor(Qt::blue));
    QVERIFY(!item->icon().isNull());
    QCOMPARE(storeOnDisk().favorites, StringSet{"Fixture Sans"});

    info->clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(info->toPlainText(), panel);
    QVERIFY(MainWindowTestAccess::favoriteFonts(window).isEmpty());
    QCOMPARE(status->text(), QStringLiteral("已从收藏中移除: Fixture Sans"));
    QCOMPARE(item->foreground().color(), QColor(Qt::black));
    QVERIFY(item->icon().isNull());
    QVERIFY(storeOnDisk().favorites.isEmpty());

    // Only the current row was touched.
    auto *list = child<QListWidget>(&window, "fontList");
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->foreground().color(), QColor(Qt::black));
}

void tst_Tags::toggleWithoutCurrentRowDoesNothing()
{
    seedTagStore({{"Fixture Mono", {"code"}}}, {"Fixture Mono"});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *status = child<QLabel>(&window, "state_abel");
    list->setCurrentItem(nullptr);
    QVERIFY(!list->currentItem());
    const QString statusBefore = status->text();

    // Armed but never used: a dialog opened by the click would take this answer.
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, "favoriteButton"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 1);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Mono"});
    QCOMPARE(status->text(), statusBefore);
    QCOMPARE(storeOnDisk().favorites, StringSet{"Fixture Mono"});
}

void tst_Tags::doubleClickTogglesLikeButton()
{
    MainWindow window;
    showExposed(&window);
    auto *list = child<QListWidget>(&window, "fontList");
    auto *status = child<QLabel>(&window, "state_abel");

    // The current row is another family: the double-clicked row is the one toggled.
    QVERIFY(selectFamily(window, "Fixture Mono"));
    QListWidgetItem *tall = familyItem(list, "Fixture Tall");
    QVERIFY(tall);
    list->scrollToItem(tall);
    const QPoint centre = list->visualItemRect(tall).center();

    doubleClick(list->viewport(), centre);
    QCOMPARE(list->currentItem(), tall);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Tall"});
    QCOMPARE(status->text(), QStringLiteral("已添加到收藏: Fixture Tall"));
    QCOMPARE(tall->foreground().color(), QColor(Qt::blue));
    QCOMPARE(storeOnDisk().favorites, StringSet{"Fixture Tall"});

    // The button on the same row undoes it, and a second double-click does it again.
    QTest::mouseClick(child<QPushButton>(&window, "favoriteButton"), Qt::LeftButton);
    QVERIFY(MainWindowTestAccess::favoriteFonts(window).isEmpty());
    QCOMPARE(tall->foreground().color(), QColor(Qt::black));

    doubleClick(list->viewport(), centre);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Tall"});
    doubleClick(list->viewport(), centre);
    QVERIFY(MainWindowTestAccess::favoriteFonts(window).isEmpty());
    QCOMPARE(status->text(), QStringLiteral("已从收藏中移除: Fixture Tall"));
    QVERIFY(storeOnDisk().favorites.isEmpty());
}

void tst_Tags::addTag_data()
{
    QTest::addColumn<TagMap>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<StringSet>("expected");

    const TagMap none;
    QTest::newRow("first tag creates the family's entry") << none << "body" << StringSet{"body"};
    QTest::newRow("tag made of blanks") << none << "   " << StringSet{"   "};
    QTest::newRow("blanks around a word are kept") << none << " heading " << StringSet{" heading "};
    QTest::newRow("differs only in case")
        << TagMap{{"Fixture Sans", {"Bold"}}} << "bold" << StringSet{"Bold", "bold"};
    QTest::newRow("existing tag again changes nothing")
        << TagMap{{"Fixture Sans", {"Bold"}}} << "Bold" << StringSet{"Bold"};
    QTest::newRow("entry with an empty set") << TagMap{{"Fixture Sans", {}}} << "x" << StringSet{"x"};
    QTest::newRow("placeholders in the tag stay as typed")
        << none << "%2 and %1" << StringSet{"%2 and %1"};
    QTest::newRow("punctuation and CJK") << none << QString::fromUtf8("标题, \"大\"; a=b")
                                         << StringSet{QString::fromUtf8("标题, \"大\"; a=b")};
}

void tst_Tags::addTag()
{
    QFETCH(TagMap, stored);
    QFETCH(QString, typed);
    QFETCH(StringSet, expected);

    // Another family's tags must come through every save untouched.
    stored.insert("Fixture Mono", {"code"});
    seedTagStore(stored, {});
    MainWindow window;
    QVERIFY(selectFamily(window, "Fixture Sans"));
    // Emptied so that the refresh shows even when the tag was there already.
    auto *info = child<QTextEdit>(&window, "infoTextEdit");
    info->clear();

    DialogAnswerer answerer;
    answerer.answerInput(typed);
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    const QString told = differenceFromOneDialog(
        answerer, QStringLiteral("添加标签"), QStringLiteral("请输入标签名称:"), QMessageBox::NoIcon);
    QVERIFY2(told.isEmpty(), qPrintable(told));

    TagMap expectedMap = stored;
    expectedMap.insert("Fixture Sans", expected);
    QCOMPARE(MainWindowTestAccess::fontTags(window), expectedMap);
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(),
             QStringLiteral("已为 'Fixture Sans' 添加标签: ") + typed);
    QCOMPARE(storeOnDisk().tags, expectedMap);

    // The panel lists the family's tags in the set's own order.
    const QSet<QString> held = MainWindowTestAccess::fontTags(window).value("Fixture Sans");
    const QStringList infoLines = info->toPlainText().split('\n');
    QCOMPARE(infoLines.value(0), QStringLiteral("字体家族: Fixture Sans"));
    QVERIFY2(infoLines.contains(QStringLiteral("标签: ") + QStringList(held.cbegin(), held.cend()).join(", ")),
             qPrintable(info->toPlainText()));
}

void tst_Tags::emptyOrCancelledTagChangesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");

    QTest::newRow("confirmed empty") << "" << true;
    QTest::newRow("cancelled with text typed") << "typed then cancelled" << false;
    QTest::newRow("cancelled empty") << "" << false;
}

void tst_Tags::emptyOrCancelledTagChangesNothing()
{
    QFETCH(QString, typed);
    QFETCH(bool, accept);

    const TagMap stored{{"Fixture Mono", {"code"}}};
    seedTagStore(stored, {});
    MainWindow window;
    QVERIFY(selectFamily(window, "Fixture Sans"));
    auto *status = child<QLabel>(&window, "state_abel");
    const QString statusBefore = status->text();

    DialogAnswerer answerer;
    answerer.answerInput(typed, accept);
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.errors().isEmpty());

    QCOMPARE(MainWindowTestAccess::fontTags(window), stored);
    QCOMPARE(status->text(), statusBefore);
    QCOMPARE(storeOnDisk().tags, stored);
}

void tst_Tags::addTagWithoutCurrentRowWarns()
{
    MainWindow window;
    clearCurrentFamily(window);
    const QString statusBefore = child<QLabel>(&window, "state_abel")->text();

    const QString told = differenceFromNoFamilyWarning(window, QStringLiteral("addTagButton"));
    QVERIFY2(told.isEmpty(), qPrintable(told));

    QVERIFY(MainWindowTestAccess::fontTags(window).isEmpty());
    QCOMPARE(child<QLabel>(&window, "state_abel")->text(), statusBefore);
}

void tst_Tags::englishTexts()
{
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope,
                           quillary::settings::Organization, quillary::settings::Application);
        settings.setValue(quillary::settings::Language, QStringLiteral("en_US"));
    }
    MainWindow window;
    QCOMPARE(MainWindowTestAccess::currentLanguage(window), QStringLiteral("en_US"));
    auto *status = child<QLabel>(&window, "state_abel");
    QVERIFY(selectFamily(window, "Fixture Sans"));

    QTest::mouseClick(child<QPushButton>(&window, "favoriteButton"), Qt::LeftButton);
    QCOMPARE(status->text(), QStringLiteral("Added to favorites: Fixture Sans"));
    QTest::mouseClick(child<QPushButton>(&window, "favoriteButton"), Qt::LeftButton);
    QCOMPARE(status->text(), QStringLiteral("Removed from favorites: Fixture Sans"));

    DialogAnswerer answerer;
    answerer.answerInput("Body");
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QCOMPARE(status->text(), QStringLiteral("Added tag for 'Fixture Sans': Body"));

    child<QListWidget>(&window, "fontList")->setCurrentItem(nullptr);
    answerer.answerMessageBox(QMessageBox::Ok);
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);

    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join('\n')));
    QCOMPARE(answerer.seen().size(), 2);
    QCOMPARE(answerer.seen().at(0).title, QStringLiteral("Add Tag"));
    QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Please enter tag name:"));
    QCOMPARE(answerer.seen().at(1).title, QStringLiteral("Warning"));
    QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Please select a font first"));
}

void tst_Tags::editReachesDiskWhileWindowLives_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("favourite button") << "favoriteButton";
    QTest::newRow("add tag") << "addTagButton";
}

// A process that is killed, crashes or ends with the session never closes its window; the edit
// must already be in the settings file by then.
void tst_Tags::editReachesDiskWhileWindowLives()
{
    QFETCH(QString, edit);

    auto first = std::make_unique<MainWindow>();
    QVERIFY(selectFamily(*first, "Fixture Even"));
    DialogAnswerer answerer;
    if (edit == "addTagButton")
        answerer.answerInput("kept");
    QTest::mouseClick(child<QPushButton>(first.get(), edit), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);
    QVERIFY(answerer.errors().isEmpty());

    const TagMap expectedTags = edit == "addTagButton" ? TagMap{{"Fixture Even", {"kept"}}} : TagMap();
    const StringSet expectedFavorites =
        edit == "favoriteButton" ? StringSet{"Fixture Even"} : StringSet();
    const quillary::TagStore onDisk = storeOnDisk();
    QCOMPARE(onDisk.tags, expectedTags);
    QCOMPARE(onDisk.favorites, expectedFavorites);

    // A second run started now, with the first still alive, finds the edit.
    MainWindow second;
    QCOMPARE(MainWindowTestAccess::fontTags(second), expectedTags);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(second), expectedFavorites);
}

void tst_Tags::storeSurvivesRestart()
{
    const TagMap tags{{"Fixture Mono", {"code", "Code", "CODE"}},
                      {"Fixture Sans", {" ", "   ", "body "}},
                      {"Gone Family", {"from an earlier run"}},
                      {"Fixture Tall", {}},
                      {QString::fromUtf8("测试字体"), {QString::fromUtf8("标题")}}};
    const StringSet favorites{"Fixture Mono", "Gone Family", QString::fromUtf8("测试字体")};
    // Families without a row, such as one the database no longer reports, cannot be reached
    // through the list: they are in the store as an earlier run left it.
    seedTagStore(tags, favorites);
    {
        MainWindow first;
        QVERIFY(selectFamily(first, "Fixture Latin"));
        DialogAnswerer answerer;
        answerer.answerInput("added by hand");
        QTest::mouseClick(child<QPushButton>(&first, "addTagButton"), Qt::LeftButton);
        QTRY_COMPARE(answerer.pending(), 0);
        first.close();
    }

    TagMap expected = tags;
    expected.insert("Fixture Latin", {"added by hand"});
    MainWindow second;
    QCOMPARE(MainWindowTestAccess::fontTags(second), expected);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(second), favorites);

    // And once more through a run that only reads and closes.
    second.close();
    MainWindow third;
    QCOMPARE(MainWindowTestAccess::fontTags(third), expected);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(third), favorites);
}

void tst_Tags::loadMarksFavorites()
{
    seedTagStore({}, {"Fixture Mono", "Zeta Fixture", "Gone Family"});
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    int marked = 0;
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem *item = list->item(row);
        const bool favorite = item->text() == "Fixture Mono" || item->text() == "Zeta Fixture";
        QCOMPARE(item->foreground().color(), favorite ? QColor(Qt::blue) : QColor(Qt::black));
        QCOMPARE(item->icon().isNull(), !favorite);
        marked += favorite;
    }
    QCOMPARE(marked, 2);
}

// A store left by an older run may carry entries beyond its size; the first tag edit removes
// them, so that no later entry brings one back.
void tst_Tags::editDropsStaleEntries()
{
    QFile file(storePath());
    QVERIFY(QDir().mkpath(QFileInfo(storePath()).path()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nfavorites=@Invalid()\n\n"
               "[fontTags]\n1\\font=Fixture Mono\n1\\tags=code\n"
               "2\\font=Stale Family\n2\\tags=stale\n3\\font=Older Family\n3\\tags=older\n"
               "size=1\n");
    file.close();

    MainWindow window;
    QCOMPARE(MainWindowTestAccess::fontTags(window), TagMap({{"Fixture Mono", {"code"}}}));
    QVERIFY(selectFamily(window, "Fixture Sans"));
    DialogAnswerer answerer;
    answerer.answerInput("new");
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(!text.contains("Stale Family"), text.constData());
    QVERIFY2(!text.contains("Older Family"), text.constData());
    QCOMPARE(storeOnDisk().tags, TagMap({{"Fixture Mono", {"code"}}, {"Fixture Sans", {"new"}}}));
}

// Every edit is written when it is made; closing and destruction write nothing of the store that
// did not change, so they never undo what another instance saved meanwhile.
void tst_Tags::closeAndDestructionWriteNothingUnchanged()
{
    seedTagStore({{"Fixture Mono", {"old"}}}, {"Fixture Mono"});
    {
        MainWindow window;
        QCOMPARE(MainWindowTestAccess::favoriteFonts(window), StringSet{"Fixture Mono"});
        // Another instance's edits, written while this window runs.
        seedTagStore({{"Fixture Mono", {"old"}}, {"Fixture Sans", {"elsewhere"}}},
                  {"Fixture Mono", "Fixture Sans"});
        window.close();
        QCOMPARE(storeOnDisk().tags.value("Fixture Sans"), StringSet{"elsewhere"});
        QCOMPARE(storeOnDisk().favorites, StringSet({"Fixture Mono", "Fixture Sans"}));
        seedTagStore({}, {});
    }
    QVERIFY(storeOnDisk().tags.isEmpty());
    QVERIFY(storeOnDisk().favorites.isEmpty());
}

// The dialog takes 200 characters; one more disables OK and the label says why, instead of the
// text being cut without a word.
void tst_Tags::tagLongerThanTheLimitIsRefusedWithAReason()
{
    MainWindow window;
    QVERIFY(selectFamily(window, "Fixture Mono"));
    const QString longest(200, QLatin1Char('a'));
    bool okEnabledWhenTooLong = true;
    bool okEnabledAtTheLimit = false;
    QString reason;
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *widget) {
        auto *dialog = qobject_cast<QInputDialog *>(widget);
        auto *edit = widget->findChild<QLineEdit *>();
        QPushButton *ok = nullptr;
        if (auto *buttons = widget->findChild<QDialogButtonBox *>())
            ok = buttons->button(QDialogButtonBox::Ok);
        if (!dialog || !edit || !ok) {
            static_cast<QDialog *>(widget)->reject();
            return;
        }
        edit->setText(longest + QLatin1Char('b'));
        okEnabledWhenTooLong = ok->isEnabled();
        reason = dialog->labelText();
        edit->setText(longest);
        okEnabledAtTheLimit = ok->isEnabled();
        ok->click();
    });
    QTest::mouseClick(child<QPushButton>(&window, "addTagButton"), Qt::LeftButton);
    QTRY_COMPARE(answerer.pending(), 0);

    QVERIFY(!okEnabledWhenTooLong);
    QVERIFY2(reason.contains(QStringLiteral("200")), qPrintable(reason));
    QVERIFY(okEnabledAtTheLimit);
    QCOMPARE(MainWindowTestAccess::fontTags(window).value("Fixture Mono"), StringSet{longest});
    QCOMPARE(storeOnDisk().tags.value("Fixture Mono"), StringSet{longest});
}

// A longer tag read from the settings stays whole in the store and is shown cut to 200
// characters ending in "…": laid out whole, 200,000 characters without a space froze the window
// for seconds on every selection.
void tst_Tags::longStoredTagIsShownShortenedAndKeptWhole()
{
    const QString huge(200000, QLatin1Char('x'));
    seedTagStore({{"Fixture Mono", {huge, "short"}}}, {});
    MainWindow window;
    QListWidgetItem *item = selectFamily(window, "Fixture Mono");
    QVERIFY(item);
    emit child<QListWidget>(&window, "fontList")->itemClicked(item);

    const QString info = child<QTextEdit>(&window, "infoTextEdit")->toPlainText();
    const QString shown = QString(199, QLatin1Char('x')) + QChar(0x2026);
    QVERIFY2(info.contains(shown), qPrintable(info.left(400)));
    QVERIFY(!info.contains(QString(200, QLatin1Char('x'))));
    QVERIFY(info.contains(QStringLiteral("short")));
    QVERIFY(info.size() < 2000);
    QCOMPARE(MainWindowTestAccess::fontTags(window).value("Fixture Mono"),
             StringSet({huge, "short"}));

    window.close();
    QCOMPARE(storeOnDisk().tags.value("Fixture Mono"), StringSet({huge, "short"}));
}

QUILLARY_TEST_MAIN(tst_Tags)
#include "tst_tags.moc"
