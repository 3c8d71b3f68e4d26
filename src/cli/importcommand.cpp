// varlo-cli import: copies audio files into a library folder.
#include "command.h"

#include "import/importrun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

using importing::ImportEntry;
using Outcome = ImportEntry::Outcome;

const char kImportUsage[] =
    "usage: varlo-cli import --to DIR [--template T | --keep-structure]\n"
    "         [--on-conflict skip|replace] [--dry-run] [--json] SOURCE...\n";

// replace becomes the answer to every conflict in runImport. json replaces the per-entry lines
// with one JSON report at the end.
struct ImportArgs {
    importing::ImportSettings settings;
    bool replace = false;
    bool json = false;
};

// Always returns false, so parsers can return it directly.
bool usageError(QTextStream& err, const QString& message) {
    err << "varlo-cli import: " << message << "\n" << kImportUsage;
    return false;
}

// Takes the next argument as the value and advances i. At the end of the list it fails, naming the
// option.
bool takeValue(const QStringList& args, int& i, QString& value, QTextStream& err) {
    if (i + 1 >= args.size())
        return usageError(err, args[i] + QStringLiteral(" needs a value"));
    value = args[++i];
    return true;
}

bool parseOption(const QStringList& args, int& i, ImportArgs& parsed, QTextStream& err) {
    const QString& arg = args[i];
    importing::ImportSettings& settings = parsed.settings;
    if (arg == QLatin1String("--to"))
        return takeValue(args, i, settings.destination, err);
    if (arg == QLatin1String("--template")) {
        // --template and --keep-structure exclude each other because each requires the structure
        // still to be Flat. Giving either one twice fails the same way.
        if (settings.structure != importing::ImportStructure::Flat)
            return usageError(err, QStringLiteral("choose --template or --keep-structure"));
        settings.structure = importing::ImportStructure::Template;
        if (!takeValue(args, i, settings.templateText, err))
            return false;
        // Template folders must be separated by backslashes, so any "/" in the template is
        // rejected.
        if (settings.templateText.contains(QLatin1Char('/')))
            return usageError(err, QStringLiteral("template folders are separated by \"\\\", "
                                                  "not \"/\""));
        return true;
    }
    if (arg == QLatin1String("--keep-structure")) {
        if (settings.structure != importing::ImportStructure::Flat)
            return usageError(err, QStringLiteral("choose --template or --keep-structure"));
        settings.structure = importing::ImportStructure::KeepStructure;
        return true;
    }
    if (arg == QLatin1String("--on-conflict")) {
        QString policy;
        if (!takeValue(args, i, policy, err))
            return false;
        if (policy != QLatin1String("skip") && policy != QLatin1String("replace"))
            return usageError(err, QStringLiteral("--on-conflict takes skip or replace"));
        // Only skip and replace are accepted, and the last --on-conflict given wins.
        parsed.replace = policy == QLatin1String("replace");
        return true;
    }
    if (arg == QLatin1String("--dry-run")) {
        settings.dryRun = true;
        return true;
    }
    if (arg == QLatin1String("--json")) {
        parsed.json = true;
        return true;
    }
    return usageError(err, QStringLiteral("unknown option %1").arg(arg));
}

bool parseArguments(const QStringList& args, ImportArgs& parsed, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        // Anything not starting with "--" is a source, so an argument with a single dash is taken
        // as a source path.
        if (!args[i].startsWith(QLatin1String("--")))
            parsed.settings.sources << args[i];
        else if (!parseOption(args, i, parsed, err))
            return false;
    }
    if (parsed.settings.destination.isEmpty())
        return usageError(err, QStringLiteral("--to is required"));
    if (parsed.settings.sources.isEmpty())
        return usageError(err, QStringLiteral("no sources given"));
    return true;
}

QString entryLine(const ImportEntry& entry, bool dryRun) {
    const QString would = dryRun ? QStringLiteral("would ") : QString();
    const QString arrow = entry.from + QStringLiteral(" -> ") + entry.to;
    switch (entry.outcome) {
    case Outcome::Copied:
        return (dryRun ? would + QStringLiteral("copy ") : QStringLiteral("copied ")) + arrow;
    case Outcome::Replaced:
        return (dryRun ? would + QStringLiteral("replace ") : QStringLiteral("replaced ")) + arrow;
    case Outcome::Created:
        return (dryRun ? would + QStringLiteral("create ") : QStringLiteral("created ")) + entry.to;
    case Outcome::Skipped:
        return (dryRun ? would + QStringLiteral("skip ") : QStringLiteral("skipped ")) +
               (entry.to.isEmpty() ? entry.from : arrow) + QStringLiteral(": ") + entry.reason;
    // Failed, and any outcome the switch does not return for, reaches the failed line below.
    case Outcome::Failed:
        break;
    }
    return QStringLiteral("failed ") + (entry.to.isEmpty() ? entry.from : arrow) +
           QStringLiteral(": ") + entry.reason;
}

// Only non-empty paths are written. The reason goes under "reason" for skipped entries and under
// "error" for failed ones.
QJsonObject entryJson(const ImportEntry& entry) {
    QJsonObject object;
    if (!entry.from.isEmpty())
        object.insert(QStringLiteral("from"), entry.from);
    if (!entry.to.isEmpty())
        object.insert(QStringLiteral("to"), entry.to);
    if (entry.outcome == Outcome::Skipped)
        object.insert(QStringLiteral("reason"), entry.reason);
    if (entry.outcome == Outcome::Failed)
        object.insert(QStringLiteral("error"), entry.reason);
    return object;
}

// Each outcome gets its array even when it is empty, so all five keys are always present. Within a
// group, entries keep the report's order.
QByteArray reportJson(const importing::ImportReport& report) {
    const std::pair<Outcome, const char*> groups[] = {{Outcome::Copied, "copied"},
                                                      {Outcome::Replaced, "replaced"},
                                                      {Outcome::Skipped, "skipped"},
                                                      {Outcome::Failed, "failed"},
                                                      {Outcome::Created, "created"}};
    QJsonObject object;
    for (const auto& [outcome, name] : groups) {
        QJsonArray array;
        for (const ImportEntry& entry : report.entries)
            if (entry.outcome == outcome)
                array.append(entryJson(entry));
        object.insert(QLatin1String(name), array);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

int runImport(const QStringList& args, Io io) {
    ImportArgs parsed;
    if (!parseArguments(args, parsed, io.err))
        return UsageError;
    const bool dryRun = parsed.settings.dryRun;
    importing::ImportCallbacks callbacks;
    const bool replace = parsed.replace;
    // Every conflict gets the same all-answer, so the run never waits for a choice.
    callbacks.askConflict = [replace](const importing::ConflictQuestion&) {
        return replace ? importing::ConflictAnswer::OverwriteAll
                       : importing::ConflictAnswer::SkipAll;
    };
    const bool json = parsed.json;
    // Failures go to stderr even in JSON mode, naming the source or, if there is none, the
    // destination. Text mode also prints each entry to stdout as it finishes.
    callbacks.done = [&io, dryRun, json](const ImportEntry& entry) {
        if (entry.outcome == Outcome::Failed)
            io.err << (entry.from.isEmpty() ? entry.to : entry.from) << ": " << entry.reason
                   << "\n";
        if (!json)
            io.out << entryLine(entry, dryRun) << "\n";
    };
    importing::TImportRun run(parsed.settings, callbacks);
    const importing::ImportReport report = run.run();
    if (json)
        io.out << reportJson(report);
    else
        io.out << report.count(Outcome::Copied) << " copied, " << report.count(Outcome::Replaced)
               << " replaced, " << report.count(Outcome::Skipped) << " skipped, "
               << report.count(Outcome::Failed) << " failed\n";
    // Skipped entries do not count as failures; only failed ones give SomeFailed.
    return report.count(Outcome::Failed) > 0 ? SomeFailed : Ok;
}

} // namespace cli
