#pragma once

#include "library/folderwalk.h"
#include "library/rawfolder.h"

#include <QStringList>
#include <QTextStream>

namespace cli {

/// Exit codes shared by every command.
enum ExitCode { Ok = 0, SomeFailed = 1, UsageError = 2 };

/// Output streams of one run, so tests and callers can capture them.
struct Io {
    QTextStream& out;
    QTextStream& err;
};

/// Expands folders into the supported audio files below them, recursively and sorted by
/// path; files are taken as given. Names below the folders that cannot be opened because
/// they are not valid UTF-8 come back in unusableNames.
library::AudioFileListing collectAudioFiles(const QStringList& paths);

/// Prints each message of a walk's unusableNames on `err`; true when there was one, which
/// makes the command's exit status 1 (a listing that leaves files out is not complete).
bool reportUnusableNames(const QStringList& messages, QTextStream& err);

/// Paths in text output go through library::escapedPath(), so a name holding a line break or
/// a tab stays on its one line; JSON output escapes by its own rules.
using library::escapedPath;

/// Reads the value of --tag-mode at args[i + 1]; false (with a message) when it is not 1-3.
bool takeTagMode(const QStringList& args, int& i, int& tagMode, const QString& command,
                 QTextStream& err);

int runShow(const QStringList& args, Io io);
int runSet(const QStringList& args, Io io);
int runCacheText(const QStringList& args, Io io);
int runFrames(const QStringList& args, Io io);
int runList(const QStringList& args, Io io);
int runLng(const QStringList& args, Io io);
int runRename(const QStringList& args, Io io);
int runRestructure(const QStringList& args, Io io);
int runGenerate(const QStringList& args, Io io);
int runExtract(const QStringList& args, Io io);
int runLookup(const QStringList& args, Io io);
int runUpdateCheck(const QStringList& args, Io io);
int runSearch(const QStringList& args, Io io);
int runDuplicates(const QStringList& args, Io io);
int runFixNames(const QStringList& args, Io io);
int runExport(const QStringList& args, Io io);
int runImport(const QStringList& args, Io io);
int runEdit(const QStringList& args, Io io);
/// edit --editor id3v1|id3v2|ogg|wma: one format's editor.
int runFormatEdit(const QStringList& args, Io io);
int runPicture(const QStringList& args, Io io);
int runAutoCorrect(const QStringList& args, Io io);
int runPlaylist(const QStringList& args, Io io);
int runTemplates(const QStringList& args, Io io);
int runReplace(const QStringList& args, Io io);
int runSummary(const QStringList& args, Io io);
int runPlugIns(const QStringList& args, Io io);
int runPlugInRun(const QStringList& args, Io io);
int runAssoc(const QStringList& args, Io io);

} // namespace cli
