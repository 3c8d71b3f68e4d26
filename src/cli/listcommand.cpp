// varlo-cli list: one line per audio file of a folder, optionally through the tag cache.
#include "command.h"
#include "listline.h"

#include "library/cachedlisting.h"
#include "library/folderwalk.h"
#include "operations/fieldtext.h"

namespace cli {

namespace {

// The parsed options. Giving databasePath also turns cache on, and tagMode starts as Mixed.
struct ListOptions {
    bool cache = false;
    bool recursive = false;
    QString databasePath;
    QString folder;
    int tagMode = tags::TagOptions::Mixed;
    /// --missing: only files lacking at least one of these
    QList<operations::MissingField> missing;
};

const char kListUsage[] = "usage: varlo-cli list [--cache] [--cache-db PATH] [--recursive] "
                          "[--missing F[,F...]] [--tag-mode 1|2|3] FOLDER\n";

// Names are trimmed before lookup, and any unknown name fails the whole option. Repeated --missing
// options add to the same list.
bool takeMissingFields(const QString& list, QList<operations::MissingField>& fields,
                       QTextStream& err) {
    for (const QString& name : list.split(QLatin1Char(','))) {
        const std::optional<operations::MissingField> field =
            operations::missingFieldByName(name.trimmed());
        if (!field) {
            err << "varlo-cli list: unknown field " << name
                << " for --missing (Artist, Title, Album, ID3v1, ID3v2)\n";
            return false;
        }
        fields << *field;
    }
    return true;
}

// Options need two dashes. The first other argument is the folder, and a second one is rejected,
// as is --cache-db or --missing given without a value.
bool parseListOptions(const QStringList& args, ListOptions& options, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--cache")) {
            options.cache = true;
        } else if (arg == QLatin1String("--recursive")) {
            options.recursive = true;
        } else if (arg == QLatin1String("--cache-db") && i + 1 < args.size()) {
            options.databasePath = args[++i];
        } else if (arg == QLatin1String("--missing") && i + 1 < args.size()) {
            if (!takeMissingFields(args[++i], options.missing, err))
                return false;
        } else if (arg == QLatin1String("--tag-mode")) {
            if (!takeTagMode(args, i, options.tagMode, QStringLiteral("list"), err))
                return false;
        } else if (!arg.startsWith(QLatin1String("--")) && options.folder.isEmpty()) {
            options.folder = arg;
        } else {
            err << "varlo-cli list: unexpected argument " << arg << "\n";
            return false;
        }
    }
    // A database path implies reading through the cache even without --cache.
    if (!options.databasePath.isEmpty())
        options.cache = true;
    if (options.folder.isEmpty()) {
        err << kListUsage;
        return false;
    }
    return true;
}

void printLine(tags::TMP3& file, const ListOptions& options, QTextStream& out) {
    // With no --missing fields every file is printed; otherwise a file is printed if it lacks any
    // one of them. For example, --missing Artist,Title prints a file that has an artist but no
    // title.
    const bool wanted = options.missing.isEmpty() ||
                        std::any_of(options.missing.cbegin(), options.missing.cend(),
                                    [&file](operations::MissingField field) {
                                        return operations::lacksField(file, field, false);
                                    });
    if (wanted)
        out << listLine(file);
}

} // namespace

int runList(const QStringList& args, Io io) {
    ListOptions options;
    if (!parseListOptions(args, options, io.err))
        return UsageError;
    const QStringList& extensions = library::audioExtensions();
    tags::TagOptions tagOptions;
    tagOptions.tagMode = options.tagMode;
    const library::FileReader read = library::fileReader(tagOptions);
    int failed = 0;
    QStringList unusableNames;
    if (options.cache) {
        // The default database is used unless --cache-db was given. A message from the database is
        // printed as a warning, and only a database that did not open stops the run.
        library::TTagCacheDB db(options.databasePath.isEmpty() ? library::TTagCacheDB::defaultPath()
                                                               : options.databasePath);
        if (!db.message().isEmpty())
            io.err << "varlo-cli list: " << db.message() << "\n";
        if (!db.isOpen())
            return SomeFailed;
        // Files are printed from the callback as the cache walk yields them, and the bool argument
        // is ignored.
        const auto counts = library::listThroughCache(
            db, options.folder, options.recursive, extensions, read,
            [&](tags::TMP3& file, bool) { printLine(file, options, io.out); }, tagOptions.tagMode);
        failed = counts.failed;
        unusableNames = counts.unusableNames;
    } else {
        const library::AudioFileListing listing =
            library::audioFilesIn(options.folder, options.recursive, extensions);
        unusableNames = listing.unusableNames;
        for (const QString& path : listing.files) {
            // A file the reader cannot open is counted as failed, and the listing goes on.
            if (const auto file = read(path))
                printLine(*file, options, io.out);
            else
                ++failed;
        }
    }
    if (failed > 0)
        io.err << "varlo-cli list: " << failed << " file(s) could not be read\n";
    const bool anyUnusable = reportUnusableNames(unusableNames, io.err);
    // Unreadable files or unusable names make the result SomeFailed even though every readable
    // file was listed.
    return failed > 0 || anyUnusable ? SomeFailed : Ok;
}

} // namespace cli
