/*
 * A stand-alone back end whose state only changes when it is called. It records every opened path
 * and keeps volume and mute settings. Files end only when a caller invokes finish() or fail().
 */
#include "silentbackend.h"

namespace playlists {

void TSilentBackend::open(const QString& path, int startPercent) {
    m_opened << path;
    m_positionMs = startPositionMs(m_durationMs, startPercent);
    m_state = State::Playing;
    setReporting(true);
}

// Only a paused file resumes. Calling this on a stopped back end does nothing.
void TSilentBackend::play() {
    if (m_state == State::Paused)
        m_state = State::Playing;
}

void TSilentBackend::pause() {
    if (m_state == State::Playing)
        m_state = State::Paused;
}

void TSilentBackend::stop() {
    m_state = State::Stopped;
    m_positionMs = 0;
}

// Returns early when already stopped, so a second finish, or a finish after stop, emits no extra
// finished signal.
void TSilentBackend::finish() {
    if (m_state == State::Stopped)
        return;
    m_state = State::Stopped;
    emit finished();
}

// Unlike finish(), this always emits, even when nothing is open.
void TSilentBackend::fail(const QString& message) {
    m_state = State::Stopped;
    emit failed(message);
}

} // namespace playlists
