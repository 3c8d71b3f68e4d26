/*
 * Tests the file summary panel and its picture helpers. Helpers build MP3 tag objects held in
 * memory, small encoded images and a hand-built PNG with a forged header. The tests cover how
 * folder pictures are loaded and cycled, the request a worker receives, size limits when decoding,
 * the plain-text display of tag values, and how the placeholder follows the palette and the tint.
 */
#include "app/summarypanel.h"
#include "app/summarypictures.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <zlib.h>

#include "testsupport.h"

using tags::Field;

namespace {

// Given to the panel as its text lookup; it wraps the key in angle brackets, so "Artist" becomes
// "<Artist>".
QString text(const QString& key) {
    return QLatin1Char('<') + key + QLatin1Char('>');
}

// Marks the tags as unchanged and IsSyn true; aFileFromTheCacheIsReadByTheWorker turns IsSyn off
// to get a file that the worker must read.
tags::FileHandle memoryFile(const QString& path, const QString& artist = QStringLiteral("Ann")) {
    auto file = std::make_shared<tags::TMP3>();
    file->setFilePath(path);
    file->set(Field::Artist, artist);
    file->set(Field::Title, QStringLiteral("T"));
    file->setChanged(false);
    file->setIsSyn(true);
    return file;
}

// Lays out a chunk as the PNG format requires: a 4-byte big-endian data length, the type and the
// data, then a CRC-32 over type plus data. An empty IEND chunk, for example, is 12 bytes long.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    const QByteArray body = QByteArray(type) + data;
    QByteArray crc(4, '\0');
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        crc.data());
    return chunk + body + crc;
}

/// A PNG whose header claims `width` by `height` pixels; its image data is a token.
QByteArray claimingPng(quint32 width, quint32 height) {
    // An IHDR body has 13 bytes; compression, filter and interlace stay 0.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(width, header.data());
    qToBigEndian<quint32>(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", header) +
           pngChunk("IDAT", QByteArray(16, 'x')) + pngChunk("IEND", {});
}

// Encodes a 20×20 image filled with one colour into memory in the given format.
QByteArray encoded(QColor colour, const char* format) {
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

/// A 1-by-1 red GIF (Qt reads GIFs but does not write them).
const QByteArray kRedGif =
    QByteArray::fromBase64("R0lGODlhAQABAIAAAP8AAAAAACwAAAAAAQABAAACAkQBADs=");

// For a 20×20 image this samples pixel (10, 10), away from the edges.
QColor centre(const QImage& image) {
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

class TestSummaryPanel : public QObject {
    Q_OBJECT
private slots:
    // The red GIF is shown first although the JPEG sorts first by name, so the order comes from
    // the mask. A click moves on to the JPEG. Because JPEG is lossy, blue is checked as above 200
    // rather than compared exactly.
    void folderPicturesInMaskOrder() {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("cover.jpg"), encoded(Qt::blue, "JPG")));
        QVERIFY(writeBytes(dir.filePath("back.gif"), kRedGif));
        app::TFileSummaryPanel panel(text);
        QSignalSpy loaded(&panel, &app::TFileSummaryPanel::picturesLoaded);
        panel.showFiles({memoryFile(dir.filePath("song.mp3"))}, false, true);
        QVERIFY(loaded.wait());
        QCOMPARE(panel.pictureCount(), 2);
        auto* picture = panel.findChild<app::TSummaryPicture*>("ImagePreview");
        QCOMPARE(centre(picture->image()), QColor(Qt::red));
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(centre(picture->image()).blue() > 200);
        QVERIFY(!panel.placeholderShown());
    }

    // With two files selected, no folder picture is requested and nothing is left for the worker
    // to read.
    void severalFilesShowNoFolderPicture() {
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("back.gif"), kRedGif));
        const auto request = app::summaryPictureRequest(
            {memoryFile(dir.filePath("a.mp3")), memoryFile(dir.filePath("b.mp3"))}, {127, 130},
            true);
        QVERIFY(request.folder.isEmpty() && request.readPath.isEmpty());
    }

    // A file with IsSyn false gets its own path as readPath. showFiles leaves it unread but with
    // ShouldSyn set.
    void aFileFromTheCacheIsReadByTheWorker() {
        auto file = memoryFile(QStringLiteral("/music/song.mp3"));
        file->setIsSyn(false);
        const auto request = app::summaryPictureRequest({file}, {127, 130}, true);
        QCOMPARE(request.readPath, QStringLiteral("/music/song.mp3"));
        app::TFileSummaryPanel panel(text);
        panel.showFiles({file}, false, true);
        QVERIFY(!file->IsSyn());
        QVERIFY(file->ShouldSyn());
    }

    void picturesDecodeAtBoxSize_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("size");
        // Refused from the header alone, so the claimed 60000×60000 pixels are never decoded.
        QTest::newRow("a PNG claiming 60000x60000 is refused")
            << claimingPng(60000, 60000) << QSize();
        // A 20×20 image already fits the 127×130 box and stays at 20×20, so it is not enlarged.
        QTest::newRow("fitted into the box") << encoded(Qt::green, "PNG") << QSize(20, 20);
        QTest::newRow("not a picture") << QByteArray("nothing") << QSize();
    }

    void picturesDecodeAtBoxSize() {
        QFETCH(QByteArray, data);
        const QImage image = app::decodeSummaryPicture(data, {127, 130}, true);
        // A null image is mapped to an invalid QSize, so the refused and undecodable rows compare
        // equal to QSize().
        QTEST(image.isNull() ? QSize() : image.size(), "size");
    }

    // Markup in a tag must show literally: the label holds the raw text and uses PlainText format.
    void tagTextIsShownAsPlainText() {
        app::TFileSummaryPanel panel(text);
        panel.resize(900, 140);
        panel.show();
        panel.showFiles({memoryFile(QStringLiteral("/m/a.mp3"), QStringLiteral("<b>A&B</b>"))},
                        false, true);
        auto* line = panel.findChild<QLabel*>("lblArtistTitle");
        QCOMPARE(line->text(), QStringLiteral("<b>A&B</b> - T"));
        QCOMPARE(line->textFormat(), Qt::PlainText);
        QCOMPARE(panel.findChild<QLabel*>("lblFullPathName")->text(), QStringLiteral("/m/a.mp3"));
    }

    // With no files the placeholder is shown. After a palette change, its corner pixel must take
    // the new window colour, so the image is rebuilt from the palette.
    void placeholderFollowsThePalette() {
        app::TFileSummaryPanel panel(text);
        QVERIFY(panel.placeholderShown());
        QPalette dark = panel.palette();
        dark.setColor(QPalette::Window, QColor(40, 44, 52));
        panel.setPalette(dark);
        const QImage shown = panel.findChild<app::TSummaryPicture*>("ImagePreview")->image();
        QCOMPARE(shown.pixelColor(1, 1), QColor(40, 44, 52));
    }

    // Each channel shifts by tint − 255. White therefore becomes exactly the tint, and (100,0,200)
    // becomes (max(0,100−205), max(0,0−195), 200−185) = (0,0,15).
    void tintShiftsEveryChannel() {
        QImage base(4, 4, QImage::Format_RGB32);
        base.fill(QColor(255, 255, 255));
        base.setPixelColor(3, 3, QColor(100, 0, 200));
        const QImage tinted = app::tintedPlaceholder(base, QColor(50, 60, 70));
        QCOMPARE(tinted.pixelColor(0, 0), QColor(50, 60, 70));
        QCOMPARE(tinted.pixelColor(3, 3), QColor(0, 0, 15));
    }
};

QTEST_MAIN(TestSummaryPanel)
#include "tst_summarypanel.moc"
