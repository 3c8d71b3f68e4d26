/*
 * Expands command-line paths into a list of audio files, reports names that cannot be used, and
 * reads the shared --tag-mode value. Folders are walked recursively for audio extensions, while
 * other paths pass through as they are.
 */
#include "command.h"

#include "library/folderwalk.h"
#include "library/rawfolder.h"

#include <QFileInfo>

namespace cli {

library::AudioFileListing collectAudioFiles(const QStringList& paths) {
    library::AudioFileListing listing;
    for (const QString& path : paths) {
        // Anything that is not a folder goes in as a file with no extension check, including a
        // path that does not exist.
        if (!QFileInfo(path).isDir()) {
            listing.files << path;
            continue;
        }
        library::AudioFileListing found =
            library::audioFilesIn(path, true, library::audioExtensions());
        listing.files << found.files;
        listing.unusableNames << found.unusableNames;
    }
    return listing;
}

bool reportUnusableNames(const QStringList& messages, QTextStream& err) {
    for (const QString& message : messages)
        err << message << "\n";
    return !messages.isEmpty();
}

} // namespace cli

namespace cli {

bool takeTagMode(const QStringList& args, int& i, int& tagMode, const QString& command,
                 QTextStream& err) {
    bool ok = false;
    // If there is no following value, ok stays false and the error is printed. If there is one, i
    // moves past it even when it is not a number.
    tagMode = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
    if (ok && tagMode >= 1 && tagMode <= 3)
        return true;
    err << "varlo-cli " << command << ": --tag-mode takes 1 (ID3v1), 2 (ID3v2) or 3 (mixed)\n";
    return false;
}

} // namespace cli
