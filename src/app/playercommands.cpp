// The player commands of the main window.
#include "playercommands.h"

#include "builtinplayer.h"
#include "commandset.h"
#include "mainwindow.h"
#include "tags/audiofile.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>

namespace app {

namespace {

constexpr int kStatusMs = 5000;

} // namespace

TPlayerCommands::TPlayerCommands(TFormMain& window, TBuiltInPlayer& player)
    : QObject(&window), m_window(window), m_player(player) {
    playlists::TIPlayerControler& c = player.controler();
    TCommandSet& commands = window.commands();
    commands.setHandler(QStringLiteral("InternalPlayerPlay"), [this, &c] {
        if (!sayWhenSilent() && !c.play())
            playSelection();
    });
    commands.setHandler(QStringLiteral("Play"), [this] { playSelection(); });
    commands.setHandler(QStringLiteral("ActAddSelectionToPlayList"), [this] { addSelection(); });
    commands.setHandler(QStringLiteral("InternalPlayerPause"), [&c] { c.pause(); });
    commands.setHandler(QStringLiteral("InternalPlayerStop"), [&c] { c.stop(); });
    commands.setHandler(QStringLiteral("InternalPlayerPreviouse"), [&c] { c.previous(); });
    commands.setHandler(QStringLiteral("InternalPlayerNext"), [&c] { c.next(); });
    const auto toggle = [&commands](const char* name, auto set) {
        commands.setHandler(QLatin1String(name), [&commands, name, set] {
            set(commands.action(QLatin1String(name))->isChecked());
        });
    };
    toggle("InternalPlayerSwichShuffling", [&c](bool on) { c.SetShuffle(on); });
    toggle("InternalPlayerSwichRepeating", [&c](bool on) { c.SetRepeat(on); });
    toggle("InternalPlayerSwichPreview", [&c](bool on) { c.SetPreview(on); });

    connect(&c, &playlists::TIPlayerControler::playStarted, this, [this](const QString& path) {
        showText(QStringLiteral("PlayerPlaying"), QFileInfo(path).fileName());
    });
    connect(&c, &playlists::TIPlayerControler::stopped, this,
            [this] { showText(QStringLiteral("Stopped")); });
    connect(&c, &playlists::TIPlayerControler::playError, this,
            [this](const QString& path, const QString& message) {
                showText(QStringLiteral("PlayerError"), QFileInfo(path).fileName() +
                                                            QStringLiteral(" (") + message +
                                                            QLatin1Char(')'));
            });
    connect(&player, &TBuiltInPlayer::addingProgress, this, [this](int done, int total) {
        m_window.statusBar()->showMessage(QStringLiteral("%1 / %2").arg(done).arg(total),
                                          kStatusMs);
    });
    c.setStartPercent(window.options().playerStartPerc());
}

QStringList TPlayerCommands::selectedPaths() const {
    QStringList paths;
    for (const library::FileHandle& file : m_window.selectedFiles())
        paths << file->FilePath();
    return paths;
}

bool TPlayerCommands::sayWhenSilent() {
    if (m_player.hasAudioOutput())
        return false;
    showText(QStringLiteral("PlayerNoOutput"));
    return true;
}

void TPlayerCommands::playSelection() {
    if (sayWhenSilent())
        return;
    m_player.controler().setStartPercent(m_window.options().playerStartPerc());
    m_player.controler().playSelected(selectedPaths());
}

void TPlayerCommands::addSelection() {
    m_player.addFilesInBackground(selectedPaths());
}

void TPlayerCommands::showText(const QString& key, const QString& detail) {
    QString text = m_window.text(key);
    if (text.isEmpty())
        text = key;
    m_window.statusBar()->showMessage(text + detail, kStatusMs);
}

} // namespace app
