/*
 * Handles drag and drop for the main window through one event filter on the viewports of the
 * folder list, the search list and the folder tree. The filter takes every drag enter, move and
 * drop that carries URLs, forces a copy action and consumes the event. Drops on the folder list go
 * through a drop plan that either opens a path or appends files to the folder session. Drops on
 * the folder tree go to a TPlaylistDrops, created on first use, when a playlist file lies under
 * the pointer.
 */
#include "filedrops.h"

#include "filelistmodel.h"
#include "mainwindow.h"
#include "operations/dropplan.h"
#include "playlistdrops.h"

#include <QDropEvent>
#include <QFileSystemModel>
#include <QMimeData>
#include <QTreeView>

namespace app {

TFileDrops::TFileDrops(TFormMain& window, QTreeView& folderTree)
    : QObject(&window), m_window(window), m_folderTree(folderTree) {
    setObjectName(QStringLiteral("FileDrops"));
    // Drag and drop events arrive at a view's viewport, not at the view itself, so the filter is
    // installed there.
    for (QTreeView* list : {&window.folderListView(), &window.searchListView()}) {
        list->setDragEnabled(true);
        list->setDragDropMode(QAbstractItemView::DragDrop);
        list->setDefaultDropAction(Qt::CopyAction);
        list->viewport()->setAcceptDrops(true);
        list->viewport()->installEventFilter(this);
    }
    m_folderTree.setAcceptDrops(true);
    // The tree is never a drag source, and the filter consumes its drops before the file system
    // model handles them.
    m_folderTree.setDragDropMode(QAbstractItemView::DropOnly);
    m_folderTree.viewport()->setAcceptDrops(true);
    m_folderTree.viewport()->installEventFilter(this);
}

bool TFileDrops::isOwnList(const QObject* source) const {
    return source == &m_window.folderListView() || source == &m_window.searchListView();
}

bool TFileDrops::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Returning true for each drag event below keeps the views' own drag handling from running.
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData()->hasUrls()) {
        drop->ignore();
        return true;
    }
    // Whatever the source offers, we copy: no drag source may delete its files because of us.
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // Only drops on the folder list viewport and the folder tree viewport are acted on. Other
    // accepted drops end here.
    if (type == QEvent::Drop && watched == m_window.folderListView().viewport())
        dropOnList(*drop->mimeData(), drop->source());
    if (type == QEvent::Drop && watched == m_folderTree.viewport())
        dropOnTree(*drop);
    return true;
}

void TFileDrops::dropOnTree(const QDropEvent& event) {
    // Only a playlist file under the pointer takes the files; anywhere else nothing happens.
    const QModelIndex target = m_folderTree.indexAt(event.position().toPoint());
    const auto* model = qobject_cast<const QFileSystemModel*>(m_folderTree.model());
    // A drop on empty space, or onto a tree whose model is not a QFileSystemModel, does nothing.
    if (!target.isValid() || !model)
        return;
    const QString playlist = model->filePath(target);
    if (!TPlaylistDrops::acceptsDrops(playlist))
        return;
    QStringList paths;
    // Non-local URLs are left out of the paths handed on.
    for (const QUrl& url : event.mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    // Created on the first tree drop and reused for later ones.
    if (!m_playlistDrops)
        m_playlistDrops = new TPlaylistDrops(m_window);
    m_playlistDrops->dropOnPlaylist(playlist, paths);
}

void TFileDrops::dropOnList(const QMimeData& data, const QObject* source) {
    if (isOwnList(source))
        return; // rows dragged from a list onto a list are listed already
    const operations::DropPlan plan =
        operations::planDrop(data.urls(), m_window.options().extensions());
    operations::TListSession& session = m_window.folderSession();
    // An open path takes precedence: when the plan has one, its append list is not used.
    if (!plan.open.isEmpty()) {
        m_window.openPath(plan.open);
    } else if (!plan.append.isEmpty()) {
        const QList<library::FileHandle> listed = session.appendFiles(plan.append);
        // The newly listed rows become the selection.
        m_window.selectFiles(listed);
    }
    if (plan.skipped > 0)
        emit session.statusText(QStringLiteral("%1 dropped names skipped").arg(plan.skipped));
}

} // namespace app
