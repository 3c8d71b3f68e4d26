#pragma once

#include "id3frame.h"
#include "lazypart.h"
#include "status.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <vector>

namespace tags {

struct Id3FrameWalk;
struct Id3BodyInFile;

/// How a tag is built for writing.
struct Id3WriteOptions {
    bool unsynchronize = false; ///< unsynchronise the whole tag (ID3v2.3 form)
    bool zeroPadding = true;    ///< pad to at least 2048 bytes and leave room for growth
    int paddingPerc = 50;       ///< 10 .. 100: how full a grown tag is

    bool operator==(const Id3WriteOptions&) const = default;
};

/// The frame list of one file's ID3v2 tag with the values of its header. Reads versions
/// 2.2, 2.3 and 2.4, builds version 2.3.
///
/// Frames are owned by the tag; pointers and references returned by the lookups stay valid
/// until that frame is deleted or the list is cleared.
///
/// Reading a file: readID3v2 (id3v2file.h). Writing: writeID3v2, which rebuilds the tag with
/// BuildTagFor and replaces exactly the old tag region of the file.
class TID3v2 {
public:
    TID3v2() = default;
    TID3v2(const TID3v2& other);
    TID3v2& operator=(const TID3v2& other);
    ~TID3v2();

    int version = 3;       ///< major version from the header
    quint16 flags = 0;     ///< header bytes 4-5 (revision high, flags low)
    qint64 storedSize = 0; ///< size field of the tag on disk, 0 without a tag
    bool modified = false; ///< frames changed since the last read or write
    qint64 usedSize = 0;   ///< after parsing: sum of body sizes + 10; after building: unpadded size
    qint64 paddingSize = 0;    ///< the extended header's padding field, when present
    bool parsed = false;       ///< the last ParseFrames ran
    qint64 parsedBodySize = 0; ///< body bytes the last ParseFrames got (a size field may lie)

    int frameCount() const { return int(frames().size()); }
    TID3Frame& frame(int index) { return *frames()[size_t(index)]; }
    const TID3Frame& frame(int index) const { return *frames()[size_t(index)]; }
    void clear();

    /// Stores the frames as one compact byte block until they are next used. A listing keeps
    /// one tag per row and shows few of them; a row's frames cost several times their bytes
    /// as objects. Invalidates pointers and references to frames.
    void pack();

    /// Lookups ignore the letter case of ids and return the first match.
    TID3Frame* FindFrame(QByteArrayView id);
    TID3Frame& AddFrame(QByteArrayView id);
    TID3Frame& FindOrAddFrame(QByteArrayView id);
    int DeleteFrames(QByteArrayView id);
    void deleteFrame(const TID3Frame* frame);

    /// COMM by language and description, compared without regard to case.
    TID3Frame* FindComment(const QString& description, const QString& language);
    /// The match, else a new COMM frame with an empty body (the caller sets its text form).
    TID3Frame& FindOrAddComment(const QString& description, const QString& language);
    bool DeleteComment(const QString& description, const QString& language);

    /// PRIV by owner, compared without regard to case.
    TID3Frame* FindPrivate(const QString& owner);
    /// The match, else a new PRIV frame whose body is the owner and a NUL.
    TID3Frame& FindOrAddPrivate(const QString& owner);
    bool DeletePrivate(const QString& owner);

    /// TXXX / WXXX by description (exact).
    TID3Frame* FindUserFrame(QByteArrayView id, const QString& description);
    /// The match, else a new frame with this description and an empty value.
    TID3Frame& FindOrAddUserFrame(QByteArrayView id, const QString& description);

    /// Frames whose id is one of KnownFrameIds.
    int CountKnownFrames() const;
    /// Deletes the text frames (T...) with no text and the COMM frames whose text form has
    /// nothing but line breaks. Opaque frames are kept.
    void RemoveEmptyFrames();

    /// Reads the 10 header bytes; false unless they are a valid ID3v2 header.
    bool ParseHeader(QByteArrayView header);
    /// Replaces the frame list by the frames of a tag body (the bytes after the header),
    /// read by `version` and `flags`. An ID3v2.4 recording date (TDRC) is taken in as TYER,
    /// with TDAT and TIME when it holds them, since Varlo writes ID3v2.3.
    /// With `inFile`, large pictures leave their bytes in the file (TID3Frame::bytesInFile).
    void ParseFrames(QByteArrayView body, const Id3BodyInFile* inFile = nullptr);
    /// Replaces the frame list by frames read elsewhere (the compatibility reader).
    void adoptFrames(Id3FrameWalk&& walk);

    /// The complete ID3v2.3 tag with padding, sized against the tag last read (as far as its
    /// bytes were there); empty when no
    /// frame is left (or when the frames exceed the 256 MB an ID3v2 tag can hold).
    QByteArray BuildTag(const Id3WriteOptions& options);
    /// Builds the tag for a file whose current tag takes `previousSize` bytes (0 without one):
    /// a tag that fits is padded to that size so that it can be written in place. Frames with
    /// ids ID3v2.3 cannot hold (unmapped ID3v2.2 ids) are left out; encodings 2 and 3 become 1.
    /// Fails when picture bytes left in the file cannot be read (the file changed).
    Status BuildTagFor(const Id3WriteOptions& options, qint64 previousSize, QByteArray& tag);
    /// After `tag` (from BuildTagFor) was written: the header values and frame flags describe
    /// it, and modified is cleared. With the file's `path`, large pictures leave their bytes
    /// in the file again, now at their new place.
    void markWritten(const QByteArray& tag, const QString& path = {});

    /// Before the file is changed: picture bytes that reading left in it are read into memory,
    /// those of this tag's frames and those of copies of them (undo snapshots), which a
    /// rewritten tag would otherwise leave pointing at moved bytes. Fails, with nothing
    /// changed on disk, when they cannot be read.
    Status holdBytesInFile();
    /// After this program changed the file: picture bytes left in it are found at `path`,
    /// under the file's current size and modification time.
    void followFile(const QString& path);
    /// After the file was renamed: picture bytes left in it are found at `path`.
    void followRename(const QString& path);

private:
    using FrameList = std::vector<std::unique_ptr<TID3Frame>>;
    void takeRecordingDateAsYear();
    /// The frame list, unpacked first when pack() left it packed.
    FrameList& frames() const;
    void unpack() const;

    void leavePicturesInFile(const QByteArray& tag, const QString& path);
    /// Every picture's bytes this tag left in its file, still used here or by a copy.
    std::vector<std::shared_ptr<TFrameFileBytes>> liveBytesInFile();
    void registerBytesInFile();

    // Unpacking on first use is no visible change, so const lookups may do it.
    mutable FrameList m_frames;
    mutable QByteArray m_packed; ///< the frames while packed (m_frames is then empty)
    /// Pictures left in the file; most tags have none, so the lists cost one pointer.
    struct BytesInFile {
        /// Every one this tag left there, still used here or by a copy.
        std::vector<std::weak_ptr<TFrameFileBytes>> known;
        /// Those of packed frames, by the index the packed form gives.
        std::vector<std::shared_ptr<TFrameFileBytes>> packed;
    };
    mutable LazyPart<BytesInFile> m_inFile;
};

} // namespace tags
