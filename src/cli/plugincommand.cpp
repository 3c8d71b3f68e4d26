// varlo-cli plugins and plugin-run: the plug-ins of the user's plug-in folder.
#include "clisave.h"
#include "command.h"

#include "operations/pluginrun.h"
#include "operations/undolist.h"
#include "settings/plugins.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// Text form of the listing: a "folder" line, then one tab-separated "loaded" line per plug-in
// (file, category, display name), then one "refused" line per refused file with its reason. Every
// loaded line comes before any refused line.
void printPlugInsText(const settings::TPlugInList& list, const QString& folder, QTextStream& out) {
    out << "folder\t" << escapedPath(folder) << '\n';
    for (const settings::TPlugIn& plugIn : list.plugIns())
        out << "loaded\t" << plugIn.fileName << '\t' << plugIn.category << '\t'
            << plugIn.displayName(-1) << '\n';
    for (const settings::PlugInRefusal& refusal : list.refused())
        out << "refused\t" << refusal.fileName << '\t' << refusal.reason << '\n';
}

// JSON form of the same listing: one indented object holding the folder and two arrays, "loaded"
// and "refused", whose entries carry the same fields as the text lines.
void printPlugInsJson(const settings::TPlugInList& list, const QString& folder, QTextStream& out) {
    QJsonArray loaded;
    for (const settings::TPlugIn& plugIn : list.plugIns())
        loaded.append(QJsonObject{{QStringLiteral("file"), plugIn.fileName},
                                  {QStringLiteral("category"), plugIn.category},
                                  {QStringLiteral("name"), plugIn.displayName(-1)}});
    QJsonArray refused;
    for (const settings::PlugInRefusal& refusal : list.refused())
        refused.append(QJsonObject{{QStringLiteral("file"), refusal.fileName},
                                   {QStringLiteral("reason"), refusal.reason}});
    out << QJsonDocument(QJsonObject{{QStringLiteral("folder"), folder},
                                     {QStringLiteral("loaded"), loaded},
                                     {QStringLiteral("refused"), refused}})
               .toJson(QJsonDocument::Indented);
}

} // namespace

int runPlugIns(const QStringList& args, Io io) {
    // --json is accepted only as the sole argument. "--json --json" or any other word makes args
    // differ from this one-element list and ends in the usage error.
    const bool json = args == QStringList{QStringLiteral("--json")};
    if (!args.isEmpty() && !json) {
        io.err << "usage: varlo-cli plugins [--json]\n";
        return UsageError;
    }
    const QString folder = settings::TPlugInList::defaultFolder();
    settings::TPlugInList list;
    list.load(folder);
    if (json)
        printPlugInsJson(list, folder, io.out);
    else
        printPlugInsText(list, folder, io.out);
    // The listing is still printed in full, but any refused file turns the exit status into
    // SomeFailed.
    return list.refused().isEmpty() ? Ok : SomeFailed;
}

int runPlugInRun(const QStringList& args, Io io) {
    bool save = false;
    bool json = false;
    QStringList rest;
    // Flags may appear anywhere on the line. Every other argument keeps its order in rest: the
    // first is the plug-in name and the rest are file paths.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--save"))
            save = true;
        else if (arg == QLatin1String("--json"))
            json = true;
        else
            rest.append(arg);
    }
    // A plug-in name and at least one file are both required.
    if (rest.size() < 2) {
        io.err << "usage: varlo-cli plugin-run [--save] [--json] NAME FILE...\n";
        return UsageError;
    }
    settings::TPlugInList list;
    list.load(settings::TPlugInList::defaultFolder());
    // Only plug-ins that loaded can be found, so a refused plug-in gets the same "was loaded"
    // error as an unknown name.
    const settings::TPlugIn* plugIn = list.find(rest.first());
    if (!plugIn) {
        io.err << "varlo-cli plugin-run: no plug-in " << rest.first() << " was loaded\n";
        return UsageError;
    }
    bool anyFailed = false;
    QList<library::FileHandle> files;
    // loadFile reports a file that fails to load. The file is then skipped and the run goes on
    // with the others, but the exit status becomes SomeFailed.
    for (const QString& path : rest.mid(1)) {
        if (auto file = loadFile(path, tags::TagOptions::Mixed, io.err))
            files.append(library::FileHandle(std::move(file)));
        else
            anyFailed = true;
    }
    operations::TUndoList undo;
    // The undo list lives only for this call, so changes made by the run cannot be undone from the
    // command line.
    const operations::PlugInRunReport report = operations::runPlugIn(*plugIn, undo, files, -1);
    // The run as a whole may fail, and report.errors may name single files. Both set anyFailed,
    // but every loaded file is still listed below.
    if (report.failed()) {
        io.err << operations::plugInErrorText(*plugIn, -1) << '\n';
        anyFailed = true;
    }
    for (const auto& [path, message] : report.errors) {
        io.err << escapedPath(path) << ": " << message << '\n';
        anyFailed = true;
    }
    // Without --save the plug-in's changes stay in memory and are only printed. With it, only the
    // files the report lists as changed are written.
    if (save) {
        for (const library::FileHandle& file : report.changed)
            anyFailed |= !saveFile(file, operations::DuplicatePolicy::Skip, io);
    }
    QJsonArray changes;
    if (!json)
        io.out << "result\t" << report.result << '\n';
    // The loop walks the loaded files rather than report.changed, so each loaded file gets one
    // line in load order. Files that failed to load get no line.
    for (const library::FileHandle& file : files) {
        const bool changed = report.changed.contains(file);
        if (json)
            changes.append(QJsonObject{{QStringLiteral("path"), file->FilePath()},
                                       {QStringLiteral("changed"), changed}});
        else
            io.out << (changed ? "changed\t" : "unchanged\t") << escapedPath(file->FilePath())
                   << '\n';
    }
    if (json)
        io.out << QJsonDocument(QJsonObject{{QStringLiteral("result"), report.result},
                                            {QStringLiteral("files"), changes}})
                      .toJson(QJsonDocument::Indented);
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
