#pragma once

#include "collect.h"
#include "duplicatesearch.h"

#include <QObject>
#include <QThread>

#include <atomic>

namespace duplicates {

/// Collects files and searches them for duplicates on its own worker thread, so the finder
/// window never reads a file or runs the search on the GUI thread.
///
/// Each job has a number; stop() and the next job end the running one at its next file or
/// head, and nothing of an ended job arrives afterwards. Signals arrive on the owner's thread.
class TDuplicateFinder : public QObject {
    Q_OBJECT
public:
    explicit TDuplicateFinder(QObject* parent = nullptr);
    ~TDuplicateFinder() override;

    /// Collects a record (with column texts) of every file; ends with collected().
    void collect(const CollectOptions& options);
    /// Searches `files` (a copy is taken); groups come one by one, then searchFinished().
    void search(const QList<DuplicateRecord>& files, const TMatchMP3& matcher);
    /// Reads the files of remembered groups that still exist; groups left with one file go.
    void rebuild(const QList<QStringList>& groups, const tags::TagOptions& options);
    void stop();
    bool isBusy() const { return m_busy; }

signals:
    void progress(const QString& path);
    void collected(const QList<duplicates::DuplicateRecord>& files, const QStringList& unreadable);
    void groupFound(const QList<duplicates::DuplicateRecord>& group);
    void searchFinished(bool stopped);
    void rebuilt(const QList<QList<duplicates::DuplicateRecord>>& groups);

private:
    int beginJob();
    bool stopped(int job) const { return m_job.load() != job; }
    void post(int job, std::function<void()> deliver, bool last = false);

    QThread m_thread;
    QObject* m_worker = nullptr;
    std::atomic<int> m_job{0};
    bool m_busy = false;
};

} // namespace duplicates
