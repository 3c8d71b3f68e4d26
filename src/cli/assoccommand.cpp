// varlo-cli assoc: the file types the desktop opens with Varlo, changed as the options'
// Apply changes them.
#include "command.h"

#include "settings/fileassociation.h"
#include "settings/optionnames.h"
#include "settings/registrysave.h"
#include "settings/settings.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace cli {

namespace {

using settings::MimeOwner;
using settings::TFileAssociation;

const char kAssocUsage[] = "usage: varlo-cli assoc [--add T,...] [--remove T,...] [--json]\n";

/// The desktop entry starts the window program, not this one: the one installed beside us,
/// else the one on the search path.
QString windowProgram() {
    // The executable next to this program is preferred; otherwise the search path is asked, and if
    // that finds nothing too, the bare name "varlo" is returned.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/varlo");
    if (QFileInfo(beside).isExecutable())
        return beside;
    const QString found = QStandardPaths::findExecutable(QStringLiteral("varlo"));
    return found.isEmpty() ? QStringLiteral("varlo") : found;
}

// Gives the word printed in the owner column or under the "owner" key; None, and any value the
// switch does not list, comes out as "none".
QString ownerName(MimeOwner owner) {
    switch (owner) {
    case MimeOwner::Ours:
        return QStringLiteral("ours");
    case MimeOwner::Other:
        return QStringLiteral("other");
    case MimeOwner::None:
        break;
    }
    return QStringLiteral("none");
}

/// Types named in a "MP3,OGG" argument, upper-cased; false for an unknown one.
bool takeTypes(const QString& argument, QStringList& types, QTextStream& err) {
    // Empty items are skipped and each name is trimmed and upper-cased, so "mp3, ,ogg " is read as
    // MP3 and OGG. The first unknown name stops the parse, but types appended before it stay in
    // the list.
    for (const QString& name : argument.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString type = name.trimmed().toUpper();
        if (!TFileAssociation::fileTypes().contains(type)) {
            err << "varlo-cli assoc: unknown file type " << name << " (one of "
                << TFileAssociation::fileTypes().join(QLatin1Char(',')) << ")\n";
            return false;
        }
        types.append(type);
    }
    return true;
}

// Text output is one tab-separated line per row (type, mime, owner, backup). JSON output gathers
// every row and prints the array once, after the loop.
void printState(const QList<settings::MimeAssociation>& rows, bool json, QTextStream& out) {
    QJsonArray array;
    for (const settings::MimeAssociation& row : rows) {
        if (json)
            array.append(QJsonObject{{QStringLiteral("type"), row.fileType},
                                     {QStringLiteral("mime"), row.mime},
                                     {QStringLiteral("owner"), ownerName(row.owner)},
                                     {QStringLiteral("backup"), row.backup}});
        else
            out << row.fileType << '\t' << row.mime << '\t' << ownerName(row.owner) << '\t'
                << row.backup << '\n';
    }
    if (json)
        out << QJsonDocument(array).toJson(QJsonDocument::Indented);
}

} // namespace

int runAssoc(const QStringList& args, Io io) {
    bool json = false;
    QStringList added;
    QStringList removed;
    // --json may come anywhere. --add and --remove each take the next argument and may be
    // repeated, adding to their list. Anything else, or a list option given last with no value,
    // prints the usage text.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool takesList = arg == QLatin1String("--add") || arg == QLatin1String("--remove");
        if (arg == QLatin1String("--json"))
            json = true;
        else if (!takesList || i + 1 >= args.size()) {
            io.err << kAssocUsage;
            return UsageError;
        } else if (!takeTypes(args[++i], arg == QLatin1String("--add") ? added : removed, io.err))
            return UsageError;
    }
    // The settings are loaded first because the types that are checked now come from them.
    settings::TRegistrySave store;
    settings::Settings options;
    options.load(store);
    TFileAssociation association(store.backend(), windowProgram());
    // When neither --add nor --remove is given, nothing is changed and only the current state is
    // printed.
    if (!added.isEmpty() || !removed.isEmpty()) {
        const QStringList items =
            settings::findOption(QLatin1String(settings::names::FileTypeAssociations))->items;
        QStringList checked = options.associatedFileTypes();
        QList<bool> states;
        // Each option item is checked if it was added, or if it was checked before and not
        // removed, so --add wins when a type is in both lists. If the items were MP3, OGG and WMA
        // with only MP3 checked, then --add OGG --remove MP3 gives false, true, false.
        for (const QString& type : items)
            states.append(added.contains(type) ||
                          (checked.contains(type) && !removed.contains(type)));
        options.setValue(QLatin1String(settings::names::FileTypeAssociations),
                         QVariant::fromValue(states));
        QString error;
        // The list is read back from the options after setValue, so the desktop is given exactly
        // the set that would be saved. On failure the settings are not saved, the state as it now
        // stands is still printed, and the exit code is 1.
        if (!association.apply(options.associatedFileTypes(), &error)) {
            io.err << "varlo-cli assoc: " << error << '\n';
            printState(association.state(), json, io.out);
            return SomeFailed;
        }
        // The settings are written only after apply succeeded; sync pushes them to the store
        // before the final state is printed.
        options.save(store);
        store.sync();
    }
    printState(association.state(), json, io.out);
    return Ok;
}

} // namespace cli
