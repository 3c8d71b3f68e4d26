// varlo-cli summary: the file summary's lines for one file or the aggregate of several.
#include "command.h"

#include "operations/filesummary.h"
#include "settings/multilanguage.h"
#include "tags/id3picture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace cli {

namespace {

// One picture line of the summary; index is 0 for folder files, and mimeOrPath holds a frame's
// MIME type or a file's path.
struct SummaryPicture {
    QString source; ///< "frame" or "file"
    int index = 0;  ///< frames: 1-based among the tag's pictures
    QString mimeOrPath;
};

// Only a single file has pictures. Its ID3v2 APIC frames are numbered among themselves, so frames
// TIT2, APIC, TPE1, APIC give indexes 1 and 2. Only when the tag has no picture are the folder's
// picture files listed instead. Zero files also give an empty list.
QList<SummaryPicture> picturesOf(const QList<tags::FileHandle>& files) {
    QList<SummaryPicture> pictures;
    if (files.size() != 1)
        return pictures; // an aggregate has no pictures of its own
    tags::TID3v2& tag = files.first()->ID3v2();
    for (int i = 0; i < tag.frameCount(); ++i) {
        if (tag.frame(i).id == "APIC")
            pictures.append({QStringLiteral("frame"), int(pictures.size()) + 1,
                             tags::PictureMime(tag.frame(i))});
    }
    if (!pictures.isEmpty())
        return pictures;
    const QString folder = QFileInfo(files.first()->FilePath()).absolutePath();
    for (const QString& path : operations::folderPictureFiles(folder))
        pictures.append({QStringLiteral("file"), 0, path});
    return pictures;
}

/// The lines by key, in the order they are printed.
QList<std::pair<const char*, QString>> keyedLines(const operations::SummaryTexts& t) {
    // This order sets both the order of the text lines and the key set of the JSON object.
    return {{"artist", t.artistTitle}, {"album", t.albumTrack}, {"year", t.yearGenreComment},
            {"length", t.length},      {"size", t.size},        {"bitrate", t.bitrate},
            {"stream", t.stream},      {"path", t.path}};
}

void printText(const operations::SummaryTexts& t, const QList<SummaryPicture>& pictures,
               QTextStream& out) {
    for (const auto& [key, value] : keyedLines(t))
        out << key << '\t' << (key == QLatin1String("path") ? escapedPath(value) : value) << '\n';
    for (const SummaryPicture& p : pictures) {
        if (p.source == QLatin1String("frame"))
            out << "picture\tframe\t" << p.index << '\t' << p.mimeOrPath << '\n';
        else
            out << "picture\tfile\t" << escapedPath(p.mimeOrPath) << '\n';
    }
}

// Writes one indented object with all eight keys plus a pictures array, which is empty for zero or
// several files.
void printJson(const operations::SummaryTexts& t, const QList<SummaryPicture>& pictures,
               QTextStream& out) {
    QJsonObject object;
    for (const auto& [key, value] : keyedLines(t))
        object.insert(QLatin1String(key), value);
    QJsonArray list;
    for (const SummaryPicture& p : pictures) {
        QJsonObject picture{{QStringLiteral("source"), p.source}};
        if (p.source == QLatin1String("frame")) {
            picture.insert(QStringLiteral("index"), p.index);
            picture.insert(QStringLiteral("mime"), p.mimeOrPath);
        } else {
            picture.insert(QStringLiteral("path"), p.mimeOrPath);
        }
        list.append(picture);
    }
    object.insert(QStringLiteral("pictures"), list);
    out << QJsonDocument(object).toJson(QJsonDocument::Indented);
}

} // namespace

int runSummary(const QStringList& args, Io io) {
    bool json = false;
    QStringList paths;
    // Any argument starting with "--" other than --json empties the list and leaves an empty first
    // entry, so the check below prints the usage line even if paths follow.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--json"))
            json = true;
        else if (arg.startsWith(QLatin1String("--")))
            paths.clear(), paths.append(QString()), paths.append(arg);
        else
            paths.append(arg);
    }
    if (paths.isEmpty() || paths.first().isEmpty()) {
        io.err << "usage: varlo-cli summary [--json] FILE...\n";
        return UsageError;
    }
    bool anyFailed = false;
    QList<tags::FileHandle> files;
    // Files that fail to load are reported and left out; the summary covers only those that
    // loaded.
    for (const QString& path : paths) {
        auto file = std::make_shared<tags::TMP3>();
        file->setFilePath(path);
        const tags::Status status = file->LoadFromFile();
        if (!status.ok()) {
            io.err << escapedPath(path) << ": " << status.message() << '\n';
            anyFailed = true;
            continue;
        }
        file->setIsSyn(true);
        files.append(file);
    }
    // Texts come from the English language table and numbers use the C locale, so the output does
    // not depend on the user's language or number settings.
    const settings::TMultiLanguage english;
    const operations::TextLookup text = [&english](const QString& key) {
        return english.Lookup(key);
    };
    const operations::SummaryTexts lines =
        operations::summaryTexts(operations::summarise(files, false, text), text, QLocale::c());
    const QList<SummaryPicture> pictures = picturesOf(files);
    // With --json an object is printed even when no file loaded; text mode then prints nothing.
    if (json)
        printJson(lines, pictures, io.out);
    else if (!files.isEmpty())
        printText(lines, pictures, io.out);
    return anyFailed ? SomeFailed : Ok;
}

} // namespace cli
