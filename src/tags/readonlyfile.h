#pragma once

#include "status.h"

#include <QIODevice>
#include <QString>

namespace tags {

/// A file opened for reading that keeps both of its ends in memory.
///
/// Tag readers look at both ends of a file in many small reads (headers, footers, frame
/// syncs); served from memory, reading a file costs one open, one fstat and a few preads
/// instead of dozens of system calls. Reads outside the ends go to the file, and each byte
/// of the ends is read from it once.
class ReadOnlyFile : public QIODevice {
public:
    /// How much of each end is read at open.
    enum class Ends {
        /// The first and last 64 KiB, for formats whose readers look anywhere near the ends.
        Wide,
        /// An MPEG file: the first 16 KiB (a small file's tag), the first audio frames behind
        /// the ID3v2 tag, and the last 256 bytes (ID3v1, an APE footer, a Lyrics3 trailer).
        /// The rest of a large tag is read as its reader asks, which leaves a cover picture
        /// unread. On a cold disk or a network share every byte not needed is time the user
        /// waits for.
        TagSized,
    };

    explicit ReadOnlyFile(QString path, Ends ends = Ends::Wide);
    ~ReadOnlyFile() override;

    /// Opens the file; false with errorString() set when it cannot be read.
    bool openForReading();
    /// Closes the device and the file handle.
    void close() override;
    qint64 size() const override { return m_size; }
    bool isSequential() const override { return false; }
    /// Modification time of the open file, nanoseconds since the epoch.
    qint64 modifiedNs() const { return m_modifiedNs; }
    const QString& fileName() const { return m_path; }
    /// The bytes at `offset` when the first read at open holds all `length` of them (the
    /// file's end cuts `length`); an empty view otherwise. Valid while the file is open.
    QByteArrayView heldBytes(qint64 offset, qint64 length) const;
    /// Bytes read from the file so far.
    qint64 bytesRead() const { return m_bytesRead; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    bool readFully(qint64 offset, char* data, qint64 length);
    bool readEnds();
    void closeHandle();

    QString m_path;
    Ends m_ends;
    qint64 m_bytesRead = 0;
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_modifiedNs = 0;
    QByteArray m_head;
    QByteArray m_afterTag; ///< TagSized: the bytes behind a tag larger than the head
    qint64 m_afterTagStart = 0;
    QByteArray m_tail;
    qint64 m_tailStart = 0;
};

/// Opens `file`; a NotFound or OpenFailed status with a message naming the file when it
/// cannot be read.
Status openForReading(ReadOnlyFile& file);

} // namespace tags
