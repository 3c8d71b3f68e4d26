#pragma once

#include "filecopier.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <optional>
#include <set>

namespace importing {

/// Where below the destination the files go.
enum class ImportStructure {
    Flat,          ///< every file directly into the destination
    KeepStructure, ///< the source's folders below its mount point are recreated
    Template       ///< folders from a restructure template ("#Art\#Alb")
};

/// What an import is asked to do.
struct ImportSettings {
    QStringList sources; ///< checked files and folders, in order
    QString destination;
    ImportStructure structure = ImportStructure::Flat;
    QString templateText;
    bool versionValues = false;
    bool dryRun = false;
};

/// The answers to a file that is already there.
enum class ConflictAnswer { Overwrite, Skip, OverwriteAll, SkipAll, Abort };

/// What the conflict question shows: both files with size and date.
struct ConflictQuestion {
    QString source;
    QString target;
};

/// What happened to one entry.
struct ImportEntry {
    enum class Outcome { Copied, Replaced, Skipped, Failed, Created };
    Outcome outcome = Outcome::Copied;
    QString from;
    QString to;
    QString reason; ///< why it was skipped or failed
};

/// The result of a run: every entry, and whether it was aborted.
struct ImportReport {
    QList<ImportEntry> entries;
    bool aborted = false;
    int count(ImportEntry::Outcome outcome) const;
};

/// The hooks a front end gives the run. All are called on the run's thread.
struct ImportCallbacks {
    /// Entry `index` of `count` starts.
    std::function<void(int index, int count, const QString& from, const QString& to)> started;
    std::function<void(int percent)> fileProgress;
    std::function<void(const ImportEntry& entry)> done;
    /// A target exists; without this hook conflicts are skipped.
    std::function<ConflictAnswer(const ConflictQuestion& question)> askConflict;
};

/// The audio files an import takes from a folder: their extensions in any case.
bool isImportedAudioFile(const QString& name);

/// One import: builds the work list from the sources (folders walked in path order without
/// following symlinked folders or entering the destination, duplicates dropped), works out
/// each target, settles conflicts and copies. Runs synchronously on the calling thread;
/// requestStop() may be called from any thread.
class TImportRun {
public:
    TImportRun(ImportSettings settings, ImportCallbacks callbacks, TCopyIo* io = nullptr);

    ImportReport run();
    void requestStop() { m_stop = true; }

    /// The work list: files (and, keeping the structure, folders) to import, each once.
    QStringList workList(QList<ImportEntry>& problems) const;

private:
    struct Target {
        QString folder;
        QString path;
    };
    Target targetOf(const QString& source, bool isFolder) const;
    QString relativeFolder(const QString& source, bool isFolder) const;
    /// The entry of `source`, or none when its copy was queued to be finished.
    std::optional<ImportEntry> importFile(const QString& source, const Target& target);
    std::optional<ImportEntry> copy(const QString& source, const QString& target, bool replace);
    /// Puts the copies finished so far (with `all`, every queued one) into their report slots.
    void collectFinished(ImportReport& report, bool all);
    void record(ImportReport& report, const ImportEntry& entry);
    /// Gives the done hook every entry up to the first copy still being finished.
    void announce(const ImportReport& report);
    bool ensureFolder(const QString& folder, ImportReport& report);
    std::optional<ConflictAnswer> settleConflict(const QString& source, const QString& target);
    void walk(const QString& folder, QStringList& list, QList<ImportEntry>& problems) const;

    ImportSettings m_settings;
    ImportCallbacks m_callbacks;
    TFileCopy m_copier;
    TCopyFinisher m_finisher;
    /// Copies queued to be finished: their targets and their report slots.
    QSet<QString> m_queuedTargets;
    std::set<qsizetype> m_queuedSlots;
    qsizetype m_announced = 0; ///< entries given to the done hook so far
    ImportReport m_report;     ///< the report of the run in progress
    std::atomic_bool m_stop = false;
    ConflictAnswer m_lastAnswer = ConflictAnswer::Skip;
    bool m_answerSticks = false;
    QStringList m_createdFolders;
    QSet<QString> m_createdTargets;
};

} // namespace importing
