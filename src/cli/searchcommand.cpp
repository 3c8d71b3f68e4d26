// varlo-cli search: the file search of the Search page, from scripts.
#include "command.h"
#include "listline.h"

#include "library/filesearch.h"
#include "tags/audiofile.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace cli {

namespace {

const char kSearchUsage[] =
    "usage: varlo-cli search [--name PATTERN] [--type mp3|ogg|wma|wav]... [-f FIELD=TEXT]... "
    "[--any] [--untagged] [--cache] [--cache-db PATH] [--tag-mode 1|2|3] [--json] FOLDER\n";

// Parsed search command line: what to match, where to look (folder or cache), how tags are read,
// and the output form.
struct SearchOptions {
    library::SearchCriteria criteria;
    library::SearchSource source;
    int tagMode = tags::TagOptions::Mixed;
    bool json = false;
};

/// The fields the Search page offers; "Genre" is the genre's name.
std::optional<tags::Field> searchField(const QString& name) {
    // Names are compared case-insensitively against this list, and the list's own spelling is
    // passed to fieldFromName, so "artist" works. Names outside the list are rejected. Genre maps
    // to GenreStr so the text is matched against the genre's name.
    static const char* const kNames[] = {"Title",   "Artist", "Album", "Year",   "Composer",
                                         "Comment", "Genre",  "BPM",   "Lyrics", "RemixedBy"};
    for (const char* known : kNames)
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return name.compare(QLatin1String("Genre"), Qt::CaseInsensitive) == 0
                       ? tags::Field::GenreStr
                       : tags::fieldFromName(QLatin1String(known));
    return std::nullopt;
}

bool parseField(const QString& text, QList<library::FieldTest>& tests, QTextStream& err) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // The field name must be non-empty: "=Rock" or text without '=' is rejected. Everything after
    // the first '=' is the value, so "Title=a=b" tests Title against "a=b", and "Title=" tests
    // against an empty text.
    const auto field = equals > 0 ? searchField(text.left(equals)) : std::nullopt;
    if (!field) {
        err << "varlo-cli search: \"" << text << "\" is not FIELD=TEXT with a searchable field\n";
        return false;
    }
    tests << library::FieldTest{*field, text.mid(equals + 1)};
    return true;
}

bool parseSearchOptions(const QStringList& args, SearchOptions& options, QTextStream& err) {
    bool kindGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--name") && hasValue) {
            options.criteria.nameText = args[++i];
        } else if (arg == QLatin1String("--type") && hasValue) {
            const auto kind = library::kindFromName(args[++i]);
            if (!kind) {
                err << "varlo-cli search: unknown type " << args[i] << "\n";
                return false;
            }
            // The first --type replaces the default kinds and later ones add to them. For example,
            // "--type mp3 --type ogg" leaves exactly mp3 and ogg.
            if (!std::exchange(kindGiven, true))
                options.criteria.kinds.clear();
            options.criteria.kinds << *kind;
        } else if ((arg == QLatin1String("-f") || arg == QLatin1String("--field")) && hasValue) {
            if (!parseField(args[++i], options.criteria.fields, err))
                return false;
        } else if (arg == QLatin1String("--any")) {
            options.criteria.matchAny = true;
        } else if (arg == QLatin1String("--untagged")) {
            options.criteria.untaggedOnly = true;
        } else if (arg == QLatin1String("--cache")) {
            options.source.useCache = true;
        } else if (arg == QLatin1String("--cache-db") && hasValue) {
            // --cache-db also turns the cache on, so --cache need not be given with it.
            options.source.useCache = true;
            options.source.cacheDatabase = args[++i];
        } else if (arg == QLatin1String("--tag-mode")) {
            if (!takeTagMode(args, i, options.tagMode, QStringLiteral("search"), err))
                return false;
        } else if (arg == QLatin1String("--json")) {
            options.json = true;
        } else if (!arg.startsWith(QLatin1Char('-')) && options.source.folder.isEmpty()) {
            options.source.folder = arg;
        } else {
            err << "varlo-cli search: unexpected argument " << arg << "\n";
            return false;
        }
    }
    if (options.source.folder.isEmpty()) {
        err << kSearchUsage;
        return false;
    }
    return true;
}

} // namespace

int runSearch(const QStringList& args, Io io) {
    SearchOptions options;
    if (!parseSearchOptions(args, options, io.err))
        return UsageError;
    tags::TagOptions tagOptions;
    tagOptions.tagMode = options.tagMode;
    QJsonArray hits;
    // In text mode each hit is printed as soon as the search reports it. In JSON mode hits are
    // collected and printed once at the end as a compact array. The second parameter is ignored.
    const auto print = [&](const library::FileHandle& hit, bool) {
        if (options.json)
            hits << listJson(*hit);
        else
            io.out << listLine(*hit);
    };
    const library::SearchReport report = library::runSearch(
        library::SearchMatcher(options.criteria), options.source, tagOptions, print);
    if (options.json)
        io.out << QJsonDocument(hits).toJson(QJsonDocument::Compact) << "\n";
    if (!report.cacheMessage.isEmpty())
        io.err << "varlo-cli search: " << report.cacheMessage << "\n";
    for (const QString& path : report.unreadable)
        io.err << path << ": could not be read\n";
    // A cache message by itself does not change the exit status; only unreadable files or a failed
    // cache make it SomeFailed.
    return report.unreadable.isEmpty() && !report.cacheFailed ? Ok : SomeFailed;
}

} // namespace cli
