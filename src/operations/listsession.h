#pragma once

#include "filecommand.h"
#include "prompter.h"
#include "undolist.h"

#include <QObject>
#include <QSet>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <memory>

namespace library {
class TBaseScanner;
class TCacheScanner;
class TFolderScanner;
} // namespace library

namespace settings {
class TAppContext;
}

namespace operations {

/// A file a save wrote: where it was before the save, and its object now.
struct WrittenFile {
    QString oldPath;
    library::FileHandle file;
};

/// Files below `oldFolder` take their place below `newFolder` (both end in "/"); returns
/// those that moved.
QList<library::FileHandle> followRenamedFolder(const QList<library::FileHandle>& files,
                                               const QString& oldFolder, const QString& newFolder);

/// One open file list and what is done to it, without any widget: the folder or playlist it
/// shows, the scanner that lists it (the folder scanner, or the cache scanner while the tag
/// cache is on), the tag mode its rows are shown and edited in, its undo list, and the
/// commands, the save, the move to the trash and the leave check.
///
/// The session holds the list's files; a view keeps its rows in step through the signals
/// (filesAdded, filesRemoved, fileReplaced, listCleared) and orders them as it likes. Lives
/// on the GUI thread; the scanners' workers reach it only through queued signals.
class TListSession : public QObject {
    Q_OBJECT
public:
    /// `context` gives the settings, the window values (recent folders, tag mode) and the
    /// texts; `prompter` answers questions and shows progress. Both outlive the session.
    TListSession(settings::TAppContext& context, TPrompter& prompter, QObject* parent = nullptr);
    /// A list that only `scanner` fills (the search list): it opens no folder and ignores
    /// the cache setting; the caller starts the scanner after leaveList().
    TListSession(settings::TAppContext& context, TPrompter& prompter,
                 std::unique_ptr<library::TBaseScanner> scanner, QObject* parent = nullptr);
    ~TListSession() override;

    // --- what is open ---
    /// The folder or playlist file listed; empty when nothing is open.
    QString currentFolder() const { return m_currentFolder; }
    bool playlistMode() const { return m_playlistMode; }
    bool playlistModified() const { return m_playlistModified; }
    /// The rows of a playlist were reordered or removed: the save writes the playlist back.
    void markPlaylistModified();
    /// The list's files, in the order they arrived.
    const QList<library::FileHandle>& files() const { return m_files; }
    bool contains(const library::FileHandle& file) const;
    bool hasUnsavedChanges() const;

    // --- listing ---
    /// Opens a folder or a playlist file (".m3u", ".m3u8", ".pls", ".fls") after the leave check;
    /// false when the user stayed (or the path is neither).
    bool open(const QString& path);
    /// Lists the current folder again after the leave check; changes the user chose to
    /// discard are not asked for a second time.
    bool refresh();
    /// Leaves the list after the leave check; false when the user stayed.
    bool close();
    /// Empties the list and its undo list without asking (the caller ran the leave check),
    /// so that a new listing can start.
    void clearList();
    /// Stops the running scan (and the reading of dropped files); the files found so far stay.
    void stopScan();
    /// Adds dropped files at the end of the list, read on a worker, without clearing the list
    /// or stopping a listing. Files already listed are not added again; they are returned, for
    /// their rows to be selected. Refused (nothing added) while a command or save runs. While
    /// the files are read the session counts as scanning (Stop ends it) and reports
    /// appendProgress; with the tag cache on, the new objects are linked to it and their
    /// records stored. Defined in listsessiondrop.cpp.
    QList<library::FileHandle> appendFiles(const QStringList& paths);
    bool isScanning() const;
    /// True while the tag cache lists the folders.
    bool listsThroughCache() const;
    /// Picks the folder scanner or the cache scanner from the settings.
    void chooseActiveScanner();
    /// A folder on disk was renamed: files below it, and the current folder, follow.
    /// Both folders end in "/". Returns the files whose paths changed.
    QList<library::FileHandle> followRenamedFolder(const QString& oldFolder,
                                                   const QString& newFolder);

    // --- tag mode ---
    bool commonMode() const { return m_commonMode; }
    /// Switches common mode; the displayed version goes to mixed and comes back after.
    void setCommonMode(bool common);
    /// 1 ID3v1 only, 2 ID3v2 only, 3 mixed.
    int displayedVersion() const { return m_displayedVersion; }
    void setDisplayedVersion(int version);
    /// The options the rows' objects read and write with in the current tag mode.
    tags::TagOptions tagOptions() const;
    /// Puts the tag mode into the window values, to be stored at close.
    void storeTagMode();

    // --- operations ---
    /// True while a command or a save runs and lets events through for its progress:
    /// nothing else may start meanwhile.
    bool isBusy() const { return m_busy; }
    /// Runs `step` over `files` as one undoable command with progress; failures are shown
    /// once at the end. Refused (an empty report) while busy.
    CommandReport runOnSelection(const QString& command, const QList<library::FileHandle>& files,
                                 const FileStep& step);
    /// Writes every changed file of the list; false when some could not be saved (or the
    /// run was stopped), so the list must not be left.
    bool saveChanges();
    /// Moves `files` to the trash after asking; those that went leave the list.
    void recycle(const QList<library::FileHandle>& files);
    /// Takes `files` off the list (not off the disk); refused, with a notice, when one of
    /// them has unsaved changes. False when refused.
    bool removeFiles(const QList<library::FileHandle>& files);
    /// An in-place rename is about to change `file`'s name: keeps its undo entry.
    void recordRename(const library::FileHandle& file);
    /// Gives `file` a new name (without extension), to be applied at the next save.
    void renameFile(const library::FileHandle& file, const QString& name);
    /// Undoes the last command.
    void undoLast();
    /// Reads `files` afresh from disk, after asking when that drops unsaved changes: their
    /// changes, wanted names and folders and their undo entries go. Files that cannot be read
    /// stay as they are and are reported once. Defined in listsessionrevert.cpp.
    CommandReport revert(const QList<library::FileHandle>& files);
    TUndoList& undoList() { return m_undo; }
    const TUndoList& undoList() const { return m_undo; }

    /// The leave check: asks about unsaved changes and saves when told to; false when the
    /// user stays. Nothing is asked when nothing waits for a save.
    bool mayLeave();
    /// Before the program ends: stops the scan and runs the leave check; when the user lets
    /// go, the current folder joins the recent folders. False when the user stays.
    bool prepareToQuit();

    // --- files another list or window changed (listsessionfollow.cpp) ---
    /// Another list saved these files: this list's objects of the same files read them
    /// afresh, at their new paths. Objects with unsaved changes here keep them; they are
    /// returned, and their save asks first.
    QStringList reReadSavedElsewhere(const QList<WrittenFile>& written);
    /// Files were moved or renamed on disk (`from[i]` is now `to[i]`): this list's objects
    /// follow. Objects with unsaved changes stay as they are; their paths are returned.
    QStringList followRelocated(const QStringList& from, const QStringList& to);
    /// Files went to the trash elsewhere: their entries leave the list. Entries with unsaved
    /// changes stay; their paths are returned.
    QStringList dropGone(const QStringList& paths);

signals:
    /// The list was emptied; `information` is the text its one row shows meanwhile (empty
    /// for none).
    void listCleared(const QString& information);
    /// Files newly on the list, in scan order.
    void filesAdded(const QList<library::FileHandle>& files);
    /// Files taken off the list (trash, removal, a save that merged two entries).
    void filesRemoved(const QList<library::FileHandle>& files);
    /// The cache synchroniser read a listed file afresh: `fresh` stands where `old` stood.
    void fileReplaced(const library::FileHandle& old, const library::FileHandle& fresh);
    /// Files changed in memory or on disk (a command, undo, a save): redraw them.
    void filesChanged();
    /// The folder or playlist listed now (empty: none).
    void currentFolderChanged(const QString& path);
    void scanningChanged(bool running);
    /// Dropped files read so far out of `total` (appendFiles).
    void appendProgress(int done, int total);
    /// Every listing (complete or stopped) ends with this.
    void scanFinished();
    /// A save wrote these files (after filesChanged): other lists showing them catch up.
    void filesWritten(const QList<operations::WrittenFile>& written);
    void statusText(const QString& text);
    /// The playlist of a playlist listing was read.
    void playlistRead(const QString& path);
    void busyChanged(bool busy);
    /// The common mode or the displayed version changed.
    void tagModeChanged();
    /// Something the command enabling depends on changed (undo, playlist flags).
    void stateChanged();

private:
    class SaveHost;
    class BusyScope;

    void readTagMode();
    bool leaveFor(const QString& path);
    bool confirmStaleSave();
    void startListing(const QString& path, bool playlist);
    void connectScanner(library::TBaseScanner* scanner);
    void onFilesFound(const QList<library::FileHandle>& files);
    void onFreshObject(const library::FileHandle& fresh);
    void dropFromList(const QList<library::FileHandle>& files);
    void rememberCurrentFolder();
    void setBusy(bool busy);
    void appendEnded();
    QString text(const QString& key) const;

    settings::TAppContext& m_context;
    TPrompter& m_prompter;
    TUndoList m_undo;
    QList<library::FileHandle> m_files;

    std::unique_ptr<library::TFolderScanner> m_folderScanner;
    std::unique_ptr<library::TCacheScanner> m_cacheScanner;
    std::unique_ptr<library::TBaseScanner> m_ownScanner; ///< the only one of a search list
    library::TBaseScanner* m_scanner = nullptr;          ///< the one that lists folders now
    /// Files with unsaved changes here that another list saved meanwhile.
    QSet<const tags::TMP3*> m_savedElsewhere;

    QString m_currentFolder;
    bool m_playlistMode = false;
    bool m_playlistModified = false;
    bool m_busy = false;
    bool m_commonMode = false;
    int m_displayedVersion = 3;
    int m_versionBeforeCommon = 3;
    int m_appendsRunning = 0; ///< drops whose files are being read
    /// Reads dropped files; declared last so that it waits for its jobs before anything else
    /// of the session goes.
    std::shared_ptr<std::atomic_bool> m_appendCancelled;
    QThreadPool m_appendReader;
};

} // namespace operations
