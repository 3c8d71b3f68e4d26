/*
 * Holds the shared part of the audio players. A 500 ms timer drives reportTick, which emits
 * progress while playing and a single zero report once playback has stopped. Subclasses supply
 * playback and seekMs. seekToFraction converts the caller's scale to milliseconds through
 * fractionOf.
 */
#include "audiobackend.h"

#include <algorithm>
#include <cmath>

namespace playlists {

namespace {

constexpr int kReportIntervalMs = 500;
constexpr qint64 kStepMs = 5000;

} // namespace

AudioBackend::AudioBackend(QObject* parent) : QObject(parent) {
    m_reportTimer.setInterval(kReportIntervalMs);
    connect(&m_reportTimer, &QTimer::timeout, this, &AudioBackend::reportTick);
}

qint64 AudioBackend::fractionOf(qint64 duration, qint64 position, qint64 maximum) {
    // A non-positive input gives 0, and a position at or past the maximum gives the full duration,
    // so fractionOf(1000, 3, 2) is 1000.
    if (maximum <= 0 || duration <= 0 || position <= 0)
        return 0;
    if (position >= maximum)
        return duration;
    // 128-bit intermediate: a 10-hour file in 100-ns units times a large maximum overflows
    // 64 bits.
    return qint64(static_cast<__int128>(duration) * position / maximum);
}

qint64 AudioBackend::startPositionMs(qint64 durationMs, int startPercent) {
    // Only whole 5 s steps count: 62 s at 50% is 12 steps × 0.5 = 6 steps, which is 30000 ms.
    // Anything under 5 s has 0 steps and starts at 0.
    const qint64 steps = durationMs / kStepMs;
    return qint64(std::llround(double(steps) * std::clamp(startPercent, 0, 100) / 100.0)) * kStepMs;
}

void AudioBackend::seekToFraction(qint64 position, qint64 maximum) {
    // A seek requested from a progress handler is ignored while m_inNotification is set.
    if (m_inNotification || maximum == 0 || state() == State::Stopped)
        return;
    seekMs(fractionOf(durationMs(), position, maximum));
}

void AudioBackend::setReporting(bool on) {
    if (on)
        m_reportTimer.start();
    else
        m_reportTimer.stop();
}

void AudioBackend::reportTick() {
    // The flag is cleared before the zero report, so only one zero report goes out per stop and
    // the timer halts.
    if (state() == State::Stopped && m_wasPlaying) {
        m_wasPlaying = false;
        m_reportTimer.stop();
        emit progress(0, 0, 0);
    }
    if (state() != State::Playing)
        return;
    const qint64 duration = durationMs();
    if (duration <= 0)
        return;
    const qint64 position = positionMs();
    m_inNotification = true;
    const double percent = double(position) / double(duration) * 100.0;
    emit progress(int(std::nearbyint(percent)), duration, position);
    m_inNotification = false;
    m_wasPlaying = true;
}

} // namespace playlists
