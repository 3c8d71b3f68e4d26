/*
 * Turns a playlist file into the list of full paths it names. The file is read whole and decoded,
 * then split into lines. Each line is reduced to an entry by the rules for its format, and each
 * entry that is not empty is completed against the playlist's folder. Completion leaves drive
 * paths and network addresses as written. It turns file addresses into local paths, and it
 * resolves Windows-style relative or rooted paths for this system.
 */
#include "playlistreader.h"

#include "playlistlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace playlists {

namespace {

// Any extension outside the four known formats takes every trimmed line as a path.
QString entryOf(const QString& line, PlaylistFormat format) {
    switch (format) {
    case PlaylistFormat::M3u:
    case PlaylistFormat::M3u8:
        return m3uPathOf(line);
    case PlaylistFormat::Pls:
    case PlaylistFormat::Fls:
        return plsPathOf(line);
    case PlaylistFormat::Other:
        break;
    }
    return line.trimmed();
}

// Requires an ASCII letter followed by a colon, so "C:\x" and "c:" match. A one-character string
// or a non-ASCII letter does not.
bool isDrivePath(const QString& path) {
    return path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter() &&
           path.at(0).unicode() < 128;
}

bool isAddress(const QString& path) {
    static const QRegularExpression kScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return kScheme.match(path).hasMatch();
}

} // namespace

bool isPlaylistFile(const QString& path) {
    return playlistFormatOf(path) != PlaylistFormat::Other;
}

// Order matters: drive paths are tested before backslashes are converted, so "C:\Music\a.mp3"
// comes back unchanged. Example with folder "/m/lists": "..\b.mp3" becomes "../b.mp3", then
// "/m/lists/../b.mp3", and cleanPath reduces it to "/m/b.mp3".
QString completePlaylistPath(const QString& entry, const QString& playlistFolder) {
    const QString path = entry.trimmed();
    if (isDrivePath(path))
        return path;
    if (isAddress(path)) {
        const QUrl url(path);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : path;
    }
    QString unixPath = path;
    unixPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (unixPath.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(unixPath);
    return QDir::cleanPath(playlistFolder + QLatin1Char('/') + unixPath);
}

QStringList readPlaylistPaths(const QString& playlistPath,
                              const std::function<bool()>& stopRequested) {
    QFile file(playlistPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const PlaylistFormat format = playlistFormatOf(playlistPath);
    const QString text = decodePlaylistText(file.readAll(), format);
    const QString folder = QFileInfo(playlistPath).absolutePath();
    QStringList paths;
    for (const QString& line : playlistLines(text)) {
        // The stop request is polled before each line. Paths gathered up to that point are
        // returned as a normal result.
        if (stopRequested && stopRequested())
            break;
        const QString entry = entryOf(line, format);
        if (!entry.isEmpty())
            paths << completePlaylistPath(entry, folder);
    }
    return paths;
}

} // namespace playlists
