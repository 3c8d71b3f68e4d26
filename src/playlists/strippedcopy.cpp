/*
 * Makes a tag-free working copy of an audio file under a time-stamped name in the given folder.
 * The copy is written and its tags are cleared and saved. If saving fails, the copy is deleted and
 * an empty path is returned. WMA, WAV and OGG files are turned away by extension before anything
 * is copied.
 */
#include "strippedcopy.h"

#include "tags/audiofile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace playlists {

QString tagStrippedCopy(const QString& source, const QString& folder) {
    const QString suffix = QFileInfo(source).suffix().toLower();
    if (folder.isEmpty() || suffix == QLatin1String("wma") || suffix == QLatin1String("wav") ||
        suffix == QLatin1String("ogg"))
        return {};
    if (!QDir().mkpath(folder))
        return {};
    const QString copy = QDir(folder).filePath(
        QStringLiteral("tmpMP3%1.%2").arg(QDateTime::currentMSecsSinceEpoch()).arg(suffix));
    if (!QFile::copy(source, copy))
        return {};
    // The copy gets owner read and write rights, so its tags can be saved even when the source was
    // read-only.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    tags::TMP3 file(copy);
    file.ClearID3v1();
    file.ID3v2().clear();
    file.ID3v2().modified = true;
    if (!file.SaveTags()) {
        QFile::remove(copy);
        return {};
    }
    return copy;
}

} // namespace playlists
