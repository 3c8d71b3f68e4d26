/*
 * A two-level item model over the favourite playlists. Top rows are lists and have a null internal
 * pointer. Child rows are entries, whose internal pointer is their list, and favouriteOf maps
 * either kind back to the list's current row. Every change saves the list through write(), which
 * reports problems with saveFailed, and most changes also emit favouriteChanged. Row moves go
 * through reorder(), which finds persistent indexes again by list and entry pointers. Drags inside
 * the view use a private format of (favourite, row) pairs. Dropped files are passed on through
 * filesDropped.
 */
#include "favouritesmodel.h"

#include "listrowsmime.h"
#include "playerlistmodel.h"

#include <QApplication>
#include <QColor>
#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace playlists {

namespace {

// The private drag format this model writes in mimeData and reads in moveDropped.
const QString kRowsMime = QStringLiteral("application/x-varlo-favourite-rows");
/// Entries past a list's limit, in the blue of the gauge below its maximum.
const QColor kOverLimit(0, 128, 255);

// Sorts the rows and drops duplicates, so {5,2,5,3} becomes {2,3,5}.
QList<int> sortedRows(QList<int> rows) {
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

/// Consecutive runs of sorted rows, last run first, so removing them keeps earlier rows valid.
QList<QPair<int, int>> runsFromTheEnd(const QList<int>& sorted) {
    // Example: {2,3,5,7,8} gives the runs (2,3), (5,5) and (7,8), which are then reversed to
    // (7,8), (5,5), (2,3).
    QList<QPair<int, int>> runs;
    for (int row : sorted) {
        if (!runs.isEmpty() && runs.last().second + 1 == row)
            runs.last().second = row;
        else
            runs.append({row, row});
    }
    std::reverse(runs.begin(), runs.end());
    return runs;
}

} // namespace

// Limits are worked out for every list up front, so the first paint already colours entries past
// the limit.
TFavouritesModel::TFavouritesModel(TFavourites& favourites, QObject* parent)
    : QAbstractItemModel(parent), m_favourites(favourites) {
    for (int i = 0; i < m_favourites.count(); ++i)
        refreshLimit(i);
}

// Rounds up to whole kilobytes: 0 bytes gives 0 KB, 1 and 1024 give 1 KB, and 1025 gives 2 KB.
QString TFavouritesModel::sizeText(qint64 bytes) {
    return QLocale().toString((bytes + 1023) / 1024) + QStringLiteral(" KB");
}

void TFavouritesModel::setShowIcons(bool show) {
    m_showIcons = show;
    refreshAll();
}

void TFavouritesModel::setTitleView(int view) {
    m_titleView = view;
    refreshAll();
}

// Only column 0 is refreshed, at both levels, because the icon and title settings change only the
// Name column.
void TFavouritesModel::refreshAll() {
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    for (int i = 0; i < rowCount(); ++i)
        if (rowCount(index(i, 0)) > 0)
            emit dataChanged(index(0, 0, index(i, 0)),
                             index(rowCount(index(i, 0)) - 1, 0, index(i, 0)));
}

// For an entry, the list is found by pointer, so the answer follows the list after lists are
// reordered. It is -1 when the list is no longer among the favourites.
int TFavouritesModel::favouriteOf(const QModelIndex& index) const {
    if (!index.isValid())
        return -1;
    if (!index.internalPointer())
        return index.row();
    return m_favourites.indexOf(static_cast<const TPlayList*>(index.internalPointer()));
}

// An entry index stores its list's pointer rather than the list's row. This keeps entry indexes
// tied to the right list while lists move.
QModelIndex TFavouritesModel::index(int row, int column, const QModelIndex& parent) const {
    if (!hasIndex(row, column, parent))
        return {};
    if (!parent.isValid())
        return createIndex(row, column, nullptr);
    return createIndex(row, column, m_favourites.at(parent.row()).List.get());
}

QModelIndex TFavouritesModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || !child.internalPointer())
        return {};
    const int favourite = favouriteOf(child);
    return favourite < 0 ? QModelIndex() : createIndex(favourite, 0, nullptr);
}

// Entries have no children, and only column 0 of a list row has children.
int TFavouritesModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return m_favourites.count();
    if (parent.internalPointer() || parent.column() != 0)
        return 0;
    return m_favourites.at(parent.row()).List->Count();
}

int TFavouritesModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

// With no title, the file's base name is used. In title view 1, an entry with artist "X" and title
// "Y" shows "X - Y".
QString TFavouritesModel::entryTitle(const TPlayListItem& item) const {
    const QString title =
        item.Title.isEmpty() ? QFileInfo(item.FileName).completeBaseName() : item.Title;
    if (m_titleView == 1 && !item.Artist.isEmpty())
        return item.Artist + QStringLiteral(" - ") + title;
    return title;
}

// One column serves two purposes: it shows the creation date on list rows and the file size on
// entry rows. Tooltips are escaped because they may be rendered as rich text.
QVariant TFavouritesModel::listData(int favourite, int column, int role) const {
    const TPlayList& list = *m_favourites.at(favourite).List;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        switch (column) {
        case NameColumn:
            return list.Name;
        case DateColumn:
            return list.Created.toString(QStringLiteral("dd.MM.yy hh:mm"));
        case TimeColumn:
            return TPlayerListModel::playTime(list.TotalLength());
        }
    }
    if (role == Qt::ToolTipRole)
        return m_favourites.at(favourite).Path.toHtmlEscaped();
    if (role == Qt::DecorationRole && column == NameColumn && m_showIcons)
        return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    return {};
}

QVariant TFavouritesModel::entryData(int favourite, int row, int column, int role) const {
    const TPlayList& list = *m_favourites.at(favourite).List;
    const TPlayListItem& item = list.Items(row);
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case NameColumn:
            return entryTitle(item);
        case DateColumn:
            return sizeText(item.Size);
        case TimeColumn:
            return TPlayerListModel::playTime(item.Length);
        }
        return {};
    case Qt::ToolTipRole:
        return item.FileName.toHtmlEscaped();
    case Qt::DecorationRole:
        if (column == NameColumn && m_showIcons)
            return QApplication::style()->standardIcon(QStyle::SP_MediaPlay);
        return {};
    case Qt::ForegroundRole:
        // A LimitIndex of -1 means no limit, so nothing is coloured. Otherwise every row from
        // LimitIndex on is shown in the over-limit colour.
        if (list.LimitIndex >= 0 && row >= list.LimitIndex)
            return kOverLimit;
        return {};
    case Qt::TextAlignmentRole:
        return column == NameColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    return {};
}

QVariant TFavouritesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int favourite = favouriteOf(index);
    if (favourite < 0)
        return {};
    return isEntry(index) ? entryData(favourite, index.row(), index.column(), role)
                          : listData(favourite, index.column(), role);
}

QVariant TFavouritesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn:
        return tr("Name");
    case DateColumn:
        return tr("Date / Size");
    case TimeColumn:
        return tr("Time");
    }
    return {};
}

// An invalid index is the empty area of the view. It accepts drops so that items can be appended
// at the end. Only a list's name can be edited.
Qt::ItemFlags TFavouritesModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (!isEntry(index) && index.column() == NameColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// A rename is saved immediately, and a failure to save arrives through saveFailed.
bool TFavouritesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || isEntry(index) || index.column() != NameColumn)
        return false;
    m_favourites.at(index.row()).List->Name = value.toString();
    emit dataChanged(index, index);
    write(index.row());
    return true;
}

void TFavouritesModel::write(int favourite) {
    const PlaylistWriteResult result = m_favourites.changed(favourite);
    QStringList problems;
    // A list that has no file path yet is named in messages by its list name.
    const QString path = m_favourites.at(favourite).Path.isEmpty()
                             ? m_favourites.at(favourite).List->Name
                             : m_favourites.at(favourite).Path;
    if (!result.status.ok())
        problems << path + QStringLiteral(": ") + result.status.message();
    for (const QString& refused : result.refusedPaths)
        problems << path + QStringLiteral(": ") + tr("left out (line break in the path): ") +
                        refused;
    if (!problems.isEmpty())
        emit saveFailed(problems);
}

// With limits off, LimitIndex is set to -1, so no entry is coloured as over the limit.
void TFavouritesModel::refreshLimit(int favourite) {
    TPlayList& list = *m_favourites.at(favourite).List;
    if (list.CalcLimitsEnabled)
        list.FindLimitIndex(list.limitType, limitInBaseUnits(list.limitType, list.Limit));
    else
        list.LimitIndex = -1;
}

// The row is announced before saving, so any saveFailed report concerns a row the view already
// shows.
QModelIndex TFavouritesModel::addNew(const QString& name, const QDateTime& created) {
    beginInsertRows({}, m_favourites.count(), m_favourites.count());
    const int favourite = m_favourites.addNew(name, created);
    endInsertRows();
    write(favourite);
    return index(favourite, 0);
}

// The limit is computed before endInsertRows. The view's first data request for the new row
// therefore already sees it.
QModelIndex TFavouritesModel::addList(std::shared_ptr<TPlayList> list) {
    beginInsertRows({}, m_favourites.count(), m_favourites.count());
    const int favourite = m_favourites.addList(std::move(list));
    refreshLimit(favourite);
    endInsertRows();
    write(favourite);
    return index(favourite, 0);
}

void TFavouritesModel::insertItems(int favourite, const QList<PlayListItemPtr>& items, int row) {
    TPlayList& list = *m_favourites.at(favourite).List;
    if (items.isEmpty())
        return;
    // A row outside 0 to Count is treated as an append: with 4 entries, row -1 or 9 becomes 4.
    if (row < 0 || row > list.Count())
        row = list.Count();
    beginInsertRows(index(favourite, 0), row, row + int(items.size()) - 1);
    list.InsertItems(row, items);
    endInsertRows();
    refreshLimit(favourite);
    // The list's own row is refreshed across all columns because its total time changes.
    emit dataChanged(index(favourite, 0), index(favourite, ColumnCount - 1));
    write(favourite);
    emit favouriteChanged(favourite);
}

void TFavouritesModel::removeSelection(const QModelIndexList& rows) {
    QHash<TPlayList*, QList<int>> entries;
    QList<TPlayList*> lists;
    for (const QModelIndex& row : rows) {
        // Only column 0 is counted, so a row selected in several columns is handled once.
        if (row.column() != 0)
            continue;
        TPlayList* list = m_favourites.at(favouriteOf(row)).List.get();
        if (isEntry(row))
            entries[list] << row.row();
        else
            lists << list;
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        // Entries of a list that is itself being removed are skipped, since the whole list goes.
        if (lists.contains(it.key()))
            continue;
        const int favourite = m_favourites.indexOf(it.key());
        // Removing the runs from the end keeps the row numbers of earlier runs valid. Each run
        // gets its own begin and end pair, so the views stay in step.
        for (const auto& [first, last] : runsFromTheEnd(sortedRows(it.value()))) {
            beginRemoveRows(index(favourite, 0), first, last);
            QList<int> run;
            for (int r = first; r <= last; ++r)
                run << r;
            it.key()->RemoveIndexes(run);
            endRemoveRows();
        }
        refreshLimit(favourite);
        emit dataChanged(index(favourite, 0), index(favourite, ColumnCount - 1));
        write(favourite);
        emit favouriteChanged(favourite);
    }
    QStringList failed;
    for (TPlayList* list : lists) {
        // The list's row is looked up again each time, because earlier removals in this loop shift
        // the rows that follow.
        const int favourite = m_favourites.indexOf(list);
        // A list whose file cannot be moved to the trash stays in the model, and its path is
        // reported.
        if (!m_favourites.trashFile(favourite)) {
            failed << m_favourites.at(favourite).Path + QStringLiteral(": ") +
                          tr("cannot be moved to the trash");
            continue;
        }
        beginRemoveRows({}, favourite, favourite);
        m_favourites.removeAt(favourite);
        endRemoveRows();
    }
    if (!failed.isEmpty())
        emit saveFailed(failed);
}

// The change must keep every list and entry that a persistent index points to. Each index is found
// again by list and entry pointer, so indexOf must find them after the change.
void TFavouritesModel::reorder(const std::function<void()>& change) {
    emit layoutAboutToBeChanged();
    // Rows are found again by the list and entry they showed, whatever moved.
    struct Key {
        TPlayList* list;
        TPlayListItem* item;
        int column;
    };
    const QModelIndexList before = persistentIndexList();
    QList<Key> keys;
    for (const QModelIndex& index : before) {
        TPlayList* list = m_favourites.at(favouriteOf(index)).List.get();
        keys << Key{list, isEntry(index) ? list->item(index.row()).get() : nullptr, index.column()};
    }
    change();
    QModelIndexList after;
    for (const Key& key : keys) {
        const int favourite = m_favourites.indexOf(key.list);
        after << (key.item ? index(key.list->IndexOf(key.item), key.column, index(favourite, 0))
                           : index(favourite, key.column));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void TFavouritesModel::moveEntries(int favourite, const QList<int>& rows, int before) {
    reorder([&] { m_favourites.at(favourite).List->MoveIndexes(rows, before); });
    // The limit is recomputed because the new order can change which entries fall past the limit.
    refreshLimit(favourite);
    write(favourite);
    emit favouriteChanged(favourite);
}

// The anchor is the first list at or after "before" that is not itself moving. Each moving list is
// placed just before the anchor in ascending order, so the lists stay together in their old order.
// Example: A B C D with rows {0,1} before 3 gives B C A D, then C A B D.
void TFavouritesModel::moveLists(QList<int> rows, int before) {
    rows = sortedRows(rows);
    reorder([&] {
        QList<TPlayList*> moving;
        for (int row : rows)
            moving << m_favourites.at(row).List.get();
        TPlayList* anchor =
            before < m_favourites.count() ? m_favourites.at(before).List.get() : nullptr;
        while (anchor && moving.contains(anchor)) {
            const int next = m_favourites.indexOf(anchor) + 1;
            anchor = next < m_favourites.count() ? m_favourites.at(next).List.get() : nullptr;
        }
        for (TPlayList* list : moving) {
            const int from = m_favourites.indexOf(list);
            const int to = anchor ? m_favourites.indexOf(anchor) : m_favourites.count();
            m_favourites.move(from, from < to ? to - 1 : to);
        }
    });
}

// "before" counts positions before the move. One step up means first - 1; one step down means last
// + 2, so rows {2,3} moved down go before 5. A move past either end is dropped. So is a selection
// that mixes lists and entries, contains neither, or spans two lists.
void TFavouritesModel::moveSelection(const QModelIndexList& rows, int step) {
    QList<int> lists;
    QList<int> entries;
    int favourite = -1;
    for (const QModelIndex& row : rows) {
        if (row.column() != 0)
            continue;
        if (!isEntry(row)) {
            lists << row.row();
            continue;
        }
        if (favourite >= 0 && favouriteOf(row) != favourite)
            return; // entries move only within their own list
        favourite = favouriteOf(row);
        entries << row.row();
    }
    if (lists.isEmpty() == entries.isEmpty())
        return;
    QList<int>& moving = entries.isEmpty() ? lists : entries;
    moving = sortedRows(moving);
    const int count =
        entries.isEmpty() ? m_favourites.count() : m_favourites.at(favourite).List->Count();
    const int before = step < 0 ? moving.first() - 1 : moving.last() + 2;
    if (before < 0 || before > count)
        return;
    if (entries.isEmpty())
        moveLists(lists, before);
    else
        moveEntries(favourite, entries, before);
}

void TFavouritesModel::setLimit(int favourite, bool enabled, qint64 limit, LimitType type) {
    TPlayList& list = *m_favourites.at(favourite).List;
    // Settings that are unchanged cause no recolouring and no save.
    if (list.CalcLimitsEnabled == enabled && list.Limit == limit && list.limitType == type)
        return;
    list.CalcLimitsEnabled = enabled;
    list.Limit = limit;
    list.limitType = type;
    refreshLimit(favourite);
    const QModelIndex parent = index(favourite, 0);
    if (list.Count() > 0)
        emit dataChanged(index(0, 0, parent), index(list.Count() - 1, ColumnCount - 1, parent));
    write(favourite);
    emit favouriteChanged(favourite);
}

// Resets the whole model and recomputes every limit, for use after the favourites were changed
// outside this model.
void TFavouritesModel::reload() {
    beginResetModel();
    for (int i = 0; i < m_favourites.count(); ++i)
        refreshLimit(i);
    endResetModel();
}

void TFavouritesModel::sort(int column, Qt::SortOrder order) {
    const bool ascending = order == Qt::AscendingOrder;
    reorder([&] {
        if (column == DateColumn)
            // Ascending puts the newer list first, as a list of favourites is read.
            m_favourites.sort([ascending](const TFavourite& a, const TFavourite& b) {
                return ascending ? a.List->Created > b.List->Created
                                 : a.List->Created < b.List->Created;
            });
        else
            m_favourites.sort([ascending](const TFavourite& a, const TFavourite& b) {
                // Names are compared by QString's operator<, which is case-sensitive and by code
                // point.
                return ascending ? a.List->Name < b.List->Name : a.List->Name > b.List->Name;
            });
    });
}

Qt::DropActions TFavouritesModel::supportedDropActions() const {
    return Qt::MoveAction | Qt::CopyAction;
}

QStringList TFavouritesModel::mimeTypes() const {
    return {kRowsMime, QStringLiteral("text/uri-list")};
}

QMimeData* TFavouritesModel::mimeData(const QModelIndexList& indexes) const {
    // One list's entries, or lists: favourite index then the rows (-1 for a list itself).
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    QList<QUrl> urls;
    for (const QModelIndex& index : indexes) {
        if (index.column() != 0)
            continue;
        const int favourite = favouriteOf(index);
        // Each selected row in column 0 adds one pair of ints: the favourite, and the entry row or
        // -1 for the list itself. A list adds no URL.
        stream << favourite << (isEntry(index) ? index.row() : -1);
        if (isEntry(index))
            urls << QUrl::fromLocalFile(
                m_favourites.at(favourite).List->Items(index.row()).FileName);
    }
    auto* data = new QMimeData;
    data->setData(kRowsMime, encoded);
    // Entries dragged out reach other programs as files.
    data->setUrls(urls);
    return data;
}

bool TFavouritesModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex&) const {
    // Any URL is accepted at this stage. dropMimeData later returns false when none of the URLs
    // gives a local path.
    return data->hasFormat(kRowsMime) || data->hasUrls();
}

namespace {

/// Where a drop lands: the favourite and the entry row it goes before (-1: appended).
struct DropTarget {
    int favourite = -1;
    int row = -1;
};

} // namespace

bool TFavouritesModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                    const QModelIndex& parent) {
    if (action == Qt::IgnoreAction)
        return true;
    DropTarget target;
    // listRow is the position used when lists are dropped, and it stays the drop row when the drop
    // lands between top-level rows.
    int listRow = row; // for lists dropped between lists
    // A drop onto an entry goes before that entry in its list, and dropped lists go to that list's
    // row. A drop onto a list goes into it at "row", which is -1 when dropped on the list itself
    // and means append.
    if (parent.isValid() && isEntry(parent)) {
        target = {favouriteOf(parent), parent.row()};
        listRow = target.favourite;
    } else if (parent.isValid()) {
        target = {parent.row(), row};
        listRow = parent.row();
    }
    if (data->hasFormat(kRowsMime))
        return moveDropped(data->data(kRowsMime), target.favourite, target.row, listRow);
    const QStringList paths = droppedLocalPaths(*data);
    if (paths.isEmpty())
        return false;
    // A favourite of -1 is passed on when files land outside every list; the receiver decides what
    // that means.
    emit filesDropped(paths, target.favourite, target.row);
    return true;
}

// The data is decoded as (favourite, row) pairs. Example: (2,-1)(4,-1) means lists 2 and 4, and
// (1,3)(1,0) means entries 3 and 0 of list 1.
bool TFavouritesModel::moveDropped(const QByteArray& encoded, int favourite, int row, int listRow) {
    QDataStream stream(encoded);
    QList<int> lists;
    QList<int> entries;
    int source = -1;
    while (!stream.atEnd()) {
        int f = -1;
        int r = -1;
        stream >> f >> r;
        // A favourite number out of range rejects the whole drop, since the data may come from a
        // model state that no longer exists.
        if (f < 0 || f >= m_favourites.count())
            return false;
        if (r < 0) {
            lists << f;
            continue;
        }
        if (source >= 0 && f != source)
            return false;
        source = f;
        entries << r;
    }
    if (!lists.isEmpty() && entries.isEmpty()) {
        moveLists(lists, listRow < 0 ? m_favourites.count() : listRow);
        return true;
    }
    // Entries move only within their own list. Entries dropped into another list, or a mixture of
    // lists and entries, are refused.
    if (lists.isEmpty() && !entries.isEmpty() && favourite == source) {
        const int count = m_favourites.at(source).List->Count();
        moveEntries(source, sortedRows(entries), row < 0 ? count : row);
        return true;
    }
    return false;
}

} // namespace playlists
