#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace operations {

/// What a drop of names onto the file list does: open one folder or playlist, or add files.
struct DropPlan {
    QString open;       ///< the first folder or playlist dropped; empty when none
    QStringList append; ///< regular audio files of the checked types, in drop order (no open)
    int skipped = 0;    ///< names taken neither way: not local, unsupported, or beyond `open`
};

/// Sorts dropped names. Only local paths count (a URL is never fetched). Folders are told
/// apart before extensions are looked at, so a folder "Live.mp3" opens as a folder; a file's
/// whole extension is compared with the checked types ("MP3", "OGG" ...), so "x.mp" is not
/// audio. Only regular files are added: a pipe named "x.mp3" would block its reader.
/// When a folder or playlist is among the names, only the first of them is opened and the
/// rest are counted as skipped.
DropPlan planDrop(const QList<QUrl>& urls, const QStringList& checkedTypes);

} // namespace operations
