#pragma once

#include "matchmp3.h"

#include "library/searchcriteria.h"
#include "tags/tagoptions.h"

#include <functional>

namespace tags {
class TMP3;
}

namespace duplicates {

/// The values the duplicate search compares, taken from an audio object; with `columns`
/// also the texts the finder window shows.
DuplicateRecord recordOf(tags::TMP3& file, bool columns = false);
/// The headers of the finder window's 16 columns.
QStringList finderColumnNames();

/// Where and how files are collected for the duplicate search.
struct CollectOptions {
    QStringList folders;
    QList<library::FileKind> kinds{library::FileKind::Mp3, library::FileKind::Ogg,
                                   library::FileKind::Wma, library::FileKind::Wav};
    bool useCache = false;
    QString cacheDatabase;
    tags::TagOptions tagOptions;
    bool withColumns = false;
};

struct CollectReport {
    QList<DuplicateRecord> records;
    QStringList unreadable;
    QString cacheMessage;
    bool cacheFailed = false;
};

/// Collects a record per file with the file search: the folders in the order given, each
/// in path order (the same with and without the cache), every file once.
CollectReport collectRecords(const CollectOptions& options,
                             const std::function<bool()>& stopped = {},
                             const std::function<void(const QString& path)>& progress = {});

} // namespace duplicates
