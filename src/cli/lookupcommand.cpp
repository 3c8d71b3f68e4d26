// varlo-cli lookup: album data from a tag database server, saved as `set` saves.
#include "clisave.h"
#include "command.h"

#include "online/tagdb.h"
#include "online/tagdbapply.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

using online::LookupFileReport;

// Options for one lookup run. settings gets the server and the network timeout. paths holds the
// FILE arguments exactly as given; runLookup expands them later through collectAudioFiles.
struct LookupArgs {
    online::TagDBSettings settings;
    bool dryRun = false;
    bool json = false;
    QStringList paths;
};

// Options and files may come in any order. A value option given as the last argument has no value,
// so it falls into the unknown-option branch and is refused. The function returns true only when a
// server was named and at least one path remains. For example, "--timeout 5x" fails toInt and is
// refused, and so is "--timeout -1".
bool parseLookupArgs(const QStringList& args, LookupArgs& parsed, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--server") && i + 1 < args.size()) {
            parsed.settings.server = args[++i];
        } else if (arg == QLatin1String("--timeout") && i + 1 < args.size()) {
            bool ok = false;
            // The parsed number is stored before it is checked. A failed conversion stores 0 with
            // ok false, so the check below must test ok and not only the sign.
            parsed.settings.network.timeoutSeconds = args[++i].toInt(&ok);
            if (!ok || parsed.settings.network.timeoutSeconds < 0) {
                err << "varlo-cli lookup: --timeout takes a number of seconds\n";
                return false;
            }
        } else if (arg == QLatin1String("--dry-run")) {
            parsed.dryRun = true;
        } else if (arg == QLatin1String("--json")) {
            parsed.json = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            err << "varlo-cli lookup: unknown option " << arg << "\n";
            return false;
        } else {
            parsed.paths << arg;
        }
    }
    // Both the server and at least one file are required. When either is missing, no specific
    // error is printed, only the usage line.
    if (!parsed.settings.server.isEmpty() && !parsed.paths.isEmpty())
        return true;
    err << "usage: varlo-cli lookup --server URL [--timeout S] [--dry-run] [--json] FILE...\n";
    return false;
}

/// A script is never asked: it goes on after "too many results".
struct ScriptPrompter : online::LookupPrompter {
    // Always returns true, so a query with too many results goes on without asking anyone.
    // databaseUnavailable deliberately does nothing, so a script never waits for input.
    bool continueAfterTooManyResults(const QString&) override { return true; }
    void databaseUnavailable() override {}
};

// Turns a report into the text after "path: ". Changed joins every field=value pair with "; ", so
// two changes A=a and B=b print as "A=a; B=b". The empty return after the switch is reached only
// for a value outside the listed results.
QString resultLine(const LookupFileReport& report) {
    switch (report.result) {
    case LookupFileReport::Changed: {
        QStringList changes;
        for (const auto& [field, value] : report.changes)
            changes << field + QLatin1Char('=') + value;
        return changes.join(QLatin1String("; "));
    }
    case LookupFileReport::Unchanged:
        return QStringLiteral("unchanged");
    case LookupFileReport::Ambiguous:
        return QStringLiteral("no unambiguous match (%1 candidates)").arg(report.candidates);
    case LookupFileReport::TooMany:
        return QStringLiteral("too many results");
    case LookupFileReport::Unavailable:
        return QStringLiteral("database not available");
    case LookupFileReport::Skipped:
        return QStringLiteral("skipped");
    case LookupFileReport::Failed:
        return QStringLiteral("lookup failed: ") + report.error;
    case LookupFileReport::NotSent:
        return QStringLiteral("not enough tags");
    }
    return {};
}

// Only Failed, Skipped and Unavailable count toward the SomeFailed exit code. Ambiguous, TooMany
// and NotSent are reported but do not fail the run.
bool isFailure(LookupFileReport::Result result) {
    return result == LookupFileReport::Failed || result == LookupFileReport::Skipped ||
           result == LookupFileReport::Unavailable;
}

// Every key is always written, even when empty, so JSON consumers see the same shape for every
// file. changes becomes an object keyed by field name.
QJsonObject reportJson(const LookupFileReport& report) {
    QJsonObject changes;
    for (const auto& [field, value] : report.changes)
        changes.insert(field, value);
    return {{"path", report.path},
            {"result", online::lookupResultName(report.result)},
            {"candidates", report.candidates},
            {"changes", changes},
            {"error", report.error}};
}

/// One file of the command line: its object (none when it cannot be read) and why not.
struct LoadedFile {
    library::FileHandle file;
    QString error;
};

// Loads one file. The new-file folder is set to the file's own absolute folder with a trailing
// '/'. When loading fails, the handle is dropped and only the status message is kept, so later
// steps can test file for null.
LoadedFile loadFile(const QString& path) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(path);
    file->setNewFileDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    if (const tags::Status status = file->LoadFromFile(); !status)
        return {nullptr, status.message()};
    return {file, {}};
}

/// Asks the server about every file that could be read.
QList<online::LookupOutcome> lookUp(const online::TagDBSettings& settings,
                                    const QList<LoadedFile>& files) {
    // queries stays index-aligned with files: an unreadable file still gets a default LookupQuery,
    // so outcome i belongs to file i.
    QList<online::LookupQuery> queries;
    for (const LoadedFile& loaded : files)
        queries << (loaded.file ? online::lookupQueryFor(*loaded.file) : online::LookupQuery());
    online::TTagDB tagdb(settings);
    // Blocks in a local event loop until TTagDB emits finished. Its outcomes are then returned in
    // query order.
    QEventLoop loop;
    QObject::connect(&tagdb, &online::TTagDB::finished, &loop, &QEventLoop::quit);
    tagdb.start(queries);
    loop.exec();
    return tagdb.outcomes();
}

} // namespace

// Runs in this order: parse the options, expand the paths, load every file, send one batch of
// queries, apply the answers, save changed files unless --dry-run, then report each file.
int runLookup(const QStringList& args, Io io) {
    LookupArgs parsed;
    if (!parseLookupArgs(args, parsed, io.err))
        return UsageError;
    const library::AudioFileListing listing = collectAudioFiles(parsed.paths);
    const QStringList& paths = listing.files;
    QList<LoadedFile> files;
    for (const QString& path : paths)
        files << loadFile(path);
    const QList<online::LookupOutcome> outcomes = lookUp(parsed.settings, files);
    QList<online::LookupItem> items;
    for (int i = 0; i < files.size(); ++i)
        items << online::LookupItem{files[i].file, paths[i], outcomes.value(i)};
    // The undo list is local, so any undo entries recorded by applyLookup are discarded when the
    // command returns.
    operations::TUndoList undo;
    ScriptPrompter prompter;
    QList<LookupFileReport> reports = online::applyLookup(undo, items, prompter);
    bool anyFailed = reportUnusableNames(listing.unusableNames, io.err);
    QJsonArray json;
    for (int i = 0; i < reports.size(); ++i) {
        LookupFileReport& report = reports[i];
        // For a file that could not be loaded, the load error replaces whatever applyLookup
        // reported for it.
        if (!files[i].file) {
            report.result = LookupFileReport::Failed;
            report.error = files[i].error;
        } else if (report.result == LookupFileReport::Changed && !parsed.dryRun) {
            anyFailed |= !saveFile(files[i].file, operations::DuplicatePolicy::Skip, io);
        }
        anyFailed |= isFailure(report.result);
        // In text mode a failure appears twice: once here on stderr and once in the normal line on
        // stdout.
        if (isFailure(report.result))
            io.err << escapedPath(report.path) << ": " << resultLine(report) << "\n";
        if (parsed.json)
            json.append(reportJson(report));
        else
            io.out << escapedPath(report.path) << ": " << resultLine(report) << "\n";
    }
    // In JSON mode, one indented array covering all files is printed after the loop.
    if (parsed.json)
        io.out << QJsonDocument(json).toJson(QJsonDocument::Indented);
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
