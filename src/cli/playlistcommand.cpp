// varlo-cli playlist show|write|convert|append|transfer|order: playlist files from scripts.
#include "command.h"

#include "playlists/playercontroler.h"
#include "playlists/playlistappend.h"
#include "playlists/playlistfiles.h"
#include "playlists/playlistreader.h"
#include "playlists/playlisttransfer.h"
#include "playlists/silentbackend.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

using namespace playlists;

// Usage text for all playlist subcommands, appended to every problem reported through usage().
const char kUsage[] =
    "usage: varlo-cli playlist show [--json] [--read-tags] FILE\n"
    "       varlo-cli playlist write [--name N] [--type T] OUT PATH...\n"
    "       varlo-cli playlist convert IN OUT\n"
    "       varlo-cli playlist append PLAYLIST PATH...\n"
    "       varlo-cli playlist transfer [--limit N --unit files|minutes|mb] [--no-limit] LIST "
    "DIR\n"
    "       varlo-cli playlist order [--shuffle] [--repeat] [--seed S] [--max N] FILE\n";

// Returns UsageError so callers can write "return usage(...)" in a single step.
int usage(QTextStream& err, const QString& problem) {
    err << "varlo-cli playlist: " << problem << "\n" << kUsage;
    return UsageError;
}

/// A value on one tab-separated line.
QString field(QString value) {
    return value.replace(QLatin1Char('\t'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Judged from the path alone, before reading anything; PlaylistFormat::Other means the name is not
// a supported playlist.
bool knownFormat(const QString& path) {
    return playlistFormatOf(path) != PlaylistFormat::Other;
}

/// Reads a playlist, printing why not or each skipped line; false when it could not be read.
bool load(const QString& path, TPlayList& list, QTextStream& err) {
    const PlaylistReadResult result = list.LoadFromFile(path);
    for (const QString& line : result.skippedLines)
        err << path << ":" << line << "\n";
    if (!result.status)
        err << path << ": " << result.status.message() << "\n";
    return bool(result.status);
}

// Only the Fls format has a creation time. Other formats yield an empty created column.
QString createdText(const TPlayList& list, const QString& path) {
    return playlistFormatOf(path) == PlaylistFormat::Fls
               ? list.Created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
               : QString();
}

// Returns -1 when limits are off. Otherwise the list's Limit is converted to base units for its
// limitType before FindLimitIndex is asked.
int limitIndexOf(TPlayList& list) {
    return list.CalcLimitsEnabled
               ? list.FindLimitIndex(list.limitType, limitInBaseUnits(list.limitType, list.Limit))
               : -1;
}

// Options may appear anywhere among the arguments, but exactly one FILE with a known playlist
// extension is allowed. The JSON form also carries the limit settings and the limit index, which
// the text form omits.
int runShowList(const QStringList& args, Io io) {
    bool json = false;
    bool readTags = false;
    QStringList files;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--json"))
            json = true;
        else if (arg == QLatin1String("--read-tags"))
            readTags = true;
        else if (arg.startsWith(QLatin1Char('-')))
            return usage(io.err, QStringLiteral("bad option ") + arg);
        else
            files << arg;
    }
    if (files.size() != 1)
        return usage(io.err, QStringLiteral("show takes one FILE"));
    if (!knownFormat(files.first()))
        return usage(io.err, files.first() + QStringLiteral(": not a playlist"));
    TPlayList list;
    // The --read-tags choice is given to the list before loading.
    list.ReadTags = readTags;
    if (!load(files.first(), list, io.err))
        return SomeFailed;
    const QString created = createdText(list, files.first());
    if (json) {
        QJsonArray entries;
        for (const PlayListItemPtr& item : list.items())
            entries.append(QJsonObject{{"exists", item->Exists},
                                       {"length", item->Length},
                                       {"size", item->Size},
                                       {"artist", item->Artist},
                                       {"title", item->Title},
                                       {"path", item->FileName}});
        const QJsonObject object{{"name", list.Name},
                                 {"type", list.ListType},
                                 {"created", created},
                                 {"count", list.Count()},
                                 {"seconds", list.TotalLength()},
                                 {"bytes", list.TotalSize()},
                                 {"limitType", int(list.limitType)},
                                 {"limit", list.Limit},
                                 {"limitEnabled", list.CalcLimitsEnabled},
                                 {"limitIndex", limitIndexOf(list)},
                                 {"entries", entries}};
        io.out << QJsonDocument(object).toJson(QJsonDocument::Indented);
        return Ok;
    }
    // Header row: name, type, created, count, seconds and bytes. It is followed by one row per
    // entry: exists as 1 or 0, length, size, artist, title and path.
    io.out << field(list.Name) << '\t' << field(list.ListType) << '\t' << created << '\t'
           << list.Count() << '\t' << list.TotalLength() << '\t' << list.TotalSize() << '\n';
    for (const PlayListItemPtr& item : list.items())
        io.out << (item->Exists ? 1 : 0) << '\t' << item->Length << '\t' << item->Size << '\t'
               << field(item->Artist) << '\t' << field(item->Title) << '\t' << field(item->FileName)
               << '\n';
    return Ok;
}

/// The entries for PATHs: folders expanded to their audio files, playlists to their entries,
/// every path made absolute and read for its tags. Unreadable ones are named on `err`.
QList<PlayListItemPtr> readEntries(const QStringList& paths, QTextStream& err, bool& failed) {
    QStringList files;
    for (const QString& path : paths) {
        // Paths are made absolute first, so relative arguments resolve against the current folder
        // and the stored entries are absolute.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (QFileInfo(absolute).isDir()) {
            const library::AudioFileListing listing = collectAudioFiles({absolute});
            files << listing.files;
            failed |= reportUnusableNames(listing.unusableNames, err);
        } else if (isPlaylistFile(absolute)) {
            files << readPlaylistPaths(absolute);
        } else {
            files << absolute;
        }
    }
    QList<PlayListItemPtr> items;
    for (const QString& file : files) {
        if (PlayListItemPtr item = makePlayListItem(file, true))
            items << item;
        else {
            err << file << ": cannot be read as an audio file\n";
            failed = true;
        }
    }
    return items;
}

// The type defaults to "Fav". Without --name, the list name is OUT's complete base name:
// "mix.v2.m3u" gives "mix.v2". OUT must have a playlist extension; its file does not need to exist
// yet.
int runWrite(const QStringList& args, Io io) {
    QString name;
    QString type = QStringLiteral("Fav");
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--name") && i + 1 < args.size())
            name = args[++i];
        else if (args[i] == QLatin1String("--type") && i + 1 < args.size())
            type = args[++i];
        else if (args[i].startsWith(QLatin1Char('-')))
            return usage(io.err, QStringLiteral("bad option ") + args[i]);
        else
            rest << args[i];
    }
    if (rest.size() < 2)
        return usage(io.err, QStringLiteral("write takes OUT and at least one PATH"));
    const QString out = rest.takeFirst();
    if (!knownFormat(out))
        return usage(io.err, out + QStringLiteral(": not a playlist extension"));
    bool failed = false;
    TPlayList list;
    list.Name = name.isEmpty() ? QFileInfo(out).completeBaseName() : name;
    list.ListType = type;
    // Inserting at index 0 into the empty list keeps the entries in argument order.
    list.InsertItems(0, readEntries(rest, io.err, failed));
    const PlaylistWriteResult written = list.SaveToFile(out);
    for (const QString& refused : written.refusedPaths)
        io.err << escapedPath(refused) << ": a path with a line break cannot be listed\n";
    if (!written.status) {
        io.err << out << ": " << written.status.message() << "\n";
        return SomeFailed;
    }
    // Prints OUT and the number of entries actually written. For example, five items with one
    // refused path print 4.
    io.out << out << '\t' << (list.Count() - written.refusedPaths.size()) << '\n';
    // Unreadable inputs or refused paths give SomeFailed even though OUT was written.
    return failed || !written.refusedPaths.isEmpty() ? SomeFailed : Ok;
}

// IN and OUT are compared as absolute paths, so "a.m3u" and "./a.m3u" are refused as the same
// file. Tags are not read, so only the list itself is carried over.
int runConvert(const QStringList& args, Io io) {
    if (args.size() != 2 || args[0].startsWith(QLatin1Char('-')))
        return usage(io.err, QStringLiteral("convert takes IN and OUT"));
    if (!knownFormat(args[0]) || !knownFormat(args[1]))
        return usage(io.err, QStringLiteral("IN and OUT must be playlists"));
    if (QFileInfo(args[0]).absoluteFilePath() == QFileInfo(args[1]).absoluteFilePath())
        return usage(io.err, QStringLiteral("OUT must differ from IN"));
    TPlayList list;
    list.ReadTags = false;
    if (!load(args[0], list, io.err))
        return SomeFailed;
    const PlaylistWriteResult written = list.SaveToFile(args[1]);
    if (!written.status) {
        io.err << args[1] << ": " << written.status.message() << "\n";
        return SomeFailed;
    }
    io.out << args[1] << '\t' << (list.Count() - written.refusedPaths.size()) << '\n';
    return written.refusedPaths.isEmpty() ? Ok : SomeFailed;
}

// Each readable path becomes an entry with its file name, title and length. The count printed is
// the number the append reports as added.
int runAppend(const QStringList& args, Io io) {
    if (args.size() < 2)
        return usage(io.err, QStringLiteral("append takes PLAYLIST and at least one PATH"));
    if (!knownFormat(args[0]))
        return usage(io.err, args[0] + QStringLiteral(": not a playlist"));
    bool failed = false;
    QList<PlaylistEntry> entries;
    for (const PlayListItemPtr& item : readEntries(args.mid(1), io.err, failed))
        entries << PlaylistEntry{item->FileName, item->Title, item->Length};
    const AppendResult result = appendToPlaylistFile(args[0], entries);
    for (const QString& refused : result.refusedPaths)
        io.err << escapedPath(refused) << ": a path with a line break cannot be listed\n";
    if (!result.status) {
        io.err << args[0] << ": " << result.status.message() << "\n";
        return SomeFailed;
    }
    io.out << args[0] << '\t' << result.appended << '\n';
    return failed || !result.refusedPaths.isEmpty() ? SomeFailed : Ok;
}

// An empty --limit keeps whatever limit settings the playlist file holds. Every problem with the
// arguments gives the same "transfer takes LIST and DIR" message.
int runTransfer(const QStringList& args, Io io) {
    QStringList rest;
    QString limit;
    QString unit = QStringLiteral("files");
    bool noLimit = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--limit") && i + 1 < args.size())
            limit = args[++i];
        else if (args[i] == QLatin1String("--unit") && i + 1 < args.size())
            unit = args[++i];
        else if (args[i] == QLatin1String("--no-limit"))
            noLimit = true;
        else if (args[i].startsWith(QLatin1Char('-')))
            return usage(io.err, QStringLiteral("bad option ") + args[i]);
        else
            rest << args[i];
    }
    const QStringList units = {QStringLiteral("files"), QStringLiteral("minutes"),
                               QStringLiteral("mb")};
    bool limitOk = true;
    // A non-numeric limit leaves limitOk false; a negative one is refused by the check below.
    const qint64 limitValue = limit.isEmpty() ? 0 : limit.toLongLong(&limitOk);
    if (rest.size() != 2 || !units.contains(unit) || !limitOk || limitValue < 0)
        return usage(io.err, QStringLiteral("transfer takes LIST and DIR"));
    if (!QFileInfo(rest[1]).isDir())
        return usage(io.err, rest[1] + QStringLiteral(": not a folder"));
    TPlayList list;
    list.ReadTags = false;
    if (!load(rest[0], list, io.err))
        return SomeFailed;
    if (!limit.isEmpty()) {
        list.CalcLimitsEnabled = true;
        list.Limit = limitValue;
        // The unit's position in units (files 0, minutes 1, mb 2) is cast directly to LimitType.
        list.limitType = LimitType(units.indexOf(unit));
    }
    // Applied after --limit, so --no-limit wins when both are given.
    if (noLimit)
        list.CalcLimitsEnabled = false;
    const TransferReport report = transferFiles(transferItems(list), rest[1]);
    // One row per transfer: the outcome name, source and target, plus a reason column only when a
    // reason is given.
    for (const TransferLine& line : report.lines) {
        io.out << outcomeName(line.outcome) << '\t' << field(line.source) << '\t'
               << field(line.target);
        if (!line.reason.isEmpty())
            io.out << '\t' << field(line.reason);
        io.out << '\n';
    }
    return report.anyFailed() ? SomeFailed : Ok;
}

// Replays the player's order without sound. A silent backend is finished by hand to advance, and
// each playStarted signal prints the current index and path. A seed of -1 means no --seed was
// given. --max must be a positive integer, so "--max 0" is refused.
int runOrder(const QStringList& args, Io io) {
    bool shuffle = false;
    bool repeat = false;
    qint64 seed = -1;
    int maxStarts = 1000;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        bool ok = true;
        if (args[i] == QLatin1String("--shuffle"))
            shuffle = true;
        else if (args[i] == QLatin1String("--repeat"))
            repeat = true;
        else if (args[i] == QLatin1String("--seed") && i + 1 < args.size())
            seed = args[++i].toUInt(&ok);
        else if (args[i] == QLatin1String("--max") && i + 1 < args.size())
            ok = (maxStarts = args[++i].toInt(&ok)) > 0 && ok;
        else if (args[i].startsWith(QLatin1Char('-')))
            ok = false;
        else
            files << args[i];
        if (!ok)
            return usage(io.err, QStringLiteral("bad option ") + args[i]);
    }
    if (files.size() != 1)
        return usage(io.err, QStringLiteral("order takes one FILE"));
    if (!knownFormat(files.first()))
        return usage(io.err, files.first() + QStringLiteral(": not a playlist"));
    TPlayList list;
    list.ReadTags = false;
    if (!load(files.first(), list, io.err))
        return SomeFailed;
    // A raw pointer to the backend is kept before ownership moves into the controller. It stays
    // valid while controler lives, which covers the loop below.
    auto owned = std::make_unique<TSilentBackend>();
    TSilentBackend* backend = owned.get();
    TIPlayerControler controler(std::move(owned));
    controler.adoptList(std::move(list));
    controler.SetShuffle(shuffle);
    controler.SetRepeat(repeat);
    if (seed >= 0)
        controler.setRandomSeed(quint32(seed));
    int starts = 0;
    // Connected before play(), so the first track start is counted and printed too.
    QObject::connect(&controler, &TIPlayerControler::playStarted, [&](const QString& path) {
        ++starts;
        io.out << controler.CurrentIndex() << '\t' << field(path) << '\n';
    });
    controler.play();
    // With --repeat, playback might never end on its own. maxStarts, 1000 by default, bounds the
    // number of tracks started.
    while (controler.engineBusy() && starts < maxStarts)
        backend->finish();
    controler.stop();
    // "stopped" always ends the output, whether the list ran out or the limit was reached.
    io.out << "stopped\n";
    return Ok;
}

} // namespace

// Dispatches on the first argument. A missing subcommand reaches the final line with an empty
// name.
int runPlaylist(const QStringList& args, Io io) {
    const QString sub = args.value(0);
    const QStringList rest = args.mid(1);
    if (sub == QLatin1String("show"))
        return runShowList(rest, io);
    if (sub == QLatin1String("write"))
        return runWrite(rest, io);
    if (sub == QLatin1String("convert"))
        return runConvert(rest, io);
    if (sub == QLatin1String("append"))
        return runAppend(rest, io);
    if (sub == QLatin1String("transfer"))
        return runTransfer(rest, io);
    if (sub == QLatin1String("order"))
        return runOrder(rest, io);
    return usage(io.err, QStringLiteral("unknown subcommand ") + sub);
}

} // namespace cli
