#pragma once

#include "playlistwriter.h"

#include <QList>
#include <QStringList>

namespace playlists {

/// What appending to a playlist file did: the status, the entries written and the entries
/// refused (a path with a line break).
struct AppendResult {
    tags::Status status;
    int appended = 0;
    QStringList refusedPaths;
};

/// Appends entries to an m3u or pls file without touching its existing bytes beyond the pls
/// entry count. m3u: "#EXTINF" and path lines at the end, paths in the playlist's folder
/// relative to it. pls: numbered after the highest entry number present, inserted after the
/// last entry line, "NumberOfEntries" set to the new highest number. Lengths are whole seconds.
/// An fls file or any other extension is left as it is and reported.
AppendResult appendToPlaylistFile(const QString& playlistPath, const QList<PlaylistEntry>& entries);

} // namespace playlists
