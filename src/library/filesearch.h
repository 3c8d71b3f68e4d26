#pragma once

#include "basescanner.h"
#include "folderwalk.h"
#include "searchcriteria.h"

#include <QThread>

#include <atomic>
#include <functional>

namespace library {

/// Where a search looks: a folder tree (read from disk or through the tag cache) or a list
/// of value snapshots of list rows (see snapshotOf).
struct SearchSource {
    QString folder;
    bool recursive = true;
    /// Folder searches only: list unchanged files from their cache records.
    bool useCache = false;
    QString cacheDatabase;
    /// When not empty, the search tests these objects instead of walking a folder.
    QList<FileHandle> snapshots;
    bool isList() const { return !snapshots.isEmpty() || folder.isEmpty(); }
};

/// Receives each hit in search order; `fromCache` when it was built from a cache record
/// and has not read its file.
using HitSink = std::function<void(const FileHandle& hit, bool fromCache)>;

/// What one search did and could not do.
struct SearchReport {
    QStringList unreadable;   ///< files that could not be read
    QString cacheMessage;     ///< what the tag cache reported on opening, empty when all is well
    bool cacheFailed = false; ///< the tag cache could not be opened: nothing was searched
    int filesRead = 0;        ///< audio files opened (a cached search opens only what it must)
};

/// Runs one search on the calling thread. Folder searches walk in path order (as
/// visitAudioFiles), from disk or through the cache alike, so both give the same order.
/// A file from the cache is tested on its record; when a test reads a field the record
/// lacks, the file is read first. `stopped` is asked before each file.
SearchReport runSearch(const SearchMatcher& matcher, const SearchSource& source,
                       const tags::TagOptions& options, const HitSink& hit,
                       const std::function<bool()>& stopped = {},
                       const FolderVisitor& entered = {});

/// A copy of a list row's object for a search on another thread, made without reading its
/// file: an object still waiting for its deferred load stays so (it keeps its cache link
/// and loads on first use once it is a hit).
FileHandle snapshotOf(tags::TMP3& row);

/// The file search on its own worker thread, with the scanner contract of TBaseScanner:
/// start and stop return at once, each search has a number and nothing of an older one
/// arrives after stop() or the next start, hits come in batches with the first at once.
///
/// Hits from the cache get the cache link set by setCacheLink, so they read their file on
/// first use; without a link they are read on the worker before they are handed over.
class TFileSearch : public TBaseScanner {
    Q_OBJECT
public:
    explicit TFileSearch(QObject* parent = nullptr);
    ~TFileSearch() override;

    void setTagOptions(const tags::TagOptions& options) { m_options = options; }
    /// The link given to hits listed from the cache (not owned; must outlive the hits).
    void setCacheLink(tags::CacheLink* link) { m_cacheLink = link; }

    /// Stops a running search and starts a new one.
    void startSearch(const SearchCriteria& criteria, const SearchSource& source);
    /// A folder search with the criteria of the last startSearch and `extensions` ignored
    /// in favour of its kinds; a search has no playlist mode.
    void start(const QString& path, bool recursive, const QStringList& extensions,
               bool playlistMode) override;
    void stop() override;

private:
    struct Job {
        int search = 0;
        SearchCriteria criteria;
        SearchSource source;
        tags::TagOptions options;
        tags::CacheLink* cacheLink = nullptr;
    };
    // Worker thread.
    void run(const Job& job);
    void deliverHit(const Job& job, FileHandle hit, bool fromCache);
    bool stopped(const Job& job) const { return m_search.load() != job.search; }
    void post(int search, std::function<void()> deliver);

    QThread m_thread;
    QObject* m_worker = nullptr;
    std::atomic<int> m_search{0};
    SearchCriteria m_criteria;
    tags::TagOptions m_options;
    tags::CacheLink* m_cacheLink = nullptr;
};

} // namespace library
