#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "aboutdialog.h"
#include "core/familyfacts.h"
#include "core/similarity/appearanceindex.h"
#include "core/similarity/descriptorcache.h"
#include "core/familytags.h"
#include "core/fontdrop.h"
#include "core/language.h"
#include "widgets/addtagdialog.h"
#include "widgets/choicecombobox.h"
#include "window/collectioncommands.h"
#include "window/disabledfontfiles.h"
#include "window/familydescriptions.h"
#include "window/familydialogs.h"
#include "window/familydisabling.h"
#include "window/familyfilter.h"
#include "window/familylist.h"
#include "window/firstpaintgate.h"
#include "window/fontfiledialogs.h"
#include "window/headermenu.h"
#include "window/infopanel.h"
#include "window/keycommands.h"
#include "window/languageswitcher.h"
#include "window/listcontextmenu.h"
#include "window/previewarrangement.h"
#include "window/previewpanel.h"
#include "window/propertyfilter.h"
#include "window/settingskeeper.h"
#include "window/specimenexport.h"
#include "window/statusline.h"
#include "window/stylelist.h"
#include "window/tagcommands.h"
#include "window/typographycontroller.h"
#include "window/windowactions.h"
#include "window/windowsettings.h"
#include "window/windowsetup.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>

using namespace quillary;

// The order matters: the store is read before the list is built, so that the rows are marked
// as they are made; the saved settings decide the language before the list is built once, at
// the end, in that language.
MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(std::make_unique<Ui::MainWindow>())
    , m_familyFacts(std::make_unique<FamilyFacts>())
    , m_disabledFiles(std::make_unique<DisabledFontFiles>())
    , m_appearances(std::make_unique<AppearanceIndex>(DescriptorCache::defaultPath()))
    , m_descriptions(std::make_unique<FamilyDescriptions>(*m_familyFacts, *m_appearances))
{
    const QList<SettingsFileCheck> settingsProblems = prepareForForm(*m_disabledFiles);
    ui->setupUi(this);
    dressFramelessWindow(this, ui->centralwidget);

    buildParts();
    initUi();
    m_installedFonts.registerUserFontFolder();
    loadTagsAndFavorites();
    m_firstPaint->arm();
    m_familyList->holdOwnFontNames(m_firstPaint->isWaiting());
    loadSettings();
    loadFontList();
    m_commands.collections->reportUnreadable();
    m_settings->showProblems(settingsProblems);
}

// The close event has already saved once; saving again here keeps the state when the window is
// destroyed without being closed.
MainWindow::~MainWindow()
{
    m_settings->closing();
    saveTagsAndFavorites();
    saveSettings();
}

void MainWindow::fillDetailsAfterFirstPaint(bool after)
{
    FirstPaintGate::setUsedByNewWindows(after);
}

// Every object the window owns, each handed the widgets it drives.
void MainWindow::buildParts()
{
    m_status = std::make_unique<StatusLine>(ui->state_abel);
    m_tags = new FamilyTags(this);
    m_familyList = new FamilyList(ui->fontList, *m_tags, *m_status, this);
    m_typography = new TypographyController({ui->typographyButton, ui->typographyPanel,
                                             ui->previewModeCombo, ui->waterfallScrollArea,
                                             ui->previewLabel, ui->waterfallView},
                                            this);
    m_preview = new PreviewPanel({ui->textEdit, ui->presetComboBox, ui->fontSizeSlider,
                                  ui->fontSizeLabel, ui->previewLabel},
                                 *m_typography, this);
    m_arrangement =
        new PreviewArrangement(ui->previewLabel_2, ui->typographyPanel, ui->groupBox_2, this);
    m_filter = new FamilyFilter(*m_familyList, *m_familyFacts, ui->languageFilter,
                                ui->propertyFilter, *m_status,
                                [this] { return m_preview->sampleText(); }, this);
    m_filter->setSearchBox(ui->searchEdit);
    m_filter->setCategoryBox(ui->categoryFilter);
    m_filter->setCollectionBox(ui->collectionFilter);
    m_filter->setInstalledByMe(
        [this](const QString &family) { return m_installedFonts.isInstalled(family); });
    m_filter->setSimilarTo([this](const QString &family) { return findSimilarFonts(family); });
    m_filter->setCategoryOf(
        [this](const QString &family) { return m_descriptions->categoryOf(family); });
    m_info = std::make_unique<InfoPanel>(ui->infoTextEdit, *m_descriptions, *m_familyList,
                                         m_installedFonts, m_filter->properties().cache());
    m_styles = new StyleList(ui->styleList, ui->fontList, *m_familyFacts, *m_status,
                             [this] { loadFontList(); }, this);
    m_actions = new WindowActions(
        this, ui->searchEdit, ui->fontList,
        {ui->installButton, ui->uninstallButton, ui->compareButton, ui->exportButton,
         ui->favoriteButton, ui->charMapButton, ui->exportFilesButton, ui->addTagButton,
         ui->filterTagButton, ui->similarFontsButton});
    m_headerMenu = new HeaderMenu(ui->menuButton, m_actions->specimen, this);
    m_language = new LanguageSwitcher(this);
    m_settings = std::make_unique<SettingsKeeper>(
        this,
        SettingsKeeper::Widgets{ui->textEdit, ui->fontSizeSlider, ui->presetComboBox,
                                ui->searchEdit},
        SettingsKeeper::Parts{*m_preview, *m_filter, *m_typography, *m_tags, *m_status});
    m_firstPaint = new FirstPaintGate(ui->fontList->viewport(), ui->previewLabel, this);
    m_headerDrag = std::make_unique<HeaderDrag>(this, ui->headerFrame);
    const auto reloadList = [this] { loadFontList(); };
    m_commands.tags = std::make_unique<TagCommands>(*m_familyList, *m_tags, *m_status);
    m_commands.dialogs = std::make_unique<FamilyDialogs>(
        this, *m_familyList, *m_descriptions, *m_preview, *m_status,
        [this](const QStringList &families) { m_filter->showOnly(families); });
    m_commands.specimens = std::make_unique<SpecimenExport>(
        this, *m_familyList, *m_familyFacts, *m_preview, *m_typography, *m_status);
    m_commands.fontFiles = std::make_unique<FontFileDialogs>(
        this, m_installedFonts, *m_familyList, *m_tags, *m_status, reloadList,
        [this](const QString &family) { m_commands.disabling->forget(family); });
    m_commands.disabling = std::make_unique<FamilyDisabling>(
        this, ui->fontList, *m_disabledFiles, *m_familyList, *m_familyFacts, *m_status,
        reloadList);
    m_headerMenu->setFontActions(
        {m_actions->disableFonts, m_actions->enableFonts, m_actions->fontDoctor});
    m_commands.collections = std::make_unique<CollectionCommands>(this, *m_filter, *m_status);
    m_headerMenu->setCollectionActions(
        {m_actions->saveCollection, m_actions->editCollection, m_actions->renameCollection,
         m_actions->deleteCollection, m_actions->exportCollection, m_actions->importCollection});
}

// The wiring, in one place.
void MainWindow::initUi()
{
    ui->groupBox->setTitle(tr("字体列表"));
    ui->installButton->setIcon(QIcon(QStringLiteral(":/icons/add.svg")));
    ui->uninstallButton->setIcon(QIcon(QStringLiteral(":/icons/delete.svg")));
    ui->compareButton->setIcon(QIcon(QStringLiteral(":/icons/compare.svg")));
    ui->exportButton->setIcon(QIcon(QStringLiteral(":/icons/export.svg")));
    ui->favoriteButton->setIcon(QIcon(QStringLiteral(":/icons/favorite.svg")));
    ui->charMapButton->setIcon(QIcon(QStringLiteral(":/icons/charmap.svg")));
    ui->exportFilesButton->setIcon(QIcon(QStringLiteral(":/icons/export_file.svg")));
    ui->similarFontsButton->setIcon(QIcon(QStringLiteral(":/icons/similar.svg")));
    m_familyList->setUp();
    m_preview->setUp();
    wireActions();

    connect(m_familyList, &FamilyList::currentFamilyChanged, this, &MainWindow::showFamily);
    connect(ui->fontList, &QListWidget::itemDoubleClicked, this, &MainWindow::onFontDoubleClicked);
    ui->fontList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->fontList, &QWidget::customContextMenuRequested, this,
            &MainWindow::onFontListContextMenu);
    connect(ui->textEdit, &QLineEdit::textChanged, this, &MainWindow::onTextChanged);
    connect(ui->fontSizeSlider, &QSlider::valueChanged, this, &MainWindow::onFontSizeChanged);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &MainWindow::onSearchFonts);
    connect(ui->presetComboBox, &QComboBox::currentIndexChanged, this,
            &MainWindow::onPresetTextSelected);
    connect(ui->textEdit, &QLineEdit::textChanged, m_filter, &FamilyFilter::sampleTextChanged);
    connect(ui->presetComboBox, &QComboBox::currentIndexChanged, m_filter,
            &FamilyFilter::sampleTextChanged);
    connect(ui->languageFilter, &QComboBox::currentIndexChanged, this,
            &MainWindow::onLanguageFilterChanged);
    connect(ui->propertyFilter, &QComboBox::currentIndexChanged, this,
            &MainWindow::onPropertyFilterChanged);
    connect(ui->languageFilter, &ChoiceComboBox::checkToggled, m_filter,
            &FamilyFilter::toggleLanguage);
    // Choosing the entry that is already current, while others are checked too, shows it alone:
    // the box sends no change of entry for it.
    connect(ui->languageFilter, &QComboBox::activated, m_filter, &FamilyFilter::chooseLanguage);
    connect(ui->propertyFilter, &QComboBox::activated, m_filter, &FamilyFilter::chooseProperty);
    connect(ui->propertyFilter, &ChoiceComboBox::checkToggled, m_filter,
            &FamilyFilter::toggleProperty);
    connect(ui->categoryFilter, &QComboBox::currentIndexChanged, m_filter,
            &FamilyFilter::chooseCategory);
    connect(ui->clearFiltersButton, &QPushButton::clicked, this, &MainWindow::onClearFilters);
    connect(ui->collectionFilter, &QComboBox::currentIndexChanged, m_filter,
            &FamilyFilter::chooseCollection);
    connect(ui->minButton, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(ui->closeButton, &QPushButton::clicked, this, &QWidget::close);

    connect(m_headerMenu, &HeaderMenu::languageChosen, this, [this](const QString &code) {
        loadLanguage(code);
        m_settings->recordLanguage(code);
    });
    connect(m_headerMenu, &HeaderMenu::installForAllProgramsToggled, this,
            &WindowSettings::setInstallsForAllPrograms);
    connect(m_headerMenu, &HeaderMenu::ownFontNamesToggled, this, [this](bool on) {
        WindowSettings::setShowsOwnFontNames(on);
        m_familyList->setOwnFontNames(on);
    });
    connect(m_headerMenu, &HeaderMenu::resetRequested, this, &MainWindow::onResetApplication);
    connect(m_headerMenu, &HeaderMenu::aboutRequested, this, &MainWindow::onMenuHelpAbout);

    connect(m_tags, &FamilyTags::favoritesChanged, this, &MainWindow::updateFavoriteMarks);
    connect(m_tags, &FamilyTags::saveFinished, this,
            [this](bool ok) { m_settings->reportWhileShown(ok, m_tags->settingsPath()); });
    connect(m_tags, &FamilyTags::reloaded, this, [this] {
        updateFavoriteMarks();
        m_filter->tagsChanged();
        if (const QString family = m_familyList->currentFamily(); !family.isEmpty())
            updateFontInfo(family);
    });
    // The rows' own-font names are drawn in the background once the window has been painted.
    connect(m_firstPaint, &FirstPaintGate::opened, this,
            [this] { m_familyList->holdOwnFontNames(false); });
    connect(m_firstPaint, &FirstPaintGate::detailsDue, this, [this] {
        m_filter->listRebuilt(m_familyList->families(), false);
        m_appearances->setFamilies(m_familyList->families());
        if (const QString family = m_familyList->currentFamily(); !family.isEmpty()) {
            updateFontInfo(family);
            m_styles->showFamily(family);
        }
    });
    // Installing or removing fonts can change which face a family name gets.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, this,
            [this] { m_familyFacts->clear(); });
    // Queued: the database announces the change while the font set is still locked for
    // writing, and the appearance worker it stops may be waiting to read it.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, m_appearances.get(),
            &AppearanceIndex::fontSetChanged, Qt::QueuedConnection);
    // The appearances and the properties share the face cache: whichever finds it damaged or
    // unusable first says so.
    const auto cacheTrouble = [this](const QString &note) {
        m_status->show(tr("字体外观缓存不可用，已直接读取字体文件：%1").arg(note));
    };
    connect(m_appearances.get(), &AppearanceIndex::cacheTrouble, this, cacheTrouble);
    connect(&m_filter->properties(), &PropertyFilter::cacheTrouble, this, cacheTrouble);
    // Font files dropped anywhere on the window install like files picked after the install
    // button; children that take no drops themselves hand the drag on to the window.
    setAcceptDrops(true);
    m_status->show(tr("就绪"));
}

void MainWindow::wireActions()
{
    WindowActions &a = *m_actions;
    using Command = void (MainWindow::*)();
    const std::pair<QAction *, Command> commands[] = {
        {a.install, &MainWindow::onInstallFont},       {a.uninstall, &MainWindow::onUninstallFont},
        {a.favorite, &MainWindow::onToggleFavorite},   {a.addTag, &MainWindow::onAddCustomTag},
        {a.filterByTag, &MainWindow::onFilterByTag},   {a.exportList, &MainWindow::onExportFontList},
        {a.exportFile, &MainWindow::onExportFontFiles}, {a.compare, &MainWindow::onCompareFonts},
        {a.charMap, &MainWindow::onShowCharacterMap},  {a.similar, &MainWindow::onFindSimilarFonts},
        {a.specimen, &MainWindow::onExportSpecimen},
        {a.glyphInspector, &MainWindow::onShowGlyphInspector},
        {a.disableFonts, &MainWindow::onDisableFonts}, {a.enableFonts, &MainWindow::onEnableFonts},
        {a.fontDoctor, &MainWindow::onFontDoctor},
    };
    for (const auto &[action, command] : commands)
        WindowActions::bind(action, this, [this, command = command] { (this->*command)(); });
    using CollectionCommand = void (CollectionCommands::*)();
    const std::pair<QAction *, CollectionCommand> collectionCommands[] = {
        {a.saveCollection, &CollectionCommands::saveCurrent},
        {a.editCollection, &CollectionCommands::editChosen},
        {a.renameCollection, &CollectionCommands::renameChosen},
        {a.deleteCollection, &CollectionCommands::deleteChosen},
        {a.exportCollection, &CollectionCommands::exportChosen},
        {a.importCollection, &CollectionCommands::importFile},
    };
    for (const auto &[action, command] : collectionCommands) {
        WindowActions::bind(action, this, [this, command = command] {
            (m_commands.collections.get()->*command)();
        });
    }
    bindKeyCommands(a, {this, ui->searchEdit, *m_preview, *m_familyList,
                        [this](const QString &text) { onSearchFonts(text); }});
    connect(m_actions, &WindowActions::removeTagRequested, this, &MainWindow::removeCustomTag);
}

void MainWindow::mousePressEvent(QMouseEvent *event)
{
    if (!m_headerDrag->press(event))
        QMainWindow::mousePressEvent(event);
}

void MainWindow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_headerDrag->move(event))
        QMainWindow::mouseMoveEvent(event);
}

void MainWindow::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_headerDrag->release(event))
        QMainWindow::mouseReleaseEvent(event);
}

void MainWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_headerDrag->doubleClick(event))
        QMainWindow::mouseDoubleClickEvent(event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_settings->closing();
    saveSettings();
    saveTagsAndFavorites();
    QMainWindow::closeEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    takeFontDrop(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    takeFontDrop(event);
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (takeFontDrop(event))
        installFontFiles(droppedFontFiles(event->mimeData()->urls()));
}

// The list, then what depends on its rows: the language and property filters and the panels of
// row 0. Before the first paint only the filters' fixed entries are made and the preview shown,
// unless a language or a property is chosen and decides which rows show.
void MainWindow::loadFontList()
{
    // A family whose every style is off reads as disabled, like one disabled whole.
    m_familyList->setDisabledFamilies(m_disabledFiles->families() + m_styles->fullyOffFamilies());
    const QStringList listed = m_familyList->load();
    const bool deferred = m_firstPaint->deferDetails(m_filter->canDeferLanguages());
    m_filter->listRebuilt(listed, deferred);
    if (!deferred)
        m_appearances->setFamilies(listed);
    m_styles->markRows();
    const QString first = m_familyList->currentFamily();
    if (first.isEmpty() && !listed.isEmpty()) {
        showFamily(first);
        return;
    }
    if (first.isEmpty())
        return;
    if (deferred)
        m_preview->showFamily(first);
    else
        showFamily(first);
}

void MainWindow::updateFavoriteMarks()
{
    m_familyList->updateFavoriteMarks();
}

QString MainWindow::classifyFont(const QString &family)
{
    return m_descriptions->category(family);
}

QString MainWindow::fontStyleName(const QString &family)
{
    return m_descriptions->style(family);
}

std::optional<QString> MainWindow::currentFamilyOrWarn()
{
    const QString family = m_familyList->currentFamily();
    if (family.isEmpty()) {
        QMessageBox::warning(this, tr("警告"), tr("请先选择一种字体"), QMessageBox::Ok);
        return std::nullopt;
    }
    return family;
}

void MainWindow::onFontSelected(QListWidgetItem *item)
{
    if (item)
        showFamily(item->text());
}

// An empty family: the filters hide every row, and the panels say that none is chosen.
void MainWindow::showFamily(const QString &family)
{
    updateFontInfo(family);
    m_styles->showFamily(family);
    if (family.isEmpty())
        m_preview->showNothing();
    else
        m_preview->showFamily(family);
}

void MainWindow::updateFontInfo(const QString &family)
{
    m_info->show(family, m_language->current());
}

void MainWindow::onTextChanged()
{
    m_preview->showFamily(m_familyList->currentFamily());
}

void MainWindow::onFontSizeChanged(int size)
{
    m_preview->showSizeLabel(size);
    onTextChanged();
}

void MainWindow::onPresetTextSelected(int index)
{
    m_preview->usePreset(index);
    onTextChanged();
}

void MainWindow::initPresetComboBox()
{
    m_preview->fillPresets();
}

void MainWindow::onSearchFonts(QString searchText)
{
    m_filter->search(searchText);
}

// Leaves the search box as it is: its text may no longer describe what is visible until the
// next edit of it runs the search again. A cancelled dialog gives an empty text, which shows
// every row.
void MainWindow::onFilterByTag()
{
    const QString tag = QInputDialog::getText(this, tr("按标签筛选"),
                                              tr("请输入标签名称 (留空显示所有):"),
                                              QLineEdit::Normal, QString());
    m_filter->filterByTag(tag);
}

void MainWindow::onLanguageFilterChanged(int index)
{
    m_filter->chooseLanguage(index);
}

void MainWindow::onPropertyFilterChanged(int index)
{
    m_filter->chooseProperty(index);
}

// Tags and favourites stay: only what narrows the list goes.
void MainWindow::onClearFilters()
{
    m_filter->clearAll();
}

void MainWindow::onExportSpecimen()
{
    if (m_familyList->selectedFamilies().isEmpty() && !currentFamilyOrWarn())
        return;
    m_commands.specimens->exportSelected(m_language->current());
}

void MainWindow::onFontListContextMenu(const QPoint &pos)
{
    popUpListContextMenu(ui->fontList, pos, *m_actions, *m_tags, m_installedFonts);
}

void MainWindow::loadTagsAndFavorites()
{
    m_tags->open(WindowSettings::path());
    updateFavoriteMarks();
    m_commands.collections->open(WindowSettings::path());
}

void MainWindow::saveTagsAndFavorites()
{
    m_tags->save();
}

void MainWindow::onToggleFavorite()
{
    if (QListWidgetItem *item = ui->fontList->currentItem()) {
        m_commands.tags->toggleFavorite(item);
        updateFontInfo(item->text());
    }
}

// The double-click has already made the clicked row current, which is the row toggled.
void MainWindow::onFontDoubleClicked(QListWidgetItem *item)
{
    Q_UNUSED(item);
    onToggleFavorite();
}

// A cancelled dialog gives an empty text, which adds nothing, just like an empty entry.
void MainWindow::onAddCustomTag()
{
    const std::optional<QString> family = currentFamilyOrWarn();
    if (!family)
        return;
    AddTagDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted || dialog.tag().isEmpty())
        return;
    m_commands.tags->addTag(*family, dialog.tag());
    m_filter->tagsChanged();
    updateFontInfo(*family);
}

// The search or tag filter in force runs again: the tag may have been why a row was shown.
void MainWindow::removeCustomTag(const QString &family, const QString &tag)
{
    if (!m_tags->removeTag(family, tag))
        return;
    if (m_familyList->currentFamily() == family)
        updateFontInfo(family);
    m_filter->tagsChanged();
    m_status->show(tr("已移除 '%1' 的标签: %2").arg(family, tag));
}

void MainWindow::onInstallFont()
{
    m_commands.fontFiles->pickAndInstall();
}

void MainWindow::installFontFiles(const QStringList &paths)
{
    m_commands.fontFiles->install(paths);
}

void MainWindow::onUninstallFont()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        m_commands.fontFiles->uninstall(*family);
}

void MainWindow::onDisableFonts()
{
    m_commands.disabling->disableChosen(m_language->current());
}

// Enabling a family also brings back every style of it that was turned off alone.
void MainWindow::onEnableFonts()
{
    QStringList chosen = m_familyList->selectedFamilies();
    if (chosen.isEmpty() && !m_familyList->currentFamily().isEmpty())
        chosen << m_familyList->currentFamily();
    m_commands.disabling->enableChosen(m_language->current());
    m_styles->enableAll(chosen);
}

void MainWindow::onFontDoctor()
{
    m_commands.disabling->runDoctor(m_language->current());
}

void MainWindow::onExportFontFiles()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        m_commands.fontFiles->exportFile(*family);
}

void MainWindow::onExportFontList()
{
    m_commands.dialogs->exportList();
}

void MainWindow::onCompareFonts()
{
    m_commands.dialogs->compareSelected();
}

void MainWindow::onShowCharacterMap()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        showCharacterMap(*family);
}

void MainWindow::onShowGlyphInspector()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        m_commands.dialogs->showGlyphInspector(*family);
}

void MainWindow::showCharacterMap(const QString &family)
{
    m_commands.dialogs->showCharacterMap(family);
}

QStringList MainWindow::findSimilarFonts(const QString &family)
{
    return m_commands.dialogs->similarFamilies(family);
}

void MainWindow::onFindSimilarFonts()
{
    if (const std::optional<QString> family = currentFamilyOrWarn())
        m_commands.dialogs->showSimilar(*family);
}

void MainWindow::onMenuHelpAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void MainWindow::setupMainMenu()
{
    m_headerMenu->setShowsOwnFontNames(m_familyList->ownFontNames());
    m_headerMenu->rebuild(m_language->current(), WindowSettings::installsForAllPrograms());
}

void MainWindow::onMenuButtonClicked()
{
    m_headerMenu->popUp();
}

void MainWindow::initLanguage()
{
    loadLanguage(LanguageSwitcher::recorded());
}

void MainWindow::loadLanguage(QString language)
{
    applyLanguage(language);
    loadFontList();
    update();
    repaint();
}

void MainWindow::applyLanguage(const QString &language)
{
    m_language->load(language);
    m_filter->setInterfaceLanguage(m_language->current());
    ui->retranslateUi(this);
    // The form's size label names the form's size; the slider may stand elsewhere.
    m_preview->showSizeLabel(ui->fontSizeSlider->value());
    m_actions->retranslate();
    m_typography->setLanguage(language);
    m_filter->retranslate();
    initPresetComboBox();
    setupMainMenu();
}

// Refilling the presets runs the preset slot, which overwrites the text box; everything the
// user had is saved first and put back afterwards.
void MainWindow::updateMenuLanguage()
{
    const SettingsKeeper::Entries entries = m_settings->entries();
    const QString family = m_familyList->currentFamily();
    setupMainMenu();
    initPresetComboBox();
    m_settings->putBack(entries);
    if (!family.isEmpty())
        m_familyList->selectFamily(family);
}

// Restored in the order they are saved; the language first, as it refills the presets.
void MainWindow::loadSettings()
{
    const WindowState state = WindowSettings::load(minimumSize(), maximumSize());
    setGeometry(state.geometry);
    m_familyList->setOwnFontNames(WindowSettings::showsOwnFontNames());
    applyLanguage(state.language);
    m_settings->restore(state);
}

void MainWindow::saveSettings()
{
    m_settings->save(geometry(), m_language->current());
}

void MainWindow::onResetApplication()
{
    const QMessageBox::StandardButton answer = QMessageBox::question(
        this, tr("确认重置"),
        tr("确定要重置所有设置吗？这将清除所有自定义设置、收藏和标签，但不会删除已安装的字体。"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer == QMessageBox::Yes)
        performReset();
}

// Everything but the window's place and the fonts installed in this run goes back to a first
// start: the installed fonts are still registered with the font database, so forgetting their
// files would leave families that can no longer be uninstalled. The store is emptied under its
// lock, so that another instance's edit is not half written over it; the window's scope keeps
// no language until the next close, as after a first start.
void MainWindow::performReset()
{
    const bool cleared = m_tags->clear();
    m_filter->clearAll();
    m_settings->clearEntries();
    WindowSettings::forgetOwnFontNames();
    m_familyList->setOwnFontNames(WindowSettings::showsOwnFontNames());
    applyLanguage(language::defaultCode());
    m_settings->recordLanguage(language::defaultCode(), false);
    loadFontList();
    m_status->show(tr("应用已重置到初始状态"));
    m_settings->report(cleared, m_tags->settingsPath());
    QMessageBox::information(this, tr("重置完成"), tr("所有设置已重置成功！"), QMessageBox::Ok);
}
