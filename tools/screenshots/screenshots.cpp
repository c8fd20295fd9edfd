// Takes the pictures of the README's user guide from the real program: the main window in each
// language and every dialog it opens, driven through its own buttons and menu the way a user
// would. Needs a real display with a compositor (take.sh starts Xvfb and xcompmgr), so that the
// translucent shadow of the frameless window is drawn as on a desktop.
//
// Usage: quillary_screenshots <output folder>

#include "mainwindow.h"
#include "widgets/familyitemdelegate.h"
#include "window/applicationstartup.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMargins>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <functional>

namespace {

// Long enough for the compositor to draw a window that has just been mapped or repainted.
constexpr int SettleMs = 700;

// Families of the machine that make a telling picture, in order of preference.
const QStringList PreviewFamilies = {QStringLiteral("WenQuanYi Zen Hei"),
                                     QStringLiteral("Noto Sans CJK SC"),
                                     QStringLiteral("DejaVu Serif")};
// A variable font with a weight axis, named instances and layout features, from the test
// fixtures.
const QString VariableFontFile = QStringLiteral("FixtureVariableFeatures.ttf");
const QString VariableFamily = QStringLiteral("Fixture Variable Features");
// A family whose regular face fills in most metadata lines, and one to show disabled.
const QString InfoFamily = QStringLiteral("DejaVu Sans");
const QString DisabledFamily = QStringLiteral("DejaVu Sans Mono");
const QStringList CompareFamilies = {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif"),
                                     QStringLiteral("DejaVu Sans Mono"),
                                     QStringLiteral("WenQuanYi Zen Hei")};

class GuideShooter
{
public:
    explicit GuideShooter(const QString &folder) : m_folder(folder) {}

    // Returns the number of pictures that could not be taken.
    int run();

private:
    template <typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    void save(const QPixmap &picture, const QString &name);
    void shootArea(const QRect &area, const QString &name);
    void shootMainWindow(const QString &name);
    void shootMenu(const QString &name);
    void shootDialog(const QString &name, const std::function<void()> &open,
                     const std::function<void(QWidget *)> &prepare = {});
    void switchLanguage(const QString &code);
    QAction *menuAction(const std::function<bool(QAction *)> &match) const;
    void selectFamily();
    void selectForComparison();
    void shootLanguageFilter(const QString &name);
    void shootCharacterMap(const QString &name);
    void click(const char *button);
    bool selectNamed(const QString &family);
    void shootTypography(const QString &name);
    void shootWaterfall(const QString &name);
    void trigger(const char *action);
    void shootInfoPanel(const QString &name);
    void shootDisabled(const QString &name);

    QString m_folder;
    MainWindow *m_window = nullptr;
    int m_failures = 0;
};

void settle()
{
    QTest::qWait(SettleMs);
}

// The frame a window manager drew around a window, from the window's _NET_FRAME_EXTENTS. Qt's
// own frameGeometry() keeps the margins it saw before the frame was finished, which for many
// dialogs is none at all.
QMargins frameExtents(QWidget *window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                          QStringLiteral("_NET_FRAME_EXTENTS")});
    if (!xprop.waitForFinished(5000) || xprop.exitCode() != 0)
        return {};
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QString answer = QString::fromLatin1(xprop.readAllStandardOutput());
    const QStringList values = answer.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (values.size() != 4)
        return {};
    return QMargins(values[0].trimmed().toInt(), values[2].trimmed().toInt(),
                    values[1].trimmed().toInt(), values[3].trimmed().toInt());
}

// The screen area of a window once it has stopped moving. take.sh runs a window manager, so a
// dialog's area includes its title bar; the wait for that frame ends after a few seconds, and
// without a window manager the bare window is taken.
QRect settledArea(QWidget *window, bool framed)
{
    QRect previous;
    for (int attempt = 0; attempt < 15; ++attempt) {
        settle();
        const QMargins frame = framed ? frameExtents(window) : QMargins();
        const QRect area = window->geometry().marginsAdded(frame);
        if (area == previous && area.width() > 10 && area.height() > 10
            && (!frame.isNull() || !framed || attempt >= 6))
            break;
        previous = area;
    }
    return previous;
}

int GuideShooter::run()
{
    MainWindow window;
    m_window = &window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the main window never showed\n");
        return 1;
    }

    // A first start speaks Simplified Chinese. One family is a favourite, so its mark shows.
    selectFamily();
    click("favoriteButton");
    shootMainWindow(QStringLiteral("main-zh_CN"));
    shootMenu(QStringLiteral("menu-zh_CN"));
    shootLanguageFilter(QStringLiteral("filter-zh_CN"));
    shootCharacterMap(QStringLiteral("charmap-zh_CN"));

    switchLanguage(QStringLiteral("zh_TW"));
    selectFamily();
    shootMainWindow(QStringLiteral("main-zh_TW"));
    shootLanguageFilter(QStringLiteral("filter-zh_TW"));
    shootCharacterMap(QStringLiteral("charmap-zh_TW"));

    // The dialogs are shown in English, the language the guide is written in.
    switchLanguage(QStringLiteral("en_US"));
    selectFamily();
    shootMainWindow(QStringLiteral("main-en_US"));
    shootLanguageFilter(QStringLiteral("filter-en_US"));
    shootCharacterMap(QStringLiteral("charmap-en_US"));

    shootDialog(QStringLiteral("dialog-install"), [this] { click("installButton"); });
    shootDialog(QStringLiteral("dialog-tag"), [this] { click("addTagButton"); },
                [](QWidget *dialog) {
                    if (auto *edit = dialog->findChild<QLineEdit *>())
                        edit->setText(QStringLiteral("headings"));
                });
    shootDialog(QStringLiteral("dialog-charmap"), [this] { click("charMapButton"); });
    shootDialog(QStringLiteral("dialog-similar"), [this] { click("similarFontsButton"); });
    selectForComparison();
    shootDialog(QStringLiteral("dialog-compare"), [this] { click("compareButton"); });
    // The last entry of the header menu opens the About dialog.
    QAction *about = menuAction([](QAction *action) { return !action->isSeparator(); });
    shootDialog(QStringLiteral("dialog-about"), [about] {
        if (about)
            about->trigger();
    });

    // The typography panel and the waterfall on the variable fixture font (take.sh puts it in
    // the working folder), installed now so that the pictures above show the machine's fonts
    // only.
    m_window->installFontFiles({QDir::current().filePath(VariableFontFile)});
    QApplication::processEvents();
    for (const QString &code : {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"),
                                QStringLiteral("en_US")}) {
        switchLanguage(code);
        shootTypography(QStringLiteral("typography-") + code);
        shootWaterfall(QStringLiteral("waterfall-") + code);
    }

    // In English, like the dialogs: the information panel's lines, a disabled family in the
    // list and the font doctor.
    shootInfoPanel(QStringLiteral("info-en_US"));
    shootDisabled(QStringLiteral("disabled-en_US"));
    // The doctor's report once its check of every file is done (at most a minute).
    shootDialog(QStringLiteral("dialog-doctor"), [this] { trigger("fontDoctorAction"); },
                [](QWidget *dialog) {
                    auto *progress = dialog->findChild<QWidget *>(QStringLiteral("doctorProgress"));
                    for (int waited = 0; progress && progress->isVisible() && waited < 60000;
                         waited += 200)
                        QTest::qWait(200);
                });

    m_window = nullptr;
    return m_failures;
}

void GuideShooter::save(const QPixmap &picture, const QString &name)
{
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "could not save %s\n", qPrintable(path));
        ++m_failures;
        return;
    }
    std::printf("%s: %dx%d\n", qPrintable(path), picture.width(), picture.height());
}

// Grabbed from the screen rather than rendered from the widgets, so that popups, the shadow
// and whatever the compositor draws are in the picture exactly as a user sees them.
void GuideShooter::shootArea(const QRect &area, const QString &name)
{
    QScreen *screen = m_window->screen();
    save(screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()), name);
}

// The list's names come in their own fonts a moment after the list is painted: the picture
// waits for them.
void GuideShooter::shootMainWindow(const QString &name)
{
    const QRect area = settledArea(m_window, false);
    auto *list = m_window->findChild<QListWidget *>(QStringLiteral("fontList"));
    if (auto *delegate = list ? qobject_cast<quillary::FamilyItemDelegate *>(list->itemDelegate())
                              : nullptr) {
        QTest::qWaitFor([delegate] { return !delegate->nameImages().isBusy(); }, 10000);
        settle();
    }
    shootArea(area, name);
}

// The header menu opens as a popup with its own event loop; it is pictured over the window
// and closed again from inside that loop.
void GuideShooter::shootMenu(const QString &name)
{
    auto *button = child<QPushButton>("menuButton");
    QMenu *menu = button ? button->menu() : nullptr;
    if (!menu) {
        std::fprintf(stderr, "no header menu\n");
        ++m_failures;
        return;
    }
    QTimer::singleShot(SettleMs, menu, [this, menu, name] {
        shootArea(m_window->frameGeometry().united(menu->geometry()), name);
        menu->close();
    });
    click("menuButton");
}

// `open` runs the action that opens a modal dialog and returns when the dialog has closed. A
// timer waits for the dialog, lets `prepare` fill it in, takes its picture and closes it.
void GuideShooter::shootDialog(const QString &name, const std::function<void()> &open,
                               const std::function<void(QWidget *)> &prepare)
{
    bool shot = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        // A long search shows its progress first; the picture is of the dialog that follows.
        if (!dialog || dialog->objectName() == QLatin1String("slicedWorkProgress")
            || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        poll.stop();
        if (prepare)
            prepare(dialog);
        shootArea(settledArea(dialog, true), name);
        shot = true;
        dialog->close();
    });
    poll.start();
    open();
    poll.stop();
    if (!shot) {
        std::fprintf(stderr, "no dialog opened for %s\n", qPrintable(name));
        ++m_failures;
    }
}

QAction *GuideShooter::menuAction(const std::function<bool(QAction *)> &match) const
{
    auto *button = child<QPushButton>("menuButton");
    if (!button || !button->menu())
        return nullptr;
    QList<QAction *> actions = button->menu()->actions();
    std::reverse(actions.begin(), actions.end());
    for (QAction *action : std::as_const(actions)) {
        if (match(action))
            return action;
    }
    return nullptr;
}

// The language entries of the header menu carry their language code.
void GuideShooter::switchLanguage(const QString &code)
{
    QAction *entry = menuAction([&code](QAction *action) { return action->data() == code; });
    if (!entry) {
        std::fprintf(stderr, "no menu entry for %s\n", qPrintable(code));
        ++m_failures;
        return;
    }
    entry->trigger();
    QApplication::processEvents();
}

void GuideShooter::selectFamily()
{
    auto *list = child<QListWidget>("fontList");
    for (const QString &family : PreviewFamilies) {
        const QList<QListWidgetItem *> found = list->findItems(family, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found.first()).center());
        return;
    }
}

// Control-clicks add families to the selection, as a user picks them for the comparison.
void GuideShooter::selectForComparison()
{
    auto *list = child<QListWidget>("fontList");
    bool first = true;
    for (const QString &family : CompareFamilies) {
        const QList<QListWidgetItem *> found = list->findItems(family, Qt::MatchExactly);
        if (found.isEmpty())
            continue;
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton,
                          first ? Qt::NoModifier : Qt::ControlModifier,
                          list->visualItemRect(found.first()).center());
        first = false;
    }
}

// The language filter on its second entry, the families that draw the preview text themselves;
// put back on all languages afterwards, so the other pictures show the whole list.
void GuideShooter::shootLanguageFilter(const QString &name)
{
    auto *filter = child<QComboBox>("languageFilter");
    if (!filter || filter->count() < 2) {
        std::fprintf(stderr, "no language filter for %s\n", qPrintable(name));
        ++m_failures;
        return;
    }
    filter->setCurrentIndex(1);
    selectFamily();
    shootMainWindow(name);
    filter->setCurrentIndex(0);
}

// The character map on its largest block with one character found and selected.
void GuideShooter::shootCharacterMap(const QString &name)
{
    selectFamily();
    shootDialog(name, [this] { click("charMapButton"); }, [](QWidget *dialog) {
        auto *blocks = dialog->findChild<QComboBox *>(QStringLiteral("charMapBlock"));
        auto *search = dialog->findChild<QLineEdit *>(QStringLiteral("charMapSearch"));
        if (blocks) {
            const int cjk = blocks->findText(QStringLiteral("CJK Unified Ideographs ("),
                                             Qt::MatchStartsWith);
            if (cjk > 0)
                blocks->setCurrentIndex(cjk);
        }
        if (search)
            search->setText(QStringLiteral("U+58A8"));
    });
}

bool GuideShooter::selectNamed(const QString &family)
{
    auto *list = child<QListWidget>("fontList");
    const QList<QListWidgetItem *> found = list->findItems(family, Qt::MatchExactly);
    if (found.isEmpty()) {
        std::fprintf(stderr, "%s is not in the list\n", qPrintable(family));
        ++m_failures;
        return false;
    }
    list->scrollToItem(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(found.first()).center());
    return true;
}

// "Features & Axes" open on the variable font, its weight axis moved off the default so the
// slider and the sample show the change; closed again afterwards.
void GuideShooter::shootTypography(const QString &name)
{
    auto *button = child<QToolButton>("typographyButton");
    if (!button || !selectNamed(VariableFamily)) {
        std::fprintf(stderr, "no typography panel for %s\n", qPrintable(name));
        ++m_failures;
        return;
    }
    if (!button->isChecked())
        button->click();
    if (auto *weight = m_window->findChild<QSlider *>(QStringLiteral("axis_wght")))
        weight->setValue(weight->minimum() + (weight->maximum() - weight->minimum()) * 2 / 3);
    shootMainWindow(name);
    button->click();
}

// The preview's waterfall mode on the variable font; back to the sample afterwards.
void GuideShooter::shootWaterfall(const QString &name)
{
    auto *mode = child<QComboBox>("previewModeCombo");
    if (!mode || mode->count() < 2 || !selectNamed(VariableFamily)) {
        std::fprintf(stderr, "no waterfall for %s\n", qPrintable(name));
        ++m_failures;
        return;
    }
    mode->setCurrentIndex(1);
    shootMainWindow(name);
    mode->setCurrentIndex(0);
}

void GuideShooter::trigger(const char *action)
{
    if (auto *found = m_window->findChild<QAction *>(QString::fromLatin1(action))) {
        found->trigger();
        return;
    }
    std::fprintf(stderr, "no action %s\n", action);
    ++m_failures;
}

// The panel under the preview, scrolled to the font's own lines, in a window made as large as
// the screen allows so that more of them show; the window gets its size back afterwards.
void GuideShooter::shootInfoPanel(const QString &name)
{
    auto *info = child<QTextEdit>("infoTextEdit");
    if (!info || !selectNamed(InfoFamily)) {
        std::fprintf(stderr, "no information panel for %s\n", qPrintable(name));
        ++m_failures;
        return;
    }
    const QSize size = m_window->size();
    m_window->resize(m_window->screen()->availableSize() - QSize(40, 40));
    settledArea(m_window, false);
    info->verticalScrollBar()->setValue(info->verticalScrollBar()->maximum() / 2);
    settle();
    shootArea(QRect(info->mapToGlobal(QPoint(0, 0)), info->size()), name);
    m_window->resize(size);
    settle();
}

// A family disabled for every program, dimmed and marked in the list while another row is
// selected; enabled again afterwards.
void GuideShooter::shootDisabled(const QString &name)
{
    if (!selectNamed(DisabledFamily))
        return;
    trigger("disableFontsAction");
    settle();
    selectFamily();
    if (selectNamed(CompareFamilies.first()))
        shootMainWindow(name);
    if (selectNamed(DisabledFamily))
        trigger("enableFontsAction");
    settle();
}

void GuideShooter::click(const char *button)
{
    if (auto *widget = child<QPushButton>(button))
        QTest::mouseClick(widget, Qt::LeftButton);
}

} // namespace

int main(int argc, char *argv[])
{
    // Qt's own file dialog, the same on every desktop, and one the program can close itself.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }

    // The program's own look; samples are drawn in place, so each picture shows them at once.
    quillary::prepareApplication(app);

    GuideShooter shooter(folder);
    return shooter.run() == 0 ? 0 : 1;
}
