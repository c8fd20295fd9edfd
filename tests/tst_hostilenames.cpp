#include "testsupport.h"

#include "core/similarity/appearanceindex.h"

#include "core/familyfacts.h"
#include "mainwindow.h"
#include "widgets/similarfontsdialog.h"
#include "window/familydescriptions.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>

#include <memory>

using namespace quillary::test;

namespace {

struct HostileFont
{
    QString file;   // file name in hostile/, ASCII, used as the row name
    QString path;   // absolute path
    QString family; // the family name the file carries
};

// A family name that the font matcher reads as "family [foundry]": the toolkit itself cannot
// select the font by that name, so the checks that need the real face leave it out.
const QString BracketFile = QStringLiteral("HostileBracket.ttf");

// What a QLabel or QMessageBox shows when its text is interpreted: plain text is shown as it
// is, rich text loses its tags and entities.
bool showsVerbatim(Qt::TextFormat format, const QString &text)
{
    return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text));
}

// The text a group box draws for its title: "&&" is a literal "&", a single "&" marks the
// next character as the keyboard shortcut and is not drawn.
QString drawnMnemonicText(const QString &title)
{
    QString drawn;
    for (qsizetype i = 0; i < title.size(); ++i) {
        if (title.at(i) == QLatin1Char('&') && i + 1 < title.size())
            ++i;
        drawn += title.at(i);
    }
    return drawn;
}

} // namespace

// Real fonts whose family names are hostile: markup, entities, quotes, the export formats'
// separators, line breaks, right-to-left and bidi-override text, emoji, QString::arg markers,
// a foundry look-alike and names that differ only in letter case. Every feature must show the
// names as they are, keep them through the settings store and write exports that parse back.
class tst_HostileNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void installListsEveryName();
    void searchFindsEachName_data();
    void searchFindsEachName();
    void favoritesAndTagsSurviveARestart();
    void infoAndPreviewShowTheFamily_data();
    void infoAndPreviewShowTheFamily();
    void compareShowsEveryName();
    void characterMapShowsTheFamily_data();
    void characterMapShowsTheFamily();
    void similarFontsNamesTheFamily_data();
    void similarFontsNamesTheFamily();
    void listExportReadsBack_data();
    void listExportReadsBack();
    void fontFileExportCopiesEachFile();
    void uninstallRemovesEveryName();

private:
    void addFamilyRows();
    std::unique_ptr<MainWindow> windowWithHostileFonts();
    static QString listedName(MainWindow &window, const QString &family);
    static void select(MainWindow &window, const QString &family);
    static void click(MainWindow &window, const char *button);
    static QLabel *status(MainWindow &window);
    static QJsonValue runPython(const QString &script, const QString &path);

    QList<HostileFont> m_fonts;
    OpenedUrls m_openedUrls;
};

void tst_HostileNames::initTestCase()
{
    QFile manifestFile(fixturePath(QStringLiteral("fixtures.json")));
    QVERIFY(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray files = QJsonDocument::fromJson(manifestFile.readAll())
                                 .object()
                                 .value(QLatin1String("files"))
                                 .toArray();
    for (const QJsonValue &file : files) {
        if (file[QLatin1String("location")].toString() != QLatin1String("hostile"))
            continue;
        const QString relative = file[QLatin1String("path")].toString();
        const QJsonArray faces = file[QLatin1String("faces")].toArray();
        QCOMPARE(faces.size(), 1);
        m_fonts.append({QFileInfo(relative).fileName(), fixturePath(relative),
                        faces.first()[QLatin1String("family")].toString()});
    }
    QVERIFY(!m_fonts.isEmpty());
}

void tst_HostileNames::init()
{
    clearSettings();
    m_openedUrls.clear();
}

void tst_HostileNames::cleanup()
{
    removeApplicationFonts();
}

void tst_HostileNames::addFamilyRows()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("selectable");
    for (const HostileFont &font : std::as_const(m_fonts))
        QTest::newRow(qPrintable(font.file)) << font.family << font.path << (font.file != BracketFile);
}

// A window with every hostile font installed through the install dialog in one selection.
std::unique_ptr<MainWindow> tst_HostileNames::windowWithHostileFonts()
{
    auto window = std::make_unique<MainWindow>();
    showExposed(window.get());
    QStringList paths;
    for (const HostileFont &font : std::as_const(m_fonts))
        paths << font.path;
    DialogAnswerer answerer;
    answerer.answerFileDialog(paths);
    click(*window, "installButton");
    if (!answerer.errors().isEmpty() || answerer.pending() != 0)
        failTest(QStringLiteral("install dialog not answered: ") + answerer.errors().join(u'\n'));
    return window;
}

// Names that differ only in case are one family to the font database, which lists the first
// one registered; the others are reached through that row.
QString tst_HostileNames::listedName(MainWindow &window, const QString &family)
{
    auto *list = child<QListWidget>(&window, "fontList");
    for (Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->text().compare(family, sensitivity) == 0)
                return list->item(row)->text();
        }
    }
    return QString();
}

void tst_HostileNames::select(MainWindow &window, const QString &family)
{
    QListWidgetItem *item = selectFamily(window, family);
    QListWidget *list = item->listWidget();
    list->scrollToItem(item);
    // A click on the row is what refreshes the panels.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
    QCOMPARE(list->currentItem(), item);
}

void tst_HostileNames::click(MainWindow &window, const char *button)
{
    QTest::mouseClick(child<QPushButton>(&window, QString::fromLatin1(button)), Qt::LeftButton);
}

QLabel *tst_HostileNames::status(MainWindow &window)
{
    return child<QLabel>(&window, "state_abel");
}

// Runs a Python script on a file and returns the JSON it prints: a real parser for the
// exported formats, instead of reading them back with the code that wrote them.
QJsonValue tst_HostileNames::runPython(const QString &script, const QString &path)
{
    QProcess python;
    python.start(QStringLiteral(QUILLARY_PYTHON), {QStringLiteral("-c"), script, path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        failTest(QStringLiteral("python failed: ")
                 + QString::fromLocal8Bit(python.readAllStandardError()));
        return QJsonValue();
    }
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object().value(
        QLatin1String("result"));
}

void tst_HostileNames::installListsEveryName()
{
    auto window = windowWithHostileFonts();
    QCOMPARE(status(*window)->text(),
             QString::fromUtf8("成功安装 %1 个字体文件").arg(m_fonts.size()));

    // Every name is recorded exactly as the file carries it, case twins included.
    const QMap<QString, QString> registry = MainWindowTestAccess::installedFontFiles(*window);
    QCOMPARE(registry.size(), m_fonts.size());
    for (const HostileFont &font : std::as_const(m_fonts))
        QCOMPARE(registry.value(font.family), font.path);

    // The list shows each name once; names that differ only in case share one row.
    auto *list = child<QListWidget>(window.get(), "fontList");
    for (const HostileFont &font : std::as_const(m_fonts)) {
        const QString listed = listedName(*window, font.family);
        QVERIFY2(!listed.isEmpty(), qPrintable(font.file));
        QVERIFY(registry.contains(listed));
        QCOMPARE(list->findItems(listed, Qt::MatchExactly).size(), 1);
    }
}

void tst_HostileNames::searchFindsEachName_data()
{
    addFamilyRows();
}

void tst_HostileNames::searchFindsEachName()
{
    QFETCH(QString, family);

    auto window = windowWithHostileFonts();
    const QString listed = listedName(*window, family);
    auto *list = child<QListWidget>(window.get(), "fontList");
    auto *search = child<QLineEdit>(window.get(), "searchEdit");

    // The whole name, typed as a user pastes it (a line edit keeps no line breaks, so those
    // names are searched by the part before the break).
    const QString typed = family.section(QRegularExpression(QStringLiteral("[\r\n]")), 0, 0);
    search->setText(typed);
    QCOMPARE(search->text(), typed);
    int visible = 0;
    for (int row = 0; row < list->count(); ++row) {
        if (list->isRowHidden(row))
            continue;
        ++visible;
        QVERIFY2(list->item(row)->text().contains(typed, Qt::CaseInsensitive),
                 qPrintable(list->item(row)->text()));
    }
    QVERIFY(visible >= 1);
    QVERIFY(!list->isRowHidden(familyRow(list, listed)));
}

// Favourites and tags go through the buttons and dialogs, with tags as hostile as the names;
// the status line shows both verbatim and a second window reads back exactly the same store.
void tst_HostileNames::favoritesAndTagsSurviveARestart()
{
    const QStringList hostileTags = {
        QStringLiteral("<i>tag</i>"),     QStringLiteral("a;b,c"),
        QStringLiteral("\"quoted\" 'tag'"), QStringLiteral("%1 %2"),
        QStringLiteral("&amp;"),          QString::fromUtf8("\u05ea\u05d2 \U0001F516"),
    };

    QMap<QString, QSet<QString>> expectedTags;
    QSet<QString> expectedFavorites;
    {
        auto window = windowWithHostileFonts();
        int index = 0;
        QSet<QString> done;
        for (const HostileFont &font : std::as_const(m_fonts)) {
            const QString listed = listedName(*window, font.family);
            if (done.contains(listed))
                continue;
            done.insert(listed);
            select(*window, listed);

            click(*window, "favoriteButton");
            QCOMPARE(status(*window)->text(), QString::fromUtf8("已添加到收藏: ") + listed);
            QVERIFY2(showsVerbatim(status(*window)->textFormat(), status(*window)->text()),
                     qPrintable(font.file));
            expectedFavorites.insert(listed);

            const QString tag = hostileTags.at(index++ % hostileTags.size());
            DialogAnswerer answerer;
            answerer.answerInput(tag);
            click(*window, "addTagButton");
            QVERIFY(answerer.errors().isEmpty());
            QCOMPARE(answerer.pending(), 0);
            QCOMPARE(status(*window)->text(),
                     QString::fromUtf8("已为 '") + listed + QString::fromUtf8("' 添加标签: ") + tag);
            QVERIFY2(showsVerbatim(status(*window)->textFormat(), status(*window)->text()),
                     qPrintable(font.file));
            expectedTags[listed].insert(tag);
        }
        QCOMPARE(MainWindowTestAccess::fontTags(*window), expectedTags);
        QCOMPARE(MainWindowTestAccess::favoriteFonts(*window), expectedFavorites);

        // The tag filter finds each family by its tag.
        const QString tag = hostileTags.first();
        DialogAnswerer answerer;
        answerer.answerInput(tag);
        click(*window, "filterTagButton");
        QCOMPARE(answerer.pending(), 0);
        auto *list = child<QListWidget>(window.get(), "fontList");
        for (int row = 0; row < list->count(); ++row) {
            const QString name = list->item(row)->text();
            QCOMPARE(list->isRowHidden(row), !expectedTags.value(name).contains(tag));
        }
        window->close();
    }

    MainWindow again;
    QCOMPARE(MainWindowTestAccess::fontTags(again), expectedTags);
    QCOMPARE(MainWindowTestAccess::favoriteFonts(again), expectedFavorites);
}

void tst_HostileNames::infoAndPreviewShowTheFamily_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("selectable");
    QTest::addColumn<QString>("category");
    for (const HostileFont &font : std::as_const(m_fonts)) {
        // The category is read from the glyphs of the family's own face, found by its name as
        // it stands: a name that a font request would split or unquote changes nothing, and a
        // face that declares itself a text face is no handwriting for "script" in its name. The
        // fixture gives the face whose name a request would split fixed-pitch letters.
        QString category = QString::fromUtf8("无衬线字体");
        if (font.file == QLatin1String("HostileSeparators.ttf"))
            category = QString::fromUtf8("等宽字体");
        QTest::newRow(qPrintable(font.file))
            << font.family << font.path << (font.file != BracketFile) << category;
    }
}

void tst_HostileNames::infoAndPreviewShowTheFamily()
{
    QFETCH(QString, family);
    QFETCH(QString, path);
    QFETCH(bool, selectable);
    QFETCH(QString, category);

    auto window = windowWithHostileFonts();
    const QString listed = listedName(*window, family);
    select(*window, listed);
    const QString listedPath = MainWindowTestAccess::installedFontFiles(*window).value(listed);

    // A text edit keeps its text as paragraphs: a CR LF inside the name reads back as LF.
    const QString info = child<QTextEdit>(window.get(), "infoTextEdit")->toPlainText();
    const QString shownName = QString(listed).replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QVERIFY2(info.startsWith(QString::fromUtf8("字体家族: ") + shownName + u'\n'),
             qPrintable(info));
    QVERIFY(info.contains(QString::fromUtf8("\n文件位置: ") + listedPath + u'\n'));
    if (selectable && listed == family)
        QVERIFY2(info.contains(QString::fromUtf8("\n分类: ") + category + u'\n'), qPrintable(info));

    // The preview draws the sample in the family's own face, as plain text.
    auto *preview = child<QLabel>(window.get(), "previewLabel");
    QCOMPARE(preview->textFormat(), Qt::PlainText);
    QVERIFY(!preview->text().isEmpty());
    QCOMPARE(preview->font().pointSize(),
             child<QSlider>(window.get(), "fontSizeSlider")->value());
    if (selectable)
        QCOMPARE(QFontInfo(preview->font()).family(), listed);
}

void tst_HostileNames::compareShowsEveryName()
{
    auto window = windowWithHostileFonts();
    auto *list = child<QListWidget>(window.get(), "fontList");
    list->clearSelection();
    QStringList selected;
    for (const HostileFont &font : std::as_const(m_fonts)) {
        const QString listed = listedName(*window, font.family);
        if (selected.contains(listed))
            continue;
        selected << listed;
        familyItem(list, listed)->setSelected(true);
    }

    QStringList titles;
    QStringList faces;
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *dialog) {
        for (QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
            titles << drawnMnemonicText(group->title());
            faces << QFontInfo(group->findChild<QLabel *>(QStringLiteral("sampleLabel"))->font())
                         .family();
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    click(*window, "compareButton");
    QCOMPARE(answerer.pending(), 0);

    QCOMPARE(titles.size(), selected.size());
    for (const QString &family : std::as_const(selected)) {
        QVERIFY2(titles.contains(family), qPrintable(family));
        if (family != QLatin1String("Fixture [Bracket]"))
            QVERIFY2(faces.contains(family), qPrintable(family));
    }
}

void tst_HostileNames::characterMapShowsTheFamily_data()
{
    addFamilyRows();
}

void tst_HostileNames::characterMapShowsTheFamily()
{
    QFETCH(QString, family);
    QFETCH(bool, selectable);

    auto window = windowWithHostileFonts();
    const QString listed = listedName(*window, family);
    select(*window, listed);

    QString title;
    int cells = 0;
    QString firstCellFamily;
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *dialog) {
        title = dialog->windowTitle();
        auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
        for (int row = 0; table && row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                if (QTableWidgetItem *cell = table->item(row, column)) {
                    if (cells++ == 0)
                        firstCellFamily = QFontInfo(cell->font()).family();
                }
            }
        }
        static_cast<QDialog *>(dialog)->reject();
    });
    click(*window, "charMapButton");
    QCOMPARE(answerer.pending(), 0);

    QCOMPARE(title, QString::fromUtf8("字符映射表 - ") + listed);
    // The fixtures cover Latin-1: a family the map can select fills it with its own face; one
    // it cannot leaves the map empty rather than showing another font's characters.
    if (selectable) {
        QVERIFY(cells > 0);
        QCOMPARE(firstCellFamily, listed);
    } else {
        QCOMPARE(cells, 0);
    }
}

void tst_HostileNames::similarFontsNamesTheFamily_data()
{
    addFamilyRows();
}

void tst_HostileNames::similarFontsNamesTheFamily()
{
    QFETCH(QString, family);

    auto window = windowWithHostileFonts();
    const QString listed = listedName(*window, family);
    select(*window, listed);
    const QStringList similar = MainWindowTestAccess::findSimilarFonts(*window, listed);

    // The names of a result are the rows of the dialog's full list, each read as it stands.
    QString text;
    bool verbatim = false;
    bool ranked = false;
    QStringList listedSimilar;
    DialogAnswerer answerer;
    answerer.answerWith([&](QWidget *widget) {
        if (auto *box = qobject_cast<QMessageBox *>(widget)) {
            text = box->text();
            verbatim = showsVerbatim(box->textFormat(), box->text());
            box->accept();
            return;
        }
        if (auto *dialog = qobject_cast<quillary::SimilarFontsDialog *>(widget)) {
            ranked = true;
            const QAbstractItemModel *model =
                child<QTreeView>(dialog, "similarDetailsView")->model();
            for (int row = 0; model && row < model->rowCount(); ++row)
                listedSimilar.append(model->index(row, 0).data().toString());
        }
        static_cast<QDialog *>(widget)->reject();
    });
    click(*window, "similarFontsButton");
    QCOMPARE(answerer.pending(), 0);

    if (similar.isEmpty()) {
        QVERIFY2(verbatim, qPrintable(text));
        QCOMPARE(text, QString::fromUtf8("未找到相似字体"));
        return;
    }
    QVERIFY(ranked);
    QCOMPARE(listedSimilar, similar);
}

void tst_HostileNames::listExportReadsBack_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("html") << "html";
    QTest::newRow("csv") << "csv";
    QTest::newRow("text") << "txt";
}

// Every row of the list (hostile and fixture families) with a hostile tag and the favourite
// flag: the HTML must parse with matching tags and give back every cell, the CSV must read
// back to the same fields with Python's csv module, the text must hold every name as it is.
void tst_HostileNames::listExportReadsBack()
{
    QFETCH(QString, suffix);

    auto window = windowWithHostileFonts();
    QMap<QString, QSet<QString>> tags;
    QSet<QString> favorites;
    int index = 0;
    for (const HostileFont &font : std::as_const(m_fonts)) {
        const QString listed = listedName(*window, font.family);
        tags[listed] = {QStringLiteral("<%1>&\"'\n;,").arg(index)};
        if (index++ % 2 == 0)
            favorites.insert(listed);
    }
    MainWindowTestAccess::setFontTags(*window, tags);
    MainWindowTestAccess::setFavoriteFonts(*window, favorites);

    auto *list = child<QListWidget>(window.get(), "fontList");
    quillary::FamilyFacts facts;
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions described(facts, appearances);
    QList<QStringList> expected;
    for (int row = 0; row < list->count(); ++row) {
        const QString name = list->item(row)->text();
        const QSet<QString> rowTags = tags.value(name);
        expected.append({name, described.style(name), described.category(name),
                         QStringList(rowTags.cbegin(), rowTags.cend()).join(u';'),
                         favorites.contains(name) ? QString::fromUtf8("是")
                                                   : QString::fromUtf8("否")});
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("export.") + suffix);
    DialogAnswerer answerer;
    answerer.answerFileDialog({fileName});
    answerer.answerMessageBox(QMessageBox::No);
    click(*window, "exportButton");
    QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join(u'\n')));
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(status(*window)->text(), QString::fromUtf8("字体列表已导出"));

    QFile file(fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    QVERIFY(!decoder.hasError());

    const QStringList header{QString::fromUtf8("字体名称"), QString::fromUtf8("样式"),
                             QString::fromUtf8("分类"), QString::fromUtf8("标签"),
                             QString::fromUtf8("收藏")};
    QList<QStringList> parsed;
    if (suffix == QLatin1String("html")) {
        // Checks that every end tag closes the element opened last, and collects the text of
        // each cell; an unescaped name would open elements of its own or lose its markup.
        const QString script = QStringLiteral(R"(
import json, sys
from html.parser import HTMLParser
VOID = {"meta", "br", "hr", "img", "input", "link"}
class Table(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.errors, self.rows, self.cell = [], [], [], None
    def handle_starttag(self, tag, attrs):
        if tag not in VOID:
            self.stack.append(tag)
        if tag == "tr":
            self.rows.append([])
        elif tag in ("td", "th"):
            self.cell = ""
    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append("unexpected </%s> with %r open" % (tag, self.stack[-3:]))
            return
        self.stack.pop()
        if tag in ("td", "th"):
            self.rows[-1].append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
        elif self.stack and self.stack[-1] not in ("style", "title", "h1"):
            self.errors.append("text outside a cell: %r" % data)
parser = Table()
parser.feed(open(sys.argv[1], encoding="utf-8").read())
parser.close()
if parser.stack:
    parser.errors.append("unclosed: %r" % parser.stack)
print(json.dumps({"result": {"errors": parser.errors, "rows": parser.rows}}))
)");
        const QJsonObject result = runPython(script, fileName).toObject();
        const QJsonArray errors = result.value(QLatin1String("errors")).toArray();
        QVERIFY2(errors.isEmpty(), qPrintable(QJsonDocument(errors).toJson()));
        for (const QJsonValue &row : result.value(QLatin1String("rows")).toArray())
            parsed.append(row.toVariant().toStringList());
        QVERIFY(!parsed.isEmpty());
        QCOMPARE(parsed.takeFirst(), header);
        // An HTML reader turns every CR LF of the text into LF before it parses.
        for (QStringList &row : expected)
            for (QString &value : row)
                value.replace(QLatin1String("\r\n"), QLatin1String("\n"));

        // libxml2's HTML parser, where it is installed, must not complain either.
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        if (!xmllint.isEmpty()) {
            QProcess lint;
            lint.start(xmllint, {QStringLiteral("--html"), QStringLiteral("--noout"), fileName});
            QVERIFY(lint.waitForFinished(60000));
            QCOMPARE(lint.readAllStandardError(), QByteArray());
            QCOMPARE(lint.exitCode(), 0);
        }
    } else if (suffix == QLatin1String("csv")) {
        const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    rows = list(csv.reader(f, strict=True))
print(json.dumps({"result": rows}))
)");
        for (const QJsonValue &row : runPython(script, fileName).toArray())
            parsed.append(row.toVariant().toStringList());
        QVERIFY(!parsed.isEmpty());
        QCOMPARE(parsed.takeFirst(), header);
        // A spreadsheet would run a value that begins like a formula; the file defuses it with
        // a leading single quote.
        for (QStringList &row : expected) {
            for (QString &value : row) {
                if (!value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front()))
                    value.prepend(u'\'');
            }
        }
    } else {
        for (const QStringList &row : std::as_const(expected))
            QVERIFY2(text.contains(row.first() + u' '), qPrintable(row.first()));
        return;
    }

    QCOMPARE(parsed.size(), expected.size());
    for (qsizetype row = 0; row < expected.size(); ++row)
        QCOMPARE(parsed.at(row), expected.at(row));
}

// Each family's file is copied byte for byte into a folder whose name is hostile too; the
// status line names the destination as it is.
void tst_HostileNames::fontFileExportCopiesEachFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // No double quote: Qt's own dialog reads quotes in its name field as a list of names.
    const QString folder = dir.filePath(QStringLiteral("<b>out</b> &amp; 'q'; %1,"));
    QVERIFY(QDir().mkpath(folder));

    auto window = windowWithHostileFonts();
    QSet<QString> done;
    for (const HostileFont &font : std::as_const(m_fonts)) {
        const QString listed = listedName(*window, font.family);
        if (done.contains(listed))
            continue;
        done.insert(listed);
        select(*window, listed);
        const QString source = MainWindowTestAccess::installedFontFiles(*window).value(listed);

        DialogAnswerer answerer;
        answerer.answerFileDialog({folder});
        click(*window, "exportFilesButton");
        QVERIFY2(answerer.errors().isEmpty(), qPrintable(answerer.errors().join(u'\n')));
        QCOMPARE(answerer.pending(), 0);

        const QString destination = folder + u'/' + QFileInfo(source).fileName();
        QCOMPARE(status(*window)->text(), QString::fromUtf8("字体文件已导出到: ") + destination);
        QVERIFY2(showsVerbatim(status(*window)->textFormat(), status(*window)->text()),
                 qPrintable(font.file));
        QFile copy(destination);
        QFile original(source);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(original.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), original.readAll());
        QCOMPARE(m_openedUrls.urls().last(), QUrl::fromLocalFile(folder));
    }
}

// Uninstalls every listed hostile family through the question box, which names the family
// as it is. Names that differ only in case come back one after the other until none is left.
void tst_HostileNames::uninstallRemovesEveryName()
{
    auto window = windowWithHostileFonts();
    QMap<QString, QSet<QString>> tags;
    QSet<QString> favorites;
    for (const HostileFont &font : std::as_const(m_fonts)) {
        tags[font.family] = {font.family};
        favorites.insert(font.family);
    }
    MainWindowTestAccess::setFontTags(*window, tags);
    MainWindowTestAccess::setFavoriteFonts(*window, favorites);

    int uninstalled = 0;
    for (const HostileFont &font : std::as_const(m_fonts)) {
        for (;;) {
            const QString listed = listedName(*window, font.family);
            if (listed.isEmpty())
                break;
            select(*window, listed);

            QString question;
            bool verbatim = false;
            DialogAnswerer answerer;
            answerer.answerWith([&](QWidget *widget) {
                auto *box = qobject_cast<QMessageBox *>(widget);
                if (!box) {
                    static_cast<QDialog *>(widget)->reject();
                    return;
                }
                question = box->text();
                verbatim = showsVerbatim(box->textFormat(), box->text());
                box->button(QMessageBox::Yes)->click();
            });
            click(*window, "uninstallButton");
            QCOMPARE(answerer.pending(), 0);

            QCOMPARE(question, QString::fromUtf8("确定要卸载字体 '") + listed + QString::fromUtf8("' 吗?"));
            QVERIFY2(verbatim, qPrintable(question));
            QCOMPARE(status(*window)->text(), QString::fromUtf8("字体已卸载"));
            QVERIFY(!MainWindowTestAccess::installedFontFiles(*window).contains(listed));
            QVERIFY(!MainWindowTestAccess::fontTags(*window).contains(listed));
            QVERIFY(!MainWindowTestAccess::favoriteFonts(*window).contains(listed));
            QVERIFY(++uninstalled <= m_fonts.size());
        }
    }
    QCOMPARE(uninstalled, m_fonts.size());
    QVERIFY(MainWindowTestAccess::installedFontFiles(*window).isEmpty());
    QVERIFY(MainWindowTestAccess::fontFileIds(*window).isEmpty());
}

QUILLARY_TEST_MAIN(tst_HostileNames)
#include "tst_hostilenames.moc"
