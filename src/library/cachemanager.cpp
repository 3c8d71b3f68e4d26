/*
 * Lists a folder or a playlist from the tag cache on the manager's own thread and reports each
 * file as an object built from its cached record. requestFolder and requestPlaylist take a new job
 * number and queue the scan to this object's thread. A later request raises m_job, so a running
 * scan sees it is stale and stops. A folder scan emits fileFound for each usable record, then
 * filesRemoved and readFinished, and may then queue the synchroniser with the stamps it listed. A
 * playlist scan reads changed or uncached files itself and stores their fresh records at the end.
 */
#include "cachemanager.h"

#include "cachedlisting.h"
#include "playlists/playlistreader.h"

#include <QFileInfo>

namespace library {

TCacheManager::TCacheManager(const QString& databasePath, const tags::TagOptions& options)
    : m_databasePath(databasePath), m_options(options) {
    // Registered so these types can travel through queued signals and invokeMethod calls between
    // threads.
    qRegisterMetaType<library::FileHandle>();
    qRegisterMetaType<library::KnownFiles>();
    qRegisterMetaType<QList<library::CacheRecord>>();
}

TCacheManager::~TCacheManager() = default;

void TCacheManager::setSynchronizer(TCacheSynchronizer* synchronizer) {
    // The old synchroniser's connection is dropped first, so only one synchroniser ever receives
    // synchroniseRequested.
    if (m_synchronizer)
        disconnect(this, &TCacheManager::synchroniseRequested, m_synchronizer, nullptr);
    m_synchronizer = synchronizer;
    // Queued, so synchroniseFolder runs on the synchroniser's thread and not on the manager's.
    if (synchronizer)
        connect(this, &TCacheManager::synchroniseRequested, synchronizer,
                &TCacheSynchronizer::synchroniseFolder, Qt::QueuedConnection);
}

int TCacheManager::requestFolder(const QString& folder, bool recursive,
                                 const QStringList& extensions) {
    // The pre-increment makes the returned number current at once, so any scan queued earlier
    // stops at its next job check.
    const int job = ++m_job;
    QMetaObject::invokeMethod(
        this, [=, this] { scanFolder(job, folder, recursive, extensions); }, Qt::QueuedConnection);
    return job;
}

int TCacheManager::requestPlaylist(const QString& playlistPath) {
    const int job = ++m_job;
    QMetaObject::invokeMethod(
        this, [=, this] { scanPlaylist(job, playlistPath); }, Qt::QueuedConnection);
    return job;
}

void TCacheManager::setBackgroundSync(bool on) {
    m_backgroundSync = on;
    // Switching off cancels a running synchronisation at once; switching on affects only later
    // folder scans.
    if (!on && m_synchronizer)
        m_synchronizer->cancel();
}

TTagCacheDB& TCacheManager::database() {
    // Made on first use, so the connection belongs to the worker thread.
    if (!m_db)
        m_db = std::make_unique<TTagCacheDB>(m_databasePath);
    return *m_db;
}

void TCacheManager::updateEntry(tags::TMP3& file) {
    // storeRecords is invoked by name, so it must stay a slot or invokable. The store is queued to
    // this object's thread, where database() made its connection.
    const QList<CacheRecord> records{recordOf(file, m_options.tagMode)};
    QMetaObject::invokeMethod(this, "storeRecords", Qt::QueuedConnection,
                              Q_ARG(QList<library::CacheRecord>, records));
}

void TCacheManager::storeRecords(const QList<library::CacheRecord>& records) {
    database().store(records);
}

FileHandle TCacheManager::objectFrom(const CacheRecord& record) {
    // Returns nullptr when the cache text does not parse. Otherwise the object is marked as not
    // read from its file yet and due to be read when needed.
    auto file = std::make_shared<tags::TMP3>(QString(), m_options, this);
    if (!file->FromCacheString(record.text))
        return nullptr;
    file->setFilePath(record.path);
    file->compact();
    file->setIsSyn(false);
    file->setShouldSyn(true);
    return file;
}

void TCacheManager::scanFolder(int job, const QString& folder, bool recursive,
                               const QStringList& extensions) {
    // A job number is taken before the listing, which cancels any synchronisation still running
    // for an earlier folder.
    const int syncJob = m_synchronizer ? m_synchronizer->beginJob() : 0;
    TTagCacheDB& db = database();
    KnownFiles known;
    QStringList gone;
    // Record by record as the query yields them: the first row comes without waiting for
    // the whole folder's records.
    db.visitFolder(folder, recursive, extensions, [&](CacheRecord&& record) {
        // Returning false ends the visit once a newer request or a cancel has raised m_job.
        if (job != m_job)
            return false;
        if (!QFileInfo::exists(record.path)) {
            // Only paths that fileIsGone confirms are deleted from the cache and reported. The
            // deletions are collected and done after the visit.
            if (fileIsGone(record.path))
                gone << record.path;
            return true;
        }
        // A record of another cache text version is left to the synchroniser to re-read.
        if (FileHandle file = objectFrom(record)) {
            // Only records that became objects enter known. A record whose text did not parse is
            // left out, so the synchroniser re-reads that file.
            known.insert(record.path, record.stamp);
            emit fileFound(job, file);
        }
        return true;
    });
    db.remove(gone);
    emit filesRemoved(job, gone);
    // readFinished goes out before the synchroniser can report anything of its job.
    const bool synchronise = m_synchronizer && m_backgroundSync && job == m_job;
    emit readFinished(job, synchronise ? syncJob : 0);
    if (synchronise)
        emit synchroniseRequested(syncJob, folder, recursive, extensions, known);
}

FileHandle TCacheManager::playlistObject(const QString& path, QList<CacheRecord>& fresh) {
    const std::optional<CacheRecord> record = database().load(path);
    // The cached object is used only when the file's stamp is unchanged and the record parses.
    // Otherwise the file is read and a fresh record is queued.
    if (record && !changedOnDisk(record->stamp, tags::FileStamp::of(path)))
        if (FileHandle file = objectFrom(*record))
            return file;
    std::unique_ptr<tags::TMP3> file = fileReader(m_options)(path);
    if (!file)
        return nullptr;
    // The record is taken from the fully read object, before compact().
    fresh << recordOf(*file, m_options.tagMode);
    file->compact();
    return FileHandle(std::move(file));
}

void TCacheManager::scanPlaylist(int job, const QString& playlistPath) {
    if (m_synchronizer)
        m_synchronizer->cancel(); // it must not store records while this read does
    QList<CacheRecord> fresh;
    QStringList gone;
    // Also passed to the playlist reader, so reading a long playlist can be abandoned.
    const auto stopped = [&] { return job != m_job; };
    for (const QString& path : playlists::readPlaylistPaths(playlistPath, stopped)) {
        if (stopped())
            break;
        if (!QFileInfo(path).isFile()) {
            if (fileIsGone(path))
                gone << path;
        } else if (FileHandle file = playlistObject(path, fresh)) {
            emit fileFound(job, file);
        }
    }
    TTagCacheDB& db = database();
    // All fresh records are stored in one call after the loop, even when the read stopped early.
    db.store(fresh);
    db.remove(gone);
    emit filesRemoved(job, gone);
    // Playlists never start a synchronisation, so the sync job is always 0 here.
    emit readFinished(job, 0);
}

} // namespace library
