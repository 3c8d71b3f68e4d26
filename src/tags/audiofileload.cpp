// Reading an audio object from its file.
#include "audiofile.h"

#include "fileio.h"
#include "id3v2file.h"
#include "mpegstream.h"
#include "readonlyfile.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace tags {

namespace {

// Files shorter than this many bytes skip ID3v2 reading and frame analysis in loadMpeg, and are
// then treated as holding no MPEG audio.
constexpr qint64 kMinimumAnalysedSize = 14;

// Assembles four bytes with the lowest first, so bytes 10 00 00 00 give 16. Each byte passes
// through quint8 so that a high bit is not sign-extended. The view must hold at least four bytes.
quint32 littleEndian32(QByteArrayView b) {
    return quint32(quint8(b[0])) | (quint32(quint8(b[1])) << 8) | (quint32(quint8(b[2])) << 16) |
           (quint32(quint8(b[3])) << 24);
}

// Keeps the low seven bits of each of four bytes, most significant first, which gives a 28-bit
// value; bytes 00 00 02 01 give 2*128 + 1 = 257.
qint64 syncSafe(QByteArrayView b) {
    return (qint64(b[0] & 0x7f) << 21) | ((b[1] & 0x7f) << 14) | ((b[2] & 0x7f) << 7) |
           (b[3] & 0x7f);
}

/// Size of a whole ID3v2 tag (header, body, footer) at `offset`, 0 when none starts there.
qint64 id3v2TagSize(QIODevice& device, qint64 offset) {
    const QByteArray header = readAt(device, offset, 10);
    // A short read, a missing "ID3" marker or a version byte of 0xFF each mean that no tag starts
    // here.
    if (header.size() < 10 || !header.startsWith("ID3") || quint8(header[3]) == 0xFF)
        return 0;
    // A footer is counted only for version 4 or later with flag bit 0x10 set; with size bytes 00
    // 00 02 01 that gives 10 + 257 + 10 = 277.
    const bool footer = quint8(header[3]) >= 4 && (quint8(header[5]) & 0x10);
    return 10 + syncSafe(QByteArrayView(header).sliced(6)) + (footer ? 10 : 0);
}

/// Offset of the payload of the "data" chunk of an MPEG stream wrapped in RIFF, or -1.
qint64 riffDataOffset(QIODevice& device) {
    // Chunks start after the 12-byte RIFF header, and each chunk has an 8-byte header of id and
    // little-endian size. A "fmt " chunk of size 16 at offset 12 moves the offset to 36, and a
    // "data" header found there returns 44.
    qint64 offset = 12;
    for (;;) {
        const QByteArray chunk = readAt(device, offset, 8);
        if (chunk.size() < 8)
            return -1;
        offset += 8;
        if (chunk.startsWith("data"))
            return offset;
        const qint64 size = littleEndian32(QByteArrayView(chunk).sliced(4));
        // Odd chunk sizes are padded to even, so a size of 17 advances 18 bytes. The loop ends
        // only on a "data" chunk or on a read shorter than 8 bytes, which readAt gives once the
        // offset passes the end.
        offset += size + (size & 1);
    }
}

} // namespace

Status TMP3::LoadFromFile() {
    // The warning is cleared first so that a previous load's warning never survives. A blank path
    // returns success without touching the file or any other state.
    m_loadWarning.clear();
    if (m_filePath.trimmed().isEmpty())
        return Status::success();
    const QFileInfo info(m_filePath);
    if (!info.exists())
        return Status::error(ErrorCode::NotFound,
                             QStringLiteral("File not found: \"%1\"").arg(m_filePath));
    if (info.isDir())
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("\"%1\" is a folder, not an audio file").arg(m_filePath));
    // The path is stored absolute and the file stamp is taken before dispatch; the WAV branch of
    // loadOtherFormat reads its size from this stamp.
    m_filePath = info.absoluteFilePath();
    m_fileName = info.completeBaseName();
    m_stamp = FileStamp::of(m_filePath);
    // The suffix is compared in upper case, so "wav" and "Wav" go the same way; every other
    // suffix, including none, is read as MPEG.
    const QString extension = info.suffix().toUpper();
    if (extension == QLatin1String("WMA") || extension == QLatin1String("OGG") ||
        extension == QLatin1String("WAV"))
        return loadOtherFormat(m_filePath, extension);
    return loadMpeg(m_filePath);
}

Status TMP3::loadOtherFormat(const QString& path, const QString& extension) {
    // Each branch fills only the stream fields its reader supplies, and copies them even when the
    // read failed.
    m_stream = {};
    Status status;
    if (extension == QLatin1String("WMA")) {
        status = m_wmaTag.ReadWmaFile(path);
        if (!status)
            status = m_wmaTag.ReadWmaFile(path); // a file still being written may settle
        m_stream.BitRate = m_wmaTag.BitRate();
        m_stream.Size = m_wmaTag.FileSize();
        m_stream.TimeLength = int(m_wmaTag.Duration());
        m_stream.SampleRate = m_wmaTag.SampleRate();
        setFormat(true, false, false);
        m_tag = !m_wmaTag.IsEmpty();
    } else if (extension == QLatin1String("OGG")) {
        status = m_oggTag->ReadOggFile(path);
        m_stream.BitRate = m_oggTag.view().BitRate();
        m_stream.Size = m_oggTag.view().FileSize();
        // The Ogg duration is rounded to the nearest second, while the WMA duration above is
        // truncated by the int conversion.
        m_stream.TimeLength = int(std::nearbyint(m_oggTag.view().Duration()));
        m_stream.SampleRate = m_oggTag.view().SampleRate();
        setFormat(false, true, false);
        m_tag = !m_oggTag.view().IsEmpty();
    } else {
        status = m_wavTag->ReadWavFile(path);
        m_stream.BitsPerSample = m_wavTag->bitsPerSample;
        m_stream.Size = m_stamp.size;
        m_stream.SampleRate = m_wavTag->sampleRate;
        // One channel maps to stereo mode 3 and any other channel count maps to 0.
        m_stream.StereoMode = m_wavTag->channels == 1 ? 3 : 0;
        m_stream.TimeLength = int(m_wavTag->timeLength());
        // Widened before multiplying; a byte rate of 176400 gives 1411200 bits, stored as 1411.
        m_stream.BitRate = int(qint64(m_wavTag->byteRate) * 8 / 1000);
        setFormat(false, false, true);
    }
    // Both flags are set whatever the status.
    m_changed = false;
    m_isSyn = true;
    return status;
}

Status TMP3::loadMpeg(const QString& path) {
    // m_shouldSyn stays false during the load, is restored only when the file cannot be opened,
    // and ends true after any read.
    const bool wasShouldSyn = m_shouldSyn;
    m_shouldSyn = false;
    // Formats, tags and stream info are all reset first, so a failed or partial read leaves
    // nothing from a previous file.
    setFormat(false, false, false);
    m_id3v1.clear();
    m_tag = false;
    m_changed = false;
    m_id3v2 = TID3v2();
    m_stream = {};

    ReadOnlyFile file(path, ReadOnlyFile::Ends::TagSized);
    if (!file.openForReading()) {
        m_shouldSyn = wasShouldSyn;
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    }
    m_stream.Size = file.size();
    TAPEtag ape;
    ape.read(file); // a damaged tag counts as none: it is never cut
    m_ape = ape.exists();
    m_apeTag.reset();
    // The APE tag is kept only when one exists; m_apeSize lets WriteID3v1 later see that a tag was
    // on disk.
    if (m_ape)
        m_apeTag = std::move(ape);
    m_apeSize = m_ape ? m_apeTag.view().size() : 0;

    // audioEnd marks where MPEG frames must stop: the file size minus an ID3v1 block when one is
    // recognised, and no later than the APE tag. For a file shorter than a block the negative
    // offset makes readAt return nothing.
    qint64 audioEnd = m_stream.Size;
    const QByteArray last = readAt(file, m_stream.Size - ID3v1Block::kSize, ID3v1Block::kSize);
    if (m_id3v1.assign(last)) {
        m_tag = true;
        audioEnd -= ID3v1Block::kSize;
    }
    if (m_ape)
        audioEnd = qMin(audioEnd, m_apeTag.view().offset());

    Status status;
    if (m_stream.Size >= kMinimumAnalysedSize) {
        bool usedSecondReader = false;
        readID3v2(file, m_id3v2, m_options.compatibilityMode, &usedSecondReader);
        // The audio starts after the ID3v2 region, or after the RIFF headers of a wrapped stream.
        qint64 start = id3v2RegionSize(file);
        if (start > 0) {
            // Some programs wrote a second tag behind the first; the audio starts after both.
            while (const qint64 next = id3v2TagSize(file, start))
                start += next;
        } else if (readAt(file, 0, 4) == "RIFF") {
            // A RIFF file without a "data" chunk yields -1, which is clamped so that analysis
            // starts at 0.
            start = qMax<qint64>(riffDataOffset(file), 0);
        }
        mpeg::StreamOptions options;
        // Frames are sampled unless the file lies on a network file system and the networkVbr
        // option is off; the network answer is cached per device.
        options.sampleFrames = m_options.networkVbr || !isOnNetworkFileSystem(path, m_stamp.device);
        const mpeg::StreamInfo info = mpeg::analyse(file, start, audioEnd, options);
        m_stream.Header = info.header;
        m_stream.Offs = info.offs;
        m_stream.MpegVersion = info.mpegVersion;
        m_stream.LayerVersion = info.layerVersion;
        m_stream.BitRate = info.bitRate;
        m_stream.SampleRate = info.sampleRate;
        m_stream.StereoMode = info.stereoMode;
        m_stream.VBR = info.vbr;
        m_stream.Frames = info.frames;
        m_stream.TimeLength = info.timeLength;
    }
    // A negative Offs means that analysis found no frame. With an ID3v1 or ID3v2 tag present the
    // load still succeeds with only a warning; otherwise it fails with InvalidData.
    if (m_stream.Offs < 0 || m_stream.Size < kMinimumAnalysedSize) {
        const QString what = m_stream.Size == 0 ? QStringLiteral("The file is empty")
                                                : QStringLiteral("No MPEG audio frame found");
        if (m_tag || Ver2())
            m_loadWarning = what;
        else
            status =
                Status::error(ErrorCode::InvalidData, QStringLiteral("%1: \"%2\"").arg(what, path));
    }
    m_isSyn = true;
    m_shouldSyn = true;
    return status;
}

} // namespace tags
