#pragma once

#include "tags/status.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace playlists {

/// One audio file reference of a playlist. Entries are shared pointers so that whoever holds
/// one (the player's playing entry) keeps its identity while the list is reordered and can
/// tell when it was taken out.
struct TPlayListItem {
    bool Exists = false; ///< a regular file when the entry was made or read
    QString FileName;    ///< full path
    qint64 Size = 0;     ///< bytes; 0 when the file could not be read
    int Length = 0;      ///< whole seconds; 0 when unknown
    QString Title;
    QString Artist;

    /// Copies everything but the artist, as entries copied between lists always did.
    void Assign(const TPlayListItem& other);
};

using PlayListItemPtr = std::shared_ptr<TPlayListItem>;

/// The unit of a playlist's limit.
enum class LimitType { Files = 0, Minutes = 1, MegaBytes = 2 };

/// A limit converted to files, seconds or bytes.
qint64 limitInBaseUnits(LimitType type, qint64 limit);

/// Reading a playlist file: the status and one "LINE: reason" per line that was skipped.
struct PlaylistReadResult {
    tags::Status status;
    QStringList skippedLines;
};

/// Writing a playlist file: the status and the entries left out (a path with a line break).
struct PlaylistWriteResult {
    tags::Status status;
    QStringList refusedPaths;
};

/// Makes an entry for `path`. With `readTags` the file is read for play time, title and
/// artist and nothing is returned when it cannot be read; without, the title is the file's
/// base name. Only regular files exist: a FIFO or device is never opened.
PlayListItemPtr makePlayListItem(const QString& path, bool readTags);

/// Fills a missing length, title or artist of an existing entry from its file.
void fillMissingTags(TPlayListItem& item);

/// An ordered list of audio file references with a name, a type, a date and an optional limit.
/// Favourites, the player's list and the playlist editor all hold one.
class TPlayList {
public:
    TPlayList();

    int Count() const { return int(m_items.size()); }
    TPlayListItem& Items(int index) const { return *m_items.at(index); }
    const PlayListItemPtr& item(int index) const { return m_items.at(index); }
    const QList<PlayListItemPtr>& items() const { return m_items; }

    void AddItem(PlayListItemPtr item);
    void Insert(int index, PlayListItemPtr item);
    /// Inserts many entries in one pass; `index` out of range appends.
    void InsertItems(int index, const QList<PlayListItemPtr>& items);
    PlayListItemPtr AddEmpty();
    /// Adds an entry for `path` at `index` (see makePlayListItem); nothing when ReadTags is set
    /// and the file cannot be read.
    PlayListItemPtr InsertFile(int index, const QString& path);
    PlayListItemPtr AddFile(const QString& path);

    /// Takes an entry out without destroying whoever still holds it.
    PlayListItemPtr Remove(int index);
    void RemoveItem(const PlayListItemPtr& item);
    /// Removes the entries at `indexes` (any order, duplicates allowed) in one pass.
    void RemoveIndexes(QList<int> indexes);
    int IndexOf(const TPlayListItem* item) const;
    int IndexOf(const PlayListItemPtr& item) const { return IndexOf(item.get()); }
    void Exchange(int i, int j);
    void Move(int from, int to);
    /// Moves the entries at `indexes` so that they stand, in list order, before the entry that
    /// was at `before` (or at the end when `before` is out of range); returns their new first
    /// index. One pass however many entries move.
    int MoveIndexes(QList<int> indexes, int before);
    void ReplaceFile(const PlayListItemPtr& item, const QString& path);
    void Clear();

    qint64 TotalLength() const;
    qint64 TotalSize() const;
    /// The index of the first entry beyond `limit` (in files, seconds or bytes for `type`);
    /// Count() when every entry fits. Also sets LimitIndex, LimitRunning and Total.
    int FindLimitIndex(LimitType type, qint64 limit);

    /// Replaces the content with the file's entries, the format chosen by the extension in any
    /// case (".m3u", ".m3u8", ".pls", ".fls"). A missing file or unknown extension changes
    /// nothing. A file that exists but cannot be read is remembered: SaveToFile refuses to
    /// write over it.
    PlaylistReadResult LoadFromFile(const QString& path);
    /// Writes the list as UTF-8 with CR LF line ends, replacing the file atomically. An
    /// unknown extension writes nothing.
    PlaylistWriteResult SaveToFile(const QString& path);

    QString FileName;
    QString Name;
    LimitType limitType = LimitType::Files;
    qint64 Limit = 0;
    bool CalcLimitsEnabled = false;
    QDateTime Created;
    QString ListType;
    bool ReadTags = true;
    int LimitIndex = -1;
    qint64 LimitRunning = 0; ///< the running value when the limit index was found
    qint64 Total = 0;        ///< bytes of the entries before LimitIndex

private:
    QList<PlayListItemPtr> m_items;
    QString m_unreadablePath;
};

} // namespace playlists
