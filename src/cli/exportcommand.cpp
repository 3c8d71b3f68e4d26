// varlo-cli export: writes a file list as HTML, text, playlist or DJ collection.
#include "command.h"

#include "export/exportwriter.h"
#include "tags/audiofile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace cli {

namespace {

using exporting::ExportFormat;

const char kExportUsage[] =
    "usage: varlo-cli export --format html|html-links|template|csv|tsv|pls|m3u|nml\n"
    "         [--fields CODES] [--template FILE] [--name NAME] [--header|--no-header]\n"
    "         [--skip-empty] [--unknown] [--full-paths] [--tag-mode 1|2|3] [--out FILE] PATH...\n";

// The fields value starts as a default list of codes. header stays unset unless --header or
// --no-header is given, so the format can choose the default.
struct ExportArgs {
    exporting::ExportOptions options;
    QString fields = QStringLiteral("#Art,#Tit,#Alb,#Len");
    std::optional<bool> header;
    int tagMode = tags::TagOptions::Mixed;
    QString out;
    QStringList paths;
};

// Prints the message followed by the usage text. It always returns false, so callers can return
// its result directly.
bool usageError(QTextStream& err, const QString& message) {
    err << "varlo-cli export: " << message << "\n" << kExportUsage;
    return false;
}

/// Codes in any case, separated by commas; only the variables an export offers.
bool parseFields(const QString& text, QList<operations::TVN>& fields, QTextStream& err) {
    // Each part is trimmed and must have exactly kCodeLength characters, name a known variable,
    // and be one the export offers. The first part that fails stops the parse. Text such as ",,"
    // leaves no fields and is rejected.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString code = part.trimmed();
        const auto variable = operations::findVariable(code);
        if (code.size() != operations::kCodeLength || !variable ||
            !exporting::isExportVariable(*variable))
            return usageError(err, QStringLiteral("\"%1\" is no export field").arg(code));
        fields << *variable;
    }
    return !fields.isEmpty() || usageError(err, QStringLiteral("--fields names no field"));
}

// A missing value is a usage error. Otherwise i is moved onto the value, so the caller's loop
// skips it.
bool takeValue(const QStringList& args, int& i, QString& value, QTextStream& err) {
    if (i + 1 >= args.size())
        return usageError(err, args[i] + QStringLiteral(" needs a value"));
    value = args[++i];
    return true;
}

bool parseOption(const QStringList& args, int& i, ExportArgs& parsed, QTextStream& err) {
    const QString& arg = args[i];
    exporting::ExportOptions& options = parsed.options;
    QString value;
    // A later --format overrides an earlier one. Only the table setting is copied from the
    // format's wizard defaults; the other options keep whatever they had.
    if (arg == QLatin1String("--format")) {
        if (!takeValue(args, i, value, err))
            return false;
        const auto format = exporting::formatByName(value);
        if (!format)
            return usageError(err, QStringLiteral("unknown format \"%1\"").arg(value));
        const exporting::ExportOptions defaults = exporting::wizardDefaults(*format);
        options.format = *format;
        options.table = defaults.table;
        return true;
    }
    if (arg == QLatin1String("--fields"))
        return takeValue(args, i, parsed.fields, err);
    if (arg == QLatin1String("--template"))
        return takeValue(args, i, options.templatePath, err);
    if (arg == QLatin1String("--name"))
        return takeValue(args, i, options.playlistName, err);
    if (arg == QLatin1String("--out"))
        return takeValue(args, i, parsed.out, err);
    if (arg == QLatin1String("--tag-mode"))
        return takeTagMode(args, i, parsed.tagMode, QStringLiteral("export"), err);
    // Each of these flags can only switch its option on; there is no way to switch one off.
    const std::pair<const char*, bool*> flags[] = {{"--skip-empty", &options.skipEmpty},
                                                   {"--unknown", &options.unknownIfEmpty},
                                                   {"--full-paths", &options.fullPaths}};
    for (const auto& [name, flag] : flags)
        if (arg == QLatin1String(name)) {
            *flag = true;
            return true;
        }
    // When both --header and --no-header are given, the last one wins.
    if (arg == QLatin1String("--header") || arg == QLatin1String("--no-header")) {
        parsed.header = arg == QLatin1String("--header");
        return true;
    }
    return usageError(err, QStringLiteral("unknown option %1").arg(arg));
}

// When both files exist, their canonical paths are compared, so symbolic links and ".." are
// resolved. Otherwise the absolute paths are compared as text.
bool sameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    return first.absoluteFilePath() == second.absoluteFilePath();
}

bool parseArguments(const QStringList& args, ExportArgs& parsed, QTextStream& err) {
    bool formatGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        // Only arguments starting with "--" are options; anything else, "-x" included, is taken as
        // a path.
        if (!args[i].startsWith(QLatin1String("--"))) {
            parsed.paths << args[i];
            continue;
        }
        // The flag is set before parseOption runs, so a --format whose value fails still stops the
        // parse through the false result.
        formatGiven = formatGiven || args[i] == QLatin1String("--format");
        if (!parseOption(args, i, parsed, err))
            return false;
    }
    exporting::ExportOptions& options = parsed.options;
    if (!formatGiven)
        return usageError(err, QStringLiteral("--format is required"));
    if (parsed.paths.isEmpty())
        return usageError(err, QStringLiteral("no files given"));
    if (!parseFields(parsed.fields, options.fields, err))
        return false;
    // When not given, the header is on only for the HTML table and HTML links formats.
    options.header = parsed.header.value_or(options.format == ExportFormat::HtmlTable ||
                                            options.format == ExportFormat::HtmlLinks);
    // The template file must already exist when the arguments are checked.
    if (options.format == ExportFormat::Template && !QFileInfo(options.templatePath).isFile())
        return usageError(
            err, QStringLiteral("the template \"%1\" does not exist").arg(options.templatePath));
    // The output path is made absolute. It is refused when it names the template or any PATH
    // argument as given.
    if (!parsed.out.isEmpty()) {
        parsed.out = QFileInfo(parsed.out).absoluteFilePath();
        options.outputPath = parsed.out;
        if (!options.templatePath.isEmpty() && sameFile(parsed.out, options.templatePath))
            return usageError(err, QStringLiteral("--out names the template"));
        for (const QString& input : parsed.paths)
            if (sameFile(parsed.out, input))
                return usageError(err, QStringLiteral("--out names an input: %1").arg(input));
    }
    return true;
}

/// Reads and writes the files one by one, so memory stays flat for any number of them.
/// Returns the number written; `failed` is set when a file was unreadable or left out.
int writeFiles(exporting::TExportWriter& writer, const QStringList& files, int tagMode,
               bool& failed, QTextStream& err) {
    // One TMP3 is loaded per iteration and freed at the end of that iteration.
    tags::TagOptions tagOptions;
    tagOptions.tagMode = tagMode;
    int written = 0;
    for (const QString& path : files) {
        tags::TMP3 file(QString(), tagOptions);
        file.setFilePath(path);
        tags::Status status = file.LoadFromFile();
        // A load error and a writer error are handled the same way: the reason is printed, failed
        // is set, and the file is left out of the count.
        if (status)
            status = writer.add(file);
        if (!status) {
            err << path << ": " << status.message() << "\n";
            failed = true;
            continue;
        }
        ++written;
    }
    return written;
}

} // namespace

int runExport(const QStringList& args, Io io) {
    ExportArgs parsed;
    if (!parseArguments(args, parsed, io.err))
        return UsageError;
    const library::AudioFileListing listing = collectAudioFiles(parsed.paths);
    const QStringList& files = listing.files;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an export
    // that fails leaves any existing file untouched.
    QSaveFile saveFile(parsed.out);
    QFile stdoutFile;
    QIODevice* device = &saveFile;
    if (parsed.out.isEmpty()) {
        // io.out is flushed before stdout is opened directly, so text already buffered in io.out
        // comes out before the export.
        io.out.flush();
        device = &stdoutFile;
        stdoutFile.open(stdout, QIODevice::WriteOnly);
    } else if (!saveFile.open(QIODevice::WriteOnly)) {
        io.err << parsed.out << ": " << saveFile.errorString() << "\n";
        return SomeFailed;
    }
    std::unique_ptr<exporting::TExportWriter> writer;
    // A writer that cannot be created is reported against the template path and gives the usage
    // code.
    if (const tags::Status created = exporting::createExportWriter(parsed.options, *device, writer);
        !created) {
        io.err << parsed.options.templatePath << ": " << created.message() << "\n";
        return UsageError;
    }
    bool failed = false;
    writer->begin();
    const int written = writeFiles(*writer, files, parsed.tagMode, failed, io.err);
    // The file is committed only when finish succeeded. A failed commit becomes a WriteFailed
    // status carrying QSaveFile's error text.
    tags::Status finished = writer->finish();
    if (finished && !parsed.out.isEmpty() && !saveFile.commit())
        finished = tags::Status::error(tags::ErrorCode::WriteFailed, saveFile.errorString());
    if (!finished) {
        io.err << (parsed.out.isEmpty() ? QStringLiteral("stdout") : parsed.out) << ": "
               << finished.message() << "\n";
        return SomeFailed;
    }
    // The export written to stdout is flushed before any summary or warning follows.
    stdoutFile.flush();
    // The summary line appears only when writing to a file, because on stdout it would mix with
    // the export itself.
    if (!parsed.out.isEmpty())
        io.out << "exported " << written << " files to " << parsed.out << "\n";
    // Unusable names are reported last. The exit code is 1 when a file failed or a name was left
    // out.
    const bool namesLeftOut = reportUnusableNames(listing.unusableNames, io.err);
    return failed || namesLeftOut ? SomeFailed : Ok;
}

} // namespace cli
