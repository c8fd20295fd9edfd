#include "testsupport.h"

#include "core/familytags.h"
#include "core/tagstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>

using namespace quillary;
using namespace quillary::test;

// The tag and favourite store without a window: real settings files in the test's temporary
// home, two stores on one file standing in for two running instances.
class tst_FamilyTags : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void cleanup();

    void edit_data();
    void edit();
    void saveWritesOnlyTheDifference();
    void stateSetWithoutSaveIsWrittenByTheNextSave();
    void twoStoresSeeEachOthersEdits();
    void unwrittenEditsStayOnTopOfAReload();
    void failedWriteIsRetried_data();
    void failedWriteIsRetried();
    void clearEmptiesFileAndMemory();

private:
    QString freshPath();
    // The store as a reader that never saw the file before finds it.
    TagStore storedAt(const QString &path);
    static void seed(const QString &path, const TagStore &store);

    int m_files = 0;
    TmpfsMounts m_mounts;
};

enum class Edit { AddTag, RemoveTag, Favorite, Unfavorite, Forget };
Q_DECLARE_METATYPE(Edit)

void tst_FamilyTags::cleanup()
{
    m_mounts.unmountAll();
}

QString tst_FamilyTags::freshPath()
{
    const QString folder = homePath() + QStringLiteral("/tags-%1").arg(++m_files);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder + QStringLiteral("/store.conf");
}

TagStore tst_FamilyTags::storedAt(const QString &path)
{
    // QSettings keeps files it has read in memory for the whole process: a copy under a new
    // name is read from disk.
    const QString copy = homePath() + QStringLiteral("/copy-%1.conf").arg(++m_files);
    QFile::remove(copy);
    if (QFileInfo(path).isFile() && !QFile::copy(path, copy))
        failTest(QStringLiteral("cannot copy ") + path);
    QSettings settings(copy, QSettings::IniFormat);
    return readTagStore(settings);
}

void tst_FamilyTags::seed(const QString &path, const TagStore &store)
{
    QSettings settings(path, QSettings::IniFormat);
    writeTagStore(settings, store.tags, store.favorites);
}

void tst_FamilyTags::edit_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<bool>("result");
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<StringSet>("favorites");

    // Every row starts from: Fixture Mono {code, wide}, Fixture Sans {ui}; favourite Fixture Sans.
    QTest::newRow("tag of a new family")
        << Edit::AddTag << "Fixture Tall" << "poster" << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}},
                  {"Fixture Tall", {"poster"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("second tag of a family")
        << Edit::AddTag << "Fixture Sans" << "body" << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui", "body"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("tag differing only in case is another tag")
        << Edit::AddTag << "Fixture Sans" << "UI" << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui", "UI"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("tag already there")
        << Edit::AddTag << "Fixture Sans" << "ui" << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("one of two tags removed")
        << Edit::RemoveTag << "Fixture Mono" << "wide" << true
        << TagMap{{"Fixture Mono", {"code"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("last tag removed drops the family")
        << Edit::RemoveTag << "Fixture Sans" << "ui" << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}} << StringSet{"Fixture Sans"};
    QTest::newRow("removing a tag the family lacks")
        << Edit::RemoveTag << "Fixture Mono" << "ui" << false
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("removing a tag of an untagged family")
        << Edit::RemoveTag << "Fixture Tall" << "ui" << false
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans"};
    QTest::newRow("favourite added")
        << Edit::Favorite << "Fixture Mono" << QString() << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans", "Fixture Mono"};
    QTest::newRow("favourite removed")
        << Edit::Unfavorite << "Fixture Sans" << QString() << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}} << StringSet{};
    QTest::newRow("favourite family forgotten")
        << Edit::Forget << "Fixture Sans" << QString() << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}} << StringSet{};
    QTest::newRow("tagged family forgotten")
        << Edit::Forget << "Fixture Mono" << QString() << true
        << TagMap{{"Fixture Sans", {"ui"}}} << StringSet{"Fixture Sans"};
    QTest::newRow("unknown family forgotten")
        << Edit::Forget << "Fixture Tall" << QString() << true
        << TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}}
        << StringSet{"Fixture Sans"};
}

// Each edit is on disk when the call returns, and memory and disk agree.
void tst_FamilyTags::edit()
{
    QFETCH(Edit, edit);
    QFETCH(QString, family);
    QFETCH(QString, tag);
    QFETCH(bool, result);
    QFETCH(TagMap, tags);
    QFETCH(StringSet, favorites);

    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code", "wide"}}, {"Fixture Sans", {"ui"}}},
                StringSet{"Fixture Sans"}});
    FamilyTags store;
    store.open(path);
    QVERIFY(store.isOpen());
    QCOMPARE(store.settingsPath(), path);
    QSignalSpy finished(&store, &FamilyTags::saveFinished);

    bool done = false;
    switch (edit) {
    case Edit::AddTag: done = store.addTag(family, tag); break;
    case Edit::RemoveTag: done = store.removeTag(family, tag); break;
    case Edit::Favorite: done = store.setFavorite(family, true); break;
    case Edit::Unfavorite: done = store.setFavorite(family, false); break;
    case Edit::Forget: done = store.forget(family); break;
    }
    QCOMPARE(done, result);
    QCOMPARE(store.tags(), tags);
    QCOMPARE(store.favorites(), favorites);
    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags, tags);
    QCOMPARE(stored.favorites, favorites);
    // Only a save that had something to write reports.
    for (const QList<QVariant> &call : std::as_const(finished))
        QCOMPARE(call.first().toBool(), true);
    QVERIFY(finished.size() <= 1);
}

// What another writer put into the file since this store read it stays: a save writes the
// families and favourites this store changed, not its whole memory.
void tst_FamilyTags::saveWritesOnlyTheDifference()
{
    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{"Fixture Mono"}});
    FamilyTags store;
    store.open(path);
    seed(path, {TagMap{{"Fixture Mono", {"code", "grid"}}, {"Fixture Tall", {"poster"}}},
                StringSet{"Fixture Mono", "Fixture Tall"}});

    QVERIFY(store.addTag(QStringLiteral("Fixture Sans"), QStringLiteral("ui")));
    QVERIFY(store.setFavorite(QStringLiteral("Fixture Sans"), true));

    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags, (TagMap{{"Fixture Mono", {"code", "grid"}},
                                  {"Fixture Tall", {"poster"}},
                                  {"Fixture Sans", {"ui"}}}));
    QCOMPARE(stored.favorites, (StringSet{"Fixture Mono", "Fixture Tall", "Fixture Sans"}));
    // The save brought the other writer's favourites along.
    QCOMPARE(store.favorites(), stored.favorites);
}

void tst_FamilyTags::stateSetWithoutSaveIsWrittenByTheNextSave()
{
    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{}});
    FamilyTags store;
    store.open(path);
    QSignalSpy finished(&store, &FamilyTags::saveFinished);

    store.setTags(TagMap{{"Fixture Sans", {"ui"}}});
    store.setFavorites(StringSet{"Fixture Sans"});
    QCOMPARE(storedAt(path).tags, (TagMap{{"Fixture Mono", {"code"}}}));
    QVERIFY(finished.isEmpty());

    QVERIFY(store.save());
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), true);
    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags, (TagMap{{"Fixture Sans", {"ui"}}}));
    QCOMPARE(stored.favorites, StringSet{"Fixture Sans"});

    // Nothing left to write: no write, no report.
    QVERIFY(store.save());
    QCOMPARE(finished.size(), 1);
}

// Two running instances on one file: each sees the other's edits through reloaded(), and no
// save of one undoes an edit of the other.
void tst_FamilyTags::twoStoresSeeEachOthersEdits()
{
    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{}});
    FamilyTags first;
    FamilyTags second;
    first.open(path);
    second.open(path);
    QSignalSpy firstReloaded(&first, &FamilyTags::reloaded);
    QSignalSpy secondReloaded(&second, &FamilyTags::reloaded);

    QVERIFY(first.addTag(QStringLiteral("Fixture Sans"), QStringLiteral("ui")));
    QTRY_VERIFY(secondReloaded.size() >= 1);
    QCOMPARE(second.tags(), (TagMap{{"Fixture Mono", {"code"}}, {"Fixture Sans", {"ui"}}}));

    QVERIFY(second.setFavorite(QStringLiteral("Fixture Mono"), true));
    QVERIFY(second.removeTag(QStringLiteral("Fixture Mono"), QStringLiteral("code")));
    QTRY_VERIFY(firstReloaded.size() >= 1);
    QTRY_COMPARE(first.favorites(), StringSet{"Fixture Mono"});
    QTRY_COMPARE(first.tags(), (TagMap{{"Fixture Sans", {"ui"}}}));

    // The first one's next edit keeps the second one's.
    QVERIFY(first.addTag(QStringLiteral("Fixture Tall"), QStringLiteral("poster")));
    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags, (TagMap{{"Fixture Sans", {"ui"}}, {"Fixture Tall", {"poster"}}}));
    QCOMPARE(stored.favorites, StringSet{"Fixture Mono"});
    // A store's own writes are not taken for another's.
    QTest::qWait(300);
    const qsizetype reloadsBefore = firstReloaded.size();
    QVERIFY(first.setFavorite(QStringLiteral("Fixture Tall"), true));
    QTest::qWait(300);
    QCOMPARE(firstReloaded.size(), reloadsBefore);
    QTRY_COMPARE(second.favorites(), (StringSet{"Fixture Mono", "Fixture Tall"}));
}

// An edit that is not written yet survives another instance's edit, and the next save writes
// it without undoing the other one.
void tst_FamilyTags::unwrittenEditsStayOnTopOfAReload()
{
    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{"Fixture Mono"}});
    FamilyTags first;
    FamilyTags second;
    first.open(path);
    second.open(path);
    QSignalSpy secondReloaded(&second, &FamilyTags::reloaded);

    second.setTags(TagMap{{"Fixture Mono", {"code", "grid"}}});
    second.setFavorites(StringSet{});
    QVERIFY(first.addTag(QStringLiteral("Fixture Sans"), QStringLiteral("ui")));
    QVERIFY(first.setFavorite(QStringLiteral("Fixture Sans"), true));
    QTRY_VERIFY(secondReloaded.size() >= 1);
    QTRY_COMPARE(second.favorites(), StringSet{"Fixture Sans"});
    QCOMPARE(second.tags(), (TagMap{{"Fixture Mono", {"code", "grid"}}, {"Fixture Sans", {"ui"}}}));

    QVERIFY(second.save());
    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags, (TagMap{{"Fixture Mono", {"code", "grid"}}, {"Fixture Sans", {"ui"}}}));
    QCOMPARE(stored.favorites, StringSet{"Fixture Sans"});
}

void tst_FamilyTags::failedWriteIsRetried_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("settings file is a folder") << "folder";
    QTest::newRow("read-only folder") << "read-only";
}

// A store that cannot be written reports saveFinished(false) and keeps the edit in memory; once
// the file can be written, the next save writes it.
void tst_FamilyTags::failedWriteIsRetried()
{
    QFETCH(QString, cause);
    const QString path = freshPath();
    const QString folder = QFileInfo(path).path();
    if (cause == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
    } else {
        if (!m_mounts.mount(folder, QStringLiteral("size=64k")))
            QSKIP("this machine does not let the test mount a small file system");
        seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{}});
        QVERIFY(TmpfsMounts::remount(folder, QStringLiteral("ro")));
    }
    FamilyTags store;
    store.open(path);
    QSignalSpy finished(&store, &FamilyTags::saveFinished);

    QVERIFY(!store.addTag(QStringLiteral("Fixture Sans"), QStringLiteral("ui")));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(store.tags().value(QStringLiteral("Fixture Sans")).contains(QStringLiteral("ui")));

    if (cause == QLatin1String("folder")) {
        QVERIFY(QDir(path).removeRecursively());
    } else {
        QVERIFY(TmpfsMounts::remount(folder, QStringLiteral("rw")));
    }
    QVERIFY(store.setFavorite(QStringLiteral("Fixture Tall"), true));
    QCOMPARE(finished.size(), 2);
    QCOMPARE(finished.last().first().toBool(), true);
    const TagStore stored = storedAt(path);
    QCOMPARE(stored.tags.value(QStringLiteral("Fixture Sans")), StringSet{"ui"});
    QCOMPARE(stored.favorites, StringSet{"Fixture Tall"});
}

// The reset: nothing stays, on disk or in memory, and other keys of the file go with it.
void tst_FamilyTags::clearEmptiesFileAndMemory()
{
    const QString path = freshPath();
    seed(path, {TagMap{{"Fixture Mono", {"code"}}}, StringSet{"Fixture Mono"}});
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("fontSize"), 30);
    }
    FamilyTags store;
    store.open(path);
    QVERIFY(store.clear());
    QVERIFY(store.tags().isEmpty());
    QVERIFY(store.favorites().isEmpty());

    const QString copy = homePath() + QStringLiteral("/cleared.conf");
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy) || !QFileInfo::exists(path));
    QVERIFY(QSettings(copy, QSettings::IniFormat).allKeys().isEmpty());
    // The next edit starts from the empty store, not from what was there before.
    QVERIFY(store.addTag(QStringLiteral("Fixture Sans"), QStringLiteral("ui")));
    QCOMPARE(storedAt(path).tags, (TagMap{{"Fixture Sans", {"ui"}}}));
    QCOMPARE(storedAt(path).favorites, StringSet{});
}

QUILLARY_TEST_MAIN(tst_FamilyTags)
#include "tst_familytags.moc"
