/*
 * Tests saving, moving, reverting and repairing tagged files through TMP3, each on a file that
 * ScopedFixtureCopy::add places in a test folder. Most tests load a file, edit fields and call
 * SaveTags. They then open the same path with a second TMP3 to see what actually reached the disk.
 * audioBytes takes the MPEG frames before and after a save, so a save may rewrite tags but must
 * leave every frame byte as it was. The failure cases cap file growth or delete the file first,
 * then check that the original bytes stay and that no temporary file is left behind.
 */
#include "tags/audiofile.h"
#include "tags/fileio.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tags;

namespace {

/// The MPEG frames of a file: from the first frame to the trailing tags.
QByteArray audioBytes(const QString& path) {
    // Opening the file gives stream().Offs, the offset of the first frame. When Tag() reports an
    // ID3v1 block, its kSize bytes are dropped from the end. For example, a 10000-byte file with
    // Offs 2048 and an ID3v1 block yields the bytes from 2048 up to 10000 - kSize.
    TMP3 file(path);
    const QByteArray bytes = fileBytes(path);
    qint64 end = bytes.size();
    if (file.Tag())
        end -= ID3v1Block::kSize;
    return bytes.mid(file.stream().Offs, end - file.stream().Offs);
}

// Builds default TagOptions with only tagMode changed. The rows use 1, 2 or 3, and
// roundTripKeepsAudio expects mode 1 to turn characters outside Latin-1 into '?'.
TagOptions mode(int tagMode) {
    TagOptions options;
    options.tagMode = tagMode;
    return options;
}

} // namespace

class TestSave : public QObject {
    Q_OBJECT
private slots:
    void roundTripKeepsAudio_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("tagMode");
        // Covers a file with both tags and one without tags, both in mode 3, then an ID3v1-only
        // file saved in mode 2, and a tagged file saved in mode 1.
        QTest::newRow("tagged, mixed") << "mpeg/tagged-v1v2.mp3" << 3;
        QTest::newRow("untagged, mixed") << "mpeg/cbr32-44k-stereo.mp3" << 3;
        QTest::newRow("ID3v1 only file, ID3v2 mode") << "mpeg/tagged-v1.mp3" << 2;
        QTest::newRow("ID3v1 mode") << "mpeg/tagged-v1v2.mp3" << 1;
    }
    void roundTripKeepsAudio() {
        QFETCH(QString, fixture);
        QFETCH(int, tagMode);
        ScopedFixtureCopy dir;
        const QString path = dir.add(fixture);
        // The frames are taken before any edit, so the final comparison shows whether the save
        // moved the tags without touching the audio.
        const QByteArray audio = audioBytes(path);
        {
            // The first object lives in its own block, so it is destroyed before the second TMP3
            // reads the path; only what was written can then be seen.
            TMP3 file(path, mode(tagMode));
            file.set(Field::Title, QStringLiteral("Ünïcode – 東京"));
            file.set(Field::Album, QStringLiteral("New album"));
            file.setTrack(12);
            QVERIFY2(file.SaveTags().ok(), "save failed");
        }
        TMP3 again(path, mode(tagMode));
        // In mode 1 the en dash and both CJK characters come back as '?', while Ü and ï survive
        // because they fit in Latin-1.
        const QString expectedTitle =
            tagMode == 1 ? QStringLiteral("Ünïcode ? ??") : QStringLiteral("Ünïcode – 東京");
        QCOMPARE(again.get(Field::Title), expectedTitle);
        QCOMPARE(again.get(Field::Album), QStringLiteral("New album"));
        QCOMPARE(again.Track(), 12);
        QCOMPARE(audioBytes(path), audio);
    }

    void otherFormatsRoundTrip_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("ogg") << "ogg/tagged.ogg";
        QTest::newRow("wma") << "wma/typed.wma";
    }
    // The comment field is never edited, so reading back the value it held before shows that a
    // save keeps fields it was not asked to change. The title also carries an emoji outside the
    // Basic Multilingual Plane.
    void otherFormatsRoundTrip() {
        QFETCH(QString, fixture);
        ScopedFixtureCopy dir;
        const QString path = dir.add(fixture);
        QString untouched;
        {
            TMP3 file(path);
            untouched = file.get(Field::Comment);
            file.set(Field::Title, QStringLiteral("Ωμέγα 東京 🎵"));
            file.set(Field::Composer, QStringLiteral("Bach"));
            file.setTrack(12);
            QVERIFY(file.SaveTags().ok());
        }
        TMP3 again(path);
        QCOMPARE(again.get(Field::Title), QStringLiteral("Ωμέγα 東京 🎵"));
        QCOMPARE(again.get(Field::Composer), QStringLiteral("Bach"));
        QCOMPARE(again.Track(), 12);
        QCOMPARE(again.get(Field::Comment), untouched);
    }

    // The test expects clearing the ID3v1 block to shorten the file by exactly 128 bytes, and a
    // fresh read to find no block.
    void clearedID3v1IsCut() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("mpeg/tagged-v1.mp3");
        const qint64 size = QFileInfo(path).size();
        TMP3 file(path);
        QVERIFY(file.Tag());
        file.ClearID3v1();
        QVERIFY(file.SaveTags().ok());
        QCOMPARE(QFileInfo(path).size(), size - 128);
        QVERIFY(!TMP3(path).Tag());
    }

    // After the APE tag is dropped, the file must equal plain.mp3 followed by the last 128 bytes
    // of the original file. That means the cut removes only what lies between the audio and the
    // trailing ID3v1 block.
    void droppedApeTagIsCutAndID3v1Kept() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("ape/ape-v2-id3v1.mp3");
        const QByteArray before = fileBytes(path);
        TMP3 file(path);
        QVERIFY(file.APE());
        file.RemoveAPETag();
        QVERIFY(file.SaveTags().ok());
        TMP3 again(path);
        QVERIFY(!again.APE());
        QVERIFY(again.Tag());
        QCOMPARE(fileBytes(path).right(128), before.right(128));
        QCOMPARE(fileBytes(path),
                 fileBytes(QStringLiteral(VARLO_TEST_DATA "/ape/plain.mp3")) + before.right(128));
        QVERIFY(file.SaveTags().ok()); // a second save never cuts again
        QCOMPARE(fileBytes(path).right(128), before.right(128));
    }

    void failedWriteLeavesTheOriginal() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("mpeg/cbr32-44k-stereo.mp3");
        const QByteArray before = fileBytes(path);
        TMP3 file(path);
        // Twenty thousand characters of lyrics cannot fit in the tag's current room, so the save
        // has to write a larger file.
        file.set(Field::Lyrics, QString(20000, QLatin1Char('x'))); // the tag must grow
        // No file may grow past its current size, as on a full disk.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit old{};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limit = old;
        // The file may grow by only 1000 bytes, far less than the 20000-character lyrics need.
        limit.rlim_cur = rlim_t(before.size() + 1000);
        setrlimit(RLIMIT_FSIZE, &limit);
        const Status status = file.SaveTags();
        // The old limit comes back right after the save, so the checks that follow and later tests
        // can write freely.
        setrlimit(RLIMIT_FSIZE, &old);
        QVERIFY(!status.ok());
        QVERIFY(!status.message().isEmpty());
        QCOMPARE(fileBytes(path), before);
        // Hidden files are counted too, so a dot-named temporary left next to the original would
        // also make the count exceed one.
        QCOMPARE(QDir(dir.folder()).entryList(QDir::Files | QDir::Hidden).size(),
                 1); // no temp left
    }

    // The file is deleted between loading and saving. The save must report failure, and it must
    // not create the path again.
    void vanishedFileIsAFailure() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("mpeg/tagged-v1v2.mp3");
        TMP3 file(path);
        file.set(Field::Title, QStringLiteral("x"));
        QFile::remove(path);
        QVERIFY(!file.SaveTags().ok());
        QVERIFY(!QFile::exists(path));
    }

    void retainFileDateKeepsNanoseconds() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("mpeg/tagged-v1v2.mp3");
        // The time is 1234567890 seconds plus 123456789 ns, so a save that kept only whole seconds
        // or microseconds would change it.
        QVERIFY(setModificationTime(path, 1'234'567'890'123'456'789LL).ok());
        TMP3 file(path);
        file.set(Field::Title, QStringLiteral("changed"));
        QVERIFY(file.SaveTags().ok());
        const FileStamp stamp = FileStamp::of(path);
        QCOMPARE(stamp.modifiedNs, 1'234'567'890'123'456'789LL);
        // The ctime field cannot be set from user space, and a write moves it to the present. It
        // must therefore differ from the restored modification time.
        QVERIFY(stamp.changedNs != 1'234'567'890'123'456'789LL); // the change still shows
    }

    // Even with the changed flag forced on, saving a WAV file reports success and leaves every
    // byte as it was.
    void wavSaveWritesNothingAndSucceeds() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("wav/pcm16-stereo-list.wav");
        const QByteArray before = fileBytes(path);
        TMP3 file(path);
        file.setChanged(true);
        QVERIFY(file.SaveTags().ok());
        QCOMPARE(fileBytes(path), before);
    }

    void moveNeverReplaces() {
        ScopedFixtureCopy dir;
        const QString lower = dir.add("mpeg/tagged-v1.mp3", "a.mp3");
        const QString upper = dir.add("mpeg/tagged-v1v2.mp3", "A.mp3");
        const QByteArray lowerBytes = fileBytes(lower);
        const QByteArray upperBytes = fileBytes(upper);
        TMP3 file(lower);
        file.setFileName(QStringLiteral("A"));
        // a.mp3 and A.mp3 differ only in case. Renaming a.mp3 to "A" in the same folder must fail
        // rather than overwrite A.mp3. The path and both files' contents must stay unchanged.
        QVERIFY(!file.MoveToNewFileDir().ok());
        QCOMPARE(file.FilePath(), lower);
        QCOMPARE(fileBytes(lower), lowerBytes);
        QCOMPARE(fileBytes(upper), upperBytes);

        // The Artist/Album folders do not exist yet. The move is expected to create them, keep the
        // name A.mp3, and leave nothing at the old path.
        file.setNewFileDir(dir.filePath("Artist/Album/"));
        QVERIFY(file.MoveToNewFileDir().ok());
        QCOMPARE(file.FilePath(), dir.filePath("Artist/Album/A.mp3"));
        QCOMPARE(fileBytes(file.FilePath()), lowerBytes);
        QVERIFY(!QFile::exists(lower));
    }

    void revertDropsChanges() {
        ScopedFixtureCopy dir;
        const QString path = dir.add("mpeg/tagged-v1v2.mp3");
        TMP3 file(path);
        file.set(Field::Title, QStringLiteral("unsaved"));
        file.setFileName(QStringLiteral("renamed"));
        file.setChanged(true);
        // Revert must drop the unsaved title, the new name and the changed flag, bringing back the
        // fixture's "Title v2" and its base name.
        QVERIFY(file.Revert().ok());
        QCOMPARE(file.get(Field::Title), QStringLiteral("Title v2"));
        QCOMPARE(file.FileName(), QStringLiteral("tagged-v1v2"));
        QVERIFY(!file.Changed());
    }

    void repairCutsOnlyJunkBeforeTheAudio() {
        ScopedFixtureCopy dir;
        const QString tagged = dir.add("mpeg/tagged-v1v2.mp3");
        TMP3 original(tagged);
        const QByteArray bytes = fileBytes(tagged);
        // Offs is the first frame's offset in the clean file. The junk is inserted exactly there,
        // and a repair must remove exactly the junk.
        const qint64 offs = original.stream().Offs;
        // Junk with a lone sync pattern between the tag and the first frame.
        const QByteArray junk = QByteArray("\xFF\xFB\x90\x00junk", 8) + QByteArray(200, 'j');
        QFile out(tagged);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes.left(offs) + junk + bytes.mid(offs));
        out.close();
        TMP3 broken(tagged);
        QVERIFY(broken.RepairBrokenHeader().ok());
        QCOMPARE(fileBytes(tagged), bytes);
        QCOMPARE(broken.get(Field::Title), QStringLiteral("Title v2"));
        QVERIFY(!broken.RepairBrokenHeader().ok()); // nothing left to repair
    }
};

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
