#include "folderwalk.h"

#include "rawfolder.h"

#include <QDir>
#include <QFile>

namespace library {

const QStringList& audioExtensions() {
    static const QStringList kExtensions = {"mp3", "mp2", "mp1", "mpa", "ogg", "wma", "wav"};
    return kExtensions;
}

bool hasAudioExtension(const QString& name, const QStringList& extensions) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && extensions.contains(QStringView(name).mid(dot + 1), Qt::CaseInsensitive);
}

AudioFileListing audioFilesIn(const QString& folder, bool recursive,
                              const QStringList& extensions) {
    AudioFileListing listing;
    QList<QByteArray> stack{QFile::encodeName(QDir::cleanPath(QDir(folder).absolutePath()))};
    while (!stack.isEmpty()) {
        const QByteArray current = stack.takeLast();
        for (const RawEntry& entry : rawEntries(current)) {
            if (entry.name.startsWith('.'))
                continue;
            const bool isFolder = entry.kind == RawEntry::Kind::Folder;
            if (isFolder && (!recursive || entry.isLink))
                continue;
            if (!isFolder && (entry.kind != RawEntry::Kind::File ||
                              !hasAudioExtension(QFile::decodeName(entry.name), extensions)))
                continue;
            if (!isUsableName(entry.name))
                listing.unusableNames << unusableNameMessage(current, entry.name);
            else if (isFolder)
                stack << rawChildPath(current, entry.name);
            else
                listing.files << QFile::decodeName(rawChildPath(current, entry.name));
        }
    }
    listing.files.sort();
    listing.unusableNames.sort();
    return listing;
}

} // namespace library
