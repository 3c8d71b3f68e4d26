// varlo-cli edit --editor: the ID3v1, ID3v2, Ogg and WMA editors from scripts.
#include "cliescape.h"
#include "clisave.h"
#include "command.h"

#include "editors/formatedit.h"
#include "tags/audiofilecompare.h"
#include "tags/genres.h"

namespace cli {

namespace {

const char kUsage[] =
    "usage: varlo-cli edit --editor id3v1|id3v2|ogg|wma [--tag-mode 1|2|3] [-f KEY=VALUE ...]\n"
    "         [--user-comment LANG:DESCRIPTION=TEXT ...] [--involved ROLE=NAME ...]\n"
    "         [--reverb N,N,N,N,N,N,N,N,N,N] FILE...\n";

// The parsed command line. If no edit option sets anything, edits stays empty, and the run then
// prints the current values instead of editing.
struct FormatEditArgs {
    editors::TagEditor editor = editors::TagEditor::Id3v2;
    int tagMode = tags::TagOptions::Mixed;
    editors::EditorEditSet edits;
    QStringList paths;
};

// The names accepted by --editor, compared case-sensitively.
const std::pair<const char*, editors::TagEditor> kEditorNames[] = {
    {"id3v1", editors::TagEditor::Id3v1},
    {"id3v2", editors::TagEditor::Id3v2},
    {"ogg", editors::TagEditor::Ogg},
    {"wma", editors::TagEditor::Wma},
};

// The message for a file the chosen editor rejects. Id3v1 and Id3v2 both reach the MPEG message
// through the default case.
const char* kindName(editors::TagEditor editor) {
    switch (editor) {
    case editors::TagEditor::Ogg:
        return "not an Ogg Vorbis file";
    case editors::TagEditor::Wma:
        return "not a WMA file";
    default:
        return "not an MPEG file";
    }
}

// Always returns false, so callers can return its result directly as a parse failure.
bool usage(QTextStream& err, const QString& message) {
    err << "varlo-cli edit: " << message << "\n" << kUsage;
    return false;
}

bool takeEditor(const QString& name, FormatEditArgs& out) {
    for (const auto& [text, editor] : kEditorNames)
        if (name == QLatin1String(text)) {
            out.editor = editor;
            return true;
        }
    return false;
}

/// The ID3v1 genre is a name of the list and the track a number from 1 to 255.
bool validId3v1Value(const QString& key, const QString& value) {
    // An empty value passes without the list or range checks. A track of "12" is accepted, while
    // "0", "256" or "x" is rejected.
    if (value.isEmpty())
        return true;
    if (key.compare(QLatin1String("Genre"), Qt::CaseInsensitive) == 0)
        return tags::GenreNames::IndexOf(value) != tags::GenreNames::kNone;
    if (key.compare(QLatin1String("Track"), Qt::CaseInsensitive) == 0) {
        bool number = false;
        const int track = value.toInt(&number);
        return number && track >= 1 && track <= 255;
    }
    return true;
}

bool takeField(const QString& assignment, FormatEditArgs& out, QTextStream& err) {
    // Without an "=", indexOf gives -1, so left and mid both return the whole text. The equals <=
    // 0 test then rejects it, as it rejects "=x", whose key is empty. The key must belong to the
    // editor already chosen.
    const qsizetype equals = assignment.indexOf(QLatin1Char('='));
    const QString key = assignment.left(equals);
    const QString value = unescapeValue(assignment.mid(equals + 1));
    if (equals <= 0 || !out.edits.setField(out.editor, key, value))
        return usage(
            err,
            QStringLiteral("\"%1\" is not KEY=VALUE with a key of this editor").arg(assignment));
    // ID3v1 values are range-checked only after setField has accepted them, but a failure here
    // still ends the parse.
    if (out.editor == editors::TagEditor::Id3v1 && !validId3v1Value(key, value))
        return usage(
            err,
            QStringLiteral("\"%1\": not a genre of the list or a track 1-255").arg(assignment));
    return true;
}

/// "LANG:DESCRIPTION=TEXT", cut at the first ":" and then the first "="; "" for none.
bool takeUserComment(const QString& text, FormatEditArgs& out, QTextStream& err) {
    // The list is created before the empty check, so --user-comment "" leaves a present but empty
    // list, which differs from not giving the option.
    if (!out.edits.comments)
        out.edits.comments.emplace();
    if (text.isEmpty())
        return true;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // The "=" is searched for only after the colon, so "eng:note=a=b" gives language "eng",
    // description "note" and text "a=b". Only the text is unescaped.
    const qsizetype equals = text.indexOf(QLatin1Char('='), colon + 1);
    if (colon < 0 || equals < 0)
        return usage(err, QStringLiteral("\"%1\" is not LANG:DESCRIPTION=TEXT").arg(text));
    out.edits.comments->append({text.left(colon), text.mid(colon + 1, equals - colon - 1),
                                unescapeValue(text.mid(equals + 1))});
    return true;
}

bool takeInvolved(const QString& text, FormatEditArgs& out, QTextStream& err) {
    // As with comments, an empty argument leaves an empty list of people.
    if (!out.edits.people)
        out.edits.people.emplace();
    if (text.isEmpty())
        return true;
    // Splits at the first "=", so "Producer=A=B" gives role "Producer" and name "A=B". An empty
    // role is accepted.
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return usage(err, QStringLiteral("\"%1\" is not ROLE=NAME").arg(text));
    out.edits.people->append({text.left(equals), unescapeValue(text.mid(equals + 1))});
    return true;
}

bool takeReverb(const QString& text, FormatEditArgs& out, QTextStream& err) {
    // There must be exactly as many comma-separated parts as the Reverb array holds. Each trimmed
    // part must parse and lie between 0 and reverbMaximum(i). Because valid is both the loop
    // condition and toInt's flag, the loop stops at the first bad part.
    const QStringList parts = text.split(QLatin1Char(','));
    editors::Reverb reverb{};
    bool valid = parts.size() == int(reverb.size());
    for (int i = 0; valid && i < int(reverb.size()); ++i) {
        reverb[size_t(i)] = parts[i].trimmed().toInt(&valid);
        valid = valid && reverb[size_t(i)] >= 0 && reverb[size_t(i)] <= editors::reverbMaximum(i);
    }
    if (!valid)
        return usage(err, QStringLiteral("--reverb takes ten numbers, the first two 0-65535, "
                                         "the rest 0-255"));
    out.edits.reverb = reverb;
    return true;
}

bool parseArgs(const QStringList& args, FormatEditArgs& out, QTextStream& err) {
    // The editor decides what the keys mean, so it is read first.
    const qsizetype at = args.indexOf(QLatin1String("--editor"));
    // If --editor is absent or has no known name after it, parsing fails here. Only the first
    // --editor is read; later ones are skipped in the loop together with their value.
    if (at + 1 >= args.size() || !takeEditor(args[at + 1], out))
        return usage(err, QStringLiteral("--editor takes id3v1, id3v2, ogg or wma"));
    // User comments, involved people and reverb are accepted only by the ID3v2 editor. For the
    // other editors these options reach the unknown-option branch.
    const bool id3v2 = out.editor == editors::TagEditor::Id3v2;
    // An option that needs a value but comes last fails its hasValue test and is reported as
    // unknown.
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (arg == QLatin1String("--editor") && hasValue)
            ++i;
        else if (arg == QLatin1String("--tag-mode"))
            ok = takeTagMode(args, i, out.tagMode, QStringLiteral("edit"), err);
        else if (arg == QLatin1String("-f") && hasValue)
            ok = takeField(args[++i], out, err);
        else if (arg == QLatin1String("--user-comment") && hasValue && id3v2)
            ok = takeUserComment(args[++i], out, err);
        else if (arg == QLatin1String("--involved") && hasValue && id3v2)
            ok = takeInvolved(args[++i], out, err);
        else if (arg == QLatin1String("--reverb") && hasValue && id3v2)
            ok = takeReverb(args[++i], out, err);
        else if (arg.startsWith(QLatin1Char('-')))
            ok = usage(err, QStringLiteral("unknown option %1 here").arg(arg));
        else
            out.paths << arg;
        if (!ok)
            return false;
    }
    if (out.paths.isEmpty())
        return usage(err, QStringLiteral("no file given"));
    return true;
}

// Any state other than Mixed prints as common.
QString stateName(editors::ValueState state) {
    return state == editors::ValueState::Mixed ? QStringLiteral("mixed") : QStringLiteral("common");
}

template <class Row, class Print>
void printList(const char* name, const editors::ListValue<Row>& list, QTextStream& out,
               Print print) {
    // A mixed list prints a single line with "mixed". A common list prints one line per row, with
    // the printer adding tab-separated columns, so an empty common list prints nothing.
    if (list.state == editors::ValueState::Mixed)
        out << name << "\tmixed\n";
    else
        for (const Row& row : list.rows) {
            out << name;
            print(row);
            out << "\n";
        }
}

void printId3v2Extras(const editors::EditorValues& values, QTextStream& out) {
    printList("COMM", values.comments, out, [&](const editors::UserComment& c) {
        out << "\t" << c.language << "\t" << escapeValue(c.description) << "\t"
            << escapeValue(c.text);
    });
    printList("IPLS", values.people, out, [&](const editors::InvolvedPerson& p) {
        out << "\t" << escapeValue(p.role) << "\t" << escapeValue(p.name);
    });
    // Reverb and pictures print nothing when their state is neither Mixed nor Common.
    if (values.reverbState == editors::ValueState::Mixed) {
        out << "RVRB\tmixed\n";
    } else if (values.reverbState == editors::ValueState::Common) {
        QStringList numbers;
        for (int value : values.reverb)
            numbers << QString::number(value);
        out << "RVRB\t" << numbers.join(QLatin1Char(',')) << "\n";
    }
    if (values.pictureState == editors::ValueState::Common)
        out << "Pictures\tcommon\t" << values.pictures.size() << "\n";
    else if (values.pictureState == editors::ValueState::Mixed)
        out << "Pictures\tmixed\n";
    // Other frames are listed only when exactly one file was loaded.
    if (values.files == 1)
        for (const editors::OtherFrame& frame : values.other)
            out << "Other\t" << frame.id << "\t" << frame.flags << "\t" << escapeValue(frame.text)
                << "\n";
}

// Prints nothing when no file was loaded. Otherwise it prints one line per field in editorFields
// order, and values.fields is indexed by the same row.
void printValues(editors::TagEditor editor, const editors::EditorValues& values, QTextStream& out) {
    if (values.files == 0)
        return;
    const auto fields = editors::editorFields(editor);
    for (size_t row = 0; row < fields.size(); ++row) {
        const editors::FieldValue& value = values.fields[row];
        out << fields[row].key << "\t" << stateName(value.state);
        if (value.state == editors::ValueState::Common)
            out << "\t" << escapeValue(value.value);
        out << "\n";
    }
    if (editor == editors::TagEditor::Id3v2)
        printId3v2Extras(values, out);
}

/// The files of the editor's kind; the others are named on stderr.
QList<library::FileHandle> loadFiles(const FormatEditArgs& args, QTextStream& err,
                                     bool& anyFailed) {
    QList<library::FileHandle> files;
    // Files that fail to load, or that the editor does not take, are dropped and set anyFailed.
    // The remaining files are still edited or summarised.
    for (const QString& path : args.paths) {
        library::FileHandle file = loadFile(path, args.tagMode, err);
        if (!file) {
            anyFailed = true;
        } else if (!editors::editorTakes(args.editor, *file)) {
            err << escapedPath(path) << ": " << kindName(args.editor) << "\n";
            anyFailed = true;
        } else {
            files << file;
        }
    }
    return files;
}

int applyEdits(const FormatEditArgs& args, const QList<library::FileHandle>& files, Io io) {
    bool anyFailed = false;
    for (const library::FileHandle& file : files) {
        // A copy taken before editing lets an edit that changes nothing be reported as unchanged
        // without saving.
        tags::TMP3 before;
        before.Assign(*file);
        // One file is edited as the dialog shows one file; several as its mass edit.
        const tags::Status status = files.size() == 1
                                        ? editors::applySingleEdit(args.editor, *file, args.edits)
                                        : editors::applyEditorEdits(args.editor, *file, args.edits);
        const QString path = escapedPath(file->FilePath());
        if (!status) {
            io.err << path << ": " << status.message() << "\n";
            anyFailed = true;
        } else if (tags::sameContent(*file, before)) {
            io.out << path << "\tunchanged\n";
        } else {
            // Only a file whose content really changed is marked and saved, and the save skips
            // duplicates.
            file->setChanged(true);
            if (saveFile(file, operations::DuplicatePolicy::Skip, io))
                io.out << path << "\tchanged\n";
            else
                anyFailed = true;
        }
    }
    // The bool is returned as an int; true means at least one file failed.
    return anyFailed;
}

} // namespace

int runFormatEdit(const QStringList& args, Io io) {
    FormatEditArgs parsed;
    if (!parseArgs(args, parsed, io.err))
        return UsageError;
    bool anyFailed = false;
    const QList<library::FileHandle> files = loadFiles(parsed, io.err, anyFailed);
    // With no edit options the command prints the gathered values of the loaded files; otherwise
    // it edits them. Files that failed to load still make the result SomeFailed.
    if (parsed.edits.isEmpty())
        printValues(parsed.editor, editors::gatherEditorValues(parsed.editor, files), io.out);
    else if (applyEdits(parsed, files, io))
        anyFailed = true;
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
