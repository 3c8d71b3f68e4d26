// The file lists' behaviour: selection and its summary, sorting, tag modes and status panels.
#include "commandset.h"
#include "commandwidgets.h"
#include "filelistmodel.h"
#include "mainwindow.h"
#include "summarypanel.h"
#include "tags/audiofile.h"

#include <QHeaderView>
#include <QLabel>
#include <QStatusBar>
#include <QTreeView>

namespace app {

QList<library::FileHandle> TFormMain::selectedFiles() const {
    QTreeView& view = currentListView();
    // selectedRows returns one index per selected row, not necessarily in row order, so it is
    // sorted. For example, rows 5 and 2 yield the files of rows 2 then 5; rows without a file are
    // left out.
    QModelIndexList rows = view.selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QList<library::FileHandle> files;
    files.reserve(rows.size());
    for (const QModelIndex& row : rows)
        if (library::FileHandle file = currentFiles().fileAt(row.row()))
            files.append(file);
    return files;
}

void TFormMain::onSelectionChanged() {
    // Any summary still pending for an earlier selection is cancelled first. Then a lone selected
    // file is numbered by the track button and its name goes to the rename bar. m_commands is
    // checked because selections can change before createMenus has run.
    m_selectionTimer.stop();
    const QList<library::FileHandle> files = selectedFiles();
    if (m_commands && files.size() == 1) {
        numberByTrackButton(files.first());
        m_commands->renameBar()->showName(files.first()->FileName());
    } else if (m_commands) {
        m_commands->renameBar()->clearName();
    }
    // None or one selected file is summarised at once; several are deferred to the selection
    // timer.
    if (files.size() > 1)
        m_selectionTimer.start(); // several rows: summarised once the selection settles
    else
        showSummary();
    updateCounts();
    m_enablingTimer.start();
}

/// While the sticky track button is down, each file selected on its own gets the next number.
void TFormMain::numberByTrackButton(const library::FileHandle& file) {
    TTrackButton& button = *m_commands->trackButton();
    // Each file selected on its own takes the button's next number and is written through the undo
    // list as its own "TrackNumMode" command. This path does not show the change warning or check
    // whether a session is busy.
    if (!button.isChecked())
        return;
    const int track = button.takeNextTrack();
    operations::runPerFile(session().undoList(), QStringLiteral("TrackNumMode"), {file},
                           [track](tags::TMP3& f) {
                               f.setTrack(track);
                               return tags::Status::success();
                           });
}

void TFormMain::showSummary() {
    m_summaryPanel->showFiles(selectedFiles(), commonMode(), options().keepAspectRatio());
    updateSummaryNavigation();
}

void TFormMain::updateSummaryNavigation() {
    // The selection changes before the current row moves: a lone selected row is the one shown.
    const QTreeView& view = currentListView();
    const QModelIndexList selected = view.selectionModel()->selectedRows();
    // Previous is enabled for any row after the first, and Next for any row before the last. For
    // example, row 0 of 3 enables only Next, and row -1 (no current row) enables neither.
    const int row = selected.size() == 1 ? selected.first().row() : view.currentIndex().row();
    m_summaryPanel->setNavigation(row > 0, row >= 0 && row + 1 < view.model()->rowCount());
}

const operations::SelectionSummary& TFormMain::summary() const {
    return m_summaryPanel->summary();
}

void TFormMain::selectFiles(const QList<library::FileHandle>& files) {
    QItemSelection selection;
    for (const library::FileHandle& file : files) {
        // Files not in the folder list are skipped, and each found row is selected across all
        // columns. If none is found, the selection stays as it was.
        const int row = m_folderFiles->rowOf(file.get());
        if (row >= 0)
            selection.select(m_folderFiles->index(row, 0),
                             m_folderFiles->index(row, m_folderFiles->columnCount() - 1));
    }
    if (selection.isEmpty())
        return;
    QItemSelectionModel& model = *m_folderList->selectionModel();
    // The current index is set with NoUpdate so it does not change the selection; the first found
    // file in the given order, not the lowest row, becomes current.
    model.setCurrentIndex(selection.first().topLeft(), QItemSelectionModel::NoUpdate);
    model.select(selection, QItemSelectionModel::ClearAndSelect);
    m_folderList->scrollTo(selection.first().topLeft());
}

void TFormMain::selectInCurrentList(const library::FileHandle& file) {
    const int row = currentFiles().rowOf(file.get());
    if (row < 0)
        return;
    QTreeView& view = currentListView();
    const QModelIndex index = view.model()->index(row, 0);
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                      QItemSelectionModel::Rows);
    view.scrollTo(index);
}

/// Previous and Next of the summary: the row above or below becomes the only selected one.
void TFormMain::stepSelection(int delta) {
    QTreeView& view = currentListView();
    // siblingAtRow gives an invalid index past either end of the list, so stepping from the first
    // or last row does nothing.
    const QModelIndex next = view.currentIndex().siblingAtRow(view.currentIndex().row() + delta);
    if (!next.isValid())
        return;
    view.selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
    view.scrollTo(next);
}

void TFormMain::updateCounts() {
    const int selected = int(currentListView().selectionModel()->selectedRows().size());
    // Both numbers are padded to four digits. For example, 3 selected rows of 120 files show "0003
    // : 0120". The second number is the model's file count, not its row count.
    m_countsPanel->setText(QStringLiteral("%1 : %2")
                               .arg(selected, 4, 10, QLatin1Char('0'))
                               .arg(currentFiles().fileCount(), 4, 10, QLatin1Char('0')));
}

void TFormMain::showStatus(const QString& status) {
    m_statusPanel->setText(QLatin1Char(' ') + status);
    updateCounts();
}

// --- view ---

/// Every row takes the new tag mode: its object's options and its texts and icon.
void TFormMain::applyViewToRows() {
    // Both models are updated, whichever page is active. The summary is refreshed only once the
    // active list has a selection model.
    const tags::TagOptions tagOptions = m_session->tagOptions();
    const RowView view{commonMode(), options().leadingZero()};
    for (TFileListModel* model : {m_folderFiles, m_searchFiles}) {
        for (const library::FileHandle& file : model->files())
            file->setOptions(tagOptions);
        model->setDisplayedVersion(displayedVersion());
        model->setView(view);
    }
    if (currentListView().selectionModel())
        showSummary();
}

// --- sorting ---

void TFormMain::sortByColumnClick(int column) {
    // Clicking the sorted column again flips the direction; a new column keeps the current one.
    // For example, column 2 ascending, then column 2 again gives descending, and column 4 next is
    // also descending.
    if (column == m_sortColumn)
        m_sortDescending = !m_sortDescending;
    else
        m_sortColumn = column; // a new column keeps the direction of the last one
    for (QTreeView* view : {m_folderList, m_searchList}) {
        view->header()->setSortIndicatorShown(true);
        view->header()->setSortIndicator(column, m_sortDescending ? Qt::DescendingOrder
                                                                  : Qt::AscendingOrder);
    }
    // Only the active list is sorted, though both headers show the indicator. Sorting the folder
    // list marks its playlist as modified.
    currentFiles().sortRows(m_sortColumn, m_sortDescending);
    if (&currentFiles() == m_folderFiles)
        m_session->markPlaylistModified();
}

void TFormMain::applySortAfterScan() {
    // After a scan, both lists are re-sorted only when a column is set and the alwaysSorting
    // option is on; otherwise the sort order is forgotten.
    if (m_sortColumn >= 0 && options().alwaysSorting()) {
        m_folderFiles->sortRows(m_sortColumn, m_sortDescending);
        m_searchFiles->sortRows(m_sortColumn, m_sortDescending);
        return;
    }
    forgetSortOrder();
}

void TFormMain::forgetSortOrder() {
    // Clears the column and hides both indicators but keeps m_sortDescending, so the next column
    // click continues in the previous direction.
    m_sortColumn = -1;
    for (QTreeView* view : {m_folderList, m_searchList})
        view->header()->setSortIndicatorShown(false);
}

} // namespace app
