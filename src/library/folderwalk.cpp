#include "folderwalk.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>

namespace library {

namespace {

/// One entry of a folder, keyed so that sorting the keys of a folder sorts the full paths
/// below it: a folder's key ends in "/", as every path inside it continues.
struct Entry {
    QString key;
    bool isFolder = false;
};

QList<Entry> sortedEntries(const QString& folder) {
    QList<Entry> entries;
    QDirIterator it(folder,
                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString name = it.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        const QFileInfo info = it.fileInfo();
        if (info.isDir() && !info.isSymLink())
            entries << Entry{name + QLatin1Char('/'), true};
        else if (!info.isDir())
            entries << Entry{name, false};
    }
    // By UTF-16 code unit, case-sensitive, as QStringList::sort orders paths.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return entries;
}

bool hasExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
}

/// Walks one folder; false when the visitor asked to stop.
bool walk(const QString& folder, bool recursive, const QStringList& extensions,
          const PathVisitor& visit, const FolderVisitor& entered) {
    if (entered)
        entered(folder);
    for (const Entry& entry : sortedEntries(folder)) {
        const QString path =
            (folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/')) + entry.key;
        if (entry.isFolder) {
            if (recursive && !walk(path.chopped(1), recursive, extensions, visit, entered))
                return false;
        } else if (hasExtension(entry.key, extensions) && !visit(path)) {
            return false;
        }
    }
    return true;
}

} // namespace

const QStringList& audioExtensions() {
    static const QStringList kExtensions = {"mp3", "mp2", "mp1", "mpa", "ogg", "wma", "wav"};
    return kExtensions;
}

void visitAudioFiles(const QString& folder, bool recursive, const QStringList& extensions,
                     const PathVisitor& visit, const FolderVisitor& entered) {
    const QString root = QDir::cleanPath(QDir(folder).absolutePath());
    if (QFileInfo(root).isDir())
        walk(root, recursive, extensions, visit, entered);
}

QStringList audioFilesIn(const QString& folder, bool recursive, const QStringList& extensions) {
    QStringList files;
    visitAudioFiles(folder, recursive, extensions, [&files](const QString& path) {
        files << path;
        return true;
    });
    return files;
}

} // namespace library
