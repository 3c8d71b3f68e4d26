#pragma once

#include "tags/status.h"

#include <QFileDevice>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QFile;
class QTemporaryFile;

namespace importing {

/// Moves the bytes of a copy, replaceable so tests can make one file fail.
class TCopyIo {
public:
    virtual ~TCopyIo() = default;
    /// Copies up to `size` bytes from the current position of `source` to the end of
    /// `target`: the bytes copied (0 at the end), or -1 with `error` saying what failed.
    /// `buffer` is scratch space for when the kernel cannot copy between the two.
    virtual qint64 copyBlock(QFile& source, QFile& target, qint64 size, QByteArray& buffer,
                             QString& error);
};

/// How a copy ended.
enum class CopyResult { Copied, Failed, Stopped, TargetExists };

/// A copy whose bytes are all written to a hidden temporary file beside its target; finishing
/// it flushes the file to disk, checks its size and gives it its name.
struct TPendingCopy {
    TPendingCopy();
    TPendingCopy(TPendingCopy&&) noexcept;
    TPendingCopy& operator=(TPendingCopy&&) noexcept;
    ~TPendingCopy();

    QString source;
    QString target;
    bool replace = false;
    qint64 size = 0;
    QFileDevice::Permissions permissions;
    std::unique_ptr<QTemporaryFile> temp;
};

/// Copies one regular file without ever leaving a half file under the final name: the
/// bytes go to a hidden temporary name in the target folder, are synced to disk and their
/// size checked, and only then is the file renamed to its name, which never replaces
/// anything. With `replace`, an existing target goes to the trash after the verified copy.
/// A stop request or a failure removes the temporary file.
class TFileCopy {
public:
    explicit TFileCopy(TCopyIo* io = nullptr);

    /// Percent done of the current file (0-100), after each block.
    std::function<void(int)> OnCopyProgress;

    CopyResult Execute(const QString& source, const QString& target, bool replace,
                       const std::atomic_bool& stop, QString& error);
    /// The first half of Execute: writes the bytes to the temporary file of `pending`.
    CopyResult Start(const QString& source, const QString& target, bool replace,
                     const std::atomic_bool& stop, QString& error, TPendingCopy& pending);
    /// The second half: flush, size check, trash of a replaced file, rename. Touches nothing
    /// but `pending`, so it may run on another thread.
    static CopyResult Finish(TPendingCopy& pending, QString& error);

private:
    CopyResult copyToTemporary(QFile& source, QFile& temp, qint64 size,
                               const std::atomic_bool& stop, QString& error);

    TCopyIo m_defaultIo;
    TCopyIo* m_io;
};

/// Finishes started copies on threads of its own, so the next files are copied while the disk
/// still writes the previous ones, and the flushes of several files are written together:
/// flushing each file before its rename then costs little more than one flush at the end.
class TCopyFinisher {
public:
    struct Finished {
        TPendingCopy copy;
        CopyResult result = CopyResult::Failed;
        QString error;
        int slot = 0; ///< the number given to queue()
        bool started = false;
    };

    /// At most `depth` copies wait at a time; queue() blocks while that many do.
    explicit TCopyFinisher(int depth = 8, int threads = 4);
    /// Finishes whatever is still queued.
    ~TCopyFinisher();

    void queue(TPendingCopy copy, int slot);
    /// The copies finished so far; with `all`, waits for every queued one.
    std::list<Finished> take(bool all);

private:
    void work();

    const size_t m_depth;
    const int m_threadCount;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::list<Finished> m_waiting; ///< queued or being finished
    std::list<Finished> m_finished;
    bool m_quit = false;
    std::vector<std::thread> m_threads;
};

} // namespace importing
