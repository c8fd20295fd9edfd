#ifndef MAINWINDOW_H
#define MAINWINDOW_H

// The main window owns all of Quillary's state. Its methods are spread over files by subsystem:
//   mainwindow.cpp             construction, frame, header drag, wiring, close and destruction
//   mainwindow_catalogue.cpp   font list loader, favourite marks, classification and style words
//   mainwindow_filter.cpp      search, tag and language filter, the information panel's
//                              language line
//   mainwindow_tags.cpp        tag and favourite store: load, save, toggle favourite, add tag
//   mainwindow_preview.cpp     preview panel, preset texts, information panel
//   mainwindow_dialogs.cpp     comparison dialog, character map, similar fonts
//   mainwindow_fontfiles.cpp   install by button or drop, registration, copy an installed file out
//   mainwindow_userinstall.cpp install for all programs: the setting, copies in the user's font
//                              folder, registering them again at start-up
//   mainwindow_uninstall.cpp   uninstall, with the copies made for all programs
//   mainwindow_export.cpp      font list export (HTML, CSV, text)
//   mainwindow_settings.cpp    settings persistence, write failures, reset
//   mainwindow_menu.cpp        header menu, language loading, About
//   mainwindow_actions.cpp     commands as actions with shortcuts, button tooltips, list context menu
// Dialogs, views and delegates with behaviour of their own are classes in widgets/; the slots
// here gather input, hand it to them or to core/, and show the result.
// Logic that needs no widget lives in core/ and is tested on its own.

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>

#include "core/familysearch.h"
#include "core/settingsfile.h"
#include "core/tagstore.h"

class QAction;
class QListWidgetItem;
class QTextEdit;
class QMenu;
class QPushButton;
class QTimer;
class QTranslator;

QT_BEGIN_NAMESPACE
namespace Ui { class MainWindow; }
QT_END_NAMESPACE

namespace quillary { class FamilyFacts; class TagStoreEditor; }
namespace quillary::test { class MainWindowTestAccess; }

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // For windows made after this call: the first row's information panel and the language
    // filter's counts, which read every family's file index and languages, are filled in right
    // after the window's first paint instead of before it, so that the list and the preview
    // show sooner. The program's own window uses it; a window never shown would keep those
    // parts empty.
    static void fillDetailsAfterFirstPaint(bool after);

    // Registers font files the way the install button does after its file dialog: registry,
    // list rebuild and status text. Also used for dropped files and files named at start-up.
    void installFontFiles(const QStringList &paths);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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

private:
    void initUi();
    void setupMainMenu();
    void performReset();
    void loadFontList();
    void updateFavoriteMarks();
    void markFavorite(QListWidgetItem *item);
    QString classifyFont(const QString &family);
    QString fontStyleName(const QString &family);
    bool measureListedFamilies();
    void loadTagsAndFavorites();
    void saveTagsAndFavorites();
    // One edit of the store, made in memory and written at once (each calls
    // saveTagsAndFavorites, which writes only what changed).
    void addFamilyTag(const QString &family, const QString &tag);
    bool removeFamilyTag(const QString &family, const QString &tag);
    void setFamilyFavorite(const QString &family, bool favorite);
    void reloadTagsAndFavorites();
    // Records a language the user chose, in both scopes, so that it survives a killed process.
    void recordLanguage(const QString &language, bool inWindowScope = true);
    void showSettingsFileProblems(const QList<quillary::SettingsFileCheck> &problems);
    // Tells the user, once per run, that the settings cannot be written, and where.
    void reportSettingsWrite(bool ok, const QString &path, bool mayAsk = true);
    void updateFontInfo(const QString &family);
    void fitPreviewHeight();
    void showCharacterMap(const QString &family);
    QStringList findSimilarFonts(const QString &family);
    void showSimilarFonts(const QString &family, const QStringList &similar);
    static void markFallbackRuns(QTextEdit *edit);

    QString sampleText() const;

    // Font files (mainwindow_fontfiles.cpp).
    int registerFontFiles(const QStringList &paths, QStringList *refused);
    QStringList rowsOfFontFile(const QString &path, const QList<int> &ids,
                               const QStringList &listed) const;
    // Installing for every program (mainwindow_userinstall.cpp).
    bool installsForAllPrograms() const;
    void setInstallsForAllPrograms(bool on);
    void registerUserFontFolder();
    QStringList copyForAllPrograms(const QStringList &paths, QStringList *copied,
                                   QStringList *failures);

    // A family that two foundries provide is listed once per foundry, "family [foundry]"; tags
    // and favourites kept under the plain name belong to each of those rows.
    QString plainFamilyOfRow(const QString &row) const;
    bool isFavouriteRow(const QString &row) const;
    QSet<QString> tagsOfRow(const QString &row) const;

    void initLanguageFilter();
    void resetLanguageFilter(const QStringList &families);
    void refreshLanguageFilter(const QStringList &families);
    void applyLanguageFilter(bool reportCount);
    QString languageInfoLine(const QString &family);
    // The family of the list's current row; without one, shows the "select a font first"
    // warning and returns nothing.
    std::optional<QString> currentFamilyOrWarn();

    // The panels follow the list's current row, however it moved; see mainwindow_catalogue.cpp.
    void scheduleCurrentFamilyRefresh();
    void refreshCurrentFamily();

    void setupActions();
    void retranslateActions();
    // Each action button with the action it triggers.
    QList<std::pair<QPushButton *, QAction *>> buttonActions() const;
    QMenu *createFontListMenu(const QString &family);
    void onFontListContextMenu(const QPoint &pos);
    void changePreviewSize(int step);
    void removeCustomTag(const QString &family, const QString &tag);

    friend class quillary::test::MainWindowTestAccess;

    Ui::MainWindow *ui;
    QMap<QString, QString> m_installedFontFiles;
    QMap<QString, QSet<QString>> m_fontTags;
    QSet<QString> m_favoriteFonts;
    bool m_dragging;
    QPoint m_dragStartPos;
    QPoint m_windowStartPos;
    QTranslator *m_translator;
    QTranslator *m_qtTranslator;
    QString m_currentLanguage;
    QMenu *m_mainMenu;

    // Every application-font id that addApplicationFont returned, by font file path. A file
    // installed twice holds two registrations, and unregistering it means removing both.
    QMap<QString, QList<int>> m_fontFileIds;

    // Category and face style per family, each worked out once and dropped whenever the font
    // database changes: the similar-font search and the list export ask for every row.
    std::unique_ptr<quillary::FamilyFacts> m_familyFacts;

    // The shared tag store on disk, and the part of it this window last read or wrote: what
    // differs between that and the two members above is what the next save writes.
    quillary::TagStoreEditor *m_tagStore = nullptr;
    quillary::TagStore m_storedTags;
    // Set after a settings write failed and the user was told; cleared by a write that works.
    bool m_settingsWriteFailed = false;
    bool m_settingsWriteFailureShown = false;
    // No message box may open while the window closes or is destroyed.
    bool m_closing = false;

    // The family names of the list's rows, prepared for the search box; rebuilt with the list.
    quillary::FamilySearchIndex m_familySearch;

    // Rows of the list that show one foundry's share of a family, to the plain family name.
    QHash<QString, QString> m_foundrySplitRows;

    // Set while the constructor runs: each of its language loads would rebuild the font list,
    // and only the list built at its end is ever seen.
    bool m_listLoadsDeferred = true;
    // Until the list's first paint (see fillDetailsAfterFirstPaint), and whether a list build
    // left the details to fill in after it.
    bool m_beforeFirstPaint = false;
    bool m_listPainted = false;
    bool m_previewPainted = false;
    bool m_previewInBackground = false;
    bool m_detailsPending = false;
    void endFirstPaint();
    void fillPendingDetails();

    // The language filter beside the search box: the chosen entry's key (empty for every
    // language), each row's family in the coverage data, and what the latest search or tag
    // filter and the language filter each accept, row by row; a row shows when both do.
    QString m_languageFilterKey;
    QList<int> m_coverageEntries;
    QList<bool> m_textFilterRows;
    QList<bool> m_languageFilterRows;
    QHash<QString, int> m_languageRank;
    // Typing in the sample text re-runs the "draws the sample text" filter once typing pauses.
    QTimer *m_sampleFilterTimer = nullptr;
    // Every command of the window, with its shortcut; the buttons and the list's context menu
    // trigger these same actions.
    struct Actions
    {
        QAction *find = nullptr;
        QAction *clearSearch = nullptr;
        QAction *install = nullptr;
        QAction *uninstall = nullptr;
        QAction *favorite = nullptr;
        QAction *addTag = nullptr;
        QAction *filterByTag = nullptr;
        QAction *exportList = nullptr;
        QAction *exportFile = nullptr;
        QAction *compare = nullptr;
        QAction *charMap = nullptr;
        QAction *similar = nullptr;
        QAction *sizeUp = nullptr;
        QAction *sizeDown = nullptr;
        QAction *sizeReset = nullptr;
        QAction *quit = nullptr;
        QAction *copyName = nullptr;
    } m_actions;

    // At most one refresh of the panels waits at any time, however fast the current row moves.
    QTimer *m_panelRefresh = nullptr;
};

#endif // MAINWINDOW_H
