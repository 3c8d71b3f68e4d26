// varlo-cli edit, picture and autocorrect, run as a script would.
#include "testsupport.h"

#include "operations/autocorrect.h"
#include "tags/audiofile.h"
#include "tags/id3picture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// 22 bytes: the eight-byte PNG signature followed by 14 bytes of text. The picture listings below
// report this size.
const QByteArray kPng("\x89PNG\r\n\x1A\n-picture-bytes", 22);

// Gives one line per embedded picture and an empty list when there are none.
QStringList pictureLines(const QString& path) {
    return runCli({"picture", "list", path}).out.split('\n', Qt::SkipEmptyParts);
}

} // namespace

class TestCliTagEditor : public QObject {
    Q_OBJECT
private slots:
    void editShowsCommonAndMixedFields() {
        // The constructor copies the first fixture, and files.path() is that copy; add puts a
        // second copy beside it.
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString b = files.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        QCOMPARE(runCli({"edit", "-f", "TIT2=Other", b}).out, b + "\tchanged\n");
        // Edit without -f lists each field for the set of files: "common" with the value when all
        // files agree, and a bare "mixed" when they differ. The title differs because it was
        // changed in b on the line above.
        const CliRun run = runCli({"edit", files.path(), b});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
        QVERIFY(lines.first().startsWith("TIT1\tcommon\t"));
        QVERIFY(lines.contains("TIT2\tmixed"));
        QVERIFY(run.out.contains("\nTALB\tcommon\t"));
        QVERIFY(!run.out.contains("OriginalLyricist"));
        QCOMPARE(lines.last(), QStringLiteral("Pictures\tcommon\t0"));
    }

    void editAppliesOnlyGivenFieldsAndSaysWhatChanged() {
        // Covers one MPEG and one Ogg file. Keys are taken in any case ("maingenre"), and an
        // escaped \n in a value comes back escaped in the listing.
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        const QString ogg = files.add("ogg/tagged.ogg");
        const QString before = runCli({"edit", files.path()}).out;
        const CliRun run = runCli(
            {"edit", "-f", "Comment=line 1\\nline 2", "-f", "maingenre=Rock", files.path(), ogg});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, files.path() + "\tchanged\n" + ogg + "\tchanged\n");
        // Setting a field to the value it already has reports the file as unchanged.
        QCOMPARE(runCli({"edit", "-f", "MainGenre=Rock", ogg}).out, ogg + "\tunchanged\n");
        const QString after = runCli({"edit", files.path(), ogg}).out;
        QVERIFY(after.contains("Comment\tcommon\tline 1\\nline 2\n"));
        QVERIFY(after.contains("MainGenre\tcommon\tRock\n"));
        // Nothing but the two fields moved in the MPEG file.
        QStringList untouched = before.split('\n');
        untouched.removeIf(
            [](const QString& l) { return l.startsWith("Comment") || l.startsWith("MainGenre"); });
        const QString single = runCli({"edit", files.path()}).out;
        for (const QString& line : untouched)
            QVERIFY2(single.contains(line), qPrintable(line));
    }

    // The JSON form keeps the set's state for each field but gives each file its own value, so b's
    // title reads "Other" while the state is mixed.
    void editJsonGivesEachFileWithTheSetsState() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "a.mp3");
        const QString b = files.add("mpeg/tagged-v1v2.mp3", "b.mp3");
        runCli({"edit", "-f", "TIT2=Other", b});
        const QJsonArray array =
            QJsonDocument::fromJson(runCli({"edit", "--json", files.path(), b}).out.toUtf8())
                .array();
        QCOMPARE(array.size(), 2);
        const QJsonObject title = array[1]["fields"]["TIT2"].toObject();
        QCOMPARE(title["state"].toString(), QStringLiteral("mixed"));
        QCOMPARE(title["value"].toString(), QStringLiteral("Other"));
        QCOMPARE(array[1]["path"].toString(), b);
    }

    // None of the named files exist; every row must fail as a usage error, with exit code 2,
    // before any file would be opened.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("edit unknown key") << QStringList{"edit", "-f", "Colour=red", "x.mp3"};
        QTest::newRow("edit no file") << QStringList{"edit", "-f", "TIT2=x"};
        QTest::newRow("edit bad tag mode") << QStringList{"edit", "--tag-mode", "4", "x.mp3"};
        QTest::newRow("picture no verb") << QStringList{"picture"};
        QTest::newRow("picture type out of range")
            << QStringList{"picture", "add", "--type", "21", "i.png", "x.mp3"};
        QTest::newRow("picture remove without index") << QStringList{"picture", "remove", "x.mp3"};
        QTest::newRow("picture extract without out") << QStringList{"picture", "extract", "x.mp3"};
        QTest::newRow("autocorrect unknown option") << QStringList{"autocorrect", "--frobnicate"};
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QCOMPARE(runCli(args).exitCode, 2);
    }

    // Pictures are numbered from 1. The columns are path, index, type, MIME type, size and
    // description. The first add gets type 3 when no --type is given, and the MIME type comes from
    // the bytes, so the .jpg name still lists image/png.
    void pictureAddListExtractRemove() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3", "song.mp3");
        const QString image = files.filePath("cover.jpg"); // a PNG under a JPEG name
        QVERIFY(writeBytes(image, kPng));
        QCOMPARE(
            runCli({"picture", "add", "--description", "Обложка", image, files.path()}).exitCode,
            0);
        QCOMPARE(runCli({"picture", "add", "--type", "4", image, files.path()}).exitCode, 0);
        QCOMPARE(pictureLines(files.path()),
                 (QStringList{files.path() + "\t1\t3\timage/png\t22\tОбложка",
                              files.path() + "\t2\t4\timage/png\t22\t"}));

        const QString out = files.filePath("out");
        QDir().mkpath(out);
        // The extracted name is the song name, then the index, then an extension taken from the
        // content. A second extract does not overwrite and adds " (1)" to the base name instead.
        const CliRun first =
            runCli({"picture", "extract", "--index", "1", "--out", out, files.path()});
        QCOMPARE(first.out, out + "/song.1.png\n");
        QCOMPARE(fileBytes(out + "/song.1.png"), kPng);
        const CliRun second =
            runCli({"picture", "extract", "--index", "1", "--out", out, files.path()});
        QCOMPARE(second.out, out + "/song (1).1.png\n");

        // Removing index 1 leaves one picture, and --all removes the rest.
        QCOMPARE(runCli({"picture", "remove", "--index", "1", files.path()}).exitCode, 0);
        QCOMPARE(pictureLines(files.path()).size(), 1);
        QCOMPARE(runCli({"picture", "remove", "--all", files.path()}).exitCode, 0);
        QVERIFY(pictureLines(files.path()).isEmpty());
    }

    // A type 4 picture and a type 3 picture are added. --replace with the default type drops only
    // the type 3 picture and adds the new one after the type 4 picture that is kept.
    void replaceRemovesOnlyPicturesOfThatType() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        const QString image = files.filePath("c.png");
        QVERIFY(writeBytes(image, kPng));
        runCli({"picture", "add", "--type", "4", image, files.path()});
        runCli({"picture", "add", image, files.path()});
        QCOMPARE(
            runCli({"picture", "add", "--replace", "--description", "new", image, files.path()})
                .exitCode,
            0);
        const QStringList lines = pictureLines(files.path());
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines[0].contains("\t4\t"));
        QVERIFY(lines[1].endsWith("\t3\timage/png\t22\tnew"));
    }

    void refusedImagesAndFormatsWithoutPictures() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        const QString ogg = files.add("ogg/tagged.ogg");
        const QString text = files.filePath("notes.jpg");
        // Not image data, so the add is refused and the MP3 must keep its exact bytes.
        QVERIFY(writeBytes(text, "not a picture"));
        const QByteArray before = fileBytes(files.path());
        const CliRun refused = runCli({"picture", "add", text, files.path()});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.err.startsWith(text + ": "));
        QCOMPARE(fileBytes(files.path()), before);
        // The Ogg file holds no pictures the CLI can list, so listing it counts as a failed file:
        // exit code 1, with the error prefixed by its path.
        const CliRun noPictures = runCli({"picture", "list", ogg});
        QCOMPARE(noPictures.exitCode, 1);
        QVERIFY(noPictures.err.startsWith(ogg + ": "));
    }

    void extractNamesFromContentNotFromTheMimeText() {
        ScopedFixtureCopy files("mpeg/tagged-v1v2.mp3");
        {
            // Writes an APIC frame directly through the tag library with a MIME text that holds
            // path parts. The block ends before the CLI runs, so the TMP3 object is gone by then.
            tags::TMP3 file(files.path());
            tags::SetPicture(file.ID3v2().AddFrame("APIC"), "image/../../x", 3, "", kPng);
            file.ID3v2().modified = true;
            QVERIFY(file.SaveTags().ok());
        }
        const QString out = files.filePath("out");
        QDir().mkpath(out);
        // The file name comes from the PNG content and is placed inside out. The folder count then
        // shows that no file appeared beside the MP3.
        const CliRun run = runCli({"picture", "extract", "--out", out, files.path()});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, out + "/tagged-v1v2.1.png\n");
        QCOMPARE(QDir(files.folder()).entryList(QDir::Files).size(), 1);
    }

    // Word entries replace whole words only, so "tehx" stays, while Character entries replace
    // anywhere, so "me@x" becomes "me(at)x". The word after the escaped line break is still
    // corrected, and the break comes back escaped.
    void autoCorrectListsAndTypes() {
        QTemporaryDir dir;
        const QString path = dir.filePath("AutoCorrect.dat");
        operations::TAutoCorrectList list;
        list.add({"teh", "the", operations::AutoCorrectEntry::Word});
        list.add({"@", "(at)", operations::AutoCorrectEntry::Character});
        // The list is saved to a file first because the CLI reads the list only from the path
        // given with --list.
        QVERIFY(list.save(path).ok());
        QCOMPARE(runCli({"autocorrect", "--list", path}).out,
                 QStringLiteral("teh\tthe\tWord\n@\t(at)\tCharacter\n"));
        const CliRun typed =
            runCli({"autocorrect", "--list", path, "--type", "teh tehx me@x\\nteh"});
        QCOMPARE(typed.exitCode, 0);
        QCOMPARE(typed.out, QStringLiteral("the tehx me(at)x\\nthe\n"));
        const QJsonArray json =
            QJsonDocument::fromJson(runCli({"autocorrect", "--list", path, "--json"}).out.toUtf8())
                .array();
        QCOMPARE(json[0]["kind"].toString(), QStringLiteral("Word"));
    }
};

QTEST_GUILESS_MAIN(TestCliTagEditor)
#include "tst_cli_tageditor.moc"
