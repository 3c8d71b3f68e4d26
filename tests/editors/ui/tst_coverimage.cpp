// The picture preview: fitting into its box, both bitmaps, placeholders, animation.
#include "editors/ui/coverimage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QTest>

using editors::TCoverImage;

namespace {

// Encodes a solid-filled image of the given size in the named Qt image format, so each test gets
// real file bytes of any size without fixture files.
QByteArray encoded(QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

/// Two 4 x 2 frames, red then blue, looping.
const unsigned char kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x02, 0x00, 0xf0, 0x00, 0x00, 0xff, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45,
    0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e, 0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x2c, 0x00,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x84, 0x6f, 0x05, 0x00, 0x21, 0xf9,
    0x04, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x02, 0x00, 0x80,
    0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x02, 0x03, 0x84, 0x6f, 0x05, 0x00, 0x3b};

// The box every preview is fitted into. Being narrower than it is tall, it limits a square picture
// by width, which is why the 3000 x 3000 case below expects 127 x 127.
const QSize kBox(127, 130);

} // namespace

class TestCoverImage : public QObject {
    Q_OBJECT
private slots:
    void fitted_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("expected");
        // A picture inside the box is not enlarged. 600x400 scaled by 127/600 gives 84.67 and the
        // row expects 84, so the fraction is dropped. 400x800 scaled by 130/800 gives exactly 65.
        QTest::newRow("small stays small") << QSize(50, 40) << kBox << QSize(50, 40);
        QTest::newRow("exactly the box") << kBox << kBox << kBox;
        QTest::newRow("wide by width") << QSize(600, 400) << kBox << QSize(127, 84);
        QTest::newRow("tall by height") << QSize(400, 800) << kBox << QSize(65, 130);
        // 1 * 127/10000 would drop to zero; the expected height of 1 means no side collapses to
        // nothing.
        QTest::newRow("sliver keeps a pixel") << QSize(10000, 1) << kBox << QSize(127, 1);
        // An empty or invalid size on either side yields an invalid QSize, not a zero one.
        QTest::newRow("zero box") << QSize(600, 400) << QSize(0, 0) << QSize();
        QTest::newRow("zero-width box") << QSize(600, 400) << QSize(0, 130) << QSize();
        QTest::newRow("empty picture") << QSize(0, 0) << kBox << QSize();
        QTest::newRow("invalid picture") << QSize(-1, -1) << kBox << QSize();
    }
    void fitted() {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        // QTEST compares the result with the "expected" column of the current row.
        QTEST(TCoverImage::fitted(picture, box), "expected");
    }

    /// Both bitmaps are made once; the check box only chooses which one is painted.
    void proportionalAndStretchedBitmaps_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("proportional");
        // The same fitting worked through: 100x400 gives 100*130/400 = 32.5, so 32, and 4000x3000
        // gives 3000*127/4000 = 95.25, so 95.
        QTest::newRow("small PNG not enlarged") << encoded({40, 20}, "PNG") << QSize(40, 20);
        QTest::newRow("wide JPEG") << encoded({600, 400}, "JPEG") << QSize(127, 84);
        QTest::newRow("tall BMP") << encoded({100, 400}, "BMP") << QSize(32, 130);
        QTest::newRow("large PNG") << encoded({4000, 3000}, "PNG") << QSize(127, 95);
    }
    void proportionalAndStretchedBitmaps() {
        QFETCH(QByteArray, data);
        TCoverImage cover(nullptr, kBox);
        cover.resize(kBox);
        QVERIFY(cover.setPicture(data));
        QVERIFY(cover.hasPicture());
        QTEST(cover.proportional().size(), "proportional");
        // The stretched bitmap always fills the whole box, whatever the picture's ratio.
        QCOMPARE(cover.stretched().size(), kBox);
        cover.setKeepAspectRatio(false);
        // grab renders the widget off-screen, so painting the stretched choice is exercised
        // without showing a window.
        QVERIFY(!cover.grab().isNull());
    }

    /// A large cover is decoded straight to the box's scale: under an allocation limit that
    /// a full decode breaks, the preview still appears.
    void largePictureIsDecodedScaled() {
        const QByteArray jpeg = encoded({3000, 3000}, "JPEG");
        const int limit = QImageReader::allocationLimit();
        // The limit is in megabytes. An unscaled 3000x3000 RGB32 decode needs 3000*3000*4 bytes,
        // about 36 MB and far above 8, while 127x127 needs about 64 KB.
        QImageReader::setAllocationLimit(8);
        QBuffer buffer;
        buffer.setData(jpeg);
        QVERIFY(QImageReader(&buffer).read().isNull()); // 36 MB unscaled: refused
        TCoverImage cover(nullptr, kBox);
        cover.resize(kBox);
        const bool shown = cover.setPicture(jpeg);
        // Restored before any check, because a failing QVERIFY returns from the slot and would
        // otherwise leave the 8 MB limit in force for later tests.
        QImageReader::setAllocationLimit(limit);
        QVERIFY(shown);
        // The reported size is the file's own, not the scaled decode's.
        QCOMPARE(cover.pictureSize(), QSize(3000, 3000));
        QCOMPARE(cover.proportional().size(), QSize(127, 127));
    }

    void undecodablePictureShowsPlaceholder_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a picture at all");
        QTest::newRow("cut JPEG") << encoded({600, 400}, "JPEG").left(40);
        // The rows cover an image header with no data after it as well as plain junk; none of them
        // may show a partial picture.
        QTest::newRow("PNG header only") << encoded({600, 400}, "PNG").left(33);
    }
    void undecodablePictureShowsPlaceholder() {
        QFETCH(QByteArray, data);
        TCoverImage cover(nullptr, kBox);
        cover.resize(kBox);
        // A picture is set first so the failing call is seen to clear it, not merely to leave
        // nothing set.
        QVERIFY(cover.setPicture(encoded({50, 50}, "PNG")));
        QVERIFY(!cover.setPicture(data));
        QVERIFY(!cover.hasPicture());
        QCOMPARE(cover.pictureSize(), QSize());
        QVERIFY(!cover.grab().isNull()); // paints the placeholder
    }

    void zeroSizeBoxShowsNothingAndSurvives() {
        QWidget parent;
        TCoverImage cover(&parent, QSize(0, 0));
        cover.resize(0, 0);
        // With a zero box nothing can be fitted, so setPicture reports failure; the toggles and
        // grab that follow only have to run through.
        QVERIFY(!cover.setPicture(encoded({600, 400}, "PNG")));
        cover.setKeepAspectRatio(false);
        cover.setKeepAspectRatio(true);
        cover.grab();
        cover.resize(50, 50);
        QVERIFY(cover.setPicture(encoded({600, 400}, "PNG")));
        // After the resize the same picture fits: 600x400 into 50x50 gives 50 by 400*50/600 =
        // 33.3, so 33.
        QCOMPARE(cover.proportional().size(), QSize(50, 33));
    }

    void animatedGifAnimates() {
        TCoverImage cover(nullptr, kBox);
        cover.resize(kBox);
        const QByteArray gif(reinterpret_cast<const char*>(kTwoFrameGif), sizeof kTwoFrameGif);
        QVERIFY(cover.setPicture(gif));
        QVERIFY(cover.hasPicture());
        QCOMPARE(cover.pictureSize(), QSize(4, 2));
        const QImage first = cover.grab().toImage();
        // QTRY_VERIFY keeps the event loop turning and retries until its timeout, giving the
        // animation's timer the chance to paint the second frame.
        QTRY_VERIFY(cover.grab().toImage() != first);
    }
};

QTEST_MAIN(TestCoverImage)
#include "tst_coverimage.moc"
