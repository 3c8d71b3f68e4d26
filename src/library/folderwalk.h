#pragma once

#include <QStringList>

#include <functional>

namespace library {

/// The extensions Varlo lists when the caller names none.
const QStringList& audioExtensions();

/// True when `name` ends in "." and one of `extensions` (without dot, any case).
bool hasAudioExtension(const QString& name, const QStringList& extensions);

/// Receives each file of a walk; returning false ends the walk.
using PathVisitor = std::function<bool(const QString& path)>;
/// Told of each folder a walk enters.
using FolderVisitor = std::function<void(const QString& folder)>;

/// Hands the files in `folder` (and its subfolders when `recursive`) whose extension, in any
/// case, is one of `extensions` to `visit` one by one, sorted by path, so the first can be
/// used before the walk ends. Names beginning with '.' are skipped and symbolic links to
/// folders are not followed, so a walk cannot loop. A file or folder whose name is not valid
/// UTF-8 cannot be opened by its decoded path: it is named in `unusableNames` (when given)
/// and not entered.
void visitAudioFiles(const QString& folder, bool recursive, const QStringList& extensions,
                     const PathVisitor& visit, const FolderVisitor& entered = {},
                     QStringList* unusableNames = nullptr);

/// What a walk over a folder found.
struct AudioFileListing {
    QStringList files; ///< sorted by path
    /// One message per file or folder whose name is not valid UTF-8 and so cannot be opened
    /// by its decoded path (unusableNameMessage()); such folders are not entered.
    QStringList unusableNames;
};

/// Every file visitAudioFiles hands over, in the same order.
AudioFileListing audioFilesIn(const QString& folder, bool recursive, const QStringList& extensions);

} // namespace library
