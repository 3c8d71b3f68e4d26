/*
 * Reads and writes the attribute tags of WMA (ASF) files through a fixed table of 74 slots. Each
 * row of the table gives an ASF attribute name, the value type a newly written attribute gets, the
 * identifier editors use for it, whether it is read-only, and an optional property name.
 * loadHeader reads and parses only the header object of a file. ReadWmaFile turns that header into
 * slot texts through assignFrom, while WriteWmaFile reloads the header, lets applyTo change only
 * the writable attributes that differ, and rewrites the header range only when something changed.
 * Slot texts live in a sorted sparse list, and the numeric accessors parse them on demand.
 */
#include "wma.h"

#include "asf.h"
#include "fileio.h"
#include "readonlyfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>

namespace tags {

namespace {

using asf::ValueType;

/// One attribute slot: its attribute, the type a new attribute gets, the identifier the
/// editors use, and the property name it is offered under (if any). Byte-array slots
/// (pictures, cues) are shown empty and never written.
struct SlotInfo {
    // Must equal the row's position in kSlots, because every lookup indexes the table directly by
    // slot number; slotsInOrder enforces this at compile time.
    int index;
    // ASF attribute name looked up in the header; row 0 has none and is never read from or written
    // to a file.
    const char* attribute;
    // Value type handed to setText when applyTo writes the attribute; rows of type B are kept out
    // of writing by isWritable.
    ValueType type;
    const char* identifier;
    // Set for slot 0 and the four stream values; setSlot and applyTo skip these rows.
    bool readOnly;
    // Name used by property and setProperty; rows with a null property can be reached only by slot
    // number or identifier.
    const char* property;
};

constexpr ValueType S = ValueType::Unicode;
constexpr ValueType B = ValueType::Bytes;

// clang-format off
constexpr SlotInfo kSlots[TWMA::kSlotCount] = {
    {0, "", S, "", true, nullptr},
    {1, "Bitrate", ValueType::DWord, "g_wszWMBitrate", true, nullptr},
    {2, "Duration", ValueType::QWord, "g_wszWMDuration", true, nullptr},
    {3, "FileSize", ValueType::QWord, "g_wszWMFileSize", true, nullptr},
    {4, "IsVBR", ValueType::Bool, "g_wszWMIsVBR", true, nullptr},
    {5, "Title", S, "g_wszWMTitle", false, "Title"},
    {6, "WM/AlbumArtist", S, "g_wszWMAlbumArtist", false, "Artist"},
    {7, "WM/AlbumTitle", S, "g_wszWMAlbumTitle", false, "Album"},
    {8, "WM/Year", S, "g_wszWMYear", false, "Year"},
    {9, "WM/GenreID", S, "g_wszWMGenreID", false, nullptr},
    {10, "WM/TrackNumber", S, "g_wszWMTrackNumber", false, nullptr},
    {11, "Description", S, "g_wszWMDescription", false, "Comment"},
    {12, "WM/Language", S, "g_wszWMLanguage", false, "Language"},
    {13, "WM/BeatsPerMinute", S, "g_wszWMBeatsPerMinute", false, "BeatsPerMinute"},
    {14, "WM/Composer", S, "g_wszWMComposer", false, "Composer"},
    {15, "WM/Publisher", S, "g_wszWMPublisher", false, "Publisher"},
    {16, "WM/Genre", S, "g_wszWMGenre", false, "Genre"},
    {17, "Author", S, "g_wszWMAuthor", false, "Author"},
    {18, "WM/Picture", B, "g_wszWMPicture", false, nullptr},
    {19, "Copyright", S, "g_wszWMCopyright", false, "Copyright"},
    {20, "CopyrightURL", S, "g_wszWMCopyrightURL", false, "CopyrightURL"},
    {21, "WM/AudioFileURL", S, "g_wszWMAudioFileURL", false, "AudioFileURL"},
    {22, "WM/AudioSourceURL", S, "g_wszWMAudioSourceURL", false, "AudioSourceURL"},
    {23, "WM/AuthorURL", S, "g_wszWMAuthorURL", false, "AuthorURL"},
    {24, "WM/Conductor", S, "g_wszWMConductor", false, "Conductor"},
    {25, "WM/ContentGroupDescription", S, "g_wszWMContentGroupDescription", false, "ContentGroupDescription"},
    {26, "WM/EncodedBy", S, "g_wszWMEncodedBy", false, "EncodedBy"},
    {27, "WM/EncodingSettings", S, "g_wszWMEncodingSettings", false, "EncodingSettings"},
    {28, "WM/EncodingTime", ValueType::QWord, "g_wszWMEncodingTime", false, "EncodingTime"},
    {29, "WM/InitialKey", S, "g_wszWMInitialKey", false, "InitialKey"},
    {30, "WM/ISRC", S, "g_wszWMISRC", false, "ISRC"},
    {31, "WM/Lyrics", S, "g_wszWMLyrics", false, "Lyrics"},
    {32, "WM/ModifiedBy", S, "g_wszWMModifiedBy", false, "ModifiedBy"},
    {33, "WM/Mood", S, "g_wszWMMood", false, "Mood"},
    {34, "WM/OriginalAlbumTitle", S, "g_wszWMOriginalAlbumTitle", false, "OriginalAlbumTitle"},
    {35, "WM/OriginalArtist", S, "g_wszWMOriginalArtist", false, "OriginalArtist"},
    {36, "WM/OriginalFilename", S, "g_wszWMOriginalFilename", false, "OriginalFilename"},
    {37, "WM/OriginalLyricist", S, "g_wszWMOriginalLyricist", false, "OriginalLyricist"},
    {38, "WM/OriginalReleaseYear", S, "g_wszWMOriginalReleaseYear", false, "OriginalReleaseYear"},
    {39, "WM/PartOfSet", S, "g_wszWMPartOfSet", false, "PartOfSet"},
    {40, "WM/PlaylistDelay", S, "g_wszWMPLaylistDelay", false, "PlaylistDelay"},
    {41, "WM/RadioStationName", S, "g_wszWMRadioStationName", false, "RadioStationName"},
    {42, "WM/RadioStationOwner", S, "g_wszWMRadioStationOwner", false, "RadioStationOwner"},
    {43, "WM/SubTitle", S, "g_wszWMSubTitle", false, "SubTitle"},
    {44, "WM/Writer", S, "g_wszWMWriter", false, "Writer"},
    {45, "PCDJ FX Cue 0", B, "g_wsz_WMPCDJFxCue0", false, nullptr},
    {46, "PCDJ FX Cue 1", B, "g_wsz_WMPCDJFxCue1", false, nullptr},
    {47, "PCDJ FX Cue 2", B, "g_wsz_WMPCDJFxCue2", false, nullptr},
    {48, "PCDJ FX Cue 3", B, "g_wsz_WMPCDJFxCue3", false, nullptr},
    {49, "PCDJ FX Cue 4", B, "g_wsz_WMPCDJFxCue4", false, nullptr},
    {50, "PCDJ FX Cue 5", B, "g_wsz_WMPCDJFxCue5", false, nullptr},
    {51, "PCDJ FX Cue 6", B, "g_wsz_WMPCDJFxCue6", false, nullptr},
    {52, "PCDJ FX Cue 7", B, "g_wsz_WMPCDJFxCue7", false, nullptr},
    {53, "PCDJ FX Cue 8", B, "g_wsz_WMPCDJFxCue8", false, nullptr},
    {54, "PCDJ FX Cue 9", B, "g_wsz_WMPCDJFxCue9", false, nullptr},
    {55, "PCDJ FX Cue 10", B, "g_wsz_WMPCDJFxCue10", false, nullptr},
    {56, "PCDJ FX Cue 11", B, "g_wsz_WMPCDJFxCue11", false, nullptr},
    {57, "PCDJ FX Cue 12", B, "g_wsz_WMPCDJFxCue12", false, nullptr},
    {58, "PCDJ FX Cue 13", B, "g_wsz_WMPCDJFxCue13", false, nullptr},
    {59, "PCDJ FX Cue 14", B, "g_wsz_WMPCDJFxCue14", false, nullptr},
    {60, "PCDJ FX Cue 15", B, "g_wsz_WMPCDJFxCue15", false, nullptr},
    {61, "PCDJ FX Cue 16", B, "g_wsz_WMPCDJFxCue16", false, nullptr},
    {62, "PCDJ FX Cue 17", B, "g_wsz_WMPCDJFxCue17", false, nullptr},
    {63, "PCDJ FX Cue 18", B, "g_wsz_WMPCDJFxCue18", false, nullptr},
    {64, "PCDJ FX Cue 19", B, "g_wsz_WMPCDJFxCue19", false, nullptr},
    {65, "PCDJ FX Cue 20", B, "g_wsz_WMPCDJFxCue20", false, nullptr},
    {66, "PCDJ FX Cue 21", B, "g_wsz_WMPCDJFxCue21", false, nullptr},
    {67, "PCDJ FX Cue 22", B, "g_wsz_WMPCDJFxCue22", false, nullptr},
    {68, "PCDJ FX Cue 23", B, "g_wsz_WMPCDJFxCue23", false, nullptr},
    {69, "PCDJ FX Cue 24", B, "g_wsz_WMPCDJFxCue24", false, nullptr},
    {70, "PCDJ FX Cue 25", B, "g_wsz_WMPCDJFxCue25", false, nullptr},
    {71, "PCDJ GAIN", ValueType::DWord, "g_wszWMPCDJGain", false, nullptr},
    {72, "PCDJ RATING", ValueType::DWord, "g_wszWMPCDJRating", false, nullptr},
    {73, "PCDJ CD CODE", ValueType::DWord, "g_wszWMPCDJCdCode", false, nullptr},
};
// clang-format on

constexpr bool slotsInOrder() {
    for (int i = 0; i < TWMA::kSlotCount; ++i)
        if (kSlots[i].index != i)
            return false;
    return true;
}
// Fails the build if a row is inserted or removed without renumbering, since an index mismatch
// would silently read the wrong row.
static_assert(slotsInOrder(), "the slot table is indexed by position");

// Slot numbers used by name in this file; each must match the row of the same attribute in kSlots,
// e.g. kGenre = 16 is "WM/Genre".
enum Slot { kBitrate = 1, kDuration, kFileSize, kIsVbr, kGenreId = 9, kTrack = 10, kGenre = 16 };
// The three DWord rows at the end of the table, numbered 71 to 73 in order.
enum PcdjSlot { kPcdjGain = 71, kPcdjRating, kPcdjCdCode };

constexpr qint64 kMaxHeaderSize = 256 * 1024 * 1024; // far above any real tag, pictures included
// Time values here are counted in 100 ns units: the preroll is scaled from milliseconds by 10,000,
// and Duration divides the stored value by 10,000,000 to get seconds.
constexpr quint64 kHundredNanosecondsPerMillisecond = 10'000;
constexpr quint64 kHundredNanosecondsPerSecond = 10'000'000;

// True for rows that a caller may change and applyTo may write: not read-only and not a byte
// array. Slots 0–4, 18 and 45–70 fail this test, while the DWord rows 71–73 pass.
bool isWritable(int index) {
    return !kSlots[index].readOnly && kSlots[index].type != ValueType::Bytes;
}

// Drops everything from the first NUL character on: "Rock\0xyz" gives "Rock", and text without a
// NUL comes back whole.
QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

/// "WM/GenreID" holding a genre name rather than a number.
bool isGenreName(const QString& text) {
    bool number = false;
    text.toInt(&number);
    return !text.isEmpty() && !number;
}

// Keeps the error code of `why` and puts the path in front of its message.
Status readError(const QString& path, const Status& why) {
    return Status::error(why.code(),
                         QStringLiteral("Cannot read \"%1\": %2").arg(path, why.message()));
}

/// Reads and parses the header object of the file at `path`.
Status loadHeader(const QString& path, asf::Header& header, qint64& fileSize) {
    ReadOnlyFile file(path);
    // The existence check runs only when opening fails, so a missing file gives NotFound and every
    // other open failure falls through to OpenFailed with the file's error string.
    if (!file.openForReading() && !QFileInfo::exists(path))
        return Status::error(ErrorCode::NotFound,
                             QStringLiteral("File not found: \"%1\"").arg(path));
    if (!file.isOpen())
        return Status::error(
            ErrorCode::OpenFailed,
            QStringLiteral("Cannot open \"%1\": %2").arg(path, file.errorString()));
    fileSize = file.size();
    // The first 30 bytes go to asf::headerObjectSize; getting no value back means the header was
    // not recognised, which is reported as not a WMA file.
    const std::optional<quint64> size = asf::headerObjectSize(readAt(file, 0, 30));
    if (!size)
        return Status::error(ErrorCode::InvalidData,
                             QStringLiteral("Not a WMA file: \"%1\"").arg(path));
    // The claimed size must fit both the file and kMaxHeaderSize before that much is read: a 10 MB
    // file claiming a 20 MB header is refused here, as is any claim over 256 MiB.
    if (*size > quint64(qMin(fileSize, kMaxHeaderSize)))
        return Status::error(ErrorCode::InvalidData,
                             QStringLiteral("Cannot read \"%1\": the ASF header claims %2 bytes, "
                                            "more than the file holds")
                                 .arg(path)
                                 .arg(*size));
    const QByteArray bytes = readAt(file, 0, qint64(*size));
    // A short read means the read stopped early; parsing needs the whole claimed header.
    if (bytes.size() != qint64(*size))
        return Status::error(
            ErrorCode::ReadFailed,
            QStringLiteral("Cannot read \"%1\": %2").arg(path, file.errorString()));
    const Status parsed = header.parse(bytes);
    // A parse error gets the path added through readError; success passes through unchanged.
    return parsed ? parsed : readError(path, parsed);
}

} // namespace

// The object changes only after the header has loaded and parsed, so a failed read leaves the
// previous slots and stream values in place.
Status TWMA::ReadWmaFile(const QString& path) {
    asf::Header header;
    qint64 fileSize = 0;
    if (Status status = loadHeader(path, header, fileSize); !status)
        return status;
    assignFrom(header, fileSize);
    return Status::success();
}

// Always starts from the header on disk, not from what was read earlier, so applyTo compares
// against the file's present attributes.
Status TWMA::WriteWmaFile(const QString& path) {
    asf::Header header;
    qint64 fileSize = 0;
    if (Status status = loadHeader(path, header, fileSize); !status)
        return status;
    // A setText failure stops before anything is written; the attributes applied before it exist
    // only in this local header.
    if (!applyTo(header))
        return Status::error(ErrorCode::Unsupported,
                             QStringLiteral("Cannot write \"%1\": the ASF header has no room for "
                                            "more attributes")
                                 .arg(path));
    // Nothing differed, so the file is left untouched.
    if (!header.isModified())
        return Status::success();
    // Passes replaceRange the range starting at offset 0 with length header.size(), and the
    // serialised header as the new content; serialise also receives the file size.
    return replaceRange(path, 0, header.size(), header.serialise(fileSize));
}

void TWMA::assignFrom(const asf::Header& header, qint64 fileSize) {
    const asf::StreamProperties& stream = header.properties();
    // Builds into a fresh object and assigns it at the end, so attributes missing from this file
    // do not survive from an earlier read.
    TWMA fresh;
    fresh.m_channels = stream.channels;
    // The header holds the sample rate as an unsigned 32-bit value; values above INT_MAX are
    // clamped instead of turning negative.
    fresh.m_sampleRate = int(qMin<quint32>(stream.sampleRate, INT_MAX));
    // Bits per second: averageBytesPerSecond × 8 when it is set, e.g. 16,000 B/s gives 128,000 and
    // BitRate() reports 128. A zero average falls back to maxBitrate.
    const quint64 bitrate =
        stream.averageBytesPerSecond ? 8ull * stream.averageBytesPerSecond : stream.maxBitrate;
    // The preroll is in milliseconds and playDuration is in 100 ns units. Comparing against
    // playDuration / 10,000 before multiplying keeps preroll × 10,000 from overflowing and the
    // subtraction below from wrapping. Example: playDuration 2,000,000,000 (200 s) with preroll
    // 3,000 gives 30,000,000, a stored duration of 1,970,000,000 and a Duration() of 197. A
    // preroll at or above the play time is clamped to playDuration, which stores 0.
    const quint64 preroll = stream.preroll < stream.playDuration / kHundredNanosecondsPerMillisecond
                                ? stream.preroll * kHundredNanosecondsPerMillisecond
                                : stream.playDuration;
    fresh.m_slots.set(kBitrate, QString::number(bitrate));
    fresh.m_slots.set(kDuration, QString::number(stream.playDuration - preroll));
    fresh.m_slots.set(kFileSize, QString::number(fileSize));
    // Starts at kIsVbr because slots 1–3 come from the stream values above and slot 0 has no
    // attribute; each later row whose attribute is in the header gets that attribute's text.
    for (int i = kIsVbr; i < kSlotCount; ++i)
        if (const asf::Attribute* record = header.find(QLatin1String(kSlots[i].attribute)))
            fresh.m_slots.set(i, record->text());
    *this = fresh;
}

bool TWMA::applyTo(asf::Header& header) const {
    // Starts at kFirstTagSlot, so the stream slots 1–4 are never written back.
    for (int i = kFirstTagSlot; i < kSlotCount; ++i) {
        if (!isWritable(i))
            continue;
        const QString name = QLatin1String(kSlots[i].attribute);
        const asf::Attribute* record = header.find(name);
        // An attribute missing from the header compares as empty text, so an empty slot for an
        // absent attribute is no change. Only real differences reach setText, and attributes that
        // did not change are not touched in the header.
        if ((record ? record->text() : QString()) == m_slots.value(i))
            continue;
        // Writes the new text with the row's type; when a slot has been emptied, the empty text is
        // passed on here too. A false return means the attribute found no room, and the loop stops
        // there.
        if (!header.setText(name, m_slots.value(i), kSlots[i].type))
            return false;
    }
    return true;
}

// Linear, case-sensitive scan of the table that skips rows with a null property; unknown names
// give -1, which setSlot then ignores.
int TWMA::propertySlot(const QString& name) {
    for (const SlotInfo& info : kSlots)
        if (info.property && name == QLatin1String(info.property))
            return info.index;
    return -1;
}

QString TWMA::property(const QString& name) const {
    const int index = propertySlot(name);
    if (index < 0)
        return {};
    // The slot's text with everything from the first NUL on dropped.
    const QString text = cutAtNul(m_slots.value(index));
    // A genre name stored in "WM/GenreID" stands for the genre when "WM/Genre" is blank.
    const QString genreId = m_slots.value(kGenreId).trimmed();
    // Example: "WM/Genre" blank and "WM/GenreID" holding " Jazz " gives "Jazz"; a GenreID of "17"
    // is a number, so the result stays empty.
    if (index == kGenre && text.trimmed().isEmpty() && isGenreName(genreId))
        return cutAtNul(genreId);
    return text;
}

void TWMA::setProperty(const QString& name, const QString& value) {
    // Unknown names give -1, and setSlot refuses read-only and byte rows, so slots 0–4 never
    // change through here.
    setSlot(propertySlot(name), value);
}

bool TWMA::hasProperty(const QString& name) {
    return propertySlot(name) >= 0;
}

// Raw text, without the NUL cut that property applies.
QString TWMA::slot(int index) const {
    return index >= 0 && index < kSlotCount ? m_slots.value(index) : QString();
}

void TWMA::setSlot(int index, const QString& text) {
    // Out-of-range, read-only and byte-array slots are ignored without notice; empty text removes
    // the slot's entry.
    if (index >= 0 && index < kSlotCount && isWritable(index))
        m_slots.set(index, text);
}

QString TWMA::attributeName(int index) {
    return index >= 0 && index < kSlotCount ? QString::fromLatin1(kSlots[index].attribute)
                                            : QString();
}

QString TWMA::GetByIdentifier(const QString& identifier) const {
    // Row 0 is skipped, so no identifier reaches slot 0. Unlike property, this returns the raw
    // text, with no NUL cut and no genre fallback.
    for (const SlotInfo& info : kSlots)
        if (info.index > 0 && identifier == QLatin1String(info.identifier))
            return m_slots.value(info.index);
    return {};
}

void TWMA::SetByIdentifier(const QString& identifier, const QString& text) {
    // Goes through setSlot, so read-only and byte rows accept nothing; the identifiers in the
    // table are distinct, so at most one slot changes.
    for (const SlotInfo& info : kSlots)
        if (info.index > 0 && identifier == QLatin1String(info.identifier))
            setSlot(info.index, text);
}

void TWMA::Clear() {
    // Removes slots 5 and up. Stream slots 1–4, the channel count and the sample rate stay, so the
    // technical values still show after the tags are cleared.
    m_slots.clearFrom(kFirstTagSlot);
}

bool TWMA::IsEmpty() const {
    // A slot holding only spaces, or text that begins with a NUL, counts as empty.
    for (int i = kFirstTagSlot; i < kSlotCount; ++i)
        if (!cutAtNul(m_slots.value(i)).trimmed().isEmpty())
            return false;
    return true;
}

int TWMA::Track() const {
    const QString text = m_slots.value(kTrack).trimmed();
    qsizetype digits = 0;
    // Counts the leading digits. The check below 0x80 keeps to ASCII 0–9, because QChar::isDigit
    // also accepts digits of other scripts, which toInt would then fail to parse.
    while (digits < text.size() && text.at(digits).isDigit() && text.at(digits) < QChar(0x80))
        ++digits;
    return text.left(digits).toInt(); // 0 for no digits or too many
}

void TWMA::setTrack(int track) {
    // Zero or a negative number clears the slot, since empty text erases the entry.
    m_slots.set(kTrack, track > 0 ? QString::number(track) : QString());
}

int TWMA::GenreId() const {
    bool number = false;
    const int id = m_slots.value(kGenreId).trimmed().toInt(&number);
    // Only 0–255 pass; "300", "-1", "Rock" and a blank slot all read as 255.
    return number && id >= 0 && id <= 255 ? id : 255;
}

void TWMA::setGenreId(int id) {
    // Stores 0–254; 255 and any value outside clear the slot, which GenreId then reads back as
    // 255.
    m_slots.set(kGenreId, id >= 0 && id < 255 ? QString::number(id) : QString());
}

quint32 TWMA::PCDJGain() const {
    // 0 when the slot is blank or not a number, as slotNumber gives.
    return quint32(slotNumber(kPcdjGain));
}

void TWMA::setPCDJGain(quint32 value) {
    // Writes straight to the slot; rows 71–73 are writable DWord rows, and 0 is stored as the text
    // "0" rather than clearing the slot.
    m_slots.set(kPcdjGain, QString::number(value));
}

quint32 TWMA::PCDJRating() const {
    return quint32(slotNumber(kPcdjRating));
}

void TWMA::setPCDJRating(quint32 value) {
    m_slots.set(kPcdjRating, QString::number(value));
}

quint32 TWMA::PCDJCdCode() const {
    return quint32(slotNumber(kPcdjCdCode));
}

void TWMA::setPCDJCdCode(quint32 value) {
    m_slots.set(kPcdjCdCode, QString::number(value));
}

int TWMA::BitRate() const {
    // Bits per second to kbit/s with the fraction dropped: 128,999 gives 128.
    return int(qMin<quint64>(slotNumber(kBitrate) / 1000, INT_MAX));
}

qint64 TWMA::Duration() const {
    // Integer division drops the partial second: 1,979,999,999 gives 197.
    return qint64(slotNumber(kDuration) / kHundredNanosecondsPerSecond);
}

QString TWMA::ChannelMode() const {
    // m_channels stays 0 until a file has been read, and 0 also reports Unknown.
    switch (m_channels) {
    case 1:
        return QStringLiteral("Mono");
    case 2:
        return QStringLiteral("Stereo");
    default:
        return QStringLiteral("Unknown");
    }
}

qint64 TWMA::FileSize() const {
    // Clamped so that a stored value above LLONG_MAX does not turn negative.
    return qint64(qMin<quint64>(slotNumber(kFileSize), LLONG_MAX));
}

bool TWMA::isVbr() const {
    // True only when the slot parses as a nonzero unsigned number.
    return slotNumber(kIsVbr) != 0;
}

QString TWMA::SlotTexts::value(int index) const {
    // m_texts is sorted by ascending index, so the scan stops at the first entry at or past
    // `index`: an equal index means found, a greater one means the slot is empty.
    for (const auto& [slot, text] : m_texts)
        if (slot >= index)
            return slot == index ? text : QString();
    return {};
}

void TWMA::SlotTexts::set(int index, const QString& text) {
    // The first entry at or past index is both the match, if there is one, and the insertion point
    // that keeps the list sorted.
    auto it = std::find_if(m_texts.begin(), m_texts.end(),
                           [index](const auto& entry) { return entry.first >= index; });
    const bool present = it != m_texts.end() && it->first == index;
    // Empty text is never stored, because it removes any existing entry; this keeps the defaulted
    // operator== true for two objects that hold the same non-empty slots, however those slots were
    // set.
    if (text.isEmpty()) {
        if (present)
            m_texts.erase(it);
    } else if (present) {
        it->second = text;
    } else {
        // Inserts before the first larger index: setting slot 10 into [5, 16] gives [5, 10, 16].
        m_texts.insert(it, {index, text});
    }
}

void TWMA::SlotTexts::clearFrom(int first) {
    // Removes every entry whose index is at least `first`; the entries below it stay in order.
    m_texts.removeIf([first](const auto& entry) { return entry.first >= first; });
}

quint64 TWMA::slotNumber(int index) const {
    // The text is trimmed before parsing; something like "128 kbps" is not a number and gives 0.
    return m_slots.value(index).trimmed().toULongLong(); // 0 when not a number
}

} // namespace tags
