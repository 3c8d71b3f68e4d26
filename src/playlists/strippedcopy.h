#pragma once

#include <QString>

namespace playlists {

/// Copies an MPEG file into `folder` with its ID3v1 and ID3v2 tags removed, for a second try
/// when a broken tag keeps a decoder from playing it. Returns the copy's path; empty when the
/// file is no MPEG file or the copy could not be made.
QString tagStrippedCopy(const QString& source, const QString& folder);

} // namespace playlists
