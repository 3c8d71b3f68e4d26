/*
 * Moves, copies and renames files on disk without replacing a file that is already there. Each
 * action returns a FileOutcome holding the source, the target and a status. freeTargetPath finds
 * the first unused name by adding a number, and the file is placed there with
 * tags::moveFileNoReplace. A copy is first written under a temporary name and then moved into its
 * free name. Every path in a batch gets its own outcome, whatever happened to the others.
 */
#include "fileactions.h"

#include "tags/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace duplicates {

namespace {

tags::Status failure(const QString& message) {
    return tags::Status::error(tags::ErrorCode::WriteFailed, message);
}

/// "name (n).ext" for n > 0, keeping a name without extension as it is.
QString numberedName(const QString& fileName, int number) {
    if (number == 0)
        return fileName;
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral(" (%1)").arg(number);
    // dot > 0 leaves a name that starts with its only dot without an extension: "song.mp3" with 2
    // gives "song (2).mp3", and ".hidden" with 1 gives ".hidden (1)".
    return dot > 0 ? fileName.left(dot) + suffix + fileName.mid(dot) : fileName + suffix;
}

FileOutcome copyOne(const QString& from, const QString& folder) {
    // The temporary file lives in the target folder, and the QUuid keeps it apart from other
    // copies in progress.
    const QString temporary = QDir(folder).filePath(QStringLiteral(".varlo-copy-") +
                                                    QUuid::createUuid().toString(QUuid::Id128));
    if (!QFile::copy(from, temporary))
        return {from, {}, failure(QStringLiteral("could not be copied"))};
    // The free name is chosen after the copy is complete. If that name is taken in between,
    // moveFileNoReplace refuses it, and the temporary copy is removed below.
    const QString target = freeTargetPath(folder, QFileInfo(from).fileName());
    const tags::Status status = tags::moveFileNoReplace(temporary, target);
    if (!status) {
        QFile::remove(temporary);
        return {from, {}, status};
    }
    return {from, target, status};
}

} // namespace

QString freeTargetPath(const QString& folder, const QString& fileName) {
    const QDir dir(folder);
    // The loop has no upper bound; it ends at the first number whose name is unused.
    for (int number = 0;; ++number) {
        const QString candidate = dir.filePath(numberedName(fileName, number));
        // QFileInfo::exists follows links and reports false for a dangling link, so isSymLink is
        // needed to keep such a name from being chosen.
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
}

QList<FileOutcome> moveFiles(const QStringList& paths, const QString& folder) {
    QList<FileOutcome> outcomes;
    for (const QString& path : paths) {
        const QString target = freeTargetPath(folder, QFileInfo(path).fileName());
        const tags::Status status = tags::moveFileNoReplace(path, target);
        outcomes << FileOutcome{path, status ? target : QString(), status};
    }
    return outcomes;
}

QList<FileOutcome> copyFiles(const QStringList& paths, const QString& folder) {
    QList<FileOutcome> outcomes;
    for (const QString& path : paths)
        outcomes << copyOne(path, folder);
    return outcomes;
}

FileOutcome renameKeepingExtension(const QString& path, const QString& newName) {
    const QString name = newName.trimmed();
    // The checks apply to the trimmed name, so " .. " is refused as well.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") ||
        name == QLatin1String("."))
        return {path, {}, failure(QStringLiteral("\"%1\" is not a file name").arg(newName))};
    const QFileInfo info(path);
    const QString suffix = info.suffix();
    const QString target =
        info.dir().filePath(suffix.isEmpty() ? name : name + QLatin1Char('.') + suffix);
    // Renaming a file to its current name reports success and leaves the disk untouched.
    if (target == path)
        return {path, path, tags::Status::success()};
    // A taken name is reported here with its path, before any move is tried.
    if (QFileInfo::exists(target))
        return {path, {}, failure(QStringLiteral("%1 exists already").arg(target))};
    const tags::Status status = tags::moveFileNoReplace(path, target);
    return {path, status ? target : QString(), status};
}

} // namespace duplicates
