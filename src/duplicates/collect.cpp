/*
 * Builds the records the duplicate finder compares. collectRecords runs the library search over
 * each configured folder with a matcher limited to the chosen kinds, and recordOf turns each hit
 * into a DuplicateRecord of path, tags, stream size, bit rate, length, date and kind. One set of
 * seen paths spans all folders, so a file reached from two overlapping folders yields one record
 * and one progress call. When withColumns is set, columnTexts adds display strings in the same
 * order as finderColumnNames.
 */
#include "collect.h"

#include "library/filesearch.h"
#include "tags/audiofile.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>

namespace duplicates {

namespace {

// Length is minutes and seconds with minutes not wrapped at an hour: 125 s gives "02:05", 3725 s
// gives "62:05". Size is KiB rounded up, so 1025 bytes gives 2. The date uses the user's default
// locale.
QStringList columnTexts(tags::TMP3& file) {
    const QFileInfo info(file.FilePath());
    const tags::TMP3::Stream& stream = file.stream();
    const QString length = QStringLiteral("%1:%2")
                               .arg(stream.TimeLength / 60, 2, 10, QLatin1Char('0'))
                               .arg(stream.TimeLength % 60, 2, 10, QLatin1Char('0'));
    return {info.completeBaseName(),
            info.dir().dirName(),
            file.get(tags::Field::Artist),
            file.get(tags::Field::Title),
            file.get(tags::Field::Album),
            file.TrackText(file.Track()),
            file.get(tags::Field::GenreStr),
            file.CommentForDisplay(),
            file.BitRateStr().trimmed(),
            file.get(tags::Field::Year),
            length,
            QString::number((info.size() + 1023) / 1024),
            QLocale().toString(file.DateTime(), QLocale::ShortFormat),
            file.get(tags::Field::Language),
            file.get(tags::Field::BPM),
            info.suffix().toUpper()};
}

} // namespace

// Each name's position matches the text at the same index in columnTexts.
QStringList finderColumnNames() {
    return {"FileName", "Directory", "Artist",  "Title",    "Album",  "Track",
            "Genre",    "Comment",   "BitRate", "Year",     "Length", "Size",
            "DateTime", "Language",  "BPM",     "Extension"};
}

DuplicateRecord recordOf(tags::TMP3& file, bool columns) {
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
    record.kind = int(library::kindOf(file));
    if (columns)
        record.columns = columnTexts(file);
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
                // seen spans every folder, so a path already recorded gets neither a progress call
                // nor a second record.
                if (seen.contains(hit->FilePath()))
                    return;
                seen.insert(hit->FilePath());
                if (progress)
                    progress(hit->FilePath());
                report.records << recordOf(*hit, options.withColumns);
            },
            stopped);
        // Unreadable files are gathered from every folder; the cache message is the last non-empty
        // one, and cacheFailed stays set once any folder reported it.
        report.unreadable << search.unreadable;
        if (!search.cacheMessage.isEmpty())
            report.cacheMessage = search.cacheMessage;
        report.cacheFailed = report.cacheFailed || search.cacheFailed;
    }
    return report;
}

} // namespace duplicates
