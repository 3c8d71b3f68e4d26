/*
 * Finds the first MPEG audio frame in a byte range of a device and derives the stream's header
 * fields, bit rate, frame count and duration. Every search reads through a BlockReader, whose end
 * bounds all reads and whose cached window keeps byte-by-byte scans cheap. analyse takes the first
 * frame that another frame confirms, then trusts a Xing/Info or VBRI header when one is there.
 * Otherwise it either samples frame bit rates and, on a difference, counts every frame, or assumes
 * a constant bit rate from the first header.
 */
#include "mpegstream.h"

#include "fileio.h"

#include <QIODevice>
#include <cmath>
#include <optional>

namespace tags::mpeg {

namespace {

/// Frame walks read small blocks first (a Xing header needs one frame) and larger ones while
/// they go on through the stream.
constexpr qint64 kFirstBlockSize = 4 * 1024;
constexpr qint64 kMaxBlockSize = 64 * 1024;
// Frames compared per run in detectVbr, once at the start of the stream and once from its middle.
constexpr int kSampledFrames = 15;

// kbit/s by [MPEG-1 ? 0 : 1][layer - 1][index]
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};

// Hz by [version bits][sample rate index]
constexpr int kSampleRates[4][4] = {
    {11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};

// Example: bytes FF FB 90 64 give 0xFFFB9064, the form FrameHeader decodes.
quint32 bigEndian32(const uchar* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

/// A window over the device so that frame walks do not cost a system call per header.
class BlockReader {
public:
    BlockReader(QIODevice& device, qint64 end) : m_device(device), m_end(end) {}

    /// `n` bytes at `pos`, or nullptr when fewer than `n` remain before the end.
    const uchar* at(qint64 pos, int n) {
        // Reads never cross m_end, so bytes after the audio end, such as a trailing tag, are never
        // seen even when the device is longer.
        if (pos < 0 || n <= 0 || pos + n > m_end)
            return nullptr;
        if (m_start < 0 || pos < m_start || pos + n > m_start + m_block.size()) {
            // A request inside or just after the current window is a forward walk, so the window
            // doubles (4K, 8K, 16K, ...) up to 64K; a jump elsewhere starts again at 4K.
            const bool goesOn = m_start >= 0 && pos >= m_start && pos <= m_start + m_block.size();
            m_blockSize = goesOn ? qMin(m_blockSize * 2, kMaxBlockSize) : kFirstBlockSize;
            // At least n bytes, never past m_end; a short read makes this call return nullptr.
            m_block = readAt(m_device, pos, qMin(qMax<qint64>(m_blockSize, n), m_end - pos));
            m_start = pos;
            if (m_block.size() < n)
                return nullptr;
        }
        // The pointer is only valid until the next call that reloads the window, so callers copy
        // the header bytes before reading again.
        return reinterpret_cast<const uchar*>(m_block.constData()) + (pos - m_start);
    }
    qint64 end() const { return m_end; }

private:
    QIODevice& m_device;
    qint64 m_end;
    qint64 m_start = -1;
    qint64 m_blockSize = kFirstBlockSize;
    QByteArray m_block;
};

bool isSimpleSync(const uchar* b) {
    // Eleven sync bits; a second byte of 0xFF is rejected so that runs of FF bytes are not taken
    // as headers.
    return b[0] == 0xFF && b[1] >= 0xE0 && b[1] != 0xFF;
}

bool isValidSync(const uchar* b) {
    return isSimpleSync(b) && FrameHeader::fromBytes(b).isValid();
}

template <typename Predicate>
qint64 findSyncIf(BlockReader& reader, qint64 start, Predicate accept) {
    // The scan ends only when fewer than 4 bytes remain, returning -1.
    for (qint64 pos = qMax<qint64>(start, 0);; ++pos) {
        const uchar* b = reader.at(pos, 4);
        if (!b)
            return -1;
        if (b[0] == 0xFF && accept(b))
            return pos;
    }
}

std::optional<FrameHeader> headerAt(BlockReader& reader, qint64 pos) {
    const uchar* b = reader.at(pos, 4);
    if (!b || !isValidSync(b))
        return std::nullopt;
    return FrameHeader::fromBytes(b);
}

qint64 findMatchingFrame(BlockReader& reader, qint64 from, const FrameHeader& reference) {
    return findSyncIf(reader, from, [&](const uchar* b) {
        return isValidSync(b) && FrameHeader::fromBytes(b).sameStream(reference);
    });
}

/// The frame that follows the one at `pos`: right behind it when a matching header is
/// there, otherwise the next matching header further on (junk or a damaged frame).
qint64 nextFrame(BlockReader& reader, qint64 pos, const FrameHeader& current,
                 const FrameHeader& reference) {
    // The qMax keeps the step at least one byte, so a zero length cannot repeat the same position.
    const qint64 next = pos + qMax(current.frameLength(), 1);
    const auto header = headerAt(reader, next);
    if (header && header->sameStream(reference))
        return next;
    // The search restarts at pos + 1, so a header inside the current frame's span can be taken
    // when its computed end was wrong.
    return findMatchingFrame(reader, pos + 1, reference);
}

/// A valid header counts as the first frame when a matching header follows it, or when it
/// is a last frame that ends exactly at the end of the audio: a lone sync pattern in a tag
/// or in junk is not a stream.
qint64 findFirstFrame(BlockReader& reader, qint64 start) {
    // A rejected candidate is passed by one byte and the search goes on from there.
    for (qint64 pos = start;; ++pos) {
        pos = findSyncIf(reader, pos, isValidSync);
        if (pos < 0)
            return -1;
        const FrameHeader header = FrameHeader::fromBytes(reader.at(pos, 4));
        const qint64 next = pos + header.frameLength();
        // A lone frame that ends exactly at the end of the audio counts as a stream.
        if (next == reader.end())
            return pos;
        const auto following = headerAt(reader, next);
        if (following && following->sameStream(header))
            return pos;
    }
}

void setDuration(StreamInfo& info, const FrameHeader& header, qint64 frames) {
    info.frames = frames;
    // Example: 1000 frames of 1152 samples at 44100 Hz give 26.12 s, timeLength 26. Valid headers
    // never have a sample rate of 0.
    info.duration = double(frames) * header.samplesPerFrame() / header.sampleRate();
    info.timeLength = int(std::nearbyint(info.duration));
}

int bitRateOf(qint64 bytes, double seconds) {
    // Kbit/s; example: 4,000,000 bytes over 200 s give 160. No duration gives 0.
    return seconds > 0 ? int(std::lround(bytes * 8.0 / seconds / 1000.0)) : 0;
}

/// Xing (VBR) or Info (CBR, written by LAME) header in the first frame.
bool readXingHeader(BlockReader& reader, const FrameHeader& header, StreamInfo& info,
                    qint64 audioEnd) {
    // Sixteen bytes: tag, flags, frame count, byte count.
    const uchar* b = reader.at(info.offs + header.xingOffset(), 16);
    if (!b)
        return false;
    const QByteArrayView tag(reinterpret_cast<const char*>(b), 4);
    if (tag != "Xing" && tag != "Info")
        return false;
    const quint32 flags = bigEndian32(b + 4);
    // Flag bit 0 marks the frame count; with bit 1 the byte count is stored, else the span from
    // the first frame to the audio end is used.
    if (!(flags & 1) || bigEndian32(b + 8) == 0)
        return false; // no frame count: nothing to derive a duration from
    const qint64 bytes = (flags & 2) ? bigEndian32(b + 12) : audioEnd - info.offs;
    setDuration(info, header, bigEndian32(b + 8));
    // An Info header marks a constant stream, so the first header's bit rate is taken as it
    // stands.
    info.vbr = tag == "Xing";
    info.bitRate = info.vbr ? bitRateOf(bytes, info.duration) : header.bitRate();
    return true;
}

/// The VBRI header Fraunhofer encoders write 32 bytes behind the header.
bool readVbriHeader(BlockReader& reader, const FrameHeader& header, StreamInfo& info) {
    // Offset 36 is the 4-byte frame header plus 32; the byte count is at +10 and the frame count
    // at +14.
    const uchar* b = reader.at(info.offs + 36, 18);
    if (!b || QByteArrayView(reinterpret_cast<const char*>(b), 4) != "VBRI")
        return false;
    const quint32 frames = bigEndian32(b + 14);
    if (frames == 0)
        return false;
    setDuration(info, header, frames);
    info.vbr = true;
    info.bitRate = bitRateOf(bigEndian32(b + 10), info.duration);
    return true;
}

bool sampleRunDiffers(BlockReader& reader, qint64 pos, const FrameHeader& first) {
    // A run ends early when nextFrame finds no further matching frame (-1).
    for (int i = 0; i < kSampledFrames && pos >= 0; ++i) {
        const FrameHeader header = FrameHeader::fromBytes(reader.at(pos, 4));
        if (header.bitRate() != first.bitRate())
            return true;
        pos = nextFrame(reader, pos, header, first);
    }
    return false;
}

/// Compares the bit rates of frames at the start and from the middle of the stream.
bool detectVbr(BlockReader& reader, qint64 first, const FrameHeader& header) {
    if (sampleRunDiffers(reader, first, header))
        return true;
    // A second run from halfway to the end catches streams whose bit rate only changes later.
    const qint64 middle = findMatchingFrame(reader, first + (reader.end() - first) / 2, header);
    return middle >= 0 && sampleRunDiffers(reader, middle, header);
}

void scanAllFrames(BlockReader& reader, const FrameHeader& first, StreamInfo& info) {
    qint64 count = 0;
    qint64 bitRateSum = 0;
    // The walk ends when nextFrame returns -1; count is at least 1 because info.offs is not
    // negative.
    for (qint64 pos = info.offs; pos >= 0;) {
        const FrameHeader header = FrameHeader::fromBytes(reader.at(pos, 4));
        ++count;
        bitRateSum += header.bitRate();
        pos = nextFrame(reader, pos, header, first);
    }
    info.vbr = true;
    info.bitRate = int(std::nearbyint(double(bitRateSum) / double(count)));
    setDuration(info, first, count);
}

void constantBitRate(const FrameHeader& header, qint64 audioBytes, StreamInfo& info) {
    info.vbr = false;
    info.bitRate = header.bitRate();
    // Example: 128 kbit/s at 44100 Hz gives 417.96 bytes per frame; 4,000,000 bytes give 9570
    // frames and 250 s. timeLength truncates here, while setDuration rounds.
    const double frameBytes =
        header.samplesPerFrame() / 8.0 * header.bitRate() * 1000.0 / header.sampleRate();
    info.frames = qint64(std::nearbyint(audioBytes / frameBytes));
    info.duration = audioBytes * 8.0 / (header.bitRate() * 1000.0);
    info.timeLength = int(info.duration);
}

} // namespace

FrameHeader FrameHeader::fromBytes(const uchar* bytes) {
    return FrameHeader{bigEndian32(bytes)};
}

int FrameHeader::layer() const {
    // Layer bits 3, 2 and 1 mean layers 1, 2 and 3; 0 is reserved and gives 0.
    const int bits = (value >> 17) & 3;
    return bits ? 4 - bits : 0;
}

bool FrameHeader::isValid() const {
    // Rejects a broken sync, the reserved version, layer and sample rate, and bit rate indexes 0
    // and 15.
    return (value >> 21) == 0x7FF && versionBits() != 1 && layer() != 0 && bitRateIndex() != 0 &&
           bitRateIndex() != 15 && sampleRateIndex() != 3;
}

int FrameHeader::bitRate() const {
    if (layer() == 0 || versionBits() == 1)
        return 0;
    // Version bits 3 are MPEG-1 (row 0); bits 2 and 0 share row 1.
    return kBitRates[versionBits() == 3 ? 0 : 1][layer() - 1][bitRateIndex()];
}

int FrameHeader::sampleRate() const {
    return kSampleRates[versionBits()][sampleRateIndex()];
}

int FrameHeader::samplesPerFrame() const {
    switch (layer()) {
    case 1:
        return 384;
    case 3:
        // Layer III frames of version bits other than 3 hold half as many samples.
        return versionBits() == 3 ? 1152 : 576;
    default:
        return 1152;
    }
}

int FrameHeader::frameLength() const {
    if (!isValid())
        return 0;
    const int rate = bitRate() * 1000;
    if (layer() == 1)
        return (12 * rate / sampleRate() + int(padding())) * 4;
    // Example: 128 kbit/s at 44100 Hz gives 144 * 128000 / 44100 = 417 bytes by integer division,
    // 418 with padding.
    return samplesPerFrame() / 8 * rate / sampleRate() + int(padding());
}

int FrameHeader::xingOffset() const {
    // Channel mode 3 is one channel, whose shorter side information moves the Xing header forward.
    const bool mono = channelMode() == 3;
    if (versionBits() == 3)
        return mono ? 21 : 36;
    return mono ? 13 : 21;
}

bool FrameHeader::sameStream(const FrameHeader& other) const {
    // Bit rate and padding may change within a stream, so only version, layer, sample rate and
    // mono versus not mono must agree.
    return versionBits() == other.versionBits() && layer() == other.layer() &&
           sampleRateIndex() == other.sampleRateIndex() &&
           (channelMode() == 3) == (other.channelMode() == 3);
}

// Each call walks with its own reader bounded by the device size; -1 when no sync is found.
qint64 FindSync(QIODevice& device, qint64 start) {
    BlockReader reader(device, device.size());
    return findSyncIf(reader, start, isSimpleSync);
}

qint64 FindValidSync(QIODevice& device, qint64 start) {
    BlockReader reader(device, device.size());
    return findSyncIf(reader, start, isValidSync);
}

StreamInfo analyse(QIODevice& device, qint64 start, qint64 audioEnd, const StreamOptions& options) {
    StreamInfo info;
    // The audio end is clamped to the device size, so an audioEnd past it cannot make reads fail.
    BlockReader reader(device, qMin(audioEnd, device.size()));
    info.offs = findFirstFrame(reader, start);
    if (info.offs < 0)
        return info;
    const uchar* bytes = reader.at(info.offs, 4);
    const FrameHeader header = FrameHeader::fromBytes(bytes);
    // The four header bytes are stored with byte 0 lowest, the reverse of FrameHeader's big-endian
    // value.
    info.header = quint32(bytes[0]) | (quint32(bytes[1]) << 8) | (quint32(bytes[2]) << 16) |
                  (quint32(bytes[3]) << 24);
    info.mpegVersion = header.versionBits();
    info.layerVersion = header.layer();
    info.sampleRate = header.sampleRate();
    info.stereoMode = header.channelMode();
    info.privateBit = header.privateBit();
    info.copyright = header.copyright();
    info.original = header.original();

    // A Xing/Info or VBRI header, checked in that order, ends the analysis with its values.
    if (readXingHeader(reader, header, info, reader.end()) || readVbriHeader(reader, header, info))
        return info;
    // Without sampleFrames the stream is always taken as constant bit rate from its first header.
    if (options.sampleFrames && detectVbr(reader, info.offs, header))
        scanAllFrames(reader, header, info);
    else
        constantBitRate(header, reader.end() - info.offs, info);
    return info;
}

} // namespace tags::mpeg
