/*
 * Keeps a playlist as shared pointers to entries and edits it by index, by identity or in batches;
 * the batch edits rebuild the list in one pass. IndexOf compares pointers, so a holder of an entry
 * finds it again after reorders. It also works out totals and the entry at which a files, minutes
 * or megabytes limit is passed. Reading and writing go through readPlaylistFile and
 * writePlaylistFile, and a file that failed to read is refused as a target for writing.
 */
#include "playlist.h"

#include "playlistfiles.h"

#include "tags/audiofile.h"

#include <QFileInfo>

#include <algorithm>

namespace playlists {

namespace {

constexpr qint64 kBytesPerMegaByte = 1048576;

// Sorted, without duplicates and out-of-range values, e.g. {3, -1, 3, 0} with count 3 gives {0}.
QList<int> sortedUnique(QList<int> indexes, int count) {
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [count](int i) { return i < 0 || i >= count; }),
                  indexes.end());
    return indexes;
}

} // namespace

// Copies five fields; Artist is left as it was.
void TPlayListItem::Assign(const TPlayListItem& other) {
    Exists = other.Exists;
    FileName = other.FileName;
    Size = other.Size;
    Length = other.Length;
    Title = other.Title;
}

// Minutes become seconds and megabytes bytes, e.g. 90 minutes gives 5400 and 5 MB gives 5242880.
qint64 limitInBaseUnits(LimitType type, qint64 limit) {
    switch (type) {
    case LimitType::Files:
        return limit;
    case LimitType::Minutes:
        return limit * 60;
    case LimitType::MegaBytes:
        return limit * kBytesPerMegaByte;
    }
    return limit;
}

void fillMissingTags(TPlayListItem& item) {
    tags::TMP3 file(item.FileName);
    // Only fields still empty (zero length, empty title or artist) are filled; values already
    // present are kept.
    if (item.Length == 0)
        item.Length = file.stream().TimeLength;
    if (item.Title.isEmpty())
        item.Title = file.get(tags::Field::Title);
    if (item.Artist.isEmpty())
        item.Artist = file.get(tags::Field::Artist);
}

PlayListItemPtr makePlayListItem(const QString& path, bool readTags) {
    const QFileInfo info(path);
    auto item = std::make_shared<TPlayListItem>();
    item->FileName = path;
    item->Exists = info.isFile();
    // With tags, a missing or unloadable file yields a null pointer, so callers such as InsertFile
    // add nothing.
    if (readTags) {
        if (!item->Exists)
            return {};
        tags::TMP3 file(path);
        if (!file.LoadFromFile())
            return {};
        item->Size = info.size();
        item->Length = file.stream().TimeLength;
        item->Title = file.get(tags::Field::Title);
        item->Artist = file.get(tags::Field::Artist);
        return item;
    }
    // Without tags an entry is always made, even for a missing file (Exists false, size 0), titled
    // by the name without its last extension, e.g. "a.b.mp3" gives "a.b".
    item->Size = item->Exists ? info.size() : 0;
    item->Title = info.completeBaseName();
    return item;
}

TPlayList::TPlayList() : Created(QDateTime::currentDateTime()) {}

void TPlayList::AddItem(PlayListItemPtr item) {
    m_items.append(std::move(item));
}

void TPlayList::Insert(int index, PlayListItemPtr item) {
    // Out-of-range positions are clamped: negative inserts first, past the end appends.
    m_items.insert(std::clamp(index, 0, Count()), std::move(item));
}

void TPlayList::InsertItems(int index, const QList<PlayListItemPtr>& items) {
    // An index equal to Count() also appends.
    if (index < 0 || index >= Count()) {
        m_items.append(items);
        return;
    }
    QList<PlayListItemPtr> joined;
    joined.reserve(m_items.size() + items.size());
    joined.append(m_items.mid(0, index));
    joined.append(items);
    joined.append(m_items.mid(index));
    m_items = std::move(joined);
}

PlayListItemPtr TPlayList::AddEmpty() {
    auto item = std::make_shared<TPlayListItem>();
    m_items.append(item);
    return item;
}

PlayListItemPtr TPlayList::InsertFile(int index, const QString& path) {
    PlayListItemPtr item = makePlayListItem(path, ReadTags);
    if (item)
        Insert(index, item);
    return item;
}

PlayListItemPtr TPlayList::AddFile(const QString& path) {
    return InsertFile(Count(), path);
}

PlayListItemPtr TPlayList::Remove(int index) {
    if (index < 0 || index >= Count())
        return {};
    return m_items.takeAt(index);
}

void TPlayList::RemoveItem(const PlayListItemPtr& item) {
    Remove(IndexOf(item));
}

void TPlayList::RemoveIndexes(QList<int> indexes) {
    const QList<int> doomed = sortedUnique(std::move(indexes), Count());
    QList<PlayListItemPtr> kept;
    kept.reserve(m_items.size() - doomed.size());
    auto next = doomed.cbegin();
    // Walks the list once, stepping through the sorted removals alongside it.
    for (int i = 0; i < Count(); ++i) {
        if (next != doomed.cend() && *next == i)
            ++next;
        else
            kept.append(m_items.at(i));
    }
    m_items = std::move(kept);
}

// Compares identity, not file names, so two entries for the same file stay distinct.
int TPlayList::IndexOf(const TPlayListItem* item) const {
    if (!item)
        return -1;
    const auto found = std::find_if(m_items.cbegin(), m_items.cend(),
                                    [item](const PlayListItemPtr& p) { return p.get() == item; });
    return found == m_items.cend() ? -1 : int(found - m_items.cbegin());
}

void TPlayList::Exchange(int i, int j) {
    // Out-of-range positions are ignored.
    if (i >= 0 && j >= 0 && i < Count() && j < Count())
        m_items.swapItemsAt(i, j);
}

void TPlayList::Move(int from, int to) {
    if (from >= 0 && to >= 0 && from < Count() && to < Count())
        m_items.move(from, to);
}

// `before` is an old index; insertAt counts the kept entries in front of it. E.g. 5 entries,
// moving {1, 3} before 4 gives [0, 2, 1, 3, 4] and returns 2; `before` at or past the end appends.
int TPlayList::MoveIndexes(QList<int> indexes, int before) {
    const QList<int> moving = sortedUnique(std::move(indexes), Count());
    QList<PlayListItemPtr> moved;
    QList<PlayListItemPtr> rest;
    int insertAt = -1;
    auto next = moving.cbegin();
    for (int i = 0; i < Count(); ++i) {
        if (i == before)
            insertAt = int(rest.size());
        if (next != moving.cend() && *next == i) {
            moved.append(m_items.at(i));
            ++next;
        } else {
            rest.append(m_items.at(i));
        }
    }
    if (insertAt < 0)
        insertAt = int(rest.size());
    m_items = std::move(rest);
    InsertItems(insertAt, moved);
    return insertAt;
}

void TPlayList::ReplaceFile(const PlayListItemPtr& item, const QString& path) {
    const int index = IndexOf(item);
    if (index < 0)
        return;
    // When the new file cannot be made into an entry, the old entry is removed and nothing takes
    // its place.
    Remove(index);
    InsertFile(index, path);
}

void TPlayList::Clear() {
    m_items.clear();
}

qint64 TPlayList::TotalLength() const {
    qint64 total = 0;
    // Entries with a negative length are left out; TotalSize leaves out their sizes too.
    for (const PlayListItemPtr& item : m_items)
        if (item->Length >= 0)
            total += item->Length;
    return total;
}

qint64 TPlayList::TotalSize() const {
    qint64 total = 0;
    for (const PlayListItemPtr& item : m_items)
        if (item->Length >= 0)
            total += item->Size;
    return total;
}

int TPlayList::FindLimitIndex(LimitType type, qint64 limit) {
    // Total sums the sizes of the entries before the returned one, and LimitRunning keeps the
    // count, time or size reached.
    LimitIndex = -1;
    Total = 0;
    // Starting below zero makes the returned entry the first one at which the count, time or
    // size goes beyond the limit rather than reaches it.
    qint64 running = -1;
    for (int i = 0; i < Count(); ++i) {
        const TPlayListItem& entry = *m_items.at(i);
        switch (type) {
        case LimitType::Files:
            // Missing files do not count, e.g. limit 3 with all files present returns 3, the
            // fourth entry; a limit never passed returns Count().
            running += entry.Exists ? 1 : 0;
            break;
        case LimitType::Minutes:
            running += entry.Length;
            break;
        case LimitType::MegaBytes:
            running += entry.Size;
            break;
        }
        if (running >= limit) {
            LimitIndex = i;
            LimitRunning = running;
            return i;
        }
        Total += entry.Size;
    }
    LimitRunning = running;
    return Count();
}

PlaylistReadResult TPlayList::LoadFromFile(const QString& path) {
    PlaylistReadResult result = readPlaylistFile(path, *this);
    // Only open and read failures remember the path; a successful read forgets it, and other
    // errors leave it as it was.
    if (result.status.code() == tags::ErrorCode::OpenFailed ||
        result.status.code() == tags::ErrorCode::ReadFailed)
        m_unreadablePath = QFileInfo(path).absoluteFilePath();
    else if (result.status)
        m_unreadablePath.clear();
    return result;
}

PlaylistWriteResult TPlayList::SaveToFile(const QString& path) {
    // Paths are compared absolute; FileName changes only after a successful write.
    if (!m_unreadablePath.isEmpty() && QFileInfo(path).absoluteFilePath() == m_unreadablePath)
        return {tags::Status::error(tags::ErrorCode::WriteFailed,
                                    QStringLiteral("\"%1\" could not be read and is not written "
                                                   "over")
                                        .arg(path)),
                {}};
    PlaylistWriteResult result = writePlaylistFile(path, *this);
    if (result.status)
        FileName = path;
    return result;
}

} // namespace playlists
