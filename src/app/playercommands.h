#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QSlider;
class QToolBar;
class QToolButton;

namespace playlists {
class TFormPlayList;
}

namespace app {

class TFormMain;
class TBuiltInPlayer;

/// The main window's player commands: Play, Pause, Stop, Previous, Next, the Shuffle, Repeat
/// and Preview switches, "Play" of the selection and "Add to playlist", with the player's
/// state in the status bar.
class TPlayerCommands : public QObject {
    Q_OBJECT
public:
    TPlayerCommands(TFormMain& window, TBuiltInPlayer& player);

private:
    void playSelection();
    void addSelection();
    QStringList selectedPaths() const;
    bool sayWhenSilent();
    void showText(const QString& key, const QString& detail = {});
    void buildToolBarWidgets(QToolBar& bar);
    void buildAddingProgress();
    void showProgress(qint64 durationMs, qint64 positionMs);
    void setVolume(int percent);
    void setMuted(bool muted);
    void togglePlayList();
    void addDropped(const QStringList& paths, int row);

    TFormMain& m_window;
    TBuiltInPlayer& m_player;
    QSlider* m_position = nullptr;
    QLabel* m_time = nullptr;
    QSlider* m_volume = nullptr;
    QToolButton* m_mute = nullptr;
    QToolButton* m_playListButton = nullptr;
    QWidget* m_adding = nullptr;
    QPointer<playlists::TFormPlayList> m_playList;
};

} // namespace app
