/*
 * Drives a cache-backed scan from the owner's thread through the manager and the synchroniser,
 * each on its own worker thread. Their queued signals are turned into rows. start() stops the
 * previous scan and takes a new read job from the manager. The manager's handlers accept only that
 * read job; the synchroniser's handlers accept only the sync job that onReadFinished adopts.
 * m_listed holds the paths already given rows, so a synchroniser result becomes either a new row
 * or an update.
 */
#include "cachescanner.h"

#include "folderwalk.h"

namespace library {

TCacheScanner::TCacheScanner(const QString& databasePath, const tags::TagOptions& options,
                             QObject* parent)
    : TBaseScanner(parent), m_manager(new TCacheManager(databasePath, options)),
      m_sync(new TCacheSynchronizer(databasePath, options)), m_extensions(audioExtensions()) {
    m_manager->setSynchronizer(m_sync);
    m_manager->moveToThread(&m_managerThread);
    m_sync->moveToThread(&m_syncThread);
    connect(&m_managerThread, &QThread::finished, m_manager, &QObject::deleteLater);
    connect(&m_syncThread, &QThread::finished, m_sync, &QObject::deleteLater);

    // Queued, so that every handler runs on this object's thread.
    connect(m_manager, &TCacheManager::fileFound, this, &TCacheScanner::onFileFound,
            Qt::QueuedConnection);
    connect(m_manager, &TCacheManager::filesRemoved, this, &TCacheScanner::onFilesRemoved,
            Qt::QueuedConnection);
    connect(m_manager, &TCacheManager::readFinished, this, &TCacheScanner::onReadFinished,
            Qt::QueuedConnection);
    connect(m_sync, &TCacheSynchronizer::fileRead, this, &TCacheScanner::onFileRead,
            Qt::QueuedConnection);
    connect(m_sync, &TCacheSynchronizer::finished, this, &TCacheScanner::onSyncFinished,
            Qt::QueuedConnection);
    connect(m_sync, &TCacheSynchronizer::unusableNames, this, &TCacheScanner::onUnusableNames,
            Qt::QueuedConnection);

    m_managerThread.setObjectName(QStringLiteral("Cache manager"));
    m_syncThread.setObjectName(QStringLiteral("Cache synchroniser"));
    m_managerThread.start(QThread::LowestPriority);
    m_syncThread.start(QThread::LowestPriority);
}

TCacheScanner::~TCacheScanner() {
    // Cancelling first makes running loops end at their next check; otherwise wait() would block
    // until a whole folder was done.
    m_manager->cancel();
    m_sync->cancel();
    // The manager calls into the synchroniser, so it stops first.
    m_managerThread.quit();
    m_managerThread.wait();
    m_syncThread.quit();
    m_syncThread.wait();
}

void TCacheScanner::start(const QString& path, bool recursive, const QStringList& extensions,
                          bool playlistMode) {
    stop();
    if (!extensions.isEmpty())
        m_extensions = extensions;
    m_path = path;
    m_playlistMode = playlistMode;
    // With m_syncJob at 0, isCurrentSync rejects every synchroniser signal until onReadFinished
    // adopts the new job.
    m_syncJob = 0;
    m_listed.clear();
    beginScan();
    emit statusText(path);
    // Handlers run queued on this thread, so none can check m_readJob before it is assigned here.
    m_readJob = playlistMode ? m_manager->requestPlaylist(path)
                             : m_manager->requestFolder(path, recursive, m_extensions);
}

void TCacheScanner::stop() {
    if (!isRunning())
        return;
    // The synchroniser goes on filling the cache; its files no longer become rows.
    m_manager->cancel();
    finishScan();
}

void TCacheScanner::setBackgroundSync(bool on) {
    m_backgroundSync = on;
    m_manager->setBackgroundSync(on);
    // The manager's setBackgroundSync has already cancelled the synchroniser, so a scan waiting on
    // it ends here.
    if (!on && m_syncJob)
        finishScan();
}

void TCacheScanner::onFileFound(int job, const FileHandle& file) {
    if (!isCurrentRead(job))
        return;
    m_listed.insert(file->FilePath());
    addFile(file);
}

void TCacheScanner::onFilesRemoved(int job, const QStringList& paths) {
    if (!isCurrentRead(job))
        return;
    for (const QString& path : paths)
        emit fileRemoved(path);
}

void TCacheScanner::onReadFinished(int job, int syncJob) {
    if (!isCurrentRead(job))
        return;
    if (m_playlistMode) {
        // Batched rows are flushed, so every row of the playlist exists before playlistRead.
        flushFiles();
        emit playlistRead(m_path);
    }
    // With syncJob 7 and background sync on, the scan stays running until finished(7) arrives;
    // with syncJob 0 it ends here.
    if (syncJob && m_backgroundSync)
        m_syncJob = syncJob;
    else
        finishScan();
}

void TCacheScanner::onFileRead(int job, const FileHandle& file) {
    if (!isCurrentSync(job))
        return;
    if (m_listed.contains(file->FilePath())) {
        // Sent for a path that already has a row. A path first seen now is added and remembered in
        // m_listed.
        flushFiles(); // its row must exist before it is updated
        emit fileUpdated(file);
        return;
    }
    m_listed.insert(file->FilePath());
    addFile(file);
}

void TCacheScanner::onUnusableNames(int job, const QStringList& messages) {
    if (!isCurrentSync(job))
        return;
    for (const QString& message : messages)
        addProblem(message);
}

void TCacheScanner::onSyncFinished(int job) {
    if (isCurrentSync(job))
        finishScan();
}

} // namespace library
