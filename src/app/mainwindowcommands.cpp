// The main window's commands: wiring of the command set, the per-file runs, undo and saving.
#include "builtinplayer.h"
#include "cachecommands.h"
#include "columnsdialog.h"
#include "commandset.h"
#include "commandwidgets.h"
#include "duplicatescommand.h"
#include "exportimportcommands.h"
#include "favouritescommands.h"
#include "filedrops.h"
#include "filelistmodel.h"
#include "findcommands.h"
#include "helpwindow.h"
#include "layoutpresets.h"
#include "library/tagcachedb.h"
#include "listcommands.h"
#include "lookandfeelwiring.h"
#include "mainwindow.h"
#include "namerepaircommand.h"
#include "onlinecommands.h"
#include "playercommands.h"
#include "playerhandoff.h"
#include "plugincommands.h"
#include "prompter.h"
#include "quickcommands.h"
#include "searchpage.h"
#include "settings/ui/optionsdialog.h"
#include "settings/ui/translatewidgets.h"
#include "tageditorwiring.h"
#include "tags/audiofile.h"
#include "tags/genres.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeView>
#include <QUrl>

namespace app {

// Builds the command set and its menus and toolbars first, because every connect call below looks
// up actions, the rename bar or the genre drop-down through m_commands. After that it attaches
// each group of commands to the window.
void TFormMain::createMenus() {
    m_commands = new TCommandSet(this);
    m_commands->buildMenus(menuBar());
    m_commands->buildToolBars(this);
    m_commands->setExtendedContextMenu(options().extendedContextMenu());
    m_commands->setShowChangeWarning(
        state().value(QLatin1String(settings::windownames::ShowChangeWarningDialog)).toBool());

    m_recentMenu = new QMenu(QStringLiteral("&Recent folders"), this);
    m_recentMenu->setObjectName(QStringLiteral("MRUList"));
    QAction* close = m_commands->action(QStringLiteral("FileClose"));
    // The recent-folders submenu goes just above "FileClose" in each top-level menu that holds
    // that action. If no top-level menu contains it, the submenu is not placed in the menu bar.
    for (QAction* top : menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(close))
            top->menu()->insertMenu(close, m_recentMenu);
    // The list is rebuilt each time the submenu opens, so it reflects folders opened since the
    // last rebuild; the call below fills it once for the first display.
    connect(m_recentMenu, &QMenu::aboutToShow, this, &TFormMain::rebuildRecentMenu);
    rebuildRecentMenu();

    // Both lists share the command set's one context menu. updateCommandState runs right before
    // the popup so the enabling matches the selection at that moment instead of waiting for the
    // idle timer.
    for (QTreeView* list : {m_folderList, m_searchList}) {
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& at) {
            updateCommandState();
            m_commands->contextMenu()->popup(list->viewport()->mapToGlobal(at));
        });
    }
    // A single-shot zero-interval timer: calling start() again while it is pending restarts it.
    // Many enabling requests within one pass of the event loop therefore collapse into one
    // updateCommandState at the next idle moment.
    m_enablingTimer.setSingleShot(true);
    m_enablingTimer.setInterval(0);
    connect(&m_enablingTimer, &QTimer::timeout, this, &TFormMain::updateCommandState);
    connectCommands();
    connectTemplateCommands();
    connectFileNameCommands();
    new TOnlineCommands(*this);
    new TPlayerCommands(*this, *m_player);
    m_favourites = new TFavouritesCommands(*this, *m_player);
    connectNameRepairCommand(*m_commands, *m_session, *m_prompter,
                             [this](const QString& key) { return text(key); });
    connectFindDuplicatesCommand(*m_commands, {m_session.get(), &m_searchPage->session()}, this);
    new TExportImportCommands(*this);
    m_tagEditor = new TTagEditorWiring(*this);
    m_quickCommands = new TQuickCommands(*this);
    // A change of the tag clipboard alters clipboardHasTag in the enabling state, so it schedules
    // a refresh. qOverload selects the argument-less QTimer::start, which keeps the zero interval
    // set above.
    connect(m_quickCommands, &TQuickCommands::clipboardTagChanged, &m_enablingTimer,
            qOverload<>(&QTimer::start));
    new TPlugInCommands(*this);
    new TFindCommands(*this);
    new TListCommands(*this);
    new TFileDrops(*this, *m_folderTree);
    new TLookAndFeelWiring(*this);
    new TLayoutWiring(*this);
}

void TFormMain::connectCommands() {
    TCommandSet& c = *m_commands;
    attachHelpCommands(c, this);
    c.setHandler(QStringLiteral("FileOpen"), [this] { chooseAndOpenFolder(); });
    c.setHandler(QStringLiteral("FileClose"), [this] { closeCurrentFolder(); });
    c.setHandler(QStringLiteral("SaveChanges"), [this] { saveChanges(); });
    c.setHandler(QStringLiteral("FileExit"), [this] { close(); });
    c.setHandler(QStringLiteral("Undo"), [this] { undoLast(); });
    c.setHandler(QStringLiteral("ActRecycle"), [this] { recycleSelection(); });
    c.setHandler(QStringLiteral("SelectAll"), [this] { currentListView().selectAll(); });
    // Toggle with Rows flips every row from the first to the last. For example, rows 1 and 3
    // selected in a five-row list become rows 0, 2 and 4.
    c.setHandler(QStringLiteral("SelectionInvert"), [this] {
        QItemSelectionModel* selection = currentListView().selectionModel();
        const QItemSelection all(currentFiles().index(0, 0),
                                 currentFiles().index(currentFiles().rowCount() - 1, 0));
        selection->select(all, QItemSelectionModel::Toggle | QItemSelectionModel::Rows);
    });
    c.setHandler(QStringLiteral("SelectionClearAct"), [this] { clearSelectedRows(); });
    c.setHandler(QStringLiteral("ActRefresh"), [this] { m_session->refresh(); });
    c.setHandler(QStringLiteral("ActStopBrowse"), [this] { stopScan(); });
    c.setHandler(QStringLiteral("ActStatusBar"),
                 [this] { statusBar()->setVisible(!statusBar()->isVisible()); });
    c.setHandler(QStringLiteral("SettingsAct"), [this] { showOptions(); });
    c.setHandler(QStringLiteral("ActionEditFileName"), [this] {
        // With the rename bar enabled, the bar is shown, its toolbar action is checked and its
        // field gets focus. Otherwise the current row's first column is edited in place in the
        // list.
        if (options().useRenameBar()) {
            m_commands->action(QStringLiteral("RenameToolbarAct"))->setChecked(true);
            m_commands->renameBar()->show();
            m_commands->renameBar()->field()->setFocus();
            return;
        }
        QTreeView& list = currentListView();
        list.edit(currentFiles().index(list.currentIndex().row(), 0));
    });
    c.setHandler(QStringLiteral("ActColumns"), [this] {
        TFormColumns dialog(currentListView().header(), this);
        dialog.exec();
    });

    // Makes a handler for a member function of TMP3 that takes no arguments. The command name also
    // serves as the undoable command's name passed to runOnSelection, and each step reports
    // success unconditionally.
    auto removeBy = [this](const QString& name, void (tags::TMP3::*remove)()) {
        m_commands->setHandler(name, [this, name, remove] {
            runOnSelection(name, [remove](tags::TMP3& file) {
                (file.*remove)();
                return tags::Status::success();
            });
        });
    };
    removeBy(QStringLiteral("ID31Remove"), &tags::TMP3::ClearID3v1);
    removeBy(QStringLiteral("APERemove"), &tags::TMP3::RemoveAPETag);
    removeBy(QStringLiteral("OGGRemove"), &tags::TMP3::RemoveOggTag);
    removeBy(QStringLiteral("WMARemove"), &tags::TMP3::RemoveWmaTag);

    // The drop-down lists the names of the short genre list's indexes, sorted case-insensitively.
    // Indexes whose name comes back empty are skipped. The lambda runs now and again whenever the
    // short genre list changes.
    const auto fillGenres = [this] {
        QStringList names;
        for (int index : options().shortGenreList())
            if (const QString name = tags::GenreNames::NameOf(index); !name.isEmpty())
                names << name;
        std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        m_commands->genreDropDown()->setGenres(names);
    };
    fillGenres();
    connect(&options(), &settings::Settings::shortGenreListChanged, this, fillGenres);
    c.setHandler(QStringLiteral("SetGenre"), [this] {
        // The genre is read when the command fires and is copied into the step. Each selected file
        // therefore gets the same text even if the drop-down changes during the run.
        const QString genre = m_commands->genreDropDown()->genre();
        runOnSelection(QStringLiteral("SetGenre"), [genre](tags::TMP3& file) {
            file.set(tags::Field::GenreStr, genre);
            return tags::Status::success();
        });
    });
    connect(c.renameBar(), &TRenameBar::renameAccepted, this, [this](const QString& name) {
        const QList<library::FileHandle> files = selectedFiles();
        // A rename is carried out only when exactly one file is selected; with none or several,
        // the accepted name is ignored.
        if (files.size() == 1)
            session().renameFile(files.first(), name);
    });
    connect(&c, &TCommandSet::tagModeChanged, m_session.get(),
            &operations::TListSession::setCommonMode);
    connect(&c, &TCommandSet::displayedVersionChanged, m_session.get(),
            &operations::TListSession::setDisplayedVersion);
    connect(&c, &TCommandSet::showChangeWarningChanged, this, [this](bool show) {
        state().setValue(QLatin1String(settings::windownames::ShowChangeWarningDialog), show);
    });
    connect(&c, &TCommandSet::aboutToShowContextMenu, this, &TFormMain::updateCommandState);
    // Only the folder model reports renames to the session here, so recordRename hears of in-place
    // renames in the folder list only.
    connect(m_folderFiles, &TFileListModel::aboutToRename, m_session.get(),
            &operations::TListSession::recordRename);
}

void TFormMain::showOptions() {
    // The dialog and the cache commands object are locals, and the lambdas below capture them by
    // reference. Each connection uses one of them as its context object, and both live until this
    // function returns after the modal exec.
    settings::TSettings dialog(options(), m_context.store(), m_context.language(), this);
    m_tagEditor->attachTo(dialog);
    connect(&dialog, &settings::TSettings::applied, this, &TFormMain::optionsApplied);
    TCacheCommands cache(library::TTagCacheDB::defaultPath(), m_session->tagOptions());
    connect(&cache, &TCacheCommands::progress, &dialog,
            [&dialog](const QString& folder, int done, int total) {
                // A progress report with an empty folder is shown as "Cleaning cache..." rather
                // than as a folder name.
                dialog.showCacheProgress(
                    folder.isEmpty() ? QStringLiteral("Cleaning cache...") : folder, done, total);
            });
    connect(&cache, &TCacheCommands::finished, &dialog,
            [&dialog](bool stopped, const QString& summary) {
                dialog.setCacheBusy(false);
                dialog.showCacheProgress(stopped ? QStringLiteral("Stopped") : summary, 0, 0);
            });
    // The dialog is marked busy only when build accepted the folder. A refused folder gets a
    // message and leaves the dialog idle.
    const auto build = [&, this](const QString& folder) {
        if (cache.build({folder}, options().extensions()))
            dialog.setCacheBusy(true);
        else
            dialog.showCacheProgress(
                QStringLiteral("%1 cannot be read into the cache (missing, network or system "
                               "folder).")
                    .arg(folder),
                0, 0);
    };
    connect(&dialog, &settings::TSettings::buildCacheRequested, &cache,
            [&] { build(QStandardPaths::writableLocation(QStandardPaths::MusicLocation)); });
    connect(&dialog, &settings::TSettings::synchronizeCacheRequested, &cache, [&, this] {
        // In playlist mode, or with nothing open, the music location is synchronized instead of
        // the current folder.
        build(playlistMode() || currentFolder().isEmpty()
                  ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation)
                  : currentFolder());
    });
    connect(&dialog, &settings::TSettings::cleanCacheRequested, &cache, [&] {
        // Cleaning marks the dialog busy before it starts; the finished handler above clears the
        // busy state again.
        dialog.setCacheBusy(true);
        cache.clean();
    });
    connect(&dialog, &settings::TSettings::languageChanged, this,
            [this] { settings::translateWidget(this, m_context.language()); });
    dialog.exec();
    // Once the dialog closes, any cache work still running is cancelled before the cache object
    // goes out of scope. The next two calls then apply settings the dialog may have changed to the
    // rows and to the commands' enabling.
    cache.cancel();
    applyViewToRows();
    updateCommandState();
}

operations::CommandReport TFormMain::runOnSelection(const QString& command,
                                                    const operations::FileStep& step) {
    // The selection is always read from the list on the active page. The busy test checks both
    // sessions, so a save in either list blocks any new run.
    const QList<library::FileHandle> files = selectedFiles();
    if (m_session->isBusy() || m_searchPage->session().isBusy())
        return {}; // a save of the other list lets events through: nothing may start
    // The change warning is asked only for two or more files. A refusal, like the busy case,
    // returns an empty report.
    if (files.size() > 1 && !m_commands->confirmChange())
        return {};
    return session().runOnSelection(command, files, step);
}

namespace {

FileKind fileKind(const tags::TMP3& file) {
    // The checks run in this order, so a file that reports more than one kind is classed by the
    // first match. A file matching none is treated as MPEG.
    return file.WMA()   ? FileKind::Wma
           : file.OGG() ? FileKind::Ogg
           : file.WAV() ? FileKind::Wav
                        : FileKind::Mpeg;
}

} // namespace

/// A double click or Enter on a row plays the file or opens its editor, as the options say.
void TFormMain::onRowActivated(const QModelIndex& index) {
    const library::FileHandle file = currentFiles().fileAt(index.row());
    // Rows without a file, such as an invalid index, do nothing.
    if (!file)
        return;
    RowEditChoice choice = RowEditChoice::Displayed;
    switch (options().doubleClick()) {
    case settings::Settings::DoubleClickPlay:
        // Play mode hands the file to the built-in player. If it refuses the file, the file is
        // opened with the desktop's default application instead, and no editor is opened.
        if (!m_player->controler().activateFile(file->FilePath(),
                                                playlists::PlayAction(options().playAction())))
            QDesktopServices::openUrl(QUrl::fromLocalFile(file->FilePath()));
        return;
    case settings::Settings::DoubleClickEditID3v1:
        choice = RowEditChoice::ID3v1;
        break;
    case settings::Settings::DoubleClickEditID3v2:
        choice = RowEditChoice::ID3v2;
        break;
    case settings::Settings::DoubleClickEditDisplayed:
        break;
    }
    // The editor command depends on the command state, the chosen tag, the file's kind and its
    // working tag version. It fires only if that action exists and is enabled.
    const QString editor =
        rowEditCommandFor(m_commands->state(), choice, fileKind(*file), file->WorkVersion());
    if (QAction* action = m_commands->action(editor); action && action->isEnabled())
        action->trigger();
}

void TFormMain::chooseAndOpenFolder() {
    const QStringList recent = recentFolders().paths();
    // The chooser starts in the most recent folder, or in the globally stored last-used folder
    // when the recent list is empty. An empty result means the choice was cancelled.
    const QString start = recent.isEmpty()
                              ? state().lastUsedFolder(settings::windownames::LastUsedFolderGlobal)
                              : recent.first();
    const QString folder = m_prompter->chooseFolder(start);
    if (folder.isEmpty())
        return;
    state().setValue(QLatin1String(settings::windownames::LastUsedFolderGlobal), folder);
    // A newly chosen folder starts unsorted: the sort column is cleared and both headers hide
    // their indicator. The sort direction is kept for the next column click.
    m_sortColumn = -1;
    for (QTreeView* view : {m_folderList, m_searchList})
        view->header()->setSortIndicatorShown(false);
    openPath(folder);
}

void TFormMain::updateCommandState() {
    // Returns until createMenus has made the command set, since there is nothing to enable yet.
    if (!m_commands)
        return;
    CommandState state;
    state.page =
        m_pages->currentIndex() == 1 ? CommandState::Page::Search : CommandState::Page::Folder;
    TFileListModel& files = currentFiles();
    state.folderOpen = !currentFolder().isEmpty();
    state.rows = files.rowCount();
    // The command set is told whether the first row holds a file, which is separate from the count
    // of rows.
    state.firstRowHasFile = files.fileAt(0) != nullptr;
    const QList<library::FileHandle> selected = selectedFiles();
    state.selectedRows = int(selected.size());
    QList<FileKind> kinds;
    for (const library::FileHandle& file : selected)
        kinds << fileKind(*file);
    state.selectionOneKind = oneKind(kinds);
    // The focused-file fields are filled only when the current row holds a file; otherwise they
    // keep CommandState's defaults.
    if (const library::FileHandle focused = files.fileAt(currentListView().currentIndex().row())) {
        state.focused = fileKind(*focused);
        state.focusedHasApe = focused->APE();
    }
    state.scanning = session().isScanning();
    state.saving = m_session->isBusy() || m_searchPage->session().isBusy();
    state.canUndo = session().undoList().canUndo();
    state.hasChanges = session().hasUnsavedChanges();
    state.alwaysSave = options().alwaysSave();
    // The quick commands and favourites are created late in createMenus, so they are null-checked
    // and count as false until they exist.
    state.clipboardHasTag = m_quickCommands && m_quickCommands->clipboardHasTag();
    state.playlistMode = playlistMode();
    state.playlistModified = m_session->playlistModified();
    state.favouriteSelected = m_favourites && m_favourites->hasSelection();
    state.commonMode = commonMode();
    state.displayedVersion = displayedVersion();
    state.oggEnabled = options().oggEnabled();
    state.wmaEnabled = options().wmaEnabled();
    // A server setting that is only whitespace counts as not set.
    state.tagDBServerSet = !options()
                                .value(QLatin1String(settings::names::TagDBServer))
                                .toString()
                                .trimmed()
                                .isEmpty();
    m_commands->setCommonMode(state.commonMode);
    m_commands->setDisplayedVersion(state.displayedVersion);
    m_commands->updateEnabling(state);
    // While a scan runs, the undo panel shows "Stop!" instead of the undo list's status text.
    m_undoPanel->setText(state.scanning ? QStringLiteral("Stop!")
                                        : session().undoList().statusText());
}

} // namespace app
