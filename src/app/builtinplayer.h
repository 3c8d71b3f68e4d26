#pragma once

#include "playerhandoff.h"

#include "playlists/playercontroler.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

namespace app {

/// The main window's built-in player: the controller over the real audio back end (made on
/// the first play, so a window that never plays never opens the sound system), the player's
/// list kept in "PlayerPlayList.fls" in the data folder, and the hand-off of files from the
/// command line and double-clicks.
class TBuiltInPlayer : public QObject, public PlayerHandOff {
    Q_OBJECT
public:
    using BackendFactory = std::function<std::unique_ptr<playlists::AudioBackend>()>;

    /// `dataFolder` holds the player's list.
    explicit TBuiltInPlayer(QString dataFolder);
    /// What makes the back end on the first play (the real one when none is set); tests set
    /// a silent one.
    void setBackendFactory(BackendFactory factory) { m_factory = std::move(factory); }
    ~TBuiltInPlayer() override;

    playlists::TIPlayerControler& controler() { return *m_controler; }

    void appendAsCurrent(const QString& path) override;
    bool hasCurrent() const override;
    void play(const QString& path) override;

    /// Reads the saved list on a worker (each entry is stat'ed, which may hang on a dead
    /// network mount) and hands it to the controller.
    void loadSavedList();
    /// Writes the list back unless it could not be read at start.
    playlists::PlaylistWriteResult saveList();
    QString listPath() const;

    /// On a worker: expands folders (their files with one of `extensions`, symlinked folders
    /// skipped) and playlists (their entries), reads the tags, then inserts the files before
    /// `row` (-1: at the end). stopAdding() ends it early.
    void addFilesInBackground(const QStringList& paths, const QStringList& extensions = {},
                              int row = -1);
    void stopAdding();
    bool isAdding() const { return m_adder != nullptr; }

    /// True when the sound system offers an output (asked on first use).
    bool hasAudioOutput();

signals:
    void addingStarted();
    void addingProgress(int done, int total);
    void addingFinished();

private:
    void finishWorker(QThread*& thread);

    QString m_dataFolder;
    BackendFactory m_factory;
    std::unique_ptr<playlists::TIPlayerControler> m_controler;
    QThread* m_loader = nullptr;
    QThread* m_adder = nullptr;
    std::atomic_bool m_stopAdding = false;
    bool m_listReadable = true;
};

} // namespace app
