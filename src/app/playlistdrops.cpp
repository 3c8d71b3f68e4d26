// Files dropped onto a playlist file in the folder tree.
#include "playlistdrops.h"

#include "mainwindow.h"
#include "playlistjobs.h"

#include "library/folderwalk.h"
#include "playlists/droppedfiles.h"
#include "playlists/playlistappend.h"
#include "playlists/playlistlines.h"

#include <QDir>

namespace app {

// Parented to the window, so this object, its jobs object and any worker still running go when the
// window goes.
TPlaylistDrops::TPlaylistDrops(TFormMain& window)
    : QObject(&window), m_window(window), m_jobs(new TPlaylistJobs(this)) {
    setObjectName(QStringLiteral("PlaylistDrops"));
}

// Matches by parsed format rather than by extension text; fls files and anything unrecognised fall
// to the default and refuse drops.
bool TPlaylistDrops::acceptsDrops(const QString& path) {
    switch (playlists::playlistFormatOf(path)) {
    case playlists::PlaylistFormat::M3u:
    case playlists::PlaylistFormat::M3u8:
    case playlists::PlaylistFormat::Pls:
        return true;
    default:
        return false;
    }
}

void TPlaylistDrops::dropOnPlaylist(const QString& playlist, const QStringList& dropped) {
    if (!acceptsDrops(playlist) || dropped.isEmpty())
        return;
    // The prompt text takes the playlist path, in native separators, as its %1.
    QString question = m_window.text(QStringLiteral("AddFilesToPlayList"));
    if (!m_window.prompter().confirm(question.arg(QDir::toNativeSeparators(playlist))))
        return;
    // Extensions are lowercased here on the GUI thread, so the worker reads no options and
    // compares in lowercase only.
    QStringList extensions;
    for (const QString& extension : m_window.options().extensions())
        extensions << extension.toLower();
    // Shared pointers carry the worker's output to the done callback, which runs only after the
    // worker has finished writing them.
    auto result = std::make_shared<playlists::AppendResult>();
    auto added = std::make_shared<QStringList>();
    m_jobs->run(
        [this, playlist, dropped, extensions, result, added] {
            const auto stop = [this] { return m_jobs->stopRequested(); };
            QStringList files;
            for (const QString& file :
                 playlists::droppedFiles(playlists::expandDroppedPaths(dropped, extensions, stop)))
                if (library::hasAudioExtension(file, extensions))
                    files << file;
            // `added` records the appended names so that the open file list can take the same
            // rows.
            QList<playlists::PlaylistEntry> entries;
            for (const playlists::PlayListItemPtr& item :
                 playlists::readPlayListItems(files, stop)) {
                entries << playlists::PlaylistEntry{item->FileName, item->Title, item->Length};
                *added << item->FileName;
            }
            *result = playlists::appendToPlaylistFile(playlist, entries);
        },
        [this, playlist, result, added] {
            QStringList problems;
            if (!result->status.ok())
                problems << playlist + QStringLiteral(": ") + result->status.message();
            // Paths holding a line break are refused by the append, and each is listed on its own
            // line.
            for (const QString& refused : result->refusedPaths)
                problems << refused + QStringLiteral(": ") +
                                tr("left out (line break in the path)");
            if (!problems.isEmpty())
                m_window.prompter().showProblems(m_window.text(QStringLiteral("AppName")),
                                                 tr("The playlist was not changed whole:"),
                                                 problems);
            // Rows are added only when the write succeeded and the open folder is this playlist;
            // cleanPath makes a/./list.m3u and a/list.m3u compare equal.
            if (result->status.ok() && m_window.playlistMode() &&
                QDir::cleanPath(m_window.currentFolder()) == QDir::cleanPath(playlist))
                m_window.folderSession().appendFiles(*added);
            // Emitted even after a failed write, with whatever count the result reports.
            emit appended(playlist, result->appended);
        });
}

} // namespace app
