#pragma once

#include <QObject>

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

    TFormMain& m_window;
    TBuiltInPlayer& m_player;
};

} // namespace app
