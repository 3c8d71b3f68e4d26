// varlo-cli duplicates: the duplicate finder's search, from scripts.
#include "command.h"

#include "duplicates/collect.h"
#include "duplicates/duplicatesearch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

const char kDuplicatesUsage[] =
    "usage: varlo-cli duplicates [--criteria LIST] [--any] [--threshold N] [--min-words N] "
    "[--min-chars N] [--ignore-case] [--type KIND]... [--cache] [--cache-db PATH] [--reference] "
    "[--json] FOLDER...\n";

// Everything the arguments set: the matcher holds the criteria and thresholds, collect says which
// files are read and whether the cache is used, and reference picks the pairwise search.
struct DuplicatesOptions {
    duplicates::TMatchMP3 matcher;
    duplicates::CollectOptions collect;
    bool reference = false;
    bool json = false;
};

// The value at args[i + 1] must parse as a whole number; a missing value also fails. On success i
// is moved onto the value so the loop skips it. For example, "--threshold 80" sets 80, while
// "--threshold x" fails.
bool takeNumber(const QStringList& args, int& i, int& value, QTextStream& err) {
    bool ok = false;
    const int number = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    if (!ok) {
        err << "varlo-cli duplicates: " << args[i] << " needs a whole number\n";
        return false;
    }
    value = number;
    ++i;
    return true;
}

// Every criterion is switched off first, so the list replaces the matcher's defaults instead of
// adding to them. An unknown name stops the parse. A list with no names, such as ",", is rejected
// with a message.
bool takeCriteria(const QString& list, duplicates::TMatchMP3& matcher, QTextStream& err) {
    const QStringList names = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < duplicates::kCriterionCount; ++i)
        matcher.setUses(duplicates::Criterion(i), false);
    for (const QString& name : names) {
        const auto criterion = duplicates::criterionFromName(name.trimmed());
        if (!criterion) {
            err << "varlo-cli duplicates: unknown criterion " << name << "\n";
            return false;
        }
        matcher.setUses(*criterion, true);
    }
    if (names.isEmpty())
        err << "varlo-cli duplicates: --criteria needs at least one criterion\n";
    return !names.isEmpty();
}

bool parseDuplicatesOptions(const QStringList& args, DuplicatesOptions& options, QTextStream& err) {
    duplicates::TMatchMP3& matcher = options.matcher;
    matcher.IgnoreCase = false; // as the finder window starts
    bool kindGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = true;
        if (arg == QLatin1String("--criteria"))
            ok = i + 1 < args.size() && takeCriteria(args[++i], matcher, err);
        else if (arg == QLatin1String("--any")) {
            // --any turns off matching on all criteria and turns on matching on any one of them.
            matcher.MatchAll = false;
            matcher.MatchAny = true;
        } else if (arg == QLatin1String("--threshold"))
            ok = takeNumber(args, i, matcher.Threshold, err);
        else if (arg == QLatin1String("--min-words"))
            ok = takeNumber(args, i, matcher.MinWords, err);
        else if (arg == QLatin1String("--min-chars"))
            ok = takeNumber(args, i, matcher.MinWordLength, err);
        else if (arg == QLatin1String("--ignore-case"))
            matcher.IgnoreCase = true;
        else if (arg == QLatin1String("--type") && i + 1 < args.size()) {
            // The first --type replaces the default kinds, and each later one is added, because
            // std::exchange returns the flag's old value. So two --type options give exactly those
            // two kinds.
            const auto kind = library::kindFromName(args[++i]);
            ok = kind.has_value();
            if (!ok)
                err << "varlo-cli duplicates: unknown type " << args[i] << "\n";
            else if (!std::exchange(kindGiven, true))
                options.collect.kinds = {*kind};
            else
                options.collect.kinds << *kind;
        } else if (arg == QLatin1String("--cache"))
            options.collect.useCache = true;
        else if (arg == QLatin1String("--cache-db") && i + 1 < args.size()) {
            // --cache-db also turns the cache on, so --cache is not needed with it.
            options.collect.useCache = true;
            options.collect.cacheDatabase = args[++i];
        } else if (arg == QLatin1String("--reference"))
            options.reference = true;
        else if (arg == QLatin1String("--json"))
            options.json = true;
        else if (!arg.startsWith(QLatin1Char('-')))
            options.collect.folders << arg;
        else {
            err << "varlo-cli duplicates: unexpected argument " << arg << "\n";
            ok = false;
        }
        if (!ok)
            return false;
    }
    // At least one folder is needed, or the usage text is printed.
    if (options.collect.folders.isEmpty()) {
        err << kDuplicatesUsage;
        return false;
    }
    return true;
}

// Group heads and duplicates hold indices into records. Text output puts the head's path on its
// own line, followed by one tab-indented "score, path" line per duplicate. JSON output is one
// compact line: an array of objects holding a head and its duplicates.
void printGroups(const QList<duplicates::DuplicateGroup>& groups,
                 const QList<duplicates::DuplicateRecord>& records, bool json, QTextStream& out) {
    QJsonArray array;
    for (const duplicates::DuplicateGroup& group : groups) {
        QJsonArray members;
        if (!json)
            out << records[group.head].path << "\n";
        for (const duplicates::Duplicate& duplicate : group.duplicates) {
            if (json)
                members << QJsonObject{{"path", records[duplicate.file].path},
                                       {"score", duplicate.score}};
            else
                out << "\t" << duplicate.score << "\t" << records[duplicate.file].path << "\n";
        }
        array << QJsonObject{{"head", records[group.head].path}, {"duplicates", members}};
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Compact) << "\n";
}

} // namespace

int runDuplicates(const QStringList& args, Io io) {
    DuplicatesOptions options;
    if (!parseDuplicatesOptions(args, options, io.err))
        return UsageError;
    const duplicates::CollectReport collected = duplicates::collectRecords(options.collect);
    // --reference selects findDuplicatesPairwise instead of findDuplicates; both read the same
    // records and matcher.
    const auto groups = options.reference
                            ? duplicates::findDuplicatesPairwise(collected.records, options.matcher)
                            : duplicates::findDuplicates(collected.records, options.matcher);
    printGroups(groups, collected.records, options.json, io.out);
    // Cache trouble and unreadable files are reported on stderr after the groups, so the groups
    // are printed in any case.
    if (!collected.cacheMessage.isEmpty())
        io.err << "varlo-cli duplicates: " << collected.cacheMessage << "\n";
    for (const QString& path : collected.unreadable)
        io.err << path << ": could not be read\n";
    // The exit code is 1 when any file could not be read or the cache failed, even when groups
    // were found.
    return collected.unreadable.isEmpty() && !collected.cacheFailed ? Ok : SomeFailed;
}

} // namespace cli
