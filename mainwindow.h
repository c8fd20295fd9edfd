#ifndef MAINWINDOW_H
#define MAINWINDOW_H

// The main window builds the form, wires it, and forwards. Its state lives in the objects it
// owns, each named after what it keeps:
//   m_status           the header's status text, written by everything below
//   m_familyFacts      core: each family's category, style and figures, read from its files
//   m_disabledFiles    the families disabled for every program, their files registered here
//   m_appearances      core: how each family's regular face looks, measured in the background
//                      and kept in a cache on disk (categories, similar families)
//   m_descriptions     the category and style of each family in the interface's words
//   m_tags             core: the tag and favourite store, shared with other instances
//   m_installedFonts   core: the font files this program installed, and their uninstall
//   m_familyList       the font list's rows, favourite marks, search index and current family
//   m_filter           search, tag, language, property and category filters, the similar
//                      families shown in the list; the shown count
//   m_typography       the features and axes panel, the face the preview is shaped from, and
//                      the preview's mode (sample or waterfall)
//   m_preview          preset texts, sample text, size and the preview itself
//   m_arrangement      whether the features and axes panel stands beside the sample or below
//   m_info             the information panel
//   m_styles           the current family's styles, each turned off for every program alone
//   m_actions          every command with its shortcut, the buttons and the context menu
//   m_headerMenu       the header's menu
//   m_language         the interface language and its catalogues
//   m_firstPaint       the details that wait for the first paint
//   m_headerDrag       moving the frameless window by its header
//   m_settings         the settings the widgets hold, written back, and their write failures
//   m_commands         the objects the command slots forward to:
//     .fontFiles       installing, uninstalling and copying out font files, with the file
//                      dialogs and the question before an uninstall
//     .dialogs         comparison, character map, glyph inspector, similar families and the
//                      list export
//     .tags            favourite and tag edits with their status texts
//     .specimens       specimen sheets of the selected families as PDF
//     .disabling       disabling and enabling families for every program and the font
//                      doctor, with the question before a language loses its last family
//     .collections     saving the filter as a named collection, editing, renaming, deleting,
//                      exporting and importing collections, with their store
// The slots keep the names of the design; each gathers input, asks the user where it must, and
// calls one of these objects.

#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "core/installedfonts.h"
#include "window/headerdrag.h"

class QListWidgetItem;

QT_BEGIN_NAMESPACE
namespace Ui { class MainWindow; }
QT_END_NAMESPACE

namespace quillary {
class AppearanceIndex;
class CollectionCommands;
class DisabledFontFiles;
class FamilyDescriptions;
class FamilyDialogs;
class FamilyDisabling;
class FamilyFacts;
class FamilyFilter;
class FamilyList;
class FamilyTags;
class FirstPaintGate;
class FontFileDialogs;
class HeaderMenu;
class InfoPanel;
class LanguageSwitcher;
class PreviewArrangement;
class PreviewPanel;
class SettingsKeeper;
class SpecimenExport;
class StatusLine;
class StyleList;
class TagCommands;
class TypographyController;
class WindowActions;
namespace test { class MainWindowTestAccess; }
} // namespace quillary

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // For windows made after this call: the first row's information panel and the language
    // filter's counts, which read every family's file index and languages, are filled in right
    // after the window's first paint instead of before it, so that the list and the preview
    // show sooner. The program's own window uses it.
    static void fillDetailsAfterFirstPaint(bool after);

    // Registers font files the way the install button does after its file dialog: registry,
    // list rebuild and status text. Also used for dropped files and files named at start-up.
    void installFontFiles(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private slots:
    void onInstallFont();
    void onUninstallFont();
    void onFontSelected(QListWidgetItem *item);
    void onTextChanged();
    void onFontSizeChanged(int size);
    void onCompareFonts();
    void onExportFontList();
    void onSearchFonts(QString searchText);
    void onToggleFavorite();
    void onShowCharacterMap();
    void onShowGlyphInspector();
    void onExportFontFiles();
    void onFontDoubleClicked(QListWidgetItem *item);
    void onPresetTextSelected(int index);
    void onAddCustomTag();
    void onFilterByTag();
    void onFindSimilarFonts();
    void onMenuHelpAbout();
    void initLanguage();
    void loadLanguage(QString language);
    void updateMenuLanguage();
    void initPresetComboBox();
    void loadSettings();
    void saveSettings();
    void onMenuButtonClicked();
    void onResetApplication();
    void onLanguageFilterChanged(int index);
    void onPropertyFilterChanged(int index);
    void onClearFilters();
    void onExportSpecimen();
    void onDisableFonts();
    void onEnableFonts();
    void onFontDoctor();

private:
    void buildParts();
    void initUi();
    void wireActions();
    void setupMainMenu();
    void performReset();
    void loadFontList();
    void updateFavoriteMarks();
    QString classifyFont(const QString &family);
    QString fontStyleName(const QString &family);
    void loadTagsAndFavorites();
    void saveTagsAndFavorites();
    void updateFontInfo(const QString &family);
    void showFamily(const QString &family);
    void showCharacterMap(const QString &family);
    QStringList findSimilarFonts(const QString &family);
    void removeCustomTag(const QString &family, const QString &tag);
    void onFontListContextMenu(const QPoint &pos);

    // Installs the catalogues of language and retranslates every text of the window but the
    // list's (which the next list build makes).
    void applyLanguage(const QString &language);
    // The family of the list's current row; without one, shows the "select a font first"
    // warning and returns nothing.
    std::optional<QString> currentFamilyOrWarn();

    friend class quillary::test::MainWindowTestAccess;

    struct Commands
    {
        std::unique_ptr<quillary::FontFileDialogs> fontFiles;
        std::unique_ptr<quillary::FamilyDialogs> dialogs;
        std::unique_ptr<quillary::TagCommands> tags;
        std::unique_ptr<quillary::SpecimenExport> specimens;
        std::unique_ptr<quillary::FamilyDisabling> disabling;
        std::unique_ptr<quillary::CollectionCommands> collections;
    };

    std::unique_ptr<Ui::MainWindow> ui;
    std::unique_ptr<quillary::StatusLine> m_status;
    std::unique_ptr<quillary::FamilyFacts> m_familyFacts;
    std::unique_ptr<quillary::DisabledFontFiles> m_disabledFiles;
    std::unique_ptr<quillary::AppearanceIndex> m_appearances;
    std::unique_ptr<quillary::FamilyDescriptions> m_descriptions;
    quillary::FamilyTags *m_tags = nullptr;
    quillary::InstalledFonts m_installedFonts;
    quillary::FamilyList *m_familyList = nullptr;
    quillary::FamilyFilter *m_filter = nullptr;
    quillary::TypographyController *m_typography = nullptr;
    quillary::PreviewPanel *m_preview = nullptr;
    quillary::PreviewArrangement *m_arrangement = nullptr;
    std::unique_ptr<quillary::InfoPanel> m_info;
    quillary::StyleList *m_styles = nullptr;
    quillary::WindowActions *m_actions = nullptr;
    quillary::HeaderMenu *m_headerMenu = nullptr;
    quillary::LanguageSwitcher *m_language = nullptr;
    quillary::FirstPaintGate *m_firstPaint = nullptr;
    std::unique_ptr<quillary::HeaderDrag> m_headerDrag;
    std::unique_ptr<quillary::SettingsKeeper> m_settings;
    Commands m_commands;
};

#endif // MAINWINDOW_H
