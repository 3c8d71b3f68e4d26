// varlo-cli list: one line per audio file of a folder, optionally through the tag cache.
#include "command.h"
#include "listline.h"

#include "library/cachedlisting.h"
#include "library/folderwalk.h"

namespace cli {

namespace {

struct ListOptions {
    bool cache = false;
    bool recursive = false;
    QString databasePath;
    QString folder;
};

bool parseListOptions(const QStringList& args, ListOptions& options, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--cache"))
            options.cache = true;
        else if (arg == QLatin1String("--recursive"))
            options.recursive = true;
        else if (arg == QLatin1String("--cache-db") && i + 1 < args.size())
            options.databasePath = args[++i];
        else if (!arg.startsWith(QLatin1String("--")) && options.folder.isEmpty())
            options.folder = arg;
        else {
            err << "varlo-cli list: unexpected argument " << arg << "\n";
            return false;
        }
    }
    if (!options.databasePath.isEmpty())
        options.cache = true;
    if (options.folder.isEmpty()) {
        err << "usage: varlo-cli list [--cache] [--cache-db PATH] [--recursive] FOLDER\n";
        return false;
    }
    return true;
}

void printLine(tags::TMP3& file, QTextStream& out) {
    out << listLine(file);
}

} // namespace

int runList(const QStringList& args, Io io) {
    ListOptions options;
    if (!parseListOptions(args, options, io.err))
        return UsageError;
    const QStringList& extensions = library::audioExtensions();
    const tags::TagOptions tagOptions;
    const library::FileReader read = library::fileReader(tagOptions);
    int failed = 0;
    QStringList unusableNames;
    if (options.cache) {
        library::TTagCacheDB db(options.databasePath.isEmpty() ? library::TTagCacheDB::defaultPath()
                                                               : options.databasePath);
        if (!db.message().isEmpty())
            io.err << "varlo-cli list: " << db.message() << "\n";
        if (!db.isOpen())
            return SomeFailed;
        const auto counts = library::listThroughCache(
            db, options.folder, options.recursive, extensions, read,
            [&](tags::TMP3& file, bool) { printLine(file, io.out); }, tagOptions.tagMode);
        failed = counts.failed;
        unusableNames = counts.unusableNames;
    } else {
        const library::AudioFileListing listing =
            library::audioFilesIn(options.folder, options.recursive, extensions);
        unusableNames = listing.unusableNames;
        for (const QString& path : listing.files) {
            if (const auto file = read(path))
                printLine(*file, io.out);
            else
                ++failed;
        }
    }
    if (failed > 0)
        io.err << "varlo-cli list: " << failed << " file(s) could not be read\n";
    const bool anyUnusable = reportUnusableNames(unusableNames, io.err);
    return failed > 0 || anyUnusable ? SomeFailed : Ok;
}

} // namespace cli
