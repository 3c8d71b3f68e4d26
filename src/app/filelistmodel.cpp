/*
 * A flat table model over a vector of rows, each holding a shared file handle, or holding text
 * only as an information row. A hash maps each file object to its row number and is kept in step
 * with every structural change. Cells, sort keys and icons come from the filecolumns functions,
 * using the model's RowView and displayed tag version. Each listed file gets a callback that
 * redraws its row, which is cleared again when the row goes. Sorting and moving build a
 * permutation and apply it in one layout change that carries persistent indexes along.
 */
#include "filelistmodel.h"

#include "operations/namebuilder.h"
#include "rowicons.h"
#include "tags/audiofile.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <numeric>

namespace app {

TFileListModel::TFileListModel(QObject* parent) : QAbstractItemModel(parent) {}

// Clears the callbacks so that files still held elsewhere do not call into a destroyed model.
TFileListModel::~TFileListModel() {
    for (const Row& row : m_rows)
        release(row.file);
}

// --- rows ---

void TFileListModel::adopt(const library::FileHandle& file) {
    // The lambda captures this, so release() must run before the row or the model goes away.
    file->doUpdateListItem = [this](tags::TMP3& changed) { refreshFile(changed); };
}

void TFileListModel::release(const library::FileHandle& file) {
    if (file)
        file->doUpdateListItem = nullptr;
}

void TFileListModel::appendFiles(const QList<library::FileHandle>& files) {
    if (files.isEmpty())
        return;
    // Removed before `first` is taken, so the new row numbers account for the row that left.
    removeInformationRow();
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(files.size()) - 1);
    m_rows.reserve(m_rows.size() + files.size());
    for (const library::FileHandle& file : files) {
        adopt(file);
        // The hash entry is the row number the file is about to take.
        m_rowOf.insert(file.get(), int(m_rows.size()));
        m_rows.push_back({file, {}});
    }
    endInsertRows();
}

void TFileListModel::showInformation(const QString& text) {
    // clear() releases every file and resets the model, so the information row ends up alone at
    // the top, where hasInformationRow looks.
    clear();
    beginInsertRows({}, 0, 0);
    m_rows.push_back({nullptr, text});
    endInsertRows();
}

bool TFileListModel::hasInformationRow() const {
    return !m_rows.empty() && !m_rows.front().file;
}

void TFileListModel::removeInformationRow() {
    if (!hasInformationRow())
        return;
    beginRemoveRows({}, 0, 0);
    m_rows.erase(m_rows.begin());
    endRemoveRows();
    // Every file row moved up by one, so the whole hash is rebuilt.
    rebuildIndex();
}

void TFileListModel::clear() {
    beginResetModel();
    for (const Row& row : m_rows)
        release(row.file);
    m_rows.clear();
    m_rowOf.clear();
    endResetModel();
}

void TFileListModel::removeRowList(QList<int> rows) {
    // Removing from the bottom up keeps the remaining numbers valid. Duplicates are dropped so no
    // row is removed twice: {2,5,2} becomes {5,2}.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (int row : rows) {
        // Out-of-range numbers are skipped.
        if (row < 0 || row >= int(m_rows.size()))
            continue;
        beginRemoveRows({}, row, row);
        release(m_rows[row].file);
        m_rows.erase(m_rows.begin() + row);
        endRemoveRows();
    }
    // The hash is out of date during the loop and rebuilt once here.
    rebuildIndex();
}

int TFileListModel::fileCount() const {
    // rowCount counts an information row, but this does not.
    return int(m_rows.size()) - (hasInformationRow() ? 1 : 0);
}

library::FileHandle TFileListModel::fileAt(int row) const {
    // Null for an information row or a row number out of range.
    return row >= 0 && row < int(m_rows.size()) ? m_rows[row].file : nullptr;
}

int TFileListModel::rowOf(const tags::TMP3* file) const {
    return m_rowOf.value(file, -1);
}

QList<library::FileHandle> TFileListModel::files() const {
    QList<library::FileHandle> result;
    result.reserve(qsizetype(m_rows.size()));
    for (const Row& row : m_rows)
        if (row.file)
            result.append(row.file);
    return result;
}

bool TFileListModel::replaceFile(const library::FileHandle& old, const library::FileHandle& fresh) {
    const int row = rowOf(old.get());
    if (row < 0)
        return false;
    // The row keeps its place. Only its handle and the hash key change, and the old object's
    // callback is cleared.
    library::FileHandle& current = m_rows[row].file;
    release(current);
    m_rowOf.remove(current.get());
    current = fresh;
    adopt(current);
    m_rowOf.insert(current.get(), row);
    // Redraws the whole row, since any column may differ.
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return true;
}

void TFileListModel::refreshFile(const tags::TMP3& file) {
    const int row = rowOf(&file);
    if (row >= 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TFileListModel::refreshAll() {
    // An empty list emits nothing, since index() would return invalid indexes.
    if (!m_rows.empty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
}

void TFileListModel::rebuildIndex() {
    m_rowOf.clear();
    for (int row = 0; row < int(m_rows.size()); ++row)
        if (m_rows[row].file)
            m_rowOf.insert(m_rows[row].file.get(), row);
}

// --- view ---

void TFileListModel::setView(const RowView& view) {
    m_view = view;
    refreshAll();
}

void TFileListModel::setDisplayedVersion(int version) {
    m_displayedVersion = version;
    refreshAll();
}

// --- sorting ---

void TFileListModel::sortRows(int column, bool descending) {
    reorder([&](tags::TMP3& a, tags::TMP3& b) {
        // Ascending uses result < 0 and descending uses result > 0, a strict ordering either way.
        // So stable_sort keeps equal rows in their current order in both directions.
        const int result = compareByColumn(a, b, column, m_view);
        return descending ? result > 0 : result < 0;
    });
}

void TFileListModel::sortByPath() {
    reorder([](tags::TMP3& a, tags::TMP3& b) { return a.FilePath() < b.FilePath(); });
}

void TFileListModel::reorder(const std::function<bool(tags::TMP3&, tags::TMP3&)>& goesBefore) {
    // An information row has no file to compare, so a list showing one is never reordered.
    if (hasInformationRow() || m_rows.size() < 2)
        return;
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return goesBefore(*m_rows[a].file, *m_rows[b].file); });
    applyOrder(order);
}

bool TFileListModel::shiftRows(const QList<int>& rows, int delta) {
    const int count = int(m_rows.size());
    // Only the first and last entries are checked against the edges, which relies on `rows` being
    // ascending and in range.
    if (rows.isEmpty() || hasInformationRow() || (delta < 0 && rows.first() <= 0) ||
        (delta > 0 && rows.last() >= count - 1))
        return false;
    // Moving {2,3} up swaps 1 with 2, then 2 with 3, turning order 0,1,2,3 into 0,2,3,1. Rows 2
    // and 3 land at 1 and 2, and the old row 1 goes below them.
    std::vector<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Each row swaps with its neighbour, nearest to the edge first, so a block moves as one.
    if (delta < 0)
        for (int row : rows)
            std::swap(order[row - 1], order[row]);
    else
        for (auto row = rows.crbegin(); row != rows.crend(); ++row)
            std::swap(order[*row], order[*row + 1]);
    applyOrder(order);
    return true;
}

void TFileListModel::applyOrder(const std::vector<int>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes, such as the selection and current row, are captured before the rows
    // move.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> newRowOf(order.size());
    std::vector<Row> reordered;
    reordered.reserve(m_rows.size());
    for (int position = 0; position < int(order.size()); ++position) {
        // newRowOf maps an old row to its new place: order 2,0,1 puts old row 2 at 0, old 0 at 1
        // and old 1 at 2.
        newRowOf[order[position]] = position;
        reordered.push_back(std::move(m_rows[order[position]]));
    }
    m_rows = std::move(reordered);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newRowOf[old.row()], old.column()));
    changePersistentIndexList(before, after);
    rebuildIndex();
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// --- QAbstractItemModel ---

QModelIndex TFileListModel::index(int row, int column, const QModelIndex& parent) const {
    // The list is flat: a valid parent has no children.
    if (parent.isValid() || row < 0 || row >= int(m_rows.size()) || column < 0 ||
        column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex TFileListModel::parent(const QModelIndex&) const {
    return {};
}

int TFileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TFileListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fileColumns().size());
}

QVariant TFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // index() only creates indexes inside m_rows, so the row number is not checked again.
    const Row& row = m_rows[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        // An information row shows its text only in the first column.
        if (!row.file)
            return index.column() == 0 ? row.information : QString();
        return displayText(*row.file, index.column(), m_view);
    case Qt::EditRole:
        // Editing starts from the real name, without visible control marks, so those symbols never
        // reach a new file name.
        return row.file && index.column() == 0 ? columnText(*row.file, 0, m_view) : QVariant();
    case Qt::DecorationRole:
        if (index.column() != 0)
            return {};
        // A null file gives kInfoRowIcon.
        return rowIcon(rowIconIndex(row.file.get(), m_displayedVersion));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(fileColumns()[index.column()].alignment);
    case Qt::ToolTipRole:
        return row.file ? row.file->FilePath() : row.information;
    default:
        return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromLatin1(fileColumns()[section].caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(fileColumns()[section].alignment);
    return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // Information rows are enabled but cannot be selected, dragged or edited.
    if (m_rows[index.row()].file) {
        flags |= Qt::ItemIsSelectable | Qt::ItemNeverHasChildren | Qt::ItemIsDragEnabled;
        if (index.column() == 0)
            flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QStringList TFileListModel::mimeTypes() const {
    return {QStringLiteral("text/uri-list")};
}

QMimeData* TFileListModel::mimeData(const QModelIndexList& indexes) const {
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selected row yields one index per column, so row numbers are deduplicated. Information
        // rows are skipped.
        if (index.isValid() && m_rows[index.row()].file && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Sorted so that the URLs follow list order, not selection order.
    std::sort(rows.begin(), rows.end());
    QList<QUrl> urls;
    for (int row : rows)
        urls.append(QUrl::fromLocalFile(m_rows[row].file->FilePath()));
    // Qt's drag code takes ownership of the returned object.
    auto* data = new QMimeData;
    data->setUrls(urls);
    return data;
}

Qt::DropActions TFileListModel::supportedDragActions() const {
    return Qt::CopyAction | Qt::LinkAction;
}

bool TFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.column() != 0)
        return false;
    const library::FileHandle file = m_rows[index.row()].file;
    if (!file)
        return false;
    // The sanitised name, not the typed one, is compared with the old name. An unusable or
    // unchanged name leaves the row as it was and returns false.
    const QString name = operations::sanitizeFileName(value.toString());
    const QString oldName = file->FileName();
    if (!operations::isUsableFileName(name) || name == oldName)
        return false;
    // Emitted before the change, so listeners can still see the old name.
    emit aboutToRename(file);
    file->setFileName(name);
    // Marking the file changed makes rowIconIndex add one to its icon.
    file->setChanged(true);
    refreshFile(*file);
    return true;
}

} // namespace app
