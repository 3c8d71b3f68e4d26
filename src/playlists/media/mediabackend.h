#pragma once

#include "playlists/audiobackend.h"

class QAudioOutput;
class QMediaPlayer;

namespace playlists {

/// Plays through QMediaPlayer into its own QAudioOutput, so the volume is this stream's and
/// never the system mixer's. Each instance is independent.
class TMediaBackend : public AudioBackend {
    Q_OBJECT
public:
    explicit TMediaBackend(QObject* parent = nullptr);
    ~TMediaBackend() override;

    void open(const QString& path, int startPercent) override;
    void play() override;
    void pause() override;
    void stop() override;
    void setVolume(int percent) override;
    void setMuted(bool muted) override;
    State state() const override;
    qint64 durationMs() const override;
    qint64 positionMs() const override;
    bool hasOutput() const override;

    /// True when the system offers at least one audio output.
    static bool audioOutputAvailable();

protected:
    void seekMs(qint64 positionMs) override;

private:
    void onStatusChanged();
    void onError();

    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_output = nullptr;
    int m_startPercent = 0;
    bool m_startPending = false;
    bool m_ended = true;
};

} // namespace playlists
