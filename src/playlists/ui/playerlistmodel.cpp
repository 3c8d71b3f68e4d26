/*
 * Presents the player controller's list as a one-column model and keeps views in step with it. Any
 * list change resets the model, while play start and stop only repaint fonts, so the bold entry
 * follows the playing one. Rows dragged inside the view travel as encoded row numbers and are
 * moved by the list itself. Files from elsewhere are passed on through filesDropped() for the
 * owner to add.
 */
#include "playerlistmodel.h"

#include "listrowsmime.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QMimeData>
#include <QPalette>

namespace playlists {

namespace {

const QString kRowsMime = QStringLiteral("application/x-varlo-player-rows");

} // namespace

TPlayerListModel::TPlayerListModel(TIPlayerControler& controler, QObject* parent)
    : QAbstractListModel(parent), m_controler(controler) {
    connect(&controler, &TIPlayerControler::listChanged, this, [this] {
        // An empty reset, because the controller has already changed the list; views then reread
        // every row.
        beginResetModel();
        endResetModel();
    });
    const auto repaint = [this] {
        // An empty list would make index(-1), so only a non-empty list is repainted.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {Qt::FontRole});
    };
    connect(&controler, &TIPlayerControler::playStarted, this, repaint);
    connect(&controler, &TIPlayerControler::stopped, this, repaint);
}

QString TPlayerListModel::playTime(qint64 seconds) {
    // Both fields are zero-padded to two digits: 125 seconds gives 02:05, and 6000 gives 100:00.
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int TPlayerListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_controler.List().Count();
}

QVariant TPlayerListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const PlayListItemPtr& item = m_controler.List().item(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString title =
            item->Title.isEmpty() ? QFileInfo(item->FileName).completeBaseName() : item->Title;
        const QString name =
            item->Artist.isEmpty() ? title : item->Artist + QStringLiteral(" - ") + title;
        // Rows are numbered from 1; e.g. row 0 by artist A, titled T, 125 s long, shows as "1. A -
        // T  (02:05)".
        return QStringLiteral("%1. %2  (%3)")
            .arg(index.row() + 1)
            .arg(name, playTime(item->Length));
    }
    case Qt::ToolTipRole:
        return item->FileName.toHtmlEscaped();
    case Qt::FontRole: {
        QFont font;
        // Compares the item pointers, so only the entry the controller holds as current is bold,
        // not another entry of the same file.
        font.setBold(item == m_controler.CurrentItem());
        return font;
    }
    case Qt::ForegroundRole:
        if (!item->Exists)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags TPlayerListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the empty space below the rows, which accepts drops too.
    const Qt::ItemFlags flags = QAbstractListModel::flags(index) | Qt::ItemIsDropEnabled;
    return index.isValid()
               ? flags | Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
               : flags;
}

Qt::DropActions TPlayerListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList TPlayerListModel::mimeTypes() const {
    return {kRowsMime, QStringLiteral("text/uri-list")};
}

QMimeData* TPlayerListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    QStringList paths;
    for (const QModelIndex& index : indexes) {
        rows << index.row();
        paths << m_controler.List().Items(index.row()).FileName;
    }
    // This model's own address marks the drag, so only this model moves these rows again.
    return encodeListRows(kRowsMime, this, rows, paths);
}

bool TPlayerListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                       const QModelIndex&) const {
    return data && (data->hasFormat(kRowsMime) || data->hasUrls());
}

bool TPlayerListModel::moveDroppedRows(const QMimeData& data, int before) {
    const QList<int> rows = decodeListRows(data, kRowsMime, this, rowCount());
    if (rows.isEmpty())
        return false;
    // A negative target means after the last row; the list returns where the moved block now
    // begins.
    const int first = m_controler.List().MoveIndexes(rows, before < 0 ? rowCount() : before);
    // The controller is told of the move before rowsMovedTo() reports the block's new place.
    m_controler.NotifyListChanged();
    emit rowsMovedTo(first, int(rows.size()));
    return true;
}

bool TPlayerListModel::dropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                    const QModelIndex& parent) {
    // On a row, the rows go before that row; between rows, they go to Qt's row; on empty space, -1
    // puts them at the end.
    if (data && data->hasFormat(kRowsMime))
        return moveDroppedRows(*data, parent.isValid() ? parent.row() : row);
    if (!data || !data->hasUrls())
        return false;
    const QStringList paths = droppedLocalPaths(*data);
    emit filesDropped(paths, parent.isValid() ? parent.row() : row);
    // Returns false when no dropped URL was a local file, but the signal is still sent, with an
    // empty list.
    return !paths.isEmpty();
}

} // namespace playlists
