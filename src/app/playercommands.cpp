// The player commands of the main window.
#include "playercommands.h"

#include "builtinplayer.h"
#include "commandset.h"
#include "mainwindow.h"
#include "tags/audiofile.h"

#include "playlists/ui/formplaylist.h"
#include "playlists/ui/frameplaylistplayer.h"
#include "playlists/ui/playerlistmodel.h"
#include "settings/appcontext.h"
#include "settings/registrysave.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

// This is how long a player status message stays in the status bar.
constexpr int kStatusMs = 5000;
/// The position bar counts in steps of five seconds.
constexpr qint64 kStepMs = 5000;
// These are the store section and keys under which the toolbar's volume and mute state are kept
// between runs.
const QString kVolumeControl = QStringLiteral("VolumeControl");
const QString kMuteKey = QStringLiteral("CheckBoxMute");
const QString kVolumeKey = QStringLiteral("TrackBar");

} // namespace

TPlayerCommands::TPlayerCommands(TFormMain& window, TBuiltInPlayer& player)
    : QObject(&window), m_window(window), m_player(player) {
    playlists::TIPlayerControler& c = player.controler();
    TCommandSet& commands = window.commands();
    // With no audio output a message is shown and nothing plays. When c.play() returns false, the
    // current selection is played instead.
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
    // The handler reads the action's check state after it is triggered and passes it on. name is a
    // string literal, so the handler keeps only a pointer to it.
    const auto toggle = [&commands](const char* name, auto set) {
        commands.setHandler(QLatin1String(name), [&commands, name, set] {
            set(commands.action(QLatin1String(name))->isChecked());
        });
    };
    toggle("InternalPlayerSwichShuffling", [&c](bool on) { c.SetShuffle(on); });
    toggle("InternalPlayerSwichRepeating", [&c](bool on) { c.SetRepeat(on); });
    toggle("InternalPlayerSwichPreview", [&c](bool on) { c.SetPreview(on); });
    // The two placements exclude each other; the toolbar follows its command's check.
    const auto placement = [&commands](const char* chosen, const char* other) {
        // Triggering the placement that is already chosen leaves it checked.
        commands.setHandler(QLatin1String(chosen), [&commands, chosen, other] {
            commands.action(QLatin1String(chosen))->setChecked(true);
            commands.action(QLatin1String(other))->setChecked(false);
        });
    };
    placement("InternalPlayerIntegratedInToolBar", "InternalPLayerIntegratedInFileSummary");
    placement("InternalPLayerIntegratedInFileSummary", "InternalPlayerIntegratedInToolBar");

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
    // The toolbar widgets are built only when a toolbar named "PlayerToolBar" exists; otherwise
    // m_position stays null, and showProgress relies on that.
    buildAddingProgress();
    c.setStartPercent(window.options().playerStartPerc());
    if (auto* bar = window.findChild<QToolBar*>(QStringLiteral("PlayerToolBar"))) {
        buildToolBarWidgets(*bar);
        // Its position bar and volume need the width a shared row does not leave.
        window.insertToolBarBreak(bar);
    }
    connect(&c.backend(), &playlists::AudioBackend::progress, this,
            [this](int, qint64 duration, qint64 position) { showProgress(duration, position); });
}

void TPlayerCommands::buildAddingProgress() {
    // Adding many files to the player runs on a worker; this shows how far it got and stops it.
    m_adding = new QWidget(&m_window);
    m_adding->setObjectName(QStringLiteral("PlayerAdding"));
    auto* bar = new QProgressBar(m_adding);
    bar->setMaximumWidth(160);
    bar->setRange(0, 0);
    auto* stop = new QToolButton(m_adding);
    stop->setObjectName(QStringLiteral("PlayerAddingStop"));
    stop->setText(tr("Stop"));
    auto* layout = new QHBoxLayout(m_adding);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(stop);
    m_window.statusBar()->addPermanentWidget(m_adding);
    m_adding->hide();
    connect(stop, &QToolButton::clicked, this, [this] { m_player.stopAdding(); });
    connect(&m_player, &TBuiltInPlayer::addingStarted, m_adding, [this, bar] {
        // Each start goes back to a busy bar, so a total from an earlier run is not shown.
        bar->setRange(0, 0);
        m_adding->show();
    });
    connect(&m_player, &TBuiltInPlayer::addingProgress, bar, [bar](int done, int total) {
        bar->setRange(0, total);
        bar->setValue(done);
    });
    connect(&m_player, &TBuiltInPlayer::addingFinished, m_adding, &QWidget::hide);
}

void TPlayerCommands::buildToolBarWidgets(QToolBar& bar) {
    settings::TRegistrySave& store = m_window.context().store();
    m_position = new QSlider(Qt::Horizontal, &bar);
    m_position->setObjectName(QStringLiteral("PlayerPosition"));
    m_position->setFixedWidth(120);
    m_position->setEnabled(false);
    m_time = new QLabel(QStringLiteral("--:--"), &bar);
    m_time->setObjectName(QStringLiteral("PlayerTime"));
    m_time->setTextFormat(Qt::PlainText);
    m_volume = new QSlider(Qt::Horizontal, &bar);
    m_volume->setObjectName(QStringLiteral("PlayerVolume"));
    m_volume->setRange(0, 100);
    m_volume->setFixedWidth(70);
    m_volume->setToolTip(tr("Volume"));
    m_mute = new QToolButton(&bar);
    m_mute->setObjectName(QStringLiteral("PlayerMute"));
    m_mute->setText(tr("Mute"));
    m_mute->setCheckable(true);
    m_playListButton = new QToolButton(&bar);
    m_playListButton->setObjectName(QStringLiteral("PlayerPlayListButton"));
    m_playListButton->setText(tr("Play List"));
    m_playListButton->setCheckable(true);
    bar.addSeparator();
    bar.addWidget(m_position);
    bar.addWidget(m_time);
    bar.addSeparator();
    bar.addWidget(m_mute);
    bar.addWidget(m_volume);
    bar.addWidget(m_playListButton);

    // The volume defaults to 100 and mute to off when nothing is stored.
    m_volume->setValue(store.readControl(kVolumeControl, kVolumeKey).value_or(100).toInt());
    m_mute->setChecked(store.readControl(kVolumeControl, kMuteKey).value_or(false).toBool());
    // The saved values are pushed to the controller before the change signals are connected, so
    // restoring them does not write them back to the store.
    m_player.controler().setVolume(m_volume->value());
    m_player.controler().setMuted(m_mute->isChecked());
    connect(m_volume, &QSlider::valueChanged, this, &TPlayerCommands::setVolume);
    connect(m_mute, &QToolButton::toggled, this, &TPlayerCommands::setMuted);
    // sliderMoved fires only while the user drags, not on setValue. Value 6 of maximum 48 asks the
    // backend to seek to 6/48 of the track.
    connect(m_position, &QSlider::sliderMoved, this, [this](int value) {
        m_player.controler().backend().seekToFraction(value, m_position->maximum());
    });
    connect(m_playListButton, &QToolButton::clicked, this, &TPlayerCommands::togglePlayList);
}

void TPlayerCommands::showProgress(qint64 durationMs, qint64 positionMs) {
    if (!m_position)
        return;
    // Blocking keeps the programmatic value change from emitting the slider's signals.
    const QSignalBlocker blocker(m_position);
    m_position->setEnabled(durationMs > 0);
    // The slider counts five-second steps: a 245000 ms track gives a maximum of 49, and position
    // 62000 ms gives 12. The label gets whole seconds, here 62.
    m_position->setMaximum(int(durationMs / kStepMs));
    m_position->setValue(int(positionMs / kStepMs));
    m_time->setText(durationMs > 0 ? playlists::TPlayerListModel::playTime(positionMs / 1000)
                                   : QStringLiteral("--:--"));
}

void TPlayerCommands::setVolume(int percent) {
    m_player.controler().setVolume(percent);
    // Each change is written to the store at once.
    m_window.context().store().writeControl(kVolumeControl, kVolumeKey, percent);
}

void TPlayerCommands::setMuted(bool muted) {
    m_player.controler().setMuted(muted);
    m_window.context().store().writeControl(kVolumeControl, kMuteKey, muted);
}

void TPlayerCommands::togglePlayList() {
    // A click on the checkable button has already toggled it; the check is set here so it matches
    // the list's visibility.
    if (m_playList && m_playList->isVisible()) {
        m_playList->hide();
        m_playListButton->setChecked(false);
        return;
    }
    // The play list form is created on first use and kept; its drop and add signals are connected
    // only then.
    if (!m_playList) {
        m_playList = new playlists::TFormPlayList(m_player.controler(), &m_window);
        connect(&m_playList->frame(), &playlists::TFramePlayListPlayer::filesDropped, this,
                &TPlayerCommands::addDropped);
        connect(&m_playList->frame(), &playlists::TFramePlayListPlayer::addRequested, this, [this] {
            const QStringList files = QFileDialog::getOpenFileNames(
                &m_window, tr("Add"), QString(),
                tr("Media files (*.mp3 *.wma *.ogg *.wav *.m3u *.m3u8 *.pls *.fls)"));
            // A cancelled file dialog gives an empty list, which is still passed on.
            addDropped(files, -1);
        });
    }
    const QRect anchor(m_playListButton->mapToGlobal(QPoint(0, 0)), m_playListButton->size());
    const QWidget* bar = m_playListButton->parentWidget();
    m_playList->unfoldFrom(anchor, bar ? bar->height() : 0);
    m_playListButton->setChecked(true);
}

void TPlayerCommands::addDropped(const QStringList& paths, int row) {
    QStringList extensions;
    // The extensions from the options are lowercased before going to the player.
    for (const QString& extension : m_window.options().extensions())
        extensions << extension.toLower();
    m_player.addFilesInBackground(paths, extensions, row);
}

QStringList TPlayerCommands::selectedPaths() const {
    QStringList paths;
    for (const library::FileHandle& file : m_window.selectedFiles())
        paths << file->FilePath();
    return paths;
}

// This returns true after showing a message when no audio output exists, and callers stop on true.
bool TPlayerCommands::sayWhenSilent() {
    if (m_player.hasAudioOutput())
        return false;
    showText(QStringLiteral("PlayerNoOutput"));
    return true;
}

void TPlayerCommands::playSelection() {
    if (sayWhenSilent())
        return;
    // The start percent is read again at every play, so a changed option applies to the next play.
    m_player.controler().setStartPercent(m_window.options().playerStartPerc());
    m_player.controler().playSelected(selectedPaths());
}

void TPlayerCommands::addSelection() {
    addDropped(selectedPaths(), -1);
}

void TPlayerCommands::showText(const QString& key, const QString& detail) {
    QString text = m_window.text(key);
    // When a key has no text, the key itself is shown. The detail is appended with no separator.
    if (text.isEmpty())
        text = key;
    m_window.statusBar()->showMessage(text + detail, kStatusMs);
}

} // namespace app
