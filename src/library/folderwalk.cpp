/*
 * Walks a folder tree over its raw file-system bytes and hands each audio file to a visitor in
 * full-path order. Walk holds the caller's options and callbacks by reference. For each folder,
 * sortedEntries filters and orders the raw entries, and walk descends into each subfolder at its
 * place in that order, so files and subfolders interleave by full path. visitAudioFiles turns the
 * caller's folder into an absolute, cleaned byte path before it starts. audioFilesIn collects
 * every visited path and the sorted messages for names that are not valid UTF-8.
 */
#include "folderwalk.h"

#include "rawfolder.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace library {

namespace {

/// One entry of a folder, keyed so that sorting the keys of a folder sorts the full paths
/// below it: a folder's key ends in "/", as every path inside it continues.
struct Entry {
    // Worked order: in folder "a", a file "a.mp3" has key "a.mp3" and a subfolder "a" has key
    // "a/". Since '.' sorts below '/', "a/a.mp3" comes before "a/a/x.mp3", just as the full paths
    // sort.
    QString key;
    QByteArray name;
    bool isFolder = false;
};

struct Walk {
    bool recursive;
    // The members are references, so a Walk must not outlive the arguments it was built from;
    // visitAudioFiles keeps it on its own stack for the whole walk.
    const QStringList& extensions;
    const PathVisitor& visit;
    const FolderVisitor& entered;
    // May be null; names that fail isUsableName are then dropped without a message.
    QStringList* unusableNames;

    QList<Entry> sortedEntries(const QByteArray& folder) const {
        QList<Entry> entries;
        for (const RawEntry& entry : rawEntries(folder)) {
            // Hidden names are skipped before any kind test, so hidden folders are never entered
            // either.
            if (entry.name.startsWith('.'))
                continue;
            const bool isFolder = entry.kind == RawEntry::Kind::Folder;
            // Linked folders are skipped even when recursive, so a link to an ancestor cannot make
            // the walk loop. A link to a file still passes, because its kind is its target's.
            if (isFolder && (!recursive || entry.isLink))
                continue;
            // Only regular files, or links to them, with a listed extension are kept; Other covers
            // devices, fifos and broken links.
            if (!isFolder && (entry.kind != RawEntry::Kind::File ||
                              !hasAudioExtension(QFile::decodeName(entry.name), extensions)))
                continue;
            // This test comes after the filters, so a message is only given for entries that would
            // otherwise have been listed or entered.
            if (!isUsableName(entry.name)) {
                if (unusableNames)
                    *unusableNames << unusableNameMessage(folder, entry.name);
                continue;
            }
            const QString name = QFile::decodeName(entry.name);
            entries << Entry{isFolder ? name + QLatin1Char('/') : name, entry.name, isFolder};
        }
        // By UTF-16 code unit, case-sensitive, as QStringList::sort orders paths.
        std::sort(entries.begin(), entries.end(),
                  [](const Entry& a, const Entry& b) { return a.key < b.key; });
        return entries;
    }

    /// Walks one folder; false when the visitor asked to stop.
    bool walk(const QByteArray& folder) const {
        // Called before any file of the folder is visited, and also for folders that hold nothing
        // to visit.
        if (entered)
            entered(QFile::decodeName(folder));
        for (const Entry& entry : sortedEntries(folder)) {
            const QByteArray path = rawChildPath(folder, entry.name);
            // A false from the visitor at any depth is returned up through every level, so no
            // later entry is read.
            if (entry.isFolder ? !walk(path) : !visit(QFile::decodeName(path)))
                return false;
        }
        return true;
    }
};

} // namespace

const QStringList& audioExtensions() {
    static const QStringList kExtensions = {"mp3", "mp2", "mp1", "mpa", "ogg", "wma", "wav"};
    return kExtensions;
}

bool hasAudioExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
}

void visitAudioFiles(const QString& folder, bool recursive, const QStringList& extensions,
                     const PathVisitor& visit, const FolderVisitor& entered,
                     QStringList* unusableNames) {
    const Walk walk{recursive, extensions, visit, entered, unusableNames};
    // The path is encoded once; every deeper path is joined from raw bytes, so entries with
    // undecodable names are still reached.
    walk.walk(QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath())));
}

AudioFileListing audioFilesIn(const QString& folder, bool recursive,
                              const QStringList& extensions) {
    AudioFileListing listing;
    visitAudioFiles(
        folder, recursive, extensions,
        [&listing](const QString& path) {
            listing.files << path;
            return true;
        },
        {}, &listing.unusableNames);
    // Messages arrive in each folder's raw file-system order, so they are sorted to give a stable
    // listing.
    listing.unusableNames.sort();
    return listing;
}

} // namespace library
