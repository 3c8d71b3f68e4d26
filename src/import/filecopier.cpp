/*
 * Copies a regular file into a hidden temporary file beside its target, block by block, then
 * flushes it, checks its size and moves it to its final name, trashing an existing target first
 * when asked. TCopyIo moves each block. TFileCopy::Start runs the block loop and fills a
 * TPendingCopy, Finish completes that copy, and Execute runs both in turn. TCopyFinisher runs
 * Finish on its own threads: queue() hands copies in, workers move them from a waiting list to a
 * finished list under one mutex, and take() hands the results back.
 */
#include "filecopier.h"

#include "operations/trash.h"
#include "tags/fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace importing {

namespace {

// One mebibyte (1,048,576 bytes) per block; each block means one stop check and one progress
// report.
constexpr qint64 kBlockSize = 1 << 20;

// Integer percent: 3 MiB done of 4 MiB gives 75. A size of zero or less counts as complete, so
// there is never a division by zero.
int percentOf(qint64 done, qint64 size) {
    return size <= 0 ? 100 : int(done * 100 / size);
}

} // namespace

// Both descriptors are used at their current offsets, which the kernel advances, so each call
// continues where the last stopped. The source is never read through QFile, so no QFile buffer
// runs ahead of its descriptor.
qint64 TCopyIo::copyBlock(QFile& source, QFile& target, qint64 size, QByteArray& buffer,
                          QString& error) {
    // The kernel copies between the page caches without bringing the bytes up to us.
    const ssize_t copied =
        ::copy_file_range(source.handle(), nullptr, target.handle(), nullptr, size_t(size), 0);
    if (copied >= 0)
        return copied;
    // Only errors meaning the kernel cannot copy between these two files fall back to read and
    // write; any other error ends the copy.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        error = QStringLiteral("cannot copy: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    buffer.resize(size);
    const ssize_t got = ::read(source.handle(), buffer.data(), size_t(size));
    if (got < 0) {
        error = QStringLiteral("cannot read: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return -1;
    }
    // The flush moves the QFile buffer to the descriptor, so a later copy_file_range block lands
    // after these bytes.
    if (got > 0 && (target.write(buffer.constData(), got) != got || !target.flush())) {
        error = QStringLiteral("cannot write: %1").arg(target.errorString());
        return -1;
    }
    return got;
}

TFileCopy::TFileCopy(TCopyIo* io) : m_io(io ? io : &m_defaultIo) {}

CopyResult TFileCopy::copyToTemporary(QFile& source, QFile& temp, qint64 size,
                                      const std::atomic_bool& stop, QString& error) {
    QByteArray buffer;
    qint64 done = 0;
    if (OnCopyProgress)
        OnCopyProgress(0);
    // Stop is checked before every block, so a request takes effect within one block and returns
    // Stopped.
    for (;;) {
        if (stop)
            return CopyResult::Stopped;
        const qint64 got = m_io->copyBlock(source, temp, kBlockSize, buffer, error);
        if (got < 0)
            return CopyResult::Failed;
        if (got == 0)
            break;
        // Start writing this block to the disk now, so that the fsync before the rename waits
        // for the last block only, not for the whole file.
        ::sync_file_range(temp.handle(), done, got, SYNC_FILE_RANGE_WRITE);
        done += got;
        if (OnCopyProgress)
            OnCopyProgress(qMin(100, percentOf(done, size)));
    }
    // The loop reads to the end of the source, so this catches a file that changed size after
    // stat: one of 5 MiB cut to 4 MiB fails here.
    if (done != size) {
        error = QStringLiteral("read %1 bytes instead of %2").arg(done).arg(size);
        return CopyResult::Failed;
    }
    if (OnCopyProgress)
        OnCopyProgress(100);
    return CopyResult::Copied;
}

CopyResult TFileCopy::Execute(const QString& source, const QString& target, bool replace,
                              const std::atomic_bool& stop, QString& error) {
    TPendingCopy pending;
    const CopyResult started = Start(source, target, replace, stop, error, pending);
    return started == CopyResult::Copied ? Finish(pending, error) : started;
}

CopyResult TFileCopy::Start(const QString& source, const QString& target, bool replace,
                            const std::atomic_bool& stop, QString& error, TPendingCopy& pending) {
    struct stat info {};
    // stat follows symlinks, so a link to a regular file is copied as that file; folders and
    // devices fail.
    if (::stat(QFile::encodeName(source).constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        error = QStringLiteral("not a regular file");
        return CopyResult::Failed;
    }
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read: %1").arg(in.errorString());
        return CopyResult::Failed;
    }
    const QFileInfo targetInfo(target);
    // The temporary file sits in the target's own folder, so the final move stays on one
    // filesystem. QTemporaryFile removes it when destroyed unless told otherwise, which is how
    // every early return discards it.
    auto temp = std::make_unique<QTemporaryFile>(targetInfo.absolutePath() + QStringLiteral("/.") +
                                                 targetInfo.fileName() +
                                                 QStringLiteral(".varlo-import-XXXXXX"));
    if (!temp->open()) {
        error = QStringLiteral("cannot write: %1").arg(temp->errorString());
        return CopyResult::Failed;
    }
    if (const CopyResult copied = copyToTemporary(in, *temp, qint64(info.st_size), stop, error);
        copied != CopyResult::Copied)
        return copied;
    // pending is filled only once every byte is written.
    pending.source = source;
    pending.target = target;
    pending.replace = replace;
    pending.size = qint64(info.st_size);
    pending.permissions = in.permissions();
    pending.temp = std::move(temp);
    return CopyResult::Copied;
}

CopyResult TFileCopy::Finish(TPendingCopy& pending, QString& error) {
    QTemporaryFile& temp = *pending.temp;
    // The bytes must be on disk before the rename, so the final name never points at data a crash
    // could lose.
    if (!temp.flush() || ::fsync(temp.handle()) != 0) {
        error = QStringLiteral("cannot write: %1").arg(temp.errorString());
        return CopyResult::Failed;
    }
    if (temp.size() != pending.size) {
        error = QStringLiteral("the copy has %1 bytes instead of %2")
                    .arg(temp.size())
                    .arg(pending.size);
        return CopyResult::Failed;
    }
    // Source permissions, plus owner read and write so the owner can always open the imported
    // file.
    temp.setPermissions(pending.permissions | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    const QString& target = pending.target;
    // The old file is trashed only after the copy is verified, so any failure above leaves it in
    // place.
    if (pending.replace && QFileInfo::exists(target)) {
        if (!operations::moveToTrash({target}).isEmpty()) {
            error = QStringLiteral("the old file cannot be moved to the trash");
            return CopyResult::Failed;
        }
    }
    if (const tags::Status moved = tags::moveFileNoReplace(temp.fileName(), target); !moved) {
        error = moved.message();
        // A failed move with the target now present means another file took the name meanwhile.
        return QFileInfo::exists(target) ? CopyResult::TargetExists : CopyResult::Failed;
    }
    // The file has its final name; this keeps destroying pending from removing it.
    temp.setAutoRemove(false);
    return CopyResult::Copied;
}

// Defined here, where QTemporaryFile is a complete type, as the unique_ptr member needs it to be
// moved or destroyed.
TPendingCopy::TPendingCopy() = default;
TPendingCopy::TPendingCopy(TPendingCopy&&) noexcept = default;
TPendingCopy& TPendingCopy::operator=(TPendingCopy&&) noexcept = default;
TPendingCopy::~TPendingCopy() = default;

// Clamped to at least 1: depth 0 would block queue() forever, and no threads would finish nothing.
TCopyFinisher::TCopyFinisher(int depth, int threads)
    : m_depth(size_t(qMax(1, depth))), m_threadCount(qMax(1, threads)) {}

// Workers keep taking unstarted jobs after m_quit is set, so the joins wait until every queued
// copy is finished.
TCopyFinisher::~TCopyFinisher() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_changed.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
}

void TCopyFinisher::queue(TPendingCopy copy, int slot) {
    std::unique_lock lock(m_mutex);
    // Threads start on the first queue, so a finisher that never gets a copy starts none.
    if (m_threads.empty())
        for (int i = 0; i < m_threadCount; ++i)
            m_threads.emplace_back([this] { work(); });
    // m_waiting holds waiting and running jobs alike; with depth 8 the ninth call blocks until a
    // worker moves one out.
    m_changed.wait(lock, [this] { return m_waiting.size() < m_depth; });
    m_waiting.push_back({std::move(copy), CopyResult::Failed, {}, slot});
    m_changed.notify_all();
}

std::list<TCopyFinisher::Finished> TCopyFinisher::take(bool all) {
    std::unique_lock lock(m_mutex);
    if (all)
        m_changed.wait(lock, [this] { return m_waiting.empty(); });
    return std::exchange(m_finished, {});
}

void TCopyFinisher::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        auto next = m_waiting.end();
        // Finds the oldest unstarted job; next stays at end only when none is left and m_quit is
        // set.
        m_changed.wait(lock, [&] {
            next = std::find_if(m_waiting.begin(), m_waiting.end(),
                                [](const Finished& job) { return !job.started; });
            return next != m_waiting.end() || m_quit;
        });
        if (next == m_waiting.end())
            return;
        // Marked before unlocking so no other worker takes the same job.
        next->started = true;
        lock.unlock();
        // A list keeps its elements in place while others come and go.
        next->result = TFileCopy::Finish(next->copy, next->error);
        lock.lock();
        // Moves the node itself, then wakes queue() waiting for room and take(true) waiting for an
        // empty list.
        m_finished.splice(m_finished.end(), m_waiting, next);
        m_changed.notify_all();
    }
}

} // namespace importing
