#include "id3v2file.h"

#include "bytecursor.h"
#include "fileio.h"
#include "id3framereader.h"
#include "id3frametables.h"
#include "oldid3v2.h"
#include "readonlyfile.h"

#include <QFile>
#include <optional>

namespace tags {

namespace {

constexpr int kHeaderSize = 10;
constexpr quint16 kTagUnsync = 0x80;
constexpr quint16 kTagExtendedHeader = 0x40; ///< ID3v2.3; compression in ID3v2.2
constexpr quint16 kTagFooter = 0x10;
/// How much of a picture frame is read to find where its picture bytes start.
constexpr qint64 kPictureProbe = 1024;

/// The tag found at the start of a device: its header values and the bytes it takes.
struct TagRegion {
    bool present = false;
    TID3v2 header;
    qint64 size = 0;
};

TagRegion findRegion(QIODevice& device) {
    TagRegion region;
    region.present = region.header.ParseHeader(readAt(device, 0, kHeaderSize));
    if (region.present) {
        const bool footer = region.header.version == 4 && (region.header.flags & kTagFooter);
        const qint64 wanted = kHeaderSize + region.header.storedSize + (footer ? kHeaderSize : 0);
        region.size = qMin(wanted, device.size());
    }
    return region;
}

/// Reads the body of a large ID3v2.2/2.3 tag stored plainly into `storage` frame by frame,
/// leaving out the picture bytes the frame reader leaves in the file: those bytes of `storage`
/// stay unset, and the reader, which decides by the same PictureHeldPartLength, never looks at
/// them. False when the tag is of another kind, or on a read error.
bool readBodyLeavingPictures(QIODevice& device, const TID3v2& header, QByteArray& storage) {
    const int version = header.version;
    if ((version != 2 && version != 3) || (header.flags & (kTagUnsync | kTagExtendedHeader)))
        return false;
    const qint64 length = qMin(header.storedSize, device.size() - kHeaderSize);
    storage = QByteArray(length, Qt::Uninitialized);
    const auto fetch = [&](qint64 at, qint64 count) {
        count = qMin(count, length - at);
        return count <= 0 ||
               (device.seek(kHeaderSize + at) && device.read(storage.data() + at, count) == count);
    };
    const int idLength = version == 2 ? 3 : 4;
    const int frameHeaderSize = version == 2 ? 6 : 10;
    qint64 pos = 0;
    // The reader's own stops: padding, a frame header that is not one, a size out of range.
    while (pos < length) {
        if (!fetch(pos, frameHeaderSize))
            return false;
        const QByteArrayView bytes(storage);
        if (bytes[pos] == '\0' || length - pos < frameHeaderSize ||
            !IsValidFrameId(bytes.sliced(pos, idLength), idLength))
            break;
        TBuf frameHeader(bytes.sliced(pos + idLength, frameHeaderSize - idLength));
        const qint64 size = qint64(frameHeader.ReadBE(version == 2 ? 3 : 4));
        const quint16 flags = version == 2 ? 0 : quint16(frameHeader.ReadBE(2));
        if (size >= (qint64(1) << 31))
            break;
        const qint64 start = pos + frameHeaderSize;
        pos = start + size;
        const qint64 probe = qMin(size, kPictureProbe);
        if (probe < size && pos <= length && fetch(start, probe) &&
            PictureHeldPartLength(bytes.sliced(start - frameHeaderSize, idLength), flags, version,
                                  bytes.sliced(start, probe), size) >= 0)
            continue;
        if (!fetch(start, size))
            return false;
    }
    return true;
}

/// The tag body: a view of the bytes a ReadOnlyFile already holds, else read into `storage`
/// (from a ReadOnlyFile without the pictures that stay in the file).
QByteArrayView tagBody(QIODevice& device, const TID3v2& header, QByteArray& storage) {
    if (auto* file = dynamic_cast<ReadOnlyFile*>(&device)) {
        if (const QByteArrayView held = file->heldBytes(kHeaderSize, header.storedSize);
            !held.isEmpty())
            return held;
        if (readBodyLeavingPictures(*file, header, storage))
            return storage;
    }
    storage = readAt(device, kHeaderSize, header.storedSize);
    return storage;
}

/// Where the body lies when the device is a file this program can open again by name.
std::optional<Id3BodyInFile> bodyInFile(const QIODevice& device) {
    const auto* file = dynamic_cast<const ReadOnlyFile*>(&device);
    if (!file)
        return std::nullopt;
    return Id3BodyInFile{file->fileName(), file->size(), file->modifiedNs(), kHeaderSize};
}

Status cannotWrite(const QString& path, const QString& why) {
    return Status::error(ErrorCode::Unsupported,
                         QStringLiteral("Cannot write the ID3v2 tag of \"%1\": %2").arg(path, why));
}

} // namespace

Status readID3v2(QIODevice& device, TID3v2& tag, bool compatibilityMode, bool* usedSecondReader) {
    tag = TID3v2();
    if (usedSecondReader)
        *usedSecondReader = false;
    const QByteArray header = readAt(device, 0, kHeaderSize);
    if (header.size() < kHeaderSize && device.size() >= kHeaderSize)
        return Status::error(
            ErrorCode::ReadFailed,
            QStringLiteral("Cannot read the ID3v2 tag: %1").arg(device.errorString()));
    if (!tag.ParseHeader(header))
        return Status::success();
    QByteArray storage;
    const QByteArrayView body = tagBody(device, tag, storage);
    const std::optional<Id3BodyInFile> inFile = bodyInFile(device);
    const Id3BodyInFile* place = inFile ? &*inFile : nullptr;
    if (compatibilityMode) {
        const bool second = ParseWithCompatibility(tag, header, body, place);
        if (usedSecondReader)
            *usedSecondReader = second;
    } else {
        tag.ParseFrames(body, place);
    }
    tag.modified = false;
    return Status::success();
}

qint64 id3v2RegionSize(QIODevice& device) {
    return findRegion(device).size;
}

Status writeID3v2(const QString& path, TID3v2& tag, const Id3WriteOptions& options) {
    if (!tag.modified)
        return Status::success();
    if (Status held = tag.holdBytesInFile(); !held)
        return held;
    ReadOnlyFile file(path);
    if (Status opened = openForReading(file); !opened)
        return opened;
    if (readAt(file, 0, 4) == "RIFF")
        return cannotWrite(path, QStringLiteral("the file is a RIFF container; writing a tag at "
                                                "its start would damage it."));
    const TagRegion region = findRegion(file);
    file.close();
    if (region.present && (region.header.version < 2 || region.header.version > 4))
        return cannotWrite(path, QStringLiteral("its tag has the unknown version 2.%1 and is left "
                                                "unchanged.")
                                     .arg(region.header.version));
    QByteArray bytes;
    Status status = tag.BuildTagFor(options, region.size, bytes);
    if (!status)
        return status;
    if (bytes.isEmpty() && region.size == 0) {
        tag.markWritten(bytes);
        return Status::success();
    }
    status = replaceRange(path, 0, region.size, bytes);
    if (status)
        tag.markWritten(bytes, path);
    return status;
}

} // namespace tags
