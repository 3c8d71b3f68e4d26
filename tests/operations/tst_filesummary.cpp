/*
 * Tests summarise and summaryTexts, which reduce a selection of files to display lines (artist and
 * title, album and track, size, bit rate, stream, length and path). It also tests the elide
 * helpers and folderPictureFiles. Files are built in memory from a FileSpec, and `text` wraps each
 * key in angle brackets so rows can see which placeholder was chosen. Every file lasts 125
 * seconds, shown as 02:05.
 */
#include "operations/filesummary.h"

#include <QTemporaryDir>
#include <QTest>

#include "testsupport.h"

using operations::SummaryItem;
using tags::Field;

namespace {

// Returns the key in angle brackets; for example, "Track" gives "<Track>".
QString text(const QString& key) {
    return QLatin1Char('<') + key + QLatin1Char('>');
}

// Rows fill these fields in order. {"Ann", "One", 7, 1025} means track 7 and 1,025 bytes, with the
// default 128 kbps and not WAV.
struct FileSpec {
    QString artist;
    QString title;
    int track = 0;
    qint64 size = 0;
    bool wav = false;
    int bitRate = 128;
};

tags::FileHandle memoryFile(const FileSpec& spec) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(QStringLiteral("/music/Album/") + spec.title + QStringLiteral(".mp3"));
    file->setFormat(false, false, spec.wav);
    file->set(Field::Artist, spec.artist);
    file->set(Field::Title, spec.title);
    file->set(Field::Album, QStringLiteral("Album"));
    file->setTrack(spec.track);
    tags::TMP3::Stream& stream = file->streamForUpdate();
    stream.Size = spec.size;
    stream.BitRate = spec.bitRate;
    stream.BitsPerSample = 16;
    stream.SampleRate = 44100;
    stream.TimeLength = 125;
    // Cleared last, so the file looks unedited once setup is done.
    file->setChanged(false);
    return file;
}

/// A column-count stand-in for a label's width.
operations::FitsWidth columns(int count) {
    // A text fits when it has at most count characters.
    return [count](const QString& t) { return t.size() <= count; };
}

} // namespace

class TestFileSummary : public QObject {
    Q_OBJECT
private slots:
    void lines_data() {
        QTest::addColumn<QList<FileSpec>>("files");
        QTest::addColumn<QStringList>("expected"); // artist, album, size, bit rate, stream

        // Sizes round up to whole KB: 1,025 bytes give 2 KB and 10 bytes give 1 KB. The track is
        // shown with two digits.
        QTest::newRow("track 7, 1,025 bytes")
            << QList<FileSpec>{{"Ann", "One", 7, 1025}}
            << QStringList{"Ann - One", "Album, <Track> 07", "2 KB", "128 kbps",
                           "CBR, 44KHz, Stereo"};
        QTest::newRow("1,048,576 bytes, no track")
            << QList<FileSpec>{{"Ann", "One", 0, 1048576}}
            << QStringList{"Ann - One", "Album", "1024 KB", "128 kbps", "CBR, 44KHz, Stereo"};
        QTest::newRow("no artist") << QList<FileSpec>{{"", "One", 0, 0}}
                                   << QStringList{"<UnknownArtist> - One", "Album", "0 KB",
                                                  "128 kbps", "CBR, 44KHz, Stereo"};
        // For WAV files, artist, title and album show as unknown even though they are set, and the
        // bit rate line holds the 16 bits per sample.
        QTest::newRow("WAV: bits per sample, no VBR/CBR")
            << QList<FileSpec>{{"Ann", "One", 1, 10, true}}
            << QStringList{"<UnknownArtist> - <UnknownTitle>", "<UnknownAlbum>", "1 KB", "16",
                           "44KHz, Stereo"};
        // Differing titles, tracks, sizes and bit rates each give their Multi text, and the stream
        // line then omits CBR.
        QTest::newRow("mixed") << QList<FileSpec>{{"Ann", "One", 1, 10, false, 128},
                                                  {"Ann", "Two", 2, 5000, false, 192}}
                               << QStringList{"Ann - <MultiTitles>", "Album, <MultiTracks>",
                                              "<MultiSizes>", "<MultiBitrates>", "44KHz, Stereo"};
        QTest::newRow("markup and ampersands stay as they are")
            << QList<FileSpec>{{"<b>A&B</b>", "T&T", 0, 0}}
            << QStringList{"<b>A&B</b> - T&T", "Album", "0 KB", "128 kbps", "CBR, 44KHz, Stereo"};
    }

    void lines() {
        QFETCH(QList<FileSpec>, files);
        QFETCH(QStringList, expected);
        QList<tags::FileHandle> handles;
        for (const FileSpec& spec : files)
            handles.append(memoryFile(spec));
        // QLocale::c() does not group digits, so 1,048,576 bytes show as "1024 KB".
        const operations::SummaryTexts t = operations::summaryTexts(
            operations::summarise(handles, false, text), text, QLocale::c());
        QCOMPARE((QStringList{t.artistTitle, t.albumTrack, t.size, t.bitrate, t.stream}), expected);
        QCOMPARE(t.length, QStringLiteral("02:05"));
    }

    void sizeUsesTheLocaleSeparator() {
        const auto file = memoryFile({"Ann", "One", 0, 1048576});
        const auto t = operations::summaryTexts(operations::summarise({file}, false, text), text,
                                                QLocale(QLocale::English));
        // The English locale adds a thousands separator to the same 1,024 KB.
        QCOMPARE(t.size, QStringLiteral("1,024 KB"));
    }

    void noFileGivesEmptyLines() {
        const auto t = operations::summaryTexts(operations::summarise({}, false, text), text);
        QVERIFY(t.artistTitle.isEmpty() && t.path.isEmpty() && t.size.isEmpty());
    }

    void elide_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("path");
        QTest::addColumn<int>("room");
        QTest::addColumn<QString>("shown");
        QTest::newRow("fits") << "Artist - Title" << false << 20 << "Artist - Title";
        // "Artist - Title" in 9 columns keeps 6 characters and adds "..." to make 9.
        QTest::newRow("cut at the end") << "Artist - Title" << false << 9 << "Artist...";
        // With room for 2 the result is still "...", three characters, which is why the check
        // below allows up to 3.
        QTest::newRow("nothing fits") << "Artist" << false << 2 << "...";
        QTest::newRow("path fits") << "/music/a.mp3" << true << 20 << "/music/a.mp3";
        // Leading folders are dropped whole and "/…" is put in front, so "/…Album/Song.mp3" is
        // exactly 16 characters. A relative path gets the same prefix; in 10 columns only
        // "Song.mp3" fits after it.
        QTest::newRow("path keeps its tail")
            << "/home/ann/music/Album/Song.mp3" << true << 16 << QString("/\u2026Album/Song.mp3");
        QTest::newRow("path keeps a relative tail")
            << "music/Album/Song.mp3" << true << 10 << QString("/\u2026Song.mp3");
    }

    void elide() {
        QFETCH(QString, input);
        QFETCH(bool, path);
        QFETCH(int, room);
        const QString shown = path ? operations::elidePath(input, columns(room))
                                   : operations::elideEnd(input, columns(room));
        QTEST(shown, "shown");
        QVERIFY(shown.size() <= std::max<qsizetype>(room, 3));
    }

    void folderPicturesByMaskThenName() {
        QTemporaryDir dir;
        for (const char* name : {"cover.jpg", "back.gif", "a.PNG", "z.jpeg", "b.jpeg", "x.emf",
                                 "notes.txt", "Front.JPG"})
            QVERIFY(writeBytes(dir.filePath(QLatin1String(name)), "x"));
        // A folder named like a picture is not listed, nor are notes.txt and x.emf.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
        QStringList names;
        for (const QString& path : operations::folderPictureFiles(dir.path()))
            names << QFileInfo(path).fileName();
        // Files are grouped by mask in the order gif, jpg, jpeg, png, with extensions matched in
        // any case. Within a group, names are sorted ignoring case, so "cover.jpg" comes before
        // "Front.JPG".
        QCOMPARE(names,
                 (QStringList{"back.gif", "cover.jpg", "Front.JPG", "b.jpeg", "z.jpeg", "a.PNG"}));
        // The second argument caps the result at two files.
        QCOMPARE(operations::folderPictureFiles(dir.path(), 2).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestFileSummary)
#include "tst_filesummary.moc"
