// varlo-cli edit: the common tag editor from scripts.
#include "cliescape.h"
#include "clisave.h"
#include "command.h"

#include "editors/commonedit.h"
#include "editors/commonfields.h"
#include "tags/audiofilecompare.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

const char kUsage[] = "usage: varlo-cli edit [--tag-mode 1|2|3] [--json] FILE...\n"
                      "       varlo-cli edit [--tag-mode 1|2|3] -f KEY=VALUE [-f ...] FILE...\n";

// Parsed arguments. The tag mode defaults to Mixed. The -f assignments collect in edits, and while
// edits is empty the command only shows values.
struct EditArgs {
    int tagMode = tags::TagOptions::Mixed;
    bool json = false;
    editors::CommonEditSet edits;
    QStringList paths;
};

bool parseEditArgs(const QStringList& args, EditArgs& out, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QLatin1String("--tag-mode")) {
            if (!takeTagMode(args, i, out.tagMode, QStringLiteral("edit"), err))
                return false;
        } else if (arg == QLatin1String("--json")) {
            out.json = true;
        } else if (arg == QLatin1String("-f") && i + 1 < args.size()) {
            const QString assignment = args[++i];
            // An index of -1 (no '=') or 0 (empty key) is rejected. The value is everything after
            // the first '=', unescaped, so "KEY=a=b" assigns "a=b". setField returns false for a
            // key it does not know.
            const qsizetype equals = assignment.indexOf(QLatin1Char('='));
            if (equals <= 0 || !out.edits.setField(assignment.left(equals),
                                                   unescapeValue(assignment.mid(equals + 1)))) {
                err << "varlo-cli edit: \"" << assignment
                    << "\" is not KEY=VALUE with a known key\n";
                return false;
            }
        } else if (arg.startsWith(QLatin1Char('-'))) {
            err << "varlo-cli edit: unknown option " << arg << "\n";
            return false;
        } else {
            out.paths << arg;
        }
    }
    // At least one file is needed, or the usage text is printed.
    if (out.paths.isEmpty()) {
        err << kUsage;
        return false;
    }
    return true;
}

// Any state other than Mixed is printed as "common".
QString stateName(editors::ValueState state) {
    return state == editors::ValueState::Mixed ? QStringLiteral("mixed") : QStringLiteral("common");
}

// Prints one line per field that some file holds: "KEY, common, VALUE" when all files agree, or
// just "KEY, mixed". Fields held by no file are skipped. Pictures report a count when they are
// common and no value when they are mixed.
void printGathered(const editors::CommonValues& values, QTextStream& out) {
    const auto fields = editors::commonFields();
    for (size_t row = 0; row < fields.size(); ++row) {
        const editors::FieldValue& value = values.fields[row];
        if (value.state == editors::ValueState::Unheld)
            continue;
        out << fields[row].key << "\t" << stateName(value.state);
        if (value.state == editors::ValueState::Common)
            out << "\t" << escapeValue(value.value);
        out << "\n";
    }
    if (values.pictureState == editors::ValueState::Common)
        out << "Pictures\tcommon\t" << values.pictures.size() << "\n";
    else if (values.pictureState == editors::ValueState::Mixed)
        out << "Pictures\tmixed\n";
}

/// Each file's own values, with the state the set of files gives each field.
QJsonArray gatheredJson(const QList<library::FileHandle>& files,
                        const editors::CommonValues& values) {
    // The state of each field comes from the whole set, while the value is read from each file
    // itself, so a mixed field shows each file's own value. Fields that a file's tag layout does
    // not hold are left out of that file's object. The Pictures value is the frame count, given as
    // a string.
    const auto fields = editors::commonFields();
    QJsonArray array;
    for (const library::FileHandle& file : files) {
        QJsonObject shown;
        const editors::TagLayout layout = editors::tagLayout(*file);
        for (size_t row = 0; row < fields.size(); ++row) {
            if (!editors::layoutHolds(layout, fields[row]))
                continue;
            shown.insert(QLatin1String(fields[row].key),
                         QJsonObject{{"state", stateName(values.fields[row].state)},
                                     {"value", editors::readField(*file, fields[row])}});
        }
        if (editors::holdsPictures(*file))
            shown.insert(
                "Pictures",
                QJsonObject{{"state", stateName(values.pictureState)},
                            {"value", QString::number(editors::pictureFrames(*file).size())}});
        array.append(QJsonObject{{"path", file->FilePath()}, {"fields", shown}});
    }
    return array;
}

// Files that fail to load are left out of the gathering. The values of the others are still
// printed, and the exit code becomes 1.
int showValues(const EditArgs& args, Io io) {
    QList<library::FileHandle> files;
    bool anyFailed = false;
    for (const QString& path : args.paths) {
        if (auto file = loadFile(path, args.tagMode, io.err))
            files << library::FileHandle(std::move(file));
        else
            anyFailed = true;
    }
    const editors::CommonValues values = editors::gatherCommonValues(files);
    if (args.json)
        io.out << QJsonDocument(gatheredJson(files, values)).toJson(QJsonDocument::Indented);
    else
        printGathered(values, io.out);
    return anyFailed ? SomeFailed : Ok;
}

int applyEdits(const EditArgs& args, Io io) {
    bool anyFailed = false;
    for (const QString& path : args.paths) {
        library::FileHandle file = loadFile(path, args.tagMode, io.err);
        if (!file) {
            anyFailed = true;
            continue;
        }
        // A copy taken before the edits lets sameContent tell whether they changed anything. A
        // file they left unchanged is reported as "unchanged" and is not written.
        tags::TMP3 before;
        before.Assign(*file);
        if (const tags::Status status = editors::applyCommonEdits(*file, args.edits); !status) {
            io.err << path << ": " << status.message() << "\n";
            anyFailed = true;
            continue;
        }
        if (tags::sameContent(*file, before)) {
            io.out << path << "\tunchanged\n";
            continue;
        }
        // The file is marked as changed before being handed to the save run.
        file->setChanged(true);
        // edit never renames, so the conflict policy does not matter.
        if (saveFile(file, operations::DuplicatePolicy::Skip, io))
            io.out << path << "\tchanged\n";
        else
            anyFailed = true;
    }
    return anyFailed ? SomeFailed : Ok;
}

} // namespace

int runEdit(const QStringList& args, Io io) {
    // An --editor anywhere in the arguments sends the whole list to runFormatEdit, before any
    // parsing here.
    if (args.contains(QLatin1String("--editor")))
        return runFormatEdit(args, io);
    EditArgs parsed;
    if (!parseEditArgs(args, parsed, io.err))
        return UsageError;
    // Without -f the command shows the values; with at least one -f it applies the same edits to
    // every file.
    return parsed.edits.isEmpty() ? showValues(parsed, io) : applyEdits(parsed, io);
}

} // namespace cli
