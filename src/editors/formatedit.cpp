/*
 * Gathers the values a format editor opens with over a set of files, and writes an edit set back
 * into them. Reading walks each file the editor takes. It merges every field and the ID3v2 lists
 * into one value that stays common while all files agree and turns mixed when they differ. Writing
 * runs per file inside one undo group: the ID3v2 lists first, then the fields in sorted order with
 * the three lyrics parts written together, then the pictures. A one-file ID3v2 apply in mixed mode
 * ends by copying ID3v2 into ID3v1.
 */
#include "formatedit.h"

#include "tags/audiofile.h"

#include <QFileInfo>

namespace editors {

namespace {

// Folds one file's rows into the shown list. The first file makes the list common; a later file
// with other rows makes it mixed and empties it. A mixed list stays mixed whatever follows.
template <class Row> void mergeList(ListValue<Row>& shown, const QList<Row>& rows) {
    if (shown.state == ValueState::Unheld)
        shown = {ValueState::Common, rows};
    else if (shown.state == ValueState::Common && shown.rows != rows)
        shown = {ValueState::Mixed, {}};
}

// Follows the same rule as mergeList, for the single reverb value; a mixed reverb is reset to its
// default so no file's values linger.
void mergeReverb(EditorValues& values, const Reverb& reverb) {
    if (values.reverbState == ValueState::Unheld) {
        values.reverbState = ValueState::Common;
        values.reverb = reverb;
    } else if (values.reverbState == ValueState::Common && values.reverb != reverb) {
        values.reverbState = ValueState::Mixed;
        values.reverb = {};
    }
}

void gatherId3v2Extras(tags::TMP3& file, EditorValues& values, bool first) {
    tags::TID3v2& tag = file.ID3v2();
    mergeList(values.comments, userComments(file));
    mergeList(values.people, involvedPeople(tag));
    // A file without a reverb counts as the default Reverb, so it matches another file only when
    // that one holds default values too.
    mergeReverb(values, reverbOf(tag).value_or(Reverb{}));
    mergePictures(values.pictureState, values.pictures, pictureFrames(file));
    // The whole-tag values below are read only when first is set; otherwise the stored ones stay
    // as they are.
    if (!first)
        return;
    values.other = otherFrames(tag, editorFields(TagEditor::Id3v2));
    // Version and used size are zero when Ver2() is false.
    values.tagVersion = file.Ver2() ? tag.version : 0;
    values.tagUsed = file.Ver2() ? tag.usedSize : 0;
    // The stored size gets 10 added, so 4086 shows as 4096; a stored size of zero stays zero.
    values.tagSize = tag.storedSize > 0 ? tag.storedSize + 10 : 0;
}

void gatherFile(TagEditor editor, tags::TMP3& file, EditorValues& values) {
    const QFileInfo info(file.FilePath());
    mergeValue(values.fileName, info.fileName());
    mergeValue(values.folder, info.path());
    const auto fields = editorFields(editor);
    for (size_t row = 0; row < fields.size(); ++row)
        mergeValue(values.fields[row], readEditorField(editor, file, fields[row]));
    if (editor == TagEditor::Id3v2)
        gatherId3v2Extras(file, values, values.files == 0);
}

void applyId3v2Lists(tags::TMP3& file, const EditorEditSet& edits) {
    tags::TID3v2& tag = file.ID3v2();
    if (edits.comments)
        replaceUserComments(file, *edits.comments);
    for (const UserComment& comment : edits.addedComments)
        addUserComment(tag, comment);
    if (edits.people || !edits.addedPeople.isEmpty()) {
        // Added people are appended to the edited list, or to the tag's present list when the list
        // itself was not edited; the result is written whole.
        QList<InvolvedPerson> people = edits.people.value_or(involvedPeople(tag));
        people += edits.addedPeople;
        setInvolvedPeople(tag, people);
    }
    if (edits.reverb)
        setReverb(tag, *edits.reverb);
}

void applyFields(TagEditor editor, tags::TMP3& file, const EditorEditSet& edits) {
    const auto fields = editorFields(editor);
    // Table order, the track first: in ID3v1 it decides how long the comment may be.
    QList<int> rows = edits.fields.keys();
    // Sorts track rows before all others, then by ascending row. In the ID3v1 table, rows {3, 5,
    // 0} become 5, 0, 3, so the track is written before the comment (row 3), since writeV1Comment
    // reads the track to pick 28 or 30 characters.
    std::sort(rows.begin(), rows.end(), [&](int a, int b) {
        const bool aTrack = fields[size_t(a)].kind == FieldKind::Track;
        const bool bTrack = fields[size_t(b)].kind == FieldKind::Track;
        return aTrack != bTrack ? aTrack : a < b;
    });
    LyricsEdit lyrics;
    for (int row : rows) {
        const CommonField& field = fields[size_t(row)];
        const QString value = storedFieldValue(file, field, edits.fields.value(row));
        // The three parts of the lyrics frame go in together, so none is lost to the order.
        if (editor == TagEditor::Id3v2 && field.kind == FieldKind::LyricsLang)
            lyrics.language = value;
        else if (editor == TagEditor::Id3v2 && field.kind == FieldKind::LyricsDesc)
            lyrics.description = value;
        else if (editor == TagEditor::Id3v2 && field.kind == FieldKind::Lyrics)
            lyrics.text = value;
        else
            writeEditorField(editor, file, field, value);
    }
    // The lyrics frame is touched only when at least one of its three parts was edited.
    if (lyrics.language || lyrics.description || lyrics.text)
        writeLyrics(file, lyrics);
}

} // namespace

EditorValues gatherEditorValues(TagEditor editor, const QList<library::FileHandle>& files,
                                const operations::CommandProgress& progress) {
    EditorValues values;
    // Sized before gathering so that mergeValue can fill each row by index.
    values.fields.resize(editorFields(editor).size());
    values.files = gatherEach(
        files, [editor](const tags::TMP3& file) { return editorTakes(editor, file); },
        [&](tags::TMP3& file) { gatherFile(editor, file, values); }, progress, values.stopped);
    return values;
}

bool EditorEditSet::isEmpty() const {
    return fields.isEmpty() && !comments && addedComments.isEmpty() && !people &&
           addedPeople.isEmpty() && !reverb && pictures.isEmpty();
}

bool EditorEditSet::setField(TagEditor editor, const QString& key, const QString& value) {
    const int row = editorFieldIndex(editor, key);
    if (row < 0)
        return false;
    // insert replaces an earlier value for the same row, so for a key the last call wins.
    fields.insert(row, value);
    return true;
}

tags::Status applyEditorEdits(TagEditor editor, tags::TMP3& file, const EditorEditSet& edits) {
    // A file of another kind is skipped and returns the same empty status as a success.
    if (!editorTakes(editor, file))
        return {};
    file.ensureSynchronised();
    // The user-comment list goes first: the comment box wins over its row in the list.
    if (editor == TagEditor::Id3v2)
        applyId3v2Lists(file, edits);
    applyFields(editor, file, edits);
    if (editor == TagEditor::Id3v2) {
        applyPictureEdits(file, edits.pictures);
        // An empty edit set does not flag the tag as modified here.
        if (!edits.isEmpty())
            file.ID3v2().modified = true;
    }
    return {};
}

tags::Status applySingleEdit(TagEditor editor, tags::TMP3& file, const EditorEditSet& edits) {
    const tags::Status status = applyEditorEdits(editor, file, edits);
    // The copy runs only after a successful ID3v2 edit of an MPEG file in mixed tag mode.
    if (status.ok() && editor == TagEditor::Id3v2 && editorTakes(editor, file) &&
        file.options().tagMode == tags::TagOptions::Mixed)
        file.CopyID3v2ToID3v1();
    return status;
}

QString massGroupName(TagEditor editor) {
    switch (editor) {
    case TagEditor::Id3v1:
        return QStringLiteral("MassSet1");
    case TagEditor::Id3v2:
        return QStringLiteral("MassSet2");
    case TagEditor::Ogg:
        return QStringLiteral("MassSetOgg");
    case TagEditor::Wma:
        return QStringLiteral("MassSetWma");
    }
    // Reached only for a value outside the four editors, giving an empty group name.
    return {};
}

QString singleGroupName(TagEditor editor) {
    switch (editor) {
    case TagEditor::Id3v1:
        return QStringLiteral("EditID3v1");
    case TagEditor::Id3v2:
        return QStringLiteral("ID3v2Edit");
    case TagEditor::Ogg:
        return QStringLiteral("EditOgg");
    case TagEditor::Wma:
        return QStringLiteral("EditWma");
    }
    return {};
}

operations::CommandReport applyEditorEdits(operations::TUndoList& undo, TagEditor editor,
                                           const QList<library::FileHandle>& files,
                                           const EditorEditSet& edits,
                                           const operations::CommandProgress& progress) {
    // All files go through one runPerFile call, so the whole apply forms one undo group named
    // after the editor.
    return operations::runPerFile(
        undo, massGroupName(editor), files,
        [&](tags::TMP3& file) { return applyEditorEdits(editor, file, edits); }, progress);
}

operations::CommandReport applyEditorEditsToOne(operations::TUndoList& undo, TagEditor editor,
                                                const library::FileHandle& file,
                                                const EditorEditSet& edits) {
    return operations::runPerFile(undo, singleGroupName(editor), {file}, [&](tags::TMP3& one) {
        return applySingleEdit(editor, one, edits);
    });
}

} // namespace editors
