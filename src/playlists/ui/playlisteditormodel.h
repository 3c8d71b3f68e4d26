#pragma once

#include "playlists/playlistdocument.h"

#include <QAbstractTableModel>

namespace playlists {

/// The playlist editor's rows: title and play time per entry, rows past the limit on the
/// tool-tip colour. Rows dragged inside the editor move in one pass; files dropped from
/// outside are handed on by filesDropped().
class TPlaylistEditorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TPlaylistEditorModel(TPlaylistDocument& document, QObject* parent = nullptr);

    /// The document's list was replaced (New, Open).
    void reload();
    /// Inserts entries before `row` (out of range: appended).
    void insertItems(const QList<PlayListItemPtr>& items, int row);
    /// Moves `rows` (any order) to stand before the entry at `before` (out of range: at the
    /// end), in one pass; returns their new first row.
    int moveRowsBefore(const QList<int>& rows, int before);
    void removeRowsAt(const QList<int>& rows);
    /// Recomputes the over-limit rows after the list's limit changed.
    void refreshLimit();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    /// The entries changed (the document is marked modified already).
    void listChanged();
    /// Files dropped from outside, to go before `row` (-1: appended).
    void filesDropped(const QStringList& paths, int row);

private:
    void changed();

    TPlaylistDocument& m_document;
};

} // namespace playlists
