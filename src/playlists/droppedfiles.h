#pragma once

#include "playlist.h"

#include <QStringList>

#include <functional>

namespace playlists {

/// A dropped folder or playlist file and the audio files it stands for; a dropped audio file
/// stands for itself and has no source.
struct DroppedGroup {
    QString source;
    QStringList files;
};

/// Expands dropped paths in their order: a folder becomes the files below it whose extension
/// is one of `extensions` (symlinked folders and dot names skipped), a playlist file its
/// entries (no entry is opened), anything else stays as it is. `stopRequested` is polled per
/// path and per playlist line.
QList<DroppedGroup> expandDroppedPaths(const QStringList& paths, const QStringList& extensions,
                                       const std::function<bool()>& stopRequested = {});

/// Every file of the groups, in order.
QStringList droppedFiles(const QList<DroppedGroup>& groups);

/// Entries with tags read for `paths`, leaving out files that cannot be read. `progress` gets
/// (done, total) every 50 files; `stopRequested` ends it early with the entries made so far.
QList<PlayListItemPtr> readPlayListItems(const QStringList& paths,
                                         const std::function<bool()>& stopRequested = {},
                                         const std::function<void(int, int)>& progress = {});

/// Reads a playlist file keeping every entry, missing and unreadable files too (a list that
/// dropped them would lose them at its next save); entries of existing files without a play
/// time get their tags read.
PlaylistReadResult readPlaylistKeepingEntries(const QString& path, TPlayList& list);

} // namespace playlists
