#pragma once

#include <QObject>

class QDropEvent;
class QMimeData;
class QTreeView;

namespace app {

class TFormMain;

/// Files dragged out of and dropped onto the main window's lists, and the folder tree's
/// drops. Rows drag out as file URLs (the lists' model). A drop on the folder list opens the
/// first folder or playlist dropped, or adds the dropped audio files, read by a worker; rows
/// dragged from our own lists add nothing. The folder tree takes drops itself (its model would
/// otherwise move the files on disk behind their rows): files dropped on an m3u or pls file are
/// appended to it, anywhere else nothing happens.
class TFileDrops : public QObject {
    Q_OBJECT
public:
    explicit TFileDrops(TFormMain& window, QTreeView& folderTree);

    /// Handles a drop of `data` on the folder list as the window does; `source` is the drop
    /// event's own source (the widget a drag in this program started from, else null), which
    /// unlike a flag cannot outlive a drag that ended elsewhere. Public for tests, which
    /// cannot set a drop's source.
    void dropOnList(const QMimeData& data, const QObject* source);
    /// Handles a drop on the folder tree: files dropped on an m3u or pls file are appended
    /// to it after asking; public for tests.
    void dropOnTree(const QDropEvent& event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOwnList(const QObject* source) const;

    TFormMain& m_window;
    QTreeView& m_folderTree;
    class TPlaylistDrops* m_playlistDrops = nullptr;
};

} // namespace app
