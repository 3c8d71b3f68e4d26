// Reverting files to their state on disk and moving rows by hand.
#include "listcommands.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "mainwindow.h"

#include <QItemSelectionModel>
#include <QTreeView>

namespace app {

TListCommands::TListCommands(TFormMain& window) : QObject(&window), m_window(window) {
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("ActRevert"),
                        [this] { m_window.session().revert(m_window.selectedFiles()); });
    commands.setHandler(QStringLiteral("aMoveUp"), [this] { moveSelection(-1); });
    commands.setHandler(QStringLiteral("aMoveDown"), [this] { moveSelection(1); });
}

void TListCommands::moveSelection(int delta) {
    QTreeView& view = m_window.currentListView();
    QList<int> rows;
    for (const QModelIndex& index : view.selectionModel()->selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (!m_window.currentFiles().shiftRows(rows, delta))
        return;
    // An order of the user's own: no column sorts the list now, and a playlist is written
    // back in it at the next save.
    m_window.forgetSortOrder();
    m_window.session().markPlaylistModified();
    view.scrollTo(view.currentIndex());
}

} // namespace app
