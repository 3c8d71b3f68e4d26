#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace playlists {

/// The playlist formats Varlo reads, told by the file's extension in any case.
enum class PlaylistFormat { M3u, M3u8, Pls, Fls, Other };

PlaylistFormat playlistFormatOf(const QString& path);

/// Name filters that match every playlist extension in any letter case, for file system
/// models and file dialogs on case-sensitive file systems.
QStringList playlistNameFilters();

/// The text of a playlist file: UTF-8 when the bytes are valid UTF-8 (always for ".m3u8"),
/// otherwise Windows-1252, which older players on Windows wrote. A byte order mark is dropped.
QString decodePlaylistText(const QByteArray& bytes, PlaylistFormat format);

/// The lines of a playlist text, split on LF with a trailing CR removed.
QStringList playlistLines(const QString& text);

/// The path an m3u line names: empty for comments ("#EXTINF", "#EXTM3U" ...) and blank lines.
QString m3uPathOf(const QString& line);

/// One "Key=value" line of a pls or fls file. The key is trimmed; the value is the text after
/// the first "=".
struct KeyLine {
    QString key;
    QString value;
};

/// Splits a line at its first "="; false when it has none.
bool splitKeyLine(const QString& line, KeyLine& out);

/// For a numbered key such as "File12" or "title3" (any case) and the word "File": true and
/// the number text after the word ("12"); false when the key is another word.
bool numberedKey(const QString& key, QLatin1StringView word, QString& number);

/// The path a "FileN=" line of a pls or fls file names; empty for any other line.
QString plsPathOf(const QString& line);

} // namespace playlists
