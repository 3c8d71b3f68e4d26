// Pictures told by content, picture frames, extraction names and the language list.
#include "editors/languagelist.h"
#include "editors/pictures.h"
#include "tags/id3picture.h"
#include "testsupport.h"

using namespace editors;

namespace {
// The first eight bytes are the standard PNG signature. The length of 18 also takes in the
// literal's terminating zero byte.
const QByteArray kPng("\x89PNG\r\n\x1A\n-png-data", 18);
}

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    // Each row gives data starting with a format's leading signature, or data with no known
    // signature at all.
    void contentDecidesTheFormat_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("mime");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpeg") << QByteArray("\xFF\xD8\xFF\xE0rest") << "image/jpeg"
                              << "jpg";
        QTest::newRow("png") << kPng << "image/png"
                             << "png";
        QTest::newRow("gif") << QByteArray("GIF89a...") << "image/gif"
                             << "gif";
        QTest::newRow("bmp") << QByteArray("BM....") << "image/bmp"
                             << "bmp";
        QTest::newRow("ico") << QByteArray("\0\0\1\0\1\0", 6) << "image/x-icon"
                             << "ico";
        QTest::newRow("text") << QByteArray("hello") << ""
                              << "bin";
        QTest::newRow("empty") << QByteArray() << ""
                               << "bin";
    }
    // The format comes from the content alone. Unknown or empty data has no MIME type, gets the
    // extension "bin", and makePictureFrame fails for it.
    void contentDecidesTheFormat() {
        QFETCH(QByteArray, data);
        QFETCH(QString, mime);
        QFETCH(QString, extension);
        const auto format = sniffImage(data);
        QCOMPARE(format ? QString::fromLatin1(format->mime) : QString(), mime);
        QCOMPARE(extensionFor(data), extension);
        tags::TID3Frame frame;
        QCOMPARE(makePictureFrame(data, kFrontCover, {}, frame).ok(), !mime.isEmpty());
    }

    // The stored MIME type comes from the bytes, not the ".jpg" suffix. The description is the
    // file's base name, "cover".
    void pngNamedJpgIsStoredAsPng() {
        QTemporaryDir dir;
        const QString path = dir.filePath("cover.jpg");
        QVERIFY(writeBytes(path, kPng));
        tags::TID3Frame frame;
        QVERIFY(loadPictureFile(path, kFrontCover, frame).ok());
        QCOMPARE(tags::PictureMime(frame), QStringLiteral("image/png"));
        QCOMPARE(tags::PictureDescription(frame), QStringLiteral("cover"));
        QCOMPARE(tags::PictureData(frame), kPng);
    }

    // A description outside Latin-1 must round-trip unchanged, along with the picture type and the
    // data.
    void cyrillicDescriptionSurvives() {
        tags::TID3Frame frame;
        QVERIFY(makePictureFrame(kPng, 4, QStringLiteral("Обложка"), frame).ok());
        QCOMPARE(tags::PictureDescription(frame), QStringLiteral("Обложка"));
        QCOMPARE(tags::PictureType(frame), 4);
        QCOMPARE(tags::PictureData(frame), kPng);
    }

    void extractNamesStayInsideTheFolder() {
        QTemporaryDir dir;
        // The directory parts, ".." included, are dropped from the song path, so only "song" plus
        // the index and the extension from the content remain inside the folder.
        const QString first = extractPath(dir.path(), "/a/../../song.mp3", 1, kPng);
        QCOMPARE(first, dir.filePath("song.1.png"));
        QVERIFY(writeNewFile(first, kPng).ok());
        // writeNewFile refuses to overwrite, so a second write to the same path fails.
        QVERIFY(!writeNewFile(first, kPng).ok());
        // A different song with the same base name would clash with the existing file, so the name
        // gets " (1)" added.
        QCOMPARE(extractPath(dir.path(), "/b/song.mp3", 1, kPng), dir.filePath("song (1).1.png"));
        // Path separators, ':' and '?' come out as '_'. A name that is only blanks falls back to
        // "picture".
        QCOMPARE(pictureFileName("../../x: y?"), QStringLiteral("_.._x_ y_"));
        QCOMPARE(pictureFileName("  "), QStringLiteral("picture"));
    }

    void languageCodesFoundThroughTheMap_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::newRow("exact") << "ger" << 2;
        QTest::newRow("upper case") << "ENG" << 1;
        QTest::newRow("part of a code") << "NG" << -1;
        QTest::newRow("long code") << "english" << 0;
        QTest::newRow("unknown") << "xyz" << -1;
    }
    void languageCodesFoundThroughTheMap() {
        QFETCH(QString, code);
        QFETCH(int, index);
        // Each line is a code and a name. The blank line and the name-less "bad" are skipped,
        // which leaves three entries: english at 0, eng at 1, ger at 2. Lookup ignores case but
        // must match the whole code, so "NG" finds nothing.
        const LanguageList list =
            LanguageList::fromText("english  Long code\neng  English\n\nger   German\nbad\n");
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.indexOfCode(code), index);
    }

    // With no folder given, the shipped list of over 400 entries is loaded. An iso639.txt in the
    // given folder replaces that list entirely, so the result holds just its one entry.
    void shippedListAndDataFolderCopy() {
        const LanguageList shipped = LanguageList::load({});
        QVERIFY(shipped.count() > 400);
        QCOMPARE(shipped.names().value(shipped.indexOfCode("eng")), QStringLiteral("English"));
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("iso639.txt"), "tlh Klingon\n"));
        const LanguageList own = LanguageList::load(dir.path());
        QCOMPARE(own.count(), 1);
        QCOMPARE(own.codeAt(0), QStringLiteral("tlh"));
    }
};

QTEST_GUILESS_MAIN(TestPictures)
#include "tst_pictures.moc"
