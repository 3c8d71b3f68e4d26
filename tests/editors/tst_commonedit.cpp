// Gathering common values and applying the common editor's edits to files of every format.
#include "editors/commonedit.h"
#include "editors/commonfields.h"
#include "editors/pictures.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"
#include "tags/id3picture.h"

#include "memoryfiles.h"
#include <QTest>

using namespace editors;
using tags::TMP3;
using namespace testing;

namespace {

// Gives the row of a common field for indexing CommonValues::fields.
int row(const char* key) {
    return commonFieldIndex(QLatin1String(key));
}

// Builds an edit set that changes a single field.
CommonEditSet edit(const char* key, const QString& value) {
    CommonEditSet edits;
    edits.setField(QLatin1String(key), value);
    return edits;
}

// Builds a picture frame whose data starts with the PNG signature followed by `tail`, so frames
// differ by tail; Q_ASSERT only checks the status in debug builds.
tags::TID3Frame picture(int type, const QByteArray& tail, const QString& description = {}) {
    tags::TID3Frame frame;
    const tags::Status status =
        makePictureFrame(QByteArray("\x89PNG\r\n\x1A\n", 8) + tail, type, description, frame);
    Q_ASSERT(status.ok());
    return frame;
}

// Returns the picture types in the order of the file's picture frames.
QList<int> pictureTypes(TMP3& file) {
    QList<int> types;
    for (const tags::TID3Frame& frame : pictureFrames(file))
        types << tags::PictureType(frame);
    return types;
}

/// A file with data the common editor must not touch when another field is edited.
struct Survivor {
    const char* name;
    Kind kind;
    // Prepares the file before the edit; nullptr leaves it untagged.
    Setup setup;
    /// What the untouched data reads as after the edit.
    QString (*read)(TMP3&);
    QString expected;
};

// In each row, only the album is edited, and `read` must still return `expected`; "<absent>" is
// what frameText gives for a missing frame.
const Survivor kSurvivors[] = {
    {"second value of a text frame", Kind::Mp3,
     [](TMP3& f) { f.ID3v2().FindOrAddFrame("TPE1").setBody(QByteArray("\0First\0Second", 13)); },
     [](TMP3& f) { return QString::fromLatin1(f.ID3v2().FindFrame("TPE1")->body().toHex()); },
     QString::fromLatin1(QByteArray("\0First\0Second", 13).toHex())},
    {"Vorbis full date", Kind::Ogg, [](TMP3& f) { f.OggTag().setField("Year", "2004-05-12"); },
     [](TMP3& f) { return f.OggTag().field("Year"); }, "2004-05-12"},
    {"WMA language not in the list", Kind::Wma,
     [](TMP3& f) { f.WmaTag().setProperty("Language", "en-us"); },
     [](TMP3& f) { return f.WmaTag().property("Language"); }, "en-us"},
    {"TLAN not in the list", Kind::Mp3, [](TMP3& f) { setFrame(f, "TLAN", "xyz"); },
     [](TMP3& f) { return frameText(f, "TLAN"); }, "xyz"},
    {"Ogg track with total", Kind::Ogg, [](TMP3& f) { f.OggTag().setField("TrackString", "3/12"); },
     [](TMP3& f) { return f.OggTag().field("TrackString"); }, "3/12"},
    {"WMA track with total", Kind::Wma,
     [](TMP3& f) { f.WmaTag().SetByIdentifier("g_wszWMTrackNumber", "3/12"); },
     [](TMP3& f) { return f.WmaTag().GetByIdentifier("g_wszWMTrackNumber"); }, "3/12"},
    {"untagged file gets no title", Kind::Mp3, nullptr,
     [](TMP3& f) { return frameText(f, "TIT2"); }, "<absent>"},
    {"second lyrics frame", Kind::Mp3,
     [](TMP3& f) {
         // Two lyrics frames; the second is read back by position 1, so the edit must neither drop
         // it nor insert the new album frame ahead of it.
         tags::SetFrameText(f.ID3v2().AddFrame("USLT"), "eng\r\nfirst\r\nla");
         tags::SetFrameText(f.ID3v2().AddFrame("USLT"), "deu\r\nsecond\r\nlu");
     },
     [](TMP3& f) { return tags::GetFrameText(f.ID3v2().frame(1)); }, "deu\r\nsecond\r\nlu\n"},
    {"long year in ID3v2", Kind::Mp3, [](TMP3& f) { setFrame(f, "TYER", "2004-05"); },
     [](TMP3& f) { return frameText(f, "TYER"); }, "2004-05"},
};

} // namespace

class TestCommonEdit : public QObject {
    Q_OBJECT
private slots:
    // Control names join the field name of each format that holds the field, in the order mp3,
    // ogg, wma, and formats without it are left out.
    void tableNamesControlsByFormat_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("control");
        QTest::newRow("three formats")
            << "TIT1"
            << "_mp3_TIT1_ogg_Content_wma_g_wszWMContentGroupDescription";
        QTest::newRow("ID3v2 only") << "TMED"
                                    << "_mp3_TMED";
        QTest::newRow("no ID3v2") << "OriginalLyricist"
                                  << "_ogg_OriginalLyricist_wma_g_wszWMOriginalLyricist";
        // The key is given in lower case and still found, while the control uses the table's own
        // spelling.
        QTest::newRow("genre") << "maingenre"
                               << "_mp3_MainGenre_ogg_Genre_wma_Genre";
    }
    void tableNamesControlsByFormat() {
        QFETCH(QString, key);
        QFETCH(QString, control);
        QVERIFY(commonFieldIndex(key) >= 0);
        QCOMPARE(controlName(commonFields()[commonFieldIndex(key)]), control);
    }

    void commonArtistMixedTitleAndOnlyTheAlbumWritten() {
        const QList<library::FileHandle> files = {
            makeFile(Kind::Mp3,
                     [](TMP3& f) {
                         setFrame(f, "TPE1", "Band");
                         setFrame(f, "TIT2", "One");
                     }),
            makeFile(Kind::Mp3,
                     [](TMP3& f) {
                         setFrame(f, "TPE1", "Band");
                         setFrame(f, "TIT2", "Two");
                     }),
            makeFile(Kind::Mp3,
                     [](TMP3& f) {
                         setFrame(f, "TPE1", "Band");
                         setFrame(f, "TIT2", "Three");
                     }),
        };
        const CommonValues values = gatherCommonValues(files);
        // The shared artist is Common with its value, the differing titles are Mixed with an empty
        // value, and a field no MP3 can hold is Unheld.
        QCOMPARE(values.fields[row("TPE1")].state, ValueState::Common);
        QCOMPARE(values.fields[row("TPE1")].value, QStringLiteral("Band"));
        QCOMPARE(values.fields[row("TIT2")].state, ValueState::Mixed);
        QVERIFY(values.fields[row("TIT2")].value.isEmpty());
        QCOMPARE(values.fields[row("OriginalLyricist")].state, ValueState::Unheld);

        operations::TUndoList undo;
        // Only the album is edited, yet it reaches all three files in one undo group, and that
        // group is closed by the time the call returns.
        const auto report = applyCommonEdits(undo, files, edit("TALB", "Album"));
        QCOMPARE(report.changed, 3);
        QCOMPARE(undo.groupCount(), 1);
        QCOMPARE(undo.openGroupName(), QString());
        const QStringList titles = {"One", "Two", "Three"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(frameText(*files[i], "TALB"), QStringLiteral("Album"));
            QCOMPARE(frameText(*files[i], "TIT2"), titles[i]);
            QVERIFY(files[i]->Changed());
        }
        // Undoing the group restores all three files and removes the album frame again.
        QCOMPARE(undo.UndoLast(), 3);
        QCOMPARE(frameText(*files[0], "TALB"), QStringLiteral("<absent>"));
    }

    void untouchedDataSurvives_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kSurvivors)); ++i)
            QTest::newRow(kSurvivors[i].name) << i;
    }
    void untouchedDataSurvives() {
        QFETCH(int, index);
        // Each row gets a fresh file, so rows do not affect one another.
        const Survivor& row = kSurvivors[index];
        const library::FileHandle file = makeFile(row.kind, row.setup);
        // Together with a tagged file, as a mass edit opens them.
        const library::FileHandle other =
            makeFile(row.kind, [](TMP3& f) { f.set(tags::Field::Title, "Other"); });
        const CommonValues values = gatherCommonValues({file, other});
        // The second file holds a title, so both files take part in the edit.
        QVERIFY(values.files == 2);
        operations::TUndoList undo;
        applyCommonEdits(undo, {file, other}, edit("TALB", "New album"));
        QCOMPARE(row.read(*file), row.expected);
        // The album is written even though other data in the file is left untouched.
        QCOMPARE(file->get(tags::Field::Album), QStringLiteral("New album"));
    }

    void clearedMixedFieldRemovesItEverywhere() {
        const QList<library::FileHandle> files = {
            makeFile(Kind::Mp3, [](TMP3& f) { setFrame(f, "TCOM", "A"); }),
            makeFile(Kind::Ogg, [](TMP3& f) { f.OggTag().setField("Composer", "B"); }),
        };
        // The composer differs between the MP3 and the Ogg file, so the field is Mixed.
        QCOMPARE(gatherCommonValues(files).fields[row("TCOM")].state, ValueState::Mixed);
        operations::TUndoList undo;
        // Saving an empty value removes the field from every file, in both formats, instead of
        // leaving the mixed values as they were.
        applyCommonEdits(undo, files, edit("TCOM", ""));
        QCOMPARE(frameText(*files[0], "TCOM"), QStringLiteral("<absent>"));
        QVERIFY(files[1]->OggTag().field("Composer").isEmpty());
    }

    void clearedCommentStaysCleared_data() {
        QTest::addColumn<QString>("comment");
        // Both a comment in the file's own form and one in another language with no description
        // are picked up and must be removed.
        QTest::newRow("own comment") << "eng\r\nID3v1\r\nhello";
        QTest::newRow("other language, no description") << "deu\r\n\r\nhallo";
    }
    void clearedCommentStaysCleared() {
        QFETCH(QString, comment);
        const library::FileHandle file = makeFile(Kind::Mp3);
        tags::SetFrameText(file->ID3v2().AddFrame("COMM"), comment);
        QVERIFY(!gatherCommonValues({file}).fields[row("Comment")].value.isEmpty());
        QVERIFY(applyCommonEdits(*file, edit("Comment", "")).ok());
        QCOMPARE(frameText(*file, "COMM"), QStringLiteral("<absent>"));
        // The generic comment is empty too, so no other source fills the cleared comment back in.
        QVERIFY(file->get(tags::Field::Comment).isEmpty());
    }

    // Only the first file has lyrics, so text and description are Mixed; editing the title must
    // keep its lyrics and add none to the second file.
    void lyricsOfOneFileAreMixedAndKept() {
        const QList<library::FileHandle> files = {
            makeFile(Kind::Mp3,
                     [](TMP3& f) {
                         tags::SetFrameText(f.ID3v2().AddFrame("USLT"), "eng\r\nd\r\nwords");
                     }),
            makeFile(Kind::Mp3),
        };
        const CommonValues values = gatherCommonValues(files);
        QCOMPARE(values.fields[row("USLT")].state, ValueState::Mixed);
        QCOMPARE(values.fields[row("LyricsDesc")].state, ValueState::Mixed);
        operations::TUndoList undo;
        applyCommonEdits(undo, files, edit("TIT2", "T"));
        QCOMPARE(frameText(*files[0], "USLT"), QStringLiteral("eng\r\nd\r\nwords\n"));
        QCOMPARE(frameText(*files[1], "USLT"), QStringLiteral("<absent>"));
    }

    // Language, description and text are three fields stored in one USLT frame; reading them back
    // returns each part unchanged.
    void lyricsPartsGoInTogether() {
        const library::FileHandle file = makeFile(Kind::Mp3);
        CommonEditSet edits = edit("LyricsLang", "deu");
        edits.setField("LyricsDesc", "desc");
        edits.setField("USLT", "line 1\nline 2");
        QVERIFY(applyCommonEdits(*file, edits).ok());
        const CommonValues values = gatherCommonValues({file});
        QCOMPARE(values.fields[row("LyricsLang")].value, QStringLiteral("deu"));
        QCOMPARE(values.fields[row("LyricsDesc")].value, QStringLiteral("desc"));
        QCOMPARE(values.fields[row("USLT")].value, QStringLiteral("line 1\nline 2"));
    }

    void eachFormatGetsItsOwnFields() {
        const library::FileHandle mp3 = makeFile(Kind::Mp3);
        const library::FileHandle wma = makeFile(Kind::Wma);
        const library::FileHandle wav = makeFile(Kind::Wav);
        const CommonValues values = gatherCommonValues({mp3, wma, wav});
        // The WAV file is not counted, and with changed at 2 it also receives no edit.
        QCOMPARE(values.files, 2);
        QCOMPARE(values.fields[row("TMED")].state, ValueState::Common);
        operations::TUndoList undo;
        CommonEditSet edits = edit("TMED", "CD");
        edits.setField("TPE2", "Band");
        edits.setField("MainGenre", "Rock");
        const auto report = applyCommonEdits(undo, {mp3, wma, wav}, edits);
        QCOMPARE(report.changed, 2);
        QCOMPARE(frameText(*mp3, "TMED"), QStringLiteral("CD"));
        QCOMPARE(frameText(*mp3, "TPE2"), QStringLiteral("Band"));
        // TPE2 is written to the WMA file as its "Author" property.
        QCOMPARE(wma->WmaTag().property("Author"), QStringLiteral("Band"));
        QCOMPARE(wma->WmaTag().GenreId(), 17);
        // "Rock" is stored as genre number 17 in both the WMA and the MP3 file.
        QCOMPARE(mp3->Genre(), 17);
    }

    void trackStoresLeadingNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("with total") << "3/12"
                                    << "3";
        QTest::newRow("no leading number") << "x3"
                                           << "";
    }
    void trackStoresLeadingNumber() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Ogg and WMA store only the leading number of the typed track, so "3/12" becomes "3" and
        // "x3" stores nothing.
        for (Kind kind : {Kind::Ogg, Kind::Wma}) {
            const library::FileHandle file = makeFile(kind);
            QVERIFY(applyCommonEdits(*file, edit("TRCK", typed)).ok());
            QCOMPARE(readField(*file, commonFields()[row("TRCK")]), stored);
        }
        // An MP3 made with 2 as the third argument keeps the typed track text exactly as it was
        // typed.
        const library::FileHandle mp3 = makeFile(Kind::Mp3, nullptr, 2);
        QVERIFY(applyCommonEdits(*mp3, edit("TRCK", typed)).ok());
        QCOMPARE(frameText(*mp3, "TRCK"), typed);
    }

    void autoLengthIsEachFilesPlayTime() {
        const library::FileHandle a =
            makeFile(Kind::Mp3, [](TMP3& f) { f.streamForUpdate().TimeLength = 61; });
        const library::FileHandle b =
            makeFile(Kind::Mp3, [](TMP3& f) { f.streamForUpdate().TimeLength = 5; });
        operations::TUndoList undo;
        // kAutoLength writes each file's own play time in milliseconds: 61 s becomes "61000" and 5
        // s becomes "5000".
        applyCommonEdits(undo, {a, b}, edit("TLEN", kAutoLength));
        QCOMPARE(frameText(*a, "TLEN"), QStringLiteral("61000"));
        QCOMPARE(frameText(*b, "TLEN"), QStringLiteral("5000"));
    }

    void mixedModeCreatesId3v1FromTheFilesOwnValues() {
        const library::FileHandle file = makeFile(Kind::Mp3, [](TMP3& f) {
            setFrame(f, "TIT2", "Title");
            setFrame(f, "TPE1", "Artist");
        });
        // The file starts with ID3v2 frames but no ID3v1 tag.
        QVERIFY(!file->Tag());
        // The edit creates ID3v1, filling it from the file's own title and artist as well as the
        // new album.
        QVERIFY(applyCommonEdits(*file, edit("TALB", "Album")).ok());
        QVERIFY(file->Tag());
        QCOMPARE(file->id3v1().read(tags::ID3v1Block::Title), QStringLiteral("Title"));
        QCOMPARE(file->id3v1().read(tags::ID3v1Block::Artist), QStringLiteral("Artist"));
        QCOMPARE(file->id3v1().read(tags::ID3v1Block::Album), QStringLiteral("Album"));
    }

    void mixedModeCreatesId3v2FromId3v1() {
        const library::FileHandle file = makeFile(Kind::Mp3, [](TMP3& f) {
            f.id3v1().write(tags::ID3v1Block::Title, "Old title");
            f.setTag(true);
        });
        // A file with only an ID3v1 title shows that title in the TIT2 field.
        QCOMPARE(gatherCommonValues({file}).fields[row("TIT2")].value, QStringLiteral("Old title"));
        // Editing an unrelated field creates ID3v2 and copies the ID3v1 title into TIT2.
        QVERIFY(applyCommonEdits(*file, edit("TCOM", "Composer")).ok());
        QCOMPARE(frameText(*file, "TIT2"), QStringLiteral("Old title"));
        QCOMPARE(frameText(*file, "TCOM"), QStringLiteral("Composer"));
    }

    /// In the list's common mode the editor shows what the list shows: the ID3v2 value, else
    /// the ID3v1 one; the other fields and advanced mode read the frames as they are.
    void commonModeShowsTheListsValues_data() {
        QTest::addColumn<bool>("versionValues");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("shown");
        // There is no TIT2 frame, so the title comes from ID3v1; TPE1 exists, so the ID3v2 artist
        // wins over the ID3v1 one.
        QTest::newRow("title from ID3v1") << true << "TIT2"
                                          << "Old title";
        QTest::newRow("artist from ID3v2") << true << "TPE1"
                                           << "New artist";
        // The ID3v1 track byte 7 is shown as the track.
        QTest::newRow("track from ID3v1") << true << "TRCK"
                                          << "7";
        QTest::newRow("album from neither") << true << "TALB"
                                            << "";
        QTest::newRow("composer as it is") << true << "TCOM"
                                           << "Writer";
        // Advanced mode reads only frames, so title and track, which exist only in ID3v1, are
        // empty.
        QTest::newRow("advanced: title frame") << false << "TIT2"
                                               << "";
        QTest::newRow("advanced: track frame") << false << "TRCK"
                                               << "";
    }
    void commonModeShowsTheListsValues() {
        QFETCH(bool, versionValues);
        QFETCH(QString, key);
        const library::FileHandle file = makeFile(Kind::Mp3, [](TMP3& f) {
            f.id3v1().write(tags::ID3v1Block::Title, "Old title");
            f.id3v1().write(tags::ID3v1Block::Artist, "Old artist");
            f.id3v1().setTrackByte(7);
            f.setTag(true);
            setFrame(f, "TPE1", "New artist");
            setFrame(f, "TCOM", "Writer");
        });
        const CommonValues values = gatherCommonValues({file}, {}, versionValues);
        QTEST(values.fields[row(key.toLatin1().constData())].value, "shown");
        // Gathering only reads the file and must not mark it changed.
        QVERIFY(!file->Changed());
    }

    void id3v1ModeHoldsOnlyItsFields() {
        // Made with 1 as the third argument, the file holds only the ID3v1 fields, so composer and
        // pictures are Unheld.
        const library::FileHandle file = makeFile(Kind::Mp3, nullptr, 1);
        const CommonValues values = gatherCommonValues({file});
        QCOMPARE(values.fields[row("TIT2")].state, ValueState::Common);
        QCOMPARE(values.fields[row("TCOM")].state, ValueState::Unheld);
        QCOMPARE(values.pictureState, ValueState::Unheld);
        CommonEditSet edits = edit("TIT2", "A title longer than thirty characters, cut");
        edits.setField("TCOM", "ignored");
        QVERIFY(applyCommonEdits(*file, edits).ok());
        // The title is cut to the 30 characters an ID3v1 title holds, and the composer edit is
        // dropped without creating any ID3v2 frame.
        QCOMPARE(file->id3v1().read(tags::ID3v1Block::Title).size(), 30);
        QCOMPARE(file->ID3v2().frameCount(), 0);
    }

    void stopWhileGatheringShowsNothing() {
        const QList<library::FileHandle> files = {makeFile(Kind::Mp3), makeFile(Kind::Mp3)};
        // The progress callback returns false on its first call, which stops gathering and sets
        // `stopped`.
        const CommonValues values = gatherCommonValues(files, [](int, int) { return false; });
        QVERIFY(values.stopped);
    }

    void picturesMixedWhenTheFilesDiffer() {
        const library::FileHandle a = makeFile(Kind::Mp3);
        const library::FileHandle b = makeFile(Kind::Mp3);
        a->ID3v2().AddFrame("APIC") = picture(3, "front");
        b->ID3v2().AddFrame("APIC") = picture(3, "front");
        // The same front picture in both files is Common.
        QCOMPARE(gatherCommonValues({a, b}).pictureState, ValueState::Common);
        b->ID3v2().AddFrame("APIC") = picture(4, "back b");
        // A back picture added to only one file makes the pictures Mixed.
        QCOMPARE(gatherCommonValues({a, b}).pictureState, ValueState::Mixed);
    }

    void addingToAMixedListKeepsOtherPictures() {
        const library::FileHandle a = makeFile(Kind::Mp3);
        const library::FileHandle b = makeFile(Kind::Mp3);
        a->ID3v2().AddFrame("APIC") = picture(4, "back a");
        a->ID3v2().AddFrame("APIC") = picture(3, "old front");
        b->ID3v2().AddFrame("APIC") = picture(4, "back b");
        CommonEditSet edits;
        // Added pictures merge into each file's list: the new front replaces a's old front, b
        // gains one, and back pictures stay first.
        edits.addedPictures << picture(3, "new front");
        operations::TUndoList undo;
        QCOMPARE(applyCommonEdits(undo, {a, b}, edits).changed, 2);
        QCOMPARE(pictureTypes(*a), (QList<int>{4, 3}));
        QCOMPARE(pictureTypes(*b), (QList<int>{4, 3}));
        QVERIFY(tags::PictureData(pictureFrames(*a).last()).endsWith("new front"));
        // One picture body shared by every file it was added to.
        QCOMPARE(pictureFrames(*a).last().body().constData(),
                 pictureFrames(*b).last().body().constData());
    }

    void commonListEditReplacesPictures() {
        const library::FileHandle file = makeFile(Kind::Mp3);
        file->ID3v2().AddFrame("APIC") = picture(3, "front");
        CommonEditSet edits;
        // Setting `pictures` replaces the whole list, so the old front picture is removed and only
        // the back one remains.
        edits.pictures = QList<tags::TID3Frame>{picture(4, "back")};
        QVERIFY(applyCommonEdits(*file, edits).ok());
        QCOMPARE(pictureTypes(*file), QList<int>{4});
    }
};

QTEST_GUILESS_MAIN(TestCommonEdit)
#include "tst_commonedit.moc"
