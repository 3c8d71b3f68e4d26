#pragma once

#include <QObject>
#include <QStringList>

namespace app {

class TFormMain;
class TPlaylistJobs;

/// Files dropped onto a playlist file of the folder tree: after the user agrees, they are
/// expanded and read on a worker and appended to an m3u or pls file (an fls file is left as
/// it is). When that playlist is the one open in the file list, the files join its rows too,
/// so that the next save, which writes the rows back, keeps them.
class TPlaylistDrops : public QObject {
    Q_OBJECT
public:
    explicit TPlaylistDrops(TFormMain& window);

    /// True when `path` takes drops (an m3u, m3u8 or pls file, any case).
    static bool acceptsDrops(const QString& path);
    /// Asks, then appends `dropped` to the playlist file `playlist`.
    void dropOnPlaylist(const QString& playlist, const QStringList& dropped);

signals:
    /// An append finished (tests wait on it).
    void appended(const QString& playlist, int count);

private:
    TFormMain& m_window;
    TPlaylistJobs* m_jobs = nullptr;
};

} // namespace app
