// Reading a file's ends once: every byte served as the file holds it, and an MPEG file with a
// large cover read without the bytes nobody needs.
#include "tags/audiofile.h"
#include "tags/id3picture.h"
#include "tags/readonlyfile.h"

#include "testsupport.h"

#include <QRandomGenerator>

using namespace tags;

namespace {

using Ends = ReadOnlyFile::Ends;

QByteArray syncSafe(qint64 size) {
    QByteArray bytes(4, '\0');
    for (int i = 3; i >= 0; --i, size >>= 7)
        bytes[i] = char(size & 0x7F);
    return bytes;
}

/// An ID3v2.3 tag holding one APIC frame of `pictureSize` bytes.
QByteArray tagWithPicture(int pictureSize) {
    const QByteArray body = QByteArray("\0image/jpeg\0\x03\0", 14) + QByteArray(pictureSize, 'p');
    QByteArray frame = "APIC" + QByteArray(4, '\0') + QByteArray(2, '\0') + body;
    for (int i = 0; i < 4; ++i)
        frame[4 + i] = char(body.size() >> (8 * (3 - i)));
    return "ID3\x03" + QByteArray(2, '\0') + syncSafe(frame.size()) + frame;
}

/// The audio of an MPEG fixture (its tags cut off) repeated to about `size` bytes.
QByteArray audio(const QString& fixture, qint64 size) {
    const QByteArray stream = fileBytes(QStringLiteral(VARLO_TEST_DATA "/mpeg/") + fixture);
    QByteArray bytes;
    while (bytes.size() < size)
        bytes += stream;
    return bytes;
}

/// Bytes this process has read through system calls so far.
qint64 bytesReadByProcess() {
    for (const QByteArray& line : fileBytes(QStringLiteral("/proc/self/io")).split('\n'))
        if (line.startsWith("rchar: "))
            return line.mid(7).toLongLong();
    return -1;
}

} // namespace

class TestReadOnlyFile : public QObject {
    Q_OBJECT
private slots:
    void servesTheFileBytes_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("ends");
        const QByteArray noise = [] {
            QByteArray bytes(300 * 1024, '\0');
            QRandomGenerator random(7);
            for (char& byte : bytes)
                byte = char(random.bounded(256));
            return bytes;
        }();
        for (const auto& [name, ends] :
             {std::pair{"wide", Ends::Wide}, {"tag-sized", Ends::TagSized}}) {
            const QByteArray tagged = tagWithPicture(100 * 1024) + noise;
            QTest::addRow("%s: empty", name) << QByteArray() << int(ends);
            QTest::addRow("%s: smaller than the ends", name) << noise.left(9000) << int(ends);
            QTest::addRow("%s: large file", name) << noise << int(ends);
            QTest::addRow("%s: large tag", name) << tagged << int(ends);
            QTest::addRow("%s: tag larger than the file", name)
                << tagWithPicture(100 * 1024).left(50000) << int(ends);
        }
    }
    void servesTheFileBytes() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, ends);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        QVERIFY(writeBytes(path, bytes));
        ReadOnlyFile file(path, Ends(ends));
        QVERIFY(file.openForReading());
        QCOMPARE(file.size(), bytes.size());
        QRandomGenerator random(11);
        for (int i = 0; i < 500; ++i) {
            const qint64 offset = random.bounded(bytes.size() + 1);
            const qint64 length = random.bounded(i % 10 == 0 ? 100000 : 300);
            QVERIFY(file.seek(offset));
            QCOMPARE(file.read(length), bytes.mid(offset, length));
        }
        QVERIFY(file.bytesRead() >= qMin<qint64>(bytes.size(), 16 * 1024));
    }

    // An MPEG file is read about once: its tag without the cover, the first frames, and its
    // last bytes.
    void mpegFileReadOnce_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("slack"); // bytes read beyond the tag and the last 256
        QTest::newRow("Xing header") << "vbr-xing-44k.mp3" << 4 * 1024;
        QTest::newRow("constant bit rate, frames sampled") << "cbr32-44k-stereo.mp3" << 12 * 1024;
    }
    void mpegFileReadOnce() {
        QFETCH(QString, fixture);
        QFETCH(int, slack);
        const QByteArray tag = tagWithPicture(120 * 1024);
        const QByteArray id3v1 = "TAG" + QByteArray("Title").leftJustified(125, '\0');
        QTemporaryDir dir;
        const QString path = dir.filePath("cover.mp3");
        QVERIFY(writeBytes(path, tag + audio(fixture, 1300 * 1024) + id3v1));

        TMP3 file;
        file.setFilePath(path);
        const qint64 probe = bytesReadByProcess();
        const qint64 before = bytesReadByProcess(); // reading the counter counts too
        QVERIFY(file.LoadFromFile());
        const qint64 read = bytesReadByProcess() - before - (before - probe);
        QVERIFY(before >= 0);
        const qint64 picture = 120 * 1024;
        QVERIFY2(read <= tag.size() - picture + 16 * 1024 + slack + 256,
                 qPrintable(QString::number(read)));
        QVERIFY(file.Ver1());
        QCOMPARE(file.ID3v2().frameCount(), 1);
        QCOMPARE(PictureData(file.ID3v2().frame(0)), QByteArray(picture, 'p'));
        QVERIFY(file.stream().Offs == tag.size() && file.stream().TimeLength > 0);
    }
};

QTEST_GUILESS_MAIN(TestReadOnlyFile)
#include "tst_readonlyfile.moc"
