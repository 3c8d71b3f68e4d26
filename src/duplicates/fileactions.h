#pragma once

#include "tags/status.h"

#include <QStringList>

namespace duplicates {

/// Where one file went, or why it did not.
struct FileOutcome {
    QString from;
    QString to; ///< empty when the file stayed
    tags::Status status;
};

/// A free path for `fileName` in `folder`: the name itself, else " (1)", " (2)" ... before
/// its extension.
QString freeTargetPath(const QString& folder, const QString& fileName);

/// Moves each file into `folder` under its own name, never replacing a file there (a taken
/// name gets a number). Files that cannot be moved stay where they are.
QList<FileOutcome> moveFiles(const QStringList& paths, const QString& folder);
/// Copies each file into `folder` the same way; a copy is written under a temporary name
/// and only then given its own, so a half-written copy never carries a real name.
QList<FileOutcome> copyFiles(const QStringList& paths, const QString& folder);

/// Renames a file within its folder to `newName` plus its own extension (the typed name
/// has none). Refuses an empty name, "/" and "..", and never replaces a file.
FileOutcome renameKeepingExtension(const QString& path, const QString& newName);

} // namespace duplicates
