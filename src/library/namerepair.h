#pragma once

#include <QStringList>

namespace library {

/// How a repair of file-name encodings runs.
struct NameRepairOptions {
    /// The encoding the old names were written in (an ICU name such as "windows-1252",
    /// "latin1" or "Shift_JIS").
    QString encoding = QStringLiteral("windows-1252");
    bool dryRun = false; ///< report what would be renamed and touch nothing
};

/// What a repair did, or in a dry run would do.
struct NameRepairReport {
    /// "OLD -> NEW" for every rename, in walk order (a folder before the files inside it);
    /// the old path with its bad bytes as \xNN.
    QStringList renamed;
    /// "PATH: message" for every name left as it is: the new name is taken, the bytes do not
    /// decode in the encoding, or the rename failed.
    QStringList failed;
    /// Playlists below the folder that name a renamed file by its old bytes; they are not
    /// rewritten, so the user learns which ones to fix.
    QStringList notes;
};

/// True when the repair can read names in `encoding`.
bool isKnownEncoding(const QString& encoding);

/// Renames every file and folder below `folder` (all levels, names beginning with "." left
/// out, as a scan leaves them out) whose name is not valid UTF-8: its bytes are decoded in
/// `options.encoding` and the name is written again as UTF-8. The rename works on the raw
/// bytes and never replaces an existing entry; a folder is renamed before the files inside
/// it are looked at.
NameRepairReport repairNames(const QString& folder, const NameRepairOptions& options);

} // namespace library
