#pragma once

#include "tags/id3frame.h"
#include "tags/status.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace editors {

/// A picture format told by the picture's own bytes, never by a file name or MIME text.
struct ImageFormat {
    const char* mime;
    const char* extension;
};

/// JPEG, PNG, GIF, BMP or ICO by content; nothing for anything else.
std::optional<ImageFormat> sniffImage(QByteArrayView data);
/// The extension content calls for ("jpg", "png" ...), "bin" for unknown content.
QString extensionFor(QByteArrayView data);

/// ID3v2 picture types run 0 (other) to 20 (publisher logo); 3 is the front cover.
inline constexpr int kPictureTypeCount = 21;
inline constexpr int kFrontCover = 3;
/// The language-file key of a picture type's caption ("PictureType3").
QString pictureTypeKey(int type);
/// The built-in English caption of a picture type.
QString pictureTypeCaption(int type);

/// Builds an APIC frame for picture bytes with their true MIME type; refuses content that is
/// not a picture format above.
tags::Status makePictureFrame(const QByteArray& data, int type, const QString& description,
                              tags::TID3Frame& frame);
/// Reads a picture file into a frame whose description is the file's base name.
tags::Status loadPictureFile(const QString& path, int type, tags::TID3Frame& frame);

/// A file name made from a picture description: characters no file name may hold become
/// "_", and an empty result gives "picture".
QString pictureFileName(const QString& description);
/// Where `picture extract` writes picture `index` of an audio file into `dir`:
/// "<base>.<index>.<ext>", with " (1)", " (2)" ... after the base while that name is taken.
QString extractPath(const QString& dir, const QString& audioPath, int index, QByteArrayView data);
/// Writes bytes to a new file; an error when the file exists or cannot be written.
tags::Status writeNewFile(const QString& path, const QByteArray& data);

} // namespace editors
