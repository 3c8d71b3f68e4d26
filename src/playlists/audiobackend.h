#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace playlists {

/// A player for one audio file at a time: open, play, pause, stop, seek, volume and mute, a
/// position report every 500 ms while playing and a notice when the file ends or fails.
/// Several instances play side by side (the player, the BPM counter, short sounds).
///
/// Reports (progress): none while paused or stopped, none while the duration is unknown or 0,
/// and exactly one with all values 0 after each end. Finished or failed comes once per opened
/// file; stop() sends neither.
class AudioBackend : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Playing, Paused };

    explicit AudioBackend(QObject* parent = nullptr);

    /// Opens `path` and starts playing at `startPercent` of its length, counted in whole
    /// five-second steps.
    virtual void open(const QString& path, int startPercent) = 0;
    /// Resumes a paused file.
    virtual void play() = 0;
    virtual void pause() = 0;
    /// Stops and rewinds; sends no notice.
    virtual void stop() = 0;
    /// 0 to 100, applied to this stream only (never to the system mixer).
    virtual void setVolume(int percent) = 0;
    virtual void setMuted(bool muted) = 0;
    virtual State state() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual qint64 positionMs() const = 0;
    /// False when there is no audio output to play on.
    virtual bool hasOutput() const { return true; }

    /// Moves to `position` / `maximum` of the file (units of the caller's choosing). Nothing
    /// while a report is being delivered or when `maximum` is 0; past the end means the end.
    void seekToFraction(qint64 position, qint64 maximum);

    /// The start position for `startPercent` of a file of `durationMs`: whole five-second
    /// steps, so a 3-second file always starts at 0.
    static qint64 startPositionMs(qint64 durationMs, int startPercent);
    /// `duration` × `position` / `maximum` without overflow, clamped to 0 ... `duration`.
    static qint64 fractionOf(qint64 duration, qint64 position, qint64 maximum);

    /// One report tick; a timer calls it every 500 ms, tests call it directly.
    void reportTick();

signals:
    void progress(int percent, qint64 durationMs, qint64 positionMs);
    void finished();
    void failed(const QString& message);

protected:
    virtual void seekMs(qint64 positionMs) = 0;
    /// Starts the report timer; subclasses call it when a file starts. It stops by itself
    /// after the zero report that follows the end.
    void setReporting(bool on);

private:
    QTimer m_reportTimer;
    bool m_inNotification = false;
    bool m_wasPlaying = true;
};

} // namespace playlists
