#pragma once

#include "tags/status.h"

#include <QString>

namespace playlists {

/// What one playlist line names: the full path, the title and the length in whole seconds.
struct PlaylistEntry {
    QString path;
    QString title;
    int seconds = 0;
};

/// The line end every playlist file is written with.
inline constexpr char kPlaylistLineEnd[] = "\r\n";

/// A line break inside a path cannot be written into a line-based playlist; the entry is
/// refused instead of being split into two bogus paths.
tags::Status checkPlaylistPath(const QString& path);

/// Writes extended m3u text. Paths in `playlistFolder` (a clean absolute folder) or below it
/// are written relative to it; with an empty folder every path stays full.
class TM3uWriter {
public:
    explicit TM3uWriter(const QString& playlistFolder = {});
    QString header() const;
    /// The "#EXTINF" and path lines of one entry; an error (and no text) for a path that
    /// holds a line break.
    tags::Status entry(const PlaylistEntry& entry, QString& lines) const;
    /// The path line as it would be written.
    QString pathLine(const QString& path) const;

private:
    QString m_prefix;
};

/// Writes pls text; entries are numbered from 1 in the order they are added.
class TPlsWriter {
public:
    QString header(const QString& playlistName) const;
    tags::Status entry(const PlaylistEntry& entry, QString& lines);
    QString footer() const;

private:
    int m_count = 0;
};

/// A title or name as one line: CR and LF become spaces.
QString singleLine(QString text);

} // namespace playlists
