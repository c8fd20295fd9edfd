/*
 * Checks the translation catalogues, the .ts XML files in the source tree, and the .qm files
 * compiled from them. A small XML reader turns each catalogue into messages keyed by context and
 * source text, and the data functions make one row per catalogue found in the translations folder.
 * Each catalogue is compared with what lupdate makes of it from the current sources, run on a
 * temporary copy. Every catalogue but the source language's must be finished and keep its line
 * breaks and %1/%2 markers, while the source language's stays unfinished and empty. The bundled
 * .qm files must then give back each translation.
 */
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

using namespace quillary::test;

namespace {

// One message as readCatalogue reads it; context is the text of the name element of the context it
// sits in.
struct Message
{
    QString context;
    QString source;
    QString translation;
    QString type; // empty when finished; "unfinished", "vanished" or "obsolete" otherwise
    bool numerus = false; // translated per count; translation holds the form for one
};

// What readCatalogue returns; a non-empty error means the file could not be opened or its XML is
// malformed, and messages then holds only what was read before the fault.
struct Catalogue
{
    QString language;
    QList<Message> messages;
    QString error;
};

// Walks start elements only and carries context and message from one element to the next. A
// message is appended when its translation element is read, so a message with no translation
// element is never listed.
Catalogue readCatalogue(const QString &path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        catalogue.error = QStringLiteral("cannot open ") + path;
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            catalogue.language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("context")) {
            // Clearing at each context start keeps a context without a name element from taking
            // the previous context's name.
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // A fresh Message drops the source, translation and type of the one before, so none of
            // them leaks into a message that lacks them.
            message = Message{context, {}, {}, {}, false};
            message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                QStringList forms;
                // For a numerus message the translation holds numerusform children;
                // readNextStartElement walks them until the translation ends. With forms "1 font"
                // and "2 fonts" only "1 font" is kept, and with no forms value(0) gives an empty
                // string.
                while (xml.readNextStartElement())
                    forms << xml.readElementText();
                message.translation = forms.value(0);
            } else {
                message.translation = xml.readElementText();
            }
            // Appended at the translation element, which is the last element of a message that
            // this reader looks at.
            catalogue.messages.append(message);
        }
    }
    // The error is recorded but the messages read so far are still returned, so callers must check
    // error before trusting them.
    if (xml.hasError())
        catalogue.error = path + QStringLiteral(": ") + xml.errorString();
    return catalogue;
}

// Two messages count as the same when context and source match, whatever their translation or
// type; for example "MainWindow | 信息".
QString key(const Message &message)
{
    return message.context + QStringLiteral(" | ") + message.source;
}

QSet<QString> keys(const Catalogue &catalogue)
{
    QSet<QString> result;
    for (const Message &message : catalogue.messages)
        result.insert(key(message));
    return result;
}

// The path is built by joining string literals at compile time, so it points into the source tree,
// not the build output.
QString cataloguePath(const QString &language)
{
    return QStringLiteral(QUILLARY_SOURCE_DIR "/translations/lang_%1.ts").arg(language);
}

// Every catalogue in the translations folder, by language code. A new catalogue is checked as
// soon as it is there; zh_CN is the source language and is the one left untranslated.
QStringList catalogueLanguages()
{
    QStringList languages;
    const QDir folder(QStringLiteral(QUILLARY_SOURCE_DIR "/translations"));
    for (const QString &name : folder.entryList({QStringLiteral("lang_*.ts")}, QDir::Files))
        languages << name.mid(5, name.size() - 8);
    return languages;
}

const QString SourceLanguage = QStringLiteral("zh_CN");

// Adds one row per catalogue, named by its language code; with withSourceLanguage false the zh_CN
// catalogue gets no row.
void addLanguageRows(bool withSourceLanguage)
{
    QTest::addColumn<QString>("language");
    for (const QString &language : catalogueLanguages())
        if (withSourceLanguage || language != SourceLanguage)
            QTest::newRow(qPrintable(language)) << language;
}

// Sorted so a failure lists texts in a fixed order; the join indents each line to match the "\n  "
// after each heading in the failure text.
QString describe(QSet<QString> texts)
{
    QStringList list(texts.begin(), texts.end());
    list.sort();
    return list.join(QStringLiteral("\n  "));
}

} // namespace

class tst_Translations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void cataloguesMatchTheSources_data();
    void cataloguesMatchTheSources();
    void translatedCataloguesAreFinished_data();
    void translatedCataloguesAreFinished();
    void sourceCatalogueIsLeftUnfinished();
    void cataloguesHoldTheSameMessages();

    void compiledCataloguesAnswerEveryMessage_data();
    void compiledCataloguesAnswerEveryMessage();
    void sourceLanguageCatalogueTranslatesNothing();
    void tellingTranslations_data();
    void tellingTranslations();
};

void tst_Translations::initTestCase()
{
    // Both lupdate and the list of sources must exist before any catalogue test runs, or
    // cataloguesMatchTheSources would fail on the tool rather than on a catalogue.
    QVERIFY2(QFileInfo::exists(QStringLiteral(QUILLARY_LUPDATE)), QUILLARY_LUPDATE);
    QVERIFY2(QFileInfo::exists(QStringLiteral(QUILLARY_TRANSLATION_SOURCES)),
             QUILLARY_TRANSLATION_SOURCES);
}

void tst_Translations::cataloguesMatchTheSources_data()
{
    addLanguageRows(true);
}

// lupdate merges the texts of the current sources into a copy of the catalogue: a text it has
// to add is missing from the catalogue, one it drops is no longer used by any source.
void tst_Translations::cataloguesMatchTheSources()
{
    QFETCH(QString, language);

    const Catalogue original = readCatalogue(cataloguePath(language));
    QVERIFY2(original.error.isEmpty(), qPrintable(original.error));
    QCOMPARE(original.language, language);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // lupdate rewrites the file it is given, so it works on a copy in a temporary folder and the
    // catalogue in the tree is left as it is.
    const QString copy = dir.filePath(QStringLiteral("lang_%1.ts").arg(language));
    QVERIFY(QFile::copy(cataloguePath(language), copy));
    // Makes the copy writable by its owner so lupdate can rewrite it even when the catalogue
    // itself is read-only.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    // "@" makes lupdate read the source list from that file; -no-obsolete drops texts no source
    // uses, so they are absent from the merged copy, and -locations none keeps line references
    // out.
    lupdate.start(QStringLiteral(QUILLARY_LUPDATE),
                  {QStringLiteral("@" QUILLARY_TRANSLATION_SOURCES), QStringLiteral("-ts"), copy,
                   QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                   QStringLiteral("none")});
    // Allows lupdate two minutes; waitForFinished returns false when it runs longer, and the test
    // then fails.
    QVERIFY(lupdate.waitForFinished(120000));
    const QByteArray output = lupdate.readAll();
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0,
             output.constData());

    const Catalogue merged = readCatalogue(copy);
    QVERIFY2(merged.error.isEmpty(), qPrintable(merged.error));

    const QSet<QString> before = keys(original);
    const QSet<QString> after = keys(merged);
    // With merged keys {A, B, C} and original keys {A, B, D}, missing is {C} and unused is {D}.
    const QSet<QString> missing = after - before;
    const QSet<QString> unused = before - after;
    QString problems;
    if (!missing.isEmpty())
        problems += QStringLiteral("texts used by the sources but missing from lang_%1.ts:\n  %2\n")
                        .arg(language, describe(missing));
    if (!unused.isEmpty())
        problems += QStringLiteral("texts in lang_%1.ts that no source uses:\n  %2\n")
                        .arg(language, describe(unused));
    // Both lists are gathered before this check so one failure reports every problem of the
    // catalogue.
    QVERIFY2(problems.isEmpty(), qPrintable(problems));
}

void tst_Translations::translatedCataloguesAreFinished_data()
{
    addLanguageRows(false);
}

void tst_Translations::translatedCataloguesAreFinished()
{
    QFETCH(QString, language);
    const Catalogue catalogue = readCatalogue(cataloguePath(language));
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    // An empty catalogue would pass every check in the loop below, so it is refused here.
    QVERIFY(!catalogue.messages.isEmpty());

    QSet<QString> seen;
    for (const Message &message : catalogue.messages) {
        // Any type attribute at all, whether unfinished, vanished or obsolete, fails the message.
        QVERIFY2(message.type.isEmpty(),
                 qPrintable(QStringLiteral("%1 is %2").arg(key(message), message.type)));
        QVERIFY2(!message.translation.isEmpty(), qPrintable(key(message) + " has no translation"));
        // Messages with the same context and source count as the same message, so a repeated one
        // fails even if its translation differs.
        QVERIFY2(!seen.contains(key(message)), qPrintable(key(message) + " appears twice"));
        seen.insert(key(message));
        // The line break count must match; a translation of "ascent: %1, descent: %2\n" must also
        // end in one line break.
        QCOMPARE(message.translation.count(QLatin1Char('\n')),
                 message.source.count(QLatin1Char('\n')));
        // Only whether %1 and %2 appear is compared, not how often or in what order.
        for (const QString &marker : {QStringLiteral("%1"), QStringLiteral("%2")})
            QVERIFY2(message.translation.contains(marker) == message.source.contains(marker),
                     qPrintable(key(message) + " loses or gains " + marker));
    }
}

// The source language needs no translations: an empty catalogue makes every lookup fall back
// to the source text.
void tst_Translations::sourceCatalogueIsLeftUnfinished()
{
    const Catalogue catalogue = readCatalogue(cataloguePath(SourceLanguage));
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    QVERIFY(!catalogue.messages.isEmpty());
    for (const Message &message : catalogue.messages) {
        // Every message must be marked unfinished and carry no text, so nothing in this catalogue
        // is ever looked up as a translation.
        QCOMPARE(message.type, QStringLiteral("unfinished"));
        QVERIFY2(message.translation.isEmpty(), qPrintable(key(message)));
    }
}

void tst_Translations::cataloguesHoldTheSameMessages()
{
    const QStringList languages = catalogueLanguages();
    // These three languages must exist, so a lost catalogue fails here instead of quietly losing
    // its rows in the tests driven by the data functions.
    for (const QString &expected : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"),
                                    QStringLiteral("en_US")})
        QVERIFY2(languages.contains(expected), qPrintable(expected));

    // Every catalogue, the source one included, must hold exactly the source catalogue's keys; as
    // sets, order and repeats are not compared here.
    const QSet<QString> source = keys(readCatalogue(cataloguePath(SourceLanguage)));
    for (const QString &language : languages)
        QVERIFY2(keys(readCatalogue(cataloguePath(language))) == source, qPrintable(language));
}

void tst_Translations::compiledCataloguesAnswerEveryMessage_data()
{
    // The same rows as translatedCataloguesAreFinished, so the source language is left out.
    translatedCataloguesAreFinished_data();
}

// The bundled .qm files are what users get: each must give back every translation of its
// source catalogue, so a stale or empty build output is caught here.
void tst_Translations::compiledCataloguesAnswerEveryMessage()
{
    QFETCH(QString, language);
    QTranslator translator;
    // Loads from the ":/translations" resource path, that is the files bundled into the test
    // binary.
    QVERIFY(translator.load(QStringLiteral(":/translations/lang_%1.qm").arg(language)));
    QCOMPARE(translator.language(), language);

    const Catalogue catalogue = readCatalogue(cataloguePath(language));
    QVERIFY2(catalogue.error.isEmpty(), qPrintable(catalogue.error));
    for (const Message &message : catalogue.messages) {
        // A numerus message is asked with a count of 1 so the answer is the form for one, which is
        // what readCatalogue kept; other messages are asked with -1, meaning no count.
        const QString translated = translator.translate(qPrintable(message.context),
                                                        message.source.toUtf8().constData(),
                                                        nullptr, message.numerus ? 1 : -1);
        QVERIFY2(translated == message.translation,
                 qPrintable(QStringLiteral("%1 gives \"%2\"").arg(key(message), translated)));
    }
}

void tst_Translations::sourceLanguageCatalogueTranslatesNothing()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/lang_zh_CN.qm")));
    // The compiled source catalogue holds no translations, so translate below returns an empty
    // string and a caller would show the source text.
    QVERIFY(translator.isEmpty());
    QCOMPARE(translator.language(), QStringLiteral("zh_CN"));
    QCOMPARE(translator.translate("MainWindow", "一键重置"), QString());
}

void tst_Translations::tellingTranslations_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");

    const QString main = QStringLiteral("MainWindow");
    const QString about = QStringLiteral("AboutDialog");
    const QString tw = QStringLiteral("zh_TW");
    const QString en = QStringLiteral("en_US");

    // Each row pins one wording that the catalogues must keep, looked up through the compiled
    // file.
    QTest::newRow("character map takes Taiwan terms") << tw << main << "字符映射" << "字元對應";
    QTest::newRow("export files takes Taiwan terms") << tw << main << "导出文件" << "匯出檔案";
    QTest::newRow("preset tooltip takes Taiwan terms")
        << tw << main << "预设文本模板" << "預設文字範本";
    QTest::newRow("default preset label") << tw << main << "默认预览文本" << "預設預覽文字";
    QTest::newRow("code preset label") << tw << main << "代码文本" << "程式碼文字";
    QTest::newRow("loaded count keeps its marker")
        << tw << main << "已加载 %1 种字体" << "已載入 %1 種字體";
    QTest::newRow("information title") << tw << main << "信息" << "資訊";
    QTest::newRow("open exported file question")
        << tw << main << "是否打开导出的文件？" << "是否開啟匯出的檔案？";
    QTest::newRow("export filter")
        << tw << main << "HTML文件 (*.html);;CSV文件 (*.csv);;文本文件 (*.txt)"
        << "HTML檔案 (*.html);;CSV檔案 (*.csv);;文字檔案 (*.txt)";
    QTest::newRow("reset question as worded")
        << tw << main
        << "确定要重置所有设置吗？这将清除所有自定义设置、收藏和标签，但不会删除已安装的字体。"
        << "確定要重置所有設定嗎？ 這將清除所有自定義設定、收藏和標籤，但不會删除已安裝的字體。";
    // The name of the simplified script is kept in simplified characters even in the zh_TW
    // catalogue.
    QTest::newRow("simplified language name stays simplified")
        << tw << main << "简体中文" << "简体中文";
    QTest::newRow("product name") << tw << main << "羽墨坊" << "羽墨坊";
    QTest::newRow("About description supports")
        << tw << about
        << "专业字体管理工具，支持安装、预览、比较和导出字体，提供便捷的字体管理体验。"
        << "專業字體管理工具，支援安裝、預覽、比較和匯出字體，提供便捷的字體管理體驗。";

    QTest::newRow("English window title") << en << main << "高级字体管理器"
                                           << "Advanced Font Manager";
    QTest::newRow("English reset entry") << en << main << "一键重置" << "Reset";
    QTest::newRow("English keeps language names") << en << main << "繁體中文" << "繁體中文";
    QTest::newRow("English keeps the form sample text")
        << en << main << "中文预览 ABCDEFG 0123456789" << "中文预览 ABCDEFG 0123456789";
    QTest::newRow("English keeps the metrics line")
        << en << main << "ascent: %1, descent: %2\n" << "ascent: %1, descent: %2\n";
    QTest::newRow("English keeps the code preset")
        << en << main << "function helloWorld() {\n  console.log('Hello, 世界!');\n  return 42;\n}"
        << "function helloWorld() {\n  console.log('Hello, 世界!');\n  return 42;\n}";
    QTest::newRow("English special characters")
        << en << main << "!@#$%^&*()_+-=[]{}\\|;:'\",.<>/?\n©®™°±×÷≈≠≤≥∞µ\n中文标点：，。！？；：「」"
        << "!@#$%^&*()_+-=[]{}\\|;:'\",.<>/?\n©®™°±×÷≈≠≤≥∞µ\nChinese punctuation: ，。！？；：「」";
    QTest::newRow("English CSV header") << en << main << "字体名称,样式,分类,标签,收藏\n"
                                        << "Font Name,Style,Category,Tags,Favorites\n";
    QTest::newRow("English About title") << en << about << "<h2>羽墨坊</h2>"
                                         << "<h2>Quillary</h2>";
    QTest::newRow("English About window title") << en << about << "关于羽墨坊"
                                                << "About Quillary";
    QTest::newRow("property filter takes Taiwan terms") << tw << main << "可变字体" << "可變字型";
    QTest::newRow("script name takes traditional characters")
        << tw << main << "汉字（简体/繁体）" << "漢字（簡體/繁體）";
    QTest::newRow("English property filter") << en << main << "可变字体" << "Variable fonts";
}

void tst_Translations::tellingTranslations()
{
    QFETCH(QString, language);
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, expected);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/lang_%1.qm").arg(language)));
    // Looks up without a disambiguation or count, so these rows only fit messages that are not
    // numerus.
    QCOMPARE(translator.translate(qPrintable(context), source.toUtf8().constData()), expected);
}

QUILLARY_TEST_MAIN(tst_Translations)
#include "tst_translations.moc"
