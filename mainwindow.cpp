#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "core/applicationfont.h"
#include "core/familyfacts.h"
#include "core/resources.h"
#include "widgets/dropshadoweffect.h"
#include "widgets/familyitemdelegate.h"
#include "widgets/sampletextview.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>
#include <QTranslator>

namespace {

bool detailsAfterFirstPaint = false;

} // namespace

// Start-up order matters: the language is loaded three times (recorded switch, the default, the
// saved settings) and only the last load decides what the user sees, and the list is built only
// after that; the tag store is read before it, so that the rows are marked as they are made.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
    , m_dragging(false)
    , m_translator(new QTranslator(this))
    , m_qtTranslator(new QTranslator(this))
    , m_mainMenu(nullptr)
    , m_familyFacts(std::make_unique<quillary::FamilyFacts>())
{
    // Before the first QSettings of the run: opening a settings file that is a FIFO or gigabytes
    // large would block start-up right here.
    const QList<quillary::SettingsFileCheck> settingsProblems = quillary::prepareSettingsFiles();
    quillary::ensureResources();
    // The form's own texts are Chinese, and setupUi lays some of them out at once (a line
    // edit's text): a window font without Chinese glyphs would send the toolkit searching every
    // installed family for them, seconds with tens of thousands. The interface language picked
    // below fits the font again.
    quillary::fitApplicationFontToLanguage(QStringLiteral("zh_CN"));
    ui->setupUi(this);
    initLanguage();

    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setMaximumWidth(1024);
    setMinimumSize(960, 600);

    loadLanguage(QStringLiteral("zh_CN"));

    // The central widget keeps the layout's default margins; the shadow falls into that
    // transparent border around frameMain.
    auto *shadow = new quillary::CachedDropShadowEffect(this);
    shadow->setBlurRadius(20.0);
    shadow->setColor(QColor(0, 0, 0, 80));
    shadow->setOffset(0, 0);
    ui->centralwidget->setGraphicsEffect(shadow);

    initUi();
    setupMainMenu();
    loadSettings();
    // The list loads of the language loads above were skipped: this is the one the user sees.
    m_listLoadsDeferred = false;
    if (detailsAfterFirstPaint) {
        m_beforeFirstPaint = true;
        ui->fontList->viewport()->installEventFilter(this);
        ui->previewLabel->installEventFilter(this);
        // The first sample is drawn in place, in the paint that shows the list: drawn in the
        // background it would come one paint later, and nothing waits for an answer yet.
        m_previewInBackground = ui->previewLabel->drawsInBackground();
        ui->previewLabel->setDrawsInBackground(false);
    }
    registerUserFontFolder();
    // The store first: the list marks the favourites as it makes the rows, and the first row's
    // panel shows its tags.
    loadTagsAndFavorites();
    loadFontList();
    showSettingsFileProblems(settingsProblems);

    // Installing or removing fonts can change which face a family name gets.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this,
            [this] { m_familyFacts->clear(); });
}

void MainWindow::fillDetailsAfterFirstPaint(bool after)
{
    detailsAfterFirstPaint = after;
}

// The details wait for the list's first paint and for the preview's first paint with its sample:
// a preview drawn in the background arrives after the list, and work started in between would
// hold it back. Should the preview not be painted at all (a window too small to show it), they
// follow the list's paint shortly.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (m_beforeFirstPaint && event->type() == QEvent::Paint) {
        if (watched == ui->fontList->viewport() && !m_listPainted) {
            m_listPainted = true;
            QTimer::singleShot(300, this, &MainWindow::endFirstPaint);
        }
        if (watched == ui->previewLabel && ui->previewLabel->isUpToDate())
            m_previewPainted = true;
        if (m_listPainted && m_previewPainted)
            endFirstPaint();
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::endFirstPaint()
{
    if (!m_beforeFirstPaint)
        return;
    m_beforeFirstPaint = false;
    ui->fontList->viewport()->removeEventFilter(this);
    ui->previewLabel->removeEventFilter(this);
    ui->previewLabel->setDrawsInBackground(m_previewInBackground);
    // Queued: this paint goes to the screen first.
    QMetaObject::invokeMethod(this, &MainWindow::fillPendingDetails, Qt::QueuedConnection);
}

// The close event has already saved once; saving again here keeps the state when the window is
// destroyed without being closed.
MainWindow::~MainWindow()
{
    m_closing = true;
    saveTagsAndFavorites();
    saveSettings();
    delete ui;
    delete m_mainMenu;
}

void MainWindow::initUi()
{
    ui->groupBox->setTitle(tr("字体列表"));

    // Selected rows are darker than the accent green, and a selected row under the pointer
    // keeps a dark background: white text keeps a contrast of at least 4.5:1 on both. Hovered
    // rows keep their own text colour (black, or the favourites' blue) on the light grey.
    ui->fontList->setStyleSheet(QStringLiteral(
        "QListWidget { outline: 0; border: 1px solid #eeeeee; border-radius: 0; }"
        "QListWidget::item { padding: 5px; border: none; border-radius: 0; }"
        "QListWidget::item:selected { background-color: #00785a; color: white; }"
        "QListWidget::item:hover { background-color: #eeeeee; }"
        "QListWidget::item:selected:hover { background-color: #006b50; color: white; }"));
    // Every row has the same font and padding; without this the list measures each of its rows
    // on every relayout, which is what a search keystroke costs with many thousand families.
    ui->fontList->setUniformItemSizes(true);
    // Family names in scripts the window font lacks are drawn in faces chosen for them.
    ui->fontList->setItemDelegate(new quillary::FamilyItemDelegate(ui->fontList));

    m_panelRefresh = new QTimer(this);
    m_panelRefresh->setSingleShot(true);
    m_panelRefresh->setInterval(0);
    connect(m_panelRefresh, &QTimer::timeout, this, &MainWindow::refreshCurrentFamily);

    ui->installButton->setIcon(QIcon(QStringLiteral(":/icons/add.svg")));
    ui->uninstallButton->setIcon(QIcon(QStringLiteral(":/icons/delete.svg")));
    ui->compareButton->setIcon(QIcon(QStringLiteral(":/icons/compare.svg")));
    ui->exportButton->setIcon(QIcon(QStringLiteral(":/icons/export.svg")));
    ui->favoriteButton->setIcon(QIcon(QStringLiteral(":/icons/favorite.svg")));
    ui->charMapButton->setIcon(QIcon(QStringLiteral(":/icons/charmap.svg")));
    ui->exportFilesButton->setIcon(QIcon(QStringLiteral(":/icons/export_file.svg")));
    ui->similarFontsButton->setIcon(QIcon(QStringLiteral(":/icons/similar.svg")));

    // Each button triggers its action, the same one that its shortcut and the list's context
    // menu trigger, so the three can never drift apart.
    setupActions();
    connect(ui->fontList, &QListWidget::itemClicked, this, &MainWindow::onFontSelected);
    // The click has just refreshed the panels for its row: the refresh its press scheduled
    // would only repeat that work.
    connect(ui->fontList, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        if (item == ui->fontList->currentItem())
            m_panelRefresh->stop();
    });
    connect(ui->fontList, &QListWidget::currentItemChanged, this,
            &MainWindow::scheduleCurrentFamilyRefresh);
    connect(ui->fontList, &QListWidget::itemDoubleClicked, this, &MainWindow::onFontDoubleClicked);
    connect(ui->textEdit, &QLineEdit::textChanged, this, &MainWindow::onTextChanged);
    connect(ui->fontSizeSlider, &QSlider::valueChanged, this, &MainWindow::onFontSizeChanged);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &MainWindow::onSearchFonts);
    connect(ui->presetComboBox, &QComboBox::currentIndexChanged, this,
            &MainWindow::onPresetTextSelected);
    connect(ui->menuButton, &QPushButton::clicked, this, &MainWindow::onMenuButtonClicked);
    connect(ui->minButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);

    // Font files dropped anywhere on the window install like files picked after the install
    // button; children that take no drops themselves hand the drag on to the window.
    setAcceptDrops(true);

    ui->previewLabel->setAlignment(Qt::AlignCenter);
    ui->previewLabel->setMinimumHeight(150);
    // A sample word that cannot wrap would otherwise make the label's minimum width that of
    // the word at the preview size, and the layout would take that width from the list panel,
    // cutting off its button texts. The preview wraps such a word inside the word instead.
    ui->previewLabel->setMinimumWidth(1);
    // Nor may its preferred width: a wide sample at a large size would widen the preview panel
    // and narrow the list each time another family is shown.
    QSizePolicy previewPolicy = ui->previewLabel->sizePolicy();
    previewPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
    ui->previewLabel->setSizePolicy(previewPolicy);
    connect(ui->previewLabel, &quillary::SampleTextView::rendered, this,
            &MainWindow::fitPreviewHeight);

    ui->fontSizeSlider->setRange(8, 120);
    ui->fontSizeSlider->setValue(24);

    initPresetComboBox();
    initLanguageFilter();

    ui->state_abel->setText(tr("就绪"));
    loadFontList();

    ui->fontList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->fontList->setSelectionBehavior(QAbstractItemView::SelectItems);

    QPalette palette = ui->fontList->palette();
    palette.setBrush(QPalette::All, QPalette::Highlight, QColor(0, 120, 215));
    palette.setBrush(QPalette::All, QPalette::HighlightedText, Qt::white);
    ui->fontList->setPalette(palette);
}

// The window has no system frame, so a left press on the header (outside its buttons, which
// take their own presses) starts moving the window.
void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint inHeader = ui->headerFrame->mapFrom(this, event->position().toPoint());
        if (QRect(QPoint(0, 0), ui->headerFrame->size()).contains(inHeader)) {
            m_dragging = true;
            m_dragStartPos = event->globalPosition().toPoint();
            m_windowStartPos = frameGeometry().topLeft();
            event->accept();
            return;
        }
    }
    QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(m_windowStartPos + (event->globalPosition().toPoint() - m_dragStartPos));
        event->accept();
        return;
    }
    QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    saveSettings();
    saveTagsAndFavorites();
    QMainWindow::closeEvent(event);
}
