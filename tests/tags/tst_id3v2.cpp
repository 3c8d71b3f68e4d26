/*
 * Tests for whole ID3v2 tags: reading versions 2.2 to 2.4, building tags with padding, and reading
 * from and writing to devices and files. Helpers assemble raw 10-byte headers and version-specific
 * frame headers. parse() runs ParseHeader and then ParseFrames on everything after the header, so
 * most tests build bytes, parse them, rebuild with BuildTag and parse again. File tests go through
 * readID3v2 and writeID3v2 on a QBuffer or a temporary file. They compare the bytes after the new
 * tag region with those after the old one, confirming that the rest of the file is carried over
 * unchanged.
 */
#include "tags/bytecursor.h"
#include "tags/id3picture.h"
#include "tags/id3v2file.h"
#include "tags/oldid3v2.h"
#include "tags/pcdjnumbers.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tags;

namespace {

// The header is "ID3", the major version, a zero revision, the flags byte and a four-byte
// sync-safe size. The size counts everything after these 10 bytes.
QByteArray header(int version, quint8 flags, qint64 size) {
    QByteArray out = "ID3" + QByteArray(1, char(version)) + '\0' + char(flags);
    AppendSyncSafe(out, 4, quint64(size));
    return out;
}

QByteArray tagBytes(int version, quint8 flags, const QByteArray& frames) {
    return header(version, flags, frames.size()) + frames;
}

// ID3v2.2 frame headers are 6 bytes: a 3-character id and a 3-byte big-endian size, with no flags.
QByteArray frame22(const QByteArray& id, const QByteArray& body) {
    QByteArray out = id;
    AppendBE(out, 3, quint64(body.size()));
    return out + body;
}

// ID3v2.3 frame headers are 10 bytes: id, a plain 4-byte big-endian size and 2 flag bytes.
QByteArray frame23(const QByteArray& id, const QByteArray& body, quint16 flags = 0) {
    QByteArray out = id;
    AppendBE(out, 4, quint64(body.size()));
    AppendBE(out, 2, flags);
    return out + body;
}

// syncSafe=false writes the size as plain big-endian, as some v2.4 writers do. The two forms
// differ once a body exceeds 127 bytes.
QByteArray frame24(const QByteArray& id, const QByteArray& body, quint16 flags = 0,
                   bool syncSafe = true) {
    QByteArray out = id;
    if (syncSafe)
        AppendSyncSafe(out, 4, quint64(body.size()));
    else
        AppendBE(out, 4, quint64(body.size()));
    AppendBE(out, 2, flags);
    return out + body;
}

// Prefixes encoding byte 0, so the text is read as Latin-1.
QByteArray latin1Text(const QByteArray& text) {
    return QByteArray(1, '\0') + text;
}

// A header that fails to parse leaves the returned tag empty, with no frames.
TID3v2 parse(const QByteArray& tag) {
    TID3v2 parsed;
    if (parsed.ParseHeader(tag))
        parsed.ParseFrames(QByteArrayView(tag).sliced(10));
    return parsed;
}

QString text(TID3v2& tag, const QByteArray& id) {
    TID3Frame* frame = tag.FindFrame(id);
    return frame ? GetFrameText(*frame) : QStringLiteral("<none>");
}

QStringList ids(const TID3v2& tag) {
    QStringList list;
    for (int i = 0; i < tag.frameCount(); ++i)
        list << QString::fromLatin1(tag.frame(i).id);
    return list;
}

bool storeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TID3v2 readFile(const QString& path) {
    QFile file(path);
    TID3v2 tag;
    if (file.open(QIODevice::ReadOnly))
        readID3v2(file, tag, true, nullptr);
    return tag;
}

// These bytes follow the tag in the files built here. The write tests compare them before and
// after to confirm that the data following the tag survives.
const QByteArray kAudio = QByteArray("\xff\xfb\x90\x64") + QByteArray(400, 'a');

} // namespace

class TestId3v2 : public QObject {
    Q_OBJECT
private slots:
    // The first option enables unsynchronisation (see unsynchronisesTheWholeTag), then zero
    // padding, then a padding percentage. A tag that must grow gets needed × 100 / percentage
    // bytes. For example, 4980 + 10 frame header + 10 tag header = 5000, giving 10000 at 50%, 5000
    // at 100%, and 50000 when 0 is clamped to 10. A new tag is raised to 2048, and the old space
    // is kept when the tag still fits. Without padding, a new tag is exactly its 30 bytes.
    void buildTagSize_data() {
        QTest::addColumn<int>("bodySize");
        QTest::addColumn<qint64>("previous");
        QTest::addColumn<bool>("zeroPadding");
        QTest::addColumn<int>("paddingPerc");
        QTest::addColumn<qint64>("size");
        QTest::newRow("new tag raised to 2048") << 10 << qint64(0) << true << 50 << qint64(2048);
        QTest::newRow("new tag without padding") << 10 << qint64(0) << false << 50 << qint64(30);
        QTest::newRow("fits the old 4096") << 2980 << qint64(4096) << true << 50 << qint64(4096);
        QTest::newRow("outgrows 4096 at 50%")
            << 4980 << qint64(4096) << true << 50 << qint64(10000);
        QTest::newRow("outgrows 4096 at 100%")
            << 4980 << qint64(4096) << true << 100 << qint64(5000);
        QTest::newRow("percentage clamped to 10")
            << 4980 << qint64(4096) << true << 0 << qint64(50000);
        QTest::newRow("old space kept without padding")
            << 10 << qint64(500) << false << 50 << qint64(500);
    }
    void buildTagSize() {
        QFETCH(int, bodySize);
        QFETCH(qint64, previous);
        QFETCH(bool, zeroPadding);
        QFETCH(int, paddingPerc);
        QFETCH(qint64, size);
        TID3v2 tag;
        tag.AddFrame("TIT2").setBody(latin1Text(QByteArray(bodySize - 1, 'x')));
        QByteArray built;
        QVERIFY(tag.BuildTagFor({false, zeroPadding, paddingPerc}, previous, built).ok());
        QCOMPARE(built.size(), size);
        TID3v2 reread = parse(built);
        // storedSize excludes the 10-byte tag header.
        QCOMPARE(reread.storedSize, size - 10);
        QCOMPARE(reread.frameCount(), 1);
        QCOMPARE(reread.frame(0).body().size(), bodySize);
    }

    void sizeFieldThatLiesIsNotPaddedTo() {
        // Found by fuzzing: a header claiming 256 MB made BuildTag pad to the claim.
        const QByteArray tag = header(3, 0, 0x0FFFFFFF) + frame23("TIT2", latin1Text("T"));
        // The result is the 2048 of a new tag, not the size the header claims.
        QCOMPARE(parse(tag).BuildTag({}).size(), 2048);
    }

    void unsynchronisesTheWholeTag() {
        TID3v2 tag;
        tag.AddFrame("PRIV").setBody(QByteArray("o\0\xff\xe0", 4));
        const QByteArray built = tag.BuildTag({true, false, 50});
        // Byte 5 is the header flags byte, and 0x80 marks whole-tag unsynchronisation.
        QCOMPARE(quint8(built[5]), quint8(0x80));
        QVERIFY(built.contains(QByteArray("\xff\x00\xe0", 3)));
        // Offset 14 is the frame size field: 10 tag header bytes plus the 4-byte id. It must hold
        // the plain body size, 4, not the 5 bytes the body takes after unsynchronisation.
        QCOMPARE(TBuf(built.mid(14, 4)).ReadBE(4), quint64(4)); // size of the plain body
        TID3v2 reread = parse(built);
        QCOMPARE(reread.frame(0).body(), QByteArray("o\0\xff\xe0", 4));
    }

    void readsTags_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("title");
        const QByteArray song = latin1Text("Song");
        const QByteArray longText = latin1Text(QByteArray(200, 'L'));
        // The v2.2 id TT2 is mapped to TIT2. The unmapped XYZ is still kept under its own id when
        // reading.
        QTest::newRow("v2.2 ids mapped")
            << tagBytes(2, 0, frame22("TT2", song) + frame22("XYZ", "?"))
            << QStringList{"TIT2", "XYZ"} << "Song";
        // The 20 trailing zero bytes are padding and must not produce a frame.
        QTest::newRow("v2.3") << tagBytes(3, 0, frame23("TIT2", song) + QByteArray(20, '\0'))
                              << QStringList{"TIT2"} << "Song";
        QTest::newRow("v2.4 sync-safe size over 127")
            << tagBytes(4, 0, frame24("TIT2", longText) + frame24("TPE1", song))
            << QStringList{"TIT2", "TPE1"} << QString(200, 'L');
        QTest::newRow("v2.4 plain size over 127")
            << tagBytes(4, 0, frame24("TIT2", longText, 0, false) + frame24("TPE1", song, 0, false))
            << QStringList{"TIT2", "TPE1"} << QString(200, 'L');
        // The v2.3 extended header is 10 bytes, and its size field (6) does not count the 4 size
        // bytes themselves.
        QByteArray ext23("\0\0\0\x06\0\0\0\0\0\0", 10);
        QTest::newRow("v2.3 extended header")
            << tagBytes(3, 0x40, ext23 + frame23("TIT2", song)) << QStringList{"TIT2"} << "Song";
        // The v2.4 extended header is 6 bytes, and its size field (6) counts itself. It is
        // followed by a flag-byte count of 1 and a zero flags byte.
        QByteArray ext24("\0\0\0\x06\x01\0", 6);
        QTest::newRow("v2.4 extended header")
            << tagBytes(4, 0x40, ext24 + frame24("TIT2", song)) << QStringList{"TIT2"} << "Song";
        // The extended-header flag is set but frames start at once. The reader must still find
        // TIT2.
        QTest::newRow("extended header flag without header")
            << tagBytes(3, 0x40, frame23("TIT2", song)) << QStringList{"TIT2"} << "Song";
        const QByteArray ff = latin1Text("\xff\xe0");
        QTest::newRow("v2.3 whole-tag unsynchronisation")
            << tagBytes(3, 0x80, Unsynchronise(frame23("TIT2", ff) + frame23("TPE1", song)))
            << QStringList{"TIT2", "TPE1"} << QString::fromLatin1("\xff\xe0");
        // Here only the frame bodies were unsynchronised, while the header flag still claims the
        // whole tag. The reader must still recover the original text.
        QTest::newRow("v2.3 per-frame unsynchronisation (older Varlo)")
            << tagBytes(3, 0x80, frame23("TIT2", Unsynchronise(ff)) + frame23("TPE1", song))
            << QStringList{"TIT2", "TPE1"} << QString::fromLatin1("\xff\xe0");
        // left(12) keeps the 10-byte frame header plus "\0S". The frame is cut at the tag's end
        // and reads as "S".
        QTest::newRow("frame runs past the tag")
            << tagBytes(3, 0, frame23("TIT2", song).left(12)) << QStringList{"TIT2"} << "S";
        // Byte 4 is the top byte of TPE1's size field. 0x7f makes the claimed size far larger than
        // the tag, yet the row expects TPE1 to still be listed.
        QByteArray huge = frame23("TPE1", song);
        huge[4] = char(0x7f);
        QTest::newRow("frame size far past the tag") << tagBytes(3, 0, frame23("TIT2", song) + huge)
                                                     << QStringList{"TIT2", "TPE1"} << "Song";
        // In v2.4, flag 0x0001 announces a 4-byte data length indicator that the 1-byte body
        // cannot hold, so TENC is dropped and TIT2 still follows.
        QTest::newRow("flag data missing drops frame")
            << tagBytes(4, 0, frame24("TENC", "\x01", 0x0001) + frame24("TIT2", song))
            << QStringList{"TIT2"} << "Song";
        QTest::newRow("unknown version")
            << tagBytes(5, 0, frame23("TIT2", song)) << QStringList{} << "<none>";
        // In v2.2, header flag 0x40 marks compression, and such a tag yields no frames.
        QTest::newRow("v2.2 compression flag")
            << tagBytes(2, 0x40, frame22("TT2", song)) << QStringList{} << "<none>";
    }
    void readsTags() {
        QFETCH(QByteArray, tag);
        QFETCH(QStringList, ids);
        QFETCH(QString, title);
        TID3v2 parsed = parse(tag);
        QCOMPARE(::ids(parsed), ids);
        QCOMPARE(text(parsed, "TIT2"), title);
    }

    // The PIC body is: encoding 0, a 3-character format "JPG", picture type 3, description "d"
    // with its terminator, then the data. The frame is renamed APIC, and the format becomes a MIME
    // type.
    void v22PictureBecomesApic() {
        const QByteArray pic = QByteArray("\0JPG\x03"
                                          "d\0",
                                          7) +
                               "JFIF";
        TID3v2 tag = parse(tagBytes(2, 0, frame22("PIC", pic)));
        TID3Frame* apic = tag.FindFrame("APIC");
        QVERIFY(apic);
        QCOMPARE(PictureMime(*apic), QStringLiteral("image/jpeg"));
        QCOMPARE(PictureType(*apic), 3);
        QCOMPARE(PictureData(*apic), QByteArray("JFIF"));
    }

    // The unmapped v2.2 frame XYZ survives reading but has no later-version id, so BuildTag leaves
    // it out.
    void unmappedV22FramesDroppedOnWrite() {
        TID3v2 tag = parse(tagBytes(2, 0, frame22("TT2", latin1Text("A")) + frame22("XYZ", "?")));
        QCOMPARE(::ids(parse(tag.BuildTag({}))), QStringList{"TIT2"});
    }

    // The declared decompressed size is checked for three cases: the true 5001 (5000 letters plus
    // the encoding byte), far too large, and too small. Each case must still decompress to the
    // same body.
    void compressedFrames_data() {
        QTest::addColumn<quint32>("declared");
        QTest::newRow("true size") << quint32(5001);
        QTest::newRow("declared 2,000,000") << quint32(2000000);
        QTest::newRow("declared too small") << quint32(10);
    }
    void compressedFrames() {
        QFETCH(quint32, declared);
        const QByteArray body = latin1Text(QByteArray(5000, 'z'));
        QByteArray data;
        AppendBE(data, 4, declared);
        data += qCompress(body).mid(4); // qCompress prefixes its own size
        // In v2.3, frame flag 0x0080 marks compression. The body is the 4-byte declared size
        // followed by zlib data.
        TID3v2 tag = parse(tagBytes(3, 0, frame23("TIT2", data, 0x0080)));
        QCOMPARE(tag.frame(0).body(), body);
        QVERIFY(!tag.frame(0).opaque);
        const QByteArray built = tag.BuildTag({});
        QCOMPARE(parse(built).frame(0).body(), body); // written uncompressed
    }

    // Frames marked opaque must rebuild equal to what was read. The 25 raw bytes starting at the
    // APIC id in the file must appear unchanged in the rebuilt tag.
    void undecodableFramesKeptByteForByte() {
        const QString path = QStringLiteral(VARLO_TEST_DATA "/id3/v23-opaque.mp3");
        TID3v2 tag = readFile(path);
        QCOMPARE(::ids(tag), (QStringList{"TIT2", "TXXX", "APIC", "TPE1", "TALB"}));
        QCOMPARE(UserFrameDescription(*tag.FindFrame("TXXX")), QStringLiteral("desc"));
        const TID3Frame encrypted = *tag.FindFrame("APIC");
        const TID3Frame corrupt = *tag.FindFrame("TPE1");
        QVERIFY(encrypted.opaque && corrupt.opaque);
        TID3v2 reread = parse(tag.BuildTag({}));
        QCOMPARE(*reread.FindFrame("APIC"), encrypted);
        QCOMPARE(*reread.FindFrame("TPE1"), corrupt);
        const QByteArray raw = fileBytes(path);
        QVERIFY(tag.BuildTag({}).contains(raw.mid(raw.indexOf("APIC"), 25)));
    }

    // A listed row keeps its frames packed; unpacked, they are the frames that were read.
    void packedFramesComeBackUnchanged() {
        TID3v2 tag = readFile(QStringLiteral(VARLO_TEST_DATA "/id3/v23-opaque.mp3"));
        tag.AddFrame("XYZ"); // an unmapped ID3v2.2 id with an empty body
        TID3Frame& grouped = tag.AddFrame("TIT3");
        SetFrameText(grouped, QStringLiteral("Кино"));
        grouped.groupId = 7;
        grouped.flags = 0x0020;
        // pictureStart is set on a non-picture frame with a value no body reaches, so that pack
        // and unpack are shown to keep the field verbatim.
        grouped.pictureStart = 70000;
        const TID3v2 before = tag;
        tag.pack();
        // The copy is taken while packed, so unpacking must also work on a copied tag.
        TID3v2 copy = tag;
        for (const TID3v2* unpacked : {&tag, &copy}) {
            QCOMPARE(unpacked->frameCount(), before.frameCount());
            for (int i = 0; i < before.frameCount(); ++i)
                QCOMPARE(unpacked->frame(i), before.frame(i));
        }
        QCOMPARE(tag.BuildTag({}), TID3v2(before).BuildTag({}));
    }

    // A v2.4 TDRC date is split into v2.3 frames: "2004-03-05T10:20" becomes TYER 2004, TDAT 0503
    // (day then month) and TIME 1020. An existing TYER takes precedence, and the TDRC frame is
    // discarded.
    void v24RecordingDateBecomesYear_data() {
        QTest::addColumn<QByteArray>("frames");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("year");
        QTest::newRow("full date") << frame24("TDRC", latin1Text("2004-03-05T10:20"))
                                   << QStringList{"TYER", "TDAT", "TIME"} << "2004";
        QTest::newRow("year only") << frame24("TDRC", "\x03"
                                                      "1999")
                                   << QStringList{"TYER"} << "1999";
        QTest::newRow("TYER already there")
            << frame24("TYER", latin1Text("2001")) + frame24("TDRC", latin1Text("2004-03"))
            << QStringList{"TYER"} << "2001";
    }
    void v24RecordingDateBecomesYear() {
        QFETCH(QByteArray, frames);
        QFETCH(QStringList, ids);
        QFETCH(QString, year);
        TID3v2 tag = parse(tagBytes(4, 0, frames));
        QCOMPARE(::ids(tag), ids);
        QCOMPARE(text(tag, "TYER"), year);
        if (ids.contains("TDAT")) {
            QCOMPARE(text(tag, "TDAT"), QStringLiteral("0503"));
            QCOMPARE(text(tag, "TIME"), QStringLiteral("1020"));
        }
        QCOMPARE(::ids(parse(tag.BuildTag({}))), ids);
    }

    // UTF-8 (3) and UTF-16BE (2) bodies must be rewritten as encoding 1 with an FF FE BOM, as the
    // first three bytes show.
    void v24EncodingsWrittenAsUtf16() {
        TID3v2 tag = parse(tagBytes(4, 0,
                                    frame24("TIT2", "\x03\xe6\x9d\xb1") +
                                        frame24("COMM", QByteArray("\x02"
                                                                   "eng\0\0\0\x41",
                                                                   8))));
        TID3v2 reread = parse(tag.BuildTag({}));
        QCOMPARE(reread.frame(0).body().left(3), QByteArray("\x01\xff\xfe"));
        QCOMPARE(text(reread, "TIT2"), QStringLiteral("東"));
        QCOMPARE(text(reread, "COMM"), QStringLiteral("eng\r\n\r\nA\r\n"));
    }

    void unicodeRoundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("Latin-1") << QStringLiteral("Ærøskøbing café");
        QTest::newRow("Cyrillic") << QStringLiteral("Кино — Группа крови");
        QTest::newRow("CJK") << QStringLiteral("東京事変 教育");
        QTest::newRow("emoji") << QStringLiteral("Band 🎸🥁");
    }
    // The same value is used as the title, as a TXXX description and value, and as a COMM
    // description and text. Each lookup must then find the right frame by that value.
    void unicodeRoundTrip() {
        QFETCH(QString, value);
        TID3v2 tag;
        SetFrameText(tag.AddFrame("TIT2"), value);
        SetFrameText(tag.FindOrAddUserFrame("TXXX", value), value);
        SetFrameText(tag.FindOrAddComment(value, "eng"), "eng\r\n" + value + "\r\n" + value);
        TID3v2 reread = parse(tag.BuildTag({}));
        QCOMPARE(text(reread, "TIT2"), value);
        QVERIFY(reread.FindUserFrame("TXXX", value));
        QCOMPARE(GetFrameText(*reread.FindUserFrame("TXXX", value)), value);
        // Language matching ignores case ("ENG" finds "eng"). Index 2 of the split form is the
        // comment text after language and description.
        QVERIFY(reread.FindComment(value, "ENG"));
        QCOMPARE(SplitTextForm(GetFrameText(*reread.FindComment(value, "eng"))).value(2), value);
    }

    // Comment description and language, and PRIV owners, match without regard to case. For user
    // frames, only the id ignores case; "NAME" does not find "name". An empty description is a
    // distinct key, so two TXXX frames exist until DeleteFrames removes both and returns 2. That
    // leaves only the PRIV frame.
    void lookups() {
        TID3v2 tag;
        SetFrameText(tag.FindOrAddComment("ID3v1", "eng"), "eng\r\nID3v1\r\nhello");
        QVERIFY(tag.FindComment("id3v1", "ENG"));
        QVERIFY(!tag.FindComment("other", "eng"));
        tag.FindOrAddPrivate("PCDJ GAIN");
        QVERIFY(tag.FindPrivate("pcdj gain"));
        // FindOrAdd returns the existing frame rather than a second copy.
        QCOMPARE(&tag.FindOrAddPrivate("PCDJ GAIN"), tag.FindPrivate("PCDJ GAIN"));
        TID3Frame& lyrics = tag.FindOrAddUserFrame("TXXX", "");
        TID3Frame& named = tag.FindOrAddUserFrame("TXXX", "name");
        QVERIFY(&lyrics != &named);
        QCOMPARE(tag.FindUserFrame("txxx", "name"), &named);
        QCOMPARE(tag.FindUserFrame("TXXX", "NAME"), nullptr);
        QVERIFY(tag.DeleteComment("ID3v1", "eng"));
        QCOMPARE(tag.DeleteFrames("TXXX"), 2);
        QCOMPARE(tag.CountKnownFrames(), 1);
    }

    // Frames count as empty when the body is absent or only an encoding byte, or when the text
    // form has only empty fields, such as "\r\n\r\n" for COMM.
    void removeEmptyFrames() {
        TID3v2 tag;
        tag.AddFrame("TIT2").setBody(QByteArray(1, '\0'));
        tag.AddFrame("TPE1");
        SetFrameText(tag.AddFrame("COMM"), "\r\n\r\n");
        SetFrameText(tag.AddFrame("TALB"), "kept");
        tag.RemoveEmptyFrames();
        QCOMPARE(::ids(tag), QStringList{"TALB"});
        tag.AddFrame("TIT2");
        tag.DeleteFrames("TALB");
        // This checks that a tag left with only an empty frame builds to zero bytes.
        QCOMPARE(tag.BuildTag({}), QByteArray()); // an empty tag is removed
    }

    // The text "1.5" becomes 30500 for gain. A gain outside the accepted range, or text that is
    // not a number, becomes 0.
    void pcdjNumbers_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<quint32>("stored");
        QTest::newRow("gain") << PcdjNumbers::kGain << "1.5" << quint32(30500);
        QTest::newRow("gain outside range") << PcdjNumbers::kGain << "40" << quint32(0);
        QTest::newRow("gain not a number") << PcdjNumbers::kGain << "abc" << quint32(0);
        QTest::newRow("rating") << PcdjNumbers::kRating << "4" << quint32(4);
        QTest::newRow("cd code not a number") << PcdjNumbers::kCdCode << "x1" << quint32(0);
    }
    void pcdjNumbers() {
        QFETCH(QString, owner);
        QFETCH(QString, entered);
        QFETCH(quint32, stored);
        const quint32 value = owner == PcdjNumbers::kGain ? PcdjNumbers::GainToStored(entered)
                                                          : PcdjNumbers::NumberFromText(entered);
        QCOMPARE(value, stored);
        TID3v2 tag;
        // The first write is replaced by the second, so exactly one PRIV frame remains. A stored 0
        // is still written and read back.
        PcdjNumbers::Write(tag, owner, 1);
        PcdjNumbers::Write(tag, owner, value);
        QCOMPARE(tag.frameCount(), 1);
        QCOMPARE(PcdjNumbers::Read(tag, owner.toLower()), std::optional<quint32>(stored));
        TID3Frame& frame = *tag.FindPrivate(owner);
        // The body is the owner text, a null terminator and a 4-byte value, hence owner length +
        // 5.
        QCOMPARE(frame.body().size(), owner.size() + 5);
    }

    void compatibilityReaderWins() {
        // ID3v2.4 that unsynchronised the whole tag: frame by frame, the first frame ends on
        // what looks like padding, so the main reader sees one frame and the second reader two.
        const QByteArray plain =
            frame24("TIT2", QByteArray("\0A\xff\0", 4)) + frame24("TPE1", latin1Text("Artist"));
        const QByteArray tag = tagBytes(4, 0x80, Unsynchronise(plain));
        TID3v2 main = parse(tag);
        QCOMPARE(main.frameCount(), 1);
        TID3v2 compatible;
        // The compatibility parse reports true when it read the tag differently from the main
        // reader.
        QVERIFY(ParseWithCompatibility(compatible, tag.left(10), QByteArrayView(tag).sliced(10)));
        QCOMPARE(::ids(compatible), (QStringList{"TIT2", "TPE1"}));
        TID3v2 normal;
        const QByteArray plainTag = tagBytes(3, 0, plain);
        // A v2.3 tag without the unsynchronisation flag gives no reason to reparse, so false is
        // expected.
        QVERIFY(!ParseWithCompatibility(normal, plainTag.left(10),
                                        QByteArrayView(plainTag).sliced(10)));
    }

    // region is the byte count id3v2RegionSize reports for the tag at the start of the device.
    void readDevice_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("frames");
        QTest::addColumn<qint64>("region");
        const QByteArray tag = tagBytes(3, 0, frame23("TIT2", latin1Text("T")));
        QTest::newRow("no tag") << kAudio << 0 << qint64(0);
        QTest::newRow("tag") << tag + kAudio << 1 << qint64(tag.size());
        // The header claims 100000 bytes, but only 22 exist: 10 header bytes plus the 12-byte
        // frame.
        QTest::newRow("tag larger than the file")
            << header(3, 0, 100000) + frame23("TIT2", latin1Text("T")) << 1 << qint64(22);
        // A zero-size header still occupies its 10 bytes but yields no frames.
        QTest::newRow("size 0") << header(3, 0, 0) + kAudio << 0 << qint64(10);
        // Byte 6 has its top bit set, which is invalid in a sync-safe size, so no tag region is
        // recognised.
        QTest::newRow("invalid size bytes")
            << QByteArray("ID3\x03\0\0\x80\0\0\0", 10) + kAudio << 0 << qint64(0);
        // The v2.4 flag 0x10 adds a 10-byte footer, whose id is "3DI", making the region 10 + 12 +
        // 10 = 32.
        QTest::newRow("footer") << header(4, 0x10, 12) + frame24("TIT2", latin1Text("T")) + "3DI" +
                                       header(4, 0x10, 12).mid(3) + kAudio
                                << 1 << qint64(32);
    }
    void readDevice() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, frames);
        QFETCH(qint64, region);
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        TID3v2 tag;
        // The tag is given a stale frame and marked modified, to show that reading clears both.
        tag.AddFrame("OLD");
        tag.modified = true;
        QVERIFY(readID3v2(buffer, tag, true, nullptr).ok());
        QCOMPARE(tag.frameCount(), frames);
        QVERIFY(!tag.modified);
        QCOMPARE(id3v2RegionSize(buffer), region);
    }

    void writeFile_data() {
        QTest::addColumn<QByteArray>("original");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<qint64>("newRegion");
        // The tag is 4096 bytes: the 10-byte header, a 14-byte TIT2 frame and 4072 bytes of
        // padding.
        const QByteArray tag4096 =
            header(3, 0, 4086) + frame23("TIT2", latin1Text("Old")) + QByteArray(4086 - 14, '\0');
        QTest::newRow("in place") << tag4096 + kAudio << "New" << true << qint64(4096);
        // A 5000-letter title needs 5001 + 10 + 10 = 5021 bytes. At the default padding this grows
        // to 10042, twice the needed size.
        QTest::newRow("growing") << tag4096 + kAudio << QString(5000, 'g') << true << qint64(10042);
        QTest::newRow("new tag") << kAudio << "New" << true << qint64(2048);
        QTest::newRow("no tag before, none now") << kAudio << "" << true << qint64(0);
        QTest::newRow("tag removed") << tag4096 + kAudio << "" << true << qint64(0);
        // The bytes between the tag's end and the audio fall outside the 4096-byte region, so they
        // must survive the rewrite unchanged.
        QTest::newRow("junk after the tag kept")
            << tag4096 + "JUNKJUNK" + kAudio << "New" << true << qint64(4096);
        QTest::newRow("footer region replaced")
            << header(4, 0x10, 12) + frame24("TIT2", latin1Text("T")) + "3DI" +
                   header(4, 0x10, 12).mid(3) + kAudio
            << "New" << true << qint64(2048);
        // A RIFF file is refused, and the file bytes must stay as they were.
        QTest::newRow("RIFF refused")
            << QByteArray("RIFF\x10\0\0\0WAVEfmt ") + kAudio << "New" << false << qint64(0);
        // A tag of unknown version is refused, even though its region (10 + 20 = 30) can be
        // measured.
        QTest::newRow("unknown version refused")
            << header(5, 0, 20) + QByteArray(20, 'x') + kAudio << "New" << false << qint64(30);
    }
    void writeFile() {
        QFETCH(QByteArray, original);
        QFETCH(QString, title);
        QFETCH(bool, succeeds);
        QFETCH(qint64, newRegion);
        QTemporaryDir dir;
        const QString path = dir.filePath("song.mp3");
        QVERIFY(storeFile(path, original));
        // Fixed permissions are set before the write, so the final check shows that writeID3v2
        // keeps them on the rewritten file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        const QFile::Permissions permissions = QFile::permissions(path);
        QBuffer buffer(&original);
        buffer.open(QIODevice::ReadOnly);
        // The old region is measured from the original bytes, giving 0 for a file without a tag.
        // The two regions are used to line up the data after the tag.
        const qint64 oldRegion = original.startsWith("ID3") ? id3v2RegionSize(buffer) : 0;

        TID3v2 tag = readFile(path);
        tag.DeleteFrames("TIT2");
        if (!title.isEmpty())
            SetFrameText(tag.AddFrame("TIT2"), title);
        tag.modified = true;
        const Status status = writeID3v2(path, tag, Id3WriteOptions());
        QCOMPARE(status.ok(), succeeds);
        const QByteArray written = fileBytes(path);
        if (!succeeds) {
            QVERIFY(!status.message().isEmpty());
            QCOMPARE(written, original);
            return;
        }
        QVERIFY(!tag.modified);
        QCOMPARE(tag.storedSize, qMax(newRegion - 10, qint64(0)));
        // Everything after the new region must equal everything after the old one.
        QCOMPARE(written.mid(newRegion), original.mid(oldRegion));
        QCOMPARE(text(tag, "TIT2"), title.isEmpty() ? QStringLiteral("<none>") : title);
        TID3v2 reread = readFile(path);
        QCOMPARE(text(reread, "TIT2"), text(tag, "TIT2"));
        QCOMPARE(QFile::permissions(path), permissions);
    }

    // modified is never set, so writeID3v2 must report success and leave the file unchanged.
    void unmodifiedTagNotWritten() {
        QTemporaryDir dir;
        const QString path = dir.filePath("song.mp3");
        QVERIFY(storeFile(path, kAudio));
        TID3v2 tag;
        SetFrameText(tag.AddFrame("TIT2"), "x");
        QVERIFY(writeID3v2(path, tag, {}).ok());
        QCOMPARE(fileBytes(path), kAudio);
    }

    // The fixture's texts contain FF E0 and a trailing FF, so they read back correctly only if the
    // unsynchronisation this fixture uses is undone.
    void olderVarloUnsynchronisedFixture() {
        TID3v2 tag = readFile(QStringLiteral(VARLO_TEST_DATA "/id3/v23-oldunsync.mp3"));
        QCOMPARE(text(tag, "TIT2"), QString::fromLatin1("Y\xff\xe0s"));
        QCOMPARE(text(tag, "TPE1"), QString::fromLatin1("Artist\xff"));
        QCOMPARE(text(tag, "TALB"), QStringLiteral("Album"));
    }
};

QTEST_GUILESS_MAIN(TestId3v2)
#include "tst_id3v2.moc"
