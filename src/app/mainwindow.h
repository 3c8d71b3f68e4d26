#pragma once

#include "filecolumns.h"
#include "library/cachesync.h"
#include "operations/filecommand.h"
#include "operations/filesummary.h"
#include "operations/listsession.h"
#include "prompter.h"
#include "settings/appcontext.h"

#include <QMainWindow>
#include <QTimer>

#include <memory>

class QFileSystemModel;
class QLabel;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTabBar;
class QTreeView;

namespace app {

class PlayerHandOff;
class TBuiltInPlayer;
class TCommandSet;
class TFavouritesCommands;
class TFileListModel;
class TFileSummaryPanel;
class TSearchPage;
class TTagEditorWiring;
class TQuickCommands;
class TTemplateMenus;

/// The main window: folder tree, file lists and the wiring of the commands. What the folder
/// list shows and what is done to it lives in its list session; the window turns the
/// session's signals into view updates.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    /// `context` holds the settings and texts and outlives the window; `prompter` answers
    /// questions (message boxes by default).
    explicit TFormMain(settings::TAppContext& context, QWidget* parent = nullptr,
                       std::unique_ptr<TPrompter> prompter = nullptr);
    ~TFormMain() override;

    /// Opens a folder or a playlist file (".m3u", ".m3u8", ".pls", ".fls") in the file list.
    /// Ignored until the window is ready and when the path is already open.
    void openPath(const QString& path);
    /// The session of the list on the active page (folder or search): commands, undo and
    /// Save work on it.
    operations::TListSession& session() const;
    /// The folder list's session: what is open, its undo list and its operations.
    operations::TListSession& folderSession() const { return *m_session; }
    /// The Search tab: its pane and the search list's session.
    TSearchPage& searchPage() const { return *m_searchPage; }
    /// The folder or playlist file now shown; empty when nothing is open.
    QString currentFolder() const { return m_session->currentFolder(); }
    bool playlistMode() const { return m_session->playlistMode(); }

    /// Set at the first idle moment after start; before it, tree selections open nothing.
    void setReady();
    bool isReady() const { return m_ready; }

    /// Applies settings changed outside the options dialog (the first-start dialog).
    void reloadOptions();
    /// Shows the folder tree with the "Folder" page (0) or the "Search" page (1).
    void showPage(int page);

    /// The player that files handed over at start or by a second start go to.
    PlayerHandOff& player();
    TBuiltInPlayer& builtInPlayer() { return *m_player; }

    settings::TAppContext& context() { return m_context; }
    settings::Settings& options() { return m_context.options(); }
    settings::TMainWindowState& state() { return m_context.state(); }
    const settings::TRecentFolders& recentFolders() const {
        return m_context.state().recentFolders();
    }
    TPrompter& prompter() { return *m_prompter; }

    // --- the lists ---
    TFileListModel& folderFiles() const { return *m_folderFiles; }
    TFileListModel& searchFiles() const { return *m_searchFiles; }
    /// The list on the active page ("Folder" or "Search").
    TFileListModel& currentFiles() const;
    QTreeView& currentListView() const;
    QTreeView& folderListView() const { return *m_folderList; }
    QTreeView& searchListView() const { return *m_searchList; }
    /// Selects the folder list's rows of `files` (the first becomes the current row).
    void selectFiles(const QList<library::FileHandle>& files);
    /// Makes the row of `file` in the current list the only selected one and shows it.
    void selectInCurrentList(const library::FileHandle& file);
    bool isScanning() const { return m_session->isScanning(); }
    /// Stops the running scan (or search) of the current list; the rows found so far stay.
    void stopScan() { session().stopScan(); }
    /// The selected rows' files of the current list, in list order.
    QList<library::FileHandle> selectedFiles() const;
    /// The summary shown for the selection (several files: built 100 ms after the change).
    const operations::SelectionSummary& summary() const;
    TFileSummaryPanel& summaryPanel() const { return *m_summaryPanel; }

    // --- view ---
    bool commonMode() const { return m_session->commonMode(); }
    /// 1 ID3v1 only, 2 ID3v2 only, 3 mixed.
    int displayedVersion() const { return m_session->displayedVersion(); }
    /// Sorts the current list as a click on a column's header does.
    void sortByColumnClick(int column);
    int sortColumn() const { return m_sortColumn; }
    /// The rows were put in an order of the user's own: no column sorts them any more.
    void forgetSortOrder();
    bool sortDescending() const { return m_sortDescending; }

    // --- commands ---
    TCommandSet& commands() const { return *m_commands; }
    operations::TUndoList& undoList() { return session().undoList(); }
    /// Runs one step over the selected files of the current list as one undoable command,
    /// after the change warning when several files are selected.
    operations::CommandReport runOnSelection(const QString& command,
                                             const operations::FileStep& step);
    /// Writes every changed file of the current list; false when some could not be saved.
    bool saveChanges() { return session().saveChanges(); }
    /// Undoes the last command.
    void undoLast() { session().undoLast(); }
    /// Moves the selected files to the trash after asking; rows whose files went leave.
    void recycleSelection() { session().recycle(selectedFiles()); }
    /// Removes the selected rows from the list when none has unsaved changes.
    void clearSelectedRows() { session().removeFiles(selectedFiles()); }
    /// Leaves the current folder (asking about unsaved changes first).
    void closeCurrentFolder() { m_session->close(); }

    /// Refreshes the commands' enabling at the next idle moment.
    void requestEnablingUpdate() { m_enablingTimer.start(); }

    /// A language text by key.
    QString text(const QString& key) const { return m_context.text(key); }
    /// The status panels: counts ("selected : rows"), undo and status texts.
    QString statusPanelText(int panel) const;

signals:
    /// Every folder listing (complete or stopped) ends with this.
    void scanFinished();
    /// Apply or OK of the options dialog stored new settings.
    void optionsApplied();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // construction (mainwindow.cpp)
    void createFolderTree();
    QTreeView* createFileList(TFileListModel* model, const QString& objectName);
    void createSummaryDock();
    void createStatusBar();
    void createMenus();
    void restoreState();
    void saveState();

    // the session's signals (mainwindowscan.cpp)
    void connectSession();
    void onFilesAdded(const QList<library::FileHandle>& files);
    void onFilesRemoved(const QList<library::FileHandle>& files);
    void onCurrentFolderChanged(const QString& path);
    void onScanFinished();
    void showCurrentFolderInTree();
    void rebuildRecentMenu();
    void onTreeFolderRenamed(const QString& parentPath, const QString& oldName,
                             const QString& newName);

    // commands (mainwindowcommands.cpp, mainwindowtemplates.cpp)
    void connectCommands();
    void connectTemplateCommands();
    void connectFileNameCommands();
    void updateCommandState();
    void showOptions();
    void chooseAndOpenFolder();

    // list behaviour (mainwindowlist.cpp)
    void onSelectionChanged();
    void numberByTrackButton(const library::FileHandle& file);
    void onRowActivated(const QModelIndex& index);
    void showSummary();
    void updateSummaryNavigation();
    void stepSelection(int delta);
    void updateCounts();
    void applyViewToRows();
    void applySortAfterScan();
    void showStatus(const QString& status);

    settings::TAppContext& m_context;
    std::unique_ptr<TPrompter> m_prompter;
    std::unique_ptr<operations::TListSession> m_session;
    std::unique_ptr<TBuiltInPlayer> m_player;
    std::unique_ptr<TSearchPage> m_searchPage;

    QFileSystemModel* m_folderModel = nullptr;
    QTreeView* m_folderTree = nullptr;
    QTabBar* m_pageTabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    TFileListModel* m_folderFiles = nullptr;
    TFileListModel* m_searchFiles = nullptr;
    QTreeView* m_folderList = nullptr;
    QTreeView* m_searchList = nullptr;
    TFileSummaryPanel* m_summaryPanel = nullptr;
    QProgressBar* m_gauge = nullptr;
    QLabel* m_countsPanel = nullptr;
    QLabel* m_undoPanel = nullptr;
    QLabel* m_statusPanel = nullptr;
    QMenu* m_recentMenu = nullptr;
    TCommandSet* m_commands = nullptr;
    TTagEditorWiring* m_tagEditor = nullptr;   ///< the common tag editor and auto-correct
    TQuickCommands* m_quickCommands = nullptr; ///< tag clipboard, conversions, selections
    TTemplateMenus* m_templateMenus = nullptr; ///< the template store and its menus
    TFavouritesCommands* m_favourites = nullptr;
    QTimer m_enablingTimer;

    bool m_ready = false;
    int m_sortColumn = -1;
    bool m_sortDescending = false;
    QTimer m_selectionTimer;
};

} // namespace app
