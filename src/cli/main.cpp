/*
 * Entry point of varlo-cli. It builds a QCoreApplication, removes the first argument as the
 * command name and looks it up in a table of runner functions. The matching runner gets the
 * remaining arguments and an Io built from stdout and stderr streams, and its return value becomes
 * the exit code. "--version", "help" and "--help" are answered here with Ok. Anything else prints
 * the usage text to stderr and returns UsageError.
 */
#include "command.h"

#include "tags/fileio.h"

#include <QCoreApplication>

namespace {

// Full help text, printed for --help and after every unknown or missing command. It is separate
// from the runner table in main, so a new command needs an entry in both places.
const char kUsage[] =
    "usage: varlo-cli COMMAND [OPTIONS] ...\n"
    "       varlo-cli --help | --version\n"
    "\n"
    "commands:\n"
    "  show [--tag-mode 1|2|3] [--json] PATH...   print the tags and stream values\n"
    "  set [--tag-mode 1|2|3] -f Field=Value [-f ...] FILE...\n"
    "      set fields and save; a file with only an ID3v1 tag is edited there (30 characters\n"
    "      a field, longer values are cut and said so): --tag-mode 2 adds an ID3v2 tag\n"
    "  frames FILE                                print the ID3v2 frames\n"
    "  cache-text [--tag-mode 1|2|3] FILE         print the tag cache record\n"
    "  list [--cache] [--cache-db PATH] [--recursive] FOLDER\n"
    "      one line per audio file: path, title, artist, album, length (tab-separated);\n"
    "      --cache lists unchanged files from the tag cache without opening them;\n"
    "      --missing F[,F...] [--tag-mode 1|2|3] only files lacking one of Artist, Title,\n"
    "      Album, ID3v1, ID3v2\n"
    "  lng scramble|unscramble IN OUT              convert a language file to or from its stored "
    "form\n"
    "  rename --template T [--dry-run] FILE...    name files from their tags (#Art - #Tit)\n"
    "  restructure --template T [--root DIR] [--dry-run] FILE...\n"
    "                                             move files into folders from their tags\n"
    "  generate --template T [--dry-run] FILE...  set tags from file names\n"
    "  extract --template T [--dry-run] FILE...   set tags and cut them out of file names\n"
    "      rename, restructure, generate and extract take --on-conflict skip|rename|replace:\n"
    "      a taken name is skipped (default), numbered \" (1)\" or replaced (old file to the "
    "trash)\n"
    "  lookup --server URL [--timeout S] [--dry-run] [--json] FILE...\n"
    "      set album, year, genre, title, artist and track from a tag database server and save;\n"
    "      only artist, title, album, genre, year, track and length are sent\n"
    "  update-check --server VERSION-FILE-URL [--version A.B.C.D] [--lang CODE]\n"
    "               [--download N --to DIR] [--timeout S]\n"
    "      look for a newer version; --download keeps file N in DIR only when complete and\n"
    "      verified (never replacing a file, never running it)\n"
    "  fix-names [--from ENCODING] [--dry-run] FOLDER...\n"
    "      rename files and folders whose names are not valid UTF-8, reading the old names\n"
    "      in ENCODING (default windows-1252; e.g. latin1, Shift_JIS); never replaces a file\n"
    "  search [--name PATTERN] [--type mp3|ogg|wma|wav]... [-f FIELD=TEXT]... [--any]\n"
    "         [--untagged] [--cache] [--cache-db PATH] [--tag-mode 1|2|3] [--json] FOLDER\n"
    "      files whose name and tags match, one line each as list prints them (path order)\n"
    "  duplicates [--criteria LIST] [--any] [--threshold N] [--min-words N] [--min-chars N]\n"
    "             [--ignore-case] [--type KIND]... [--cache] [--cache-db PATH] [--reference]\n"
    "             [--json] FOLDER...\n"
    "      groups of similar files: the head's path, then a tab, the score and the path of each\n"
    "      duplicate (files in path order)\n"
    "  export --format html|html-links|template|csv|tsv|pls|m3u|nml [--fields CODES]\n"
    "         [--template FILE] [--name NAME] [--header|--no-header] [--skip-empty] [--unknown]\n"
    "         [--full-paths] [--tag-mode 1|2|3] [--out FILE] PATH...\n"
    "      write the files as one document (fields default to #Art,#Tit,#Alb,#Len) to\n"
    "      stdout, or atomically to FILE\n"
    "  import --to DIR [--template T | --keep-structure] [--on-conflict skip|replace]\n"
    "         [--dry-run] [--json] SOURCE...\n"
    "      copy audio files into DIR, flat, below their source folders or in folders from\n"
    "      a template (#Art\\#Alb); taken names are skipped unless replaced (old to the trash)\n"
    "  edit [--tag-mode 1|2|3] [--json] FILE...   fields the files share (KEY, common|mixed, "
    "value)\n"
    "  edit [--tag-mode 1|2|3] -f KEY=VALUE [-f ...] FILE...\n"
    "                                             edit as the tag editor does (KEY: TIT2, "
    "TALB,\n"
    "                                             Comment, MainGenre ...; \\n a line break) "
    "and save\n"
    "  edit --editor id3v1|id3v2|ogg|wma [--tag-mode 1|2|3] [-f KEY=VALUE ...]\n"
    "       [--user-comment LANG:DESCRIPTION=TEXT ...] [--involved ROLE=NAME ...]\n"
    "       [--reverb N,N,N,N,N,N,N,N,N,N] FILE...\n"
    "      one format's editor: its keys (Title, t_Album, TrackString, g_wszWMYear, Mood,\n"
    "      TIT2, MM_Mood, Language ...), for id3v2 also the user comments, involved people\n"
    "      and reverb (each option given replaces its list; \"\" empties it)\n"
    "  picture list [--json] FILE...              the pictures of MPEG files\n"
    "  picture add [--type N] [--description T] [--replace] IMAGE FILE...\n"
    "  picture remove --index N|--all FILE...     add or remove pictures and save\n"
    "  picture extract [--index N] --out DIR FILE...\n"
    "                                             write pictures to DIR, never over a file\n"
    "  autocorrect [--list FILE] [--json] [--type TEXT]\n"
    "                                             the auto-correct list, or TEXT as typed\n"
    "  playlist show [--json] [--read-tags] FILE  a playlist (m3u, m3u8, pls, fls): name, type,\n"
    "      created, count, seconds, bytes, then exists, length, size, artist, title, path\n"
    "  playlist write [--name N] [--type T] OUT PATH...\n"
    "  playlist convert IN OUT                    write files or another playlist as OUT\n"
    "  playlist append PLAYLIST PATH...           add files to an m3u or pls file in place\n"
    "  playlist transfer [--limit N --unit files|minutes|mb] [--no-limit] LIST DIR\n"
    "      copy the list's files (within its limit) into DIR, never over a file\n"
    "  playlist order [--shuffle] [--repeat] [--seed S] [--max N] FILE\n"
    "      the order the player plays FILE in (index, path), then \"stopped\"\n"
    "  templates [--json] [--store FILE]          the stored templates: section, name and\n"
    "                                             template (tab-separated), never changed;\n"
    "      rename, restructure, generate and extract run one by --template-name NAME\n"
    "  replace [--field F[,F...]] --find TEXT --replace TEXT [--case-sensitive] [--regex]\n"
    "          [--tag-mode 1|2|3] [--dry-run] [--on-conflict skip|rename|replace] [--json] "
    "PATH...\n"
    "      replace TEXT in Filename, Title, Artist, Album and Comment (default all) and save;\n"
    "      --regex: a pattern, \\0-\\9 in the replacement for its groups\n"
    "  summary [--json] FILE...                   the file summary's lines (several files:\n"
    "                                             what they share), then the pictures shown\n"
    "  plugins [--json]                           the plug-in folder, then each library loaded\n"
    "                                             (file, category, name) or refused (reason)\n"
    "  plugin-run [--save] [--json] NAME FILE...  run the plug-in of library NAME on the files\n"
    "  assoc [--add T,...] [--remove T,...] [--json]\n"
    "      make Varlo the desktop's default for file types (MPA MP1 MP2 MP3 OGG WAV WMA PLS\n"
    "      M3U FLS) or give them back; then per type and MIME type: ours, other or none and\n"
    "      the line kept to restore\n";

} // namespace

int main(int argc, char* argv[]) {
    // Called first, before the application object exists, so it takes effect before any command
    // runs.
    tags::keepFreedBuffersForReuse();
    QCoreApplication application(argc, argv);
    // Qt uses the organization and application names for default QSettings and standard paths.
    // Setting them here, before dispatch, gives every command the same storage locations.
    QCoreApplication::setOrganizationName(QStringLiteral("Halvern"));
    QCoreApplication::setApplicationName(QStringLiteral("Varlo"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program name. With no arguments, the command is empty and dispatch falls
    // through to the usage text.
    QStringList args = QCoreApplication::arguments().mid(1);
    // takeFirst removes the command name, so each runner sees only its own options and files.
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    const cli::Io io{out, err};
    using Runner = int (*)(const QStringList&, cli::Io);
    // Command names are compared exactly and case-sensitively. The lookup is a linear scan in
    // which the first match wins, so each name must appear only once.
    const std::pair<const char*, Runner> commands[] = {
        {"show", cli::runShow},           {"set", cli::runSet},
        {"frames", cli::runFrames},       {"cache-text", cli::runCacheText},
        {"list", cli::runList},           {"lng", cli::runLng},
        {"rename", cli::runRename},       {"restructure", cli::runRestructure},
        {"generate", cli::runGenerate},   {"extract", cli::runExtract},
        {"lookup", cli::runLookup},       {"update-check", cli::runUpdateCheck},
        {"search", cli::runSearch},       {"duplicates", cli::runDuplicates},
        {"fix-names", cli::runFixNames},  {"export", cli::runExport},
        {"import", cli::runImport},       {"edit", cli::runEdit},
        {"picture", cli::runPicture},     {"autocorrect", cli::runAutoCorrect},
        {"templates", cli::runTemplates}, {"replace", cli::runReplace},
        {"playlist", cli::runPlaylist},   {"summary", cli::runSummary},
        {"plugins", cli::runPlugIns},     {"plugin-run", cli::runPlugInRun},
        {"assoc", cli::runAssoc}};
    // A matched runner's return value is returned directly, so the cli codes Ok, UsageError and
    // SomeFailed become the process exit code.
    for (const auto& [name, run] : commands)
        if (command == QLatin1String(name))
            return run(args, io);
    // Version and help are checked only after the table, so a command named like them would take
    // precedence. VARLO_VERSION must be defined at build time.
    if (command == QLatin1String("--version")) {
        out << "varlo-cli " << VARLO_VERSION << "\n";
        return cli::Ok;
    }
    // Both "help" and "--help" print the usage text to stdout and succeed, unlike the error path
    // below, which uses stderr.
    if (command == QLatin1String("help") || command == QLatin1String("--help")) {
        out << kUsage;
        return cli::Ok;
    }
    // An empty command prints only the usage text, without the "unknown command" line. Both cases
    // return UsageError.
    if (!command.isEmpty())
        err << "varlo-cli: unknown command " << command << "\n";
    err << kUsage;
    return cli::UsageError;
}
