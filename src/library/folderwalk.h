#pragma once

#include <QStringList>

namespace library {

/// The extensions Varlo lists when the caller names none.
const QStringList& audioExtensions();

/// True when `name` ends in "." and one of `extensions` (without dot, any case).
bool hasAudioExtension(const QString& name, const QStringList& extensions);

/// What a walk over a folder found.
struct AudioFileListing {
    QStringList files; ///< sorted by path
    /// One message per file or folder whose name is not valid UTF-8 and so cannot be opened
    /// by its decoded path (unusableNameMessage()); such folders are not entered.
    QStringList unusableNames;
};

/// The files in `folder` (and its subfolders when `recursive`) whose extension, in any case,
/// is one of `extensions`. Names beginning with '.' are skipped and symbolic links to folders
/// are not followed, so a walk cannot loop.
AudioFileListing audioFilesIn(const QString& folder, bool recursive, const QStringList& extensions);

} // namespace library
