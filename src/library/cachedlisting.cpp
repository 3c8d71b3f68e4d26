#include "cachedlisting.h"

#include "folderwalk.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

namespace library {

namespace {

constexpr qsizetype kStoreBatch = 500;

/// The object a record describes; null when the record is of another cache text version.
std::unique_ptr<tags::TMP3> objectFrom(const CacheRecord& record) {
    auto file = std::make_unique<tags::TMP3>();
    if (!file->FromCacheString(record.text))
        return nullptr;
    file->setFilePath(record.path);
    file->compact();
    return file;
}

void flush(TTagCacheDB& db, QList<CacheRecord>& pending) {
    db.store(pending);
    pending.clear();
}

} // namespace

FileReader fileReader(const tags::TagOptions& options) {
    return [options](const QString& path) -> std::unique_ptr<tags::TMP3> {
        auto file = std::make_unique<tags::TMP3>(QString(), options);
        file->setFilePath(path);
        // Without its folder a later save would move the file away from it.
        file->setNewFileDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
        if (!file->LoadFromFile().ok())
            return nullptr;
        return file;
    };
}

CacheRecord recordOf(tags::TMP3& file, int tagMode) {
    return {file.FilePath(), file.ToCacheString(tagMode), file.stamp()};
}

void relocateRecords(TTagCacheDB& db, const QStringList& from, const QStringList& to) {
    QList<CacheRecord> moved;
    QStringList old;
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i) {
        std::optional<CacheRecord> record = db.load(from[i]);
        if (!record)
            continue;
        old << from[i];
        const tags::FileStamp now = tags::FileStamp::of(to[i]);
        // A record older than the file's last change (or a move that rewrote the file)
        // describes nothing certain: the next listing reads the file.
        if (now.size != record->stamp.size || now.modifiedNs != record->stamp.modifiedNs)
            continue;
        record->path = to[i];
        record->stamp = now;
        moved << *record;
    }
    if (old.isEmpty() || !db.store(moved))
        return;
    db.remove(old);
}

ListingCounts listThroughCache(TTagCacheDB& db, const QString& folder, bool recursive,
                               const QStringList& extensions, const FileReader& read,
                               const FileSink& found, int tagMode,
                               const std::function<bool()>& stopped, const FolderVisitor& entered) {
    // Records are read folder by folder as the walk enters them, so the first file is
    // handed on without waiting for the records of the whole tree.
    QHash<QString, CacheRecord> cached;
    QSet<QString> listed;
    const FolderVisitor enter = [&](const QString& path) {
        for (CacheRecord& record : db.listFolder(path, false, extensions))
            cached.insert(record.path, std::move(record));
        if (entered)
            entered(path);
    };

    ListingCounts counts;
    QList<CacheRecord> pending;
    bool complete = true;
    const auto visit = [&](const QString& path) {
        if (stopped && stopped()) {
            complete = false;
            return false;
        }
        listed.insert(path);
        const auto record = cached.constFind(path);
        std::unique_ptr<tags::TMP3> file;
        if (record != cached.cend() && !changedOnDisk(record->stamp, tags::FileStamp::of(path)))
            file = objectFrom(*record);
        const bool fromCache = file != nullptr;
        if (record != cached.cend())
            cached.erase(record);
        if (!file) {
            file = read(path);
            if (!file) {
                ++counts.failed;
                return true;
            }
            pending << recordOf(*file, tagMode);
            if (pending.size() >= kStoreBatch)
                flush(db, pending);
        }
        ++(fromCache ? counts.fromCache : counts.read);
        found(*file, fromCache);
        return true;
    };
    visitAudioFiles(folder, recursive, extensions, visit, enter, &counts.unusableNames);
    counts.unusableNames.sort();
    flush(db, pending);
    if (!complete)
        return counts;

    // Records the walk did not find, also in folders it no longer reaches.
    QStringList gone;
    db.visitFolder(folder, recursive, extensions, [&](CacheRecord&& record) {
        if (!listed.contains(record.path) && fileIsGone(record.path))
            gone << record.path;
        return true;
    });
    db.remove(gone);
    counts.removed = int(gone.size());
    return counts;
}

} // namespace library
