/*
 * Reads and edits the fields of APIC frames: MIME type, picture type, description and picture
 * bytes. Each accessor splits the frame body with EncodedFrame::split into a head (the fields
 * before the picture) and a tail (the picture bytes held in memory). When reading left a large
 * picture in the file, the frame holds only its first part and bytesInFile supplies the rest.
 * Setters rebuild the head and keep the tail, so an edit need not load a picture that stays in the
 * file.
 */
#include "id3picture.h"

#include "bytecursor.h"
#include "id3framelayout.h"
#include "id3frametables.h"

#include <QSaveFile>

namespace tags {

namespace {

// Opaque frames and frames other than APIC give a default EncodedFrame, so the readers below see
// empty fields for them.
EncodedFrame pictureParts(const TID3Frame& frame) {
    if (frame.opaque || frame.id.toUpper() != "APIC")
        return {};
    return EncodedFrame::split("APIC", frame.body());
}

/// The body before the picture bytes.
QByteArray pictureHead(const QString& mime, int type, const QString& description) {
    // The encoding byte depends only on the description; the MIME type is written as Latin-1 with
    // a NUL terminator whatever the encoding.
    const quint8 encoding = Id3EncodingFor(description);
    return QByteArray(1, char(encoding)) + mime.toLatin1() + '\0' + char(quint8(type)) +
           EncodeId3Text(encoding, description) + Id3Terminator(encoding);
}

} // namespace

QString PictureMime(const TID3Frame& frame) {
    const QByteArray head = pictureParts(frame).head;
    return QString::fromLatin1(head.left(head.indexOf('\0')));
}

int PictureType(const TID3Frame& frame) {
    const QByteArray head = pictureParts(frame).head;
    const qsizetype nul = head.indexOf('\0');
    // The type byte follows the MIME type's NUL; with no NUL, or nothing after it, the result is
    // 0, e.g. a head ending in "image/png\0" gives 0.
    return nul >= 0 && nul + 1 < head.size() ? quint8(head[nul + 1]) : 0;
}

void SetPictureType(TID3Frame& frame, int type) {
    EncodedFrame parts = pictureParts(frame);
    if (!parts.known)
        return;
    // A head with no NUL gets one, so its text is kept as the MIME type and the type byte lands
    // after it.
    if (!parts.head.contains('\0'))
        parts.head += '\0';
    // Keeps the head up to and including the MIME type's NUL and puts the new type byte after it;
    // join then reassembles the body from the parts.
    parts.head = parts.head.left(parts.head.indexOf('\0') + 1) + char(quint8(type));
    frame.setHeldPart(parts.join());
}

QString PictureDescription(const TID3Frame& frame) {
    return pictureParts(frame).strings.value(0);
}

void SetPictureDescription(TID3Frame& frame, const QString& text) {
    EncodedFrame parts = pictureParts(frame);
    if (!parts.known)
        return;
    // The picture bytes stay where they are, in memory or in the file.
    const QByteArray head = pictureHead(PictureMime(frame), PictureType(frame), text);
    // pictureStart is one past the head's length, e.g. a 20-byte head gives 21.
    frame.pictureStart = int(head.size()) + 1;
    frame.setHeldPart(head + parts.tail);
}

qint64 PictureSize(const TID3Frame& frame) {
    // Bytes left in the file count by their recorded length and are not read here.
    const qint64 inFile = frame.bytesInFile() && !frame.opaque ? frame.bytesInFile()->length() : 0;
    return pictureParts(frame).tail.size() + inFile;
}

QByteArray PictureData(const TID3Frame& frame) {
    QByteArray data;
    LoadPictureData(frame, data);
    return data;
}

Status LoadPictureData(const TID3Frame& frame, QByteArray& data) {
    data = pictureParts(frame).tail;
    // With nothing left in the file, the in-memory tail is the whole picture.
    if (frame.opaque || !frame.bytesInFile())
        return Status::success();
    QByteArray rest;
    Status status = frame.bytesInFile()->read(rest);
    // On a failed read the output is emptied, so a caller never gets only the first part of a
    // picture.
    data = status ? data + rest : QByteArray();
    return status;
}

void SetPicture(TID3Frame& frame, const QString& mime, int type, const QString& description,
                const QByteArray& data) {
    const QByteArray head = pictureHead(mime, type, description);
    frame.pictureStart = int(head.size()) + 1;
    frame.setBody(head + data);
    frame.opaque = false;
}

QString SavePicture(const TID3Frame& frame, const QString& baseName) {
    // The extension comes only from the fixed table, so an unknown MIME type, like an empty base
    // name, saves nothing.
    const QString extension = PictureExtensionForMime(PictureMime(frame));
    if (extension.isEmpty() || baseName.isEmpty())
        return {};
    const QString fileName = baseName + '.' + extension;
    QByteArray data;
    if (!LoadPictureData(frame, data))
        return {};
    // QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    return fileName;
}

} // namespace tags
