#pragma once

#include "operations/findsession.h"

#include <QItemSelection>

class QItemSelectionModel;

namespace app {

class TFileListModel;

/// One range per run of consecutive rows, whole rows wide: handed to the view at once, so a
/// selection of thousands of rows redraws and re-summarises the list once, not per row.
/// `rows` are in ascending order.
QItemSelection selectionOfRows(const TFileListModel& files, const QList<int>& rows);

/// A file list as the search walks it: its rows in the order shown and their selection.
class TListRows : public operations::TFindRows {
public:
    TListRows(const TFileListModel& files, const QItemSelectionModel& selection)
        : m_files(files), m_selection(selection) {}
    int count() const override;
    library::FileHandle fileAt(int row) const override;
    int rowOf(const tags::TMP3& file) const override;
    bool isSelected(int row) const override;

private:
    const TFileListModel& m_files;
    const QItemSelectionModel& m_selection;
};

} // namespace app
