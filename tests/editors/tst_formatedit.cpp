// The format editors' tables, gathering and applying: ID3v1, ID3v2, Ogg and WMA.
#include "editors/formatedit.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"

#include "memoryfiles.h"
#include <QTest>

using namespace editors;
using tags::TMP3;
using namespace testing;
using V1 = tags::ID3v1Block;

namespace {

// Joins language, description and text with "\r\n" into one COMM frame body; SplitTextForm later
// splits this form, and the text part lands at index 2.
void addComment(TMP3& file, const QString& language, const QString& description,
                const QString& text) {
    tags::SetFrameText(file.ID3v2().AddFrame("COMM"),
                       language + "\r\n" + description + "\r\n" + text);
}

/// An ID3v1.0 block whose comment fills all 30 bytes.
void v10LongComment(TMP3& file) {
    // Builds an ID3v1.0 block: the block is cleared first, so only the title and the comment hold
    // data when the test starts.
    V1& block = file.id3v1();
    block.clear();
    block.write(V1::Title, "Song");
    // Fills all 30 comment bytes with no zero byte left for a track. For i = 26..29, i % 26
    // restarts at 'a', so the comment reads "abcdefghijklmnopqrstuvwxyzabcd".
    for (int i = 0; i < 30; ++i)
        block.setByteAt(V1::Comment + i, quint8('a' + i % 26));
    file.setTag(true);
}

// Reads the comment through the editor's own field table rather than the raw bytes, so the result
// is what the Comment control would show.
QString v1Comment(TMP3& file) {
    return readEditorField(
        TagEditor::Id3v1, file,
        editorFields(TagEditor::Id3v1)[size_t(editorFieldIndex(TagEditor::Id3v1, "Comment"))]);
}

// Builds a set with one field. setField returns false for a key the editor's table lacks, and the
// Q_ASSERT catches a mistyped key only in debug builds.
EditorEditSet edit(TagEditor editor, const char* key, const QString& value) {
    EditorEditSet edits;
    const bool known = edits.setField(editor, QLatin1String(key), value);
    Q_ASSERT(known);
    return edits;
}

// A Mixed field shows as the literal "<mixed>"; otherwise the shared value is shown, which may be
// empty.
QString shown(const EditorValues& values, TagEditor editor, const char* key) {
    const FieldValue& value = values.fields[size_t(editorFieldIndex(editor, QLatin1String(key)))];
    return value.state == ValueState::Mixed ? QStringLiteral("<mixed>") : value.value;
}

/// Data one editor must leave alone when another field of it is edited.
struct Survivor {
    // Doubles as the QTest data row name in untouchedDataSurvives_data.
    const char* name;
    TagEditor editor;
    // Passed to makeFile, so the file type matches the editor under test.
    Kind kind;
    // Runs on the first file only; the second file stays blank.
    Setup setup;
    // The key of an unrelated field, set to "x" so that the apply writes something.
    const char* editedKey;
    // Pulls the guarded data back out of the file after the apply, in its raw form.
    QString (*read)(TMP3&);
    QString expected;
};

// Each row stores data that no control of the editor shows in full, then edits a different field.
// For example, the TPE1 body "\0First\0Second" is 13 bytes: an encoding byte of 0, then two
// NUL-separated values, which must come back as "First|Second".
const Survivor kSurvivors[] = {
    {"ID3v1 genre byte without a name", TagEditor::Id3v1, Kind::Mp3,
     [](TMP3& f) {
         // Stores a genre byte of 200, which the editor's genre list has no name for.
         f.id3v1().setGenre(200);
         f.setTag(true);
     },
     "Title", [](TMP3& f) { return QString::number(f.id3v1().genre()); }, "200"},
    {"ID3v1 track above 99", TagEditor::Id3v1, Kind::Mp3,
     [](TMP3& f) {
         // Sets the raw track byte to 120, a value above the two-digit range the row name refers
         // to.
         f.id3v1().setTrackByte(120);
         f.setTag(true);
     },
     "Title", [](TMP3& f) { return QString::number(f.id3v1().track()); }, "120"},
    {"ID3v1.0 comment of 30 characters", TagEditor::Id3v1, Kind::Mp3, v10LongComment, "Artist",
     v1Comment, "abcdefghijklmnopqrstuvwxyzabcd"},
    {"Ogg genre not in the list", TagEditor::Ogg, Kind::Ogg,
     [](TMP3& f) { f.OggTag().setField("Genre", "Chiptune Polka"); }, "t_Title",
     [](TMP3& f) { return f.OggTag().field("Genre"); }, "Chiptune Polka"},
    {"Ogg track with total", TagEditor::Ogg, Kind::Ogg,
     [](TMP3& f) { f.OggTag().setField("TrackString", "3/12"); }, "t_Album",
     [](TMP3& f) { return f.OggTag().field("TrackString"); }, "3/12"},
    {"WMA genre not in the list", TagEditor::Wma, Kind::Wma,
     [](TMP3& f) { f.WmaTag().setProperty("Genre", "Chiptune Polka"); }, "g_wszWMTitle",
     [](TMP3& f) { return f.WmaTag().property("Genre"); }, "Chiptune Polka"},
    {"WMA language not in the list", TagEditor::Wma, Kind::Wma,
     [](TMP3& f) { f.WmaTag().setProperty("Language", "en-us"); }, "Mood",
     [](TMP3& f) { return f.WmaTag().property("Language"); }, "en-us"},
    {"ID3v2 second value of a text frame", TagEditor::Id3v2, Kind::Mp3,
     [](TMP3& f) { f.ID3v2().FindOrAddFrame("TPE1").setBody(QByteArray("\0First\0Second", 13)); },
     "TIT2", [](TMP3& f) { return tags::FrameValues(*f.ID3v2().FindFrame("TPE1")).join('|'); },
     "First|Second"},
    {"ID3v2 MusicMatch comment without a box", TagEditor::Id3v2, Kind::Mp3,
     [](TMP3& f) { addComment(f, "eng", "MusicMatch_Bio", "Born 1970"); }, "MM_Mood",
     [](TMP3& f) { return frameText(f, "COMM"); }, "eng\r\nMusicMatch_Bio\r\nBorn 1970\r\n"},
    {"ID3v2 reverb of another size", TagEditor::Id3v2, Kind::Mp3,
     [](TMP3& f) { f.ID3v2().AddFrame("RVRB").setBody(QByteArray(10, '\x07')); }, "TIT2",
     [](TMP3& f) { return QString::fromLatin1(f.ID3v2().FindFrame("RVRB")->body().toHex()); },
     "07070707070707070707"},
    {"ID3v2 unknown frame", TagEditor::Id3v2, Kind::Mp3,
     [](TMP3& f) { f.ID3v2().AddFrame("XSOP").setBody(QByteArray("\0Sorted", 7)); }, "TIT2",
     [](TMP3& f) { return QString::fromLatin1(f.ID3v2().FindFrame("XSOP")->body()); },
     QString::fromLatin1(QByteArray("\0Sorted", 7))},
};

} // namespace

// Checks that gathering shows common or mixed values and that applying writes only the edited
// fields, for each of the four editors.
class TestFormatEdit : public QObject {
    Q_OBJECT
private slots:
    // Every key listed here must be found by editorFieldIndex, and the row it finds must carry
    // that same key.
    void keysNameTheControls_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<QString>("key");
        const std::pair<TagEditor, const char*> keys[] = {
            {TagEditor::Id3v1, "Title"},     {TagEditor::Id3v1, "Genre"},
            {TagEditor::Ogg, "t_Album"},     {TagEditor::Ogg, "TrackString"},
            {TagEditor::Wma, "g_wszWMYear"}, {TagEditor::Wma, "Mood"},
            {TagEditor::Wma, "Language"},    {TagEditor::Id3v2, "TIT2"},
            {TagEditor::Id3v2, "MainGenre"}, {TagEditor::Id3v2, "MM_Mood"},
            {TagEditor::Id3v2, "USLT"},      {TagEditor::Id3v2, "LyricsLang"},
            {TagEditor::Id3v2, "Language"},  {TagEditor::Id3v2, "PCNT"},
        };
        for (const auto& [editor, key] : keys)
            QTest::newRow(key) << int(editor) << QString::fromLatin1(key);
    }
    void keysNameTheControls() {
        QFETCH(int, editor);
        QFETCH(QString, key);
        const int row = editorFieldIndex(TagEditor(editor), key);
        QVERIFY(row >= 0);
        QCOMPARE(QString::fromLatin1(editorFields(TagEditor(editor))[size_t(row)].key), key);
    }

    void untouchedDataSurvives_data() {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(kSurvivors)); ++i)
            QTest::newRow(kSurvivors[i].name) << i;
    }
    // Edits two files in one batch. changed == 2 means both files count as changed even though
    // only one holds the guarded data. The whole batch must form a single undo group.
    void untouchedDataSurvives() {
        QFETCH(int, index);
        const Survivor& row = kSurvivors[index];
        auto file = makeFile(row.kind, row.setup);
        auto other = makeFile(row.kind);
        operations::TUndoList undo;
        const auto report =
            applyEditorEdits(undo, row.editor, {file, other}, edit(row.editor, row.editedKey, "x"));
        QCOMPARE(report.changed, 2);
        QCOMPARE(row.read(*file), row.expected);
        QCOMPARE(undo.groupCount(), 1);
    }

    // Three files share an album but differ in title, so Album is common and Title is mixed. A
    // cleared block has no track, so Track shows empty rather than mixed.
    void id3v1ShowsCommonAlbumAndWritesOnlyTheYear() {
        const char* titles[] = {"One", "Two", "Three"};
        QList<library::FileHandle> files;
        for (const char* title : titles) {
            auto file = makeFile(Kind::Mp3);
            file->id3v1().clear();
            file->id3v1().write(V1::Title, title);
            file->id3v1().write(V1::Album, "Album");
            file->setTag(true);
            files << file;
        }
        const EditorValues values = gatherEditorValues(TagEditor::Id3v1, files);
        QCOMPARE(values.files, 3);
        QCOMPARE(shown(values, TagEditor::Id3v1, "Album"), "Album");
        QCOMPARE(shown(values, TagEditor::Id3v1, "Title"), "<mixed>");
        QCOMPARE(shown(values, TagEditor::Id3v1, "Track"), QString());
        operations::TUndoList undo;
        // Only Year is edited, so each file must keep its own title; a mass apply that wrote back
        // the mixed Title would break the loop's checks.
        applyEditorEdits(undo, TagEditor::Id3v1, files, edit(TagEditor::Id3v1, "Year", "1999"));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(files[i]->id3v1().read(V1::Year), "1999");
            QCOMPARE(files[i]->id3v1().read(V1::Title), titles[i]);
            QCOMPARE(files[i]->id3v1().read(V1::Album), "Album");
        }
        // An empty open-group name means the apply closed its group. UndoLast then undoes the
        // three file changes of that group.
        QCOMPARE(undo.openGroupName(), QString());
        QCOMPARE(undo.UndoLast(), 3);
    }

    void id3v1TrackAndCommentAreFields_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("track");
        QTest::addColumn<QString>("comment");
        // Under ID3v1.1 a track takes the last two comment bytes, a zero byte and then the track,
        // so the 30-character comment is cut to its first 28 characters.
        QTest::newRow("track cuts an ID3v1.0 comment to 28")
            << "Track"
            << "7" << 7 << "abcdefghijklmnopqrstuvwxyzab";
        // An empty track value gives track 0, so the block stays ID3v1.0 and keeps all 30 comment
        // characters.
        QTest::newRow("cleared track keeps an ID3v1.0 comment")
            << "Track"
            << "" << 0 << "abcdefghijklmnopqrstuvwxyzabcd";
        // The new comment replaces the old one entirely, with no leftover tail from the 30 old
        // bytes. The track stays 0 because the source block had none.
        QTest::newRow("comment replaces the whole old one") << "Comment"
                                                            << "short" << 0 << "short";
    }
    void id3v1TrackAndCommentAreFields() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(int, track);
        QFETCH(QString, comment);
        auto file = makeFile(Kind::Mp3, v10LongComment);
        EditorEditSet edits;
        edits.setField(TagEditor::Id3v1, key, value);
        // Uses the one-file overload, which takes no undo list and returns a result whose ok()
        // reports success.
        QVERIFY(applyEditorEdits(TagEditor::Id3v1, *file, edits).ok());
        QCOMPARE(file->id3v1().track(), track);
        QCOMPARE(v1Comment(*file), comment);
        // The title check shows that editing the track or the comment leaves the other ID3v1
        // fields alone.
        QCOMPARE(file->id3v1().read(V1::Title), "Song");
    }

    // Starts with a track byte of 5 and then writes a 29-character comment. Because the track
    // keeps its bytes, the comment is cut to 28 characters, "A new comment of thirty char".
    void id3v1CommentKeepsTrack() {
        auto file = makeFile(Kind::Mp3, [](TMP3& f) {
            f.id3v1().write(V1::Comment, "old comment");
            f.id3v1().setTrackByte(5);
            f.setTag(true);
        });
        applyEditorEdits(TagEditor::Id3v1, *file,
                         edit(TagEditor::Id3v1, "Comment", "A new comment of thirty chars"));
        QCOMPARE(file->id3v1().track(), 5);
        QCOMPARE(v1Comment(*file), "A new comment of thirty char");
    }

    // A WAV file cannot take the ID3v1 edit. It is counted as unchanged, gets no tag and is not
    // marked changed, while the MP3 in the same batch is written.
    void massSet1PassesOverWav() {
        auto wav = makeFile(Kind::Wav);
        auto mp3 = makeFile(Kind::Mp3);
        operations::TUndoList undo;
        const auto report = applyEditorEdits(undo, TagEditor::Id3v1, {wav, mp3},
                                             edit(TagEditor::Id3v1, "Title", "T"));
        QCOMPARE(report.changed, 1);
        QCOMPARE(report.unchanged, 1);
        QVERIFY(!wav->Tag());
        QVERIFY(!wav->Changed());
        QVERIFY(mp3->Tag());
    }

    void undoGroupsAreNamedAfterTheCommand_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("mass");
        QTest::addColumn<QString>("single");
        QTest::newRow("ID3v1") << int(TagEditor::Id3v1) << int(Kind::Mp3) << "Title"
                               << "MassSet1"
                               << "EditID3v1";
        QTest::newRow("ID3v2") << int(TagEditor::Id3v2) << int(Kind::Mp3) << "TIT2"
                               << "MassSet2"
                               << "ID3v2Edit";
        QTest::newRow("Ogg") << int(TagEditor::Ogg) << int(Kind::Ogg) << "t_Title"
                             << "MassSetOgg"
                             << "EditOgg";
        QTest::newRow("WMA") << int(TagEditor::Wma) << int(Kind::Wma) << "g_wszWMTitle"
                             << "MassSetWma"
                             << "EditWma";
    }
    // Checks the fixed undo group names for mass and single edits. It then shows that UndoLast
    // undoes only the second of two one-file edits, which returns the field to "First".
    void undoGroupsAreNamedAfterTheCommand() {
        QFETCH(int, editor);
        QFETCH(int, kind);
        QFETCH(QString, key);
        QFETCH(QString, mass);
        QFETCH(QString, single);
        const auto tagEditor = TagEditor(editor);
        QCOMPARE(massGroupName(tagEditor), mass);
        QCOMPARE(singleGroupName(tagEditor), single);
        auto file = makeFile(Kind(kind));
        EditorEditSet edits;
        edits.setField(tagEditor, key, "First");
        operations::TUndoList undo;
        // Two one-file applies stay two groups: stepping through Next never merges them.
        applyEditorEditsToOne(undo, tagEditor, file, edits);
        edits.setField(tagEditor, key, "Second");
        applyEditorEditsToOne(undo, tagEditor, file, edits);
        QCOMPARE(undo.groupCount(), 2);
        QCOMPARE(readEditorField(tagEditor, *file,
                                 editorFields(tagEditor)[size_t(editorFieldIndex(tagEditor, key))]),
                 "Second");
        undo.UndoLast();
        QCOMPARE(readEditorField(tagEditor, *file,
                                 editorFields(tagEditor)[size_t(editorFieldIndex(tagEditor, key))]),
                 "First");
    }

    void oggAndWmaTrackStoresTheLeadingNumber_data() {
        QTest::addColumn<int>("editor");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("Ogg") << int(TagEditor::Ogg) << int(Kind::Ogg) << "TrackString";
        QTest::newRow("WMA") << int(TagEditor::Wma) << int(Kind::Wma) << "Track";
    }
    // The value "3/12" is entered, and the file's numeric track must read 3, the number before the
    // slash.
    void oggAndWmaTrackStoresTheLeadingNumber() {
        QFETCH(int, editor);
        QFETCH(int, kind);
        QFETCH(QString, key);
        auto file = makeFile(Kind(kind));
        EditorEditSet edits;
        edits.setField(TagEditor(editor), key, "3/12");
        applyEditorEdits(TagEditor(editor), *file, edits);
        QCOMPARE(file->Track(), 3);
    }

    // A description written as "musicmatch_mood", in lower case, still fills the MM_Mood box. That
    // comment then leaves the user list, so only the "Note" row remains, and with one file the
    // list is Common.
    void musicMatchCommentFillsItsBox() {
        auto file = makeFile(Kind::Mp3, [](TMP3& f) {
            addComment(f, "eng", "musicmatch_mood", "Mellow");
            addComment(f, "deu", "Note", "Hallo");
        });
        const EditorValues values = gatherEditorValues(TagEditor::Id3v2, {file});
        QCOMPARE(shown(values, TagEditor::Id3v2, "MM_Mood"), "Mellow");
        QCOMPARE(values.comments.state, ValueState::Common);
        QCOMPARE(values.comments.rows, (QList<UserComment>{{"deu", "Note", "Hallo"}}));
    }

    // Every file carries four comments whose text differs per file, so the list and the boxes
    // gather as Mixed.
    void userCommentAddedToThreeFilesKeepsEachOnesOwn() {
        QList<library::FileHandle> files;
        for (int i = 0; i < 3; ++i) {
            auto file = makeFile(Kind::Mp3);
            addComment(*file, "eng", "ID3v1", QStringLiteral("comment %1").arg(i));
            addComment(*file, "eng", "MusicMatch_Mood", QStringLiteral("mood %1").arg(i));
            addComment(*file, "eng", "MusicMatch_Bio", QStringLiteral("bio %1").arg(i));
            addComment(*file, "eng", "Rating", QStringLiteral("%1 stars").arg(i));
            files << file;
        }
        const EditorValues values = gatherEditorValues(TagEditor::Id3v2, files);
        QCOMPARE(values.comments.state, ValueState::Mixed);
        QCOMPARE(shown(values, TagEditor::Id3v2, "Comment"), "<mixed>");
        QCOMPARE(shown(values, TagEditor::Id3v2, "MM_Mood"), "<mixed>");
        EditorEditSet edits;
        // "Source" is new to every file. "Rating" shares its language and description with each
        // file's own comment, which holds a different text per file.
        edits.addedComments << UserComment{"eng", "Source", "CD"};
        edits.addedComments << UserComment{"eng", "Rating", "5 stars"};
        operations::TUndoList undo;
        applyEditorEdits(undo, TagEditor::Id3v2, files, edits);
        // The box comments (ID3v1, MusicMatch) keep each file's own text. The user list ends with
        // exactly the two added rows, so each file's old "N stars" Rating is gone.
        for (int i = 0; i < 3; ++i) {
            tags::TID3v2& tag = files[i]->ID3v2();
            QCOMPARE(tags::SplitTextForm(tags::GetFrameText(*tag.FindComment("ID3v1", "eng")))[2],
                     QStringLiteral("comment %1").arg(i));
            QCOMPARE(tags::SplitTextForm(
                         tags::GetFrameText(*tag.FindComment("MusicMatch_Mood", "eng")))[2],
                     QStringLiteral("mood %1").arg(i));
            QVERIFY(tag.FindComment("MusicMatch_Bio", "eng"));
            QCOMPARE(userComments(*files[i]),
                     (QList<UserComment>{{"eng", "Rating", "5 stars"}, {"eng", "Source", "CD"}}));
        }
    }

    void editedCommonCommentListReplacesOnlyItsRows_data() {
        QTest::addColumn<QString>("boxDescription");
        QTest::newRow("comment box on the ID3v1 comment") << "ID3v1";
        QTest::newRow("comment box on a comment without description") << "";
    }
    // The box comment (description "ID3v1" or empty) and the MusicMatch_Bio comment must survive.
    // "Old" is dropped because the new list replaces only the plain user rows.
    void editedCommonCommentListReplacesOnlyItsRows() {
        QFETCH(QString, boxDescription);
        auto file = makeFile(Kind::Mp3);
        addComment(*file, "eng", boxDescription, "main");
        addComment(*file, "eng", "MusicMatch_Bio", "bio");
        addComment(*file, "eng", "Old", "gone");
        EditorEditSet edits;
        edits.comments = QList<UserComment>{{"fra", "New", "ici"}};
        applyEditorEdits(TagEditor::Id3v2, *file, edits);
        QCOMPARE(file->CommentForDisplay(), "main");
        QVERIFY(file->ID3v2().FindComment("MusicMatch_Bio", "eng"));
        QCOMPARE(userComments(*file), (QList<UserComment>{{"fra", "New", "ici"}}));
    }

    // A comment with an empty description is the one comment frame behind the Comment box. Setting
    // the box to "" removes that frame, which leaves the tag with no frames.
    void commentBoxWritesTheOneCommentFrame() {
        auto file = makeFile(Kind::Mp3, [](TMP3& f) { addComment(f, "deu", "", "alt"); });
        applyEditorEdits(TagEditor::Id3v2, *file, edit(TagEditor::Id3v2, "Comment", ""));
        QVERIFY(!file->commentFrame());
        QCOMPARE(file->ID3v2().frameCount(), 0);
    }

    // Two files with different involved-people lists gather as Mixed.
    void involvedPeopleInMassMode() {
        auto a = makeFile(Kind::Mp3, [](TMP3& f) {
            setInvolvedPeople(f.ID3v2(), {{"Producer", "Ann"}});
        });
        auto b = makeFile(Kind::Mp3, [](TMP3& f) {
            setInvolvedPeople(f.ID3v2(), {{"Mixer", "Bob"}});
        });
        const EditorValues values = gatherEditorValues(TagEditor::Id3v2, {a, b});
        QCOMPARE(values.people.state, ValueState::Mixed);
        operations::TUndoList undo;
        // Editing an unrelated field in mass mode must leave each file's own people list as it
        // was.
        applyEditorEdits(undo, TagEditor::Id3v2, {a, b}, edit(TagEditor::Id3v2, "TIT2", "T"));
        QCOMPARE(involvedPeople(a->ID3v2()), (QList<InvolvedPerson>{{"Producer", "Ann"}}));
        EditorEditSet added;
        added.addedPeople << InvolvedPerson{"Engineer", "Cy"};
        // Added people are appended to each file's own list; they do not replace it.
        applyEditorEdits(undo, TagEditor::Id3v2, {a, b}, added);
        QCOMPARE(involvedPeople(a->ID3v2()),
                 (QList<InvolvedPerson>{{"Producer", "Ann"}, {"Engineer", "Cy"}}));
        QCOMPARE(involvedPeople(b->ID3v2()),
                 (QList<InvolvedPerson>{{"Mixer", "Bob"}, {"Engineer", "Cy"}}));
    }

    void reverbRoundTrip_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("body");
        // Checks how the ten values are laid out in the 12-byte body. The first two take 16 bits
        // each, big-endian (300 -> 012c, 65535 -> ffff), and the other eight take one byte each
        // (255 -> ff).
        QTest::newRow("every value")
            << QList<int>{300, 65535, 1, 2, 3, 4, 5, 6, 7, 255} << "012cffff01020304050607ff";
        // A single nonzero value is enough to keep the frame: 0 -> 0000, 1 -> 0001, then eight
        // bytes of 01.
        QTest::newRow("one zero keeps the frame")
            << QList<int>{0, 1, 1, 1, 1, 1, 1, 1, 1, 1} << "000000010101010101010101";
        QTest::newRow("all zero removes it") << QList<int>(10, 0) << "<absent>";
    }
    void reverbRoundTrip() {
        QFETCH(QList<int>, values);
        QFETCH(QString, body);
        Reverb reverb{};
        // Each row lists ten values, which fill the Reverb array in order.
        std::copy(values.begin(), values.end(), reverb.begin());
        auto file = makeFile(
            Kind::Mp3, [](TMP3& f) { f.ID3v2().AddFrame("RVRB").setBody(QByteArray(12, '\x09')); });
        EditorEditSet edits;
        edits.reverb = reverb;
        applyEditorEdits(TagEditor::Id3v2, *file, edits);
        tags::TID3Frame* frame = file->ID3v2().FindFrame("RVRB");
        QCOMPARE(frame ? QString::fromLatin1(frame->body().toHex()) : QStringLiteral("<absent>"),
                 body);
        // When the frame still exists, reading it back must give the same ten values that were
        // written.
        if (frame)
            QCOMPARE(reverbOf(file->ID3v2()), std::optional<Reverb>(reverb));
    }

    void otherListShowsWhatNoControlShows_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shownFlags");
        QTest::addColumn<QString>("text");
        // In v2.3 the flag 0x0080 marks compression, shown as "C" in the first column.
        QTest::newRow("v2.3 compressed")
            << 3 << 0x0080 << "TSOP" << QByteArray("\0Name", 5) << "C  "
            << "Name";
        // In v2.4 the flag 0x0004 marks encryption, shown as "E" in the middle column.
        QTest::newRow("v2.4 encrypted bit")
            << 4 << 0x0004 << "TSOP" << QByteArray("\0Name", 5) << " E "
            << "Name";
        // The same 0x0080 has no meaning under v2.4, so all three flag columns stay blank.
        QTest::newRow("v2.4 reads no v2.3 bit")
            << 4 << 0x0080 << "TSOP" << QByteArray("\0Name", 5) << "   "
            << "Name";
        QTest::newRow("private frame") << 3 << 0 << "PRIV" << QByteArray("owner\0data", 10) << ""
                                       << "owner";
        // The first TIT2 fills the title control, so a second TIT2 falls through to the other
        // list.
        QTest::newRow("second title") << 3 << 0 << "TIT2" << QByteArray("\0Again", 6) << "   "
                                      << "Again";
    }
    void otherListShowsWhatNoControlShows() {
        QFETCH(int, version);
        QFETCH(int, flags);
        QFETCH(QString, id);
        QFETCH(QByteArray, body);
        QFETCH(QString, shownFlags);
        QFETCH(QString, text);
        auto file = makeFile(Kind::Mp3, [](TMP3& f) { setFrame(f, "TIT2", "Title"); });
        file->ID3v2().version = version;
        tags::TID3Frame& frame = file->ID3v2().AddFrame(id.toLatin1());
        frame.setBody(body);
        frame.flags = quint16(flags);
        const EditorValues values = gatherEditorValues(TagEditor::Id3v2, {file});
        QCOMPARE(values.other.size(), 1);
        QCOMPARE(values.other[0].id, id);
        QCOMPARE(values.other[0].flags, shownFlags);
        // Only the start of the shown text is compared, so any extra text after it does not fail
        // the test.
        QCOMPARE(values.other[0].text.left(text.size()), text);
        QCOMPARE(shown(values, TagEditor::Id3v2, "TIT2"), "Title");
    }

    // With default options, a one-file ID3v2 edit also writes the title into a new ID3v1 tag. A
    // file made with ID3v2Only gets no ID3v1 tag.
    void oneFileId3v2EditRefreshesId3v1InMixedMode() {
        auto file = makeFile(Kind::Mp3);
        operations::TUndoList undo;
        applyEditorEditsToOne(undo, TagEditor::Id3v2, file, edit(TagEditor::Id3v2, "TIT2", "Song"));
        QVERIFY(file->Tag());
        QCOMPARE(file->id3v1().read(V1::Title), "Song");
        auto v2only = makeFile(Kind::Mp3, nullptr, tags::TagOptions::ID3v2Only);
        applyEditorEditsToOne(undo, TagEditor::Id3v2, v2only, edit(TagEditor::Id3v2, "TIT2", "S"));
        QVERIFY(!v2only->Tag());
    }

    // The two files share a folder but not a name, so the folder gathers as a common value and the
    // name as Mixed.
    void nameAndFolderAreMixedWhenFilesDiffer() {
        auto a = makeFile(Kind::Ogg, nullptr, 3, "/music/a/one.ogg");
        auto b = makeFile(Kind::Ogg, nullptr, 3, "/music/a/two.ogg");
        const EditorValues values = gatherEditorValues(TagEditor::Ogg, {a, b});
        QCOMPARE(values.fileName.state, ValueState::Mixed);
        QCOMPARE(values.folder.value, "/music/a");
    }
};

QTEST_GUILESS_MAIN(TestFormatEdit)
#include "tst_formatedit.moc"
