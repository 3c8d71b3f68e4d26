/*
 * Adapts QMediaPlayer to the AudioBackend interface. open() sets a source and starts playing, and
 * the player's status and error notifications arrive in onStatusChanged and onError, which turn
 * them into finished() or failed(). m_ended is cleared by open() and set by whichever report comes
 * first, so each opened file reports at most one of the two. A start offset waits in
 * m_startPending until the media is loaded and its duration is known.
 */
#include "mediabackend.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

namespace playlists {

TMediaBackend::TMediaBackend(QObject* parent)
    : AudioBackend(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this)) {
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &TMediaBackend::onStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, &TMediaBackend::onError);
}

TMediaBackend::~TMediaBackend() {
    // Disconnecting first means any status change that stop() causes during destruction no longer
    // reaches onStatusChanged.
    m_player->disconnect(this);
    m_player->stop();
}

bool TMediaBackend::audioOutputAvailable() {
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool TMediaBackend::hasOutput() const {
    return audioOutputAvailable();
}

void TMediaBackend::open(const QString& path, int startPercent) {
    // Re-arms the end and error reports for the new file; a startPercent of 0 or less asks for no
    // seek at all.
    m_ended = false;
    m_startPercent = startPercent;
    m_startPending = startPercent > 0;
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
    setReporting(true);
}

void TMediaBackend::play() {
    if (m_player->playbackState() == QMediaPlayer::PausedState)
        m_player->play();
}

void TMediaBackend::pause() {
    if (m_player->playbackState() == QMediaPlayer::PlayingState)
        m_player->pause();
}

void TMediaBackend::stop() {
    // Set before stopping, so an end or error that the stop itself causes is not reported as the
    // file finishing or failing.
    m_ended = true;
    m_startPending = false;
    m_player->stop();
    m_player->setSource(QUrl());
}

void TMediaBackend::setVolume(int percent) {
    // The 0..100 scale maps onto QAudioOutput's 0.0..1.0, e.g. 50 gives 0.5.
    m_output->setVolume(float(percent) / 100.0f);
}

void TMediaBackend::setMuted(bool muted) {
    m_output->setMuted(muted);
}

AudioBackend::State TMediaBackend::state() const {
    switch (m_player->playbackState()) {
    case QMediaPlayer::PlayingState:
        return State::Playing;
    case QMediaPlayer::PausedState:
        return State::Paused;
    case QMediaPlayer::StoppedState:
        break;
    }
    return State::Stopped;
}

qint64 TMediaBackend::durationMs() const {
    return m_player->duration();
}

qint64 TMediaBackend::positionMs() const {
    return m_player->position();
}

void TMediaBackend::seekMs(qint64 positionMs) {
    m_player->setPosition(positionMs);
}

void TMediaBackend::onStatusChanged() {
    const QMediaPlayer::MediaStatus status = m_player->mediaStatus();
    // The seek is done once, and only when the player reports a loaded or buffered file with a
    // positive duration, because the offset is computed from that duration.
    if (m_startPending &&
        (status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia) &&
        m_player->duration() > 0) {
        m_startPending = false;
        m_player->setPosition(startPositionMs(m_player->duration(), m_startPercent));
    }
    if (status == QMediaPlayer::EndOfMedia && !m_ended) {
        m_ended = true;
        emit finished();
    }
}

void TMediaBackend::onError() {
    if (m_ended)
        return;
    m_ended = true;
    const QString message = m_player->errorString();
    m_player->stop();
    // An empty error string from the player is replaced by a fixed message, so failed() always
    // carries some text.
    emit failed(message.isEmpty() ? QStringLiteral("The file cannot be played.") : message);
}

} // namespace playlists
