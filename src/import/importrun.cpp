/*
 * Turns the chosen sources into a sorted list without duplicates of files and, when keeping the
 * structure, folders, then handles each in order: its target is worked out, missing folders are
 * made, a clash with an existing file is settled through askConflict, and the file is copied. A
 * copy whose bytes are written is queued on the finisher and its report entry reserved at once;
 * collectFinished corrects that entry if finishing fails. Entries reach the done hook in report
 * order, held back at the first copy still being finished. m_createdTargets and m_createdFolders
 * remember what the run made, so dry runs act as if those files existed.
 */
#include "importrun.h"

#include "operations/restructure.h"
#include "tags/audiofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStorageInfo>

#include <sys/stat.h>

namespace importing {

using Outcome = ImportEntry::Outcome;

namespace {

bool statPath(const QString& path, struct stat& info) {
    return ::stat(QFile::encodeName(path).constData(), &info) == 0;
}

bool isRegularFile(const QString& path) {
    struct stat info {};
    return statPath(path, info) && S_ISREG(info.st_mode);
}

// Same device and inode: both paths name one file, through a hard link or a symlink.
bool sameInode(const QString& a, const QString& b) {
    struct stat first {
    }, second{};
    return statPath(a, first) && statPath(b, second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// Compares whole path components: /dest/a is inside /dest, /dest2 is not. Both paths must be
// cleaned absolute paths.
bool isInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Absolute, without . or .. or doubled slashes, so one path written two ways gives one string.
QString clean(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

ImportEntry problem(const QString& path, const QString& reason) {
    return {Outcome::Failed, path, {}, reason};
}

} // namespace

bool isImportedAudioFile(const QString& name) {
    static const QStringList kExtensions = {"mp3", "mp2", "mpa", "ogg", "wma"};
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The text after the last dot, in any case: Song.MP3 matches; a name without a dot, or ending
    // in one, does not.
    return dot >= 0 && kExtensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
}

int ImportReport::count(Outcome outcome) const {
    return int(std::count_if(entries.begin(), entries.end(),
                             [outcome](const ImportEntry& e) { return e.outcome == outcome; }));
}

TImportRun::TImportRun(ImportSettings settings, ImportCallbacks callbacks, TCopyIo* io)
    : m_settings(std::move(settings)), m_callbacks(std::move(callbacks)), m_copier(io) {
    // Cleaned once, since walk compares it as a string against cleaned paths.
    m_settings.destination = clean(m_settings.destination);
    m_copier.OnCopyProgress = [this](int percent) {
        if (m_callbacks.fileProgress)
            m_callbacks.fileProgress(percent);
    };
}

void TImportRun::walk(const QString& folder, QStringList& list,
                      QList<ImportEntry>& problems) const {
    const bool keep = m_settings.structure == ImportStructure::KeepStructure;
    QStringList found;
    // Symlinked folders are not entered (no loops, no files from elsewhere); the
    // destination is left out when it lies inside the source.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // Skips the destination and all below it, so a destination inside a source is not imported
        // into itself.
        if (isInside(path, m_settings.destination))
            continue;
        if (info.isDir()) {
            // Keeping the structure lists real folders too, so empty ones are still recreated.
            if (keep && !info.isSymLink())
                found << path;
            continue;
        }
        // Without keeping the structure only audio files are taken; keeping it, every file is.
        if (!keep && !isImportedAudioFile(info.fileName()))
            continue;
        // Follows symlinks: a link to a file is imported, while dangling links and special files,
        // listed through QDir::System, become problems.
        if (isRegularFile(path))
            found << path;
        else
            problems << problem(path, QStringLiteral("not a regular file"));
    }
    // A folder's path is a prefix of its contents' paths, so after sorting each folder comes
    // before what it holds and is created first.
    found.sort();
    list << found;
}

QStringList TImportRun::workList(QList<ImportEntry>& problems) const {
    QStringList candidates;
    for (const QString& source : m_settings.sources) {
        const QString path = clean(source);
        const QFileInfo info(path);
        if (info.isDir()) {
            if (m_settings.structure == ImportStructure::KeepStructure)
                candidates << path;
            walk(path, candidates, problems);
        } else if (!info.exists()) {
            problems << problem(path, QStringLiteral("does not exist"));
        } else if (!isRegularFile(path)) {
            problems << problem(path, QStringLiteral("not a regular file"));
        } else {
            candidates << path;
        }
    }
    QStringList list;
    QSet<QString> seen;
    // Keeps the first occurrence, so a file chosen directly and through its folder is imported
    // once, in its first place.
    for (const QString& path : candidates)
        if (!seen.contains(path)) {
            seen.insert(path);
            list << path;
        }
    return list;
}

QString TImportRun::relativeFolder(const QString& source, bool isFolder) const {
    switch (m_settings.structure) {
    case ImportStructure::Flat:
        return {};
    case ImportStructure::KeepStructure: {
        const QString folder = isFolder ? source : QFileInfo(source).absolutePath();
        QString mount = QStorageInfo(folder).rootPath();
        if (!mount.endsWith(QLatin1Char('/')))
            mount += QLatin1Char('/');
        // The folder below its mount point: /media/cd/Album under /media/cd gives Album; with
        // mount point / the chopped mount is empty, so /home/u/Music gives home/u/Music; the mount
        // point itself gives an empty string, meaning the destination.
        return isInside(folder, mount.chopped(1)) ? folder.mid(mount.size()) : QString();
    }
    case ImportStructure::Template: {
        tags::TMP3 file;
        file.setFilePath(source);
        file.LoadFromFile();
        operations::RestructureOptions options;
        options.forImport = true;
        options.stopOnEmpty = true;
        options.versionValues = m_settings.versionValues;
        QString folder;
        // When the template yields no path the file goes straight into the destination.
        if (!operations::BuildRestructurePath(file, m_settings.templateText, options, folder))
            return {};
        return folder;
    }
    }
    return {};
}

TImportRun::Target TImportRun::targetOf(const QString& source, bool isFolder) const {
    QString folder = m_settings.destination;
    const QString relative = relativeFolder(source, isFolder);
    if (!relative.isEmpty())
        folder = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    // Destination /dest, relative Album and source x/01.mp3 give folder /dest/Album and path
    // /dest/Album/01.mp3; a folder's path is the folder.
    return {folder, isFolder ? folder : folder + QLatin1Char('/') + QFileInfo(source).fileName()};
}

bool TImportRun::ensureFolder(const QString& folder, ImportReport& report) {
    if (QFileInfo(folder).isDir() || m_createdFolders.contains(folder))
        return true;
    // Report each new folder level, outermost first.
    QStringList missing;
    // Climbs to the first level that exists or this run made, prepending each: /dest existing and
    // /dest/A/B asked gives /dest/A, then /dest/A/B.
    for (QString level = folder;
         !level.isEmpty() && !QFileInfo(level).exists() && !m_createdFolders.contains(level);
         level = QFileInfo(level).path())
        missing.prepend(level);
    for (const QString& level : missing) {
        ImportEntry entry{Outcome::Created, {}, level, {}};
        // A dry run creates nothing but still records the level, so later files see it as made and
        // it is reported once.
        if (!m_settings.dryRun && !QDir().mkdir(level)) {
            record(report,
                   {Outcome::Failed, {}, level, QStringLiteral("cannot create the folder")});
            // Deeper levels are not tried once one fails.
            return false;
        }
        m_createdFolders << level;
        record(report, entry);
    }
    return true;
}

std::optional<ConflictAnswer> TImportRun::settleConflict(const QString& source,
                                                         const QString& target) {
    // Asks only while no sticky answer is held; without a hook every conflict is skipped.
    if (!m_answerSticks)
        m_lastAnswer = m_callbacks.askConflict ? m_callbacks.askConflict({source, target})
                                               : ConflictAnswer::Skip;
    // OverwriteAll and SkipAll answer every later conflict of this run; Overwrite and Skip ask
    // again next time.
    m_answerSticks =
        m_lastAnswer == ConflictAnswer::OverwriteAll || m_lastAnswer == ConflictAnswer::SkipAll;
    return m_lastAnswer;
}

std::optional<ImportEntry> TImportRun::copy(const QString& source, const QString& target,
                                            bool replace) {
    const Outcome success = replace ? Outcome::Replaced : Outcome::Copied;
    // A dry run only remembers the target, so a later file aiming at it is skipped as copied by
    // this import.
    if (m_settings.dryRun) {
        m_createdTargets.insert(target);
        return ImportEntry{success, source, target, {}};
    }
    QString error;
    TPendingCopy pending;
    switch (m_copier.Start(source, target, replace, m_stop, error, pending)) {
    case CopyResult::Copied: {
        // Its entry keeps its place in the report; the finisher fills it in.
        const int slot = int(m_report.entries.size());
        m_report.entries << ImportEntry{success, source, target, {}};
        m_createdTargets.insert(target);
        m_queuedTargets.insert(target);
        m_queuedSlots.insert(slot);
        // May block while the finisher holds its full depth of copies.
        m_finisher.queue(std::move(pending), slot);
        return std::nullopt;
    }
    case CopyResult::Stopped:
        return ImportEntry{Outcome::Skipped, source, target, QStringLiteral("stopped")};
    case CopyResult::TargetExists:
        return ImportEntry{Outcome::Skipped, source, target, QStringLiteral("exists")};
    case CopyResult::Failed:
        break;
    }
    return ImportEntry{Outcome::Failed, source, target, error};
}

std::optional<ImportEntry> TImportRun::importFile(const QString& source, const Target& target) {
    const QString& to = target.path;
    if (m_queuedTargets.contains(to))
        collectFinished(m_report, true); // whether that copy landed decides what this one does
    // A dangling symlink counts as present although QFileInfo::exists, which follows links, misses
    // it.
    const bool exists = QFileInfo::exists(to) || QFileInfo(to).isSymLink();
    if (!exists && !m_createdTargets.contains(to))
        return copy(source, to, false);
    // A file imported onto itself, such as one from inside the destination, is skipped, not
    // offered as a conflict.
    if (sameInode(source, to))
        return ImportEntry{Outcome::Skipped, source, {}, QStringLiteral("already in place")};
    // Files of this run never replace one another (flat imports of CD1/01.mp3 and CD2/01.mp3).
    if (m_createdTargets.contains(to))
        return ImportEntry{Outcome::Skipped, source, to,
                           QStringLiteral("exists (copied by this import)")};
    switch (*settleConflict(source, to)) {
    case ConflictAnswer::Overwrite:
    case ConflictAnswer::OverwriteAll:
        return copy(source, to, true);
    case ConflictAnswer::Abort:
        // Ends the loop in run after this entry and stops any copy in progress.
        m_stop = true;
        return ImportEntry{Outcome::Skipped, source, to, QStringLiteral("aborted")};
    case ConflictAnswer::Skip:
    case ConflictAnswer::SkipAll:
        break;
    }
    return ImportEntry{Outcome::Skipped, source, to, QStringLiteral("exists")};
}

void TImportRun::record(ImportReport& report, const ImportEntry& entry) {
    report.entries << entry;
    announce(report);
}

void TImportRun::announce(const ImportReport& report) {
    // Entries are told in report order: none passes a copy still being finished.
    const qsizetype end = m_queuedSlots.empty() ? report.entries.size() : *m_queuedSlots.begin();
    for (; m_announced < end; ++m_announced)
        if (m_callbacks.done)
            m_callbacks.done(report.entries[m_announced]);
}

void TImportRun::collectFinished(ImportReport& report, bool all) {
    for (TCopyFinisher::Finished& finished : m_finisher.take(all)) {
        ImportEntry& entry = report.entries[finished.slot];
        m_queuedTargets.remove(entry.to);
        m_queuedSlots.erase(finished.slot);
        if (finished.result != CopyResult::Copied) {
            // Frees the name so a later file may still take it.
            m_createdTargets.remove(entry.to);
            entry.outcome =
                finished.result == CopyResult::TargetExists ? Outcome::Skipped : Outcome::Failed;
            entry.reason = finished.result == CopyResult::TargetExists ? QStringLiteral("exists")
                                                                       : finished.error;
        }
    }
    announce(report);
}

ImportReport TImportRun::run() {
    m_report = {};
    m_announced = 0;
    QList<ImportEntry> problems;
    const QStringList list = workList(problems);
    for (const ImportEntry& entry : problems)
        record(m_report, entry);
    // Ends early once m_stop is set, by an Abort answer or requestStop.
    for (qsizetype i = 0; i < list.size() && !m_stop; ++i) {
        const QString& source = list[i];
        const bool isFolder = QFileInfo(source).isDir();
        const Target target = targetOf(source, isFolder);
        if (m_callbacks.started)
            m_callbacks.started(int(i), int(list.size()), source, target.path);
        const bool folderReady = ensureFolder(target.folder, m_report);
        // A folder only needs its target folder made; its only entries are the Created ones.
        if (isFolder)
            continue;
        const std::optional<ImportEntry> entry =
            folderReady ? importFile(source, target)
                        : ImportEntry{Outcome::Failed, source, target.path,
                                      QStringLiteral("its folder cannot be created")};
        if (entry)
            record(m_report, *entry);
        // Takes whatever finished without waiting, so done reaches the front end while copying
        // goes on.
        collectFinished(m_report, false);
    }
    // Waits for every queued copy before the report is final.
    collectFinished(m_report, true);
    m_report.aborted = m_stop;
    // Leaves m_report empty for the next run.
    return std::exchange(m_report, {});
}

} // namespace importing
