// Files dropped onto the list: read on a worker and added at its end.
#include "listsession.h"

#include "library/cachescanner.h"
#include "tags/audiofile.h"

#include <QFileInfo>

#include <algorithm>

namespace operations {

QList<library::FileHandle> TListSession::appendFiles(const QStringList& paths) {
    if (m_busy)
        return {};
    QList<library::FileHandle> listed;
    QStringList fresh;
    for (const QString& path : paths) {
        const auto known = std::find_if(m_files.begin(), m_files.end(), [&](const auto& file) {
            return file && file->FilePath() == path;
        });
        if (known != m_files.end())
            listed.append(*known); // a second object of one file would save over the first
        else if (!fresh.contains(path))
            fresh.append(path);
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
