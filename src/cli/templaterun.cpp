// The shared loop of rename, restructure, generate and extract.
#include "templaterun.h"

#include "clisave.h"
#include "operations/templatepreview.h"
#include "tags/audiofile.h"

#include <QFileInfo>

namespace cli {

namespace {

using operations::TemplateSection;

// Maps the command name to its store section; a name not in the table falls back to Rename.
TemplateSection sectionOf(const QString& command) {
    const std::pair<const char*, TemplateSection> sections[] = {
        {"rename", TemplateSection::Rename},
        {"restructure", TemplateSection::Restructure},
        {"generate", TemplateSection::GenerateTag},
        {"extract", TemplateSection::Extract}};
    for (const auto& [name, section] : sections)
        if (command == QLatin1String(name))
            return section;
    return TemplateSection::Rename;
}

/// The text of the stored template `name`; false (with a message) when there is none to run.
bool takeStoredTemplate(const QString& command, const QString& name, QString& text,
                        QTextStream& err) {
    bool damaged = false;
    // The store is opened without changing any file; a damaged store is reported by
    // openStoreForReading and searched as it was returned, and the damaged flag is not used here.
    const operations::TTemplateStore store =
        openStoreForReading(operations::TTemplateStore::defaultPath(), err, damaged);
    const TemplateSection section = sectionOf(command);
    // find serves only to detect an ambiguous name; the text itself comes from textOf below.
    const operations::TemplateLookup lookup = store.find(section, name);
    const QString prefix = QStringLiteral("varlo-cli %1: ").arg(command);
    if (lookup.kind == operations::TemplateLookup::Ambiguous) {
        err << prefix << "several " << operations::sectionName(section) << " templates are named "
            << name << " in some case; give the exact name\n";
        return false;
    }
    const std::optional<QString> stored = store.textOf(section, name);
    if (!stored) {
        err << prefix << "no " << operations::sectionName(section) << " template named " << name
            << "\n";
        return false;
    }
    text = *stored;
    return true;
}

bool parseTemplateArgs(const QStringList& args, const QString& command, TemplateArgs& parsed,
                       QTextStream& err) {
    bool haveTemplate = false;
    QString templateName;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // --template and --root take the next argument only when there is one; given last, they
        // fall through to the unknown-option branch.
        if ((arg == QLatin1String("--template") || arg == QLatin1String("--root")) &&
            i + 1 < args.size()) {
            (arg == QLatin1String("--root") ? parsed.rootFolder : parsed.templateText) = args[++i];
            // Only --template sets this, so an empty --template "" still counts as a given
            // template.
            haveTemplate |= arg == QLatin1String("--template");
        } else if (arg == QLatin1String("--template-name") && i + 1 < args.size()) {
            templateName = args[++i];
        } else if (arg == QLatin1String("--on-conflict")) {
            if (!takeConflictPolicy(args, i, parsed.onConflict, command, err))
                return false;
        } else if (arg == QLatin1String("--dry-run")) {
            parsed.dryRun = true;
        } else if (arg.startsWith(QLatin1Char('-'))) {
            err << "varlo-cli " << command << ": unknown option " << arg << "\n";
            return false;
        } else {
            parsed.paths << arg;
        }
    }
    // templateName stays null until --template-name is seen, so even --template-name "" counts as
    // given and conflicts with --template.
    if (haveTemplate && !templateName.isNull()) {
        err << "varlo-cli " << command << ": give --template or --template-name, not both\n";
        return false;
    }
    // Either kind of template needs at least one file; without files, or with no template at all,
    // the usage line follows.
    if (!templateName.isNull() && !parsed.paths.isEmpty())
        return takeStoredTemplate(command, templateName, parsed.templateText, err);
    if (haveTemplate && !parsed.paths.isEmpty())
        return true;
    err << "usage: varlo-cli " << command
        << " --template TEMPLATE | --template-name NAME [--root DIR] [--dry-run] [--on-conflict "
           "skip|rename|replace] "
           "FILE...\n";
    return false;
}

// Joins folder, name and extension as the step left them: "/music/a/" + "song" + "mp3" gives
// "/music/a/song.mp3". An empty extension adds no dot.
QString targetPath(tags::TMP3& file) {
    const QString extension = file.Extension();
    return file.NewFileDir() + file.FileName() +
           (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

tags::Status loadFile(const QString& path, tags::TMP3& file) {
    file.setFilePath(path);
    // The target folder starts as the file's own folder with a trailing slash, so a step that sets
    // no folder keeps the file where it is.
    file.setNewFileDir(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    return file.LoadFromFile();
}

/// Runs the step on one file and reports it; false when the file failed.
bool processFile(const QString& path, const TemplateArgs& args, const TemplateStep& step, Io io) {
    // Held by shared pointer because saveFile takes the handle; the step works on the reference.
    const auto handle = std::make_shared<tags::TMP3>();
    tags::TMP3& file = *handle;
    if (tags::Status status = loadFile(path, file); !status) {
        io.err << escapedPath(path) << ": " << status.message() << "\n";
        return false;
    }
    const QString oldPath = file.FilePath();
    // Field values are taken before the step so changedFields can list what the step set.
    const QStringList before = operations::fieldValues(file);
    if (tags::Status status = step(file, args); !status) {
        io.err << escapedPath(path) << ": " << status.message() << "\n";
        return false;
    }
    const QString newPath = targetPath(file);
    const QStringList changes = operations::changedFields(file, before);
    // The move line and changed fields are printed before saving, so a dry run prints the same
    // lines a real run would.
    if (newPath != oldPath)
        io.out << escapedPath(oldPath) << " -> " << escapedPath(newPath) << "\n";
    if (!changes.isEmpty())
        io.out << escapedPath(oldPath) << ": " << changes.join(QLatin1String("; ")) << "\n";
    // Dry runs and files the step left unchanged are never saved.
    if (args.dryRun || (newPath == oldPath && changes.isEmpty()))
        return true;
    // Marks the file changed so the save run writes it.
    file.setChanged(true);
    if (!saveFile(handle, args.onConflict, io))
        return false;
    if (file.FilePath() != newPath) // the wanted name was taken and numbered
        io.out << escapedPath(oldPath) << " -> " << escapedPath(file.FilePath()) << "\n";
    return true;
}

} // namespace

int runTemplateCommand(const QString& command, const QStringList& args, Io io,
                       const TemplateStep& step) {
    TemplateArgs parsed;
    if (!parseTemplateArgs(args, command, parsed, io.err))
        return UsageError;
    bool anyFailed = false;
    // Each file is handled on its own; a failure is counted and the loop goes on.
    for (const QString& path : parsed.paths)
        anyFailed |= !processFile(path, parsed, step, io);
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
