/*
 * Builds the Search tab's logic: a list session whose scanner is a file search, the search pane,
 * and a tag cache link, then connects the session's signals to the window's search list and pane,
 * and connects the folder list's session to the search session in both directions. Start/Stop
 * either stops the running scan, or runs the leave check on the hits, takes snapshots from the
 * chosen source, clears the old hits and starts a new search. The source is a folder (optionally
 * read through the cache), the current hits, or the folder list's files.
 */
#include "searchpage.h"

#include "filelistmodel.h"
#include "library/cachedlisting.h"
#include "library/cachemanager.h"
#include "library/filesearch.h"
#include "library/tagcachedb.h"
#include "mainwindow.h"
#include "operations/listsession.h"
#include "searchpane.h"
#include "tags/audiofile.h"

#include <QFileInfo>

namespace app {

namespace {

/// Value copies of a list's files for the search's thread. A file whose unsaved changes
/// were just discarded is searched as it is on disk.
QList<library::FileHandle> snapshotsOf(const QList<library::FileHandle>& files, bool discarded,
                                       const tags::TagOptions& options) {
    // Changed files have their unsaved edits dropped only when `discarded` is set; every other
    // file is copied as it stands, including any unsaved edits.
    QList<library::FileHandle> snapshots;
    snapshots.reserve(files.size());
    const library::FileReader read = library::fileReader(options);
    for (const library::FileHandle& file : files) {
        if (discarded && file->Changed()) {
            // A file read afresh from its path replaces the changed copy; when the read gives
            // null, the file is left out of the snapshots altogether.
            if (std::unique_ptr<tags::TMP3> fresh = read(file->FilePath()))
                snapshots << library::FileHandle(std::move(fresh));
            continue;
        }
        snapshots << library::snapshotOf(*file);
    }
    return snapshots;
}

/// Files that left one list because they went to the trash leave the other list too.
auto dropTrashedCopies(operations::TListSession& other) {
    // Only paths that no longer exist on disk count as trashed; a file dropped from one list but
    // still on disk stays in the other list.
    return [&other](const QList<library::FileHandle>& files) {
        QStringList gone;
        for (const library::FileHandle& file : files)
            if (!QFileInfo::exists(file->FilePath()))
                gone << file->FilePath();
        // The other session is told only when something is gone, so a removal of files still on
        // disk sends nothing.
        if (!gone.isEmpty())
            other.dropGone(gone);
    };
}

} // namespace

TSearchPage::TSearchPage(TFormMain& window) : m_window(window) {
    // The raw pointer is taken before the search is moved into the session, which owns it from
    // then on.
    auto search = std::make_unique<library::TFileSearch>();
    m_search = search.get();
    m_session = std::make_unique<operations::TListSession>(window.context(), window.prompter(),
                                                           std::move(search));
    m_cacheLink = std::make_unique<library::TCacheManager>(library::TTagCacheDB::defaultPath(),
                                                           m_session->tagOptions());
    // The pane gets its captions through the window's text lookup and is created without a parent.
    m_pane = new TSearchPane([&window](const QString& key) { return window.text(key); });
    m_pane->setHitCount(0);
    connect(m_pane, &TSearchPane::startStopPressed, this, &TSearchPage::startOrStop);
    connect(m_pane, &TSearchPane::browseRequested, this, &TSearchPage::chooseFolder);
    connectSession();
    connectToFolderList();
}

TSearchPage::~TSearchPage() {
    // The hits go before the link they may call.
    m_session.reset();
}

bool TSearchPage::isSearching() const {
    return m_session->isScanning();
}

void TSearchPage::connectSession() {
    using operations::TListSession;
    // The lambdas below capture the window's search model by reference, so that model must outlive
    // this page's connections.
    TFileListModel& hits = m_window.searchFiles();
    TListSession* session = m_session.get();
    connect(session, &TListSession::listCleared, this, [this, &hits] {
        hits.clear();
        m_pane->setHitCount(0);
    });
    connect(session, &TListSession::filesAdded, this,
            [this, &hits](const QList<library::FileHandle>& files) {
                hits.appendFiles(files);
                // The count shown is the model's file count after appending, not the number of
                // files just added.
                m_pane->setHitCount(hits.fileCount());
            });
    connect(session, &TListSession::filesRemoved, this,
            [this, &hits] { m_pane->setHitCount(hits.fileCount()); });
    connect(session, &TListSession::fileReplaced, this,
            [&hits](const library::FileHandle& old, const library::FileHandle& fresh) {
                hits.replaceFile(old, fresh);
            });
    connect(session, &TListSession::statusText, m_pane, &TSearchPane::setFolderText);
    connect(session, &TListSession::scanningChanged, m_pane, &TSearchPane::setSearching);
    connect(session, &TListSession::scanFinished, this, [this, &hits] {
        // After a scan, hits are re-sorted only when the window has a sort column (not negative)
        // and always-sorting is on.
        if (m_window.sortColumn() >= 0 && m_window.options().alwaysSorting())
            hits.sortRows(m_window.sortColumn(), m_window.sortDescending());
    });
}

/// The two lists hold their own objects of a file; a save in one reaches the other, and
/// both show the same tag mode.
void TSearchPage::connectToFolderList() {
    using operations::TListSession;
    TListSession& folder = m_window.folderSession();
    TListSession& search = *m_session;
    // Each list's writes reach the other list's re-read, while removals only drop the paths that
    // are gone from disk.
    connect(&folder, &TListSession::filesWritten, &search, &TListSession::reReadSavedElsewhere);
    connect(&search, &TListSession::filesWritten, &folder, &TListSession::reReadSavedElsewhere);
    connect(&folder, &TListSession::filesRemoved, &search, dropTrashedCopies(search));
    connect(&search, &TListSession::filesRemoved, &folder, dropTrashedCopies(folder));
    // The tag mode only flows from the folder list to the search list, never back.
    connect(&folder, &TListSession::tagModeChanged, &search, [&folder, &search] {
        search.setCommonMode(folder.commonMode());
        search.setDisplayedVersion(folder.displayedVersion());
    });
    // The search model reports a rename before it happens, so the session can record the old and
    // new names.
    connect(&m_window.searchFiles(), &TFileListModel::aboutToRename, &search,
            &TListSession::recordRename);
}

void TSearchPage::showing() {
    // A folder already in the pane is kept; only an empty field is filled in.
    if (!m_pane->folder().isEmpty())
        return;
    QString folder = m_window.state().lastUsedFolder(settings::windownames::SearchLastSeletedPath);
    // When the remembered search folder is not a directory, the open folder is used instead, or
    // nothing in playlist mode.
    if (!QFileInfo(folder).isDir())
        folder = m_window.folderSession().playlistMode() ? QString()
                                                         : m_window.folderSession().currentFolder();
    m_pane->setFolder(folder);
}

void TSearchPage::chooseFolder() {
    const QString folder = m_window.prompter().chooseFolder(m_pane->folder());
    // An empty answer from the folder dialog leaves the pane's folder unchanged.
    if (!folder.isEmpty())
        m_pane->setFolder(folder);
}

void TSearchPage::startOrStop() {
    if (isSearching()) {
        m_session->stopScan();
        return;
    }
    startSearch();
}

void TSearchPage::startSearch() {
    const SearchRequest request = m_pane->request();
    library::SearchSource source;
    if (request.source == SearchRequest::Source::Folder) {
        // Only a folder search needs a valid folder; searches of the results or of the file list
        // ignore the folder field.
        if (!QFileInfo(request.folder).isDir()) {
            m_window.prompter().inform(m_window.text(QStringLiteral("AppName")),
                                       tr("Choose a folder to search in."));
            return;
        }
        source.folder = QFileInfo(request.folder).absoluteFilePath();
        source.useCache =
            m_window.options().value(QLatin1String(settings::names::chkCache)).toBool();
    }
    // Unsaved hits are asked about before anything of the old search goes.
    const bool hadChanges = m_session->hasUnsavedChanges();
    if (!m_session->mayLeave())
        return;
    const tags::TagOptions options = m_session->tagOptions();
    // Snapshots are taken before clearList, since for a results search the old hits are the source
    // itself.
    if (request.source == SearchRequest::Source::Results)
        source.snapshots = snapshotsOf(m_session->files(), hadChanges, options);
    else if (request.source == SearchRequest::Source::FileList)
        source.snapshots = snapshotsOf(m_window.folderSession().files(), false, options);
    m_session->clearList();
    // Only folder searches update the remembered search folder.
    if (!source.folder.isEmpty())
        m_window.state().setValue(QLatin1String(settings::windownames::SearchLastSeletedPath),
                                  source.folder);
    // Options and the cache link are set again at each start, so the search always uses the
    // session's current tag options.
    m_search->setTagOptions(options);
    m_search->setCacheLink(m_cacheLink.get());
    m_search->startSearch(request.criteria, source);
}

} // namespace app
