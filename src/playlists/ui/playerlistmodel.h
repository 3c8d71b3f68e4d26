#pragma once

#include "playlists/playercontroler.h"

#include <QAbstractListModel>

namespace playlists {

/// The player's list for views: title and play time per entry, the playing entry bold,
/// missing files grey, the path as an escaped tooltip. Follows the controller's signals.
class TPlayerListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit TPlayerListModel(TIPlayerControler& controler, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    /// "mm:ss", minutes past 99 as they are.
    static QString playTime(qint64 seconds);

signals:
    /// Files or folders were dropped before `row` (-1: at the end).
    void filesDropped(const QStringList& paths, int row);
    /// Rows dragged inside the list now stand from `first` on, `count` of them.
    void rowsMovedTo(int first, int count);

private:
    bool moveDroppedRows(const QMimeData& data, int before);

    TIPlayerControler& m_controler;
};

} // namespace playlists
