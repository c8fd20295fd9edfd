#include "testsupport.h"

#include "core/settingskeys.h"
#include "core/tagstore.h"
#include "core/tagstoreedit.h"

#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

using namespace quillary::test;

// The store's layout in a real settings file, and what survives a write and a fresh read. The
// files are read back through a copy, so the check covers what reached the disk and not what
// QSettings still holds in its per-file cache.
class tst_TagStore : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();

    void layout();
    void editsReadBackThroughQSettings_data() { roundTrip_data(); }
    void editsReadBackThroughQSettings();
    void editOfAStoreInAnotherShape_data();
    void editOfAStoreInAnotherShape();
    void handEditedFileKeepsEveryTag_data();
    void handEditedFileKeepsEveryTag();
    void editWithoutRoomIsReported();
    void textQSettingsCannotKeepIsRefused();
    void editThatWouldChangeOtherKeysIsRefused_data();
    void editThatWouldChangeOtherKeysIsRefused();
    void rewriteDropsStaleEntries_data();
    void rewriteDropsStaleEntries();
    void writeLeavesOtherKeysAlone();

    void readRules_data();
    void readRules();

private:
    QString freshPath(const QString &name) const;
    QString writtenFile(const QString &name, const QByteArray &text) const;
    // A copy of the file on disk, opened on its own.
    std::unique_ptr<QSettings> reopenCopy(const QString &path);

    QTemporaryDir m_dir;
    int m_copies = 0;
};

QString tst_TagStore::freshPath(const QString &name) const
{
    const QString path = m_dir.filePath(name + QStringLiteral(".conf"));
    QFile::remove(path);
    return path;
}

QString tst_TagStore::writtenFile(const QString &name, const QByteArray &text) const
{
    const QString path = freshPath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        failTest(QStringLiteral("cannot write ") + path);
    return path;
}

std::unique_ptr<QSettings> tst_TagStore::reopenCopy(const QString &path)
{
    const QString copy = m_dir.filePath(QStringLiteral("copy-%1.conf").arg(++m_copies));
    if (!QFile::copy(path, copy))
        failTest(QStringLiteral("cannot copy ") + path);
    return std::make_unique<QSettings>(copy, QSettings::IniFormat);
}

namespace {

// Writes the edit that turns before into after through a store editor on path; stored is what
// the editor says the file then holds.
bool writeEdit(const QString &path, const quillary::TagStore &before,
               const quillary::TagStore &after, quillary::TagStore *stored)
{
    quillary::TagStoreEditor editor(path);
    return editor.write(quillary::diffTagStore(before, after), stored);
}

} // namespace

void tst_TagStore::roundTrip_data()
{
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<StringSet>("favorites");

    QTest::newRow("empty store") << TagMap() << StringSet();
    QTest::newRow("one family, one tag")
        << TagMap{{"Fixture Sans", {"body"}}} << StringSet{"Fixture Sans"};
    QTest::newRow("tags that differ only in case")
        << TagMap{{"Fixture Sans", {"Bold", "bold", "BOLD"}}} << StringSet();
    QTest::newRow("tag made of blanks") << TagMap{{"Fixture Mono", {" ", "   "}}} << StringSet();
    QTest::newRow("leading and trailing blanks kept")
        << TagMap{{"Fixture Mono", {" code", "code ", "code"}}} << StringSet();
    QTest::newRow("list separators inside a tag")
        << TagMap{{"Fixture Tall", {"a, b", "c;d", "e=f"}}} << StringSet{"x, y"};
    QTest::newRow("quotes and backslashes")
        << TagMap{{"Fixture Tall", {"\"quoted\"", "back\\slash", "tab\there"}}}
        << StringSet{"say \"hi\""};
    QTest::newRow("values that look like QSettings markers")
        << TagMap{{"@Fixture At", {"@Invalid()", "@Variant(x)", "@"}}}
        << StringSet{"@Fixture At", "@Invalid()"};
    QTest::newRow("line breaks in a tag") << TagMap{{"Fixture Sans", {"two\nlines"}}} << StringSet();
    QTest::newRow("family and tags outside Latin")
        << TagMap{{QString::fromUtf8("测试字体"), {QString::fromUtf8("标题"), QString::fromUtf8("Ünïcödé")}}}
        << StringSet{QString::fromUtf8("测试字体")};
    QTest::newRow("family with an empty tag set")
        << TagMap{{"Fixture Script", {}}, {"Fixture Sans", {"body"}}} << StringSet();
    QTest::newRow("empty family name") << TagMap{{"", {"orphan"}}} << StringSet{""};
    QTest::newRow("families the font database does not know")
        << TagMap{{"Gone Family", {"old"}}, {"Fixture Mono", {"code"}}}
        << StringSet{"Gone Family", "Another Gone"};
    QTest::newRow("names with path separators")
        << TagMap{{"Slash/Family", {"a/b"}}, {"Back\\Family", {"c\\d"}}}
        << StringSet{"Slash/Family"};

    TagMap many;
    StringSet manyFavorites;
    for (int i = 0; i < 40; ++i) {
        const QString family = QStringLiteral("Family %1").arg(i);
        many.insert(family, {QStringLiteral("t%1").arg(i), QStringLiteral("shared")});
        if (i % 3 == 0)
            manyFavorites.insert(family);
    }
    QTest::newRow("forty families, ordered past ten") << many << manyFavorites;
}

void tst_TagStore::roundTrip()
{
    QFETCH(TagMap, tags);
    QFETCH(StringSet, favorites);

    const QString path = freshPath(QStringLiteral("roundtrip"));
    {
        QSettings settings(path, QSettings::IniFormat);
        quillary::writeTagStore(settings, tags, favorites);
        QCOMPARE(settings.status(), QSettings::NoError);
    }

    auto copy = reopenCopy(path);
    const quillary::TagStore read = quillary::readTagStore(*copy);
    QCOMPARE(read.tags, tags);
    QCOMPARE(read.favorites, favorites);
}

// QSettings reads back exactly what an edit added, whatever characters the names hold, beside a
// line written by hand and a key of another kind; taking the edit back leaves what was there
// before.
void tst_TagStore::editsReadBackThroughQSettings()
{
    QFETCH(TagMap, tags);
    QFETCH(StringSet, favorites);

    const QString path = freshPath(QStringLiteral("edited"));
    const quillary::TagStore base{{{"Base Family", {"base"}}, {"Fixture Tall", {"kept"}}},
                                  {"Base Family"}};
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(QStringLiteral("window/geometry"), QRect(1, 2, 960, 600));
        quillary::writeTagStore(settings, base.tags, base.favorites);
    }
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::Append));
        file.write("; written by hand\n");
    }

    quillary::TagStore wanted = base;
    for (auto it = tags.cbegin(); it != tags.cend(); ++it)
        wanted.tags[it.key()].unite(it.value());
    wanted.favorites.unite(favorites);

    quillary::TagStoreEditor editor(path);
    quillary::TagStore stored;
    QVERIFY(editor.write(quillary::diffTagStore(base, wanted), &stored));
    QCOMPARE(stored.favorites, wanted.favorites);
    auto copy = reopenCopy(path);
    quillary::TagStore read = quillary::readTagStore(*copy);
    // A family whose set stays empty is not written at all.
    for (auto it = wanted.tags.begin(); it != wanted.tags.end();)
        it = it->isEmpty() ? wanted.tags.erase(it) : std::next(it);
    QCOMPARE(read.tags, wanted.tags);
    QCOMPARE(read.favorites, wanted.favorites);
    QCOMPARE(copy->value(QStringLiteral("window/geometry")).toRect(), QRect(1, 2, 960, 600));

    QVERIFY(editor.write(quillary::diffTagStore(wanted, base), &stored));
    read = quillary::readTagStore(*reopenCopy(path));
    for (auto it = read.tags.begin(); it != read.tags.end();)
        it = it->isEmpty() ? read.tags.erase(it) : std::next(it);
    QCOMPARE(read.tags, base.tags);
    QCOMPARE(read.favorites, base.favorites);
}

void tst_TagStore::editOfAStoreInAnotherShape_data()
{
    QTest::addColumn<QByteArray>("fileText");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("no sections of the store") << QByteArray("[window]\ngeometry=@Rect(1 2 3 4)\n");
    QTest::newRow("typed values") << QByteArray("[General]\nfavorites=@Rect(1 2 3 4)\n"
                                                "[fontTags]\n1\\font=Fixture Mono\n"
                                                "1\\tags=@Rect(1 2 3 4)\nsize=1\n");
    QTest::newRow("entries beyond the size")
        << QByteArray("[fontTags]\n1\\font=Fixture Mono\n1\\tags=a\n"
                      "5\\font=Stale\n5\\tags=s\nsize=1\n");
    QTest::newRow("section given twice")
        << QByteArray("[fontTags]\n1\\font=Fixture Mono\nsize=1\n[fontTags]\n1\\tags=b\n");
    QTest::newRow("entry numbers with a leading zero")
        << QByteArray("[fontTags]\n01\\font=Zero\n01\\tags=z\n1\\font=Fixture Mono\n"
                      "1\\tags=a\nsize=1\n");
    QTest::newRow("entry number far beyond the file's lines")
        << QByteArray("[fontTags]\n1\\font=Fixture Mono\n1\\tags=a\n"
                      "99999999999\\font=Far\n99999999999\\tags=f\nsize=2\n");
    QTest::newRow("last entry has other keys only")
        << QByteArray("[fontTags]\n1\\font=Fixture Mono\n1\\tags=a\n2\\note=x\nsize=2\n");
    QTest::newRow("carriage returns and a list of one")
        << QByteArray("[General]\r\nfavorites=Fixture Mono\r\n\r\n[fontTags]\r\n"
                      "1\\font=Fixture Mono\r\n1\\tags=only\r\nsize=1\r\n");
}

// Whatever shape the file has, an edit gives what QSettings would have made of it.
void tst_TagStore::editOfAStoreInAnotherShape()
{
    QFETCH(QByteArray, fileText);
    const QString path = freshPath(QStringLiteral("shape"));
    const QString reference = freshPath(QStringLiteral("shape-reference"));
    if (!fileText.isEmpty()) {
        for (const QString &target : {path, reference}) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(fileText);
        }
    }

    quillary::TagStore before;
    {
        QSettings settings(reference, QSettings::IniFormat);
        before = quillary::readTagStore(settings);
    }
    quillary::TagStore after = before;
    after.tags["Fixture Mono"].insert(QStringLiteral("added"));
    after.tags["New Family"].insert(QStringLiteral("new"));
    after.favorites.insert(QStringLiteral("New Family"));
    after.favorites.remove(QStringLiteral("Fixture Mono"));

    quillary::TagStore stored;
    QVERIFY(writeEdit(path, before, after, &stored));
    const quillary::TagStore read = quillary::readTagStore(*reopenCopy(path));
    QCOMPARE(read.tags, after.tags);
    QCOMPARE(read.favorites, after.favorites);
    QCOMPARE(stored.tags.value("Fixture Mono"), after.tags.value("Fixture Mono"));
}

namespace {

// Every key outside the store with its value: what an edit of the store must leave as it reads.
// QSettings reads a list whose element starts with "@" as a list of variants, and its own
// rewrite of the same strings as a list of strings: the strings are what must stay.
QMap<QString, QVariant> keysBesideTheStore(QSettings &settings)
{
    QMap<QString, QVariant> values;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (key.startsWith(QLatin1String("fontTags/")) || key == QLatin1String("favorites"))
            continue;
        QVariant value = settings.value(key);
        if (value.typeId() == QMetaType::QVariantList)
            value = value.toStringList();
        values.insert(key, value);
    }
    return values;
}

// A family without tags and a family without an entry are the same to the store.
TagMap withoutEmptySets(TagMap tags)
{
    for (auto it = tags.begin(); it != tags.end();)
        it = it->isEmpty() ? tags.erase(it) : std::next(it);
    return tags;
}

} // namespace

void tst_TagStore::handEditedFileKeepsEveryTag_data()
{
    // Files as a person leaves them after editing by hand; each edit adds a tag to Foo, takes
    // "a" from it, and moves the star from Foo to Bar.
    QTest::addColumn<QByteArray>("fileText");
    QTest::newRow("family stored twice, with a key QSettings escapes")
        << QByteArray("[window]\nlast%20folder=/home\n[fontTags]\n2\\font=Foo\n2\\tags=old\n"
                      "10\\font=Foo\n10\\tags=current, a\nsize=10\n");
    QTest::newRow("family stored twice, in the file's order")
        << QByteArray("[fontTags]\n1\\font=Foo\n1\\tags=current\n2\\font=Bar\n2\\tags=b\n"
                      "3\\font=Foo\n3\\tags=older\nsize=3\n");
    QTest::newRow("inline comment after a value")
        << QByteArray("[General]\nfavorites=Foo ; the one I use\n[fontTags]\n1\\font=Foo ; body\n"
                      "1\\tags=a, b ; mine\n2\\font=Bar\n2\\tags=c\nsize=2 ; two\n");
    QTest::newRow("inline comment after a section header")
        << QByteArray("[fontTags] ; my tags\n1\\font=Foo\n1\\tags=a, b\n2\\font=Bar\n2\\tags=c\n"
                      "size=2\n[General] ; stars\nfavorites=Foo\n");
    QTest::newRow("section header in another letter case")
        << QByteArray("[FontTags]\n1\\font=Foo\n1\\tags=a\nsize=1\n[fontTags]\n1\\font=Bar\n"
                      "1\\tags=c\nsize=1\n");
    QTest::newRow("spaces inside the brackets")
        << QByteArray("[ fontTags ]\n1\\font=Foo\n1\\tags=a\nsize=1\n[fontTags]\n1\\font=Bar\n"
                      "1\\tags=c\nsize=1\n");
    QTest::newRow("carriage returns only")
        << QByteArray("[General]\rfavorites=Foo, Baz\r[fontTags]\r1\\font=Foo\r1\\tags=a, b\r"
                      "2\\font=Bar\r2\\tags=c\rsize=2\r");
    QTest::newRow("escapes in values")
        << QByteArray("[fontTags]\n1\\font=Foo\n1\\tags=\\x4e2d\\x6587, tab\\there, \"a, b\", a\n"
                      "2\\font=\"Bar\"\n2\\tags=back\\\\slash, \\\"q\\\", \\0101\nsize=2\n");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF[General]\nfavorites=Foo\n[fontTags]\n1\\font=Foo\n1\\tags=a, b\n"
                      "size=1\n");
    QTest::newRow("comment lines of another kind")
        << QByteArray("# tags of my fonts\n[fontTags]\n1\\font=Foo\n1\\tags=a, b\n"
                      "// do not touch\nsize=1\n[window]\ngeometry=@Rect(1 2 3 4)\n");
    QTest::newRow("blank lines and reordered keys")
        << QByteArray("\n\n[fontTags]\nsize=2\n\n2\\tags=c\n1\\tags=a\n2\\font=Bar\n\n"
                      "1\\font=Foo\n[General]\n\nfavorites=Foo\n");
    QTest::newRow("entry with keys of another kind")
        << QByteArray("[fontTags]\n1\\font=Foo\n1\\tags=a\n1\\note=keep me\nsize=1\n");
    // Found by fuzzing: QSettings reads such a list as variants and its own rewrite as strings.
    QTest::newRow("list whose first element starts with @, beside the store")
        << QByteArray("[window]\nrecent=@Fixture At, \"x, y\"\n[fontTags]\n1\\font=Foo\n"
                      "1\\tags=a\nfavorites=@Foo, b\nsize=1\n");
    // Found by fuzzing: QSettings looked "fontTags/size" up in the section named as a path, read
    // no size, and the edit dropped every entry as beyond it.
    QTest::newRow("section named as a path beside the store")
        << QByteArray("[fontTags\\old]\n1\\font=Gone\n[fontTags]\n1\\font=Foo\n1\\tags=a, b\n"
                      "2\\font=Bar\n2\\tags=c\nsize=2\n");
    QTest::newRow("keys of the store in another section's spelling")
        << QByteArray("[General]\nfontTags\\1\\font=Foo\nfontTags\\1\\tags=a, z\n"
                      "fontTags\\size=1\n");
}

// Whatever a person made of the file, the edit gives what QSettings read before with the edit
// applied, and every key beside the store reads as it did.
void tst_TagStore::handEditedFileKeepsEveryTag()
{
    QFETCH(QByteArray, fileText);
    const QString path = writtenFile(QStringLiteral("hand"), fileText);
    const QString reference = writtenFile(QStringLiteral("hand-reference"), fileText);

    quillary::TagStore before;
    QMap<QString, QVariant> others;
    {
        QSettings settings(reference, QSettings::IniFormat);
        before = quillary::readTagStore(settings);
        others = keysBesideTheStore(settings);
    }
    quillary::TagStore after = before;
    after.tags["Foo"].insert(QStringLiteral("new"));
    after.tags["Foo"].remove(QStringLiteral("a"));
    after.favorites.remove(QStringLiteral("Foo"));
    after.favorites.insert(QStringLiteral("Bar"));

    quillary::TagStore stored;
    QVERIFY(writeEdit(path, before, after, &stored));
    auto copy = reopenCopy(path);
    const quillary::TagStore read = quillary::readTagStore(*copy);
    QCOMPARE(withoutEmptySets(read.tags), withoutEmptySets(after.tags));
    QCOMPARE(read.favorites, after.favorites);
    QCOMPARE(keysBesideTheStore(*copy), others);
    QCOMPARE(stored.tags.value("Foo"), after.tags.value("Foo"));
    QCOMPARE(stored.favorites, after.favorites);
}

// An array whose last entry has the highest number there is takes no new entry: the edit is
// reported as failed and the file keeps what it held.
void tst_TagStore::editWithoutRoomIsReported()
{
    const QByteArray text("[fontTags]\n2147483647\\font=Last\n2147483647\\tags=t\n"
                          "size=2147483647\n");
    const QString path = writtenFile(QStringLiteral("full"), text);
    quillary::TagStore stored;
    quillary::TagStoreChange change;
    change.addedTags.insert(QStringLiteral("Foo"), {QStringLiteral("new")});
    change.addedFavorites.insert(QStringLiteral("Foo"));
    quillary::TagStoreEditor editor(path);
    QVERIFY(!editor.write(change, &stored));

    QCOMPARE(fileContents(path), text);
    const quillary::TagStore read = quillary::readTagStore(*reopenCopy(path));
    QCOMPARE(read.tags, (TagMap{{"Last", {"t"}}}));
    QVERIFY(read.favorites.isEmpty());
}

// Found by fuzzing: QSettings writes U+000E as an escape and drops the U+FEFF after it when it
// reads the line. The edit is refused rather than stored as another tag.
void tst_TagStore::textQSettingsCannotKeepIsRefused()
{
    const QByteArray text("[fontTags]\n1\\font=Foo\n1\\tags=kept\nsize=1\n");
    const QString path = writtenFile(QStringLiteral("unkept"), text);
    quillary::TagStoreChange change;
    change.addedTags.insert(QStringLiteral("Foo"),
                            {QString(QChar(0x0e)) + QChar(0xfeff) + QStringLiteral("Bar")});
    quillary::TagStoreEditor editor(path);
    quillary::TagStore stored;
    QVERIFY(!editor.write(change, &stored));
    QCOMPARE(fileContents(path), text);
}

void tst_TagStore::editThatWouldChangeOtherKeysIsRefused_data()
{
    // Both found by fuzzing.
    QTest::addColumn<QByteArray>("fileText");
    // A key QSettings lists and cannot answer; its own rewrite of the file answers it.
    QTest::newRow("section header broken over two lines")
        << QByteArray("[General]\nfavorites=Foo\n[\nindow]\rgeometry=@Rect(1 2 3 4)\r");
    // The last entry of the family "" is read through the key with the slash; once QSettings has
    // rewritten it, the earlier entry's tags would be the family's.
    QTest::newRow("key spelled with a trailing slash")
        << QByteArray("[fontTags]\n1\\tags=code, mono\n2\\tags/=body\nsize=2\n");
}

// Files in a form of their own that QSettings reads otherwise once it has rewritten them: the
// edit would change what is read beside it, so it is refused and the file keeps its bytes.
void tst_TagStore::editThatWouldChangeOtherKeysIsRefused()
{
    QFETCH(QByteArray, fileText);
    const QString path = writtenFile(QStringLiteral("misread"), fileText);
    quillary::TagStoreChange change;
    change.addedTags.insert(QStringLiteral("Foo"), {QStringLiteral("new")});
    quillary::TagStoreEditor editor(path);
    quillary::TagStore stored;
    QVERIFY(!editor.write(change, &stored));
    QCOMPARE(fileContents(path), fileText);
}

void tst_TagStore::layout()
{
    const TagMap tags{{"Zeta Fixture", {"last"}},
                      {"Fixture Mono", {"code"}},
                      {"Fixture Even", {}},
                      {"alpha fixture", {"x", "y"}}};
    const StringSet favorites{"Fixture Mono", "Gone Family"};

    const QString path = freshPath(QStringLiteral("layout"));
    {
        QSettings settings(path, QSettings::IniFormat);
        quillary::writeTagStore(settings, tags, favorites);
    }

    auto copy = reopenCopy(path);
    QSettings &raw = *copy;
    // QSettings' array convention: entries numbered from 1, the count under "size".
    QCOMPARE(raw.value("fontTags/size").toInt(), 4);
    const QStringList inKeyOrder{"Fixture Even", "Fixture Mono", "Zeta Fixture", "alpha fixture"};
    for (int i = 0; i < inKeyOrder.size(); ++i) {
        const QString entry = QStringLiteral("fontTags/%1/").arg(i + 1);
        QCOMPARE(raw.value(entry + "font").toString(), inKeyOrder.at(i));
        const QStringList stored = raw.value(entry + "tags").toStringList();
        QCOMPARE(StringSet(stored.cbegin(), stored.cend()), tags.value(inKeyOrder.at(i)));
    }
    raw.beginGroup("fontTags");
    QCOMPARE(raw.childGroups().size(), 4);
    raw.endGroup();

    const QStringList storedFavorites = raw.value("favorites").toStringList();
    QCOMPARE(storedFavorites.size(), 2);
    QCOMPARE(StringSet(storedFavorites.cbegin(), storedFavorites.cend()), favorites);
}

void tst_TagStore::rewriteDropsStaleEntries_data()
{
    QTest::addColumn<TagMap>("before");
    QTest::addColumn<TagMap>("after");

    TagMap five;
    for (int i = 0; i < 5; ++i)
        five.insert(QStringLiteral("Family %1").arg(i), {QStringLiteral("tag %1").arg(i)});
    QTest::newRow("five entries, then two") << five << TagMap{{"Family 1", {"tag 1"}}, {"Family 9", {"new"}}};
    QTest::newRow("five entries, then none") << five << TagMap();
    QTest::newRow("one entry with an empty set, then none")
        << TagMap{{"Family 0", {}}} << TagMap();
}

// An earlier, longer array must not leave its tail behind: the stale entries would keep tags
// of uninstalled families on disk, and an older reader that ignores "size" would revive them.
void tst_TagStore::rewriteDropsStaleEntries()
{
    QFETCH(TagMap, before);
    QFETCH(TagMap, after);

    const QString path = freshPath(QStringLiteral("stale"));
    {
        QSettings settings(path, QSettings::IniFormat);
        quillary::writeTagStore(settings, before, {});
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        quillary::writeTagStore(settings, after, {});
    }

    auto copy = reopenCopy(path);
    copy->beginGroup("fontTags");
    QStringList expectedKeys{"size"};
    for (int i = 1; i <= after.size(); ++i) {
        expectedKeys << QStringLiteral("%1/font").arg(i) << QStringLiteral("%1/tags").arg(i);
    }
    QStringList keys = copy->allKeys();
    keys.sort();
    expectedKeys.sort();
    QCOMPARE(keys, expectedKeys);
    QCOMPARE(copy->value("size").toInt(), after.size());
    copy->endGroup();
    QCOMPARE(quillary::readTagStore(*copy).tags, after);

    // The file text itself names none of the dropped families.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (!after.contains(it.key()))
            QVERIFY2(!text.contains(it.key().toUtf8()), qPrintable(it.key()));
    }
}

void tst_TagStore::writeLeavesOtherKeysAlone()
{
    namespace keys = quillary::settings;
    const QString path = freshPath(QStringLiteral("others"));
    {
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue(keys::WindowGeometry, QByteArray("geometry bytes"));
        settings.setValue(keys::Language, "en_US");
        settings.setValue(keys::PreviewLastText, "sample");
        settings.setValue(keys::PreviewFontSize, 36);
        settings.setValue(keys::PreviewPresetIndex, 2);
        settings.setValue("fontTagsLookalike", "kept");
        quillary::writeTagStore(settings, {{"Fixture Mono", {"code"}}}, {"Fixture Mono"});
        quillary::writeTagStore(settings, {}, {});
    }

    auto copy = reopenCopy(path);
    QCOMPARE(copy->value(keys::WindowGeometry).toByteArray(), QByteArray("geometry bytes"));
    QCOMPARE(copy->value(keys::Language).toString(), QStringLiteral("en_US"));
    QCOMPARE(copy->value(keys::PreviewLastText).toString(), QStringLiteral("sample"));
    QCOMPARE(copy->value(keys::PreviewFontSize).toInt(), 36);
    QCOMPARE(copy->value(keys::PreviewPresetIndex).toInt(), 2);
    QCOMPARE(copy->value("fontTagsLookalike").toString(), QStringLiteral("kept"));
    QCOMPARE(copy->value("fontTags/size").toInt(), 0);
    QVERIFY(copy->value("favorites").toStringList().isEmpty());
}

void tst_TagStore::readRules_data()
{
    // Raw settings text in the store's layout, as another run (or another version) left it.
    QTest::addColumn<QByteArray>("fileText");
    QTest::addColumn<TagMap>("tags");
    QTest::addColumn<StringSet>("favorites");

    QTest::newRow("no keys at all") << QByteArray() << TagMap() << StringSet();
    QTest::newRow("later entry of a repeated family wins")
        << QByteArray("[fontTags]\n1\\font=Fixture Mono\n1\\tags=old\n"
                      "2\\font=Fixture Mono\n2\\tags=new, newer\nsize=2\n")
        << TagMap{{"Fixture Mono", {"new", "newer"}}} << StringSet();
    QTest::newRow("duplicate tags collapse")
        << QByteArray("[fontTags]\n1\\font=Fixture Sans\n1\\tags=a, a, b\nsize=1\n")
        << TagMap{{"Fixture Sans", {"a", "b"}}} << StringSet();
    QTest::newRow("missing font name gives the empty name")
        << QByteArray("[fontTags]\n1\\tags=orphan\nsize=1\n") << TagMap{{"", {"orphan"}}}
        << StringSet();
    QTest::newRow("missing tags give an empty set")
        << QByteArray("[fontTags]\n1\\font=Fixture Tall\nsize=1\n") << TagMap{{"Fixture Tall", {}}}
        << StringSet();
    QTest::newRow("entries beyond the size are not read")
        << QByteArray("[fontTags]\n1\\font=Kept\n1\\tags=k\n2\\font=Stale\n2\\tags=s\nsize=1\n")
        << TagMap{{"Kept", {"k"}}} << StringSet();
    QTest::newRow("section named as a path before the store")
        << QByteArray("[fontTags\\old]\nsize=9\n[fontTags]\n1\\font=Fixture Sans\n1\\tags=a\n"
                      "size=1\n")
        << TagMap{{"Fixture Sans", {"a"}}} << StringSet();
    QTest::newRow("single favourite stored as a plain value")
        << QByteArray("[General]\nfavorites=Fixture Mono\n") << TagMap() << StringSet{"Fixture Mono"};
    QTest::newRow("duplicate favourites collapse")
        << QByteArray("[General]\nfavorites=A, B, A\n") << TagMap() << StringSet{"A", "B"};
}

void tst_TagStore::readRules()
{
    QFETCH(QByteArray, fileText);
    QFETCH(TagMap, tags);
    QFETCH(StringSet, favorites);

    const QString path = freshPath(QStringLiteral("rules-%1").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(fileText);
    file.close();

    QSettings settings(path, QSettings::IniFormat);
    const quillary::TagStore read = quillary::readTagStore(settings);
    QCOMPARE(read.tags, tags);
    QCOMPARE(read.favorites, favorites);
}

QUILLARY_TEST_MAIN(tst_TagStore)
#include "tst_tagstore.moc"
