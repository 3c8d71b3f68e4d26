// Files dropped onto the list: read on a worker and added at its end.
#include "listsession.h"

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
    m_appendReader.setMaxThreadCount(1);
    m_appendReader.start([this, fresh, options = tagOptions(), cancelled = m_appendCancelled] {
        // Batches keep the rows coming while a large drop is read.
        constexpr int kBatch = 200;
        QList<library::FileHandle> batch;
        const auto hand = [&] {
            QMetaObject::invokeMethod(
                this,
                [this, files = std::exchange(batch, {}), cancelled] {
                    if (!*cancelled)
                        onFilesFound(files);
                },
                Qt::QueuedConnection);
        };
        for (const QString& path : fresh) {
            if (*cancelled)
                return;
            if (!QFileInfo(path).isFile())
                continue;
            batch.append(std::make_shared<tags::TMP3>(path, options));
            if (batch.size() >= kBatch)
                hand();
        }
        if (!batch.isEmpty())
            hand();
    });
    return listed;
}

} // namespace operations
