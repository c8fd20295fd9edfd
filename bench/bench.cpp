// Quillary's main window measured the way the user meets it, against the font set that
// FONTCONFIG_FILE names (bench/run.py makes sets of 1,000 to 50,000 families and runs this once
// per figure group, beside quillary_floor).
//
//   quillary_bench startup   start-up as main.cpp does it, until the list and the preview are
//                            painted; peak memory
//   quillary_bench ops       list rebuild, search keystrokes, tag filter, language switch and the
//                            similar-font search (the first one cold), each until painted, once
//                            every family's properties are read
//   quillary_bench export    the list export, cold and then warm
//   quillary_bench classify  every row classified as the similar-font search does it, without
//                            showing the result, cold and then warm
//   quillary_bench similar   the similar-font search alone, right after start-up (measuring what
//                            the background has not), again, and once every family's appearance
//                            is known
//   quillary_bench rank      the ranked similar-font search over every row, cold and then warm,
//                            and its dialog until painted, first and with its full list (run it
//                            on a set whose names share a long prefix)
//   quillary_bench similarbox  the plain message box listing the same result, until painted:
//                            the figure the dialog replaces
//   quillary_bench boxes     the uninstall and disable questions, the export completion box,
//                            the tag dialog and a list tooltip, each the first time until
//                            painted, and how many of their texts reach the glyph fallback
//                            search (run it on a set whose names share a long prefix)
//   quillary_bench search    the search keystrokes alone
//   quillary_bench preview   a click on a family without Chinese glyphs until the preview is
//                            painted: the first (fallback faces not yet chosen) and later ones;
//                            the comparison dialog for two such families, until painted
//   quillary_bench scroll    the list scrolled a page at a time from top to bottom: the worst
//                            frame (run it on a set with names in several scripts)
//   quillary_bench declines  how many listed families the font-file reader declines, by reason
//   quillary_bench store     with every family tagged in the settings: one favourite toggle,
//                            selecting a family with a 1 MB tag, and closing the window
//   quillary_bench coverage  reading every family's languages, switching the language filter,
//                            typing with the sample-text filter on, the character map of the
//                            Chinese family and its largest block
//   quillary_bench window    in a real window (an X display, QT_QPA_PLATFORM=xcb): the first
//                            click in the process until its preview is painted, the Down key
//                            held through the list (the longest pause between painted frames),
//                            and the longest the event loop was busy, pinged as a window
//                            manager pings it
//   quillary_bench settle    how long after start the program keeps a thread busy: until every
//                            family's appearance (from the face cache on a second start) and
//                            properties are known
//   quillary_bench properties  reading every family's properties on the worker thread after
//                            the first paint, search keystrokes while it reads, and choosing a
//                            property once it is done
//
// Every figure is printed as "RESULT <name> <value>" (milliseconds, megabytes).

#include "benchsupport.h"

#include "core/glyphfallback.h"
#include "core/disabledstyles.h"
#include "widgets/choicecombobox.h"
#include "core/coverage.h"
#include "core/fontfilemetrics.h"
#include "core/resources.h"
#include "core/familyfacts.h"
#include "core/similarity/similarfonts.h"
#include "core/similarity/similarrank.h"
#include "core/typography.h"
#include "mainwindow.h"
#include "testsupport.h"

#include "core/similarity/appearanceindex.h"
#include "window/applicationstartup.h"
#include "window/disablecommands.h"
#include "window/familydescriptions.h"
#include "window/fontfiletexts.h"
#include "window/messages.h"
#include "widgets/addtagdialog.h"
#include "widgets/sampletextview.h"
#include "widgets/similarfontsdialog.h"
#include <QTreeView>

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QTableWidget>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QAction>
#include <QInputDialog>
#include <QProcess>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QLabel>
#include <QRawFont>
#include <QToolTip>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <utility>

using namespace quillary::bench;
using quillary::test::MainWindowTestAccess;

namespace {

QElapsedTimer clock_;

double nowMs()
{
    return millisecondsSince(clock_);
}

// Answers the window's modal dialogs in the order they appear, once each has been painted, so a
// measurement can stop at the moment its result is on screen.
class DialogDriver : public QObject
{
public:
    using Answer = std::function<void(QDialog *)>;

    DialogDriver() { qApp->installEventFilter(this); }

    void arm(Answer answer) { m_answers.append(std::move(answer)); }
    bool idle() const { return m_answers.isEmpty(); }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_answers.isEmpty())
            return false;
        auto *dialog = qobject_cast<QDialog *>(object);
        if (!dialog || dialog->property("benchAnswered").toBool()
            || dialog->objectName() == QLatin1String("slicedWorkProgress"))
            return false;
        dialog->setProperty("benchAnswered", true);
        QPointer<QDialog> guarded(dialog);
        // After the paint that is under way, so the time taken includes it.
        QTimer::singleShot(0, this, [this, guarded] {
            if (!guarded || m_answers.isEmpty())
                return;
            Answer answer = m_answers.takeFirst();
            answer(guarded);
        });
        return false;
    }

private:
    QList<Answer> m_answers;
};

void clickButton(QMessageBox *box, QMessageBox::StandardButton which)
{
    if (QAbstractButton *button = box->button(which))
        button->click();
    else
        box->reject();
}

struct Bench
{
    MainWindow &window;
    QListWidget *list;
    PaintProbe &probe;
    DialogDriver &dialogs;

    // Time from the start of work until the list has been painted with its result.
    double untilPainted(const std::function<void()> &work)
    {
        const double start = nowMs();
        work();
        return probe.settle(clock_) - start;
    }

    double rebuild()
    {
        return untilPainted([this] { MainWindowTestAccess::loadFontList(window); });
    }

    // The keystroke that turns `typedBefore` into typedBefore + last.
    double keystroke(const QString &typedBefore, char last)
    {
        auto *search = quillary::test::child<QLineEdit>(&window, QStringLiteral("searchEdit"));
        if (search->text() != typedBefore)
            untilPainted([&] { search->setText(typedBefore); });
        double slot = 0;
        const double total = untilPainted([&] {
            const double start = nowMs();
            QTest::keyClick(search, last);
            slot = nowMs() - start;
        });
        if (qEnvironmentVariableIsSet("QUILLARY_BENCH_DETAIL"))
            report("keystroke_handler_ms", slot);
        return total;
    }

    void clearSearch()
    {
        auto *search = quillary::test::child<QLineEdit>(&window, QStringLiteral("searchEdit"));
        if (!search->text().isEmpty())
            untilPainted([&] { search->clear(); });
    }

    // From pressing OK in the tag dialog until the filtered list is painted.
    double tagFilter(const QString &tag)
    {
        double acceptedAt = 0;
        dialogs.arm([&](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            if (input)
                input->setTextValue(tag);
            acceptedAt = nowMs();
            dialog->accept();
        });
        quillary::test::child<QPushButton>(&window, QStringLiteral("filterTagButton"))->click();
        return probe.settle(clock_) - acceptedAt;
    }

    // From the click until the result box is painted.
    double similarFonts()
    {
        double shownAt = 0;
        dialogs.arm([&](QDialog *dialog) {
            shownAt = nowMs();
            dialog->accept();
        });
        const double start = nowMs();
        quillary::test::child<QPushButton>(&window, QStringLiteral("similarFontsButton"))->click();
        return shownAt - start;
    }

    // From accepting the file name until the question that follows the export is painted.
    double exportList(const QString &path)
    {
        QFile::remove(path);
        double acceptedAt = 0;
        double askedAt = 0;
        dialogs.arm([&](QDialog *dialog) {
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(path);
            acceptedAt = nowMs();
            dialog->accept();
        });
        dialogs.arm([&](QDialog *dialog) {
            askedAt = nowMs();
            clickButton(qobject_cast<QMessageBox *>(dialog), QMessageBox::No);
        });
        quillary::test::child<QPushButton>(&window, QStringLiteral("exportButton"))->click();
        return askedAt - acceptedAt;
    }

    // From the click until the character map is painted, then from choosing its largest block
    // until the table is painted with it.
    std::pair<double, double> characterMap()
    {
        double shownAt = 0;
        double blockMs = 0;
        dialogs.arm([&](QDialog *dialog) {
            shownAt = nowMs();
            auto *blocks = dialog->findChild<QComboBox *>(QStringLiteral("charMapBlock"));
            auto *table = dialog->findChild<QTableWidget *>(QStringLiteral("charMapTable"));
            if (blocks && table) {
                int largest = 0;
                int most = -1;
                for (int i = 1; i < blocks->count(); ++i) {
                    const QString text = blocks->itemText(i);
                    const int count = text.mid(text.lastIndexOf(QLatin1Char('(')) + 1).chopped(1).toInt();
                    if (count > most) {
                        most = count;
                        largest = i;
                    }
                }
                const double start = nowMs();
                blocks->setCurrentIndex(largest);
                table->viewport()->repaint();
                blockMs = nowMs() - start;
            }
            dialog->reject();
        });
        const double start = nowMs();
        quillary::test::child<QPushButton>(&window, QStringLiteral("charMapButton"))->click();
        return {shownAt - start, blockMs};
    }

    double switchLanguage(const QString &code)
    {
        return untilPainted([&] {
            QMetaObject::invokeMethod(&window, "loadLanguage", Qt::DirectConnection,
                                      Q_ARG(QString, code));
        });
    }
};

// The first keystroke of a search and the fourth (each from an empty search), as medians of runs.
void reportSearch(Bench &bench, int runs)
{
    report("search1_ms", median(runs, [&] {
               bench.clearSearch();
               return bench.keystroke(QString(), 'a');
           }));
    report("search4_ms", median(runs, [&] {
               bench.clearSearch();
               return bench.keystroke(QStringLiteral("alp"), 'h');
           }));
}

// Rows of families without Chinese glyphs: every row but the set's one Chinese family.
QList<int> latinRows(QListWidget *list, int count)
{
    QList<int> rows;
    for (int row = 1; row < list->count() && rows.size() < count; ++row) {
        if (!list->item(row)->text().endsWith(QLatin1String(" Hei")))
            rows << row;
    }
    return rows;
}

// Runs the event loop until the sample view shows its text as it stands and has been painted
// so; returns the time (on clock) when that paint was done.
double untilSampleDrawn(quillary::SampleTextView *view, PaintProbe &painted)
{
    const double start = nowMs();
    if (view->isUpToDate() && painted.paints() > 0)
        return start - painted.msSinceLastPaint();
    int paintsWhenDrawn = -1;
    if (view->isUpToDate()) { // drawn before the probe watched it
        paintsWhenDrawn = painted.paints();
        view->update();
    }
    const QMetaObject::Connection drawn = QObject::connect(
        view, &quillary::SampleTextView::rendered, view, [&] { paintsWhenDrawn = painted.paints(); });
    while ((paintsWhenDrawn < 0 || painted.paints() <= paintsWhenDrawn) && nowMs() - start < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QObject::disconnect(drawn);
    return nowMs() - painted.msSinceLastPaint();
}

struct ClickTimes
{
    double answered = 0; // the list shows the new current row
    double previewed = 0; // the preview shows the family
};

// A click on a row, until the list and then the preview show it.
ClickTimes clickUntilPreviewPainted(QListWidget *list, int row, PaintProbe &listPainted,
                                    quillary::SampleTextView *preview, PaintProbe &previewPainted)
{
    QListWidgetItem *item = list->item(row);
    const int listPaints = listPainted.paints();
    const double start = nowMs();
    list->setCurrentItem(item);
    emit list->itemClicked(item);
    listPainted.waitForPaintAfter(listPaints);
    ClickTimes times;
    times.answered = nowMs() - listPainted.msSinceLastPaint() - start;
    times.previewed = untilSampleDrawn(preview, previewPainted) - start;
    previewPainted.settle(clock_);
    return times;
}

// From the click on the compare button until the dialog is painted, and until its samples are
// drawn and painted.
QPair<double, double> compareUntilPainted(MainWindow &window, DialogDriver &dialogs)
{
    double shownAt = 0;
    double drawnAt = 0;
    dialogs.arm([&](QDialog *dialog) {
        shownAt = nowMs();
        double last = shownAt;
        for (auto *sample : dialog->findChildren<quillary::SampleTextView *>()) {
            PaintProbe painted(sample);
            last = std::max(last, untilSampleDrawn(sample, painted));
        }
        drawnAt = last;
        dialog->reject();
    });
    const double start = nowMs();
    quillary::test::child<QPushButton>(&window, QStringLiteral("compareButton"))->click();
    return {shownAt - start, drawnAt - start};
}

// Every hundredth family carries the tag the filter asks for, a few others carry another one.
void seedTags(MainWindow &window, QListWidget *list)
{
    QMap<QString, QSet<QString>> tags;
    for (int row = 0; row < list->count(); row += 100)
        tags[list->item(row)->text()] = {QStringLiteral("bench")};
    for (int row = 50; row < list->count(); row += 1000)
        tags[list->item(row)->text()] = {QStringLiteral("other")};
    MainWindowTestAccess::setFontTags(window, tags);
}

// Every family tagged, written as the store an earlier run left, with the window's own settings
// saved too: what a user with a large tagged collection starts from.
void seedStoreOnDisk(MainWindow &window, QListWidget *list)
{
    QMap<QString, QSet<QString>> tags;
    for (int row = 0; row < list->count(); ++row)
        tags[list->item(row)->text()] = {QStringLiteral("bench")};
    MainWindowTestAccess::setFontTags(window, tags);
    MainWindowTestAccess::saveTagsAndFavorites(window);
    QMetaObject::invokeMethod(&window, "saveSettings", Qt::DirectConnection);
}

double storeMeasurements(MainWindow &window, QListWidget *list, Bench &bench)
{
    seedStoreOnDisk(window, list);
    auto *favorite = quillary::test::child<QPushButton>(&window, QStringLiteral("favoriteButton"));
    list->setCurrentRow(0);
    report("storeedit_ms", median(3, [&] {
               const double start = nowMs();
               favorite->click();
               return nowMs() - start;
           }));

    // A tag of a megabyte without a space, as the settings may hold one, on the family selected.
    // It is put in memory only and taken out again, so the close below has nothing to write.
    const auto stored = MainWindowTestAccess::fontTags(window);
    auto withHugeTag = stored;
    QListWidgetItem *item = list->item(std::min(1, list->count() - 1));
    withHugeTag[item->text()].insert(QString(1 << 20, QLatin1Char('x')));
    MainWindowTestAccess::setFontTags(window, withHugeTag);
    report("tagselect_ms", median(3, [&] {
               list->setCurrentItem(item);
               return bench.untilPainted([&] { emit list->itemClicked(item); });
           }));
    MainWindowTestAccess::setFontTags(window, stored);

    const double start = nowMs();
    window.close();
    return nowMs() - start;
}

// The property filter's entries carry counts once every family's properties are read.
bool propertiesRead(QComboBox *filter)
{
    return filter->count() > 1 && filter->itemText(1).endsWith(QLatin1Char(')'));
}

void measureProperties(MainWindow &window, Bench &bench, double paintedMs)
{
    auto *filter = quillary::test::child<QComboBox>(&window, QStringLiteral("propertyFilter"));
    // Keystrokes while the worker reads: the list must answer as it does without it.
    QList<double> keys;
    const QString typed = QStringLiteral("benchfam");
    for (int i = 1; i <= typed.size() && !propertiesRead(filter); ++i)
        keys << bench.keystroke(typed.left(i - 1), typed.at(i - 1).toLatin1());
    std::sort(keys.begin(), keys.end());
    report("properties_busy_keys", keys.size());
    if (!keys.isEmpty()) {
        report("properties_key_median_ms", keys.at(keys.size() / 2));
        report("properties_key_worst_ms", keys.last());
    }
    while (!propertiesRead(filter) && nowMs() - paintedMs < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    report("properties_ms", nowMs() - paintedMs);
    bench.clearSearch();
    report("propfilter_ms", median(3, [&] {
               bench.untilPainted([&] { filter->setCurrentIndex(0); });
               return bench.untilPainted([&] { filter->setCurrentIndex(3); });
           }));
    bench.untilPainted([&] { filter->setCurrentIndex(0); });
}

// The ranked similar-font search over the window's rows: every row's appearance measured
// (FamilyDescriptions::measureAll), then ranked.
QList<quillary::RankedFamily> rankRows(QWidget *window, QListWidget *list,
                                       quillary::FamilyFacts &facts)
{
    QStringList rows;
    rows.reserve(list->count());
    for (int row = 0; row < list->count(); ++row)
        rows << list->item(row)->text();
    quillary::AppearanceIndex appearances{QString()};
    quillary::FamilyDescriptions descriptions(facts, appearances);
    descriptions.measureAll(window, rows);
    return quillary::rankSimilarFamilies(
        list->currentItem()->text(), rows,
        [&appearances](const QString &name) { return appearances.appearance(name); });
}

// The CPU time of the whole process (every thread), in milliseconds: on a busy machine the
// wall time says more about the other processes than about this one.
double processCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

QString similarHeading(const QString &family)
{
    return QCoreApplication::translate("MainWindow", "与 '%1' 相似的字体:\n\n").arg(family);
}

// The end of the later of two paints that both follow now.
double untilBothPainted(PaintProbe &a, PaintProbe &b)
{
    a.waitForPaintAfter(0);
    b.waitForPaintAfter(0);
    QCoreApplication::processEvents();
    return nowMs() - std::min(a.msSinceLastPaint(), b.msSinceLastPaint());
}

void rankMeasurements(MainWindow &window, QListWidget *list)
{
    // Measured once the worker that reads every family's properties after start-up is done,
    // so that its reading neither slows the search nor counts in its CPU time.
    auto *filter = quillary::test::child<QComboBox>(&window, QStringLiteral("propertyFilter"));
    while (!propertiesRead(filter))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    quillary::FamilyFacts facts;
    facts.reserve(list->count());
    // The window's facts have their file index once the information panel has shown the first
    // family after start-up; a click on "find similar" finds it built.
    double start = nowMs();
    facts.figures(list->currentItem()->text());
    report("rank_index_ms", nowMs() - start);
    start = nowMs();
    const double startCpu = processCpuMs();
    const QList<quillary::RankedFamily> ranked = rankRows(&window, list, facts);
    report("rank_cold_ms", nowMs() - start);
    report("rank_cold_cpu_ms", processCpuMs() - startCpu);
    report("rank_results", ranked.size());
    if (qEnvironmentVariableIsSet("QUILLARY_BENCH_DETAIL")) {
        for (qsizetype i = 0; i < ranked.size() && i < quillary::SimilarFontsDialog::Shown; ++i)
            std::printf("RANKED %.3f\t%s\t%s\n", ranked.at(i).distance,
                        qPrintable(ranked.at(i).family),
                        qPrintable(quillary::similarityReasonText(ranked.at(i).reasons)));
    }
    report("rank_warm_ms", median(2, [&] {
               const double again = nowMs();
               rankRows(&window, list, facts);
               return nowMs() - again;
           }));

    start = nowMs();
    quillary::SimilarFontsDialog dialog(&window);
    dialog.setResult(list->currentItem()->text(), similarHeading(list->currentItem()->text()),
                     ranked);
    PaintProbe dialogProbe(&dialog);
    auto *closest = quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarClosestView"));
    PaintProbe closestProbe(closest->viewport());
    dialog.show();
    report("similar_dialog_ms", untilBothPainted(dialogProbe, closestProbe) - start);

    if (auto *button = dialog.findChild<QPushButton *>(QStringLiteral("similarDetailsButton"))) {
        auto *details =
            quillary::test::child<QTreeView>(&dialog, QStringLiteral("similarDetailsView"));
        PaintProbe detailsProbe(details->viewport());
        start = nowMs();
        button->click();
        detailsProbe.waitForPaintAfter(0);
        QCoreApplication::processEvents();
        report("similar_details_ms", nowMs() - detailsProbe.msSinceLastPaint() - start);
    }
    report("similar_dialog_peak_mb", peakResidentMegabytes());
}

// The message box the dialog replaces, with the same result, until painted.
void similarBoxMeasurement(MainWindow &window, QListWidget *list)
{
    quillary::FamilyFacts facts;
    const QStringList names = quillary::rankedNames(rankRows(&window, list, facts));
    const double start = nowMs();
    const int more = int(names.size()) - quillary::SimilarFontsShown;
    QMessageBox box(QMessageBox::Information, QStringLiteral("similar"),
                    quillary::similarFontsShortMessage(
                        similarHeading(list->currentItem()->text()), names,
                        QCoreApplication::translate("MainWindow", "…另有 %n 种字体", nullptr, more)),
                    QMessageBox::Ok, &window);
    box.setTextFormat(Qt::PlainText);
    if (more > 0)
        box.setDetailedText(quillary::similarFontsDetails(names));
    PaintProbe boxProbe(&box);
    box.show();
    boxProbe.waitForPaintAfter(0);
    QCoreApplication::processEvents();
    report("similar_box_ms", nowMs() - boxProbe.msSinceLastPaint() - start);
}

// How many texts of widget the toolkit lays out in a font whose own face lacks one of their
// characters: each such text starts its search of every installed family for the glyph.
int uncoveredTexts(QWidget *widget)
{
    int uncovered = 0;
    const auto check = [&uncovered](const QString &text, const QFont &font) {
        const QRawFont face = QRawFont::fromFont(font);
        for (const QChar c : text) {
            if (!c.isSpace() && c != QLatin1Char('&') && !face.supportsCharacter(c)) {
                ++uncovered;
                return;
            }
        }
    };
    for (QLabel *label : widget->findChildren<QLabel *>())
        check(label->text(), label->font());
    for (QAbstractButton *button : widget->findChildren<QAbstractButton *>())
        check(button->text(), button->font());
    return uncovered;
}

// The boxes and dialogs besides the similar fonts' that show names or outside text, each shown
// for the first time (cold) until painted, and how many of their texts reach the toolkit's
// fallback search (uncoveredTexts).
void boxMeasurements(MainWindow &window, QListWidget *list, DialogDriver &dialogs)
{
    const QString family = list->currentItem()->text();
    const auto timed = [&dialogs](const QString &name, const std::function<void()> &open) {
        int uncovered = -1;
        dialogs.arm([&uncovered](QDialog *dialog) {
            uncovered = uncoveredTexts(dialog);
            dialog->reject();
        });
        const double start = nowMs();
        open();
        report(qPrintable(name + QStringLiteral("_ms")), nowMs() - start);
        report(qPrintable(name + QStringLiteral("_uncovered")), uncovered);
    };
    const auto tr = [](const char *text) { return QCoreApplication::translate("MainWindow", text); };
    timed(QStringLiteral("uninstall_question"), [&] {
        quillary::InstalledFonts::UninstallPlan plan;
        plan.family = family;
        plan.paths = {QDir::homePath() + QStringLiteral("/.local/share/fonts/Bench00001.ttf")};
        quillary::askPlain(&window, QMessageBox::Question, tr("确认卸载"),
                           quillary::uninstallQuestion(plan), QMessageBox::Yes | QMessageBox::No);
    });
    timed(QStringLiteral("disable_question"), [&] {
        quillary::askPlain(&window, QMessageBox::Question, tr("确认停用"),
                           quillary::DisableCommands::lastFamilyQuestion({tr("中文")}),
                           QMessageBox::Yes | QMessageBox::No, QString(), QMessageBox::No);
    });
    timed(QStringLiteral("export_done_box"), [&] {
        quillary::askPlain(&window, QMessageBox::Question, tr("导出完成"),
                           tr("是否打开导出的文件？"), QMessageBox::Yes | QMessageBox::No);
    });
    timed(QStringLiteral("tag_dialog"), [&] {
        AddTagDialog dialog(&window);
        dialog.exec();
    });
    // A list row's tooltip, laid out when shown.
    const QString tip = tr("已对所有程序停用");
    const double start = nowMs();
    QToolTip::showText(list->viewport()->mapToGlobal(QPoint(20, 10)), tip, list->viewport());
    QCoreApplication::processEvents();
    report("list_tooltip_ms", nowMs() - start);
    const QRawFont tipFace = QRawFont::fromFont(QToolTip::font());
    report("list_tooltip_uncovered",
           std::any_of(tip.cbegin(), tip.cend(),
                       [&tipFace](QChar c) { return !tipFace.supportsCharacter(c); }));
    QToolTip::hideText();
}

// Pings the window's event loop from a thread of its own, as a window manager does: an event
// is posted every PingMs, and the time until the loop handles it is how long the loop was busy.
// Posted key presses take the same way in, so they queue while the loop is busy, as a display
// server's key repeats do.
class LoopPinger : public QObject
{
public:
    static constexpr int PingMs = 5;

    LoopPinger()
    {
        m_thread = QThread::create([this] {
            while (!m_stop.loadRelaxed()) {
                QCoreApplication::postEvent(this, new PingEvent(std::chrono::steady_clock::now()),
                                            Qt::HighEventPriority);
                QThread::msleep(PingMs);
            }
        });
        m_thread->start();
    }
    ~LoopPinger() override
    {
        m_stop.storeRelaxed(1);
        m_thread->wait();
        delete m_thread;
        QCoreApplication::removePostedEvents(this);
    }

    // The longest wait of a ping since the last call, in milliseconds.
    double takeLongest() { return std::exchange(m_longest, 0.0); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != PingType)
            return QObject::event(event);
        const auto posted = static_cast<PingEvent *>(event)->posted;
        m_longest = std::max(m_longest, std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - posted)
                                            .count());
        return true;
    }

private:
    static constexpr QEvent::Type PingType = QEvent::Type(QEvent::User + 7);
    struct PingEvent : QEvent
    {
        explicit PingEvent(std::chrono::steady_clock::time_point at) : QEvent(PingType), posted(at)
        {
        }
        std::chrono::steady_clock::time_point posted;
    };
    QThread *m_thread = nullptr;
    QAtomicInt m_stop;
    double m_longest = 0;
};

// When a widget was painted, each time (with upToDate, only the paints for which it holds).
class FrameTimes : public QObject
{
public:
    explicit FrameTimes(QWidget *watched, std::function<bool()> upToDate = {})
        : m_upToDate(std::move(upToDate))
    {
        watched->installEventFilter(this);
    }
    int count() const { return int(m_times.size()); }
    // The longest time from one of the moments until the next paint.
    double longestWait(const QList<double> &moments) const
    {
        double longest = 0;
        for (const double at : moments) {
            const auto next = std::lower_bound(m_times.cbegin(), m_times.cend(), at);
            if (next != m_times.cend())
                longest = std::max(longest, *next - at);
        }
        return longest;
    }
    // The longest time between two paints, and from the first to the last, in [from, to].
    double longestGap(double from, double to) const
    {
        double longest = 0;
        double last = from;
        for (const double at : m_times) {
            if (at < from || at > to)
                continue;
            longest = std::max(longest, at - last);
            last = at;
        }
        return std::max(longest, to - last);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && (!m_upToDate || m_upToDate()))
            m_times.append(nowMs());
        return false;
    }

private:
    std::function<bool()> m_upToDate;
    QList<double> m_times;
};

void runEventsFor(double ms)
{
    const double until = nowMs() + ms;
    while (nowMs() < until)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// In a real window (run it on a display server, QT_QPA_PLATFORM=xcb): the first click in the
// process until its preview is painted, then the Down key held through the list at the usual
// repeat rate (about 30 presses a second); the window's event loop pinged throughout.
void realWindowMeasurements(MainWindow &window, QListWidget *list,
                            quillary::SampleTextView *previewView)
{
    // What start-up left to do (every family's properties, read on a worker and handed over
    // in slices) is done before the user is taken to act.
    auto *properties = quillary::test::child<QComboBox>(&window, QStringLiteral("propertyFilter"));
    const double waitFrom = nowMs();
    while (!propertiesRead(properties) && nowMs() - waitFrom < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    window.activateWindow();
    list->setFocus();
    runEventsFor(1000);
    LoopPinger pinger;
    runEventsFor(500);
    report("window_idle_blocked_ms", pinger.takeLongest());

    // A family in the middle of the list, scrolled into view unmeasured.
    const int row = list->count() / 2;
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    runEventsFor(500);
    pinger.takeLongest();
    PaintProbe previewPainted(previewView);
    const double start = nowMs();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(item).center());
    report("window_first_click_ms", untilSampleDrawn(previewView, previewPainted) - start);
    report("window_first_blocked_ms", pinger.takeLongest());
    // What follows the click (the typography panel's read, the hinted drawing) counts too.
    runEventsFor(600);
    report("window_after_click_blocked_ms", pinger.takeLongest());

    FrameTimes listFrames(list->viewport());
    FrameTimes previewFrames(previewView);
    FrameTimes previewDrawn(previewView, [previewView] { return previewView->isUpToDate(); });
    const int presses = 90;
    const int pressMs = 33;
    // When each press was posted: on a loaded machine the presses themselves come late, which
    // the longest wait from a press until the next frame leaves out.
    QList<double> pressed;
    QMutex pressedLock;
    QThread *keys = QThread::create([&] {
        for (int i = 0; i < presses; ++i) {
            {
                const QMutexLocker locker(&pressedLock);
                pressed << nowMs();
            }
            QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down,
                                                            Qt::NoModifier, QString(), i > 0));
            QThread::msleep(pressMs);
        }
        QCoreApplication::postEvent(list, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Down,
                                                        Qt::NoModifier));
    });
    const int rowBefore = list->currentRow();
    pinger.takeLongest();
    const double holdFrom = nowMs();
    keys->start();
    while (!keys->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double holdTo = nowMs();
    keys->wait();
    delete keys;
    runEventsFor(100);
    report("window_down_blocked_ms", pinger.takeLongest());
    report("window_down_frame_gap_ms", listFrames.longestGap(holdFrom + pressMs, holdTo));
    report("window_down_preview_gap_ms", previewFrames.longestGap(holdFrom + pressMs, holdTo));
    report("window_down_key_to_frame_ms", listFrames.longestWait(pressed));
    report("window_down_key_to_preview_ms", previewDrawn.longestWait(pressed));
    report("window_down_rows", list->currentRow() - rowBefore);
    report("window_down_list_frames", listFrames.count());
    report("window_down_preview_frames", previewFrames.count());
    // Until the preview shows the row the key stopped at.
    const double released = nowMs();
    report("window_down_settled_ms",
           std::max(0.0, untilSampleDrawn(previewView, previewPainted) - released));
    runEventsFor(600);
    report("window_after_down_blocked_ms", pinger.takeLongest());
}

// --- one function a mode ------------------------------------------------------

void measureOps(MainWindow &window, Bench &bench)
{
    // Steady state: the read of every family's properties that follows start-up is left to end
    // first. Its cost to the list while it runs is the "properties" mode's figure.
    auto *filter = quillary::test::child<QComboBox>(&window, QStringLiteral("propertyFilter"));
    const double start = nowMs();
    while (!propertiesRead(filter) && nowMs() - start < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    report("rebuild_ms", median(3, [&] { return bench.rebuild(); }));
    reportSearch(bench, 3);
    bench.clearSearch();
    report("tagfilter_ms", median(3, [&] { return bench.tagFilter(QStringLiteral("bench")); }));
    bench.tagFilter(QString());
    // Back and forth between two languages, so that every switch changes the language.
    const QStringList languages{QStringLiteral("en_US"), QStringLiteral("zh_CN")};
    int switches = 0;
    report("language_ms", median(4, [&] {
               return bench.switchLanguage(languages.at(switches++ % languages.size()));
           }));
    report("similar_cold_ms", bench.similarFonts());
    report("similar_warm_ms", median(2, [&] { return bench.similarFonts(); }));
}

// The classification alone, without the result box: every row, as the similar-font search asks
// for it.
void measureClassify(MainWindow &window, QListWidget *list)
{
    const QString family = list->currentItem()->text();
    const auto classifyAll = [&] {
        const double start = nowMs();
        MainWindowTestAccess::findSimilarFonts(window, family);
        return nowMs() - start;
    };
    report("classify_cold_ms", classifyAll());
    report("classify_warm_ms", median(2, classifyAll));
}

void measureCoverage(MainWindow &window, QListWidget *list, Bench &bench)
{
    QStringList families;
    for (int row = 0; row < list->count(); ++row)
        families << list->item(row)->text();
    report("coverage_read_ms", median(3, [&] {
               quillary::FontCoverage coverage;
               const double start = nowMs();
               coverage.ensureRead();
               coverage.languageCounts(coverage.entriesOf(families));
               return nowMs() - start;
           }));

    auto *filter = quillary::test::child<QComboBox>(&window, QStringLiteral("languageFilter"));
    const int language = std::min(2, filter->count() - 1);
    report("langfilter_ms", median(3, [&] {
               bench.untilPainted([&] { filter->setCurrentIndex(0); });
               return bench.untilPainted([&] { filter->setCurrentIndex(language); });
           }));

    auto *text = quillary::test::child<QLineEdit>(&window, QStringLiteral("textEdit"));
    bench.untilPainted([&] { filter->setCurrentIndex(0); });
    bench.untilPainted([&] { text->setText(QStringLiteral("abc 中文")); });
    report("sample_apply_ms", bench.untilPainted([&] { filter->setCurrentIndex(1); }));
    report("sample_key_ms", median(5, [&] {
               return bench.untilPainted([&] { QTest::keyClick(text, 'x'); });
           }));
    bench.untilPainted([&] { filter->setCurrentIndex(0); });

    // The one family of the set that covers Chinese.
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->text().contains(QLatin1String("Hei"))) {
            list->setCurrentRow(row);
            break;
        }
    }
    const auto [openMs, blockMs] = bench.characterMap();
    report("charmap_open_ms", openMs);
    report("charmap_block_ms", blockMs);
}

void measurePreview(MainWindow &window, QListWidget *list, PaintProbe &probe,
                    quillary::SampleTextView *previewView, DialogDriver &dialogs)
{
    PaintProbe preview(previewView);
    // QUILLARY_BENCH_CLICKS asks for more clicks, for a profile of the click path.
    const int clicks = qEnvironmentVariableIsSet("QUILLARY_BENCH_CLICKS")
                           ? std::max(2, qEnvironmentVariableIntValue("QUILLARY_BENCH_CLICKS"))
                           : 12;
    const QList<int> rows = latinRows(list, clicks);
    // As a fresh start would find it: no face chosen yet for the sample's characters.
    quillary::GlyphFallback::shared().clear();
    const ClickTimes first =
        clickUntilPreviewPainted(list, rows.first(), probe, previewView, preview);
    report("preview_first_ms", first.previewed);
    report("click_first_ms", first.answered);
    QList<double> later;
    QList<double> answered;
    for (int i = 1; i < rows.size(); ++i) {
        const ClickTimes times =
            clickUntilPreviewPainted(list, rows.at(i), probe, previewView, preview);
        later << times.previewed;
        answered << times.answered;
    }
    std::sort(later.begin(), later.end());
    std::sort(answered.begin(), answered.end());
    report("preview_warm_ms", later.at(later.size() / 2));
    report("preview_worst_ms", later.last());
    report("click_warm_ms", answered.at(answered.size() / 2));
    report("click_worst_ms", answered.last());

    list->clearSelection();
    list->item(rows.at(0))->setSelected(true);
    list->item(rows.at(1))->setSelected(true);
    const auto [shownMs, drawnMs] = compareUntilPainted(window, dialogs);
    report("compare_ms", shownMs);
    report("compare_drawn_ms", drawnMs);
}

void measureScroll(QListWidget *list, Bench &bench)
{
    QScrollBar *bar = list->verticalScrollBar();
    // At most 300 frames, spread over the whole list.
    const int step = std::max(bar->pageStep(), bar->maximum() / 300 + 1);
    QList<double> frames;
    for (int value = step; value <= bar->maximum() + step - 1; value += step) {
        frames << bench.untilPainted([&] { bar->setValue(std::min(value, bar->maximum())); });
    }
    std::sort(frames.begin(), frames.end());
    report("scroll_worst_ms", frames.isEmpty() ? 0 : frames.last());
    report("scroll_median_ms", frames.isEmpty() ? 0 : frames.at(frames.size() / 2));
    report("scroll_frames", frames.size());
}

void measureDeclines(QListWidget *list)
{
    // Every family the window lists, asked of the reader as the classification asks.
    quillary::FontFileMetricsReader reader;
    QMap<QString, int> byReason;
    int declined = 0;
    for (int row = 0; row < list->count(); ++row) {
        quillary::FontFileDecline why = quillary::FontFileDecline::None;
        if (!reader.read(list->item(row)->text(), quillary::defaultFontPixelSize(), &why)) {
            ++declined;
            ++byReason[QString(quillary::fontFileDeclineKey(why))];
            if (qEnvironmentVariableIsSet("QUILLARY_BENCH_DETAIL"))
                std::printf("DECLINED %s\t%s\n", quillary::fontFileDeclineKey(why).data(),
                            qPrintable(list->item(row)->text()));
        }
    }
    report("declined_total", declined);
    for (auto it = byReason.cbegin(); it != byReason.cend(); ++it)
        report(qPrintable(QStringLiteral("declined_") + it.key()), it.value());
}

void measureExport(Bench &bench)
{
    const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("quillary-bench-%1.html")
                                                             .arg(QCoreApplication::applicationPid()));
    report("export_cold_ms", bench.exportList(path));
    report("export_warm_ms", median(2, [&] { return bench.exportList(path); }));
    QFile::remove(path);
}

} // namespace

// The filters that take several choices, the collections and one style turned off: adding a
// second language, choosing a collection (a saved language), a search keystroke while it is
// chosen (its count is not worked out again), and one face's rule written and seen by a new
// fc-list (fontconfig's rescan of the rule files).
void measureFilters(MainWindow &window, Bench &bench)
{
    auto *languages = quillary::test::child<quillary::ChoiceComboBox>(&window, QStringLiteral("languageFilter"));
    auto *collections = quillary::test::child<QComboBox>(&window, QStringLiteral("collectionFilter"));
    auto *search = quillary::test::child<QLineEdit>(&window, QStringLiteral("searchEdit"));
    if (languages->count() < 4) {
        std::printf("filters: fewer than two languages offered\n");
        return;
    }
    bench.untilPainted([&] { languages->setCurrentIndex(2); });
    const qsizetype oneLanguage = quillary::test::visibleFamilies(bench.list).size();
    languages->setChecked(3, true);
    emit languages->checkToggled(3);
    std::printf("filters: %s shows %lld families, %lld with the first alone\n",
                qPrintable(languages->shownText()), qlonglong(quillary::test::visibleFamilies(bench.list).size()),
                qlonglong(oneLanguage));
    languages->setChecked(3, false);
    emit languages->checkToggled(3);
    report("second_language_ms", median(3, [&] {
               const double ms = bench.untilPainted([&] {
                   languages->setChecked(3, true);
                   emit languages->checkToggled(3);
               });
               languages->setChecked(3, false);
               emit languages->checkToggled(3);
               return ms;
           }));

    quillary::test::DialogAnswerer answerer;
    answerer.answerInput(QStringLiteral("Bench collection"));
    quillary::test::child<QAction>(&window, QStringLiteral("saveCollectionAction"))->trigger();
    while (answerer.pending() > 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    const int chosen = collections->currentIndex();
    report("collection_choose_ms", median(3, [&] {
               bench.untilPainted([&] { collections->setCurrentIndex(0); });
               return bench.untilPainted([&] { collections->setCurrentIndex(chosen); });
           }));
    report("collection_search_key_ms", median(3, [&] {
               const double ms = bench.untilPainted([&] { QTest::keyClick(search, 'a'); });
               bench.untilPainted([&] { search->clear(); });
               return ms;
           }));
    collections->setCurrentIndex(0);

    // A face of the first family, off and back; the figure is the rule's write and a new
    // fc-list that rescans with it.
    QString file;
    {
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\n")});
        list.waitForFinished(120000);
        file = QString::fromUtf8(list.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
    }
    const auto freshList = [] {
        QProcess list;
        list.start(QStringLiteral("fc-list"), {QStringLiteral("--format"), QStringLiteral("%{file}\n")});
        list.waitForFinished(120000);
    };
    report("style_off_ms", median(3, [&] {
               const double start = nowMs();
               quillary::writeDisabledStyles({{QStringLiteral("Bench"), QStringLiteral("Regular"), file, 0, false}});
               freshList();
               const double ms = nowMs() - start;
               quillary::writeDisabledStyles({});
               return ms;
           }));
    report("fc_list_ms", median(3, [&] {
               const double start = nowMs();
               freshList();
               return nowMs() - start;
           }));
}

int main(int argc, char *argv[])
{
    clock_.start();
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray("startup");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qWarning("FONTCONFIG_FILE is not set: measuring the machine's own fonts");

    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    // The same steps as main.cpp.
    QApplication app(argc, argv);
    quillary::prepareApplication(app);
    MainWindow::fillDetailsAfterFirstPaint(true);
    quillary::SampleTextView::drawInBackgroundByDefault(true);
    MainWindow window;
    auto *list = quillary::test::child<QListWidget>(&window, QStringLiteral("fontList"));
    PaintProbe probe(list->viewport());
    // The window is ready for the user once the preview shows the first family too.
    auto *previewView = quillary::test::child<quillary::SampleTextView>(&window,
                                                                       QStringLiteral("previewLabel"));
    PaintProbe previewProbe(previewView);
    window.show();
    probe.waitForPaintAfter(0);
    const double previewDrawnMs = untilSampleDrawn(previewView, previewProbe);
    // The list is painted first and the preview once its sample is drawn; work queued since (the
    // details below) is not part of this figure.
    const double listPaintedMs = nowMs() - probe.msSinceLastPaint();
    const double paintedMs = std::max(listPaintedMs, previewDrawnMs);
    const double sincePainted = nowMs() - paintedMs;
    report("startup_internal_ms", paintedMs);
    report("painted_lag_ms", sincePainted);
    report("rows", list->count());
    std::printf("PAINTED\n");
    std::fflush(stdout);
    // The information panel and the language filter follow the first paint; every figure below
    // is taken once they are there, the peak memory too.
    auto *info = quillary::test::child<QTextEdit>(&window, QStringLiteral("infoTextEdit"));
    while (info->toPlainText().isEmpty() && nowMs() - paintedMs < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    report("details_ms", nowMs() - paintedMs);
    report("startup_peak_mb", peakResidentMegabytes());
    if (mode == "startup")
        return 0;
    if (mode == "settle") {
        while (!quillary::test::MainWindowTestAccess::backgroundWorkDone(window)
               && nowMs() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        report("settled_ms", nowMs());
        report("settled_peak_mb", peakResidentMegabytes());
        return 0;
    }

    DialogDriver dialogs;
    Bench bench{window, list, probe, dialogs};
    seedTags(window, list);

    if (mode == "ops") {
        measureOps(window, bench);
    } else if (mode == "classify") {
        measureClassify(window, list);
    } else if (mode == "search") {
        reportSearch(bench, 5);
    } else if (mode == "coverage") {
        measureCoverage(window, list, bench);
    } else if (mode == "properties") {
        measureProperties(window, bench, paintedMs);
    } else if (mode == "similar") {
        report("similar_cold_ms", bench.similarFonts());
        report("similar_peak_mb", peakResidentMegabytes());
        report("similar_warm_ms", median(2, [&] { return bench.similarFonts(); }));
        // Once the appearances of every family are known (measured, or read from the face
        // cache), as a search some seconds after start-up meets them.
        while (!quillary::test::MainWindowTestAccess::backgroundWorkDone(window)
               && nowMs() < 600000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        report("similar_settled_ms", median(3, [&] { return bench.similarFonts(); }));
    } else if (mode == "rank") {
        rankMeasurements(window, list);
    } else if (mode == "similarbox") {
        similarBoxMeasurement(window, list);
    } else if (mode == "boxes") {
        boxMeasurements(window, list, dialogs);
    } else if (mode == "preview") {
        measurePreview(window, list, probe, previewView, dialogs);
    } else if (mode == "window") {
        realWindowMeasurements(window, list, previewView);
    } else if (mode == "scroll") {
        measureScroll(list, bench);
    } else if (mode == "declines") {
        measureDeclines(list);
    } else if (mode == "store") {
        report("storeclose_ms", storeMeasurements(window, list, bench));
    } else if (mode == "export") {
        measureExport(bench);
    } else if (mode == "filters") {
        measureFilters(window, bench);
    }
    report("ops_peak_mb", peakResidentMegabytes());
    return 0;
}
