// Writing an audio object back to its file, and the file operations that go with it.
#include "audiofile.h"

#include "fileio.h"
#include "id3v2file.h"
#include "mpegstream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tags {

namespace {

// Gives NotFound for a missing file and success when it is already writable; owner write
// permission is added only when clearReadOnly is set, otherwise the result is WriteFailed.
Status makeWritable(const QString& path, bool clearReadOnly) {
    QFile file(path);
    if (!file.exists())
        return Status::error(ErrorCode::NotFound,
                             QStringLiteral("File not found: \"%1\"").arg(path));
    if (QFileInfo(path).isWritable())
        return Status::success();
    if (!clearReadOnly)
        return Status::error(ErrorCode::WriteFailed,
                             QStringLiteral("\"%1\" is read-only").arg(path));
    if (!file.setPermissions(file.permissions() | QFileDevice::WriteOwner))
        return Status::error(
            ErrorCode::WriteFailed,
            QStringLiteral("Cannot make \"%1\" writable: %2").arg(path, file.errorString()));
    return Status::success();
}

} // namespace

Status TMP3::SaveTags() {
    const QString path = m_filePath;
    Status status = makeWritable(path, m_options.clearReadOnly);
    // The tags at the file's end are written first: pictures left in the file must be read
    // while it is still the file they were read from.
    if (status && MP3() && m_id3v2.modified)
        if (Status held = m_id3v2.holdBytesInFile(); !held)
            return held;
    // A failure of holdBytesInFile returns before anything is written and without restoring the
    // date; any later failure still reaches the date restore below.
    if (status) {
        if (m_wma)
            status = m_wmaTag.WriteWmaFile(path);
        else if (m_ogg)
            status = m_oggTag->WriteOggFile(path);
        else if (!m_wav) // a WAV file carries no tag: saving it is only its rename
            status = WriteID3v1();
        // For MP3 the ID3v2 tag is written after ID3v1, and only when that first write succeeded.
        if (status && MP3())
            status = WriteID3v2();
    }
    // The saved date is put back even after a failed write, provided the file still exists.
    if (m_options.retainFileDate && m_stamp.isValid() && QFileInfo::exists(path))
        setModificationTime(path, m_stamp.modifiedNs);
    if (status) {
        m_id3v2.followFile(path);
        // After success the stamp is read anew. With retainFileDate the old time goes back into
        // the stamp, since setModificationTime restored it on disk; otherwise m_dateTime takes the
        // new modification time.
        const qint64 modifiedNs = m_stamp.modifiedNs;
        m_stamp = FileStamp::of(path);
        if (!m_options.retainFileDate)
            m_dateTime = QFileInfo(path).lastModified();
        else
            m_stamp.modifiedNs = modifiedNs;
        if (m_cache)
            m_cache->updateEntry(*this);
    }
    return status;
}

Status TMP3::WriteID3v1() {
    // An APE tag that was on disk (m_apeSize) but is no longer held (m_ape false) is cut first, so
    // the ID3v1 position is measured on the shortened file.
    if (!m_ape && m_apeSize > 0) {
        if (Status removed = TAPEtag::remove(m_filePath); !removed)
            return removed;
        m_apeSize = 0;
    }
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("Cannot open \"%1\": %2").arg(m_filePath, file.errorString()));
    const qint64 size = file.size();
    // readAt returns nothing for a negative offset, so a file shorter than a block never matches
    // "TAG".
    const bool hasTag =
        readAt(file, size - ID3v1Block::kSize, 3) == "TAG" && size >= ID3v1Block::kSize;
    const QByteArray current =
        hasTag ? readAt(file, size - ID3v1Block::kSize, ID3v1Block::kSize) : QByteArray();
    file.close();
    // An existing block is replaced where it lies; otherwise the new block goes at the end.
    const qint64 position = hasTag ? size - ID3v1Block::kSize : size;
    if (m_tag) {
        const QByteArray block = m_id3v1.withMarker();
        if (block == current)
            return Status::success(); // unchanged: the file is not touched
        // Equal lengths make replaceRange overwrite in place, and a zero old length at the end
        // makes it append.
        return replaceRange(m_filePath, position, hasTag ? ID3v1Block::kSize : 0, block);
    }
    // Without m_tag an existing block is cut off by truncation, and a file without one is left
    // untouched.
    return hasTag ? replaceRange(m_filePath, position, ID3v1Block::kSize, {}) : Status::success();
}

Status TMP3::WriteID3v2() {
    return writeID3v2(m_filePath, m_id3v2, m_options.id3);
}

Status TMP3::MoveToNewFileDir() {
    // Trailing slashes are stripped except for a lone "/", so "/music//" becomes "/music"; the
    // separator is then added back once.
    QString folder = m_newFileDir;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    const QString extension = Extension();
    const QString target = folder + QLatin1Char('/') + m_fileName +
                           (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    // When the target equals the current path, success is returned without creating the folder.
    if (target == m_filePath)
        return Status::success();
    if (!QDir().mkpath(folder))
        return Status::error(ErrorCode::WriteFailed,
                             QStringLiteral("Cannot create the folder \"%1\"").arg(folder));
    // moveFileNoReplace refuses an existing target, so no other file of that name is overwritten;
    // the stored path changes only after the move succeeds.
    if (Status moved = moveFileNoReplace(m_filePath, target); !moved)
        return moved;
    m_filePath = target;
    m_id3v2.followRename(target);
    if (m_cache)
        m_cache->updateEntry(*this);
    return Status::success();
}

Status TMP3::Revert() {
    const Status status = LoadFromFile();
    const QFileInfo info(m_filePath);
    // The folder and base name are reset from the path just loaded, with a trailing slash that
    // MoveToNewFileDir strips again. The change flags are cleared even when the reload fails.
    m_newFileDir = info.absolutePath() + QLatin1Char('/');
    m_fileName = info.completeBaseName();
    m_changed = false;
    m_id3v2.modified = false;
    return status;
}

Status TMP3::RepairBrokenHeader() {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("Cannot open \"%1\": %2").arg(m_filePath, file.errorString()));
    // The tag stays; only what lies between it and the first real frame goes.
    const qint64 tagEnd = id3v2RegionSize(file);
    // Analysis runs from the end of the ID3v2 region to the end of the file with default options,
    // so trailing tags do not limit it.
    const mpeg::StreamInfo info = mpeg::analyse(file, tagEnd, file.size(), {});
    file.close();
    if (info.offs < 0)
        return Status::error(ErrorCode::InvalidData,
                             QStringLiteral("No MPEG audio found in \"%1\"").arg(m_filePath));
    // A first frame directly behind the tag leaves nothing to cut, which is reported as an error.
    if (info.offs == tagEnd)
        return Status::error(ErrorCode::InvalidData,
                             QStringLiteral("Nothing to repair in \"%1\"").arg(m_filePath));
    // The bytes from the tag's end to the first frame are removed, and Revert reloads so that the
    // stream offsets match the shortened file.
    if (Status cut = replaceRange(m_filePath, tagEnd, info.offs - tagEnd, {}); !cut)
        return cut;
    return Revert();
}

} // namespace tags
