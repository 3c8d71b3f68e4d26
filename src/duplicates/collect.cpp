#include "collect.h"

#include "library/filesearch.h"
#include "tags/audiofile.h"

#include <QFileInfo>
#include <QSet>

namespace duplicates {

DuplicateRecord recordOf(tags::TMP3& file) {
    DuplicateRecord record;
    record.path = file.FilePath();
    record.fileName = QFileInfo(file.FilePath()).completeBaseName();
    record.artist = file.get(tags::Field::Artist);
    record.album = file.get(tags::Field::Album);
    record.title = file.get(tags::Field::Title);
    const tags::TMP3::Stream& stream = file.stream();
    record.size = stream.Size;
    record.bitRate = stream.BitRate;
    record.length = stream.TimeLength;
    record.dateTime = file.DateTime();
    return record;
}

CollectReport collectRecords(const CollectOptions& options, const std::function<bool()>& stopped,
                             const std::function<void(const QString& path)>& progress) {
    CollectReport report;
    library::SearchCriteria criteria;
    criteria.kinds = options.kinds;
    const library::SearchMatcher matcher(criteria);
    QSet<QString> seen;
    for (const QString& folder : options.folders) {
        library::SearchSource source;
        source.folder = folder;
        source.useCache = options.useCache;
        source.cacheDatabase = options.cacheDatabase;
        const library::SearchReport search = library::runSearch(
            matcher, source, options.tagOptions,
            [&](const library::FileHandle& hit, bool) {
                if (seen.contains(hit->FilePath()))
                    return;
                seen.insert(hit->FilePath());
                if (progress)
                    progress(hit->FilePath());
                report.records << recordOf(*hit);
            },
            stopped);
        report.unreadable << search.unreadable;
        if (!search.cacheMessage.isEmpty())
            report.cacheMessage = search.cacheMessage;
        report.cacheFailed = report.cacheFailed || search.cacheFailed;
    }
    return report;
}

} // namespace duplicates
