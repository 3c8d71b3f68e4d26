#pragma once

#include "audiobackend.h"

#include <memory>

namespace playlists {

/// The one short-sound player of the program (previews in the duplicate finder and the import
/// wizard). At most one sound plays: a new one stops the one before. A sound that cannot
/// play still sends `finished`, so a caller's Stop button never waits forever.
class TSoundFilePlayer : public QObject {
    Q_OBJECT
public:
    /// `dataFolder` completes a bare file name.
    TSoundFilePlayer(std::unique_ptr<AudioBackend> backend, QString dataFolder,
                     QObject* parent = nullptr);

    void PlaySoundFile(const QString& fileName);
    void StopSoundFile();
    /// The file playing; empty when none.
    const QString& playing() const { return m_playing; }
    bool hasOutput() const { return m_backend->hasOutput(); }

signals:
    void finished();

private:
    void end();

    std::unique_ptr<AudioBackend> m_backend;
    QString m_dataFolder;
    QString m_playing;
};

} // namespace playlists
