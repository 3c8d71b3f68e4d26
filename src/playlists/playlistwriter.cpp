/*
 * Produces playlist text as strings, with every line ending in CR LF. Each writer returns its
 * header, one entry and any footer separately, and the caller joins them. The m3u writer can
 * shorten paths to be relative to a folder. The pls writer numbers its entries, so its header,
 * entries and footer must be produced in that order on one writer. An entry whose path holds a
 * line break is refused, and titles are flattened to one line.
 */
#include "playlistwriter.h"

namespace playlists {

namespace {

QString lineEnd() {
    return QString::fromLatin1(kPlaylistLineEnd);
}

} // namespace

// Each CR and each LF becomes its own space, so "a\r\nb" becomes "a  b" with two spaces.
QString singleLine(QString text) {
    return text.replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
}

tags::Status checkPlaylistPath(const QString& path) {
    if (path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n')))
        return tags::Status::error(tags::ErrorCode::Unsupported,
                                   QStringLiteral("a path with a line break cannot be written "
                                                  "into a playlist"));
    return tags::Status::success();
}

// The trailing slash is added so that a folder "/music" does not match "/music2/x.mp3". An empty
// folder leaves the prefix empty, and then no path is shortened.
TM3uWriter::TM3uWriter(const QString& playlistFolder) {
    if (!playlistFolder.isEmpty())
        m_prefix = playlistFolder.endsWith(QLatin1Char('/')) ? playlistFolder
                                                             : playlistFolder + QLatin1Char('/');
}

QString TM3uWriter::header() const {
    return QStringLiteral("#EXTM3U") + lineEnd();
}

QString TM3uWriter::pathLine(const QString& path) const {
    // Example with folder "/m": "/m/a/b.mp3" is written as "a/b.mp3". A path outside the folder
    // stays full.
    const QString line =
        (!m_prefix.isEmpty() && path.startsWith(m_prefix)) ? path.mid(m_prefix.size()) : path;
    // A line starting with "#" would be read as a comment.
    return line.startsWith(QLatin1Char('#')) ? QStringLiteral("./") + line : line;
}

// On a refused path, lines is left untouched. On success it holds two lines, for example
// "#EXTINF:215,Title" followed by the path line.
tags::Status TM3uWriter::entry(const PlaylistEntry& entry, QString& lines) const {
    if (const tags::Status checked = checkPlaylistPath(entry.path); !checked)
        return checked;
    lines = QStringLiteral("#EXTINF:") + QString::number(entry.seconds) + QLatin1Char(',') +
            singleLine(entry.title) + lineEnd() + pathLine(entry.path) + lineEnd();
    return tags::Status::success();
}

QString TPlsWriter::header(const QString& playlistName) const {
    return QStringLiteral("[playlist]") + lineEnd() + QStringLiteral("PlaylistName=") +
           singleLine(playlistName) + lineEnd();
}

// The counter is raised only after the path check passes, so refused entries leave no gap in the
// numbering and the first entry is File1. Paths are written as given, never made relative.
tags::Status TPlsWriter::entry(const PlaylistEntry& entry, QString& lines) {
    if (const tags::Status checked = checkPlaylistPath(entry.path); !checked)
        return checked;
    const QString n = QString::number(++m_count);
    lines = QStringLiteral("File") + n + QLatin1Char('=') + entry.path + lineEnd() +
            QStringLiteral("Title") + n + QLatin1Char('=') + singleLine(entry.title) + lineEnd() +
            QStringLiteral("Length") + n + QLatin1Char('=') + QString::number(entry.seconds) +
            lineEnd();
    return tags::Status::success();
}

// NumberOfEntries is the count so far, so this must be called after the last entry.
QString TPlsWriter::footer() const {
    return QStringLiteral("NumberOfEntries=") + QString::number(m_count) + lineEnd() +
           QStringLiteral("Version=2") + lineEnd();
}

} // namespace playlists
