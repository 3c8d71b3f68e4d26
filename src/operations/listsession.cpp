/*
 * TListSession keeps the files of one open folder or playlist. It fills the list from the active
 * scanner and guards every way of leaving the list against losing unsaved edits. Scanner batches
 * arrive through onFilesFound, which applies the current tag options and appends them. The cache
 * scanner may later swap in fresher objects through onFreshObject. Opening, closing, refreshing
 * and quitting all pass through mayLeave, which asks the prompter and may run saveChanges;
 * leaveFor then empties the files, the undo list and m_savedElsewhere. Commands and saves refuse
 * to start while m_busy is set and run inside a BusyScope with progress through the prompter.
 */
#include "listsession.h"
#include "listsessionbusy.h"

#include "library/cachescanner.h"
#include "library/folderscanner.h"
#include "library/tagcachedb.h"
#include "playlists/playlistreader.h"
#include "saverun.h"
#include "settings/appcontext.h"
#include "trash.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace operations {

namespace {

// Any choice not named here, including an unknown value, falls back to Skip.
DuplicatePolicy duplicatePolicy(settings::Settings::DuplicateFiles choice) {
    switch (choice) {
    case settings::Settings::DuplicateRename:
        return DuplicatePolicy::Rename;
    case settings::Settings::DuplicateReplace:
        return DuplicatePolicy::Replace;
    case settings::Settings::DuplicateAsk:
        return DuplicatePolicy::Ask;
    default:
        return DuplicatePolicy::Skip;
    }
}

// Each (path, message) pair becomes "PATH: message"; an empty input gives an empty list.
QStringList problemLines(const QList<QPair<QString, QString>>& errors) {
    QStringList lines;
    for (const auto& [path, message] : errors)
        lines << path + QStringLiteral(": ") + message;
    return lines;
}

} // namespace

// Matches on a plain prefix of the path and skips null handles, and only the moved files are
// returned. Example: oldFolder "/m/a/", newFolder "/m/b/", file "/m/a/x.mp3" becomes "/m/b/x.mp3"
// with new file dir "/m/b/".
QList<library::FileHandle> followRenamedFolder(const QList<library::FileHandle>& files,
                                               const QString& oldFolder, const QString& newFolder) {
    QList<library::FileHandle> moved;
    for (const library::FileHandle& file : files) {
        if (!file || !file->FilePath().startsWith(oldFolder))
            continue;
        const QString newPath = newFolder + file->FilePath().mid(oldFolder.size());
        file->setFilePath(newPath);
        // Keeps everything up to and including the last '/'; with no '/' at all, lastIndexOf gives
        // -1 and left(0) is empty.
        file->setNewFileDir(newPath.left(newPath.lastIndexOf(QLatin1Char('/')) + 1));
        moved << file;
    }
    return moved;
}

/// A save run's questions and progress go to the prompter; merged entries leave the list.
class TListSession::SaveHost : public SaveRunHost {
public:
    // Progress starts when the host is built, counting every listed file; the TProgress object is
    // released when the host is destroyed.
    SaveHost(TListSession& session, int total)
        : m_session(session),
          m_progress(session.m_prompter.startProgress(QStringLiteral("Saving..."), total)) {}
    // The prompter's return value goes back to the save run unchanged.
    bool progress(int done, int total, const QString& path) override {
        return m_progress->step(done, total, path);
    }
    DuplicateAnswer askDuplicateName(const DuplicateQuestion& question) override {
        return m_session.m_prompter.askDuplicateName(question);
    }
    // Only the removed entry leaves m_files; the file it merged into stays listed.
    void rowMerged(const library::FileHandle& removed, const library::FileHandle&) override {
        m_session.dropFromList({removed});
    }

private:
    TListSession& m_session;
    std::unique_ptr<TProgress> m_progress;
};

// Owns a folder scanner and picks the folder or cache scanner from the options, picking again
// whenever either cache option changes.
TListSession::TListSession(settings::TAppContext& context, TPrompter& prompter, QObject* parent)
    : QObject(parent), m_context(context), m_prompter(prompter),
      m_folderScanner(std::make_unique<library::TFolderScanner>()) {
    readTagMode();
    connectScanner(m_folderScanner.get());
    chooseActiveScanner();
    connect(&context.options(), &settings::Settings::valueChanged, this,
            [this](const QString& name) {
                if (name == QLatin1String(settings::names::chkCache) ||
                    name == QLatin1String(settings::names::chkBackgroundSynching))
                    chooseActiveScanner();
            });
}

// With an injected scanner, chooseActiveScanner and open both return early, so this session never
// switches scanners and open always returns false.
TListSession::TListSession(settings::TAppContext& context, TPrompter& prompter,
                           std::unique_ptr<library::TBaseScanner> scanner, QObject* parent)
    : QObject(parent), m_context(context), m_prompter(prompter), m_ownScanner(std::move(scanner)) {
    readTagMode();
    m_scanner = m_ownScanner.get();
    connectScanner(m_scanner);
}

// Signals are blocked before the scanners stop, so nothing they emit while stopping reaches a
// view.
TListSession::~TListSession() {
    // Scanners first, and silently: no batch or signal may reach a view being torn down.
    blockSignals(true);
    // Appends still in flight see the flag and give up.
    if (m_appendCancelled)
        *m_appendCancelled = true;
    for (library::TBaseScanner* scanner :
         {static_cast<library::TBaseScanner*>(m_ownScanner.get()),
          static_cast<library::TBaseScanner*>(m_folderScanner.get()),
          static_cast<library::TBaseScanner*>(m_cacheScanner.get())})
        if (scanner)
            scanner->stop();
}

// Common mode forces version 3; the stored work modes are clamped, so 0 becomes 1 and 5 becomes 3.
void TListSession::readTagMode() {
    const settings::TMainWindowState& state = m_context.state();
    m_commonMode = state.commonMode();
    m_displayedVersion = m_commonMode ? 3 : qBound(1, state.workMode(), 3);
    m_versionBeforeCommon = qBound(1, state.latestWorkMode(), 3);
}

QString TListSession::text(const QString& key) const {
    return m_context.text(key);
}

// --- what is open ---

void TListSession::markPlaylistModified() {
    // Only playlists track this, and the signal goes out only on the first change.
    if (!m_playlistMode || m_playlistModified)
        return;
    m_playlistModified = true;
    emit stateChanged();
}

bool TListSession::contains(const library::FileHandle& file) const {
    return m_files.contains(file);
}

bool TListSession::hasUnsavedChanges() const {
    return operations::hasUnsavedChanges(m_files);
}

// --- listing ---

void TListSession::connectScanner(library::TBaseScanner* scanner) {
    using library::TBaseScanner;
    // Every scanner that is connected reports into the same slots, so the views never see which
    // scanner is active.
    connect(scanner, &TBaseScanner::cleared, this,
            [this] { emit listCleared(text(QStringLiteral("Scanning")) + QStringLiteral("...")); });
    connect(scanner, &TBaseScanner::filesFound, this, &TListSession::onFilesFound);
    connect(scanner, &TBaseScanner::statusText, this, &TListSession::statusText);
    // A drop being read keeps the list scanning after the scanner ends.
    connect(scanner, &TBaseScanner::runningChanged, this,
            [this] { emit scanningChanged(isScanning()); });
    connect(scanner, &TBaseScanner::finished, this, &TListSession::scanFinished);
    connect(scanner, &TBaseScanner::playlistRead, this, &TListSession::playlistRead);
    connect(scanner, &TBaseScanner::readErrors, this, [this](const QStringList& messages) {
        m_prompter.showProblems(text(QStringLiteral("Warning")), text(QStringLiteral("ReadErrors")),
                                messages);
    });
}

// The cache scanner is created on first use and kept even after the cache option is turned off;
// background sync is reapplied on every call. When the wanted scanner differs, the old one is
// stopped before m_scanner is replaced.
void TListSession::chooseActiveScanner() {
    if (m_ownScanner)
        return;
    const settings::Settings& options = m_context.options();
    const bool useCache = options.value(QLatin1String(settings::names::chkCache)).toBool();
    const bool sync = options.value(QLatin1String(settings::names::chkBackgroundSynching)).toBool();
    if (useCache && !m_cacheScanner) {
        m_cacheScanner = std::make_unique<library::TCacheScanner>(
            library::TTagCacheDB::defaultPath(), tagOptions());
        connectScanner(m_cacheScanner.get());
        connect(m_cacheScanner.get(), &library::TCacheScanner::fileUpdated, this,
                &TListSession::onFreshObject);
    }
    if (m_cacheScanner)
        m_cacheScanner->setBackgroundSync(sync);
    library::TBaseScanner* wanted =
        useCache ? static_cast<library::TBaseScanner*>(m_cacheScanner.get())
                 : static_cast<library::TBaseScanner*>(m_folderScanner.get());
    if (wanted != m_scanner && m_scanner)
        m_scanner->stop();
    m_scanner = wanted;
}

bool TListSession::isScanning() const {
    // Also true while dropped files are still being appended after the scanner has ended.
    return (m_scanner && m_scanner->isRunning()) || m_appendsRunning > 0;
}

bool TListSession::listsThroughCache() const {
    return m_cacheScanner && m_scanner == m_cacheScanner.get();
}

void TListSession::stopScan() {
    if (m_scanner)
        m_scanner->stop();
    if (m_appendCancelled)
        *m_appendCancelled = true;
}

// A file counts only if it has a playlist extension, and a folder path is cleaned; anything else
// returns false. A Cancel in leaveFor also returns false, and the old list stays.
bool TListSession::open(const QString& path) {
    if (m_ownScanner)
        return false;
    const QFileInfo info(path);
    if (info.isFile() && playlists::isPlaylistFile(path)) {
        const QString playlist = info.absoluteFilePath();
        if (!leaveFor(playlist))
            return false;
        startListing(playlist, true);
        return true;
    }
    if (!info.isDir())
        return false;
    const QString folder = QDir::cleanPath(info.absoluteFilePath());
    if (!leaveFor(folder))
        return false;
    startListing(folder, false);
    return true;
}

// m_scanner is never null here: the default constructor always selects one. Playlists are never
// scanned recursively. Only the folder scanner gets the current tag options here; the cache
// scanner received them when it was created.
void TListSession::startListing(const QString& path, bool playlist) {
    m_playlistMode = playlist;
    m_playlistModified = false;
    emit currentFolderChanged(path);
    if (!playlist)
        emit listCleared(text(QStringLiteral("Scanning")) + QStringLiteral("..."));
    if (m_scanner == m_folderScanner.get())
        m_folderScanner->setTagOptions(tagOptions());
    const settings::Settings& options = m_context.options();
    // The recursion setting is ignored for playlists.
    m_scanner->start(path, !playlist && options.scanRecursively(), options.extensions(), playlist);
    emit stateChanged();
}

// Clearing m_currentFolder before open makes leaveFor store an empty path, so a refresh does not
// add the folder to the recent list again. Clearing the change flags keeps leaveFor's own mayLeave
// from asking a second time.
bool TListSession::refresh() {
    if (isScanning() || m_currentFolder.isEmpty())
        return false;
    const QString folder = m_currentFolder;
    // After a Yes, this is false when the save stopped or failed, and the list is left as it is.
    if (!mayLeave())
        return false;
    for (const library::FileHandle& file : m_files)
        file->setChanged(false); // the user chose to discard: do not ask a second time
    m_currentFolder.clear();
    return open(folder);
}

// An empty path means no folder is open afterwards.
bool TListSession::close() {
    if (!leaveFor(QString()))
        return false;
    m_playlistMode = false;
    emit currentFolderChanged(QString());
    emit stateChanged();
    return true;
}

/// Leaves the list for `path` when the user allows it: the files and the undo list go.
bool TListSession::leaveFor(const QString& path) {
    // Listing stops before the question, so no batch is appended to a list that is about to be
    // cleared.
    stopScan();
    if (!mayLeave())
        return false;
    // The folder being left is recorded before m_currentFolder is replaced.
    rememberCurrentFolder();
    clearList();
    m_currentFolder = path;
    m_playlistModified = false;
    return true;
}

// Listeners get an empty status text, unlike the "Scanning..." text sent when a folder listing
// starts.
void TListSession::clearList() {
    stopScan();
    m_files.clear();
    m_undo.clear();
    m_savedElsewhere.clear();
    emit listCleared(QString());
    emit stateChanged();
}

bool TListSession::mayLeave() {
    if (!hasUnsavedChanges())
        return true;
    // Yes leaves only when the save allows it. No leaves with the edits still in memory; the
    // caller's clearing drops them.
    switch (m_prompter.askSaveChanges(leaveQuestion(m_currentFolder).trimmed())) {
    case Answer::Yes:
        return saveChanges();
    case Answer::No:
        return true;
    case Answer::Cancel:
        return false;
    }
    // Reached only for a value outside the three answers.
    return false;
}

// Unlike leaveFor, the list is not cleared, because the application is ending.
bool TListSession::prepareToQuit() {
    stopScan();
    if (!mayLeave())
        return false;
    rememberCurrentFolder();
    return true;
}

void TListSession::rememberCurrentFolder() {
    if (!m_currentFolder.isEmpty())
        m_context.state().recentFolders().add(m_currentFolder);
}

// Each batch gets the current tag options before it is appended, and views receive the same batch.
void TListSession::onFilesFound(const QList<library::FileHandle>& files) {
    const tags::TagOptions options = tagOptions();
    for (const library::FileHandle& file : files)
        file->setOptions(options);
    m_files.append(files);
    emit filesAdded(files);
}

// Matches on the file path and handles only the first listed file with that path. A fresh object
// whose path is not listed is dropped.
void TListSession::onFreshObject(const library::FileHandle& fresh) {
    for (library::FileHandle& current : m_files) {
        if (!current || current->FilePath() != fresh->FilePath())
            continue;
        // A file that was read or edited meanwhile keeps its object.
        if (current->IsSyn() || current->Changed())
            return;
        fresh->setOptions(tagOptions());
        // current is a reference into m_files, so the swap keeps the row order; the old object
        // goes out so views can swap their row.
        const library::FileHandle old = std::exchange(current, fresh);
        emit fileReplaced(old, fresh);
        return;
    }
}

QList<library::FileHandle> TListSession::followRenamedFolder(const QString& oldFolder,
                                                             const QString& newFolder) {
    // m_currentFolder has no trailing '/', while oldFolder and newFolder end with one. Example:
    // current "/m/a/sub", old "/m/a/", new "/m/b/" gives "/m/b" + "/sub" = "/m/b/sub"; current
    // "/m/a" gives "/m/b".
    if ((m_currentFolder + QLatin1Char('/')).startsWith(oldFolder)) {
        m_currentFolder = newFolder.chopped(1) + m_currentFolder.mid(oldFolder.size() - 1);
        emit currentFolderChanged(m_currentFolder);
    }
    return operations::followRenamedFolder(m_files, oldFolder, newFolder);
}

// --- tag mode ---

void TListSession::setCommonMode(bool common) {
    if (common == m_commonMode)
        return;
    m_commonMode = common;
    // The version shown before entering common mode is remembered and restored when common mode is
    // left.
    if (common) {
        m_versionBeforeCommon = m_displayedVersion;
        m_displayedVersion = 3;
    } else {
        m_displayedVersion = m_versionBeforeCommon;
    }
    emit tagModeChanged();
}

void TListSession::setDisplayedVersion(int version) {
    // Outside common mode, the chosen version also becomes the one restored after common mode.
    version = qBound(1, version, 3);
    if (version == m_displayedVersion)
        return;
    m_displayedVersion = version;
    if (!m_commonMode)
        m_versionBeforeCommon = version;
    emit tagModeChanged();
}

tags::TagOptions TListSession::tagOptions() const {
    return m_context.options().tagOptions(m_displayedVersion, m_commonMode);
}

void TListSession::storeTagMode() {
    namespace names = settings::windownames;
    settings::TMainWindowState& state = m_context.state();
    state.setValue(QLatin1String(names::CommonMode), m_commonMode);
    // WorkMode stores the version chosen outside common mode, which is what readTagMode reads
    // back.
    state.setValue(QLatin1String(names::WorkMode),
                   m_commonMode ? m_versionBeforeCommon : m_displayedVersion);
    state.setValue(QLatin1String(names::LatestWorkMode), m_versionBeforeCommon);
}

// --- operations ---

void TListSession::setBusy(bool busy) {
    // Emits on every call, even when the value did not change.
    m_busy = busy;
    emit busyChanged(busy);
}

CommandReport TListSession::runOnSelection(const QString& command,
                                           const QList<library::FileHandle>& files,
                                           const FileStep& step) {
    // A busy session returns an empty report without running the step.
    if (m_busy)
        return {};
    CommandReport report;
    {
        const BusyScope busy(*this);
        const std::unique_ptr<TProgress> progress =
            m_prompter.startProgress(command, int(files.size()));
        report = runPerFile(m_undo, command, files, step, [&progress](int done, int total) {
            return progress->step(done, total, QString());
        });
    }
    if (!report.errors.isEmpty())
        m_prompter.showProblems(text(QStringLiteral("Warning")),
                                QStringLiteral("The command failed for some files:"),
                                problemLines(report.errors));
    emit filesChanged();
    emit stateChanged();
    return report;
}

// Refuses while busy or when confirmStaleSave declines. The path of each candidate is taken before
// the run, so a renamed file can still be matched against failures by its old or new path.
bool TListSession::saveChanges() {
    if (m_busy)
        return false;
    const settings::Settings& settings = m_context.options();
    SaveOptions options;
    options.alwaysSave = settings.alwaysSave();
    options.duplicates = duplicatePolicy(settings.duplicateFiles());
    options.versionValues = m_commonMode;
    // In playlist mode, m_currentFolder holds the playlist's path, which leaveFor set.
    if (m_playlistMode && m_playlistModified)
        options.playlistPath = m_currentFolder;
    if (!confirmStaleSave())
        return false;
    // The run gets a copy, because rowMerged removes entries from m_files while the run is going.
    QList<library::FileHandle> files = m_files;
    QList<WrittenFile> candidates;
    for (const library::FileHandle& file : std::as_const(files))
        if (file->Changed() || options.alwaysSave)
            candidates.append({file->FilePath(), file});
    SaveReport report;
    {
        const BusyScope busy(*this);
        SaveHost host(*this, int(files.size()));
        report = TSaveRun(files, options, host).run();
    }
    if (!report.failed.isEmpty()) {
        QStringList lines;
        for (const SaveFailure& failure : report.failed)
            lines << failure.path + QStringLiteral(": ") + failure.message;
        m_prompter.showProblems(text(QStringLiteral("Warning")),
                                text(QStringLiteral("FilesNotSaved")), lines);
    }
    // Undo history and the playlist flag are cleared only after a run that was not stopped and had
    // no failures.
    if (!report.stopped && report.failed.isEmpty()) {
        m_undo.clearAfterSave(settings.undoAfterSave());
        m_playlistModified = false;
    }
    QSet<QString> failed;
    for (const SaveFailure& failure : std::as_const(report.failed))
        failed.insert(failure.path);
    QList<WrittenFile> written;
    // A file counts as written only if it is no longer changed, is still listed (not merged away),
    // and neither of its paths failed.
    for (const WrittenFile& candidate : std::as_const(candidates))
        if (!candidate.file->Changed() && m_files.contains(candidate.file) &&
            !failed.contains(candidate.oldPath) && !failed.contains(candidate.file->FilePath())) {
            m_savedElsewhere.remove(candidate.file.get());
            written << candidate;
        }
    emit filesChanged();
    emit stateChanged();
    if (!written.isEmpty())
        emit filesWritten(written);
    return mayLeaveAfterSave(report);
}

void TListSession::recycle(const QList<library::FileHandle>& files) {
    // Does nothing for an empty selection or when the user declines.
    if (files.isEmpty() ||
        !m_prompter.confirm(QStringLiteral("Move %1 file(s) to the trash?").arg(files.size())))
        return;
    QStringList paths;
    for (const library::FileHandle& file : files)
        paths << file->FilePath();
    const QStringList failed = moveToTrash(paths);
    QList<library::FileHandle> gone;
    // Files whose path is reported as failed stay in the list.
    for (const library::FileHandle& file : files)
        if (!failed.contains(file->FilePath()))
            gone << file;
    dropFromList(gone);
    if (!failed.isEmpty())
        m_prompter.showProblems(text(QStringLiteral("Warning")),
                                QStringLiteral("These files could not be moved to the trash:"),
                                failed);
    emit stateChanged();
}

bool TListSession::removeFiles(const QList<library::FileHandle>& files) {
    // One edited file blocks the whole removal, and the user is told why.
    if (std::any_of(files.begin(), files.end(), [](const auto& f) { return f->Changed(); })) {
        m_prompter.inform(text(QStringLiteral("AppName")), text(QStringLiteral("RemoveItems")));
        return false;
    }
    const bool listed =
        std::any_of(files.begin(), files.end(), [this](const auto& f) { return contains(f); });
    dropFromList(files);
    if (listed)
        markPlaylistModified();
    emit stateChanged();
    return true;
}

/// Takes files off the list; the view drops their rows (in whichever list shows them).
void TListSession::dropFromList(const QList<library::FileHandle>& files) {
    if (files.isEmpty())
        return;
    // Matching is by object identity, not path, so two objects with the same path are told apart.
    const QSet<const tags::TMP3*> leaving = [&files] {
        QSet<const tags::TMP3*> set;
        for (const library::FileHandle& file : files)
            set.insert(file.get());
        return set;
    }();
    m_files.removeIf(
        [&leaving](const library::FileHandle& f) { return leaving.contains(f.get()); });
    emit filesRemoved(files);
}

// Each rename becomes its own undo group named "Rename"; renameFile calls this before changing the
// name.
void TListSession::recordRename(const library::FileHandle& file) {
    m_undo.beginGroup(QStringLiteral("Rename"));
    m_undo.pushIfNew(file);
    m_undo.endGroup();
    emit stateChanged();
}

void TListSession::renameFile(const library::FileHandle& file, const QString& name) {
    recordRename(file);
    file->setFileName(name);
    file->setChanged(true);
    emit filesChanged();
}

// Views refresh after the undo, because it may have changed any file of the list.
void TListSession::undoLast() {
    m_undo.UndoLast();
    emit filesChanged();
    emit stateChanged();
}

} // namespace operations
