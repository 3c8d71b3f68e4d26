#pragma once

#include "playlists/favourites.h"

#include <QAbstractItemModel>

#include <functional>

namespace playlists {

/// The favourites as a two-level tree: one row per list (name, date, total play time) with
/// one child row per entry (title, size, play time). Every change made through it is written
/// to the list's file at once; what could not be written is reported by saveFailed().
class TFavouritesModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { NameColumn, DateColumn, TimeColumn, ColumnCount };

    explicit TFavouritesModel(TFavourites& favourites, QObject* parent = nullptr);

    TFavourites& favourites() { return m_favourites; }
    /// 0: the title (or the file's base name); 1: "artist - title" when there is an artist.
    void setTitleView(int view);
    int titleView() const { return m_titleView; }
    /// Icons before lists and entries.
    void setShowIcons(bool show);
    bool showIcons() const { return m_showIcons; }

    /// The favourite a row of either level belongs to; -1 for an invalid index.
    int favouriteOf(const QModelIndex& index) const;
    /// True for an entry row.
    bool isEntry(const QModelIndex& index) const { return index.parent().isValid(); }
    QModelIndex favouriteIndex(int favourite) const { return index(favourite, 0); }

    // Changes; each writes the lists it touches.
    QModelIndex addNew(const QString& name, const QDateTime& created);
    QModelIndex addList(std::shared_ptr<TPlayList> list);
    /// Inserts entries into a favourite before `row` (out of range: appended).
    void insertItems(int favourite, const QList<PlayListItemPtr>& items, int row = -1);
    /// Removes the given rows: lists go (their files to the trash), entries leave their list.
    void removeSelection(const QModelIndexList& rows);
    /// Moves the selected lists, or the selected entries of one list, one place up (-1) or
    /// down (+1) in one pass.
    void moveSelection(const QModelIndexList& rows, int step);
    /// Stores the limit settings of a favourite and recomputes its over-limit entries.
    void setLimit(int favourite, bool enabled, qint64 limit, LimitType type);
    /// Reloads the tree after favourites were adopted from a load.
    void reload();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    void sort(int column, Qt::SortOrder order) override;

    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    /// "12,345 KB": bytes in kilobytes, rounded up.
    static QString sizeText(qint64 bytes);

signals:
    /// "PATH: message" per list that could not be written.
    void saveFailed(const QStringList& problems);
    /// Files or folders dropped from outside onto favourite `favourite` (-1: not on a list)
    /// before entry `row` (-1: appended).
    void filesDropped(const QStringList& paths, int favourite, int row);
    /// The entries or limit of a favourite changed (the panel's totals follow).
    void favouriteChanged(int favourite);

private:
    void write(int favourite);
    void refreshAll();
    void refreshLimit(int favourite);
    QString entryTitle(const TPlayListItem& item) const;
    QVariant listData(int favourite, int column, int role) const;
    QVariant entryData(int favourite, int row, int column, int role) const;
    bool moveDropped(const QByteArray& encoded, int favourite, int row, int listRow);
    void reorder(const std::function<void()>& change);
    void moveEntries(int favourite, const QList<int>& rows, int before);
    void moveLists(QList<int> rows, int before);

    TFavourites& m_favourites;
    int m_titleView = 0;
    bool m_showIcons = false;
};

} // namespace playlists
