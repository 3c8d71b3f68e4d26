// Files dropped onto the list: read on a worker and added at its end.
#include "listsession.h"

#include "library/cachescanner.h"
#include "tags/audiofile.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <utility>

namespace operations {

QList<library::FileHandle> TListSession::appendFiles(const QStringList& paths) {
    if (m_busy)
        return {};
    // Looked up by path: a drop of thousands of files on a list of a hundred thousand rows
    // must not compare every pair on the GUI thread.
    QHash<QString, library::FileHandle> byPath;
    byPath.reserve(m_files.size());
    for (const library::FileHandle& file : std::as_const(m_files))
        if (file)
            byPath.insert(file->FilePath(), file);
    QList<library::FileHandle> listed;
    QStringList fresh;
    QSet<QString> taken;
    for (const QString& path : paths) {
        if (const auto known = byPath.constFind(path); known != byPath.cend())
            listed.append(*known); // a second object of one file would save over the first
        else if (!taken.contains(path)) {
            taken.insert(path);
            fresh.append(path);
        }
    }
    if (fresh.isEmpty())
        return listed;
    if (!m_appendCancelled || *m_appendCancelled)
        m_appendCancelled = std::make_shared<std::atomic_bool>(false);
    if (m_appendsRunning++ == 0)
        emit scanningChanged(true);
    tags::CacheLink* cache = listsThroughCache() ? m_cacheScanner->cacheLink() : nullptr;
    m_appendReader.setMaxThreadCount(1);
    m_appendReader.start(
        [this, fresh, cache, options = tagOptions(), cancelled = m_appendCancelled] {
            // Batches keep the rows coming while a large drop is read.
            constexpr int kBatch = 200;
            const int total = int(fresh.size());
            int done = 0;
            QList<library::FileHandle> batch;
            const auto hand = [&] {
                QMetaObject::invokeMethod(
                    this,
                    [this, files = std::exchange(batch, {}), cancelled, done, total] {
                        if (*cancelled)
                            return;
                        onFilesFound(files);
                        emit appendProgress(done, total);
                    },
                    Qt::QueuedConnection);
            };
            for (const QString& path : fresh) {
                if (*cancelled)
                    break;
                ++done;
                if (!QFileInfo(path).isFile())
                    continue;
                auto file = std::make_shared<tags::TMP3>(path, options, cache);
                if (cache)
                    cache->updateEntry(*file);
                batch.append(std::move(file));
                if (batch.size() >= kBatch)
                    hand();
            }
            if (!batch.isEmpty())
                hand();
            QMetaObject::invokeMethod(
                this, [this] { appendEnded(); }, Qt::QueuedConnection);
        });
    return listed;
}

void TListSession::appendEnded() {
    if (--m_appendsRunning == 0)
        emit scanningChanged(isScanning());
}

} // namespace operations
