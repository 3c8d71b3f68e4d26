/*
 * Holds an ID3v2 tag in memory as a list of frames and writes it back as an ID3v2.3 tag.
 * ParseHeader reads the 10-byte header, ParseFrames walks the body through ReadId3Body, and
 * adoptFrames takes the result. Lookup helpers then find, add and delete frames by id, compared
 * without letter case. To save memory the list can be packed into one byte array; frames() unpacks
 * it on demand, so accessors go through frames() rather than m_frames. Large APIC pictures may
 * stay in the audio file, and the TFrameFileBytes objects describing them are tracked in m_inFile
 * so they can follow a renamed or rewritten file.
 */
#include "id3v2.h"

#include "bytecursor.h"
#include "filestamp.h"
#include "id3framelayout.h"
#include "id3framereader.h"
#include "id3frametables.h"

#include <QRegularExpression>

namespace tags {

namespace {

// Tag header flag for an unsynchronised tag.
constexpr quint16 kTagUnsync = 0x80;
// Bits of the marks byte in the packed form.
constexpr quint8 kPackedOpaque = 0x01;
constexpr quint8 kPackedInFile = 0x02;
// ID3v2.4 footer flag; a footer adds 10 bytes to the tag's size on disk.
constexpr quint16 kTagFooter = 0x10;
// Smallest total tag size written when zero padding is on.
constexpr qint64 kMinPaddedSize = 2048;
constexpr qint64 kMaxTagBodySize = 0x0FFFFFFF; // 28 bits of a sync-safe size

/// Frame ids are short ASCII: compared inline, letter case ignored (lookups run for every
/// field of every row).
bool sameId(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char x = a[i], y = b[i];
        // Differing bytes still match only when both are the same letter in different case: OR-ing
        // 0x20 lower-cases ASCII letters, and the range check stops pairs such as '@' and '`' from
        // matching.
        if (x != y && ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z'))
            return false;
    }
    return true;
}

/// Frame flags in the ID3v2.3 layout: status flags in the high byte, compression 0x80,
/// encryption 0x40, grouping 0x20 in the low byte.
quint16 v23Flags(quint16 flags, int version) {
    // ID3v2.2 frames have no flags field.
    if (version == 2)
        return 0;
    if (version != 4)
        return flags;
    // Pairs of (ID3v2.4 bit, ID3v2.3 bit) for the three status flags, compression, encryption and
    // grouping; other ID3v2.4 bits, such as unsynchronisation and data length, are dropped.
    constexpr std::pair<quint16, quint16> kV24ToV23[] = {{0x4000, 0x8000}, {0x2000, 0x4000},
                                                         {0x1000, 0x2000}, {0x0008, 0x0080},
                                                         {0x0004, 0x0040}, {0x0040, 0x0020}};
    quint16 out = 0;
    for (const auto& [v24, v23] : kV24ToV23)
        if (flags & v24)
            out |= v23;
    return out;
}

/// The flags a frame is written with: its status flags and grouping, plus compression and
/// encryption only for opaque frames (decoded bodies are written plain).
quint16 writtenFlags(const TID3Frame& frame, int version) {
    const quint16 flags = v23Flags(frame.flags, version);
    // 0xE020 keeps the three status bits and grouping; an opaque frame also keeps compression and
    // encryption, because its body is still in that form. A decoded compressed frame with flags
    // 0x0080 is written with 0.
    return flags & (frame.opaque ? 0xE0E0 : 0xE020);
}

QByteArray frameBytes(const TID3Frame& frame, const QByteArray& id, int version,
                      const QByteArray& body) {
    const quint16 flags = writtenFlags(frame, version);
    QByteArray extra;
    // The extra fields come in ID3v2.3 order (decompressed size, encryption method, group id), and
    // the frame's size field counts them along with the body.
    if (flags & 0x0080)
        AppendBE(extra, 4, frame.dataLength);
    if (flags & 0x0040)
        extra += char(frame.encryptionMethod);
    if (flags & 0x0020)
        extra += char(frame.groupId);
    QByteArray out = id;
    AppendBE(out, 4, quint64(extra.size() + body.size()));
    AppendBE(out, 2, flags);
    return out + extra + body;
}

// Only text frames (ids starting with T) and COMM can be judged empty: a text frame when all its
// values are empty, a comment when its text holds nothing but CRLF pairs. Opaque and other frames
// are never removed.
bool isEmptyFrame(TID3Frame& frame) {
    if (frame.opaque)
        return false;
    const QByteArray id = frame.id.toUpper();
    if (id.startsWith('T')) {
        for (const QString& value : FrameValues(frame))
            if (!value.isEmpty())
                return false;
        return true;
    }
    return id == "COMM" && GetFrameText(frame).remove(QStringLiteral("\r\n")).isEmpty();
}

QString commentLanguage(const EncodedFrame& parts) {
    // The text is cut at the first NUL when there is one; with none, the whole head is kept.
    const QString language = QString::fromLatin1(parts.head);
    return language.left(language.indexOf(QChar(0)));
}

} // namespace

TID3v2::TID3v2(const TID3v2& other) {
    *this = other;
}

TID3v2::~TID3v2() = default;

// Frames are copied one by one into new unique_ptrs so the copy can be edited independently;
// m_packed and m_inFile are copied as they stand, so a packed source gives a packed copy.
TID3v2& TID3v2::operator=(const TID3v2& other) {
    if (this == &other)
        return *this;
    version = other.version;
    flags = other.flags;
    storedSize = other.storedSize;
    modified = other.modified;
    usedSize = other.usedSize;
    paddingSize = other.paddingSize;
    parsed = other.parsed;
    parsedBodySize = other.parsedBodySize;
    m_frames.clear();
    m_frames.reserve(other.m_frames.size());
    for (const auto& f : other.m_frames)
        m_frames.push_back(std::make_unique<TID3Frame>(*f));
    m_packed = other.m_packed;
    m_inFile = other.m_inFile;
    return *this;
}

// Both forms of the list are emptied; the in-file packed list is checked through view() first, so
// the write access is taken only when there is something to clear.
void TID3v2::clear() {
    m_frames.clear();
    m_packed.clear();
    if (!m_inFile.view().packed.empty())
        m_inFile->packed.clear();
}

// The first frame with a matching id wins; frames() unpacks the list first if needed.
TID3Frame* TID3v2::FindFrame(QByteArrayView id) {
    for (auto& f : frames())
        if (sameId(f->id, id))
            return f.get();
    return nullptr;
}

// The new frame goes at the end and gets the table's shared copy of a known id; the returned
// reference stays valid until the frame is deleted or the list is packed.
TID3Frame& TID3v2::AddFrame(QByteArrayView id) {
    auto frame = std::make_unique<TID3Frame>();
    frame->id = SharedFrameId(id);
    frames().push_back(std::move(frame));
    return *frames().back();
}

TID3Frame& TID3v2::FindOrAddFrame(QByteArrayView id) {
    TID3Frame* found = FindFrame(id);
    return found ? *found : AddFrame(id);
}

// Returns how many frames were removed; 0 when none match.
int TID3v2::DeleteFrames(QByteArrayView id) {
    const auto before = frames().size();
    std::erase_if(frames(), [&](const auto& f) { return sameId(f->id, id); });
    return int(before - frames().size());
}

void TID3v2::deleteFrame(const TID3Frame* frame) {
    std::erase_if(frames(), [&](const auto& f) { return f.get() == frame; });
}

// Only decoded COMM frames are compared; language and description, the first string of the split
// body, both compare without case.
TID3Frame* TID3v2::FindComment(const QString& description, const QString& language) {
    for (auto& f : frames()) {
        if (!sameId(f->id, "COMM") || f->opaque)
            continue;
        const EncodedFrame parts = EncodedFrame::split("COMM", f->body());
        if (commentLanguage(parts).toLower() == language.toLower() &&
            parts.strings.value(0).toLower() == description.toLower())
            return f.get();
    }
    return nullptr;
}

TID3Frame& TID3v2::FindOrAddComment(const QString& description, const QString& language) {
    TID3Frame* found = FindComment(description, language);
    // The added COMM frame has an empty body; neither description nor language is set here.
    return found ? *found : AddFrame("COMM");
}

bool TID3v2::DeleteComment(const QString& description, const QString& language) {
    TID3Frame* found = FindComment(description, language);
    if (found)
        deleteFrame(found);
    return found;
}

// The owner is the Latin-1 text up to the first NUL of a PRIV body, compared without case.
TID3Frame* TID3v2::FindPrivate(const QString& owner) {
    for (auto& f : frames())
        if (sameId(f->id, "PRIV") && !f->opaque &&
            TBuf(f->body()).ReadLatin1ZString().toLower() == owner.toLower())
            return f.get();
    return nullptr;
}

TID3Frame& TID3v2::FindOrAddPrivate(const QString& owner) {
    if (TID3Frame* found = FindPrivate(owner))
        return *found;
    TID3Frame& frame = AddFrame("PRIV");
    // The body starts as the owner and its NUL terminator with no data after it, so FindPrivate
    // finds this frame next time.
    frame.setBody(owner.toLatin1() + '\0');
    return frame;
}

bool TID3v2::DeletePrivate(const QString& owner) {
    TID3Frame* found = FindPrivate(owner);
    if (found)
        deleteFrame(found);
    return found;
}

TID3Frame* TID3v2::FindUserFrame(QByteArrayView id, const QString& description) {
    // Unlike comments and PRIV owners, the description here must match exactly, case included.
    for (auto& f : frames())
        if (sameId(f->id, id) && !f->opaque && UserFrameDescription(*f) == description)
            return f.get();
    return nullptr;
}

TID3Frame& TID3v2::FindOrAddUserFrame(QByteArrayView id, const QString& description) {
    if (TID3Frame* found = FindUserFrame(id, description))
        return *found;
    TID3Frame& frame = AddFrame(id);
    SetUserFrameDescription(frame, description);
    return frame;
}

int TID3v2::CountKnownFrames() const {
    // Counts by exact, case-sensitive id, so a lower-case id is never known.
    return int(std::count_if(frames().begin(), frames().end(),
                             [](const auto& f) { return IsKnownFrameId(f->id); }));
}

void TID3v2::RemoveEmptyFrames() {
    std::erase_if(frames(), [](const auto& f) { return isEmptyFrame(*f); });
}

bool TID3v2::ParseHeader(QByteArrayView header) {
    // Rejects a short buffer, a missing "ID3" marker and 0xFF in the version or revision byte.
    if (header.size() < 10 || !header.startsWith("ID3") || quint8(header[3]) == 0xFF ||
        quint8(header[4]) == 0xFF)
        return false;
    TBuf buf(header.sliced(6, 4));
    // Each size byte must have its top bit clear, as a sync-safe integer requires; the cursor is
    // then rewound to read the same bytes as a 28-bit value, e.g. 00 00 02 01 gives 257.
    if (buf.ReadBE(4) & 0x80808080u)
        return false;
    buf.seek(0);
    version = quint8(header[3]);
    flags = quint16((quint8(header[4]) << 8) | quint8(header[5]));
    storedSize = qint64(buf.ReadSyncSafe(4));
    return true;
}

void TID3v2::ParseFrames(QByteArrayView body, const Id3BodyInFile* inFile) {
    // Records the size actually handed over; BuildTag uses it when it is smaller than the header's
    // stored size.
    parsedBodySize = body.size();
    adoptFrames(ReadId3Body(body, version, flags, inFile));
}

void TID3v2::adoptFrames(Id3FrameWalk&& walk) {
    // clear() drops the old frames and packed state before the walk's frames move in; m_inFile is
    // reset, then refilled from the new frames.
    clear();
    m_frames = std::move(walk.frames);
    m_inFile.reset();
    registerBytesInFile();
    usedSize = walk.usedSize;
    paddingSize = walk.paddingSize;
    parsed = true;
    // Only ID3v2.4 tags are converted: the tag is written as ID3v2.3, which has TYER, TDAT and
    // TIME instead of TDRC.
    if (version == 4)
        takeRecordingDateAsYear();
}

void TID3v2::takeRecordingDateAsYear() {
    // Matches a four-digit year, optionally followed by -MM, -DD, THH and :mm, capturing each part
    // in order.
    static const QRegularExpression date(
        QStringLiteral("^(\\d{4})(?:-(\\d{2})(?:-(\\d{2})(?:T(\\d{2})(?::(\\d{2}))?)?)?)?"));
    const QByteArray ids[] = {"TYER", "TDAT", "TIME"};
    // Existing frames win: a field is derived only when no frame with that id exists, and
    // present[] also stops a second TDRC from adding the same field again.
    bool present[] = {FindFrame(ids[0]) != nullptr, FindFrame(ids[1]) != nullptr,
                      FindFrame(ids[2]) != nullptr};
    // The loop below reads m_frames directly, so the list must be unpacked first.
    unpack();
    FrameList frames;
    frames.reserve(m_frames.size());
    for (auto& frame : m_frames) {
        // Every frame except a decoded TDRC is moved across unchanged; the TDRC is not moved, so
        // it leaves the list.
        if (frame->id != "TDRC" || frame->opaque) {
            frames.push_back(std::move(frame));
            continue;
        }
        const QString text = GetFrameText(*frame).trimmed();
        const QRegularExpressionMatch m = date.match(text);
        // Without a match the whole text becomes the year; TDAT is day then month (DDMM) and TIME
        // hours then minutes (HHmm), each only when its last part matched.
        const QString values[] = {
            m.hasMatch() ? m.captured(1) : text,
            m.captured(3).isEmpty() ? QString() : m.captured(3) + m.captured(2),
            m.captured(5).isEmpty() ? QString() : m.captured(4) + m.captured(5)};
        for (int k = 0; k < 3; ++k) {
            if (values[k].isEmpty() || present[k])
                continue;
            present[k] = true;
            frames.push_back(std::make_unique<TID3Frame>());
            frames.back()->id = ids[k];
            // The derived frames take the TDRC's place in the frame order.
            SetFrameText(*frames.back(), values[k]);
        }
    }
    m_frames = std::move(frames);
}

QByteArray TID3v2::BuildTag(const Id3WriteOptions& options) {
    const bool footer = version == 4 && (flags & kTagFooter);
    // The previous size on disk counts the header and, for ID3v2.4 with the footer flag, the
    // footer; with no body it is 0.
    const qint64 body = qMin(storedSize, parsedBodySize);
    const qint64 previous = body > 0 ? body + 10 + (footer ? 10 : 0) : 0;
    QByteArray tag;
    BuildTagFor(options, previous, tag);
    return tag;
}

Status TID3v2::BuildTagFor(const Id3WriteOptions& options, qint64 previousSize, QByteArray& tag) {
    tag.clear();
    // Empty text and comment frames go first, so they take no room and an otherwise empty tag
    // stays empty.
    RemoveEmptyFrames();
    QByteArray frames;
    for (auto& f : m_frames) {
        const QByteArray id = f->id.toUpper();
        // Frames whose upper-cased id is not four letters or digits are skipped, such as ID3v2.2
        // ids that had no mapping.
        if (!IsValidFrameId(id, 4))
            continue;
        ConvertToV23Encoding(*f);
        QByteArray body;
        // wholeBody may read picture bytes left in the file; a failure ends the build with that
        // status and an empty tag.
        if (Status read = f->wholeBody(body); !read)
            return read;
        frames += frameBytes(*f, id, version, body);
    }
    // With no frames the output tag stays empty and the call still succeeds.
    if (frames.isEmpty())
        return Status::success();
    bool unsynchronised = false;
    if (options.unsynchronize) {
        QByteArray unsynced = Unsynchronise(frames);
        // The header flag is set only when unsynchronisation changed something, seen as growth in
        // size.
        unsynchronised = unsynced.size() != frames.size();
        frames = std::move(unsynced);
    }
    const qint64 total = 10 + frames.size();
    if (total - 10 > kMaxTagBodySize)
        return Status::error(ErrorCode::Unsupported,
                             QStringLiteral("The ID3v2 tag would exceed the 256 MB an ID3v2 tag "
                                            "can hold; remove large pictures or objects."));
    // The size is at least the previous tag's. With zero padding, a grown tag is enlarged so the
    // used part is paddingPerc percent of it (clamped to 10..100): 9000 bytes at 90 gives 10000.
    qint64 size = qMax(total, previousSize);
    if (options.zeroPadding) {
        if (size > previousSize)
            size = size * 100 / qBound(10, options.paddingPerc, 100);
        size = qMax(size, kMinPaddedSize);
    }
    // This cap can cut padding but never frames, since the body check above came first; it keeps
    // the size within the 28-bit sync-safe field.
    size = qMin(size, kMaxTagBodySize + 10);
    // The header always says version 3.0, whatever was read; only the unsynchronisation flag may
    // be set.
    tag = QByteArray("ID3\x03\x00", 5) + char(unsynchronised ? kTagUnsync : 0);
    AppendSyncSafe(tag, 4, quint64(size - 10));
    tag += frames;
    tag += QByteArray(size - total, '\0');
    // usedSize counts the header and frames, not the padding.
    usedSize = total;
    return Status::success();
}

void TID3v2::markWritten(const QByteArray& tag, const QString& path) {
    // Frames take the flags they were written with, and the tag takes its state from the built
    // header; an empty tag gives storedSize 0 and flags 0.
    for (auto& f : frames())
        f->flags = writtenFlags(*f, version);
    TID3v2 header;
    const bool present = header.ParseHeader(tag);
    storedSize = present ? header.storedSize : 0;
    flags = present ? header.flags : 0;
    version = 3;
    modified = false;
    // Pictures are left in the file only for a tag written without unsynchronisation, where the
    // frame bytes in the file match the frame bodies byte for byte.
    if (!path.isEmpty() && present && !(flags & kTagUnsync))
        leavePicturesInFile(tag, path);
}

void TID3v2::leavePicturesInFile(const QByteArray& tag, const QString& path) {
    const FileStamp stamp = FileStamp::of(path);
    // Without a valid stamp of the written file nothing is left there, and frames keep their bytes
    // in memory.
    if (!stamp.isValid())
        return;
    // The frames stand in the tag in list order, as BuildTagFor wrote them.
    qint64 start = 10;
    for (auto& frame : m_frames) {
        TID3Frame& f = *frame;
        // This validity test matches BuildTagFor's, so both skip the same frames; start steps from
        // frame to frame by each header's size field.
        if (!IsValidFrameId(f.id.toUpper(), 4) || start + 10 > tag.size())
            continue;
        const qint64 frameStart = start;
        start += 10 + qint64(TBuf(QByteArrayView(tag).sliced(start + 4, 4)).ReadBE(4));
        // Flag bits 0x00E0 (compression, encryption, grouping) add bytes before the body, so such
        // frames keep their picture in memory.
        if (f.opaque || f.id.toUpper() != "APIC" || (f.flags & 0x00E0))
            continue;
        const qint64 head = f.body().size() - EncodedFrame::split("APIC", f.body()).tail.size();
        const qint64 rest = f.bodySize() - head;
        // Only pictures of at least kPictureLeftInFileFrom bytes are left in the file; smaller
        // ones stay in memory.
        if (rest < kPictureLeftInFileFrom)
            continue;
        // The frame's header and head as written, handed with its position to the object that
        // reads the rest from the file.
        QByteArray check = tag.mid(frameStart, 10 + head);
        // A frame already reading from a file has its object moved to the new position and stamp;
        // otherwise a new object is made for the remaining picture bytes.
        if (const auto& inFile = f.bytesInFile()) {
            inFile->moveTo(frameStart, std::move(check));
            inFile->restamp(stamp.size, stamp.modifiedNs);
            inFile->setPath(path);
            f.setHeldPart(f.body().first(head));
        } else {
            f.leaveInFile(f.body().first(head),
                          std::make_shared<TFrameFileBytes>(path, stamp.size, stamp.modifiedNs,
                                                            frameStart, std::move(check), rest));
        }
    }
    // New objects join the known list, so later renames and rewrites reach them.
    registerBytesInFile();
}

void TID3v2::registerBytesInFile() {
    for (const auto& f : m_frames) {
        const auto& inFile = f->bytesInFile();
        if (!inFile)
            continue;
        auto& known = m_inFile->known;
        // known holds weak references that lapse when no frame holds the object any more; the
        // search keeps each object listed once.
        if (std::none_of(known.begin(), known.end(),
                         [&](const auto& entry) { return entry.lock() == inFile; }))
            known.push_back(inFile);
    }
}

std::vector<std::shared_ptr<TFrameFileBytes>> TID3v2::liveBytesInFile() {
    std::vector<std::shared_ptr<TFrameFileBytes>> live;
    if (m_inFile.view().known.empty())
        return live;
    auto& known = m_inFile->known;
    // Expired entries are pruned and live ones locked, so callers get strong references that stay
    // valid through their loop.
    std::erase_if(known, [](const auto& entry) { return entry.expired(); });
    for (const auto& entry : known)
        if (auto inFile = entry.lock())
            live.push_back(std::move(inFile));
    return live;
}

// Calls holdInMemory on each live object, stopping at the first failure and returning it.
Status TID3v2::holdBytesInFile() {
    for (const auto& inFile : liveBytesInFile())
        if (Status held = inFile->holdInMemory(); !held)
            return held;
    return Status::success();
}

// Every live object takes the new path and, when the file can be stamped, its size and
// modification time.
void TID3v2::followFile(const QString& path) {
    const auto live = liveBytesInFile();
    if (live.empty())
        return;
    const FileStamp stamp = FileStamp::of(path);
    for (const auto& inFile : live) {
        inFile->setPath(path);
        if (stamp.isValid())
            inFile->restamp(stamp.size, stamp.modifiedNs);
    }
}

void TID3v2::followRename(const QString& path) {
    // Only the path changes; the recorded stamp is kept.
    for (const auto& inFile : liveBytesInFile())
        inFile->setPath(path);
}

// A const method yet returns a mutable list: unpacking is on demand, so m_frames and m_packed must
// be changeable from a const caller.
TID3v2::FrameList& TID3v2::frames() const {
    unpack();
    return m_frames;
}

// The packed form, frame after frame: id length and id, flags (2), group id, picture start
// (4), marks (opaque, bytes left in the file), encryption method, data length (4), body
// length (4) and body. The frames with bytes in the file take them from the packed list in order.
// It lives only in memory, so it need not outlast this build.
void TID3v2::pack() {
    // Packing twice, or packing an empty list, does nothing. Afterwards m_frames is empty, so no
    // pointer or reference to a TID3Frame may be kept across pack().
    if (!m_packed.isEmpty() || m_frames.empty())
        return;
    qsizetype size = 0;
    // 17 bytes of fixed fields per frame: flags 2, group id 1, picture start 4, marks 1, method 1,
    // data length 4, body length 4.
    for (const auto& f : m_frames)
        size += 1 + f->id.size() + 17 + f->body().size();
    QByteArray packed;
    packed.reserve(size);
    for (const auto& f : m_frames) {
        packed += char(f->id.size());
        packed += f->id;
        AppendBE(packed, 2, f->flags);
        packed += char(f->groupId);
        AppendBE(packed, 4, quint32(f->pictureStart));
        packed += char((f->opaque ? kPackedOpaque : 0) | (f->bytesInFile() ? kPackedInFile : 0));
        packed += char(f->encryptionMethod);
        AppendBE(packed, 4, f->dataLength);
        AppendBE(packed, 4, quint32(f->body().size()));
        packed += f->body();
        // Objects join the packed list in frame order; unpack hands them back in that same order.
        if (f->bytesInFile())
            m_inFile->packed.push_back(f->bytesInFile());
    }
    m_packed = std::move(packed);
    FrameList().swap(m_frames); // frees the vector's room too
}

void TID3v2::unpack() const {
    if (m_packed.isEmpty())
        return;
    TBuf buf(m_packed);
    const auto take = [&buf](qsizetype count) {
        // take returns at most the bytes left, so a truncated packed array gives short fields.
        const QByteArrayView bytes = buf.rest().first(qMin(count, buf.remaining()));
        buf.skip(count);
        return bytes;
    };
    FrameList frames;
    size_t nextInFile = 0;
    const auto& inFile = m_inFile.view().packed;
    while (buf.remaining() > 0) {
        auto frame = std::make_unique<TID3Frame>();
        // The id goes through SharedFrameId again, so known ids share the table's copy after
        // unpacking.
        frame->id = SharedFrameId(take(qsizetype(buf.ReadBE(1))));
        frame->flags = quint16(buf.ReadBE(2));
        frame->groupId = quint8(buf.ReadBE(1));
        frame->pictureStart = int(buf.ReadBE(4));
        const quint64 marks = buf.ReadBE(1);
        frame->opaque = marks & kPackedOpaque;
        frame->encryptionMethod = quint8(buf.ReadBE(1));
        frame->dataLength = quint32(buf.ReadBE(4));
        QByteArray body = take(qsizetype(buf.ReadBE(4))).toByteArray();
        // An in-file frame takes the next object in order; if the list runs short, its held part
        // becomes its whole body.
        if ((marks & kPackedInFile) && nextInFile < inFile.size())
            frame->leaveInFile(std::move(body), inFile[nextInFile++]);
        else
            frame->setBody(std::move(body));
        frames.push_back(std::move(frame));
    }
    m_frames = std::move(frames);
    m_packed.clear();
    // From here m_frames is the only live form.
    if (!m_inFile.view().packed.empty())
        m_inFile->packed.clear();
}

} // namespace tags
