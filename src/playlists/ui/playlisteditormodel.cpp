/*
 * Shows the editor document's list as a two-column table of title and play time and carries out
 * the edits. Each edit goes through changed(), which marks the document modified, recomputes where
 * the limit falls and emits listChanged() for the page's totals. Rows past the limit index are
 * painted in tool-tip colours. Drags inside the table move rows, and the persistent indexes are
 * carried along. Dropped local files go out through filesDropped() for the owner to insert.
 */
#include "playlisteditormodel.h"

#include "listrowsmime.h"
#include "playerlistmodel.h"

#include <QFileInfo>
#include <QMimeData>
#include <QToolTip>

namespace playlists {

namespace {

const QString kRowsMime = QStringLiteral("application/x-varlo-playlist-editor-rows");

} // namespace

TPlaylistEditorModel::TPlaylistEditorModel(TPlaylistDocument& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document) {}

void TPlaylistEditorModel::reload() {
    beginResetModel();
    // The limit index is recomputed between begin and end, so the reset views read the new list
    // and its limit together.
    refreshLimit();
    endResetModel();
}

void TPlaylistEditorModel::changed() {
    m_document.markModified();
    refreshLimit();
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit listChanged();
}

void TPlaylistEditorModel::refreshLimit() {
    TPlayList& list = m_document.list();
    if (list.CalcLimitsEnabled)
        list.FindLimitIndex(list.limitType, limitInBaseUnits(list.limitType, list.Limit));
    else
        list.LimitIndex = -1;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                         {Qt::BackgroundRole});
}

void TPlaylistEditorModel::insertItems(const QList<PlayListItemPtr>& items, int row) {
    if (items.isEmpty())
        return;
    // Rows out of range, including -1 from a drop on empty space, are appended; e.g. 3 items at
    // row 9 of a 5-row list go to rows 5 to 7.
    if (row < 0 || row > rowCount())
        row = rowCount();
    beginInsertRows({}, row, row + int(items.size()) - 1);
    m_document.list().InsertItems(row, items);
    endInsertRows();
    changed();
}

int TPlaylistEditorModel::moveRowsBefore(const QList<int>& rows, int before) {
    emit layoutAboutToBeChanged();
    // Persistent rows follow their entries, whichever way they moved.
    const QModelIndexList persistent = persistentIndexList();
    // Each persistent index's entry is remembered by address before the move, since its old row
    // number cannot say where the entry went.
    QList<const TPlayListItem*> items;
    for (const QModelIndex& index : persistent)
        items << m_document.list().item(index.row()).get();
    const int first = m_document.list().MoveIndexes(rows, before);
    QModelIndexList moved;
    for (int i = 0; i < persistent.size(); ++i)
        moved << index(m_document.list().IndexOf(items.at(i)), persistent.at(i).column());
    changePersistentIndexList(persistent, moved);
    emit layoutChanged();
    // changed() comes after layoutChanged(), so the repaint and the totals see the final order.
    changed();
    return first;
}

void TPlaylistEditorModel::removeRowsAt(const QList<int>& rows) {
    if (rows.isEmpty())
        return;
    // A reset instead of row removals, since the rows to remove need not be next to each other.
    beginResetModel();
    m_document.list().RemoveIndexes(rows);
    endResetModel();
    changed();
}

int TPlaylistEditorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_document.list().Count();
}

int TPlaylistEditorModel::columnCount(const QModelIndex& parent) const {
    // Two columns: title and time.
    return parent.isValid() ? 0 : 2;
}

QVariant TPlaylistEditorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const TPlayList& list = m_document.list();
    const TPlayListItem& item = list.Items(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 1)
            return TPlayerListModel::playTime(item.Length);
        return item.Title.isEmpty() ? QFileInfo(item.FileName).completeBaseName() : item.Title;
    case Qt::ToolTipRole:
        return item.FileName.toHtmlEscaped();
    case Qt::BackgroundRole:
        // E.g. with LimitIndex 3, rows 3 onward take the tool-tip colours; with -1, no row does.
        if (list.LimitIndex >= 0 && index.row() >= list.LimitIndex)
            return QToolTip::palette().color(QPalette::ToolTipBase);
        return {};
    case Qt::ForegroundRole:
        if (list.LimitIndex >= 0 && index.row() >= list.LimitIndex)
            return QToolTip::palette().color(QPalette::ToolTipText);
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    return {};
}

QVariant TPlaylistEditorModel::headerData(int section, Qt::Orientation orientation,
                                          int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section other than 0 is labelled Time.
    return section == 0 ? tr("Title") : tr("Time");
}

Qt::ItemFlags TPlaylistEditorModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

Qt::DropActions TPlaylistEditorModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList TPlaylistEditorModel::mimeTypes() const {
    return {kRowsMime, QStringLiteral("text/uri-list")};
}

QMimeData* TPlaylistEditorModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    QStringList paths;
    for (const QModelIndex& index : indexes) {
        // A selected row brings one index per column; only column 0 is used, so each row is sent
        // once.
        if (index.column() != 0)
            continue;
        rows << index.row();
        paths << m_document.list().Items(index.row()).FileName;
    }
    return encodeListRows(kRowsMime, this, rows, paths);
}

bool TPlaylistEditorModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                           const QModelIndex&) const {
    return data->hasFormat(kRowsMime) || data->hasUrls();
}

bool TPlaylistEditorModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                        const QModelIndex& parent) {
    // An ignore action is accepted and does nothing.
    if (action == Qt::IgnoreAction)
        return true;
    // The row under the pointer; otherwise Qt's row between rows, or -1 on empty space.
    const int onRow = parent.isValid() ? parent.row() : row;
    if (data->hasFormat(kRowsMime)) {
        const QList<int> rows = decodeListRows(*data, kRowsMime, this, rowCount());
        if (rows.isEmpty())
            return false;
        // Before the row under the pointer, or after the last row on empty space.
        moveRowsBefore(rows, onRow < 0 ? rowCount() : onRow);
        return true;
    }
    const QStringList paths = droppedLocalPaths(*data);
    if (paths.isEmpty())
        return false;
    // Dropped on a row: after it; between rows: there; on empty space: appended.
    emit filesDropped(paths, parent.isValid() ? parent.row() + 1 : row);
    return true;
}

} // namespace playlists
