/*
 * Reads the deferred bytes of a frame body back from a file, and only while the file can be shown
 * to be unchanged. Each read reopens the file and compares its size and nanosecond modification
 * time with the recorded ones. It then reads the check bytes and the deferred bytes in one run and
 * accepts them only when the leading bytes still equal the stored check. One mutex guards every
 * mutable field. holdInMemory caches a copy that later reads return, and moveTo, restamp and
 * setPath update the place after this program rewrites or renames the file.
 */
#include "framefilebytes.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tags {

namespace {

/// Closes the descriptor on every way out.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Loops because pread may return fewer bytes than asked. It retries on EINTR and advances both the
// buffer and the offset, so a short read simply continues.
bool preadFully(int fd, char* data, qint64 length, qint64 offset) {
    while (length > 0) {
        const ssize_t n = ::pread(fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file came before `length` bytes, so the file is shorter than
        // expected and the read fails.
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        length -= n;
    }
    return true;
}

Status changedSinceRead(const QString& path) {
    return Status::error(ErrorCode::InvalidData,
                         QStringLiteral("The picture of \"%1\" cannot be read: the file changed "
                                        "since it was read. Read the file again.")
                             .arg(path));
}

} // namespace

TFrameFileBytes::TFrameFileBytes(QString path, qint64 fileSize, qint64 modifiedNs,
                                 qint64 checkOffset, QByteArray check, qint64 length)
    : m_path(std::move(path)), m_fileSize(fileSize), m_modifiedNs(modifiedNs),
      m_checkOffset(checkOffset), m_check(std::move(check)), m_length(length) {}

Status TFrameFileBytes::read(QByteArray& out) const {
    // The lock is held through readFromFile, so a concurrent moveTo or restamp cannot change the
    // place halfway through a read.
    const QMutexLocker lock(&m_mutex);
    if (m_isHeld) {
        out = m_held;
        return Status::success();
    }
    return readFromFile(out);
}

Status TFrameFileBytes::readFromFile(QByteArray& out) const {
    // fstat runs on this same descriptor, so the size and time checks describe the file that is
    // actually read, even if the path is replaced meanwhile.
    FileHandle file{::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0)
        return Status::error(ErrorCode::OpenFailed,
                             QStringLiteral("Cannot read the picture of \"%1\": %2")
                                 .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
    // Same unit as the constructor's modifiedNs: 1 s plus 5 ns gives 1000000005.
    const qint64 modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (st.st_size != m_fileSize || modifiedNs != m_modifiedNs)
        return changedSinceRead(m_path);
    // One read covers the check and the deferred bytes: a 12-byte check and 5000 deferred bytes
    // read 5012 bytes starting at m_checkOffset.
    QByteArray bytes(m_check.size() + m_length, Qt::Uninitialized);
    if (!preadFully(file.fd, bytes.data(), bytes.size(), m_checkOffset))
        return Status::error(ErrorCode::ReadFailed,
                             QStringLiteral("Cannot read the picture of \"%1\"").arg(m_path));
    // Size and time can match after an edit, so the frame header and picture head must still sit
    // at this offset.
    if (!bytes.startsWith(m_check))
        return changedSinceRead(m_path);
    out = bytes.sliced(m_check.size());
    return Status::success();
}

std::optional<TFrameFileBytes::Place> TFrameFileBytes::place() const {
    const QMutexLocker lock(&m_mutex);
    if (m_isHeld)
        return std::nullopt;
    // A held object yields nothing, so sameAs is false for it unless both sides are the same
    // object.
    return Place{m_path, m_fileSize, m_modifiedNs, m_checkOffset, m_check};
}

bool TFrameFileBytes::sameAs(const TFrameFileBytes& other) const {
    if (this == &other)
        return true;
    // One lock at a time: two threads comparing a with b and b with a must not wait on
    // each other.
    const std::optional<Place> mine = place();
    // m_length is const and is read without the lock.
    return mine && m_length == other.m_length && mine == other.place();
}

Status TFrameFileBytes::holdInMemory() {
    const QMutexLocker lock(&m_mutex);
    if (m_isHeld)
        return Status::success();
    // readFromFile assigns only on success, so after a failure nothing is held and later reads
    // keep going to the file.
    const Status status = readFromFile(m_held);
    m_isHeld = status.ok();
    return status;
}

void TFrameFileBytes::moveTo(qint64 checkOffset, QByteArray check) {
    const QMutexLocker lock(&m_mutex);
    m_checkOffset = checkOffset;
    m_check = std::move(check);
    // The next read goes to the file at the new offset and still checks size and time, so restamp
    // must also describe the rewritten file before that read.
    m_held.clear();
    m_isHeld = false;
}

void TFrameFileBytes::restamp(qint64 fileSize, qint64 modifiedNs) {
    const QMutexLocker lock(&m_mutex);
    m_fileSize = fileSize;
    m_modifiedNs = modifiedNs;
}

void TFrameFileBytes::setPath(const QString& path) {
    const QMutexLocker lock(&m_mutex);
    m_path = path;
}

} // namespace tags
