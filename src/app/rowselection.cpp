/*
 * Turns a sorted list of rows into whole-row selection ranges, and adapts a file list model and
 * its selection model to the search's row interface, each method passing the call straight to the
 * model.
 */
#include "rowselection.h"

#include "filelistmodel.h"

#include <QItemSelectionModel>

namespace app {

QItemSelection selectionOfRows(const TFileListModel& files, const QList<int>& rows) {
    QItemSelection selection;
    const int lastColumn = files.columnCount() - 1;
    // Example: rows 2, 3, 4 and 9 give two ranges, 2–4 and 9–9, each running from column 0 to the
    // last column.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.append(
            QItemSelectionRange(files.index(rows[i], 0), files.index(rows[end - 1], lastColumn)));
        i = end;
    }
    return selection;
}

int TListRows::count() const {
    return m_files.rowCount();
}

library::FileHandle TListRows::fileAt(int row) const {
    return m_files.fileAt(row);
}

int TListRows::rowOf(const tags::TMP3& file) const {
    return m_files.rowOf(&file);
}

bool TListRows::isSelected(int row) const {
    return m_selection.isRowSelected(row);
}

} // namespace app
