#pragma once

#include "playlists/playlistdocument.h"

#include <QObject>

namespace playlists {
class TPlaylistEditorPage;
}

namespace app {

class TFormMain;
class TPlaylistJobs;

/// The playlist editor page's work: New, Open... (read on a worker), Save as..., Transport...,
/// and files dropped onto it (expanded and read on a worker). New, Open... and closing the
/// window ask first when the list has unsaved changes.
class TPlaylistEditorCommands : public QObject {
    Q_OBJECT
public:
    TPlaylistEditorCommands(TFormMain& window, QObject* parent);

    playlists::TPlaylistEditorPage& page() { return *m_page; }
    playlists::TPlaylistDocument& document() { return m_document; }
    TPlaylistJobs& jobs() { return *m_jobs; }

    void newList();
    void open();
    /// False when the user chose no file or the write failed (reported).
    bool saveAs();
    void transfer();
    /// Asks about unsaved changes; false when the window should stay open.
    bool mayClose();

private:
    bool mayLeave();
    QString chooseSaveFile();
    void dropFiles(const QStringList& paths, int row);

    TFormMain& m_window;
    playlists::TPlaylistDocument m_document;
    playlists::TPlaylistEditorPage* m_page = nullptr;
    TPlaylistJobs* m_jobs = nullptr;
};

} // namespace app
