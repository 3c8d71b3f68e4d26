// The common editor over many in-memory MPEG files that each hold a large front cover:
// gathering the common values, one field applied to all, one cover added to all (memory
// before saving). Then the format editors: the ID3v2 editor's compare over the same files
// and each editor's mass apply (ID3v1, ID3v2, Ogg, WMA files of their own).
//
//   editor-bench [--files N] [--cover-kb K] [--same-covers]
//
// Each file's cover is its own allocation. By default the covers differ (many albums, the
// picture list turns mixed at once); --same-covers gives every file equal bytes, so
// gathering compares every cover in full.
#include "editors/commonedit.h"
#include "editors/formatedit.h"
#include "editors/pictures.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"
#include "tags/id3frame.h"

#include "procstatus.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

/// JPEG magic, the seed, then filler: `size` bytes that differ with `seed`.
QByteArray cover(int size, int seed) {
    QByteArray data(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        data[i] = char((i * 31) & 0xff);
    data.replace(0, 4, QByteArray("\xFF\xD8\xFF\xE0", 4));
    data.replace(4, int(sizeof seed), reinterpret_cast<const char*>(&seed), int(sizeof seed));
    return data;
}

tags::TID3Frame pictureFrame(const QByteArray& data) {
    tags::TID3Frame frame;
    if (!editors::makePictureFrame(data, editors::kFrontCover, QStringLiteral("Front"), frame).ok())
        qFatal("the cover was not taken as a picture");
    return frame;
}

QList<library::FileHandle> makeFiles(int count, int coverBytes, bool sameCovers) {
    QList<library::FileHandle> files;
    files.reserve(count);
    const QByteArray shared = cover(coverBytes, 0);
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<tags::TMP3>();
        tags::TID3v2& tag = file->ID3v2();
        tags::SetFrameText(tag.AddFrame("TPE1"), QStringLiteral("Artist %1").arg(i % 50));
        tags::SetFrameText(tag.AddFrame("TIT2"), QStringLiteral("Title %1").arg(i));
        tags::SetFrameText(tag.AddFrame("TALB"), QStringLiteral("Album %1").arg(i / 12));
        // A deep copy even for equal bytes: files read from disk never share their covers.
        const QByteArray bytes =
            sameCovers ? QByteArray(shared.constData(), shared.size()) : cover(coverBytes, i);
        tag.AddFrame("APIC") = pictureFrame(bytes);
        file->setChanged(false);
        files << file;
    }
    return files;
}

double seconds(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e9;
}

QList<library::FileHandle> makeOtherFiles(int count, bool ogg) {
    QList<library::FileHandle> files;
    files.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<tags::TMP3>();
        file->setFormat(!ogg, ogg, false);
        file->set(tags::Field::Title, QStringLiteral("Title %1").arg(i));
        file->set(tags::Field::Album, QStringLiteral("Album %1").arg(i / 12));
        file->setChanged(false);
        files << file;
    }
    return files;
}

/// Each format editor's mass apply of one field over `files`.
void benchFormatEditors(const QList<library::FileHandle>& mpegFiles, int count) {
    QElapsedTimer timer;
    timer.start();
    const editors::EditorValues values =
        editors::gatherEditorValues(editors::TagEditor::Id3v2, mpegFiles);
    std::printf("ID3v2 editor compare: %.3f s (target < 1 s), %d files\n", seconds(timer),
                values.files);
    const std::pair<editors::TagEditor, const char*> steps[] = {
        {editors::TagEditor::Id3v1, "Album"},
        {editors::TagEditor::Id3v2, "TALB"},
        {editors::TagEditor::Ogg, "t_Album"},
        {editors::TagEditor::Wma, "g_wszWMAlbumTitle"},
    };
    const QList<library::FileHandle> oggFiles = makeOtherFiles(count, true);
    const QList<library::FileHandle> wmaFiles = makeOtherFiles(count, false);
    for (const auto& [editor, key] : steps) {
        editors::EditorEditSet edits;
        edits.setField(editor, QLatin1String(key), QStringLiteral("Another album"));
        const QList<library::FileHandle>& files = editor == editors::TagEditor::Ogg   ? oggFiles
                                                  : editor == editors::TagEditor::Wma ? wmaFiles
                                                                                      : mpegFiles;
        operations::TUndoList undo;
        timer.restart();
        const operations::CommandReport report =
            editors::applyEditorEdits(undo, editor, files, edits);
        std::printf("%s: %.3f s (target < 2 s), %d changed\n",
                    qPrintable(editors::massGroupName(editor)), seconds(timer), report.changed);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int count = 10000;
    int coverKb = 300;
    bool sameCovers = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--files") && i + 1 < args.size())
            count = args[++i].toInt();
        else if (args[i] == QLatin1String("--cover-kb") && i + 1 < args.size())
            coverKb = args[++i].toInt();
        else if (args[i] == QLatin1String("--same-covers"))
            sameCovers = true;
    }

    const qint64 startKb = statusKiB("VmRSS");
    const QList<library::FileHandle> files = makeFiles(count, coverKb * 1024, sameCovers);
    std::printf("%d files, %d KB %s covers: %.0f MB resident after building\n", count, coverKb,
                sameCovers ? "equal" : "different", double(statusKiB("VmRSS") - startKb) / 1024);

    QElapsedTimer timer;
    timer.start();
    const editors::CommonValues values = editors::gatherCommonValues(files);
    std::printf("gathering: %.3f s (target < 1 s); pictures %s\n", seconds(timer),
                values.pictureState == editors::ValueState::Common ? "common" : "mixed");

    operations::TUndoList undo;
    editors::CommonEditSet album;
    album.setField(QStringLiteral("TALB"), QStringLiteral("One album"));
    timer.restart();
    operations::CommandReport report = editors::applyCommonEdits(undo, files, album);
    std::printf("one field applied: %.3f s (target < 2 s), %d changed\n", seconds(timer),
                report.changed);

    editors::CommonEditSet added;
    added.addedPictures << pictureFrame(cover(coverKb * 1024, -1));
    const qint64 beforeKb = statusKiB("VmRSS");
    timer.restart();
    report = editors::applyCommonEdits(undo, files, added);
    std::printf("one cover added to all: %.3f s, %d changed, %.1f MB more resident "
                "(target < 40 MB)\n",
                seconds(timer), report.changed, double(statusKiB("VmRSS") - beforeKb) / 1024);
    benchFormatEditors(files, count);
    return 0;
}
