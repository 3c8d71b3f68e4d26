// varlo-cli fix-names: renames files and folders whose names are not valid UTF-8.
#include "command.h"

#include "library/namerepair.h"

#include <QFileInfo>

namespace cli {

namespace {

struct FixNamesOptions {
    library::NameRepairOptions repair;
    QStringList folders;
};

// Arguments are read in order, and a later --from replaces an earlier one. A --from with no
// following value fails the earlier test and is then reported as an unknown option by the dash
// check.
bool parseFixNamesOptions(const QStringList& args, FixNamesOptions& options, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--dry-run")) {
            options.repair.dryRun = true;
        } else if (arg == QLatin1String("--from") && i + 1 < args.size()) {
            options.repair.encoding = args[++i];
            if (!library::isKnownEncoding(options.repair.encoding)) {
                err << "varlo-cli fix-names: unknown encoding " << options.repair.encoding << "\n";
                return false;
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            err << "varlo-cli fix-names: unknown option " << arg << "\n";
            return false;
        } else {
            options.folders << arg;
        }
    }
    // At least one folder is needed, but a --dry-run or --from given alone is still a usage error.
    if (options.folders.isEmpty()) {
        err << "usage: varlo-cli fix-names [--from ENCODING] [--dry-run] FOLDER...\n";
        return false;
    }
    return true;
}

} // namespace

int runFixNames(const QStringList& args, Io io) {
    FixNamesOptions options;
    if (!parseFixNamesOptions(args, options, io.err))
        return UsageError;
    bool anyFailed = false;
    for (const QString& folder : options.folders) {
        // A path that is missing or is not a folder is reported and counted as a failure, and the
        // remaining folders are still repaired.
        if (!QFileInfo(folder).isDir()) {
            io.err << escapedPath(folder) << ": not a folder\n";
            anyFailed = true;
            continue;
        }
        const library::NameRepairReport report = library::repairNames(folder, options.repair);
        // Renamed lines and notes go to stdout and failures to stderr. A failure in any one folder
        // makes the whole run return SomeFailed.
        for (const QString& line : report.renamed)
            io.out << line << "\n";
        for (const QString& note : report.notes)
            io.out << "note: " << note << "\n";
        for (const QString& failure : report.failed)
            io.err << failure << "\n";
        anyFailed |= !report.failed.isEmpty();
    }
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
