#pragma once

#include "audiobackend.h"
#include "playlist.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace playlists {

/// What a double-click on a file does with it ("PlayAction").
enum class PlayAction { EnqueueAndPlay, Play, Enqueue, External };

/// The built-in player: owns the player's list, decides which entry plays next (order,
/// Repeat, Shuffle, Preview) and drives an AudioBackend. GUI-free; the window shows what its
/// signals report and forwards commands.
///
/// Entries are held by identity: removing the playing entry (removeIndexes, Clear) leaves
/// nothing marked as playing, and the file's end continues from its place. The list may be
/// reordered through List(); entries are removed only through the controller.
class TIPlayerControler : public QObject {
    Q_OBJECT
public:
    explicit TIPlayerControler(std::unique_ptr<AudioBackend> backend, QObject* parent = nullptr);
    ~TIPlayerControler() override;

    TPlayList& List() { return m_list; }
    const TPlayList& List() const { return m_list; }
    AudioBackend& backend() { return *m_backend; }

    bool Preview() const { return m_preview; }
    bool Repeat() const { return m_repeat; }
    bool Shuffle() const { return m_shuffle; }
    int CurrentIndex() const { return m_currentIndex; }
    const PlayListItemPtr& CurrentItem() const { return m_currentItem; }
    const QString& CurrentFile() const { return m_currentFile; }
    bool IsPlaying() const { return bool(m_currentItem); }
    int PlayingIndex() const;
    /// True while the back end has a file open (playing or paused).
    bool engineBusy() const;
    bool enginePaused() const;

    // --- list ---
    void AddFile(const QString& path);
    /// Appends the entries of existing files; when nothing plays the first becomes current.
    void AddItems(const QList<PlayListItemPtr>& items);
    void AddFiles(const QStringList& paths);
    /// Inserts in one pass at `index` (appends when out of range); returns the first
    /// inserted index, -1 when nothing was inserted.
    int InsertItems(const QList<PlayListItemPtr>& items, int index);
    void removeIndexes(const QList<int>& indexes);
    void Delete(int index) { removeIndexes({index}); }
    void Clear();
    /// Takes over a list read elsewhere (on a worker); the current index becomes 0.
    void adoptList(TPlayList list);
    PlaylistReadResult LoadList(const QString& path);
    PlaylistWriteResult SaveList(const QString& path);
    void NotifyListChanged();

    // --- order ---
    void SetIndex(int index);
    bool Next(int from);
    bool Previous();
    /// With several entries draws until the index differs from the playing one; with one,
    /// replays it under Repeat and otherwise ends. Returns whether play continues.
    bool RandomNext();
    void PlayCurrent();
    void PlayIndex(int index);
    void PlayFile(const QString& path);
    void SetPreview(bool on);
    void SetRepeat(bool on);
    void SetShuffle(bool on);
    void setRandomSeed(quint32 seed) { m_random.seed(seed); }

    // --- commands ---
    /// The Play command: false when the list is empty (the window then plays its selection).
    bool play();
    /// Plays files chosen in the file list: resumes a paused file; one file plays without
    /// joining the list; several are appended and the first of them plays. False for none.
    bool playSelected(const QStringList& paths);
    void pause();
    void stop();
    void previous();
    void next();
    /// A double-click on a file by `action`; false for External (the window opens it).
    bool activateFile(const QString& path, PlayAction action);

    // --- options ---
    void setStartPercent(int percent) { m_startPercent = percent; }
    void setVolume(int percent);
    void setMuted(bool muted);
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }
    /// Where the tag-stripped copy of a file that failed to play goes ("Play" below the
    /// program's temporary folder).
    void setRetryFolder(const QString& folder) { m_retryFolder = folder; }
    bool previewTimerActive() const { return m_previewTimer.isActive(); }
    /// What the preview timer does after 10 seconds; tests call it directly.
    void previewElapsed();

signals:
    void playStarted(const QString& path);
    void listChanged(int index, bool rebuilt);
    void indexChanged(int index);
    void switchesChanged(bool shuffle, bool repeat);
    /// Playback ended and nothing follows.
    void stopped();
    /// The back end could not play a file.
    void playError(const QString& path, const QString& message);

private:
    void onFinished();
    void onFailed(const QString& message);
    void endOfPlay();
    /// Starts the current entry; entries whose file is gone are skipped, and a pass over the
    /// list with nothing playable stops.
    void startCurrent();
    bool advance();
    bool startFile(const QString& path);
    void stopEngine();
    void restartPreview();
    void applyVolume();

    std::unique_ptr<AudioBackend> m_backend;
    TPlayList m_list;
    bool m_preview = false;
    bool m_repeat = false;
    bool m_shuffle = false;
    int m_currentIndex = 0;
    PlayListItemPtr m_currentItem;
    QString m_currentFile;
    bool m_stoppedByUser = false;
    bool m_awaitingEnd = false;
    bool m_retried = false;
    QString m_playingPath;
    int m_startPercent = 0;
    int m_volume = 100;
    bool m_muted = false;
    QString m_retryFolder;
    QTimer m_previewTimer;
    QRandomGenerator m_random;
};

} // namespace playlists
