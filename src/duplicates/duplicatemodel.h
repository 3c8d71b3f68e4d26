#pragma once

#include "duplicatesearch.h"

#include <QAbstractItemModel>
#include <QSet>

namespace duplicates {

/// The finder's groups as a two-level tree with check boxes: one top row per group (its
/// head), one child row per duplicate. The checked count is always counted from the rows.
///
/// Editing the file name column does not rename anything: it asks the owner through
/// renameRequested, which renames the file and then calls followRename.
class DuplicateModel : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit DuplicateModel(QObject* parent = nullptr);

    void clear();
    /// Adds a group of the records' files (head first).
    void addGroup(const QList<DuplicateRecord>& files);
    int groupCount() const { return int(m_groups.size()); }
    int checkedCount() const;
    /// Checked files in tree order.
    QStringList checkedPaths() const;
    /// Heads of groups whose every file is checked.
    QStringList groupsLosingEveryCopy() const;
    void setAllChecked(bool checked);
    void setChecked(const QModelIndex& index, bool checked);
    /// Takes the rows of these files out; a group whose head goes gets its first
    /// duplicate as head; an emptied group goes.
    void removePaths(const QSet<QString>& paths);
    /// The row of `from` now shows `to`.
    void followRename(const QString& from, const QString& to);
    QString pathAt(const QModelIndex& index) const;
    /// Every group as paths, head first (for reopening the window).
    QList<QStringList> groupPaths() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void renameRequested(const QString& path, const QString& newName);
    void checkedCountChanged(int count);

private:
    struct Node {
        DuplicateRecord record;
        bool checked = false;
    };
    /// Node 0 is the head.
    using Group = QList<Node>;
    Node* nodeAt(const QModelIndex& index);
    const Node* nodeAt(const QModelIndex& index) const;

    QList<Group> m_groups;
};

} // namespace duplicates
