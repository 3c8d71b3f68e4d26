// The list session catching up with files that another list or window changed on disk.
#include "listsession.h"

#include "library/cachedlisting.h"
#include "tags/audiofile.h"

#include <QFileInfo>
#include <QHash>

namespace operations {

namespace {

// Gives the absolute folder with a trailing slash, the form stored as the wanted folder; e.g.
// "/music/a/b.mp3" gives "/music/a/".
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath() + QLatin1Char('/');
}

} // namespace

// Entries are keyed by the path before the other save, so a file that save renamed is still found
// here. With duplicate old paths, the last entry wins.
QStringList TListSession::reReadSavedElsewhere(const QList<WrittenFile>& written) {
    QHash<QString, library::FileHandle> savedAt;
    for (const WrittenFile& entry : written)
        savedAt.insert(entry.oldPath, entry.file);
    QStringList kept;
    bool reRead = false;
    for (const library::FileHandle& file : std::as_const(m_files)) {
        const auto saved = savedAt.constFind(file->FilePath());
        // Skipped when no entry matches, or when both lists hold the same object, which already
        // has the saved state.
        if (saved == savedAt.cend() || saved->get() == file.get())
            continue;
        if (file->Changed()) {
            // Its own edits win for now; its save will ask before it undoes the other one.
            m_savedElsewhere.insert(file.get());
            kept << file->FilePath();
            continue;
        }
        const std::unique_ptr<tags::TMP3> fresh =
            library::fileReader(file->options())((*saved)->FilePath());
        if (!fresh)
            continue; // unreadable now: the row keeps what it showed
        file->Assign(*fresh);
        // Cleared after Assign because the object now matches the disk.
        file->setChanged(false);
        reRead = true;
    }
    if (reRead)
        emit filesChanged();
    return kept;
}

// `from` and `to` are paired by index. Surplus entries of the longer list are ignored, and a
// repeated source path keeps its last target.
QStringList TListSession::followRelocated(const QStringList& from, const QStringList& to) {
    QHash<QString, QString> target;
    for (qsizetype i = 0; i < from.size() && i < to.size(); ++i)
        target.insert(from[i], to[i]);
    QStringList kept;
    bool moved = false;
    for (const library::FileHandle& file : std::as_const(m_files)) {
        const auto newPath = target.constFind(file->FilePath());
        if (newPath == target.cend())
            continue;
        if (file->Changed()) {
            kept << file->FilePath(); // its save would bring the old name back
            continue;
        }
        // Path, wanted folder and name are all set from the new path, so none of them differs from
        // where the file now is.
        file->setFilePath(*newPath);
        file->setNewFileDir(folderOf(*newPath));
        file->setFileName(QFileInfo(*newPath).completeBaseName());
        file->setChanged(false);
        moved = true;
    }
    if (moved)
        emit filesChanged();
    return kept;
}

QStringList TListSession::dropGone(const QStringList& paths) {
    const QSet<QString> gone(paths.begin(), paths.end());
    QList<library::FileHandle> leaving;
    QStringList kept;
    for (const library::FileHandle& file : std::as_const(m_files)) {
        if (!gone.contains(file->FilePath()))
            continue;
        if (file->Changed())
            kept << file->FilePath();
        else
            leaving << file;
    }
    // markPlaylistModified runs whenever an entry left, so a save can write the playlist without
    // it.
    if (!leaving.isEmpty()) {
        dropFromList(leaving);
        markPlaylistModified();
        emit stateChanged();
    }
    return kept;
}

bool TListSession::confirmStaleSave() {
    // Files in m_savedElsewhere that are no longer changed are not counted. With none counted, no
    // question is asked and the save goes on.
    const auto stale = std::count_if(m_files.cbegin(), m_files.cend(), [this](const auto& file) {
        return file->Changed() && m_savedElsewhere.contains(file.get());
    });
    return stale == 0 ||
           m_prompter.confirm(QStringLiteral("%1 file(s) were saved from the other list after "
                                             "you changed them here. Saving them here puts "
                                             "this list's values over that save. Save anyway?")
                                  .arg(stale));
}

} // namespace operations
