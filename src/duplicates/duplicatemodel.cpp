/*
 * Holds the finder's groups as lists of nodes and shows them as a two-level tree: a top row per
 * group shows node 0, its child rows show nodes 1 onward. Indexes carry the group in their
 * internal id, so parent() and nodeAt() find a row's node without pointers into the lists.
 * Structural changes insert or reset rows; check changes emit dataChanged and then
 * checkedCountChanged with a count taken again from all nodes. Groups are never empty, as addGroup
 * refuses empty lists and removePaths drops emptied groups.
 */
#include "duplicatemodel.h"

#include "collect.h"

#include <QFileInfo>

namespace duplicates {

namespace {

/// Internal ids: 0 for a group's head row, group + 1 for its duplicates' rows.
constexpr quintptr kHeadRow = 0;

} // namespace

DuplicateModel::DuplicateModel(QObject* parent) : QAbstractItemModel(parent) {}

void DuplicateModel::clear() {
    beginResetModel();
    m_groups.clear();
    endResetModel();
    emit checkedCountChanged(0);
}

void DuplicateModel::addGroup(const QList<DuplicateRecord>& files) {
    if (files.isEmpty())
        return;
    // Only the top-level row is announced; the group's child rows exist with it from the start.
    beginInsertRows({}, int(m_groups.size()), int(m_groups.size()));
    Group group;
    for (const DuplicateRecord& record : files)
        group << Node{record, false};
    m_groups << group;
    endInsertRows();
}

int DuplicateModel::checkedCount() const {
    int count = 0;
    for (const Group& group : m_groups)
        for (const Node& node : group)
            count += node.checked ? 1 : 0;
    return count;
}

QStringList DuplicateModel::checkedPaths() const {
    QStringList paths;
    for (const Group& group : m_groups)
        for (const Node& node : group)
            if (node.checked)
                paths << node.record.path;
    return paths;
}

QStringList DuplicateModel::groupsLosingEveryCopy() const {
    QStringList heads;
    // first() cannot fail, since no group is ever empty.
    for (const Group& group : m_groups)
        if (std::all_of(group.begin(), group.end(), [](const Node& node) { return node.checked; }))
            heads << group.first().record.path;
    return heads;
}

void DuplicateModel::setAllChecked(bool checked) {
    for (Group& group : m_groups)
        for (Node& node : group)
            node.checked = checked;
    if (!m_groups.isEmpty()) {
        // Top rows and each group's children are announced separately, as one dataChanged range
        // must share a parent; a group of n nodes has child rows 0 to n - 2.
        emit dataChanged(index(0, 0), index(int(m_groups.size()) - 1, 0), {Qt::CheckStateRole});
        for (int row = 0; row < m_groups.size(); ++row)
            if (m_groups[row].size() > 1)
                emit dataChanged(index(0, 0, index(row, 0)),
                                 index(int(m_groups[row].size()) - 2, 0, index(row, 0)),
                                 {Qt::CheckStateRole});
    }
    emit checkedCountChanged(checkedCount());
}

void DuplicateModel::setChecked(const QModelIndex& index, bool checked) {
    setData(index.siblingAtColumn(0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

void DuplicateModel::removePaths(const QSet<QString>& paths) {
    // A full reset, since any group can lose rows and whole groups can vanish at once; the node
    // after a removed head becomes node 0 and so the new head.
    beginResetModel();
    for (Group& group : m_groups)
        group.removeIf([&](const Node& node) { return paths.contains(node.record.path); });
    m_groups.removeIf([](const Group& group) { return group.isEmpty(); });
    endResetModel();
    emit checkedCountChanged(checkedCount());
}

void DuplicateModel::followRename(const QString& from, const QString& to) {
    // Every node with the old path is updated, not just the first; column 0 gets the new base name
    // only when the record has column texts.
    for (int row = 0; row < m_groups.size(); ++row)
        for (int child = 0; child < m_groups[row].size(); ++child) {
            DuplicateRecord& record = m_groups[row][child].record;
            if (record.path != from)
                continue;
            record.path = to;
            record.fileName = QFileInfo(to).completeBaseName();
            if (!record.columns.isEmpty())
                record.columns[0] = record.fileName;
            const QModelIndex changed =
                child == 0 ? index(row, 0) : index(child - 1, 0, index(row, 0));
            emit dataChanged(changed, changed);
        }
}

QString DuplicateModel::pathAt(const QModelIndex& index) const {
    const Node* node = nodeAt(index);
    return node ? node->record.path : QString();
}

QList<QStringList> DuplicateModel::groupPaths() const {
    QList<QStringList> groups;
    for (const Group& group : m_groups) {
        QStringList paths;
        for (const Node& node : group)
            paths << node.record.path;
        groups << paths;
    }
    return groups;
}

DuplicateModel::Node* DuplicateModel::nodeAt(const QModelIndex& index) {
    return const_cast<Node*>(std::as_const(*this).nodeAt(index));
}

const DuplicateModel::Node* DuplicateModel::nodeAt(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    if (index.internalId() == kHeadRow)
        return index.row() < m_groups.size() ? &m_groups[index.row()].first() : nullptr;
    const Group& group = m_groups[qsizetype(index.internalId() - 1)];
    return index.row() + 1 < group.size() ? &group[index.row() + 1] : nullptr;
}

QModelIndex DuplicateModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount())
        return {};
    if (!parent.isValid())
        return row < m_groups.size() ? createIndex(row, column, kHeadRow) : QModelIndex();
    // Children of child rows are refused, which keeps the tree two levels deep.
    if (parent.internalId() != kHeadRow || row + 1 >= m_groups[parent.row()].size())
        return {};
    return createIndex(row, column, quintptr(parent.row()) + 1);
}

QModelIndex DuplicateModel::parent(const QModelIndex& child) const {
    if (!child.isValid() || child.internalId() == kHeadRow)
        return {};
    return createIndex(int(child.internalId() - 1), 0, kHeadRow);
}

int DuplicateModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return int(m_groups.size());
    // Only column 0 of a head row has children.
    if (parent.internalId() != kHeadRow || parent.column() != 0)
        return 0;
    return int(m_groups[parent.row()].size()) - 1;
}

int DuplicateModel::columnCount(const QModelIndex&) const {
    return int(finderColumnNames().size());
}

QVariant DuplicateModel::data(const QModelIndex& index, int role) const {
    const Node* node = nodeAt(index);
    if (!node)
        return {};
    if (role == Qt::CheckStateRole && index.column() == 0)
        return node->checked ? Qt::Checked : Qt::Unchecked;
    // QList::value gives an empty text when the record has no column texts, as records read
    // without columns have.
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return node->record.columns.value(index.column());
    if (role == Qt::ToolTipRole)
        return node->record.path;
    return {};
}

bool DuplicateModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* node = nodeAt(index);
    if (!node)
        return false;
    if (role == Qt::CheckStateRole) {
        // The check state belongs to the node, so any column of the row sets it; setChecked() goes
        // through column 0.
        node->checked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
        emit checkedCountChanged(checkedCount());
        return true;
    }
    if (role == Qt::EditRole && index.column() == 0) {
        // An unchanged name asks for nothing; the model never renames on its own.
        if (value.toString() != node->record.columns.value(0))
            emit renameRequested(node->record.path, value.toString());
        return false; // the row follows only a rename that happened
    }
    return false;
}

Qt::ItemFlags DuplicateModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    // Only the file name column can be checked or edited; an edit reaches setData() as a rename
    // request.
    if (index.column() == 0)
        flags |= Qt::ItemIsUserCheckable | Qt::ItemIsEditable;
    return flags;
}

QVariant DuplicateModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return finderColumnNames().value(section);
    return {};
}

} // namespace duplicates
