// Cover pictures whose bytes reading leaves in the file: saves and extraction must give what
// a reader holding every byte gives, and a file changed behind our back must not be written.
#include "tags/audiofile.h"
#include "tags/bytecursor.h"
#include "tags/id3picture.h"
#include "tags/id3v2file.h"
#include "tags/readonlyfile.h"
#include "testsupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace tags;

namespace {

// Builds the 10-byte ID3v2 header: "ID3", the major version, a zero revision byte, the flags, then
// the size in four bytes through AppendSyncSafe. Callers pass only the frames' length, because the
// tag size counts neither these 10 bytes nor the audio after the tag.
QByteArray header(int version, quint8 flags, qint64 size) {
    QByteArray out = "ID3" + QByteArray(1, char(version)) + '\0' + char(flags);
    AppendSyncSafe(out, 4, quint64(size));
    return out;
}

// Frame header layouts differ by version. v2.2 has a 3-byte id and a 3-byte size and no flags.
// v2.3 has a plain 4-byte big-endian size. v2.4 has a syncsafe size. For example, frame(3, "TIT2",
// "\0Song") gives "TIT2", 00 00 00 05, 00 00, then the five data bytes.
QByteArray frame(int version, const QByteArray& id, const QByteArray& data, quint16 flags = 0) {
    QByteArray out = id;
    if (version == 2)
        AppendBE(out, 3, quint64(data.size()));
    else if (version == 3)
        AppendBE(out, 4, quint64(data.size()));
    else
        AppendSyncSafe(out, 4, quint64(data.size()));
    if (version != 2)
        AppendBE(out, 2, flags);
    return out + data;
}

/// Picture bytes with every byte value, 0xFF followed by 0xE0 and above among them, so that
/// unsynchronisation changes them.
QByteArray pictureBytes(int size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 37 + seed * 11 + (i >> 8)) & 0xFF);
    return bytes;
}

const QByteArray kPicture = pictureBytes(20000, 1);
// The length is explicit because the string has embedded NULs. The literal is split after "\x03"
// so that the hex escape does not swallow the following "F". The 19 bytes are: Latin-1 encoding
// (1), "image/jpeg\0" (11), picture type 3 (1) and "Front\0" (6).
const QByteArray kApicHead("\0image/jpeg\0\x03"
                           "Front\0",
                           19);

QByteArray apic(const QByteArray& picture = kPicture) {
    return kApicHead + picture;
}

QByteArray title(int version, const QByteArray& text) {
    // The leading zero byte selects Latin-1 for the text; v2.2 uses the three-letter id TT2.
    return frame(version, version == 2 ? "TT2" : "TIT2", '\0' + text);
}

QByteArray audio() {
    return fileBytes(QStringLiteral(VARLO_TEST_DATA "/mpeg/cbr32-44k-stereo.mp3"));
}

QByteArray mp3(int version, quint8 tagFlags, const QByteArray& frames) {
    // The header size covers only the frames, so the audio bytes from the sample file follow the
    // tag directly.
    return header(version, tagFlags, frames.size()) + frames + audio();
}

TID3Frame* firstPicture(TID3v2& tag) {
    return tag.FindFrame("APIC");
}

/// The file's tag read the way a listing reads it: large pictures stay in the file.
Status readLeavingPictures(const QString& path, TID3v2& tag) {
    ReadOnlyFile file(path, ReadOnlyFile::Ends::TagSized);
    if (!file.openForReading())
        return Status::error(ErrorCode::OpenFailed, path);
    return readID3v2(file, tag, false, nullptr);
}

/// The file's tag with every byte in memory.
Status readWhole(const QString& path, TID3v2& tag) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Status::error(ErrorCode::OpenFailed, path);
    return readID3v2(file, tag, false, nullptr);
}

void retitle(TID3v2& tag, const QString& text) {
    SetFrameText(tag.FindOrAddFrame("TIT2"), text);
    tag.modified = true;
}

QByteArray picture(TMP3& file) {
    TID3Frame* found = firstPicture(file.ID3v2());
    QByteArray data;
    // The placeholder makes a failed lookup or load compare unequal to any real picture, rather
    // than matching an empty array. changedFileIsNotWritten relies on it to detect an unreadable
    // picture.
    return found && LoadPictureData(*found, data) ? data : QByteArrayLiteral("<unreadable>");
}

} // namespace

class TestPictureInFile : public QObject {
    Q_OBJECT

private slots:
    void savesAsAWholeRead_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("leftInFile");
        // The 19 bytes are: UTF-8 encoding 3, "image/png\0" (10), type 3, and "Déjà\0", which
        // takes 7 bytes because é and à are two bytes each. The split again keeps "\x03" apart
        // from the hex letter D.
        const QByteArray utf8Head("\x03image/png\0\x03"
                                  "D\xc3\xa9j\xc3\xa0\0",
                                  19);
        // This is the v2.4 form behind flags 0x0009 (compression plus data length indicator). It
        // is a syncsafe uncompressed length followed by the zlib stream; mid(4) drops the 4-byte
        // big-endian length that qCompress puts in front.
        QByteArray compressed24;
        AppendSyncSafe(compressed24, 4, quint64(apic().size()));
        compressed24 += qCompress(apic()).mid(4);

        // The v2.2 PIC head is 11 bytes: encoding, the 3-byte format "JPG", type 3 and "Front\0".
        QTest::newRow("v2.2 PIC") << mp3(2, 0,
                                         title(2, "Song") +
                                             frame(2, "PIC",
                                                   QByteArray("\0JPG\x03Front\0", 11) + kPicture))
                                  << true;
        QTest::newRow("v2.3") << mp3(3, 0, title(3, "Song") + frame(3, "APIC", apic())) << true;
        QTest::newRow("v2.3 two pictures, padding")
            << mp3(3, 0,
                   frame(3, "APIC", apic()) + frame(3, "APIC", apic(pictureBytes(9000, 2))) +
                       QByteArray(700, '\0'))
            << true;
        QTest::newRow("v2.4") << mp3(4, 0, frame(4, "APIC", apic()) + title(4, "Song")) << true;
        QTest::newRow("v2.4 UTF-8 description")
            << mp3(4, 0, frame(4, "APIC", utf8Head + kPicture)) << true;
        // At 300 bytes the picture is under the size that is left in the file, so it is read into
        // memory.
        QTest::newRow("small picture kept in memory")
            << mp3(3, 0, frame(3, "APIC", apic(pictureBytes(300, 3)))) << false;
        // Tag flag 0x80 marks the whole tag as unsynchronised. The expected false shows that such
        // pictures are read into memory rather than left in the file.
        QTest::newRow("v2.3 whole tag unsynchronised")
            << mp3(3, 0x80, Unsynchronise(title(3, "Song") + frame(3, "APIC", apic()))) << false;
        QTest::newRow("v2.4 frame unsynchronised")
            << mp3(4, 0, frame(4, "APIC", Unsynchronise(apic()), 0x0002)) << false;
        // Flag 0x0080 is v2.3 compression. The v2.3 frame wants a 4-byte decompressed size before
        // the zlib data, and qCompress output already has that shape, so it is used unchanged.
        QTest::newRow("v2.3 compressed")
            << mp3(3, 0, frame(3, "APIC", qCompress(apic()), 0x0080)) << false;
        QTest::newRow("v2.4 compressed, data length")
            << mp3(4, 0, frame(4, "APIC", compressed24, 0x0009)) << false;
    }

    void savesAsAWholeRead() {
        QFETCH(QByteArray, file);
        QFETCH(bool, leftInFile);
        ScopedFixtureCopy dir;
        const QString deferredPath = dir.filePath("deferred.mp3");
        const QString wholePath = dir.filePath("whole.mp3");
        // Two copies of the same bytes are needed because each reader's save rewrites its own
        // file.
        QVERIFY(writeBytes(deferredPath, file) && writeBytes(wholePath, file));
        TID3v2 deferred, whole;
        QVERIFY(readLeavingPictures(deferredPath, deferred));
        QVERIFY(readWhole(wholePath, whole));
        QVERIFY(firstPicture(deferred) && firstPicture(whole));
        // A frame's bytes are left in the file only for the plain layouts listed as true.
        // Unsynchronised, compressed and small pictures are read into memory.
        QCOMPARE(bool(firstPicture(deferred)->bytesInFile()), leftInFile);
        QCOMPARE(PictureDescription(*firstPicture(deferred)),
                 PictureDescription(*firstPicture(whole)));

        // The second save rewrites the file around pictures the first one left in it.
        for (const char* text : {"First edit", "A second, longer edit of the title"}) {
            retitle(deferred, QString::fromLatin1(text));
            retitle(whole, QString::fromLatin1(text));
            QVERIFY(writeID3v2(deferredPath, deferred, {}));
            QVERIFY(writeID3v2(wholePath, whole, {}));
            // Equal file bytes after each save show that a picture left in the file is copied out
            // exactly as a full in-memory read would write it.
            QCOMPARE(fileBytes(deferredPath), fileBytes(wholePath));
            QCOMPARE(PictureData(*firstPicture(deferred)), PictureData(*firstPicture(whole)));
        }
        // Once written plainly, every large picture stays in the file, whatever its first form.
        QCOMPARE(bool(firstPicture(deferred)->bytesInFile()),
                 firstPicture(whole)->bodySize() > 1000);
        // A frame left in the file keeps under 100 body bytes in memory.
        QCOMPARE(firstPicture(deferred)->body().size() < 100,
                 bool(firstPicture(deferred)->bytesInFile()));
    }

    void changedFileIsNotWritten_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("grown") << "grown";
        QTest::newRow("picture header rewritten, time kept") << "rewritten";
        QTest::newRow("removed") << "removed";
    }

    void changedFileIsNotWritten() {
        QFETCH(QString, change);
        ScopedFixtureCopy dir;
        const QString path = dir.filePath("song.mp3");
        QVERIFY(writeBytes(path, mp3(3, 0, title(3, "Song") + frame(3, "APIC", apic()))));
        TMP3 file(path);
        QVERIFY(file.LoadFromFile());
        // The save below can only detect the outside change if the picture was left in the file.
        QVERIFY(firstPicture(file.ID3v2())->bytesInFile());

        QByteArray changed = fileBytes(path);
        if (change == "grown") {
            changed += 'x';
        } else if (change == "rewritten") {
            // "Back." has the same length as "Front", so the file size is unchanged. Because the
            // tag comes first, indexOf finds the APIC description.
            changed.replace(changed.indexOf("Front"), 5, "Back.");
        }
        const QDateTime modified = QFileInfo(path).lastModified();
        if (change == "removed") {
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(writeBytes(path, changed));
            // setFileTime needs an open file. Restoring the old time leaves content as the only
            // sign of change in the "rewritten" case.
            QFile touched(path);
            QVERIFY(touched.open(QIODevice::ReadWrite) &&
                    touched.setFileTime(modified, QFileDevice::FileModificationTime));
        }

        file.set(Field::Title, QStringLiteral("Edited"));
        file.set(Field::Artist, QStringLiteral("Someone")); // an ID3v1 tag to add as well
        const Status saved = file.SaveTags();
        // The save must fail, and the checks below require the file to be untouched or still
        // absent.
        QVERIFY(!saved);
        QVERIFY(!saved.message().isEmpty());
        if (change == "removed")
            QVERIFY(!QFileInfo::exists(path));
        else
            QCOMPARE(fileBytes(path), changed);
        // After the failed save, the picture that was left in the file can no longer be loaded.
        QCOMPARE(picture(file), QByteArrayLiteral("<unreadable>"));
    }

    void pictureFollowsTheFile_data() {
        QTest::addColumn<QString>("step");
        QTest::newRow("packed row") << "pack";
        QTest::newRow("saved") << "save";
        QTest::newRow("saved keeping the file date") << "save-keep-date";
        QTest::newRow("renamed") << "rename";
        QTest::newRow("moved to another folder") << "move";
    }

    void pictureFollowsTheFile() {
        QFETCH(QString, step);
        ScopedFixtureCopy dir;
        const QString path = dir.filePath("song.mp3");
        QVERIFY(writeBytes(path, mp3(3, 0, title(3, "Song") + frame(3, "APIC", apic()))));
        TagOptions options;
        options.retainFileDate = step == "save-keep-date";
        TMP3 file(path, options);
        QVERIFY(file.LoadFromFile());
        if (step == "pack") {
            file.compact();
        } else if (step.startsWith("save")) {
            // The longer title grows the tag, so the picture's offset in the file changes and must
            // be followed.
            file.set(Field::Title, QStringLiteral("A title long enough to move the picture"));
            QVERIFY(file.SaveTags());
        } else if (step == "rename") {
            QVERIFY(QFile::rename(path, dir.filePath("renamed.mp3")));
            file.setFilePath(dir.filePath("renamed.mp3"));
        } else {
            // Only setNewFileDir followed by MoveToNewFileDir is exercised here, and
            // MoveToNewFileDir's result must be true.
            file.setNewFileDir(dir.filePath("elsewhere"));
            QVERIFY(file.MoveToNewFileDir());
        }
        QVERIFY(firstPicture(file.ID3v2())->bytesInFile());
        QCOMPARE(PictureSize(*firstPicture(file.ID3v2())), kPicture.size());
        QCOMPARE(picture(file), kPicture);
        // SavePicture returns the path it wrote, and that path is read back below.
        const QString saved = SavePicture(*firstPicture(file.ID3v2()), dir.filePath("cover"));
        QCOMPARE(fileBytes(saved), kPicture);
    }

    void snapshotKeepsAReplacedPicture() {
        // An undo snapshot taken before the picture was replaced and saved still restores it.
        ScopedFixtureCopy dir;
        const QString path = dir.filePath("song.mp3");
        QVERIFY(writeBytes(path, mp3(3, 0, title(3, "Song") + frame(3, "APIC", apic()))));
        TMP3 file(path);
        QVERIFY(file.LoadFromFile());
        TMP3 snapshot;
        // The snapshot is taken while the picture's bytes are still only in the file.
        snapshot.Assign(file);
        const QByteArray replacement = pictureBytes(30000, 4);
        SetPicture(*firstPicture(file.ID3v2()), QStringLiteral("image/png"), 3, {}, replacement);
        file.ID3v2().modified = true;
        QVERIFY(file.SaveTags());
        // The snapshot still yields the original picture after the file on disk now holds the
        // replacement.
        QCOMPARE(picture(snapshot), kPicture);

        // Restoring the snapshot and saving must write the original picture back. Both a fresh
        // read of the file and the restored object must then show it.
        file.Assign(snapshot);
        file.ID3v2().modified = true;
        QVERIFY(file.SaveTags());
        TMP3 reread(path);
        QVERIFY(reread.LoadFromFile());
        QCOMPARE(picture(reread), kPicture);
        QCOMPARE(picture(file), kPicture);
    }

    // Reading skips the picture bytes it leaves in the file; whatever the layout, the frames
    // must be those of a reader that read every byte.
    void randomTagsReadAsWhole() {
        // The fixed seed makes every round reproducible. bounded(2, 4) excludes 4, so only v2.2
        // and v2.3 tags are built.
        QRandomGenerator random(2026);
        ScopedFixtureCopy dir;
        const QString path = dir.filePath("random.mp3");
        for (int round = 0; round < 150; ++round) {
            const int version = random.bounded(2, 4);
            QByteArray frames;
            for (int i = random.bounded(1, 5); i > 0; --i) {
                if (random.bounded(2) == 0) {
                    frames += title(version, QByteArray(random.bounded(1, 40), 't'));
                    continue;
                }
                const bool utf16 = random.bounded(2) == 1;
                const int descriptionLength = random.bounded(0, 1500);
                // The UTF-16 branch writes a byte-order mark and a two-byte terminator. The
                // description runs up to 1499 characters, so it can push the picture start past
                // typical buffer sizes.
                QByteArray data(1, utf16 ? '\1' : '\0');
                // v2.2 uses a 3-byte image format, while v2.3 uses the NUL-terminated MIME type
                // "image/png\0" (10 bytes).
                data += version == 2 ? QByteArray("PNG") : QByteArray("image/png", 10);
                data += char(random.bounded(21));
                data += utf16 ? QByteArray("\xff\xfe") + QByteArray(descriptionLength * 2, 'd') +
                                    QByteArray(2, '\0')
                              : QByteArray(descriptionLength, 'd') + '\0';
                data += pictureBytes(random.bounded(100, 40000), round);
                frames += frame(version, version == 2 ? "PIC" : "APIC", data);
            }
            // Zero, 300 or 600 bytes of padding follow the frames.
            frames += QByteArray(random.bounded(3) * 300, '\0');
            QVERIFY(writeBytes(path, mp3(version, 0, frames)));
            TID3v2 sparse, whole;
            QVERIFY(readLeavingPictures(path, sparse));
            QVERIFY(readWhole(path, whole));
            QCOMPARE(sparse.frameCount(), whole.frameCount());
            for (int i = 0; i < whole.frameCount(); ++i) {
                QCOMPARE(GetFrameText(sparse.frame(i)), GetFrameText(whole.frame(i)));
                QVERIFY2(SameBody(sparse.frame(i), whole.frame(i)),
                         qPrintable(QStringLiteral("round %1, frame %2").arg(round).arg(i)));
            }
        }
    }

    void framesCompareByTheirBytes() {
        ScopedFixtureCopy dir;
        const QByteArray bytes = mp3(3, 0, frame(3, "APIC", apic()));
        QVERIFY(writeBytes(dir.filePath("a.mp3"), bytes) &&
                writeBytes(dir.filePath("b.mp3"), bytes));
        TID3v2 a, b, whole;
        QVERIFY(readLeavingPictures(dir.filePath("a.mp3"), a));
        QVERIFY(readLeavingPictures(dir.filePath("b.mp3"), b));
        QVERIFY(readWhole(dir.filePath("a.mp3"), whole));
        // Two frames that were both left in separate files compare equal, and so does one that was
        // left in a file against a frame read whole. Replacing the picture then makes them differ.
        QVERIFY(SameBody(*firstPicture(a), *firstPicture(b)));
        QVERIFY(SameBody(*firstPicture(a), *firstPicture(whole)));
        SetPicture(*firstPicture(whole), QStringLiteral("image/jpeg"), 3, QStringLiteral("Front"),
                   pictureBytes(20000, 5));
        QVERIFY(!SameBody(*firstPicture(a), *firstPicture(whole)));
    }
};

QTEST_GUILESS_MAIN(TestPictureInFile)
#include "tst_pictureinfile.moc"
