#include "filecopier.h"

#include "operations/trash.h"
#include "tags/fileio.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace importing {

namespace {

constexpr qint64 kBlockSize = 1 << 20;

int percentOf(qint64 done, qint64 size) {
    return size <= 0 ? 100 : int(done * 100 / size);
}

} // namespace

qint64 TCopyIo::read(QFile& source, char* data, qint64 size) {
    return source.read(data, size);
}

qint64 TCopyIo::write(QFile& target, const char* data, qint64 size) {
    return target.write(data, size);
}

TFileCopy::TFileCopy(TCopyIo* io) : m_io(io ? io : &m_defaultIo) {}

CopyResult TFileCopy::copyToTemporary(QFile& source, QFile& temp, qint64 size,
                                      const std::atomic_bool& stop, QString& error) {
    QByteArray block(kBlockSize, Qt::Uninitialized);
    qint64 done = 0;
    if (OnCopyProgress)
        OnCopyProgress(0);
    for (;;) {
        if (stop)
            return CopyResult::Stopped;
        const qint64 got = m_io->read(source, block.data(), block.size());
        if (got < 0) {
            error = QStringLiteral("cannot read: %1").arg(source.errorString());
            return CopyResult::Failed;
        }
        if (got == 0)
            break;
        if (m_io->write(temp, block.constData(), got) != got || !temp.flush()) {
            error = QStringLiteral("cannot write: %1").arg(temp.errorString());
            return CopyResult::Failed;
        }
        // Start writing this block to the disk now, so that the fsync before the rename waits
        // for the last block only, not for the whole file.
        ::sync_file_range(temp.handle(), done, got, SYNC_FILE_RANGE_WRITE);
        done += got;
        if (OnCopyProgress)
            OnCopyProgress(qMin(100, percentOf(done, size)));
    }
    if (!temp.flush() || ::fsync(temp.handle()) != 0) {
        error = QStringLiteral("cannot write: %1").arg(temp.errorString());
        return CopyResult::Failed;
    }
    if (done != size || temp.size() != size) {
        error = QStringLiteral("the copy has %1 bytes instead of %2").arg(temp.size()).arg(size);
        return CopyResult::Failed;
    }
    if (OnCopyProgress)
        OnCopyProgress(100);
    return CopyResult::Copied;
}

CopyResult TFileCopy::Execute(const QString& source, const QString& target, bool replace,
                              const std::atomic_bool& stop, QString& error) {
    struct stat info {};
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
    QTemporaryFile temp(targetInfo.absolutePath() + QStringLiteral("/.") + targetInfo.fileName() +
                        QStringLiteral(".varlo-import-XXXXXX"));
    if (!temp.open()) {
        error = QStringLiteral("cannot write: %1").arg(temp.errorString());
        return CopyResult::Failed;
    }
    if (const CopyResult copied = copyToTemporary(in, temp, qint64(info.st_size), stop, error);
        copied != CopyResult::Copied)
        return copied;
    temp.setPermissions(in.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    if (replace && QFileInfo::exists(target)) {
        if (!operations::moveToTrash({target}).isEmpty()) {
            error = QStringLiteral("the old file cannot be moved to the trash");
            return CopyResult::Failed;
        }
    }
    if (const tags::Status moved = tags::moveFileNoReplace(temp.fileName(), target); !moved) {
        error = moved.message();
        return QFileInfo::exists(target) ? CopyResult::TargetExists : CopyResult::Failed;
    }
    temp.setAutoRemove(false);
    return CopyResult::Copied;
}

} // namespace importing
