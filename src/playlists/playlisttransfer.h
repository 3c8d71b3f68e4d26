#pragma once

#include "playlist.h"

#include <functional>

namespace playlists {

/// What happened to one file of a transfer.
struct TransferLine {
    enum class Outcome { Copied, Renamed, Skipped, Failed };
    Outcome outcome = Outcome::Copied;
    QString source;
    QString target;
    QString reason; ///< why a file was skipped or failed
};

/// The whole transfer, one line per file in list order.
struct TransferReport {
    QList<TransferLine> lines;
    bool stopped = false;
    bool anyFailed() const;
};

/// The existing entries a transfer copies: those before the limit index when the list's limit
/// is enabled, otherwise all.
QList<PlayListItemPtr> transferItems(TPlayList& list);

/// Copies files into `folder` without ever replacing a file: a name already used by an earlier
/// file of this transfer gets " (n)" before its extension; a name that was taken before is
/// skipped. A copy that fails or is stopped leaves no half file. `progress` gets the bytes
/// copied so far; `stopRequested` is polled between blocks.
TransferReport transferFiles(const QList<PlayListItemPtr>& items, const QString& folder,
                             const std::function<bool()>& stopRequested = {},
                             const std::function<void(qint64 bytes)>& progress = {});

/// "copied", "renamed", "skipped" or "failed".
QString outcomeName(TransferLine::Outcome outcome);

} // namespace playlists
