/*
 * Handles picture data for ID3v2 APIC frames and for the extract command. A picture's format comes
 * only from its leading bytes, matched against a fixed table; that table supplies both the MIME
 * type stored in a new frame and the extension of an extracted file. Loading a file builds a frame
 * from its bytes, and extracting picks a file name that is not yet taken and writes it with
 * writeNewFile, which never overwrites.
 */
#include "pictures.h"

#include "tags/id3picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace editors {

namespace {

struct Signature {
    QByteArrayView magic;
    ImageFormat format;
};

const Signature kSignatures[] = {
    {QByteArrayView("\xFF\xD8\xFF", 3), {"image/jpeg", "jpg"}},
    {QByteArrayView("\x89PNG\r\n\x1A\n", 8), {"image/png", "png"}},
    {QByteArrayView("GIF87a", 6), {"image/gif", "gif"}},
    {QByteArrayView("GIF89a", 6), {"image/gif", "gif"}},
    {QByteArrayView("BM", 2), {"image/bmp", "bmp"}},
    {QByteArrayView("\0\0\1\0", 4), {"image/x-icon", "ico"}},
};

const char* const kTypeCaptions[kPictureTypeCount] = {
    "Other",
    "File icon (32x32 PNG)",
    "Other file icon",
    "Cover (front)",
    "Cover (back)",
    "Leaflet page",
    "Media (e.g. label side of CD)",
    "Lead artist/lead performer/soloist",
    "Artist/performer",
    "Conductor",
    "Band/Orchestra",
    "Composer",
    "Lyricist/text writer",
    "Recording location",
    "During recording",
    "During performance",
    "Movie/video screen capture",
    "A bright coloured fish",
    "Illustration",
    "Band/artist logotype",
    "Publisher/Studio logotype",
};

} // namespace

std::optional<ImageFormat> sniffImage(QByteArrayView data) {
    // The first entry whose bytes prefix the data wins; data shorter than an entry's bytes never
    // matches it.
    for (const Signature& signature : kSignatures)
        if (data.startsWith(signature.magic))
            return signature.format;
    return std::nullopt;
}

QString extensionFor(QByteArrayView data) {
    const auto format = sniffImage(data);
    return QString::fromLatin1(format ? format->extension : "bin");
}

QString pictureTypeKey(int type) {
    return QStringLiteral("PictureType%1").arg(type);
}

QString pictureTypeCaption(int type) {
    // Out-of-range types show as their number, for example 25 gives "25".
    return type >= 0 && type < kPictureTypeCount ? QString::fromLatin1(kTypeCaptions[type])
                                                 : QString::number(type);
}

tags::Status makePictureFrame(const QByteArray& data, int type, const QString& description,
                              tags::TID3Frame& frame) {
    const auto format = sniffImage(data);
    if (!format)
        return tags::Status::error(tags::ErrorCode::Unsupported,
                                   QStringLiteral("not a JPEG, PNG, GIF, BMP or ICO picture"));
    // The frame is reset only after the content is accepted, so on an error the caller's frame is
    // left as it was.
    frame = tags::TID3Frame();
    frame.id = "APIC";
    tags::SetPicture(frame, QString::fromLatin1(format->mime), type, description, data);
    return {};
}

tags::Status loadPictureFile(const QString& path, int type, tags::TID3Frame& frame) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tags::Status::error(tags::ErrorCode::OpenFailed, file.errorString());
    // completeBaseName drops only the last suffix, so "cover.front.jpg" gets the description
    // "cover.front".
    return makePictureFrame(file.readAll(), type, QFileInfo(path).completeBaseName(), frame);
}

QString pictureFileName(const QString& description) {
    QString name;
    for (QChar c : description.trimmed())
        name += c.unicode() < 32 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QChar('_') : c;
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("picture") : name;
}

QString extractPath(const QString& dir, const QString& audioPath, int index, QByteArrayView data) {
    const QString base = QFileInfo(audioPath).completeBaseName();
    // For "song.mp3", index 2 and PNG data the name is "song.2.png"; if that exists, " (1)", "
    // (2)" ... go after the base, as in "song (1).2.png".
    const QString tail = QStringLiteral(".%1.%2").arg(index).arg(extensionFor(data));
    QString path = QDir(dir).filePath(base + tail);
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = QDir(dir).filePath(QStringLiteral("%1 (%2)").arg(base).arg(n) + tail);
    return path;
}

tags::Status writeNewFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // NewOnly makes the open fail when the file already exists, so an existing file is never
    // overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return tags::Status::error(tags::ErrorCode::WriteFailed, file.errorString());
    if (file.write(data) != data.size()) {
        // A short write removes the partial file before reporting the error.
        file.remove();
        return tags::Status::error(tags::ErrorCode::WriteFailed, file.errorString());
    }
    return {};
}

} // namespace editors
