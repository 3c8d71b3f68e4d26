#pragma once

#include "playlist.h"
#include "playlistlines.h"

namespace playlists {

/// Reads a playlist file into `list` by its extension. See TPlayList::LoadFromFile.
PlaylistReadResult readPlaylistFile(const QString& path, TPlayList& list);

/// Reads playlist text of `format` as if it came from the file `path` (whose folder relative
/// entries are measured from and whose base name an fls without name takes).
PlaylistReadResult readPlaylistText(const QString& text, PlaylistFormat format, const QString& path,
                                    TPlayList& list);

/// Writes `list` to `path` by its extension. See TPlayList::SaveToFile.
PlaylistWriteResult writePlaylistFile(const QString& path, const TPlayList& list);

/// The text `list` is written as in `format` (M3u, M3u8, Pls or Fls); entries whose path holds
/// a line break are left out and named in `refused`.
QString playlistText(const TPlayList& list, PlaylistFormat format, QStringList* refused = nullptr);

} // namespace playlists
