// The folder list follows its session: rows come and go, the title and tree show what is
// open, and the recent folders.
#include "filelistmodel.h"
#include "mainwindow.h"
#include "searchpage.h"

#include <QAction>
#include <QFileSystemModel>
#include <QMenu>
#include <QProgressBar>
#include <QTreeView>

namespace app {

// Signals from the folder session drive the folder view, the title, the tree and the progress bar.
// Removals, content changes and busy or state changes are taken from both the folder session and
// the search page's session, so an edit made through either list reaches both views and the
// command states.
void TFormMain::connectSession() {
    using operations::TListSession;
    TListSession* session = m_session.get();
    // An empty text means a plain clear; any other text goes to the folder list through
    // showInformation instead.
    connect(session, &TListSession::listCleared, this, [this](const QString& information) {
        if (information.isEmpty())
            m_folderFiles->clear();
        else
            m_folderFiles->showInformation(information);
    });
    connect(session, &TListSession::filesAdded, this, &TFormMain::onFilesAdded);
    // A replaced file is swapped only in the folder list, because only the folder session is
    // connected here.
    connect(session, &TListSession::fileReplaced, this,
            [this](const library::FileHandle& old, const library::FileHandle& fresh) {
                m_folderFiles->replaceFile(old, fresh);
            });
    // Either list's changes reach both views: a save in one re-reads the other's copy.
    for (TListSession* list : {session, &m_searchPage->session()}) {
        connect(list, &TListSession::filesRemoved, this, &TFormMain::onFilesRemoved);
        // Both models are refreshed, not only the one whose session sent the change, because the
        // same file can be shown in both lists.
        connect(list, &TListSession::filesChanged, this, [this] {
            m_folderFiles->refreshAll();
            m_searchFiles->refreshAll();
            showSummary();
        });
        connect(list, &TListSession::busyChanged, this, &TFormMain::updateCommandState);
        connect(list, &TListSession::stateChanged, this, &TFormMain::updateCommandState);
    }
    // Only the search session's scanning state is hooked here. The folder session's scanning
    // signal is connected below, where it also resets the progress bar.
    connect(&m_searchPage->session(), &TListSession::scanningChanged, this,
            &TFormMain::updateCommandState);
    connect(session, &TListSession::currentFolderChanged, this, &TFormMain::onCurrentFolderChanged);
    // This sets the title in playlist mode, which onCurrentFolderChanged skips.
    connect(session, &TListSession::playlistRead, this,
            [this](const QString& path) { setWindowTitle(QStringLiteral("Varlo - ") + path); });
    connect(session, &TListSession::statusText, this, &TFormMain::showStatus);
    connect(session, &TListSession::scanningChanged, this, [this](bool running) {
        updateCommandState();
        // A range of 0..0 turns QProgressBar into a busy indicator. When the scan stops, 0..100
        // with value 0 shows an empty bar.
        m_gauge->setRange(0, running ? 0 : 100); // a busy bar while files are read
        m_gauge->setValue(0);
    });
    connect(session, &TListSession::appendProgress, this, [this](int done, int total) {
        // This makes the bar determinate: done 30 of total 120 shows a quarter full.
        m_gauge->setRange(0, total);
        m_gauge->setValue(done);
    });
    connect(session, &TListSession::scanFinished, this, &TFormMain::onScanFinished);
    // The mode is connected twice; Qt calls slots in connection order, so the rows are updated
    // before the command states.
    connect(session, &TListSession::tagModeChanged, this, &TFormMain::applyViewToRows);
    // The mode decides which edit commands are shown and enabled.
    connect(session, &TListSession::tagModeChanged, this, &TFormMain::updateCommandState);
}

// Only the first batch of a running scan into an empty list selects row 0, and only when the user
// has not already selected something. Later batches leave the selection alone.
void TFormMain::onFilesAdded(const QList<library::FileHandle>& files) {
    // This is measured before appending, so it tells whether this batch is the list's first.
    // rowCount is checked after the append.
    const bool wasEmpty = m_folderFiles->fileCount() == 0;
    m_folderFiles->appendFiles(files);
    if (wasEmpty && isScanning() && m_folderFiles->rowCount() >= 1 &&
        !m_folderList->selectionModel()->hasSelection()) {
        const QModelIndex first = m_folderFiles->index(0, 0);
        m_folderList->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    }
}

/// Files left the session (trash, removal, merged by a save): their rows go from whichever
/// list shows them.
void TFormMain::onFilesRemoved(const QList<library::FileHandle>& files) {
    // rowOf gives a negative row for a file the model does not show, so each model removes only
    // the rows it has. removeRowList still runs when it gets an empty list.
    for (TFileListModel* model : {m_folderFiles, m_searchFiles}) {
        QList<int> rows;
        for (const library::FileHandle& file : files)
            if (const int row = model->rowOf(file.get()); row >= 0)
                rows << row;
        model->removeRowList(rows);
    }
}

void TFormMain::onCurrentFolderChanged(const QString& path) {
    if (path.isEmpty()) {
        setWindowTitle(QStringLiteral("Varlo"));
        return;
    }
    // In playlist mode the tree is not moved either; the playlistRead signal sets the title later.
    if (playlistMode())
        return; // the title follows once the playlist has been read
    showCurrentFolderInTree();
    setWindowTitle(QStringLiteral("Varlo - ") + path);
}

void TFormMain::showCurrentFolderInTree() {
    const QModelIndex node = m_folderModel->index(currentFolder());
    if (m_folderTree->currentIndex() == node)
        return;
    // The blocker keeps this programmatic move from emitting selection or current-index signals
    // from the tree's selection model.
    const QSignalBlocker quiet(m_folderTree->selectionModel());
    m_folderTree->setCurrentIndex(node);
    m_folderTree->scrollTo(node);
}

void TFormMain::onScanFinished() {
    // The window's own scanFinished is emitted last, so its listeners see the final order and
    // counts.
    if (m_folderFiles->fileCount() == 0)
        m_folderFiles->showInformation(text(QStringLiteral("NoFilesFound")));
    // Files new to the tag cache arrive after the cached ones; put them in their place.
    if (m_session->listsThroughCache() && !playlistMode())
        m_folderFiles->sortByPath();
    applySortAfterScan();
    updateCounts();
    emit scanFinished();
}

void TFormMain::openPath(const QString& path) {
    // Calls made before m_ready, with an empty path or with the folder already open are ignored.
    if (!m_ready || path.isEmpty() || path == currentFolder())
        return;
    if (!m_session->open(path))
        showCurrentFolderInTree(); // the user stayed: the tree shows the open folder again
}

// The menu is rebuilt from scratch. Each entry captures its own copy of the path, so the triggered
// lambda does not depend on the list it was built from. With no paths the menu is disabled.
void TFormMain::rebuildRecentMenu() {
    m_recentMenu->clear();
    const QStringList paths = recentFolders().paths();
    for (int position = 0; position < paths.size(); ++position) {
        QAction* entry = m_recentMenu->addAction(
            settings::TRecentFolders::menuCaption(position, paths[position]));
        entry->setData(paths[position]);
        connect(entry, &QAction::triggered, this, [this, path = paths[position]] {
            state().recentFolders().take(path);
            openPath(path);
        });
    }
    m_recentMenu->setEnabled(!paths.isEmpty());
}

void TFormMain::onTreeFolderRenamed(const QString& parentPath, const QString& oldName,
                                    const QString& newName) {
    // The trailing slash keeps a rename of "B" from matching a sibling "B2". For example, parent
    // "/a", old "B" and new "C" give "/a/B/" and "/a/C/". The session updates its own files; the
    // search list's files are matched separately, and only the files returned are refreshed.
    const QString oldFolder = parentPath + QLatin1Char('/') + oldName + QLatin1Char('/');
    const QString newFolder = parentPath + QLatin1Char('/') + newName + QLatin1Char('/');
    for (const library::FileHandle& file : m_session->followRenamedFolder(oldFolder, newFolder))
        m_folderFiles->refreshFile(*file);
    for (const library::FileHandle& file :
         operations::followRenamedFolder(m_searchFiles->files(), oldFolder, newFolder))
        m_searchFiles->refreshFile(*file);
}

} // namespace app
