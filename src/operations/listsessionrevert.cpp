// Revert: listed files read afresh from disk, their unsaved changes dropped.
#include "listsession.h"
#include "listsessionbusy.h"

#include "tags/audiofile.h"

namespace operations {

namespace {

/// The object takes the state of its file on disk; its row and cache link stay.
tags::Status readAgain(tags::TMP3& file) {
    // Loads into a separate object, so a failed read leaves `file` untouched. The empty path given
    // here is replaced before loading.
    tags::TMP3 fresh(QString(), file.options());
    fresh.setFilePath(file.FilePath());
    if (const tags::Status status = fresh.LoadFromFile(); !status)
        return status;
    file.Assign(fresh);
    const QString path = file.FilePath();
    // The wanted folder becomes the file's own folder with its slash, e.g. "/m/a/b.mp3" gives
    // "/m/a/". A path without a slash gives an empty folder.
    file.setNewFileDir(path.left(path.lastIndexOf(QLatin1Char('/')) + 1));
    file.ID3v2().modified = false;
    file.setChanged(false);
    if (file.doUpdateListItem)
        file.doUpdateListItem(file);
    return tags::Status::success();
}

} // namespace

CommandReport TListSession::revert(const QList<library::FileHandle>& files) {
    if (m_busy || files.isEmpty())
        return {};
    // Asks only when at least one non-null file has changes to lose.
    const bool dropsChanges =
        std::any_of(files.begin(), files.end(), [](const auto& f) { return f && f->Changed(); });
    if (dropsChanges &&
        !m_prompter.confirm(
            QStringLiteral("Revert %1 file(s) to their state on disk? Their unsaved changes "
                           "are lost.")
                .arg(files.size())))
        return {};
    CommandReport report;
    QSet<const tags::TMP3*> reverted;
    {
        const BusyScope busy(*this);
        const std::unique_ptr<TProgress> progress =
            m_prompter.startProgress(QStringLiteral("Revert"), int(files.size()));
        const int total = int(files.size());
        // Null handles are skipped but still counted. A stop at the last step does not mark the
        // run stopped, since every file was already handled.
        for (int done = 0; done < total;) {
            if (const library::FileHandle& file = files[done]) {
                if (const tags::Status status = readAgain(*file); status) {
                    reverted.insert(file.get());
                    ++report.changed;
                } else {
                    report.errors.append({file->FilePath(), status.message()});
                }
            }
            ++done;
            if (!progress->step(done, total, QString()) && done < total) {
                report.stopped = true;
                break;
            }
        }
    }
    // Only reverted files lose their undo entries and their saved-elsewhere mark; files that
    // failed keep both.
    m_undo.forgetFiles(reverted);
    for (const tags::TMP3* file : std::as_const(reverted))
        m_savedElsewhere.remove(file);
    if (!report.errors.isEmpty()) {
        QStringList lines;
        for (const auto& [path, message] : std::as_const(report.errors))
            lines << path + QStringLiteral(": ") + message;
        m_prompter.showProblems(text(QStringLiteral("Warning")),
                                QStringLiteral("These files could not be read again:"), lines);
    }
    // Sent even when the run stopped or nothing was reverted.
    emit filesChanged();
    emit stateChanged();
    return report;
}

} // namespace operations
