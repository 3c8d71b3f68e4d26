#pragma once

#include "playlists/playlist.h"

#include <QObject>

#include <atomic>
#include <functional>

class QThread;

namespace app {

class TFormMain;

/// Work of the favourites panel and the playlist editor that must not hold up the GUI thread
/// (reading lists and tags, copying files): each job runs on its own thread and reports back
/// on the GUI thread. Jobs still running when this goes are told to stop and waited for.
class TPlaylistJobs : public QObject {
    Q_OBJECT
public:
    explicit TPlaylistJobs(QObject* parent = nullptr) : QObject(parent) {}
    ~TPlaylistJobs() override;

    /// Runs `work` on a worker, then `done` on the GUI thread.
    void run(std::function<void()> work, std::function<void()> done);
    bool isBusy() const { return !m_threads.isEmpty(); }
    /// For workers to poll.
    bool stopRequested() const { return m_stop; }

signals:
    /// A job finished and its `done` ran.
    void finished();

private:
    QList<QThread*> m_threads;
    std::atomic_bool m_stop = false;
};

/// Copies the existing entries of `list` within its limit (all of them when the limit is off)
/// into a folder the user chooses, on a worker; the files that were not copied are reported
/// once at the end.
void transferToChosenFolder(TFormMain& window, TPlaylistJobs& jobs,
                            const playlists::TPlayList& list);

} // namespace app
