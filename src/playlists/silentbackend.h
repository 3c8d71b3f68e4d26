#pragma once

#include "audiobackend.h"

#include <QStringList>

namespace playlists {

/// A back end that plays nothing: files start, pause and stop as told and end only when
/// finish() or fail() is called. Serves the command line's play order and tests, where no
/// sound card may exist.
class TSilentBackend : public AudioBackend {
    Q_OBJECT
public:
    using AudioBackend::AudioBackend;

    void open(const QString& path, int startPercent) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(int percent) override { m_volume = percent; }
    void setMuted(bool muted) override { m_muted = muted; }
    State state() const override { return m_state; }
    qint64 durationMs() const override { return m_durationMs; }
    qint64 positionMs() const override { return m_positionMs; }

    /// The open file ends (notice "finished").
    void finish();
    /// The open file cannot be played (notice "failed").
    void fail(const QString& message);
    /// The length the next opened files have.
    void setDurationMs(qint64 duration) { m_durationMs = duration; }
    void setPositionMs(qint64 position) { m_positionMs = position; }

    const QStringList& opened() const { return m_opened; }
    int volume() const { return m_volume; }
    bool muted() const { return m_muted; }

protected:
    void seekMs(qint64 positionMs) override { m_positionMs = positionMs; }

private:
    State m_state = State::Stopped;
    QStringList m_opened;
    qint64 m_durationMs = 0;
    qint64 m_positionMs = 0;
    int m_volume = 100;
    bool m_muted = false;
};

} // namespace playlists
