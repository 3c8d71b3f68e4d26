// "Replace All" over 100,000 in-memory files and a runaway pattern over 100,000 values:
// total time, peak memory, the longest event-loop stall while the worker runs and how fast
// Stop is answered.
#include "operations/findreplace.h"
#include "operations/replaceworker.h"
#include "procstatus.h"
#include "tags/audiofile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Size of both parts: the number of in-memory files in the first and of values in the
// runaway-pattern runs, and the divisor for the time per value.
constexpr int kFiles = 100000;

/// Measures the longest gap between turns of the event loop.
class StallMeter : public QObject {
public:
    // A zero-interval timer times out on each turn of the event loop that has nothing else to do,
    // and each timeout keeps the larger of the old maximum and the time since the previous one.
    // The meter only measures while something runs the event loop of the thread it was made in.
    StallMeter() {
        m_timer.setInterval(0);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { m_longest = std::max(m_longest, m_sinceLast.restart()); });
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 longest() const { return m_longest; }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    // Milliseconds, as QElapsedTimer::restart returns them.
    qint64 m_longest = 0;
};

struct RunFigures {
    qint64 totalMs = 0;
    qint64 stallMs = 0;
    // Stays -1 when Stop is never pressed, because the finished handler only writes it once the
    // stop clock has been started.
    qint64 stopAnswerMs = -1;
    // Sum of the sizes of all batches that arrived through planned.
    int planned = 0;
};

/// Runs the worker on its thread while the event loop turns; with `stopAfterMs` Stop is
/// pressed then and the time to its answer measured.
RunFigures runWorker(QList<operations::FindValues> values, const operations::FindOptions& options,
                     const std::function<void(const QList<operations::PlannedReplacement>&)>& apply,
                     int stopAfterMs = -1) {
    QString error;
    // The worker takes the values by move. The compiled matcher is dereferenced as it comes back.
    auto* worker = new operations::TReplaceWorker(
        std::move(values), *operations::TTextMatcher::compile(options, error),
        operations::FindFields().set());
    QThread thread;
    worker->moveToThread(&thread);
    // Deletion is tied to the thread ending, so the worker outlives run() and is destroyed after
    // thread.quit() below.
    QObject::connect(&thread, &QThread::finished, worker, &QObject::deleteLater);
    RunFigures figures;
    QElapsedTimer clock;
    QElapsedTimer stopClock;
    QEventLoop loop;
    // The worker lives on another thread and the loop is the context object, so this lambda runs
    // queued on the calling thread. apply's work therefore counts against the stall meter.
    QObject::connect(worker, &operations::TReplaceWorker::planned, &loop,
                     [&](const QList<operations::PlannedReplacement>& batch) {
                         figures.planned += int(batch.size());
                         apply(batch);
                     });
    // stopClock is valid only when the single-shot Stop below has fired, so a run that ends
    // without Stop leaves stopAnswerMs at -1.
    QObject::connect(worker, &operations::TReplaceWorker::finished, &loop, [&] {
        if (stopClock.isValid())
            figures.stopAnswerMs = stopClock.elapsed();
        loop.quit();
    });
    // A negative stopAfterMs, the default, means Stop is never pressed.
    if (stopAfterMs >= 0)
        QTimer::singleShot(stopAfterMs, &loop, [&] {
            stopClock.start();
            // stop() is called directly rather than queued: a queued call would wait on the
            // worker's thread until run() returned.
            worker->stop();
        });
    StallMeter stalls;
    clock.start();
    thread.start();
    // Queued to the worker's thread, so run() starts there once thread.start() has its event loop
    // going.
    QMetaObject::invokeMethod(worker, &operations::TReplaceWorker::run);
    loop.exec();
    figures.totalMs = clock.elapsed();
    figures.stallMs = stalls.longest();
    // The QThread is a local, so it has to have ended before the function returns; wait() blocks
    // until it has.
    thread.quit();
    thread.wait();
    return figures;
}

void replaceAllOverFiles() {
    // Only these objects are changed by applyReplacement; the worker is given the FindValues read
    // from them.
    std::vector<std::unique_ptr<tags::TMP3>> files;
    files.reserve(kFiles);
    for (int i = 0; i < kFiles; ++i) {
        auto file = std::make_unique<tags::TMP3>();
        // i % 500 spreads the files over 500 artist folders, e.g. i = 1234 gives "/music/Artist
        // 234/track 1234.mp3".
        file->setFilePath(QStringLiteral("/music/Artist %1/track %2.mp3").arg(i % 500).arg(i));
        file->setFileName(QStringLiteral("track %1").arg(i));
        file->set(tags::Field::Artist, QStringLiteral("Artist %1 feat. Somebody").arg(i % 500));
        file->set(tags::Field::Title, QStringLiteral("Title %1").arg(i));
        files.push_back(std::move(file));
    }
    // Resetting after the files are built makes VmHWM minus this VmRSS cover the copy and the run
    // only.
    resetPeakRss();
    const qint64 before = statusKiB("VmRSS");
    QElapsedTimer copyClock;
    copyClock.start();
    QList<operations::FindValues> values;
    values.reserve(kFiles);
    for (const auto& file : files)
        values.append(operations::readFindValues(*file));
    const qint64 copyMs = copyClock.elapsed();
    qint64 longestApply = 0;
    const RunFigures figures =
        runWorker(values, {"feat.", "ft.", false, false},
                  [&](const QList<operations::PlannedReplacement>& batch) {
                      QElapsedTimer applyClock;
                      applyClock.start();
                      for (const auto& planned : batch)
                          operations::applyReplacement(*files[size_t(planned.index)], planned.plan);
                      // Longest single batch, to set beside the longest stall.
                      longestApply = std::max(longestApply, applyClock.elapsed());
                  });
    std::printf("replace all, %d in-memory files: copy %lld ms (on the GUI thread), total %lld ms, "
                "%d files changed, longest stall %lld ms (longest batch applied %lld ms), "
                "peak memory +%lld KiB\n",
                kFiles, qint64(copyMs), qint64(figures.totalMs), figures.planned,
                qint64(figures.stallMs), qint64(longestApply), qint64(statusKiB("VmHWM") - before));
}

void runawayPattern() {
    // Each value puts forty 'a' and a final 'b' in its second place, so the anchored, nested
    // "^(a+)+$" can never match and a backtracking engine tries very many splits.
    QList<operations::FindValues> values(kFiles, {"", QString(40, 'a') + 'b', "", "", ""});
    const operations::FindOptions options{"^(a+)+$", "x", true, true};
    int failures = 0;
    const RunFigures whole =
        runWorker(values, options, [&](const QList<operations::PlannedReplacement>& batch) {
            for (const auto& planned : batch)
                failures += planned.plan.error.isEmpty() ? 0 : 1;
        });
    std::printf("^(a+)+$ over %d values of forty \"a\" and a \"b\": %lld ms in all "
                "(%.3f ms a value), %d limit errors, longest stall %lld ms\n",
                kFiles, qint64(whole.totalMs), double(whole.totalMs) / kFiles, failures,
                qint64(whole.stallMs));
    // Same values with a no-op apply; Stop fires after 300 ms and stopAnswerMs is the time from
    // stop() to finished.
    const RunFigures stopped = runWorker(
        values, options, [](const QList<operations::PlannedReplacement>&) {}, 300);
    std::printf("Stop pressed after 300 ms: answered in %lld ms\n", qint64(stopped.stopAnswerMs));
}

} // namespace

int main(int argc, char* argv[]) {
    // Needed for the event loops, timers and thread signals the runs use.
    QCoreApplication application(argc, argv);
    replaceAllOverFiles();
    runawayPattern();
    return 0;
}
