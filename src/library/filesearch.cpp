/*
 * Runs file searches over list snapshots, the tag cache or the disk; TFileSearch carries them out
 * on a worker thread. runSearch picks the source by the SearchSource. run() hands each hit to
 * deliverHit, which gives cached hits a cache link or reads them; post() then queues delivery to
 * the owner's thread. Each search has a number in m_search. stop(), a new search and the
 * destructor raise it, so both the worker's stopped check and post's guard drop everything of an
 * older search.
 */
#include "filesearch.h"

#include "cachedlisting.h"

#include <QFileInfo>

namespace library {

namespace {

/// Tests list snapshots. A snapshot still waiting for its deferred load is read here when a
/// test needs a field its record lacks (never one with unsaved changes).
void searchList(const SearchMatcher& matcher, const SearchSource& source, const HitSink& hit,
                const std::function<bool()>& stopped) {
    for (const FileHandle& file : source.snapshots) {
        if (stopped && stopped())
            return;
        if (!matcher.acceptsKind(*file))
            continue;
        // Deferred means not yet read from its file, linked to a cache, and without unsaved
        // changes; a row with unsaved changes is never reloaded.
        const bool deferred = !file->IsSyn() && file->cacheLink() && !file->Changed();
        if (deferred && matcher.needsFullRead())
            file->LoadFromFile();
        if (matcher.isHit(*file))
            hit(file, deferred && !file->IsSyn());
    }
}

FileHandle handleOf(tags::TMP3& file) {
    auto copy = std::make_shared<tags::TMP3>(QString(), file.options());
    copy->Assign(file);
    // The new file directory is the file's folder with a trailing slash, so "/music/a.mp3" gives
    // "/music/".
    copy->setNewFileDir(QFileInfo(file.FilePath()).absolutePath() + QLatin1Char('/'));
    return copy;
}

SearchReport searchCache(const SearchMatcher& matcher, const SearchSource& source,
                         const tags::TagOptions& options, const HitSink& hit,
                         const std::function<bool()>& stopped, const FolderVisitor& entered) {
    SearchReport report;
    // An empty database path falls back to the default one.
    TTagCacheDB db(source.cacheDatabase.isEmpty() ? TTagCacheDB::defaultPath()
                                                  : source.cacheDatabase);
    report.cacheMessage = db.message();
    report.cacheFailed = !db.isOpen();
    // When the cache cannot open, the report has cacheFailed set and no file was tested.
    if (report.cacheFailed)
        return report;
    const FileReader read = fileReader(options);
    // Every file opened through the cache search is counted, and failures are collected for the
    // report.
    const FileReader readNoting = [&](const QString& path) {
        ++report.filesRead;
        auto file = read(path);
        if (!file)
            report.unreadable << path;
        return file;
    };
    const auto found = [&](tags::TMP3& file, bool fromCache) {
        // If the full read fails, the path is noted as unreadable and the file is not a hit. A hit
        // from the full read is reported as not from the cache.
        if (fromCache && matcher.needsFullRead()) {
            // The record has no place for this field: the file itself decides.
            const auto full = readNoting(file.FilePath());
            if (full && matcher.isHit(*full))
                hit(handleOf(*full), false);
            return;
        }
        if (matcher.isHit(file))
            hit(handleOf(file), fromCache);
    };
    listThroughCache(db, source.folder, source.recursive, extensionsOf(matcher.criteria().kinds),
                     readNoting, found, options.tagMode, stopped, entered);
    return report;
}

SearchReport searchDisk(const SearchMatcher& matcher, const SearchSource& source,
                        const tags::TagOptions& options, const HitSink& hit,
                        const std::function<bool()>& stopped, const FolderVisitor& entered) {
    SearchReport report;
    const FileReader read = fileReader(options);
    const auto visit = [&](const QString& path) {
        // Returning false ends the disk walk.
        if (stopped && stopped())
            return false;
        ++report.filesRead;
        std::unique_ptr<tags::TMP3> file = read(path);
        if (!file)
            report.unreadable << path;
        else if (matcher.isHit(*file))
            hit(FileHandle(std::move(file)), false);
        return true;
    };
    visitAudioFiles(source.folder, source.recursive, extensionsOf(matcher.criteria().kinds), visit,
                    entered);
    return report;
}

} // namespace

SearchReport runSearch(const SearchMatcher& matcher, const SearchSource& source,
                       const tags::TagOptions& options, const HitSink& hit,
                       const std::function<bool()>& stopped, const FolderVisitor& entered) {
    // An empty folder also counts as a list search. With no snapshots it then finds nothing, and
    // the report is empty.
    if (source.isList()) {
        searchList(matcher, source, hit, stopped);
        return {};
    }
    return source.useCache ? searchCache(matcher, source, options, hit, stopped, entered)
                           : searchDisk(matcher, source, options, hit, stopped, entered);
}

FileHandle snapshotOf(tags::TMP3& row) {
    auto copy = std::make_shared<tags::TMP3>(QString(), row.options());
    const bool shouldSyn = row.ShouldSyn();
    // The original flag is restored right after Assign, so the row itself is unchanged.
    row.setShouldSyn(false); // copying must not read the row's file on this thread
    copy->Assign(row);
    row.setShouldSyn(shouldSyn);
    // The copy keeps the row's link, so a deferred hit can load itself later.
    copy->setCacheLink(row.cacheLink());
    copy->setShouldSyn(false); // nor on the search's thread; a hit may load later
    return copy;
}

TFileSearch::TFileSearch(QObject* parent) : TBaseScanner(parent) {
    // The worker has no parent so it can be moved; deleteLater frees it when the thread finishes.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("File search"));
    m_thread.start(QThread::LowPriority);
}

TFileSearch::~TFileSearch() {
    // Raising the number makes a running search stop at its next check and drops its queued
    // deliveries before the thread is joined.
    ++m_search;
    m_thread.quit();
    m_thread.wait();
}

void TFileSearch::startSearch(const SearchCriteria& criteria, const SearchSource& source) {
    stop();
    m_criteria = criteria;
    // The job holds its own options and link, so setTagOptions or setCacheLink during a search
    // does not change it.
    const Job job{++m_search, criteria, source, m_options, m_cacheLink};
    beginScan();
    QMetaObject::invokeMethod(
        m_worker, [this, job] { run(job); }, Qt::QueuedConnection);
}

void TFileSearch::start(const QString& path, bool recursive, const QStringList&, bool) {
    SearchSource source;
    source.folder = path;
    source.recursive = recursive;
    // The extensions and the playlist flag are ignored.
    startSearch(m_criteria, source);
}

void TFileSearch::stop() {
    if (!isRunning())
        return;
    ++m_search;
    finishScan();
}

void TFileSearch::post(int search, std::function<void()> deliver) {
    QMetaObject::invokeMethod(
        this,
        [this, search, deliver = std::move(deliver)] {
            // Checked on the owner's thread when the call runs, so anything posted before a stop
            // or a new search is dropped.
            if (m_search.load() == search)
                deliver();
        },
        Qt::QueuedConnection);
}

void TFileSearch::deliverHit(const Job& job, FileHandle hit, bool fromCache) {
    // A cache hit without a link is read here on the worker. Hits are never handed over holding
    // only their record's fields.
    if (fromCache) {
        if (job.cacheLink)
            hit->setCacheLink(job.cacheLink);
        else
            hit->LoadFromFile(); // a hit never leaves with only its record's fields
    }
    hit->setShouldSyn(true);
    post(job.search, [this, hit = std::move(hit)] { addFile(hit); });
}

void TFileSearch::run(const Job& job) {
    if (stopped(job))
        return;
    const SearchMatcher matcher(job.criteria);
    if (job.source.isList())
        post(job.search, [this] { emit statusText(QStringLiteral("List searching...")); });
    const SearchReport report = runSearch(
        matcher, job.source, job.options,
        [&](const FileHandle& hit, bool fromCache) { deliverHit(job, hit, fromCache); },
        [&] { return stopped(job); },
        [&](const QString& folder) {
            post(job.search, [this, folder] { emit statusText(folder); });
        });
    // finishScan, like the error rows, runs only if this search is still current when the call
    // arrives.
    post(job.search, [this, report] {
        for (const QString& path : report.unreadable)
            addReadError(path, QStringLiteral("could not be read"));
        finishScan();
    });
}

} // namespace library
