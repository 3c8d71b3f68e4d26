// Appending dropped files to an m3u or pls file on disk.
#include "playlistappend.h"

#include "playlistlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace playlists {

namespace {

/// The lines of a file with their own line ends, so untouched lines are written back as they
/// were.
QList<QByteArray> rawLines(const QByteArray& bytes) {
    // Splits after each '\n' and keeps it with its line; a last part without '\n' is kept as it
    // is. Joining the list gives the input bytes back, e.g. "a\r\nb" gives "a\r\n" and "b".
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines << bytes.mid(start, next - start);
        start = next;
    }
    return lines;
}

// A last line without '\n' gets the playlist line end, so appended text starts on a line of its
// own; an empty array stays empty.
QByteArray withLineEnd(QByteArray line) {
    if (!line.isEmpty() && !line.endsWith('\n'))
        line += kPlaylistLineEnd;
    return line;
}

/// The entry number of a "FileN", "TitleN" or "LengthN" line; -1 for any other line.
qint64 entryNumber(const QByteArray& rawLine) {
    // A line that is not key=value gives -1. The first of the three words that numberedKey accepts
    // decides: a number that does not convert gives -1 without trying the other words.
    KeyLine keyLine;
    if (!splitKeyLine(QString::fromUtf8(rawLine), keyLine))
        return -1;
    for (const char* word : {"file", "title", "length"}) {
        QString number;
        if (numberedKey(keyLine.key, QLatin1StringView(word), number)) {
            bool ok = false;
            const qint64 n = number.toLongLong(&ok);
            return ok ? n : -1;
        }
    }
    return -1;
}

bool isEntryCountLine(const QByteArray& rawLine) {
    KeyLine keyLine;
    return splitKeyLine(QString::fromUtf8(rawLine), keyLine) &&
           keyLine.key.compare(QLatin1String("NumberOfEntries"), Qt::CaseInsensitive) == 0;
}

// A missing or empty file starts with the writer's header; otherwise the existing bytes are kept
// whole, only given a final line end. An entry the writer refuses is listed and not counted.
QByteArray appendM3u(const QByteArray& bytes, const QString& playlistPath,
                     const QList<PlaylistEntry>& entries, AppendResult& result) {
    const TM3uWriter writer(QDir::cleanPath(QFileInfo(playlistPath).absolutePath()));
    QByteArray out = bytes.isEmpty() ? writer.header().toUtf8() : withLineEnd(bytes);
    for (const PlaylistEntry& entry : entries) {
        QString lines;
        if (!writer.entry(entry, lines)) {
            result.refusedPaths << entry.path;
            continue;
        }
        out += lines.toUtf8();
        ++result.appended;
    }
    return out;
}

QByteArray appendPls(const QByteArray& bytes, const QList<PlaylistEntry>& entries,
                     AppendResult& result) {
    QList<QByteArray> lines = rawLines(bytes);
    // An empty file starts a "[playlist]" section for the new entries.
    if (lines.isEmpty())
        lines << QByteArray("[playlist]") + kPlaylistLineEnd;
    qint64 highest = 0;
    qsizetype insertAt = -1;
    qsizetype countLine = -1;
    // One pass finds the highest entry number, the line after the last File, Title or Length line,
    // and the last NumberOfEntries line.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const qint64 n = entryNumber(lines.at(i)); n >= 0) {
            highest = std::max(highest, n);
            insertAt = i + 1;
        } else if (isEntryCountLine(lines.at(i))) {
            countLine = i;
        }
    }
    // Without any entry line the new ones go just before the count line, or at the end when there
    // is none.
    if (insertAt < 0)
        insertAt = countLine >= 0 ? countLine : lines.size();
    // The line before the insertion point gets a line end so the first added line is not joined to
    // it.
    if (insertAt > 0)
        lines[insertAt - 1] = withLineEnd(lines.at(insertAt - 1));

    QByteArray added;
    for (const PlaylistEntry& entry : entries) {
        if (!checkPlaylistPath(entry.path)) {
            result.refusedPaths << entry.path;
            continue;
        }
        // Numbering goes on after the highest number, gaps and all: with File1 and File5 present
        // the next entry is File6 and NumberOfEntries becomes 6.
        const QByteArray n = QByteArray::number(++highest);
        added += "File" + n + '=' + entry.path.toUtf8() + kPlaylistLineEnd;
        added += "Title" + n + '=' + singleLine(entry.title).toUtf8() + kPlaylistLineEnd;
        added += "Length" + n + '=' + QByteArray::number(entry.seconds) + kPlaylistLineEnd;
        ++result.appended;
    }
    // All added lines form one element, so every line at or after insertAt moves down by exactly
    // one.
    lines.insert(std::min(insertAt, lines.size()), added);
    const QByteArray countText =
        "NumberOfEntries=" + QByteArray::number(highest) + kPlaylistLineEnd;
    const qsizetype countAt = countLine >= insertAt ? countLine + 1 : countLine;
    if (countAt >= 0)
        lines[countAt] = countText;
    else
        lines << countText;
    return lines.join();
}

} // namespace

// Fls and other extensions are refused before any read. A missing file starts empty; a path that
// exists but is not a regular file or will not open is reported and nothing is written.
AppendResult appendToPlaylistFile(const QString& playlistPath,
                                  const QList<PlaylistEntry>& entries) {
    AppendResult result;
    const PlaylistFormat format = playlistFormatOf(playlistPath);
    const bool m3u = format == PlaylistFormat::M3u || format == PlaylistFormat::M3u8;
    if (!m3u && format != PlaylistFormat::Pls) {
        result.status = tags::Status::error(
            tags::ErrorCode::Unsupported, QStringLiteral("only m3u and pls files are appended to"));
        return result;
    }
    QByteArray bytes;
    if (QFileInfo(playlistPath).exists()) {
        QFile file(playlistPath);
        if (!QFileInfo(playlistPath).isFile() || !file.open(QIODevice::ReadOnly)) {
            result.status = tags::Status::error(tags::ErrorCode::OpenFailed, file.errorString());
            return result;
        }
        bytes = file.readAll();
    }
    const QByteArray out =
        m3u ? appendM3u(bytes, playlistPath, entries, result) : appendPls(bytes, entries, result);
    // QSaveFile replaces the file only on commit, so a failed write leaves the old bytes. Refused
    // entries do not stop the write, so the file is rewritten even when none was appended.
    QSaveFile file(playlistPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) < 0 || !file.commit())
        result.status = tags::Status::error(tags::ErrorCode::WriteFailed, file.errorString());
    return result;
}

} // namespace playlists
