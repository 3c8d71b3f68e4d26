/*
 * Brings the tag cache up to date for one folder on the synchroniser's thread. synchroniseFolder
 * receives the stamps the manager just listed and hands each newly read object over. buildCache
 * takes stamps straight from the database and hands nothing over. Both go through walk, which
 * skips files whose stamp is unchanged, reads the rest and stores their records in batches. walk
 * always ends with finished, even when a newer job cut it short.
 */
#include "cachesync.h"

#include "cachedlisting.h"
#include "folderwalk.h"

namespace library {

namespace {

// The number of read files whose records are written in one store call.
constexpr qsizetype kStoreBatch = 500;

} // namespace

TCacheSynchronizer::TCacheSynchronizer(const QString& databasePath, const tags::TagOptions& options)
    : m_databasePath(databasePath), m_options(options) {
    qRegisterMetaType<library::FileHandle>();
    qRegisterMetaType<library::KnownFiles>();
}

TCacheSynchronizer::~TCacheSynchronizer() = default;

TTagCacheDB& TCacheSynchronizer::database() {
    // Made on first use, so the connection belongs to the worker thread.
    if (!m_db)
        m_db = std::make_unique<TTagCacheDB>(m_databasePath);
    return *m_db;
}

void TCacheSynchronizer::synchroniseFolder(int job, const QString& folder, bool recursive,
                                           const QStringList& extensions,
                                           const library::KnownFiles& known) {
    walk(job, folder, recursive, extensions, known, true);
}

void TCacheSynchronizer::buildCache(int job, const QString& folder, bool recursive,
                                    const QStringList& extensions) {
    KnownFiles known;
    for (const CacheRecord& record : database().listFolder(folder, recursive, extensions))
        known.insert(record.path, record.stamp);
    walk(job, folder, recursive, extensions, known, false);
}

void TCacheSynchronizer::walk(int job, const QString& folder, bool recursive,
                              const QStringList& extensions, const KnownFiles& known,
                              bool handOver) {
    TTagCacheDB& db = database();
    const FileReader read = fileReader(m_options);
    const AudioFileListing listing = audioFilesIn(folder, recursive, extensions);
    const QStringList& files = listing.files;
    if (!listing.unusableNames.isEmpty())
        emit unusableNames(job, listing.unusableNames);
    QList<CacheRecord> pending;
    int done = 0;
    for (const QString& path : files) {
        // m_job is atomic, so cancel() from another thread ends the walk before the next file.
        if (job != m_job)
            break;
        // Counts every file visited, including skipped ones. For 3 files it sends 0/3, 1/3 and
        // 2/3, never 3/3.
        emit progress(done++, int(files.size()));
        const auto stamp = known.constFind(path);
        // A file not in known is always read; a known file is read only when its stamp differs.
        if (stamp != known.cend() && !changedOnDisk(*stamp, tags::FileStamp::of(path)))
            continue;
        std::unique_ptr<tags::TMP3> file = read(path);
        if (!file)
            continue;
        // The record is taken before compact() and before the object is moved out by the handover.
        pending << recordOf(*file, m_options.tagMode);
        file->compact();
        if (handOver)
            emit fileRead(job, FileHandle(std::move(file)));
        // For 1200 read files, stores happen at 500 and 1000, and the remaining 200 at the end.
        if (pending.size() >= kStoreBatch) {
            db.store(pending);
            pending.clear();
        }
    }
    // A cancelled walk still stores what it had read.
    db.store(pending);
    emit finished(job);
}

} // namespace library
