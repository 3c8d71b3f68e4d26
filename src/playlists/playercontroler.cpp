/*
 * Keeps the player's list, the current index and the identity of the playing entry, and starts
 * files through startCurrent and startFile. The back end's finished and failed signals come in
 * through onFinished and onFailed, which lead to endOfPlay, then advance() and the next
 * startCurrent. m_awaitingEnd gates those signals so that reports from a file already stopped are
 * ignored, and m_stoppedByUser keeps a stop from continuing the list. The single-shot preview
 * timer is restarted with every start, pause and resume.
 */
#include "playercontroler.h"

#include "strippedcopy.h"

#include <QFileInfo>

#include <algorithm>

namespace playlists {

namespace {

// Length of one preview in milliseconds (10 seconds).
constexpr int kPreviewMs = 10000;

} // namespace

TIPlayerControler::TIPlayerControler(std::unique_ptr<AudioBackend> backend, QObject* parent)
    : QObject(parent), m_backend(std::move(backend)), m_random(QRandomGenerator::securelySeeded()) {
    m_previewTimer.setSingleShot(true);
    m_previewTimer.setInterval(kPreviewMs);
    connect(&m_previewTimer, &QTimer::timeout, this, &TIPlayerControler::previewElapsed);
    connect(m_backend.get(), &AudioBackend::finished, this, &TIPlayerControler::onFinished);
    connect(m_backend.get(), &AudioBackend::failed, this, &TIPlayerControler::onFailed);
}

TIPlayerControler::~TIPlayerControler() {
    // Disconnected first so nothing the back end emits while stopping reaches this half-destroyed
    // controller.
    m_backend->disconnect(this);
    m_backend->stop();
}

int TIPlayerControler::PlayingIndex() const {
    // The playing entry is looked up by identity, so the result follows reorders of the list; with
    // nothing playing this falls back to the current index.
    return m_currentItem ? m_list.IndexOf(m_currentItem) : m_currentIndex;
}

bool TIPlayerControler::engineBusy() const {
    return m_backend->state() != AudioBackend::State::Stopped;
}

bool TIPlayerControler::enginePaused() const {
    return m_backend->state() == AudioBackend::State::Paused;
}

// --- list ---

void TIPlayerControler::AddFile(const QString& path) {
    // The new entry becomes current only when the list actually took it; TPlayList::AddFile adds
    // nothing when tags are read and the file cannot be loaded.
    if (m_list.AddFile(path))
        m_currentIndex = m_list.Count() - 1;
}

void TIPlayerControler::AddItems(const QList<PlayListItemPtr>& items) {
    const int before = m_list.Count();
    for (const PlayListItemPtr& item : items)
        if (item && item->Exists)
            m_list.AddItem(item);
    // Only when nothing plays does the first appended entry become current, e.g. a list of 3
    // stopped, with 2 added, gets current index 3.
    if (!IsPlaying() && m_list.Count() > before)
        m_currentIndex = before;
    emit listChanged(m_currentIndex, true);
}

void TIPlayerControler::AddFiles(const QStringList& paths) {
    QList<PlayListItemPtr> items;
    for (const QString& path : paths)
        items << makePlayListItem(path, m_list.ReadTags);
    AddItems(items);
}

int TIPlayerControler::InsertItems(const QList<PlayListItemPtr>& items, int index) {
    QList<PlayListItemPtr> existing;
    for (const PlayListItemPtr& item : items)
        if (item && item->Exists)
            existing << item;
    if (existing.isEmpty())
        return -1;
    const int at = (index < 0 || index >= m_list.Count()) ? m_list.Count() : index;
    m_list.InsertItems(at, existing);
    emit listChanged(m_currentIndex, true);
    return at;
}

void TIPlayerControler::removeIndexes(const QList<int>& indexes) {
    const int playing = m_currentItem ? m_list.IndexOf(m_currentItem) : -1;
    // Counts distinct, non-negative removed indexes below `index`; duplicates in `indexes` are
    // counted once.
    const auto removedBelow = [&indexes](int index) {
        QList<int> unique = indexes;
        std::sort(unique.begin(), unique.end());
        unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
        return int(std::count_if(unique.cbegin(), unique.cend(),
                                 [index](int i) { return i >= 0 && i < index; }));
    };
    if (playing >= 0 && indexes.contains(playing)) {
        // The playing entry goes: the one before it becomes current, so the file's end
        // continues with the entry that took its place.
        m_currentItem.reset();
        // E.g. playing 5 and removing {2, 5}: one removal lies below, so the current index becomes
        // 3, which holds the old entry 4; advancing then reaches old entry 6.
        m_currentIndex = playing - removedBelow(playing) - 1;
    } else {
        // With the playing entry kept, the current index only shifts down by the removals before
        // it.
        m_currentIndex -= removedBelow(m_currentIndex);
    }
    m_list.RemoveIndexes(indexes);
    // Keeps the index inside the shortened list; an emptied list gives -1, which startCurrent
    // later resets to 0.
    m_currentIndex = std::min(m_currentIndex, m_list.Count() - 1);
    emit listChanged(m_currentIndex, true);
}

void TIPlayerControler::Clear() {
    m_list.Clear();
    m_currentItem.reset();
    m_currentIndex = 0;
    emit listChanged(0, true);
}

void TIPlayerControler::adoptList(TPlayList list) {
    m_list = std::move(list);
    // LoadList reads the file with ReadTags off; turning it on afterwards makes entries added
    // later read their tags.
    m_list.ReadTags = true;
    m_currentItem.reset();
    m_currentIndex = 0;
    emit listChanged(0, true);
}

PlaylistReadResult TIPlayerControler::LoadList(const QString& path) {
    TPlayList list;
    list.ReadTags = false;
    PlaylistReadResult result = list.LoadFromFile(path);
    // On a failed read the player's list stays as it was.
    if (result.status)
        adoptList(std::move(list));
    return result;
}

PlaylistWriteResult TIPlayerControler::SaveList(const QString& path) {
    return m_list.SaveToFile(path);
}

void TIPlayerControler::NotifyListChanged() {
    emit listChanged(0, false);
}

// --- order ---

void TIPlayerControler::SetIndex(int index) {
    m_currentIndex = index;
    emit indexChanged(index);
}

bool TIPlayerControler::Next(int from) {
    // Returns whether play continues. From the last entry, Repeat wraps to 0; otherwise the index
    // stays at `from` and false ends play, e.g. 4 entries from 3 gives 0 with Repeat, 3 and false
    // without.
    if (m_list.Count() == 0)
        return false;
    int next = from + 1;
    bool more = true;
    if (next >= m_list.Count()) {
        more = m_repeat;
        next = m_repeat ? 0 : from;
    }
    SetIndex(next);
    return more;
}

bool TIPlayerControler::Previous() {
    if (m_list.Count() == 0)
        return false;
    // Works like Next but from the current index; below 0 it wraps to the last entry under Repeat,
    // else it stays at 0.
    int previous = m_currentIndex - 1;
    bool more = true;
    if (previous < 0) {
        more = m_repeat;
        previous = m_repeat ? m_list.Count() - 1 : 0;
    }
    SetIndex(previous);
    return more;
}

bool TIPlayerControler::RandomNext() {
    // With nothing playing there is no index to differ from, so no draw is made and the index
    // stays as it is.
    if (!IsPlaying())
        return true;
    const int count = m_list.Count();
    if (count == 0)
        return false;
    if (count == 1)
        return m_repeat;
    const int playing = PlayingIndex();
    int drawn = playing;
    // With at least two entries another index always exists, so the draw loop ends.
    while (drawn == playing)
        drawn = int(m_random.bounded(count));
    SetIndex(drawn);
    return true;
}

void TIPlayerControler::PlayCurrent() {
    if (m_list.Count() > 0)
        startCurrent();
}

void TIPlayerControler::PlayIndex(int index) {
    if (m_list.Count() == 0)
        return;
    // An index outside the list plays the first entry.
    m_currentIndex = (index >= 0 && index < m_list.Count()) ? index : 0;
    startCurrent();
}

void TIPlayerControler::PlayFile(const QString& path) {
    // Matches the stored path exactly; when no entry matches, nothing happens.
    for (int i = 0; i < m_list.Count(); ++i)
        if (m_list.Items(i).FileName == path)
            return PlayIndex(i);
}

void TIPlayerControler::SetPreview(bool on) {
    m_preview = on;
    restartPreview();
    emit switchesChanged(m_shuffle, m_repeat);
}

void TIPlayerControler::SetRepeat(bool on) {
    m_repeat = on;
    emit switchesChanged(m_shuffle, m_repeat);
}

void TIPlayerControler::SetShuffle(bool on) {
    m_shuffle = on;
    emit switchesChanged(m_shuffle, m_repeat);
}

void TIPlayerControler::startCurrent() {
    // At most one attempt per entry, so a list whose files are all gone stops after one pass;
    // advance() returning false, at the list's end without Repeat, also stops.
    for (int attempts = 0; m_list.Count() > 0;) {
        if (m_currentIndex < 0 || m_currentIndex >= m_list.Count())
            m_currentIndex = 0;
        m_currentItem = m_list.item(m_currentIndex);
        m_currentFile = m_currentItem->FileName;
        // Reported before the start is tried, so the window follows skipped entries too.
        emit indexChanged(m_currentIndex);
        if (startFile(m_currentFile))
            return;
        // A file that is gone is passed over without a message.
        if (++attempts >= m_list.Count() || !advance())
            break;
    }
    m_currentItem.reset();
    stopEngine();
    emit stopped();
}

bool TIPlayerControler::advance() {
    return m_shuffle ? RandomNext() : Next(PlayingIndex());
}

bool TIPlayerControler::startFile(const QString& path) {
    if (!QFileInfo(path).isFile())
        return false;
    // The old file is stopped with m_awaitingEnd cleared, so anything it reports while stopping
    // does not advance the list; the flags are then re-armed for the new file.
    if (engineBusy()) {
        m_stoppedByUser = true;
        stopEngine();
    }
    m_stoppedByUser = false;
    m_awaitingEnd = true;
    // Allows one retry with a tag-stripped copy for this file.
    m_retried = false;
    m_playingPath = path;
    m_backend->open(path, m_startPercent);
    // Volume and mute are applied again after each open.
    applyVolume();
    restartPreview();
    emit playStarted(path);
    return true;
}

void TIPlayerControler::stopEngine() {
    m_awaitingEnd = false;
    m_previewTimer.stop();
    m_backend->stop();
}

void TIPlayerControler::restartPreview() {
    // The timer runs only while a file is open and not paused; a pause stops it, and resuming
    // starts a fresh 10 seconds.
    if (m_preview && engineBusy() && !enginePaused())
        m_previewTimer.start();
    else
        m_previewTimer.stop();
}

void TIPlayerControler::onFinished() {
    if (m_awaitingEnd)
        endOfPlay();
}

void TIPlayerControler::onFailed(const QString& message) {
    if (!m_awaitingEnd)
        return;
    // The first failure of a file tries a tag-stripped copy in m_retryFolder; an empty result
    // means no copy was made. Errors still name m_playingPath, the original file.
    if (!m_retried) {
        m_retried = true;
        if (const QString copy = tagStrippedCopy(m_playingPath, m_retryFolder); !copy.isEmpty()) {
            m_backend->open(copy, m_startPercent);
            applyVolume();
            return;
        }
    }
    emit playError(m_playingPath, message);
    endOfPlay();
}

void TIPlayerControler::endOfPlay() {
    m_awaitingEnd = false;
    m_previewTimer.stop();
    // Play continues only with entries left, no user stop, no pause and an entry to advance to;
    // anything else clears the playing entry and reports stopped().
    if (m_list.Count() > 0 && !m_stoppedByUser && !enginePaused() && advance()) {
        startCurrent();
        return;
    }
    m_currentItem.reset();
    stopEngine();
    emit stopped();
}

void TIPlayerControler::previewElapsed() {
    if (m_list.Count() == 0 || !m_preview)
        return;
    // When advance() finds nothing more, stop() also resets the current index to 0.
    if (advance())
        startCurrent();
    else
        stop();
}

// --- commands ---

bool TIPlayerControler::play() {
    m_stoppedByUser = false;
    // A paused file resumes regardless of the list; otherwise the current entry starts.
    if (enginePaused()) {
        m_backend->play();
        restartPreview();
        return true;
    }
    if (m_list.Count() == 0)
        return false;
    PlayCurrent();
    return true;
}

bool TIPlayerControler::playSelected(const QStringList& paths) {
    if (enginePaused()) {
        m_backend->play();
        restartPreview();
        return true;
    }
    if (paths.isEmpty())
        return false;
    // One file plays on its own; it is not added to the list.
    if (paths.size() == 1)
        return startFile(paths.first());
    const int firstAdded = m_list.Count();
    AddFiles(paths);
    // E.g. a list of 4 and three paths of which two exist: entries 4 and 5 are added and entry 4
    // plays. When none exists, nothing plays.
    if (m_list.Count() == firstAdded)
        return false;
    PlayIndex(firstAdded);
    return true;
}

void TIPlayerControler::pause() {
    m_stoppedByUser = false;
    // Toggles: a playing file pauses and a paused one resumes.
    if (m_backend->state() == AudioBackend::State::Playing)
        m_backend->pause();
    else if (enginePaused())
        m_backend->play();
    restartPreview();
}

void TIPlayerControler::stop() {
    m_stoppedByUser = true;
    m_currentItem.reset();
    m_currentIndex = 0;
    stopEngine();
    emit stopped();
}

void TIPlayerControler::previous() {
    Previous();
    // The file is restarted only while playing; when paused or stopped, only the index moves.
    if (m_backend->state() == AudioBackend::State::Playing)
        PlayCurrent();
}

void TIPlayerControler::next() {
    Next(PlayingIndex());
    if (m_backend->state() == AudioBackend::State::Playing)
        PlayCurrent();
}

bool TIPlayerControler::activateFile(const QString& path, PlayAction action) {
    switch (action) {
    case PlayAction::External:
        return false;
    case PlayAction::Play:
        // Play empties the list first, then continues as EnqueueAndPlay.
        Clear();
        [[fallthrough]];
    case PlayAction::EnqueueAndPlay:
        AddFile(path);
        NotifyListChanged();
        play();
        return true;
    case PlayAction::Enqueue:
        AddFile(path);
        NotifyListChanged();
        return true;
    }
    return true;
}

// --- options ---

void TIPlayerControler::setVolume(int percent) {
    // Out-of-range volumes are clamped, e.g. 130 is stored as 100.
    m_volume = std::clamp(percent, 0, 100);
    applyVolume();
}

void TIPlayerControler::setMuted(bool muted) {
    m_muted = muted;
    applyVolume();
}

void TIPlayerControler::applyVolume() {
    m_backend->setVolume(m_volume);
    m_backend->setMuted(m_muted);
}

} // namespace playlists
