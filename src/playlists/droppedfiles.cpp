/*
 * Turns dropped paths into groups of audio files, one group per dropped path, and droppedFiles
 * flattens the groups. readPlayListItems builds tagged entries from paths. Each loop polls the
 * optional stop callback before every path. readPlaylistKeepingEntries loads a list without
 * reading tags, then reads tags only for existing entries that have no length.
 */
#include "droppedfiles.h"

#include "library/folderwalk.h"
#include "playlistreader.h"

#include <QFileInfo>

namespace playlists {

QList<DroppedGroup> expandDroppedPaths(const QStringList& paths, const QStringList& extensions,
                                       const std::function<bool()>& stopRequested) {
    // An empty extension list means the library's default audio extensions.
    const QStringList& wanted = extensions.isEmpty() ? library::audioExtensions() : extensions;
    QList<DroppedGroup> groups;
    for (const QString& path : paths) {
        if (stopRequested && stopRequested())
            break;
        if (QFileInfo(path).isDir())
            groups << DroppedGroup{path, library::audioFilesIn(path, true, wanted).files};
        else if (isPlaylistFile(path))
            groups << DroppedGroup{path, readPlaylistPaths(path, stopRequested)};
        else
            groups << DroppedGroup{QString(), {path}};
    }
    return groups;
}

QStringList droppedFiles(const QList<DroppedGroup>& groups) {
    QStringList files;
    for (const DroppedGroup& group : groups)
        files << group.files;
    return files;
}

QList<PlayListItemPtr> readPlayListItems(const QStringList& paths,
                                         const std::function<bool()>& stopRequested,
                                         const std::function<void(int, int)>& progress) {
    QList<PlayListItemPtr> items;
    for (int i = 0; i < paths.size(); ++i) {
        if (stopRequested && stopRequested())
            break;
        if (PlayListItemPtr item = makePlayListItem(paths.at(i), true))
            items << item;
        // Fires after every 50th path (i = 49 reports 50). A final partial batch is not reported:
        // 120 paths report 50 and 100 only.
        if (progress && i % 50 == 49)
            progress(i + 1, int(paths.size()));
    }
    return items;
}

PlaylistReadResult readPlaylistKeepingEntries(const QString& path, TPlayList& list) {
    // Loading with ReadTags off keeps the entries as the file lists them. It is switched back on
    // before tags are read below.
    list.ReadTags = false;
    const PlaylistReadResult result = list.LoadFromFile(path);
    list.ReadTags = true;
    for (const PlayListItemPtr& item : list.items()) {
        // Missing files and entries that already have a length are left as loaded.
        if (!item->Exists || item->Length > 0)
            continue;
        const PlayListItemPtr read = makePlayListItem(item->FileName, true);
        if (!read)
            continue;
        item->Length = read->Length;
        item->Size = read->Size;
        // A read title replaces the stored one only when it is non-empty, while a read artist only
        // fills an empty one.
        if (!read->Title.isEmpty())
            item->Title = read->Title;
        if (item->Artist.isEmpty())
            item->Artist = read->Artist;
    }
    return result;
}

} // namespace playlists
