// The Find window's commands and what it needs of the main window's lists.
#include "findcommands.h"

#include "commandset.h"
#include "filelistmodel.h"
#include "mainwindow.h"
#include "rowselection.h"

#include <QTreeView>

namespace app {

// Registers the four command handlers and watches both file lists. The Find window itself is built
// only by the first "ActFind", "ActReplace" or "ActSelect".
TFindCommands::TFindCommands(TFormMain& window)
    : QObject(&window), m_window(window), m_search(window.prompter()) {
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("ActFind"), [this] { openOn(TFormFind::FindTab); });
    commands.setHandler(QStringLiteral("ActReplace"), [this] { openOn(TFormFind::ReplaceTab); });
    commands.setHandler(QStringLiteral("ActSelect"), [this] { openOn(TFormFind::SelectTab); });
    commands.setHandler(QStringLiteral("ActFindNext"), [this] {
        // m_form is a QPointer, so it reads null before the first open or after the window is
        // destroyed; F3 then does nothing, because the request needs the form's controls.
        if (m_form)
            m_form->findInNextRow();
    });
    // Both lists are watched because the host works on whichever page is current, and a change in
    // either resets the one shared session.
    forgetPositionOnReorder(window.folderFiles());
    forgetPositionOnReorder(window.searchFiles());
}

/// A position is a file within an order of rows: a new listing, another order or fewer
/// rows make it meaningless, and the next search starts at the top.
void TFindCommands::forgetPositionOnReorder(TFileListModel& files) {
    // Every watched change resets m_search whichever list sent it. rowsInserted is not connected,
    // so rows that are only added keep the position.
    const auto forget = [this] { m_search.reset(); };
    connect(&files, &QAbstractItemModel::modelReset, this, forget);
    connect(&files, &QAbstractItemModel::layoutChanged, this, forget);
    connect(&files, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&files, &QAbstractItemModel::rowsMoved, this, forget);
}

void TFindCommands::openOn(TFormFind::Tab tab) {
    // The form gets this object as its host and the main window as its parent, which owns it from
    // then on.
    if (!m_form)
        m_form = new TFormFind(*this, m_search, m_window.context(), m_window.prompter(), &m_window);
    m_form->openOn(tab);
}

operations::TListSession& TFindCommands::list() {
    return m_window.session();
}

std::unique_ptr<operations::TFindRows> TFindCommands::rows() {
    // A fresh row view is made on each call, over the current page's model and its selection
    // model, so a search follows a page switch.
    return std::make_unique<TListRows>(m_window.currentFiles(),
                                       *m_window.currentListView().selectionModel());
}

void TFindCommands::showMatch(const library::FileHandle& file) {
    const int row = m_window.currentFiles().rowOf(file.get());
    // A negative row means the file is not in the current list, for example after a page switch;
    // nothing is scrolled then.
    if (row < 0)
        return;
    QTreeView& view = m_window.currentListView();
    const QModelIndex index = m_window.currentFiles().index(row, 0);
    view.scrollTo(index);
    // NoUpdate moves the current row without touching the selection.
    view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void TFindCommands::selectRows(const QList<int>& rows) {
    QTreeView& view = m_window.currentListView();
    // One ClearAndSelect replaces the whole selection at once; an empty list just clears it.
    view.selectionModel()->select(selectionOfRows(m_window.currentFiles(), rows),
                                  QItemSelectionModel::ClearAndSelect);
    // The first, lowest row becomes current, again without changing the selection that was just
    // made.
    if (!rows.isEmpty())
        view.selectionModel()->setCurrentIndex(m_window.currentFiles().index(rows.first(), 0),
                                               QItemSelectionModel::NoUpdate);
}

void TFindCommands::selectOnly(const library::FileHandle& file) {
    m_window.selectInCurrentList(file);
}

} // namespace app
