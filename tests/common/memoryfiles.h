#pragma once
// Audio file objects built in memory for the editors' tests: no file on disk behind them.
#include "library/cachesync.h"
#include "tags/audiofile.h"
#include "tags/id3frame.h"

namespace testing {

enum class Kind { Mp3, Ogg, Wma, Wav };
using Setup = void (*)(tags::TMP3&);

inline library::FileHandle makeFile(Kind kind, Setup setup = nullptr, int tagMode = 3,
                                    const QString& path = QStringLiteral("/music/track.mp3")) {
    tags::TagOptions options;
    options.tagMode = tagMode;
    auto file = std::make_shared<tags::TMP3>(QString(), options);
    file->setFilePath(path);
    file->setFormat(kind == Kind::Wma, kind == Kind::Ogg, kind == Kind::Wav);
    if (setup)
        setup(*file);
    return file;
}

inline void setFrame(tags::TMP3& file, const char* id, const QString& text) {
    tags::SetFrameText(file.ID3v2().FindOrAddFrame(id), text);
}

/// The frame's text, or "<absent>".
inline QString frameText(tags::TMP3& file, const char* id) {
    tags::TID3Frame* frame = file.ID3v2().FindFrame(id);
    return frame ? tags::GetFrameText(*frame) : QStringLiteral("<absent>");
}

} // namespace testing
