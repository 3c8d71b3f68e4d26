#pragma once

#include <QWidget>

class QLabel;
class QListView;

namespace playlists {

class TIPlayerControler;
class TPlayerListModel;

/// The player's list as a panel: add, remove, clear, move up and down, double-click to play,
/// Delete to remove, files and folders dropped in, and the count and total time below.
class TFramePlayListPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TFramePlayListPlayer(TIPlayerControler& controler, QWidget* parent = nullptr);

    QListView& view() { return *m_view; }

signals:
    /// The "+" button: the window asks for files.
    void addRequested();
    /// Files or folders were dropped before `row` (-1: at the end); the window expands
    /// folders and reads tags off the GUI thread.
    void filesDropped(const QStringList& paths, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> selectedRows() const;
    void removeSelected();
    void moveSelected(int step);
    void selectRows(int first, int count);
    void updateLabels();

    TIPlayerControler& m_controler;
    TPlayerListModel* m_model = nullptr;
    QListView* m_view = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_time = nullptr;
};

} // namespace playlists
