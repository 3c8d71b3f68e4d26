/*
 * Plays one short sound at a time through the given back end. A bare file name is looked up in the
 * data folder. The back end's finished and failed signals both lead to end(), which emits this
 * player's finished signal at most once per sound. m_playing holds the current path and is empty
 * when nothing is playing. It filters out late back-end signals after a stop or after a new sound
 * has started.
 */
#include "soundplayer.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

namespace playlists {

TSoundFilePlayer::TSoundFilePlayer(std::unique_ptr<AudioBackend> backend, QString dataFolder,
                                   QObject* parent)
    : QObject(parent), m_backend(std::move(backend)), m_dataFolder(std::move(dataFolder)) {
    connect(m_backend.get(), &AudioBackend::finished, this, &TSoundFilePlayer::end);
    connect(m_backend.get(), &AudioBackend::failed, this, &TSoundFilePlayer::end);
}

// Stops any earlier sound first. Since that clears m_playing, a late end signal from the old sound
// is ignored.
void TSoundFilePlayer::PlaySoundFile(const QString& fileName) {
    StopSoundFile();
    // A name containing "/" is used as given; any other name is joined to the data folder.
    const QString path =
        fileName.contains(QLatin1Char('/')) ? fileName : QDir(m_dataFolder).filePath(fileName);
    if (!QFileInfo(path).isFile()) {
        // Told after the caller has set up its Stop button, as a real end would be.
        QTimer::singleShot(0, this, &TSoundFilePlayer::finished);
        return;
    }
    m_playing = path;
    m_backend->open(path, 0);
}

// Emits nothing. Only a natural end or failure reported through end() sends finished.
void TSoundFilePlayer::StopSoundFile() {
    if (m_playing.isEmpty())
        return;
    m_playing.clear();
    m_backend->stop();
}

// The empty check drops signals that arrive after StopSoundFile, or while nothing is playing.
void TSoundFilePlayer::end() {
    if (m_playing.isEmpty())
        return;
    m_playing.clear();
    m_backend->stop();
    emit finished();
}

} // namespace playlists
