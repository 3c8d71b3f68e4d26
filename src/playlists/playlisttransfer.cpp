// Copying a playlist's files into one folder.
#include "playlisttransfer.h"

#include "tags/fileio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace playlists {

namespace {

// The copy loop reads at most 1 MiB at a time. This bounds memory use and sets how often progress
// and stop requests are seen.
constexpr qint64 kBlockSize = 1 << 20;

// The number goes before the last suffix only. "song.mp3" with 2 gives "song (2).mp3", "a.b.mp3"
// gives "a.b (2).mp3", and "README" with 1 gives "README (1)".
QString numberedName(const QString& fileName, int n) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    return info.completeBaseName() + QStringLiteral(" (%1)").arg(n) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

/// Copies through a hidden partial file in the target folder that is renamed at the end, so a
/// failed or stopped copy is removed and never looks like a finished one.
QString copyFile(const QString& source, const QString& target,
                 const std::function<bool()>& stopRequested,
                 const std::function<void(qint64)>& advance, bool& stopped) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return in.errorString();
    const QFileInfo targetInfo(target);
    // The partial file is a dot-prefixed name in the target's own folder. Keeping it on the same
    // file system lets the final rename be a move rather than a second copy.
    const QString partial = targetInfo.absolutePath() + QStringLiteral("/.") +
                            targetInfo.fileName() + QStringLiteral(".varlo-part");
    QFile out(partial);
    // NewOnly makes the open fail if a partial file of that name already exists. That copy is then
    // reported as failed and never writes over another file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return out.errorString();
    QString error;
    while (!in.atEnd()) {
        // The stop flag is set through the caller's reference, which is the report's stopped
        // field. The caller can therefore tell a stop from an ordinary failure whose reason is
        // "stopped".
        if (stopRequested && stopRequested()) {
            stopped = true;
            error = QStringLiteral("stopped");
            break;
        }
        const QByteArray block = in.read(kBlockSize);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            error = in.errorString();
            break;
        }
        if (out.write(block) != block.size()) {
            error = out.errorString();
            break;
        }
        // The progress callback is given only this block's size. The caller sums the sizes into a
        // running total.
        if (advance)
            advance(block.size());
    }
    // Flushing before close catches a write error from buffered data. Without it, a short file
    // could still be renamed into place.
    if (error.isEmpty() && !out.flush())
        error = out.errorString();
    out.close();
    // Only a copy with no error is moved onto the target name, and that move refuses to replace an
    // existing file.
    if (error.isEmpty())
        if (const tags::Status moved = tags::moveFileNoReplace(partial, target); !moved)
            error = moved.message();
    // The partial file is removed after every failed, stopped or refused copy. A non-empty return
    // is the reason and an empty one means success.
    if (!error.isEmpty())
        QFile::remove(partial);
    return error;
}

} // namespace

// True if at least one line failed. A stopped copy counts here, because its line is Failed.
bool TransferReport::anyFailed() const {
    return std::any_of(lines.cbegin(), lines.cend(), [](const TransferLine& line) {
        return line.outcome == TransferLine::Outcome::Failed;
    });
}

QString outcomeName(TransferLine::Outcome outcome) {
    switch (outcome) {
    case TransferLine::Outcome::Copied:
        return QStringLiteral("copied");
    case TransferLine::Outcome::Renamed:
        return QStringLiteral("renamed");
    case TransferLine::Outcome::Skipped:
        return QStringLiteral("skipped");
    case TransferLine::Outcome::Failed:
        return QStringLiteral("failed");
    }
    return {};
}

// When limits are on, only entries before the list's limit index are taken; otherwise the list's
// whole count is used. Entries whose file is not a regular file at this moment are left out, in
// list order.
QList<PlayListItemPtr> transferItems(TPlayList& list) {
    const int end =
        list.CalcLimitsEnabled
            ? list.FindLimitIndex(list.limitType, limitInBaseUnits(list.limitType, list.Limit))
            : list.Count();
    QList<PlayListItemPtr> items;
    for (int i = 0; i < end; ++i)
        if (QFileInfo(list.Items(i).FileName).isFile())
            items << list.item(i);
    return items;
}

// usedNames holds only names a copy was attempted under, so names of skipped files can be reused
// by later files. The first "a.mp3" is copied as is, and a second "a.mp3" becomes "a (1).mp3". The
// progress callback receives one running byte total across all files.
TransferReport transferFiles(const QList<PlayListItemPtr>& items, const QString& folder,
                             const std::function<bool()>& stopRequested,
                             const std::function<void(qint64)>& progress) {
    TransferReport report;
    QSet<QString> usedNames;
    qint64 copied = 0;
    const auto advance = [&](qint64 bytes) {
        copied += bytes;
        if (progress)
            progress(copied);
    };
    for (const PlayListItemPtr& item : items) {
        TransferLine line;
        line.source = item->FileName;
        const QString name = QFileInfo(item->FileName).fileName();
        QString targetName = name;
        // Only names from this transfer are probed here. A numbered name that already exists on
        // disk is caught by the exists check below and skipped.
        for (int n = 1; usedNames.contains(targetName); ++n)
            targetName = numberedName(name, n);
        line.target = QDir(folder).filePath(targetName);
        // Checked again here because items may come from callers other than transferItems, and a
        // file can disappear after it was listed.
        if (!QFileInfo(item->FileName).isFile()) {
            line.outcome = TransferLine::Outcome::Skipped;
            line.reason = QStringLiteral("not a regular file");
        } else if (QFileInfo::exists(line.target)) {
            line.outcome = TransferLine::Outcome::Skipped;
            line.reason = QStringLiteral("a file of that name is already there");
        } else {
            usedNames.insert(targetName);
            line.reason =
                copyFile(item->FileName, line.target, stopRequested, advance, report.stopped);
            // A non-empty reason means the copy failed. Otherwise the outcome is Renamed when a
            // number was added and Copied when it was not.
            line.outcome = !line.reason.isEmpty() ? TransferLine::Outcome::Failed
                           : targetName != name   ? TransferLine::Outcome::Renamed
                                                  : TransferLine::Outcome::Copied;
        }
        report.lines << line;
        // The stopped file's line is recorded first, so the report ends with a Failed line whose
        // reason is "stopped".
        if (report.stopped)
            break;
    }
    return report;
}

} // namespace playlists
