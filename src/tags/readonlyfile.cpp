/*
 * Reads a file through a raw POSIX descriptor and serves QIODevice reads mostly from memory.
 * openForReading opens and stats the file, then readEnds loads the head, for TagSized files the
 * bytes behind a large ID3v2 tag, and the tail, before the device is marked open. readData copies
 * from whichever held part covers the current position and preads the gaps between parts, and
 * heldBytes gives views into the head alone. The held parts never overlap, and each read from disk
 * adds to the byte count. close and the destructor both release the descriptor through
 * closeHandle.
 */
#include "readonlyfile.h"

#include <QFile>
#include <utility>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tags {

namespace {

// Wide mode holds this many bytes at each end; TagSized uses it nowhere.
constexpr qint64 kWideEnd = 64 * 1024;
/// The first read of an MPEG file: a small file's tag and first frames come whole.
constexpr qint64 kFirstRead = 16 * 1024;
/// Behind the ID3v2 tag: the first audio frames, a Xing header and the frame after it.
constexpr qint64 kAfterTag = 4 * 1024;
// TagSized keeps only this many bytes at the end of the file.
constexpr qint64 kTagSizedTail = 256;

/// The bytes an ID3v2 tag at the start of `head` takes (header, body, footer); 0 for none.
qint64 id3v2Extent(const QByteArray& head) {
    // A version byte of 0xFF is rejected, as is anything shorter than a 10-byte header.
    if (head.size() < 10 || !head.startsWith("ID3") || quint8(head[3]) == 0xFF)
        return 0;
    qint64 size = 0;
    // Bytes 6 to 9 each add 7 bits: 00 00 02 01 gives 2<<7 | 1 = 257, so the extent is 267, or 277
    // with a footer.
    for (int i = 6; i < 10; ++i)
        size = (size << 7) | (quint8(head[i]) & 0x7F);
    const bool footer = quint8(head[3]) >= 4 && (quint8(head[5]) & 0x10);
    return 10 + size + (footer ? 10 : 0);
}

} // namespace

ReadOnlyFile::ReadOnlyFile(QString path, Ends ends) : m_path(std::move(path)), m_ends(ends) {}

ReadOnlyFile::~ReadOnlyFile() {
    closeHandle();
}

void ReadOnlyFile::closeHandle() {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void ReadOnlyFile::close() {
    QIODevice::close();
    closeHandle();
}

bool ReadOnlyFile::openForReading() {
    // O_CLOEXEC keeps the descriptor out of child processes.
    m_fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // st starts zeroed, so when open or fstat fails S_ISDIR is false and the message comes from
    // errno.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        setErrorString(S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder")
                                           : QString::fromLocal8Bit(std::strerror(errno)));
        closeHandle();
        return false;
    }
    m_size = st.st_size;
    m_modifiedNs = qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    if (!readEnds()) {
        setErrorString(QString::fromLocal8Bit(std::strerror(errno)));
        closeHandle();
        return false;
    }
    // Unbuffered makes every read reach readData, which does its own serving from memory.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

bool ReadOnlyFile::readEnds() {
    const bool wide = m_ends == Ends::Wide;
    // The head is cut to the file size, so a short file is held whole and nothing is read past its
    // end.
    m_head.resize(qMin(m_size, wide ? kWideEnd : kFirstRead));
    if (!readFully(0, m_head.data(), m_head.size()))
        return false;
    if (!wide) {
        // Without a tag tagEnd is 0, and the head is then extended to 4 KiB when it is shorter.
        const qint64 tagEnd = qMin(m_size, id3v2Extent(m_head));
        const qint64 wanted = qMin(m_size, tagEnd + kAfterTag);
        const qint64 have = m_head.size();
        // Example with a 16384-byte head: a 15000-byte tag extends the head to 19096 bytes, a
        // 10000-byte tag needs nothing more, and a 500000-byte tag is skipped and bytes 500000 to
        // 504096 are read on their own.
        if (tagEnd <= have && wanted > have) {
            m_head.resize(wanted);
            if (!readFully(have, m_head.data() + have, wanted - have))
                return false;
        } else if (tagEnd > have) {
            // The tag's frames are read as its reader walks them: a cover is left alone.
            m_afterTagStart = tagEnd;
            m_afterTag.resize(wanted - tagEnd);
            if (!readFully(tagEnd, m_afterTag.data(), m_afterTag.size()))
                return false;
        }
    }
    // The tail never starts before the end of the head or of the after-tag bytes, so no byte is
    // held twice; a 10000-byte Wide file has its tail start at 10000 and so an empty tail.
    m_tailStart = qMax<qint64>(m_size - (wide ? kWideEnd : kTagSizedTail),
                               qMax(m_head.size(), m_afterTagStart + m_afterTag.size()));
    m_tail.resize(m_size - m_tailStart);
    return readFully(m_tailStart, m_tail.data(), m_tail.size());
}

bool ReadOnlyFile::readFully(qint64 offset, char* data, qint64 length) {
    while (length > 0) {
        // pread leaves the descriptor's offset alone, so these reads are independent of the
        // QIODevice position.
        const ssize_t n = ::pread(m_fd, data, size_t(length), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the file ended before `length` bytes, which counts as a failure.
        if (n <= 0)
            return false;
        data += n;
        offset += n;
        length -= n;
        // Only bytes actually taken from the file are counted; bytes served from memory are not.
        m_bytesRead += n;
    }
    return true;
}

qint64 ReadOnlyFile::readData(char* data, qint64 maxSize) {
    const qint64 offset = pos();
    // Reads are cut at the file end; at or past it, 0 is returned.
    const qint64 length = qMin(maxSize, m_size - offset);
    if (length <= 0)
        return 0;
    // An empty after-tag part starts at 0 with size 0, so it never serves a byte and never limits
    // a file read.
    const std::pair<qint64, const QByteArray*> held[] = {
        {0, &m_head}, {m_afterTagStart, &m_afterTag}, {m_tailStart, &m_tail}};
    // Piece by piece: from a held part where one holds the next byte, else from the file up
    // to the next held part.
    qint64 done = 0;
    while (done < length) {
        const qint64 at = offset + done;
        qint64 fileEnd = offset + length;
        bool served = false;
        for (const auto& [start, bytes] : held) {
            const qint64 end = start + bytes->size();
            if (at >= start && at < end) {
                const qint64 count = qMin(length - done, end - at);
                std::memcpy(data + done, bytes->constData() + (at - start), size_t(count));
                done += count;
                served = true;
                break;
            }
            // A file read stops where the next non-empty held part begins: with the head ending at
            // 16384 and the tail starting at 99744, reading 100 bytes from 99700 preads 44 and
            // copies 56 from the tail.
            if (start > at && !bytes->isEmpty())
                fileEnd = qMin(fileEnd, start);
        }
        if (served)
            continue;
        if (!readFully(at, data + done, fileEnd - at))
            return -1;
        done += fileEnd - at;
    }
    return length;
}

QByteArrayView ReadOnlyFile::heldBytes(qint64 offset, qint64 length) const {
    // Only the head is looked at, so bytes held in the after-tag part or the tail give an empty
    // view.
    length = qMin(length, m_size - offset);
    if (offset < 0 || length <= 0 || offset + length > m_head.size())
        return {};
    return QByteArrayView(m_head).sliced(offset, length);
}

Status openForReading(ReadOnlyFile& file) {
    if (file.openForReading())
        return Status::success();
    const QString& path = file.fileName();
    // The file's existence is checked only after a failure, to tell NotFound from OpenFailed.
    if (!QFile::exists(path))
        return Status::error(ErrorCode::NotFound,
                             QStringLiteral("File not found: \"%1\"").arg(path));
    return Status::error(ErrorCode::OpenFailed,
                         QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
}

} // namespace tags
