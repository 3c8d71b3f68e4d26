/*
 * Low-level file helpers for tag work: bounded reads at an offset, replacing a byte range of a
 * file, moving a file without overwriting, setting the modification time and telling whether a
 * path lies on a network file system. replaceRange opens the file once and chooses overwriting in
 * place, truncating, appending or a full rewrite through QSaveFile, depending on how the new
 * length and position compare with the file. moveFileNoReplace tries renameat2 with
 * RENAME_NOREPLACE and falls back, by errno, to a two-step rename, copy-link-remove, a hard link
 * or a checked rename. The calls rely on Linux and glibc (renameat2, statfs, utimensat, mallopt).
 * Network answers are cached per device under a mutex.
 */
#include "fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace tags {

namespace {

// 1 MiB, the size of each read when unchanged parts are copied during a rewrite.
constexpr qint64 kCopyBlock = 1 << 20;

Status writeError(const QString& path, const QString& why) {
    return Status::error(ErrorCode::WriteFailed,
                         QStringLiteral("Cannot write \"%1\": %2").arg(path, why));
}

// An empty read before length is reached (end of file or error) or a short write gives false; a
// zero length gives true after the seek.
bool copyRange(QFile& from, QIODevice& to, qint64 offset, qint64 length) {
    if (!from.seek(offset))
        return false;
    while (length > 0) {
        const QByteArray block = from.read(qMin(length, kCopyBlock));
        if (block.isEmpty() || to.write(block) != block.size())
            return false;
        length -= block.size();
    }
    return true;
}

Status writeInPlace(QFile& file, qint64 offset, QByteArrayView data) {
    // The flush makes write errors surface here rather than at close.
    if (!file.seek(offset) || file.write(data.data(), data.size()) != data.size() || !file.flush())
        return writeError(file.fileName(), file.errorString());
    return Status::success();
}

Status appendAtEnd(QFile& file, qint64 size, QByteArrayView data) {
    Status status = writeInPlace(file, size, data);
    // On failure the file is truncated back to its old size so that no partly appended bytes
    // remain.
    if (!status)
        file.resize(size); // leave the file as it was
    return status;
}

Status rewriteThroughTemporaryFile(QFile& original, qint64 size, qint64 offset, qint64 oldLength,
                                   QByteArrayView data) {
    const QString path = original.fileName();
    // QSaveFile writes a temporary file beside the target and replaces the target only at commit,
    // so a failure leaves the original intact; without the direct-write fallback, open fails
    // rather than writing straight into the original when no temporary can be made.
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return writeError(path, out.errorString());
    // With size 1000, offset 10, oldLength 100 and 50 bytes of data, 10 bytes are copied, 50
    // written and 890 copied from offset 110, giving 950 bytes.
    const qint64 tail = offset + oldLength;
    const bool copied = copyRange(original, out, 0, offset) &&
                        out.write(data.data(), data.size()) == data.size() &&
                        copyRange(original, out, tail, size - tail);
    if (!copied) {
        // The error text comes from whichever side failed.
        const QString why =
            out.error() != QFileDevice::NoError ? out.errorString() : original.errorString();
        out.cancelWriting();
        return writeError(path, why);
    }
    // The original is closed before commit puts the new file in its place.
    original.close();
    if (!out.commit())
        return writeError(path, out.errorString());
    return Status::success();
}

} // namespace

QByteArray readAt(QIODevice& device, qint64 offset, qint64 length) {
    // Gives nothing for a negative offset, a non-positive length, an offset at or past the end or
    // a failed seek; the length is clipped at the end, so 10 bytes from offset 95 of 100 give 5.
    if (offset < 0 || length <= 0 || offset >= device.size() || !device.seek(offset))
        return {};
    return device.read(qMin(length, device.size() - offset));
}

void keepFreedBuffersForReuse() {
    // With glibc, freed memory at the heap top is kept until it exceeds 64 MiB, and blocks below
    // 16 MiB come from the heap rather than their own mapping, so large buffers freed and
    // allocated again reuse memory.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 16 * 1024 * 1024);
}

Status replaceRange(const QString& path, qint64 offset, qint64 oldLength, QByteArrayView data) {
    QFile file(path);
    if (!file.exists())
        return Status::error(ErrorCode::NotFound,
                             QStringLiteral("File not found: \"%1\"").arg(path));
    if (!file.open(QIODevice::ReadWrite))
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("Cannot open \"%1\" for writing: %2").arg(path, file.errorString()));
    const qint64 size = file.size();
    // The range must lie inside the file; an offset equal to the size with oldLength 0 is allowed
    // and means an append.
    if (offset < 0 || oldLength < 0 || offset + oldLength > size)
        return Status::error(ErrorCode::InvalidData,
                             QStringLiteral("Range outside the file \"%1\"").arg(path));

    // Equal lengths, including both zero, overwrite in place without changing the size.
    if (data.size() == oldLength)
        return writeInPlace(file, offset, data);
    // Removing a range that reaches the end is a truncation; any other length change in the middle
    // falls through to the full rewrite.
    if (offset + oldLength == size && data.isEmpty())
        return file.resize(offset) ? Status::success() : writeError(path, file.errorString());
    if (oldLength == 0 && offset == size)
        return appendAtEnd(file, size, data);
    return rewriteThroughTemporaryFile(file, size, offset, oldLength, data);
}

namespace {

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

Status moveError(const QString& from, const QString& to, const QString& why) {
    return Status::error(ErrorCode::WriteFailed,
                         QStringLiteral("Cannot move \"%1\" to \"%2\": %3").arg(from, to, why));
}

// True when both names resolve to the same device and inode, which also holds for names differing
// only in letter case on a file system that ignores case; a failed stat on either gives false.
bool sameFile(const QByteArray& a, const QByteArray& b) {
    struct stat sa {
    }, sb{};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/// Across file systems: copy to a temporary file beside the target, link it to the target
/// name (which fails when the name exists), then remove the source.
Status copyThenRemove(const QString& from, const QString& to) {
    // The temporary file sits in the target's folder so that the hard link below stays on one file
    // system.
    QTemporaryFile temp(QFileInfo(to).absolutePath() + QStringLiteral("/.varlo-move-XXXXXX"));
    QFile source(from);
    if (!temp.open() || !source.open(QIODevice::ReadOnly))
        return moveError(from, to, temp.isOpen() ? source.errorString() : temp.errorString());
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() || temp.write(block) != block.size())
            return moveError(from, to, temp.errorString());
    }
    if (!temp.flush() || ::fsync(temp.handle()) != 0)
        return moveError(from, to, temp.errorString());
    temp.setPermissions(source.permissions());
    // The link gives the copied data the target name and fails with EEXIST if that name exists;
    // QTemporaryFile removes its own name on destruction by default, leaving only the target.
    if (::link(nativePath(temp.fileName()).constData(), nativePath(to).constData()) != 0)
        return moveError(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    // If the source cannot be removed, the target is removed again so that the file keeps a single
    // name.
    if (!source.remove()) {
        QFile::remove(to);
        return moveError(from, to, source.errorString());
    }
    return Status::success();
}

} // namespace

Status moveFileNoReplace(const QString& from, const QString& to) {
    const QByteArray src = nativePath(from);
    const QByteArray dst = nativePath(to);
    // Identical strings succeed without touching the file system; different spellings of one file
    // go through renameat2.
    if (from == to)
        return Status::success();
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return Status::success();
    const int error = errno;
    if (error == EEXIST && sameFile(src, dst)) {
        // Only the letter case differs on a file system that ignores it.
        const QByteArray step = dst + ".varlo-rename";
        if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, step.constData(), RENAME_NOREPLACE) ==
                0 &&
            ::renameat2(AT_FDCWD, step.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) ==
                0)
            return Status::success();
        return moveError(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (error == EEXIST)
        return moveError(from, to, QStringLiteral("a file of that name already exists"));
    // Across file systems rename cannot work, so the data is copied.
    if (error == EXDEV)
        return copyThenRemove(from, to);
    if (error == EINVAL || error == ENOSYS) {
        // Some file systems (older NFS, some FUSE mounts) refuse RENAME_NOREPLACE; a hard link
        // fails on an existing name just the same.
        if (::link(src.constData(), dst.constData()) == 0) {
            ::unlink(src.constData());
            return Status::success();
        }
        // A failed link with EEXIST means the name is taken; other link errors fall through to the
        // checked rename.
        if (errno == EEXIST)
            return moveError(from, to, QStringLiteral("a file of that name already exists"));
        // Without hard links either (FAT): check, then rename; only a file appearing in
        // between could still be replaced.
        struct stat existing {};
        // lstat counts even a dangling symbolic link as an existing name.
        if (::lstat(dst.constData(), &existing) == 0)
            return moveError(from, to, QStringLiteral("a file of that name already exists"));
        if (::rename(src.constData(), dst.constData()) == 0)
            return Status::success();
        return moveError(from, to, QString::fromLocal8Bit(std::strerror(errno)));
    }
    return moveError(from, to, QString::fromLocal8Bit(std::strerror(error)));
}

Status setModificationTime(const QString& path, qint64 modifiedNs) {
    // UTIME_OMIT leaves the access time unchanged, and modifiedNs is split into seconds and
    // nanoseconds, so 5'250'000'000 becomes 5 s and 250'000'000 ns; flag 0 follows symbolic links.
    const struct timespec times[2] = {
        {0, UTIME_OMIT}, {time_t(modifiedNs / 1'000'000'000), long(modifiedNs % 1'000'000'000)}};
    if (::utimensat(AT_FDCWD, nativePath(path).constData(), times, 0) != 0)
        return writeError(path, QString::fromLocal8Bit(std::strerror(errno)));
    return Status::success();
}

bool isOnNetworkFileSystem(const QString& path) {
    // One statfs() per call: the mount table is parsed only for FUSE mounts, whose
    // subtype (sshfs, ...) tells whether they are remote.
    struct statfs fs {};
    // statfs runs on the containing folder, and a failure counts as not on a network.
    if (statfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x6969UL:     // NFS
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x01021997UL: // 9P
    case 0x5346414FUL: // AFS
    case 0x00C36400UL: // Ceph
    case 0x73757245UL: // Coda
    case 0x564CUL:     // NCP
        return true;
    case 0x65735546UL: { // FUSE
        // For FUSE the subtype comes from the mount table and is matched as a substring against
        // the listed remote names; every other FUSE mount counts as local.
        const QByteArray type = QStorageInfo(QFileInfo(path).absolutePath()).fileSystemType();
        return type.contains("sshfs") || type.contains("davfs") || type.contains("gluster") ||
               type.contains("s3fs") || type.contains("rclone");
    }
    default:
        return false;
    }
}

bool isOnNetworkFileSystem(const QString& path, quint64 device) {
    // The first answer per device is kept for the rest of the process, so later paths on that
    // device skip statfs; the mutex lets threads share the table.
    static QMutex mutex;
    static QHash<quint64, bool> answers;
    QMutexLocker lock(&mutex);
    const auto known = answers.constFind(device);
    if (known != answers.constEnd())
        return *known;
    return answers[device] = isOnNetworkFileSystem(path);
}

} // namespace tags
