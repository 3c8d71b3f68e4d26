// varlo-cli replace: find and replace text in file names and tags, as "Replace All" does.
#include "clisave.h"
#include "command.h"

#include "operations/findreplace.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// Parsed command line of replace. Fields start with all of them enabled until --field narrows
// them. haveFind and haveReplace record whether each option was given at all, because an empty
// replacement text is allowed.
struct ReplaceArgs {
    operations::FindOptions find;
    operations::FindFields fields = operations::FindFields().set();
    int tagMode = tags::TagOptions::Mixed;
    bool dryRun = false;
    bool json = false;
    bool haveFind = false;
    bool haveReplace = false;
    operations::DuplicatePolicy onConflict = operations::DuplicatePolicy::Skip;
    QStringList paths;
};

const char kUsage[] = "usage: varlo-cli replace [--field F[,F...]] --find TEXT --replace TEXT "
                      "[--case-sensitive] [--regex] [--tag-mode 1|2|3] [--dry-run] "
                      "[--on-conflict skip|rename|replace] [--json] PATH...\n";

// Clears every field, then enables each named one. For example, "Title, Artist" enables two
// fields, since names are trimmed. A repeated name sets the same field again. The first unknown
// name stops parsing and lists the known names.
bool takeFields(const QString& list, operations::FindFields& fields, QTextStream& err) {
    fields.reset();
    for (const QString& name : list.split(QLatin1Char(','))) {
        const std::optional<operations::FindField> field =
            operations::findFieldByName(name.trimmed());
        if (!field) {
            err << "varlo-cli replace: unknown field " << name
                << " (Filename, Title, Artist, Album, Comment)\n";
            return false;
        }
        fields.set(size_t(*field));
    }
    return true;
}

bool parseReplaceArgs(const QStringList& args, ReplaceArgs& parsed, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // An option that needs a value but is the last argument fails this check. It then falls to
        // the '-' branch and is reported as an unknown option.
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--find") && hasValue) {
            parsed.find.find = args[++i];
            parsed.haveFind = true;
        } else if (arg == QLatin1String("--replace") && hasValue) {
            parsed.find.replace = args[++i];
            parsed.haveReplace = true;
        } else if (arg == QLatin1String("--field") && hasValue) {
            if (!takeFields(args[++i], parsed.fields, err))
                return false;
        } else if (arg == QLatin1String("--case-sensitive")) {
            parsed.find.caseSensitive = true;
        } else if (arg == QLatin1String("--regex")) {
            parsed.find.regex = true;
        } else if (arg == QLatin1String("--dry-run")) {
            parsed.dryRun = true;
        } else if (arg == QLatin1String("--json")) {
            parsed.json = true;
        } else if (arg == QLatin1String("--tag-mode")) {
            if (!takeTagMode(args, i, parsed.tagMode, QStringLiteral("replace"), err))
                return false;
        } else if (arg == QLatin1String("--on-conflict")) {
            if (!takeConflictPolicy(args, i, parsed.onConflict, QStringLiteral("replace"), err))
                return false;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            err << "varlo-cli replace: unknown option " << arg << "\n";
            return false;
        } else {
            parsed.paths << arg;
        }
    }
    // An empty --find is rejected, while an empty --replace is accepted, so matches can be
    // replaced by nothing.
    if (parsed.haveFind && parsed.find.find.isEmpty()) {
        err << "varlo-cli replace: --find needs a text to look for\n";
        return false;
    }
    // --find, --replace and at least one path must all be present; otherwise the usage text is
    // printed.
    if (parsed.haveFind && parsed.haveReplace && !parsed.paths.isEmpty())
        return true;
    err << kUsage;
    return false;
}

/// A value on its output line: line breaks and tabs shown as spaces.
QString onOneLine(QString value) {
    for (const QChar c : {QChar('\r'), QChar('\n'), QChar('\t')})
        value.replace(c, QLatin1Char(' '));
    return value;
}

// Rebuilds the path the file has after a possible rename: new folder, name, and a dot plus
// extension only when there is an extension. For example, "/music/" + "Song" + ".mp3" gives
// "/music/Song.mp3".
QString targetPath(tags::TMP3& file) {
    const QString extension = file.Extension();
    return file.NewFileDir() + file.FileName() +
           (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

// JSON entry for one changed file: each changed field keyed by its name with old and new value,
// plus the replacement count.
QJsonObject fileJson(const QString& path, const QString& newPath,
                     const operations::FileReplacement& plan) {
    QJsonObject fields;
    for (const operations::FieldChange& change : plan.changes)
        fields[operations::findFieldName(change.field)] =
            QJsonObject{{"old", change.before}, {"new", change.after}};
    return {{"path", path}, {"newPath", newPath}, {"fields", fields}, {"count", plan.count}};
}

// A rename gets its own "->" line only when the path really changes. Tag changes are joined on a
// single line, with Filename left out because the rename line already shows it.
void printChanges(const QString& path, const QString& newPath,
                  const operations::FileReplacement& plan, QTextStream& out) {
    if (newPath != path)
        out << escapedPath(path) << " -> " << escapedPath(newPath) << "\n";
    QStringList tagChanges;
    for (const operations::FieldChange& change : plan.changes)
        if (change.field != operations::FindField::Filename)
            tagChanges << operations::findFieldName(change.field) + QLatin1Char('=') +
                              onOneLine(change.after);
    if (!tagChanges.isEmpty())
        out << escapedPath(path) << ": " << tagChanges.join(QLatin1String("; ")) << "\n";
}

/// What one file's run gave: replacements made, and whether anything failed.
struct FileOutcome {
    int count = 0;
    bool failed = false;
};

// Loads the file, plans all replacements, applies them, prints the result and, unless it is a dry
// run, saves. Each failure goes both to stderr and, with --json, into the JSON array.
FileOutcome replaceInFile(const QString& path, const ReplaceArgs& args,
                          const operations::TTextMatcher& matcher, QJsonArray& json, Io io) {
    const auto fail = [&](const QString& message) {
        if (args.json)
            json.append(QJsonObject{{"path", path}, {"error", message}});
        io.err << escapedPath(path) << ": " << message << "\n";
        return FileOutcome{0, true};
    };
    tags::TagOptions options;
    options.tagMode = args.tagMode;
    const auto file = std::make_shared<tags::TMP3>(QString(), options);
    file->setFilePath(path);
    if (const tags::Status status = file->LoadFromFile(); !status)
        return fail(status.message());
    // The target folder is the file's own folder with a trailing slash. A rename therefore stays
    // in place, and targetPath can append the name directly.
    file->setNewFileDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    const operations::FileReplacement plan =
        operations::planReplaceAll(operations::readFindValues(*file), matcher, args.fields);
    if (!plan.error.isEmpty())
        return fail(plan.error);
    // No match gives a zero-count, non-failed outcome; the file is neither printed nor saved.
    if (plan.changes.isEmpty())
        return {};
    // If applying fails, the planned changes are still printed and, without --dry-run, still
    // saved; only the outcome is marked failed.
    const tags::Status written = operations::applyReplacement(*file, plan);
    const QString newPath = targetPath(*file);
    if (args.json)
        json.append(fileJson(path, newPath, plan));
    else
        printChanges(path, newPath, plan, io.out);
    FileOutcome outcome{plan.count, !written};
    if (!written)
        io.err << escapedPath(path) << ": " << written.message() << "\n";
    // With --dry-run the changes exist only in the in-memory copy and nothing is written.
    if (!args.dryRun) {
        file->setChanged(true);
        outcome.failed |= !saveFile(file, args.onConflict, io);
    }
    return outcome;
}

} // namespace

int runReplace(const QStringList& args, Io io) {
    ReplaceArgs parsed;
    if (!parseReplaceArgs(args, parsed, io.err))
        return UsageError;
    QString error;
    // The pattern is compiled once for all files. A bad pattern is a usage error reported before
    // any file is touched.
    const std::optional<operations::TTextMatcher> matcher =
        operations::TTextMatcher::compile(parsed.find, error);
    if (!matcher) {
        io.err << "varlo-cli replace: " << error << "\n";
        return UsageError;
    }
    const library::AudioFileListing listing = collectAudioFiles(parsed.paths);
    QJsonArray json;
    int replacements = 0;
    int changedFiles = 0;
    bool anyFailed = false;
    for (const QString& path : listing.files) {
        const FileOutcome outcome = replaceInFile(path, parsed, *matcher, json, io);
        replacements += outcome.count;
        // A file counts as changed when it had at least one replacement, even if saving it then
        // failed.
        changedFiles += outcome.count > 0 ? 1 : 0;
        anyFailed |= outcome.failed;
    }
    if (parsed.json)
        io.out << QJsonDocument(json).toJson(QJsonDocument::Indented);
    // The summary goes to stderr so that stdout holds only the JSON array when --json is given.
    io.err << replacements << " replacement(s) in " << changedFiles << " file(s)\n";
    // Names collectAudioFiles could not use are reported here and also make the exit status
    // SomeFailed.
    anyFailed |= reportUnusableNames(listing.unusableNames, io.err);
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
