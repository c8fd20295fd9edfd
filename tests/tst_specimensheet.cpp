#include "testsupport.h"

#include "core/specimensheet.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

namespace {

// The output of one poppler tool run on a file; fails the test when the tool fails.
QString poppler(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" is missing (poppler-utils)")), __FILE__,
                     __LINE__);
        return QString();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        QTest::qFail(qPrintable(tool + QStringLiteral(" failed: ")
                                + QString::fromUtf8(process.readAllStandardError())),
                     __FILE__, __LINE__);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QList<SpecimenFamily> threeFamilies()
{
    return {
        {QStringLiteral("Fixture Sans"),
         {QStringLiteral("Version: Version 1.000"), QStringLiteral("Format: TrueType")},
         {QStringLiteral("en")}},
        {QStringLiteral("Fixture Mono"), {QStringLiteral("Glyphs: 192")}, {QStringLiteral("ru")}},
        {QStringLiteral("Fixture CJK"),
         {QStringLiteral("中文字体: TrueType")},
         {QStringLiteral("zh-cn")}},
    };
}

const SpecimenTexts sampleTexts{QStringLiteral("Hamburgefonstiv 中文预览"),
                                {QStringLiteral("Preset line one\nPreset line two")}};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class tst_SpecimenSheet : public QObject
{
    Q_OBJECT

private slots:
    void pangrams_data();
    void pangrams();
    void threeFamiliesGiveAValidPdf();
    void cancelledExportLeavesNoFile_data();
    void cancelledExportLeavesNoFile();
    void failedExportSaysWhy();
};

void tst_SpecimenSheet::pangrams_data()
{
    QTest::addColumn<QStringList>("scripts");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first");
    QTest::newRow("none") << QStringList() << 0 << QString();
    QTest::newRow("Latin") << QStringList{QStringLiteral("Latn")} << 1
                           << QStringLiteral("The quick brown fox jumps over the lazy dog");
    QTest::newRow("Latin order kept whatever the input order")
        << QStringList{QStringLiteral("Cyrl"), QStringLiteral("Latn"), QStringLiteral("Arab")} << 2
        << QStringLiteral("The quick brown fox jumps over the lazy dog");
    QTest::newRow("Chinese and Japanese")
        << QStringList{QStringLiteral("Hans"), QStringLiteral("Hant"), QStringLiteral("Kana")} << 3
        << QStringLiteral("天地玄黄，宇宙洪荒。日月盈昃，辰宿列张。");
}

void tst_SpecimenSheet::pangrams()
{
    QFETCH(QStringList, scripts);
    QFETCH(int, count);
    QFETCH(QString, first);
    const QStringList texts = specimenPangrams(scripts);
    QCOMPARE(texts.size(), count);
    QCOMPARE(texts.value(0), first);
}

void tst_SpecimenSheet::threeFamiliesGiveAValidPdf()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("specimen.pdf"));
    QList<std::pair<int, int>> calls;
    const SpecimenOutcome outcome =
        writeSpecimenPdf(path, threeFamilies(), sampleTexts, [&](int done, int total) {
            calls.append({done, total});
            return true;
        });
    QCOMPARE(outcome, SpecimenOutcome::Written);
    QCOMPARE(calls, (QList<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}, {3, 3}}));
    QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("specimen.pdf")});

    const QString info = poppler(QStringLiteral("pdfinfo"), {path});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:.*\\(A4\\)"))),
             qPrintable(info));

    const QString fonts = poppler(QStringLiteral("pdffonts"), {path});
    for (const char *name : {"FixtureSans", "FixtureMono", "FixtureCJK"})
        QVERIFY2(fonts.contains(QLatin1String(name)), qPrintable(fonts));

    const QString text = poppler(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    for (const QString &expected :
         {QStringLiteral("Fixture Sans"), QStringLiteral("Version: Version 1.000"),
          QStringLiteral("Glyphs: 192"), QStringLiteral("Preset line two"),
          QStringLiteral("The quick brown fox jumps over the lazy dog"),
          QStringLiteral("中文预览"), QStringLiteral("中文字体: TrueType")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral("\n---\n") + text));
    }
    // Pages are split by form feeds: the Latin pangram is on the English family's page only.
    const QStringList pages = text.split(QLatin1Char('\f'));
    QVERIFY(pages.size() >= 3);
    QVERIFY(pages.at(0).contains(QStringLiteral("The quick brown fox")));
    QVERIFY(!pages.at(1).contains(QStringLiteral("The quick brown fox")));
}

void tst_SpecimenSheet::cancelledExportLeavesNoFile_data()
{
    QTest::addColumn<int>("cancelAt");
    QTest::addColumn<bool>("existingFile");
    QTest::newRow("before the first family") << 0 << false;
    QTest::newRow("in the middle") << 2 << false;
    QTest::newRow("at the end") << 3 << false;
    QTest::newRow("an existing file stays as it was") << 1 << true;
}

void tst_SpecimenSheet::cancelledExportLeavesNoFile()
{
    QFETCH(int, cancelAt);
    QFETCH(bool, existingFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("specimen.pdf"));
    const QByteArray before("earlier export");
    if (existingFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(before);
    }
    const SpecimenOutcome outcome = writeSpecimenPdf(
        path, threeFamilies(), sampleTexts, [&](int done, int) { return done < cancelAt; });
    QCOMPARE(outcome, SpecimenOutcome::Cancelled);
    if (existingFile) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(entriesOf(dir.path()), QStringList{QStringLiteral("specimen.pdf")});
    } else {
        QCOMPARE(entriesOf(dir.path()), QStringList());
    }
}

void tst_SpecimenSheet::failedExportSaysWhy()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString error;
    const SpecimenOutcome outcome =
        writeSpecimenPdf(dir.filePath(QStringLiteral("missing/specimen.pdf")), threeFamilies(),
                         sampleTexts, {}, &error);
    QCOMPARE(outcome, SpecimenOutcome::Failed);
    QVERIFY(!error.isEmpty());
    QCOMPARE(entriesOf(dir.path()), QStringList());
}

QUILLARY_TEST_MAIN(tst_SpecimenSheet)
#include "tst_specimensheet.moc"
