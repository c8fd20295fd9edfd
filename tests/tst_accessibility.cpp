/*
 * Checks what assistive technology can read from the main window and its dialogs in each interface
 * language: the names of focusable controls, text that custom views paint, row and cell
 * descriptions, announced events, and the colour contrast of the style sheet. collectProblems
 * walks the accessible tree below a widget and turns each problem into a readable line, and the
 * tests join those lines into the failure message. EventLog installs a global update handler that
 * records events; tests that need events skip unless an accessibility bridge is active. The
 * contrast tests parse the style sheet into selector and property maps, lay translucent colours
 * over what is behind them, and compare quillary::contrastRatio against a threshold. Two fixture
 * fonts are registered once for the whole case and removed at the end.
 */
#include "testsupport.h"
#include "testhelpers.h"

#include "core/fontsetlock.h"
#include "core/resources.h"
#include "mainwindow.h"
#include "widgets/charmapdialog.h"
#include "widgets/fontdoctordialog.h"
#include "widgets/placeholdercontrast.h"
#include "widgets/sampletextview.h"
#include "widgets/waterfallview.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTreeWidget>
#include <QToolButton>

#include <memory>

using namespace quillary::test;

namespace {

// Triggers every checkable header-menu action whose data equals the code; an unknown code changes
// nothing.
void switchLanguage(QWidget &window, const QString &code)
{
    for (QAction *action : headerMenu(window)->actions())
        if (action->isCheckable() && action->data().toString() == code)
            action->trigger();
}

// Builds a failure line from the class name, the numeric role and the nearest non-empty object
// name found by walking up the parents. For example, a nameless button inside a frame named
// headerFrame reads "QPushButton (role n, in headerFrame)". A "?" stands in wherever there is no
// object or no name.
QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    QString where;
    for (QObject *o = object; o; o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            where = o->objectName();
            break;
        }
    }
    return QStringLiteral("%1 (role %2, in %3)")
        .arg(object ? QString::fromLatin1(object->metaObject()->className()) : QStringLiteral("?"))
        .arg(int(iface->role()))
        .arg(where.isEmpty() ? QStringLiteral("?") : where);
}

// These two view types paint their text themselves, so only they are checked for exposing that
// text.
bool isDrawnTextView(QObject *object)
{
    return qobject_cast<quillary::SampleTextView *>(object)
           || qobject_cast<quillary::WaterfallView *>(object);
}

// The text each view must expose: the sample's text, or the waterfall's spokenText. Any other
// object gives an empty string.
QString drawnText(QObject *object)
{
    if (auto *sample = qobject_cast<quillary::SampleTextView *>(object))
        return sample->text();
    if (auto *waterfall = qobject_cast<quillary::WaterfallView *>(object))
        return waterfall->spokenText();
    return QString();
}

// What a screen reader would stumble over in the tree below iface: a control that takes the
// focus but has no name, and a view that draws text without handing it over. Item views are
// entered only for their first rows: the font list has thousands.
void collectProblems(QAccessibleInterface *iface, QStringList &problems, int depth = 0)
{
    // Null and invalid interfaces end the branch, and the depth limit of 40 bounds the recursion.
    if (!iface || !iface->isValid() || depth > 40)
        return;
    const QAccessible::State state = iface->state();
    // An invisible node is skipped together with its whole subtree, since a reader does not reach
    // it.
    if (state.invisible)
        return;
    const QString name = iface->text(QAccessible::Name).trimmed();
    // Item-like roles are exempt from the name rule; they are entries inside views, not controls
    // of their own.
    const bool cell = iface->role() == QAccessible::Cell || iface->role() == QAccessible::ListItem
                      || iface->role() == QAccessible::TreeItem
                      || iface->role() == QAccessible::ColumnHeader
                      || iface->role() == QAccessible::RowHeader;
    // Tab reaches it: a label that only the mouse can select text in is not a control.
    const auto *widget = qobject_cast<const QWidget *>(iface->object());
    // For widgets, the focus policy decides, and only TabFocus counts, so click-only focus is not
    // a tab stop. Interfaces without a widget fall back to their focusable state.
    const bool tabStop = widget ? (widget->focusPolicy() & Qt::TabFocus) : state.focusable;
    if (tabStop && name.isEmpty() && !cell)
        problems << QStringLiteral("no name: ") + describe(iface);
    if (isDrawnTextView(iface->object())) {
        const QString text = drawnText(iface->object());
        QAccessibleTextInterface *textInterface = iface->textInterface();
        if (!textInterface)
            problems << QStringLiteral("drawn text without a text interface: ") + describe(iface);
        else if (textInterface->text(0, textInterface->characterCount()) != text)
            problems << QStringLiteral("drawn text not exposed whole: ") + describe(iface);
        // The Value text must match as well, because some readers read the value rather than the
        // text interface.
        if (iface->text(QAccessible::Value) != text)
            problems << QStringLiteral("drawn text not the value: ") + describe(iface);
    }
    const int children = iface->childCount();
    const bool itemView = iface->role() == QAccessible::List || iface->role() == QAccessible::Table
                          || iface->role() == QAccessible::Tree;
    // List, table and tree nodes are entered only for their first 40 children: a list of 3000
    // fonts costs 40 visits. Every other container is walked in full.
    for (int i = 0; i < children && (!itemView || i < 40); ++i)
        collectProblems(iface->child(i), problems, depth + 1);
}

// Starts the walk at the widget's own interface with depth 0.
QStringList problemsOf(QWidget *widget)
{
    QStringList problems;
    collectProblems(QAccessible::queryAccessibleInterface(widget), problems);
    return problems;
}

// Returns an empty string when the object has no accessible interface.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Records the accessibility events the widgets send, as the platform's bridge would get them.
// The toolkit hands events on only while a bridge is active (AT-SPI under xcb, see the
// tst_accessibility_atspi run); offscreen it drops them before any handler sees them.
#define SKIP_WITHOUT_BRIDGE()                                                                      \
    if (!QAccessible::isActive())                                                                  \
    QSKIP("accessibility events need an active bridge: the tst_accessibility_atspi run has one")

// Scoped recorder: construction clears the entries and installs record as the global update
// handler, and destruction removes the handler again. The entries are static because the handler
// is a plain function with no instance, so a second live log would clear the first one's entries.
struct EventLog
{
    struct Entry
    {
        QAccessible::Event type;
        // Used only to compare identity against a given widget, never dereferenced.
        QObject *object;
        // The name is read when the event arrives, so later renames do not change what was
        // recorded.
        QString name;
    };
    static inline QList<Entry> entries;

    EventLog()
    {
        entries.clear();
        QAccessible::installUpdateHandler(&EventLog::record);
    }
    ~EventLog() { QAccessible::installUpdateHandler(nullptr); }
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *iface = event->accessibleInterface();
        entries.append({event->type(), event->object(),
                        iface ? iface->text(QAccessible::Name) : QString()});
    }
    // Filters by event type and, when an object is given, by sender. Names come back in the order
    // the events arrived.
    static QStringList names(QAccessible::Event type, QObject *object = nullptr)
    {
        QStringList found;
        for (const Entry &entry : std::as_const(entries))
            if (entry.type == type && (!object || entry.object == object))
                found << entry.name;
        return found;
    }
};

// The declarations of the program's style sheet by selector, each selector of a group on its own,
// later declarations over earlier ones.
QHash<QString, QHash<QString, QString>> styleSheetRules()
{
    // Comments are removed first. The match is non-greedy and spans lines, so two comments never
    // swallow the rules between them.
    QString sheet = quillary::readStyleSheet(QStringLiteral(":/qss/default.css"));
    sheet.remove(QRegularExpression(QStringLiteral("/\\*.*?\\*/"),
                                    QRegularExpression::DotMatchesEverythingOption));
    QHash<QString, QHash<QString, QString>> rules;
    // Group 1 is the selector text up to "{", and group 2 is a body without nested braces.
    const QRegularExpression rule(QStringLiteral("([^{}]+)\\{([^{}]*)\\}"));
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QHash<QString, QString> declarations;
        for (const QString &declaration : match.captured(2).split(QLatin1Char(';'))) {
            const qsizetype colon = declaration.indexOf(QLatin1Char(':'));
            // A colon at a position above zero skips the empty piece after the last semicolon.
            // Only the first colon splits, so any later colons stay in the value.
            if (colon > 0)
                declarations.insert(declaration.left(colon).trimmed(),
                                    declaration.mid(colon + 1).simplified());
        }
        // A grouped selector such as "QLineEdit, QComboBox" files the same declarations under each
        // key. insert() merges, so a later rule for the same selector and property overrides an
        // earlier one.
        for (const QString &selector : match.captured(1).split(QLatin1Char(',')))
            rules[selector.simplified()].insert(declarations);
    }
    return rules;
}

// The colour of a declaration's value: a colour alone, or the colour of a border
// ("2px solid #00785a"). Invalid when there is none.
QColor colourOf(const QString &value)
{
    // In rgba(), the first three parts are divided by 255 while alpha is kept as is; for example,
    // rgba(255, 0, 0, 0.5) gives red at half opacity.
    const QRegularExpression rgba(QStringLiteral("rgba\\(([^)]*)\\)"));
    if (const QRegularExpressionMatch match = rgba.match(value); match.hasMatch()) {
        const QStringList parts = match.captured(1).split(QLatin1Char(','));
        // Any part count other than four falls through to the hex search below.
        if (parts.size() == 4)
            return QColor::fromRgbF(parts[0].toFloat() / 255, parts[1].toFloat() / 255,
                                    parts[2].toFloat() / 255, parts[3].toFloat());
    }
    // The first word that starts with "#" wins; for example, "2px solid #00785a" gives #00785a.
    // Named colours yield an invalid colour.
    for (const QString &word : value.split(QLatin1Char(' '))) {
        if (word.startsWith(QLatin1Char('#')))
            return QColor(word);
    }
    return QColor();
}

// Source-over blending per channel with an opaque result; for example, black at alpha 0.5 over
// white gives a mid grey.
QColor over(const QColor &top, const QColor &base)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a),
                            top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a));
}

// One data row per interface language, each row named after its code.
void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    for (const char *code : {"zh_CN", "zh_TW", "en_US"})
        QTest::newRow(code) << QString::fromLatin1(code);
}

} // namespace

class tst_Accessibility : public FreshSettingsTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void windowControlsAreNamed_data();
    void windowControlsAreNamed();
    void namesFollowTheLanguage_data();
    void namesFollowTheLanguage();
    void dialogsAreNamed_data();
    void dialogsAreNamed();
    void drawnTextIsExposed();
    void fontListRowsSayFavourite();
    void charMapCellsSayTheirNameAndFocusFollows();
    void statusChangeIsAnnounced();
    void doctorProgressExposesItsValue();
    void styleSheetColoursKeepContrast_data();
    void styleSheetColoursKeepContrast();
    void placeholdersKeepContrast();
    void chosenRowIsMarked_data();
    void chosenRowIsMarked();

private:
    // Ids of the registered fixture fonts.
    QList<int> m_fonts;
};

void tst_Accessibility::initTestCase()
{
    for (const QString &file : {QStringLiteral("FixtureFeatures.ttf"),
                                QStringLiteral("FixtureVariable.ttf")}) {
        // A negative id means the font did not load; the file name is put into the failure
        // message.
        const int id = quillary::addApplicationFontFile(fixturePath("typography/" + file));
        QVERIFY2(id >= 0, qPrintable(file));
        m_fonts.append(id);
    }
}

void tst_Accessibility::cleanupTestCase()
{
    removeApplicationFonts();
}

void tst_Accessibility::windowControlsAreNamed_data()
{
    addLanguageRows();
}

// The whole window, with the features and axes panel open on a variable family and in both
// preview modes.
void tst_Accessibility::windowControlsAreNamed()
{
    QFETCH(QString, language);
    MainWindow window;
    showExposed(&window);
    switchLanguage(window, language);
    QVERIFY(selectFamily(window, QStringLiteral("Fixture Variable")));
    child<QToolButton>(&window, "typographyButton")->click();
    // QTRY polls because the axis sliders may only appear after the click has returned.
    QTRY_VERIFY(!window.findChildren<QSlider *>(QRegularExpression(QStringLiteral("^axis_"))).isEmpty());

    // The first walk covers the first preview mode, and the second covers the waterfall at index
    // 1. Duplicates are removed so a problem present in both modes is listed once.
    QStringList problems = problemsOf(&window);
    auto *mode = child<QComboBox>(&window, "previewModeCombo");
    mode->setCurrentIndex(1);
    QVERIFY(child<quillary::WaterfallView>(&window, "waterfallView")->isVisible());
    problems << problemsOf(&window);
    problems.removeDuplicates();
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_Accessibility::namesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names"); // logo, menu, minimise, close, list, search, size

    QTest::newRow("zh_CN") << "zh_CN"
                           << QStringList{"羽墨坊", "菜单", "最小化", "关闭", "字体列表",
                                          "搜索字体或标签", "字号"};
    QTest::newRow("zh_TW") << "zh_TW"
                           << QStringList{"羽墨坊", "選單", "最小化", "關閉", "字體列表",
                                          "搜尋字體或標籤", "字號"};
    QTest::newRow("en_US") << "en_US"
                           << QStringList{"Quillary", "Menu", "Minimise", "Close", "Font List",
                                          "Search fonts or tags", "Font size"};
}

// Switched to the row's language from another one, so that every name had to change.
void tst_Accessibility::namesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, names);
    MainWindow window;
    showExposed(&window);
    // The en_US row goes through zh_TW first, and every other row goes through en_US.
    switchLanguage(window, language == QLatin1String("en_US") ? QStringLiteral("zh_TW")
                                                              : QStringLiteral("en_US"));
    switchLanguage(window, language);

    QStringList seen;
    for (const char *name : {"logo", "menuButton", "minButton", "closeButton", "fontList",
                             "searchEdit", "fontSizeSlider"})
        seen << nameOf(child<QWidget>(&window, QString::fromLatin1(name)));
    QCOMPARE(seen, names);
    // The header's buttons show only icons: their descriptions say what is behind them.
    QVERIFY(!child<QWidget>(&window, "menuButton")->accessibleDescription().isEmpty());
}

void tst_Accessibility::dialogsAreNamed_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("dialog");
    // Three languages times five dialogs make 15 rows, named like "zh_TW doctor".
    for (const char *code : {"zh_CN", "zh_TW", "en_US"})
        for (const char *dialog : {"charMap", "doctor", "compare", "about", "addTag"})
            QTest::addRow("%s %s", code, dialog) << QString::fromLatin1(code)
                                                 << QString::fromLatin1(dialog);
}

void tst_Accessibility::dialogsAreNamed()
{
    QFETCH(QString, language);
    QFETCH(QString, dialog);
    MainWindow window;
    showExposed(&window);
    switchLanguage(window, language);

    // shown is declared after window, so it is destroyed first and the dialog is gone before its
    // parent window is torn down.
    const std::unique_ptr<QDialog> shown = makeDialogForChecks(dialog, &window);
    QVERIFY(shown);
    shown->show();
    // The walk waits for the dialog to be exposed; before that, its nodes could report invisible
    // and be skipped.
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    const QStringList problems = problemsOf(shown.get());
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_Accessibility::drawnTextIsExposed()
{
    MainWindow window;
    showExposed(&window);
    auto *preview = child<quillary::SampleTextView>(&window, "previewLabel");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(preview);
    QVERIFY(iface);
    // The name is in the default language, because the settings are fresh.
    QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8("字体预览"));
    QCOMPARE(iface->text(QAccessible::Value), preview->text());
    QVERIFY(iface->textInterface());
    // Checks a partial range as well as the count, so the text interface must really index into
    // the drawn text.
    QCOMPARE(iface->textInterface()->text(0, 2), preview->text().left(2));
    QCOMPARE(iface->textInterface()->characterCount(), int(preview->text().size()));

    // The waterfall says each size with the sample's one line.
    child<QComboBox>(&window, "previewModeCombo")->setCurrentIndex(1);
    auto *waterfall = child<quillary::WaterfallView>(&window, "waterfallView");
    const QString spoken = QAccessible::queryAccessibleInterface(waterfall)->text(QAccessible::Value);
    const QStringList lines = spoken.split(QLatin1Char('\n'));
    // One line per waterfall size, 15 in all. The first line starts with the 8-point label,
    // followed by the sample with its newlines turned into spaces so that each size stays on one
    // line.
    QCOMPARE(lines.size(), 15);
    QCOMPARE(lines.first(), QString::fromUtf8("8 磅：") + preview->text().replace(u'\n', u' '));
}

// The star and the colour are lost on a screen reader: the row's description says them, in the
// interface language, and the row's name stays the family.
void tst_Accessibility::fontListRowsSayFavourite()
{
    seedTagStore({}, {QStringLiteral("Fixture Variable")});
    MainWindow window;
    showExposed(&window);
    switchLanguage(window, QStringLiteral("en_US"));
    auto *list = child<QListWidget>(&window, "fontList");
    QAccessibleInterface *listIface = QAccessible::queryAccessibleInterface(list);
    QVERIFY(listIface);
    const int favouriteRow = familyRow(list, QStringLiteral("Fixture Variable"));
    // The family without a mark serves as the contrast case: its description must be empty.
    const int plainRow = familyRow(list, QStringLiteral("Fixture Features"));
    QVERIFY(favouriteRow >= 0 && plainRow >= 0);
    QAccessibleTableInterface *table = listIface->tableInterface();
    QVERIFY(table);
    QAccessibleInterface *favourite = table->cellAt(favouriteRow, 0);
    QAccessibleInterface *plain = table->cellAt(plainRow, 0);
    QVERIFY(favourite && plain);
    QCOMPARE(favourite->text(QAccessible::Name), QStringLiteral("Fixture Variable"));
    QCOMPARE(favourite->text(QAccessible::Description), QStringLiteral("favourite"));
    QCOMPARE(plain->text(QAccessible::Description), QString());

    switchLanguage(window, QStringLiteral("zh_TW"));
    // Without a platform bridge the list hears nothing of its model's reset and keeps its old
    // cells; a reader would be told.
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(listIface));
    listIface = QAccessible::queryAccessibleInterface(list);
    favourite = listIface->tableInterface()->cellAt(familyRow(list, QStringLiteral("Fixture Variable")), 0);
    QCOMPARE(favourite->text(QAccessible::Description), QString::fromUtf8("已收藏"));
}

void tst_Accessibility::charMapCellsSayTheirNameAndFocusFollows()
{
    // The log is installed before the dialog is built, so focus events from the very start are
    // captured.
    EventLog log;
    quillary::CharMapDialog dialog(QStringLiteral("Fixture Variable"),
                                   QStringLiteral("Fixture Variable"), nullptr);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *table = child<QTableWidget>(&dialog, "charMapTable");
    QVERIFY(dialog.goTo(U'A'));
    // Under a window system the dialog takes the focus only once it is active.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    table->setFocus();
    QTRY_VERIFY(table->hasFocus());

    QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(table)->tableInterface()
                                     ->cellAt(table->currentRow(), table->currentColumn());
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("A LATIN CAPITAL LETTER A"));
    QCOMPARE(cell->text(QAccessible::Description), QStringLiteral("U+0041"));

    // Right arrow moves to the next cell, which is "B" after "A".
    QTest::keyClick(table, Qt::Key_Right);
    QCOMPARE(table->currentItem()->text(), QStringLiteral("B"));
    // The checks above run everywhere; only the event check below needs the bridge.
    SKIP_WITHOUT_BRIDGE();
    QVERIFY2(EventLog::names(QAccessible::Focus).contains(QStringLiteral("B LATIN CAPITAL LETTER B")),
             qPrintable(EventLog::names(QAccessible::Focus).join(QStringLiteral(" | "))));
}

// The header's status line never takes the focus; a reader hears its changes as name changes.
void tst_Accessibility::statusChangeIsAnnounced()
{
    MainWindow window;
    showExposed(&window);
    auto *status = child<QLabel>(&window, "state_abel");
    // The skip comes before the log exists, so a skipped run installs no handler.
    SKIP_WITHOUT_BRIDGE();
    EventLog log;
    selectFamily(window, QStringLiteral("Fixture Variable"));
    child<QPushButton>(&window, "favoriteButton")->click();
    QVERIFY(!status->text().isEmpty());
    // Passes if any NameChanged event from this label carried the label's final text.
    QVERIFY2(EventLog::names(QAccessible::NameChanged, status).contains(status->text()),
             qPrintable(status->text()));
}

void tst_Accessibility::doctorProgressExposesItsValue()
{
    // Installed before the scan starts, so ValueChanged events sent while it runs are recorded.
    EventLog log;
    quillary::DoctorOptions options;
    options.checkedFolders = {fixturePath(QStringLiteral("typography"))};
    quillary::FontDoctorDialog dialog(options, nullptr);
    dialog.show();
    // Allows up to 30 seconds for the scan of the fixture folder to finish.
    QVERIFY(QTest::qWaitFor([&] { return !dialog.isScanning(); }, 30000));
    auto *progress = child<QProgressBar>(&dialog, "doctorProgress");
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(progress);
    QVERIFY(!iface->text(QAccessible::Name).isEmpty());
    QVERIFY(iface->valueInterface());
    QCOMPARE(iface->valueInterface()->currentValue().toInt(), progress->value());
    QCOMPARE(iface->valueInterface()->maximumValue().toInt(), progress->maximum());
    SKIP_WITHOUT_BRIDGE();
    bool valueChanged = false;
    for (const EventLog::Entry &entry : std::as_const(EventLog::entries))
        valueChanged |= entry.type == QAccessible::ValueChanged && entry.object == progress;
    QVERIFY(valueChanged);
}

void tst_Accessibility::styleSheetColoursKeepContrast_data()
{
    // Each colour is "selector/property"; a translucent one is laid over the next, the last
    // over white.
    QTest::addColumn<QString>("front");
    QTest::addColumn<QStringList>("behind");
    QTest::addColumn<double>("least");

    const QStringList window{"QMainWindow/background"};
    const QStringList field{"QLineEdit/background"};
    const double text = 4.5;     // WCAG 2.2 AA, text
    const double nonText = 3.0;  // focus rings and other marks

    QTest::newRow("text on the window") << "*/color" << window << text;
    QTest::newRow("text in fields") << "*/color" << field << text;
    QTest::newRow("button text") << "QPushButton/color" << QStringList{"QPushButton/background"} << text;
    QTest::newRow("button text, hovered") << "QPushButton/color" << QStringList{"QPushButton:hover/background"} << text;
    QTest::newRow("dimmed text on the window") << "*:disabled/color" << window << text;
    QTest::newRow("dimmed text in fields") << "*:disabled/color" << field << text;
    QTest::newRow("group box titles") << ".QGroupBox::title/color" << QStringList{"#frameMain/background"} << text;
    QTest::newRow("header text") << "#headerFrame/color" << QStringList{"#headerFrame/background"} << text;
    QTest::newRow("selected rows") << "QListView::item:selected/color" << QStringList{"QListView::item:selected/background"} << text;
    QTest::newRow("hovered rows") << "QListView::item:hover/color" << QStringList{"QListView::item:hover/background"} << text;
    QTest::newRow("chosen list entry of a combo box")
        << "QComboBox QAbstractItemView::item:selected/color"
        << QStringList{"QComboBox QAbstractItemView::item:selected/background"} << text;
    // Layers are listed front first: the selected item's background lies over the menu's
    // background, which lies over white.
    QTest::newRow("chosen menu entry") << "QMenu::item:selected/color" << QStringList{"QMenu::item:selected/background", "QMenu/background"} << text;
    QTest::newRow("tool tips") << "QToolTip/color" << QStringList{"QToolTip/background"} << text;
    QTest::newRow("fields' focus ring in the field") << "QLineEdit:focus/border" << field << nonText;
    QTest::newRow("fields' focus ring on the window") << "QLineEdit:focus/border" << window << nonText;
    QTest::newRow("buttons' focus ring on the button") << "QPushButton:focus/border" << QStringList{"QPushButton/background"} << nonText;
    QTest::newRow("buttons' focus ring on the window") << "QPushButton:focus/border" << window << nonText;
    QTest::newRow("header buttons' focus ring") << "#headerFrame QPushButton:focus/border" << QStringList{"#headerFrame/background"} << nonText;
    QTest::newRow("views' focus ring") << "QAbstractItemView:focus/border" << window << nonText;
    QTest::newRow("chosen row on the window") << "QListView::item:selected/background" << window << nonText;
}

// Colours read from the style sheet itself, so that a later change of a colour meets the same
// bar.
void tst_Accessibility::styleSheetColoursKeepContrast()
{
    QFETCH(QString, front);
    QFETCH(QStringList, behind);
    QFETCH(double, least);

    const auto rules = styleSheetRules();
    auto colour = [&rules](const QString &entry) {
        // Everything before the last slash is the selector and the rest is the property; for
        // example, "QLineEdit:focus/border" splits into "QLineEdit:focus" and "border".
        const QString selector = entry.section(QLatin1Char('/'), 0, -2);
        const QString property = entry.section(QLatin1Char('/'), -1);
        const QColor found = colourOf(rules.value(selector).value(property));
        if (!found.isValid())
            failTest(QStringLiteral("no colour for ") + entry);
        return found;
    };
    QColor background = Qt::white;
    // Walks the list from its end: the last layer is laid over white first, and each earlier one
    // goes on top of the result.
    for (auto it = behind.crbegin(); it != behind.crend(); ++it)
        background = over(colour(*it), background);
    // The foreground is itself laid over the final background, so translucent text is measured as
    // it would look.
    const QColor foreground = over(colour(front), background);
    const double ratio = quillary::contrastRatio(foreground, background);
    QVERIFY2(ratio >= least, qPrintable(QStringLiteral("%1 on %2: %3")
                                            .arg(foreground.name(), background.name())
                                            .arg(ratio, 0, 'f', 2)));
}

// The style sheet would give placeholders half the text's opacity; the window's fields and the
// characters of fallback faces in the preview stay readable.
void tst_Accessibility::placeholdersKeepContrast()
{
    qApp->setStyleSheet(quillary::readStyleSheet(QStringLiteral(":/qss/default.css")));
    // The scope guard resets the sheet to empty even when a check leaves the test early.
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    MainWindow window;
    showExposed(&window);
    for (const char *name : {"searchEdit"}) {
        const QPalette palette = child<QWidget>(&window, QString::fromLatin1(name))->palette();
        const QColor base = palette.color(QPalette::Base);
        // The placeholder colour may be translucent, so it is laid over the field's base colour
        // before measuring.
        const QColor placeholder = over(palette.color(QPalette::PlaceholderText), base);
        QVERIFY2(quillary::contrastRatio(placeholder, base) >= 4.5, name);
    }
    auto *preview = child<quillary::SampleTextView>(&window, "previewLabel");
    const QColor paper = Qt::white; // the preview's own background, set in the form
    const QColor fallback = over(preview->fallbackColour(), paper);
    QVERIFY2(quillary::contrastRatio(fallback, paper) >= 4.5, qPrintable(fallback.name()));
}

void tst_Accessibility::chosenRowIsMarked_data()
{
    QTest::addColumn<QString>("view");
    QTest::newRow("character map") << "charMap";
    QTest::newRow("font doctor") << "doctor";
}

// Under the program's style sheet the current, selected row or cell is filled with the
// selection colour, not left as it was.
void tst_Accessibility::chosenRowIsMarked()
{
    QFETCH(QString, view);
    qApp->setStyleSheet(quillary::readStyleSheet(QStringLiteral(":/qss/default.css")));
    const auto restore = qScopeGuard([] { qApp->setStyleSheet(QString()); });

    const std::unique_ptr<QDialog> dialog = makeDialogForChecks(view, nullptr);
    QVERIFY(dialog);
    QAbstractItemView *items = nullptr;
    if (view == QLatin1String("charMap")) {
        items = child<QTableWidget>(dialog.get(), "charMapTable");
    } else {
        auto *tree = child<QTreeWidget>(dialog.get(), "doctorTree");
        // The doctor tree must contain at least one row; its first top-level item is made current.
        // The character map keeps the current cell the dialog itself sets.
        QVERIFY(tree->topLevelItemCount() > 0);
        tree->setCurrentItem(tree->topLevelItem(0));
        items = tree;
    }
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    const QModelIndex current = items->currentIndex();
    // The current cell must also be selected, since only selected cells get the selection fill.
    QVERIFY(current.isValid() && items->selectionModel()->isSelected(current));

    // Grabs only the current cell's rectangle from the viewport.
    const QImage image = items->viewport()->grab(items->visualRect(current)).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb mostFrequent = 0;
    // mostFrequent starts at 0, which has no count, so the first counted colour replaces it; on a
    // tie, the colour met first in hash order stays. The fill covers more pixels than the glyph
    // drawn on it, so the fill colour wins.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(mostFrequent))
            mostFrequent = it.key();
    QCOMPARE(QColor(mostFrequent).name(), QStringLiteral("#00785a"));
}

QUILLARY_TEST_MAIN(tst_Accessibility)
#include "tst_accessibility.moc"
