#pragma once

#include <QStringList>

#include <functional>

namespace library {

/// The extensions Varlo lists when the caller names none.
const QStringList& audioExtensions();

/// Receives each file of a walk; returning false ends the walk.
using PathVisitor = std::function<bool(const QString& path)>;
/// Told of each folder a walk enters.
using FolderVisitor = std::function<void(const QString& folder)>;

/// Hands the files in `folder` (and its subfolders when `recursive`) whose extension, in any
/// case, is one of `extensions` to `visit` one by one, sorted by path, so the first can be
/// used before the walk ends. Names beginning with '.' are skipped and symbolic links to
/// folders are not followed, so a walk cannot loop.
void visitAudioFiles(const QString& folder, bool recursive, const QStringList& extensions,
                     const PathVisitor& visit, const FolderVisitor& entered = {});

/// All files visitAudioFiles hands over, in the same order.
QStringList audioFilesIn(const QString& folder, bool recursive, const QStringList& extensions);

} // namespace library
