// The built-in player behind the main window's player commands.
#include "builtinplayer.h"

#include "playlists/droppedfiles.h"
#include "playlists/media/mediabackend.h"
#include "playlists/playlistfiles.h"

#include <QDir>
#include <QFileInfo>

namespace app {

namespace {

using playlists::AudioBackend;

// Joined to the data folder by listPath().
const QString kPlayerList = QStringLiteral("PlayerPlayList.fls");

/// Forwards to a back end made on the first open, so the sound system is only touched when
/// something plays.
class TDeferredBackend : public AudioBackend {
public:
    // The factory runs at most once, on the first call of inner().
    explicit TDeferredBackend(TBuiltInPlayer::BackendFactory factory)
        : m_factory(std::move(factory)) {}

    // Opening is one of the two calls that create the back end; hasOutput() is the other. Play,
    // pause, stop and seeks made before that are dropped by forward().
    void open(const QString& path, int startPercent) override { inner().open(path, startPercent); }
    void play() override {
        forward([](AudioBackend& b) { b.play(); });
    }
    void pause() override {
        forward([](AudioBackend& b) { b.pause(); });
    }
    void stop() override {
        forward([](AudioBackend& b) { b.stop(); });
    }
    void setVolume(int percent) override {
        // Remembered so that a back end created later starts with this volume; inner() applies it
        // right after creating one.
        m_volume = percent;
        forward([percent](AudioBackend& b) { b.setVolume(percent); });
    }
    void setMuted(bool muted) override {
        m_muted = muted;
        forward([muted](AudioBackend& b) { b.setMuted(muted); });
    }
    // Until the back end exists, the player reports Stopped, a duration of 0 and a position of 0.
    State state() const override { return m_inner ? m_inner->state() : State::Stopped; }
    qint64 durationMs() const override { return m_inner ? m_inner->durationMs() : 0; }
    qint64 positionMs() const override { return m_inner ? m_inner->positionMs() : 0; }
    bool hasOutput() const override {
        // inner() is non-const because it creates the back end on first use. Asking for output
        // therefore opens the sound system if nothing has yet.
        return const_cast<TDeferredBackend*>(this)->inner().hasOutput();
    }

protected:
    void seekMs(qint64 positionMs) override {
        forward([positionMs](AudioBackend& b) { b.seekToFraction(positionMs, b.durationMs()); });
    }

private:
    // Relays the inner back end's progress, finished and failed signals as this object's own.
    // Listeners connected to the wrapper before anything played then receive them. It also replays
    // the stored volume and mute state onto the new back end.
    AudioBackend& inner() {
        if (!m_inner) {
            m_inner = m_factory();
            connect(m_inner.get(), &AudioBackend::progress, this, &AudioBackend::progress);
            connect(m_inner.get(), &AudioBackend::finished, this, &AudioBackend::finished);
            connect(m_inner.get(), &AudioBackend::failed, this, &AudioBackend::failed);
            m_inner->setVolume(m_volume);
            m_inner->setMuted(m_muted);
        }
        return *m_inner;
    }
    // Does nothing while no back end exists; only open() and hasOutput() create one.
    template <typename F> void forward(F f) {
        if (m_inner)
            f(*m_inner);
    }

    TBuiltInPlayer::BackendFactory m_factory;
    std::unique_ptr<AudioBackend> m_inner;
    // Defaults that apply until setVolume() or setMuted() is called.
    int m_volume = 100;
    bool m_muted = false;
};

} // namespace

// The lambda reads m_factory when the first open happens, not at construction. A factory set
// through setBackendFactory() afterwards still takes effect, provided it is set before anything
// opens.
TBuiltInPlayer::TBuiltInPlayer(QString dataFolder)
    : m_dataFolder(std::move(dataFolder)),
      m_controler(std::make_unique<playlists::TIPlayerControler>(
          std::make_unique<TDeferredBackend>([this]() -> std::unique_ptr<AudioBackend> {
              if (m_factory)
                  return m_factory();
              return std::make_unique<playlists::TMediaBackend>();
          }))) {}

// Raising the stop flag first lets a running adder finish early. Both workers are then waited for
// before the members they and their finished slots use are destroyed.
TBuiltInPlayer::~TBuiltInPlayer() {
    stopAdding();
    finishWorker(m_adder);
    finishWorker(m_loader);
}

// Blocks until the thread ends, deletes it and nulls the pointer. That makes isAdding() false and
// lets a new worker start. A second call on the same pointer returns at once.
void TBuiltInPlayer::finishWorker(QThread*& thread) {
    if (!thread)
        return;
    thread->wait();
    delete thread;
    thread = nullptr;
}

// A new item is appended and made current by taking the last index, Count() - 1. With three
// entries already in the list, the new one gets index 3.
void TBuiltInPlayer::appendAsCurrent(const QString& path) {
    // A handed-over file joins even when its tags cannot be read: the back end may still play it.
    playlists::PlayListItemPtr item = playlists::makePlayListItem(path, true);
    if (!item)
        item = playlists::makePlayListItem(path, false);
    // A file that does not exist is not added, and the current index stays as it was.
    if (!item->Exists)
        return;
    m_controler->List().AddItem(item);
    m_controler->SetIndex(m_controler->List().Count() - 1);
    m_controler->NotifyListChanged();
}

bool TBuiltInPlayer::hasCurrent() const {
    // Reports whether the controller is playing, not whether a current entry exists.
    return m_controler->IsPlaying();
}

// The path is ignored; the controller plays its own current entry.
void TBuiltInPlayer::play(const QString&) {
    m_controler->play();
}

QString TBuiltInPlayer::listPath() const {
    // An empty data folder gives an empty path. loadSavedList() and saveList() both treat that as
    // having no list.
    return m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(kPlayerList);
}

void TBuiltInPlayer::loadSavedList() {
    const QString path = listPath();
    // Only one load runs at a time.
    if (path.isEmpty() || !QFileInfo::exists(path) || m_loader)
        return;
    // Shared pointers keep the list and the result alive for both the worker and the finished slot
    // after this method returns.
    auto list = std::make_shared<playlists::TPlayList>();
    auto result = std::make_shared<playlists::PlaylistReadResult>();
    m_loader = QThread::create([list, result, path] {
        list->ReadTags = false;
        *result = list->LoadFromFile(path);
    });
    // The finished slot has this object as context, so it runs in this object's thread rather than
    // on the worker.
    connect(m_loader, &QThread::finished, this, [this, list, result] {
        finishWorker(m_loader);
        m_listReadable = result->status.ok();
        // The saved list is adopted only when the controller's list is still empty, so files
        // handed over during the load are not replaced. A failed read leaves m_listReadable false,
        // and saveList() then refuses to write.
        if (m_listReadable && m_controler->List().Count() == 0)
            m_controler->adoptList(std::move(*list));
    });
    m_loader->start();
}

playlists::PlaylistWriteResult TBuiltInPlayer::saveList() {
    const QString path = listPath();
    // Also refuses while a load is still running, so a list that is only partly loaded cannot
    // overwrite the file.
    if (path.isEmpty() || !m_listReadable || m_loader)
        return {tags::Status::error(tags::ErrorCode::WriteFailed,
                                    QStringLiteral("the player's list was not read")),
                {}};
    return m_controler->SaveList(path);
}

void TBuiltInPlayer::addFilesInBackground(const QStringList& given, const QStringList& extensions,
                                          int row) {
    // Only one adder at a time. Empty input is ignored and emits no signals.
    if (m_adder || given.isEmpty())
        return;
    m_stopAdding = false;
    auto items = std::make_shared<QList<playlists::PlayListItemPtr>>();
    m_adder = QThread::create([this, given, extensions, items] {
        // Polled by folder expansion and tag reading; stopAdding() flips the flag the predicate
        // reads.
        const auto stop = [this] { return bool(m_stopAdding); };
        const QStringList paths =
            playlists::droppedFiles(playlists::expandDroppedPaths(given, extensions, stop));
        *items = playlists::readPlayListItems(
            paths, stop, [this](int done, int total) { emit addingProgress(done, total); });
    });
    connect(m_adder, &QThread::finished, this, [this, items, row] {
        finishWorker(m_adder);
        // A negative row appends; otherwise the items are inserted before that row. Whatever the
        // worker produced is inserted, even after a stop.
        if (row < 0)
            m_controler->AddItems(*items);
        else
            m_controler->InsertItems(*items, row);
        emit addingFinished();
    });
    m_adder->start();
    emit addingStarted();
}

void TBuiltInPlayer::stopAdding() {
    m_stopAdding = true;
}

bool TBuiltInPlayer::hasAudioOutput() {
    // Creates the back end if it does not exist yet, which opens the sound system.
    return m_controler->backend().hasOutput();
}

} // namespace app
