#pragma once

#include "status.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <optional>

namespace tags {

/// Pictures with fewer bytes are kept in memory: they cost little, and a save need not read
/// them back.
constexpr qint64 kPictureLeftInFileFrom = 4096;

/// The bytes of a frame body that reading left in the file: a cover picture is 100 KB or
/// more, a listed row keeps its object for as long as it is shown, and most covers are never
/// looked at. The bytes are read when a picture is shown, extracted or written.
///
/// The place is trusted only while the file is the one read: same size and modification time,
/// and the bytes just before them (the frame header and the picture's header part) unchanged.
/// Frames copied into undo snapshots share one object, so a save that moves the bytes within
/// the file moves them for every copy. Thread-safe.
class TFrameFileBytes {
public:
    /// `check` are the bytes at `checkOffset`; the deferred bytes follow them directly.
    TFrameFileBytes(QString path, qint64 fileSize, qint64 modifiedNs, qint64 checkOffset,
                    QByteArray check, qint64 length);

    qint64 length() const { return m_length; }
    /// The bytes: the copy held in memory, else read from the file after the checks.
    Status read(QByteArray& out) const;
    /// True when both stand for the same bytes of the same file state (no read needed).
    bool sameAs(const TFrameFileBytes& other) const;

    /// Reads the bytes into memory, so that they outlive a rewrite of the file.
    Status holdInMemory();
    /// After this program rewrote the file: the bytes now follow `check` at `checkOffset`.
    /// The copy in memory is dropped.
    void moveTo(qint64 checkOffset, QByteArray check);
    /// The file's size and modification time after this program changed it.
    void restamp(qint64 fileSize, qint64 modifiedNs);
    /// The file was renamed.
    void setPath(const QString& path);

private:
    /// Where the bytes are, taken under the lock; nothing while they are held in memory.
    struct Place {
        QString path;
        qint64 fileSize = 0, modifiedNs = 0, checkOffset = 0;
        QByteArray check;
        bool operator==(const Place&) const = default;
    };
    std::optional<Place> place() const;
    Status readFromFile(QByteArray& out) const;

    mutable QMutex m_mutex;
    QString m_path;
    qint64 m_fileSize;
    qint64 m_modifiedNs;
    qint64 m_checkOffset;
    QByteArray m_check;
    const qint64 m_length;
    QByteArray m_held; ///< set by holdInMemory until the next move
    bool m_isHeld = false;
};

} // namespace tags
