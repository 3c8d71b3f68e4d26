// Playlist write-back after a save run.
#include "playlistwriteback.h"

#include "templatevars.h"

#include "playlists/playlistlines.h"
#include "playlists/playlistwriter.h"
#include "tags/audiofile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace operations {

using library::FileHandle;

namespace {

// Yields one entry per non-null handle, in list order. Path and title come from the template
// values, and versionValues is handed to the script.
QList<playlists::PlaylistEntry> entriesOf(const QList<FileHandle>& files, bool versionValues) {
    const TVarScript script(versionValues);
    QList<playlists::PlaylistEntry> entries;
    for (const FileHandle& handle : files) {
        if (!handle)
            continue;
        tags::TMP3& file = *handle;
        entries << playlists::PlaylistEntry{script.GetValue(TVN::vPat, file),
                                            script.GetValue(TVN::vTit, file),
                                            file.stream().TimeLength};
    }
    return entries;
}

/// Paths in the playlist's folder or below it are written relative to it, as players
/// expect from a playlist that moves with its music. A path with a line break is left out.
QString m3uText(const QList<playlists::PlaylistEntry>& entries, const QString& playlistFolder) {
    // Entries the writer refuses (entry returns false) are left out, and the rest keep their
    // order.
    const playlists::TM3uWriter writer(playlistFolder);
    QString text = writer.header();
    for (const playlists::PlaylistEntry& entry : entries) {
        QString lines;
        if (writer.entry(entry, lines))
            text += lines;
    }
    return text;
}

/// The PlaylistName of an existing ".pls" file (its key in any letter case); empty if none.
QString plsName(const QString& playlistPath) {
    // A missing or unreadable playlist gives an empty name, so a new ".pls" is written with an
    // empty PlaylistName.
    QFile file(playlistPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text =
        playlists::decodePlaylistText(file.readAll(), playlists::PlaylistFormat::Pls);
    // The first line whose key matches wins; its value is trimmed.
    for (const QString& line : playlists::playlistLines(text)) {
        playlists::KeyLine keyLine;
        if (playlists::splitKeyLine(line, keyLine) &&
            keyLine.key.compare(QLatin1String("PlaylistName"), Qt::CaseInsensitive) == 0)
            return keyLine.value.trimmed();
    }
    return {};
}

QString plsText(const QList<playlists::PlaylistEntry>& entries, const QString& name) {
    playlists::TPlsWriter writer;
    QString text = writer.header(name);
    for (const playlists::PlaylistEntry& entry : entries) {
        QString lines;
        if (writer.entry(entry, lines))
            text += lines;
    }
    return text + writer.footer();
}

tags::Status writeAtomically(const QString& path, const QString& text) {
    // QSaveFile writes elsewhere and replaces the target only on commit. If a step fails, the old
    // playlist stays and errorString says why.
    QSaveFile file(path);
    // A write returning -1 stops the chain, so commit is never reached.
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return tags::Status::success();
    return tags::Status::error(
        tags::ErrorCode::WriteFailed,
        QStringLiteral("Cannot write the playlist \"%1\": %2").arg(path, file.errorString()));
}

} // namespace

tags::Status writePlaylistBack(const QString& playlistPath, const QList<FileHandle>& files,
                               bool versionValues) {
    const QFileInfo info(playlistPath);
    // Lowercased, so "Mix.M3U" is written as ".m3u"; suffix is the text after the last dot.
    const QString extension = info.suffix().toLower();
    if (extension == QLatin1String("fls"))
        return tags::Status::success(); // this list format is read, never written
    if (extension == QLatin1String("m3u") || extension == QLatin1String("m3u8"))
        return writeAtomically(playlistPath, m3uText(entriesOf(files, versionValues),
                                                     QDir::cleanPath(info.absolutePath())));
    if (extension == QLatin1String("pls"))
        return writeAtomically(playlistPath,
                               plsText(entriesOf(files, versionValues), plsName(playlistPath)));
    // Any other extension, or none, is reported as unsupported.
    return tags::Status::error(
        tags::ErrorCode::Unsupported,
        QStringLiteral("\"%1\" is no playlist type Varlo can write").arg(playlistPath));
}

} // namespace operations
