// varlo-cli picture list|add|remove|extract: the pictures of MPEG files from scripts.
#include "cliescape.h"
#include "clisave.h"
#include "command.h"

#include "editors/commonedit.h"
#include "editors/pictures.h"
#include "tags/id3picture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace cli {

namespace {

// Short usage text for the picture verbs, printed after every bad option or missing argument.
const char kUsage[] =
    "usage: varlo-cli picture list [--json] FILE...\n"
    "       varlo-cli picture add [--type N] [--description T] [--replace] IMAGE FILE...\n"
    "       varlo-cli picture remove --index N|--all FILE...\n"
    "       varlo-cli picture extract [--index N] --out DIR FILE...\n";

// One option set shared by all four verbs. The parser does not know which verb is running, so an
// option that a verb ignores, such as --replace with list, is accepted silently.
struct PictureArgs {
    bool json = false;
    // Default picture type used by add when --type is not given.
    int type = editors::kFrontCover;
    QString description;
    bool replace = false;
    int index = 0; ///< 1-based; 0 for every picture
    bool all = false;
    // Required only by extract; removePictures and the others never read it.
    QString outDir;
    QStringList rest; ///< IMAGE and FILEs
};

// Reads the number after an option. i always moves past the value slot, even when it is missing. A
// missing or non-numeric value gives ok false. For example, "--index 0" is refused because low is
// 1, while "--type 0" is accepted.
bool takeNumber(const QStringList& args, int& i, int low, int high, int& value) {
    bool ok = false;
    value = i + 1 < args.size() ? args[i + 1].toInt(&ok) : 0;
    ++i;
    return ok && value >= low && value <= high;
}

// A --description or --out given last has no value, so it falls to the startsWith('-') branch and
// is refused. The error names the option, not the faulty value.
bool parsePictureArgs(const QStringList& args, PictureArgs& out, QTextStream& err) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        bool ok = true;
        if (arg == QLatin1String("--json"))
            out.json = true;
        else if (arg == QLatin1String("--replace"))
            out.replace = true;
        else if (arg == QLatin1String("--all"))
            out.all = true;
        else if (arg == QLatin1String("--type"))
            ok = takeNumber(args, i, 0, editors::kPictureTypeCount - 1, out.type);
        else if (arg == QLatin1String("--index"))
            ok = takeNumber(args, i, 1, INT_MAX, out.index);
        else if (arg == QLatin1String("--description") && i + 1 < args.size())
            out.description = args[++i];
        else if (arg == QLatin1String("--out") && i + 1 < args.size())
            out.outDir = args[++i];
        else if (arg.startsWith(QLatin1Char('-')))
            ok = false;
        else
            out.rest << arg;
        if (!ok) {
            err << "varlo-cli picture: bad option " << arg << "\n" << kUsage;
            return false;
        }
    }
    return true;
}

/// Loads an MPEG file that can hold pictures; prints why not otherwise.
library::FileHandle loadPictureFile(const QString& path, QTextStream& err) {
    // A null handle from loadFile is passed on unchanged. A file that loads but cannot hold
    // pictures is also turned into null after printing why, so callers only need to test for null.
    library::FileHandle file = loadFile(path, tags::TagOptions::Mixed, err);
    if (file && !editors::holdsPictures(*file)) {
        err << path << ": pictures are kept only in MPEG files (ID3v2)\n";
        return nullptr;
    }
    return file;
}

// Indexes are printed 1-based, so they match what --index expects. Text columns are path, index,
// type, mime, bytes and description. Only mime and description go through escapeValue; the path
// does not.
int listPictures(const PictureArgs& args, Io io) {
    bool anyFailed = false;
    QJsonArray array;
    for (const QString& path : args.rest) {
        const library::FileHandle file = loadPictureFile(path, io.err);
        if (!file) {
            anyFailed = true;
            continue;
        }
        const QList<tags::TID3Frame> pictures = editors::pictureFrames(*file);
        for (int i = 0; i < pictures.size(); ++i) {
            const tags::TID3Frame& frame = pictures[i];
            const QString mime = tags::PictureMime(frame);
            const qint64 bytes = tags::PictureSize(frame);
            const QString description = tags::PictureDescription(frame);
            if (args.json)
                array.append(QJsonObject{{"path", path},
                                         {"index", i + 1},
                                         {"type", tags::PictureType(frame)},
                                         {"mime", mime},
                                         {"bytes", bytes},
                                         {"description", description}});
            else
                io.out << path << "\t" << i + 1 << "\t" << tags::PictureType(frame) << "\t"
                       << escapeValue(mime) << "\t" << bytes << "\t" << escapeValue(description)
                       << "\n";
        }
    }
    if (args.json)
        io.out << QJsonDocument(array).toJson(QJsonDocument::Indented);
    return anyFailed ? SomeFailed : Ok;
}

/// Applies `edits` to each file and saves it.
int editAndSave(const QStringList& paths, const editors::CommonEditSet& edits, Io io) {
    bool anyFailed = false;
    for (const QString& path : paths) {
        const library::FileHandle file = loadPictureFile(path, io.err);
        if (!file || !editors::applyCommonEdits(*file, edits).ok()) {
            anyFailed = true;
            continue;
        }
        // The file is marked changed before saving, after the edits were applied.
        file->setChanged(true);
        anyFailed |= !saveFile(file, operations::DuplicatePolicy::Skip, io);
    }
    return anyFailed ? SomeFailed : Ok;
}

int addPicture(const PictureArgs& args, Io io) {
    if (args.rest.size() < 2) {
        io.err << kUsage;
        return UsageError;
    }
    // The first remaining argument is the image and the rest are target files; the size check
    // above guarantees at least one target.
    const QString image = args.rest.first();
    QFile file(image);
    if (!file.open(QIODevice::ReadOnly)) {
        io.err << image << ": " << file.errorString() << "\n";
        return SomeFailed;
    }
    tags::TID3Frame frame;
    // The frame is built once from the image bytes and then added to every target file.
    if (const tags::Status status =
            editors::makePictureFrame(file.readAll(), args.type, args.description, frame);
        !status) {
        io.err << image << ": " << status.message() << "\n";
        return SomeFailed;
    }
    editors::CommonEditSet edits;
    edits.addedPictures << frame;
    edits.replaceSameType = args.replace;
    return editAndSave(args.rest.mid(1), edits, io);
}

/// Runs `act` on each file of `args.rest` with its pictures, after naming on stderr the files
/// that cannot be read or lack picture `args.index`; `act` returns false for a failure.
using PictureAction =
    std::function<bool(const QString&, const library::FileHandle&, QList<tags::TID3Frame>&)>;
// An index of 0 always passes the range check, so act receives every picture. act gets a
// modifiable copy of the file's picture list, and each file is handled independently.
int forEachPictureList(const PictureArgs& args, Io io, const PictureAction& act) {
    bool anyFailed = false;
    for (const QString& path : args.rest) {
        const library::FileHandle file = loadPictureFile(path, io.err);
        if (!file) {
            anyFailed = true;
            continue;
        }
        QList<tags::TID3Frame> pictures = editors::pictureFrames(*file);
        // For example, with two pictures and --index 3, the file is reported and skipped, and the
        // remaining files still run.
        if (args.index > pictures.size()) {
            io.err << path << ": has no picture " << args.index << "\n";
            anyFailed = true;
            continue;
        }
        anyFailed |= !act(path, file, pictures);
    }
    return anyFailed ? SomeFailed : Ok;
}

int removePictures(const PictureArgs& args, Io io) {
    // Exactly one of --all and --index is required. The comparison is true when both are given or
    // neither is.
    if (args.all == (args.index > 0) || args.rest.isEmpty()) {
        io.err << kUsage;
        return UsageError;
    }
    return forEachPictureList(
        args, io,
        [&](const QString&, const library::FileHandle& file, QList<tags::TID3Frame>& pictures) {
            // removeAt(args.index - 1) stays in range because forEachPictureList already ensured 1
            // <= index <= size.
            if (args.all)
                pictures.clear();
            else
                pictures.removeAt(args.index - 1);
            // The edit sets the file's whole remaining picture list, not a single deletion.
            editors::CommonEditSet edits;
            edits.pictures = pictures;
            editors::applyCommonEdits(*file, edits);
            file->setChanged(true);
            return saveFile(file, operations::DuplicatePolicy::Skip, io);
        });
}

// With no --index, every picture is written. Each target name comes from extractPath using the
// 1-based picture number and the data. A picture that fails to read or write is reported, and the
// next picture is still tried.
int extractPictures(const PictureArgs& args, Io io) {
    if (args.outDir.isEmpty() || args.rest.isEmpty()) {
        io.err << kUsage;
        return UsageError;
    }
    return forEachPictureList(
        args, io,
        [&](const QString& path, const library::FileHandle&, QList<tags::TID3Frame>& pictures) {
            bool ok = true;
            for (int i = 0; i < pictures.size(); ++i) {
                if (args.index > 0 && i + 1 != args.index)
                    continue;
                QByteArray data;
                if (const tags::Status read = tags::LoadPictureData(pictures[i], data); !read) {
                    io.err << path << ": " << read.message() << "\n";
                    ok = false;
                    continue;
                }
                const QString target = editors::extractPath(args.outDir, path, i + 1, data);
                if (const tags::Status status = editors::writeNewFile(target, data); !status) {
                    io.err << target << ": " << status.message() << "\n";
                    ok = false;
                    continue;
                }
                // Each written target path is printed on stdout, one per line.
                io.out << target << "\n";
            }
            return ok;
        });
}

} // namespace

// The verb must come first and options follow it. For every verb, an empty list of remaining
// arguments is a usage error, so even list needs at least one FILE.
int runPicture(const QStringList& args, Io io) {
    using Runner = int (*)(const PictureArgs&, Io);
    const std::pair<const char*, Runner> verbs[] = {{"list", listPictures},
                                                    {"add", addPicture},
                                                    {"remove", removePictures},
                                                    {"extract", extractPictures}};
    PictureArgs parsed;
    // value(0) is empty when no arguments are given, so no verb matches and the usage text is
    // printed.
    const QString verb = args.value(0);
    for (const auto& [name, run] : verbs)
        if (verb == QLatin1String(name)) {
            if (!parsePictureArgs(args.mid(1), parsed, io.err))
                return UsageError;
            if (parsed.rest.isEmpty()) {
                io.err << kUsage;
                return UsageError;
            }
            return run(parsed, io);
        }
    io.err << kUsage;
    return UsageError;
}

} // namespace cli
