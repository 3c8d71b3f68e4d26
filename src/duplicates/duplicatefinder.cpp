/*
 * Runs each finder job (collecting records, searching, or rereading remembered groups) as a queued
 * lambda on a worker object that lives on a low-priority thread, and hands every result back to
 * the owner's thread through post(). Each job takes a fresh number from m_job. The worker polls
 * stopped(job) between files, and post() drops any delivery whose number is no longer current, so
 * stop() or a newer job silences an older one even for results already queued. m_busy is set by
 * beginJob() and cleared by stop() or by the job's last delivery.
 */
#include "duplicatefinder.h"

#include "tags/audiofile.h"

#include <QElapsedTimer>
#include <QFileInfo>

namespace duplicates {

namespace {

/// Progress texts are sent at most this often, so a fast walk does not flood the window.
constexpr int kProgressMs = 100;

} // namespace

TDuplicateFinder::TDuplicateFinder(QObject* parent) : QObject(parent) {
    // The worker has no parent so it can be moved to the thread; deleteLater on finished releases
    // it when the thread ends.
    m_worker = new QObject;
    m_worker->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("Duplicate finder"));
    m_thread.start(QThread::LowPriority);
}

TDuplicateFinder::~TDuplicateFinder() {
    // Bumping the job first makes the running job see stopped() and return early; quit() only
    // takes effect after that lambda returns, and wait() blocks until then, so no job outlives the
    // object.
    ++m_job;
    m_thread.quit();
    m_thread.wait();
}

int TDuplicateFinder::beginJob() {
    m_busy = true;
    return ++m_job;
}

void TDuplicateFinder::stop() {
    ++m_job;
    m_busy = false;
}

void TDuplicateFinder::post(int job, std::function<void()> deliver, bool last) {
    // Called on the worker thread but runs `deliver` on this object's thread; the job number is
    // checked there, at delivery time, so anything posted before stop() or a newer job is dropped.
    // Only a job's last delivery clears m_busy.
    QMetaObject::invokeMethod(
        this,
        [this, job, last, deliver = std::move(deliver)] {
            if (m_job.load() != job)
                return;
            if (last)
                m_busy = false;
            deliver();
        },
        Qt::QueuedConnection);
}

void TDuplicateFinder::collect(const CollectOptions& options) {
    const int job = beginJob();
    QMetaObject::invokeMethod(
        m_worker,
        [this, job, options] {
            CollectOptions withColumns = options;
            // Column texts are always requested, since the finder window shows them.
            withColumns.withColumns = true;
            QElapsedTimer sinceProgress;
            sinceProgress.start();
            const CollectReport report = collectRecords(
                withColumns, [this, job] { return stopped(job); },
                [&](const QString& path) {
                    // A path is posted only once kProgressMs have passed since the last one, so
                    // the first path shown comes at least 100 ms into the walk.
                    if (sinceProgress.elapsed() < kProgressMs)
                        return;
                    sinceProgress.restart();
                    post(job, [this, path] { emit progress(path); });
                });
            post(
                job, [this, report] { emit collected(report.records, report.unreadable); }, true);
        },
        Qt::QueuedConnection);
}

void TDuplicateFinder::search(const QList<DuplicateRecord>& files, const TMatchMP3& matcher) {
    const int job = beginJob();
    QMetaObject::invokeMethod(
        m_worker,
        [this, job, files, matcher] {
            findDuplicates(
                files, matcher, [this, job] { return stopped(job); },
                [&](const DuplicateGroup& group) {
                    // Turns the group's list positions (head, then each duplicate) back into
                    // records on the worker, so only records cross to the owner's thread.
                    QList<DuplicateRecord> records{files[group.head]};
                    for (const Duplicate& duplicate : group.duplicates)
                        records << files[duplicate.file];
                    post(job, [this, records] { emit groupFound(records); });
                });
            const bool wasStopped = stopped(job);
            post(
                job, [this, wasStopped] { emit searchFinished(wasStopped); }, true);
        },
        Qt::QueuedConnection);
}

void TDuplicateFinder::rebuild(const QList<QStringList>& groups, const tags::TagOptions& options) {
    const int job = beginJob();
    QMetaObject::invokeMethod(
        m_worker,
        [this, job, groups, options] {
            QList<QList<DuplicateRecord>> groupsLeft;
            for (const QStringList& paths : groups) {
                QList<DuplicateRecord> group;
                for (const QString& path : paths) {
                    // A stopped rebuild returns without posting; stop() or the next job has
                    // already reset m_busy.
                    if (stopped(job))
                        return;
                    tags::TMP3 file(QString(), options);
                    file.setFilePath(path);
                    // A file is kept only if it still exists and loads; a group left with one file
                    // or none is dropped, as it no longer shows a duplicate.
                    if (QFileInfo::exists(path) && file.LoadFromFile().ok())
                        group << recordOf(file, true);
                }
                if (group.size() > 1)
                    groupsLeft << group;
            }
            post(
                job, [this, groupsLeft] { emit rebuilt(groupsLeft); }, true);
        },
        Qt::QueuedConnection);
}

} // namespace duplicates
