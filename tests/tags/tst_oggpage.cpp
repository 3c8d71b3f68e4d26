/*
 * Tests the Ogg page layer: the checksum, parsing and re-rendering every page of real files back
 * to back, rejecting short pages, splitting packets into pages around the 255-segment limit and a
 * preferred page count, and finding the last intact page of one stream. The calls pass paginate
 * the packets, a preferred page count, a serial, a first sequence number and a granule, in that
 * order, as the checks on serial, sequence and granule in paginate show.
 */
#include "tags/oggpage.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include "testsupport.h"

using namespace tags;

class TestOggPage : public QObject {
    Q_OBJECT
private slots:
    void crcCheckValue() {
        // CRC-32/CKSUM has the same polynomial and start value but inverts the result.
        QCOMPARE(oggCrc("123456789"), ~0x765E7680u);
    }

    void everyPageOfRealFilesVerifies_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("oggenc") << VARLO_TEST_DATA "/ogg/tagged.ogg";
        QTest::newRow("multiplexed") << VARLO_PEER_DATA "/taglib/multiplex.ogg";
        QTest::newRow("long comment") << VARLO_PEER_DATA "/mutagen/multipagecomment.ogg";
    }
    void everyPageOfRealFilesVerifies() {
        QFETCH(QString, path);
        VARLO_REQUIRE_FILE(path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Pages must follow one another without gaps: each offset is the previous one plus the
        // page size, and a failed read reports the offset where it stopped. render() must give
        // back as many bytes as were read.
        qint64 offset = 0;
        int pages = 0;
        while (offset < file.size()) {
            const std::optional<OggPage> page = OggPage::read(file, offset);
            QVERIFY2(page, qPrintable(QString::number(offset)));
            QVERIFY(page->checksumMatches());
            QCOMPARE(page->render().size(), page->size());
            offset += page->size();
            ++pages;
        }
        QVERIFY(pages > 2);
    }

    void truncatedPageIsRejected() {
        // 300 bytes need two lacing segments, 255 and 45. Dropping the last body byte leaves the
        // page shorter than its lacing declares, and 20 bytes is shorter than the 27-byte fixed
        // header.
        QByteArray bytes = OggPage::paginate({QByteArray(300, 'x')}, 1, 7, 0, 0).front().render();
        QVERIFY(OggPage::parse(bytes));
        bytes.chop(1);
        QVERIFY(!OggPage::parse(bytes));
        QVERIFY(!OggPage::parse(bytes.left(20)));
    }

    void paginate_data() {
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("expectedPages");
        QTest::newRow("two small packets") << QList<int>{100, 50} << 1 << 1;
        // A packet whose size is a multiple of 255 ends with a zero-length segment, so 255 and 510
        // take 2 and 3 segments, one page in all.
        QTest::newRow("multiple of 255 needs a 0") << QList<int>{255, 510} << 1 << 1;
        // 254 full segments plus the zero-length terminator fill exactly 255 segments.
        QTest::newRow("one page of 255 full segments") << QList<int>{254 * 255} << 1 << 1;
        // 255 full segments plus the terminator need 256, one more than a page holds.
        QTest::newRow("packet over two pages") << QList<int>{255 * 255} << 1 << 2;
        // 200000 bytes take 785 segments and 3000 take 12, so 797 segments need four pages of at
        // most 255.
        QTest::newRow("large picture") << QList<int>{200000, 3000} << 1 << 4;
        // These two packets need 13 segments, one page. A preferred count of 3 is kept, one of 30
        // is dropped, and preferred 1 never yields fewer than the four pages 200000 bytes need.
        QTest::newRow("keeps a near page count") << QList<int>{100, 3000} << 3 << 3;
        QTest::newRow("drops a far page count") << QList<int>{100, 3000} << 30 << 1;
        QTest::newRow("never fewer than needed") << QList<int>{200000} << 1 << 4;
    }
    void paginate() {
        QFETCH(QList<int>, sizes);
        QFETCH(int, preferred);
        QFETCH(int, expectedPages);
        QList<QByteArray> packets;
        for (int i = 0; i < sizes.size(); ++i)
            packets.append(QByteArray(sizes[i], char('a' + i)));

        const QList<OggPage> pages = OggPage::paginate(packets, preferred, 99, 5, 0);
        QCOMPARE(pages.size(), expectedPages);

        QList<QByteArray> reassembled;
        QByteArray partial;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const std::optional<OggPage> page = OggPage::parse(pages[i].render());
            QVERIFY(page && page->checksumMatches());
            QCOMPARE(page->sequence, quint32(5 + i));
            QCOMPARE(page->serial, 99u);
            QVERIFY(page->lacing.size() <= OggPage::kMaxSegments);
            // A page must be flagged Continued exactly when a packet was left unfinished on the
            // page before.
            QCOMPARE(page->has(OggPage::Continued), !partial.isEmpty());
            bool packetEnds = false;
            for (const OggPage::Piece& piece : page->pieces()) {
                partial += page->body.mid(piece.offset, piece.size);
                if (piece.complete) {
                    reassembled.append(partial);
                    partial.clear();
                    packetEnds = true;
                }
            }
            // Pages on which some packet ends carry the granule passed in, 0 here; pages on which
            // none ends carry kNoGranule.
            QCOMPARE(page->granule, packetEnds ? 0 : OggPage::kNoGranule);
        }
        QVERIFY(partial.isEmpty());
        QCOMPARE(reassembled, packets);
    }

    void findLastSkipsOtherStreamsAndDamage() {
        // The buffer holds a good serial-1 page with granule 4000, a later serial-1 page whose
        // last byte is changed so its checksum fails, a serial-2 page and junk that starts with
        // "OggS". findLast must pass over the last three and find the 4000 page, and must find
        // nothing for serial 3.
        QByteArray file = OggPage::paginate({"first"}, 1, 1, 0, 0).front().render();
        OggPage last = OggPage::paginate({"mine"}, 1, 1, 1, 4000).front();
        file += last.render();
        QByteArray damaged = OggPage::paginate({"damaged"}, 1, 1, 2, 9000).front().render();
        damaged[damaged.size() - 1] = '!';
        file += damaged;
        file += OggPage::paginate({"other stream"}, 1, 2, 0, 8000).front().render();
        file += "OggS trailing junk";
        QBuffer buffer(&file);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        const std::optional<OggPage> found = OggPage::findLast(buffer, 1, 0);
        QVERIFY(found);
        QCOMPARE(found->granule, 4000);
        QVERIFY(!OggPage::findLast(buffer, 3, 0));
    }
};

QTEST_GUILESS_MAIN(TestOggPage)
#include "tst_oggpage.moc"
