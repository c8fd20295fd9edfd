#include "testsupport.h"

#include "core/disabledfonts.h"
#include "core/disabledstyles.h"
#include "mainwindow.h"
#include "window/familylist.h"

#include <QAction>
#include <QListWidget>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace quillary;
using namespace quillary::test;

Q_DECLARE_METATYPE(quillary::DisabledStyle)

// Single styles turned off for every program: the rule file's text read back, a file that is not
// ours, and what a new fontconfig client lists (with the font doctor's fixtures, which have a
// family of several faces and a variable font whose named instances are faces of one file).
class tst_DisabledStyles : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void ruleTextReadsBack_data();
    void ruleTextReadsBack();
    void foreignOrDamagedFileIsLeftAlone_data();
    void foreignOrDamagedFileIsLeftAlone();
    void freshFcListSeesEachFaceGoAndComeBack();
    void styleListTurnsOneStyleOff();
    void everyStyleOffReadsAsDisabled();

private:
    // "family|file|index" of every face a new fc-list process lists.
    static QStringList listedFaces();
};

void tst_DisabledStyles::cleanup()
{
    QFile::remove(disabledStylesRulePath());
}

QStringList tst_DisabledStyles::listedFaces()
{
    QProcess list;
    list.start(QStringLiteral("fc-list"),
               {QStringLiteral("--format"), QStringLiteral("%{family[0]}|%{file}|%{index}\n")});
    if (!list.waitForFinished(30000) || list.exitCode() != 0) {
        failTest(QStringLiteral("fc-list did not run: %1").arg(list.errorString()));
        return {};
    }
    return QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void tst_DisabledStyles::ruleTextReadsBack_data()
{
    QTest::addColumn<DisabledStyle>("style");
    QTest::addColumn<QString>("rule");

    QTest::newRow("file of one face")
        << DisabledStyle{"Sans", "Bold", "/fonts/Sans-Bold.ttf", 0, false}
        << "<glob>/fonts/Sans-Bold.ttf</glob>";
    QTest::newRow("face inside a collection")
        << DisabledStyle{"Song", "Light", "/fonts/song.ttc", 2, true}
        << "<patelt name=\"file\"><string>/fonts/song.ttc</string></patelt><patelt name=\"index\"><int>2</int></patelt>";
    QTest::newRow("names that would end a comment or the markup")
        << DisabledStyle{"A--B <x>", "Bold -->", "/fonts/a&b <c>.ttf", 0, false}
        << "<glob>/fonts/a&amp;b &lt;c&gt;.ttf</glob>";
    QTest::newRow("spaces and CJK")
        << DisabledStyle{"思源 宋体", "粗 体", "/字体/思源 宋体.otf", 0, false}
        << "<glob>/字体/思源 宋体.otf</glob>";
}

void tst_DisabledStyles::ruleTextReadsBack()
{
    QFETCH(DisabledStyle, style);
    QFETCH(QString, rule);
    const QByteArray text = disabledStylesRuleText({style, style});
    QVERIFY2(text.contains(rule.toUtf8()), text.constData());
    // One comment per face, and nothing in it that would end it early.
    QCOMPARE(text.count("<!--"), 3);
    QCOMPARE(text.count("-->"), 3);
    const std::optional<QList<DisabledStyle>> read = parseDisabledStyles(text);
    QVERIFY(read);
    QCOMPARE(read->size(), 2);
    QVERIFY(read->first() == style);
}

void tst_DisabledStyles::foreignOrDamagedFileIsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("someone else's") << QByteArray("<fontconfig><selectfont/></fontconfig>\n");
    QTest::newRow("ours, a note cut short")
        << (disabledStylesRuleText({{"A", "B", "/f.ttf", 0, false}}).replace("file=", "fi"));
    QTest::newRow("ours, a relative file")
        << disabledStylesRuleText({{"A", "B", "f.ttf", 0, false}});
}

void tst_DisabledStyles::foreignOrDamagedFileIsLeftAlone()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("71.conf"));
    writeFile(path, text);
    QVERIFY(!readDisabledStyles(path));
    QVERIFY(!writeDisabledStyles({{"A", "B", "/f.ttf", 0, false}}, path));
    QVERIFY(!writeDisabledStyles({}, path));
    QCOMPARE(fileContents(path), text);
}

// The bold file of Doctor Flex, then the bold named instance inside its variable file: each is
// gone from a new fc-list while the rest of the family stays; no faces remove the file and
// bring them back.
void tst_DisabledStyles::freshFcListSeesEachFaceGoAndComeBack()
{
    const QString folder = fixturePath(QStringLiteral("doctor/fonts/"));
    const QString boldFile = folder + QStringLiteral("DoctorFlex-Bold.ttf");
    const QString variable = folder + QStringLiteral("DoctorFlexVF.ttf");
    const QStringList before = listedFaces();
    const QString boldFace = QStringLiteral("Doctor Flex|%1|0").arg(boldFile);
    const QString boldInstance = QStringLiteral("Doctor Flex|%1|131072").arg(variable);
    const QString regular = QStringLiteral("Doctor Flex|%1|0").arg(variable);
    if (!before.contains(boldInstance))
        QSKIP("fontconfig lists no named instance of the variable fixture");
    QVERIFY2(before.contains(boldFace), qPrintable(before.join('\n')));
    QVERIFY(before.contains(regular));

    QVERIFY(writeDisabledStyles({{"Doctor Flex", "Bold", boldFile, 0, false}}));
    QStringList after = listedFaces();
    QVERIFY(!after.contains(boldFace));
    QVERIFY(after.contains(boldInstance));
    QVERIFY(after.contains(regular));

    QVERIFY(writeDisabledStyles({{"Doctor Flex", "Bold", boldFile, 0, false},
                                 {"Doctor Flex", "Bold", variable, 131072, true}}));
    after = listedFaces();
    QVERIFY(!after.contains(boldFace));
    QVERIFY(!after.contains(boldInstance));
    QVERIFY2(after.contains(regular), qPrintable(after.join('\n')));
    const std::optional<QList<DisabledStyle>> read = readDisabledStyles();
    QVERIFY(read);
    QCOMPARE(read->size(), 2);

    QVERIFY(writeDisabledStyles({}));
    QVERIFY(!QFile::exists(disabledStylesRulePath()));
    QCOMPARE(listedFaces(), before);
}

// In the window: the family's styles with check marks; one unchecked is gone for a new fc-list
// and the family's row says how many are off; the family's Enable brings it back.
void tst_DisabledStyles::styleListTurnsOneStyleOff()
{
    const QString boldFile = fixturePath(QStringLiteral("doctor/fonts/DoctorFlex-Bold.ttf"));
    const QString boldFace = QStringLiteral("Doctor Flex|%1|0").arg(boldFile);
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *styles = child<QListWidget>(&window, "styleList");
    selectFamily(window, QStringLiteral("Doctor Flex"));
    QTRY_VERIFY(styles->count() >= 2);
    QListWidgetItem *bold = nullptr;
    for (int row = 0; row < styles->count(); ++row) {
        QCOMPARE(styles->item(row)->checkState(), Qt::Checked);
        if (styles->item(row)->text() == QStringLiteral("Bold — DoctorFlex-Bold.ttf"))
            bold = styles->item(row);
    }
    QVERIFY2(bold, "no row for the bold file");
    const int total = styles->count();
    QVERIFY(listedFaces().contains(boldFace));

    bold->setCheckState(Qt::Unchecked);
    QVERIFY(!listedFaces().contains(boldFace));
    QVERIFY(listedFaces().contains(
        QStringLiteral("Doctor Flex|%1|0").arg(fixturePath(QStringLiteral("doctor/fonts/DoctorFlexVF.ttf")))));
    QCOMPARE(familyItem(list, QStringLiteral("Doctor Flex"))->toolTip(),
             QStringLiteral("1/%1 样式已停用").arg(total));
    QCOMPARE(statusText(window), QStringLiteral("已停用样式: Doctor Flex Bold"));

    // Shown again (as after a restart), the style is still off and listed.
    selectFamily(window, QStringLiteral("Doctor Plain"));
    selectFamily(window, QStringLiteral("Doctor Flex"));
    QTRY_COMPARE(styles->count(), total);
    QCOMPARE(styles->findItems(QStringLiteral("Bold — DoctorFlex-Bold.ttf"), Qt::MatchExactly)
                 .first()
                 ->checkState(),
             Qt::Unchecked);

    // The family's Enable turns every style on again.
    DialogAnswerer answerer;
    answerer.answerMessageBox(QMessageBox::Ok);
    child<QAction>(&window, QStringLiteral("enableFontsAction"))->trigger();
    QVERIFY(listedFaces().contains(boldFace));
    QVERIFY(!QFile::exists(disabledStylesRulePath()));
    for (int row = 0; row < styles->count(); ++row)
        QCOMPARE(styles->item(row)->checkState(), Qt::Checked);
    QCOMPARE(familyItem(list, QStringLiteral("Doctor Flex"))->toolTip(), QString());
}

// Both files of Doctor Versioned off: the family's row reads as disabled; one back, and it no
// longer does.
void tst_DisabledStyles::everyStyleOffReadsAsDisabled()
{
    MainWindow window;
    auto *list = child<QListWidget>(&window, "fontList");
    auto *styles = child<QListWidget>(&window, "styleList");
    selectFamily(window, QStringLiteral("Doctor Versioned"));
    QTRY_COMPARE(styles->count(), 2);
    styles->item(0)->setCheckState(Qt::Unchecked);
    QVERIFY(!familyItem(list, QStringLiteral("Doctor Versioned"))->data(DisabledFamilyRole).toBool());
    styles->item(1)->setCheckState(Qt::Unchecked);
    QTRY_VERIFY(familyItem(list, QStringLiteral("Doctor Versioned"))->data(DisabledFamilyRole).toBool());
    QCOMPARE(list->currentItem()->text(), QStringLiteral("Doctor Versioned"));
    QTRY_COMPARE(styles->count(), 2);
    styles->item(0)->setCheckState(Qt::Checked);
    QTRY_VERIFY(!familyItem(list, QStringLiteral("Doctor Versioned"))->data(DisabledFamilyRole).toBool());
    QCOMPARE(familyItem(list, QStringLiteral("Doctor Versioned"))->toolTip(),
             QStringLiteral("1/2 样式已停用"));
}

QUILLARY_TEST_MAIN(tst_DisabledStyles)
#include "tst_disabledstyles.moc"
