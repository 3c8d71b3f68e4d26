/*
 * Runs work on threads of its own and hands the results back through `done` callbacks on the
 * thread of the jobs object. It also offers the transfer of a playlist's files, built on those
 * jobs. `run` keeps each thread in a list until the thread's finished signal is handled, so
 * `isBusy` is true while any job is pending. The destructor raises the stop flag that workers
 * poll, then waits for and deletes the threads still left, whose `done` callbacks then never run.
 * `transferToChosenFolder` picks the files and asks for a folder on the GUI thread, copies on a
 * worker and reports once at the end.
 */
#include "playlistjobs.h"

#include "mainwindow.h"

#include "playlists/playlisttransfer.h"

#include <QStatusBar>
#include <QThread>

namespace app {

TPlaylistJobs::~TPlaylistJobs() {
    // Set before waiting, so workers polling stopRequested can end early instead of running to
    // completion.
    m_stop = true;
    for (QThread* thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void TPlaylistJobs::run(std::function<void()> work, std::function<void()> done) {
    QThread* thread = QThread::create(std::move(work));
    m_threads << thread;
    // The thread leaves the list before `done` runs, so inside `done` isBusy counts only other
    // jobs, and a `done` that starts a new job is not held up by its own thread.
    connect(thread, &QThread::finished, this, [this, thread, done = std::move(done)] {
        m_threads.removeOne(thread);
        // finished has already been emitted, so this wait is short; it makes the delete follow the
        // thread's real end.
        thread->wait();
        delete thread;
        done();
        emit finished();
    });
    thread->start();
}

void transferToChosenFolder(TFormMain& window, TPlaylistJobs& jobs,
                            const playlists::TPlayList& list) {
    // A copy carries the limit settings, so transferItems applies them without touching the
    // caller's list.
    playlists::TPlayList copy;
    copy.InsertItems(0, list.items());
    copy.CalcLimitsEnabled = list.CalcLimitsEnabled;
    copy.Limit = list.Limit;
    copy.limitType = list.limitType;
    const QList<playlists::PlayListItemPtr> items = playlists::transferItems(copy);
    if (items.isEmpty()) {
        window.statusBar()->showMessage(QObject::tr("No file to transfer."), 5000);
        return;
    }
    qint64 bytes = 0;
    for (const playlists::PlayListItemPtr& item : items)
        bytes += item->Size;
    // Sizes are shown in MB of 1048576 bytes: 3145728 bytes reads 3.00 MB.
    window.statusBar()->showMessage(QObject::tr("%1 file(s), %2 MB to transfer")
                                        .arg(items.size())
                                        .arg(double(bytes) / 1048576.0, 0, 'f', 2));
    const QString folder = window.prompter().chooseFolder(QString());
    if (folder.isEmpty())
        return;
    auto report = std::make_shared<playlists::TransferReport>();
    jobs.run(
        [&jobs, items, folder, report] {
            *report =
                playlists::transferFiles(items, folder, [&jobs] { return jobs.stopRequested(); });
        },
        [&window, report] {
            QStringList problems;
            int copied = 0;
            for (const playlists::TransferLine& line : report->lines) {
                // Copied and Renamed both count as transferred; every other outcome is listed with
                // its reason.
                if (line.outcome == playlists::TransferLine::Outcome::Copied ||
                    line.outcome == playlists::TransferLine::Outcome::Renamed)
                    ++copied;
                else
                    problems << line.source + QStringLiteral(": ") + line.reason;
            }
            window.statusBar()->showMessage(QObject::tr("%1 file(s) transferred").arg(copied),
                                            5000);
            if (!problems.isEmpty())
                window.prompter().showProblems(window.text(QStringLiteral("AppName")),
                                               QObject::tr("These files were not transferred:"),
                                               problems);
        });
}

} // namespace app
