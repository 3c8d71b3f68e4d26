#pragma once

#include "commonedit.h"
#include "formatfields.h"
#include "id3v2lists.h"

namespace editors {

/// A list the ID3v2 editor shows over the edited files: common while every file has the
/// same rows.
template <class Row> struct ListValue {
    ValueState state = ValueState::Unheld;
    QList<Row> rows;
};

/// The values one format editor opens with.
struct EditorValues {
    std::vector<FieldValue> fields; ///< one per row of editorFields()
    FieldValue fileName, folder;    ///< mixed when the files differ
    // The ID3v2 editor's lists; the others leave them unheld.
    ListValue<UserComment> comments;
    ListValue<InvolvedPerson> people;
    ValueState reverbState = ValueState::Unheld;
    Reverb reverb{};
    ValueState pictureState = ValueState::Unheld;
    QList<tags::TID3Frame> pictures;
    // Of the first file (the one-file editor shows them).
    QList<OtherFrame> other;
    qint64 tagUsed = 0, tagSize = 0;
    int tagVersion = 0;

    int files = 0;        ///< files gathered (those of other kinds are passed over)
    bool stopped = false; ///< the progress callback ended the run: show nothing
};

/// Reads the values of the files of the editor's kind among `files` and compares them.
EditorValues gatherEditorValues(TagEditor editor, const QList<library::FileHandle>& files,
                                const operations::CommandProgress& progress = {});

/// What the user edited in a format editor; nothing else is written.
struct EditorEditSet {
    QHash<int, QString> fields; ///< row of editorFields() -> value ("" removes)
    /// A common user-comment list as edited: replaces the comments the list showed.
    std::optional<QList<UserComment>> comments;
    /// Rows added to a mixed list: each replaces a comment of its description and language.
    QList<UserComment> addedComments;
    std::optional<QList<InvolvedPerson>> people; ///< a common list as edited, written whole
    QList<InvolvedPerson> addedPeople;           ///< rows added to a mixed list
    std::optional<Reverb> reverb;
    /// The picture part (pictures, addedPictures) of the common editor's edit set.
    CommonEditSet pictures;

    bool isEmpty() const;
    /// Sets a field by its key; false for a key the editor lacks.
    bool setField(TagEditor editor, const QString& key, const QString& value);
};

/// Applies the edits to one file of the editor's kind; other files are left alone.
tags::Status applyEditorEdits(TagEditor editor, tags::TMP3& file, const EditorEditSet& edits);

/// The undo group of an editor's apply to many files ("MassSet1", "MassSet2", "MassSetOgg",
/// "MassSetWma").
QString massGroupName(TagEditor editor);
/// The undo group of an editor's apply to the one file it shows ("EditID3v1", "ID3v2Edit",
/// "EditOgg", "EditWma").
QString singleGroupName(TagEditor editor);

/// Applies the edits to the one file the editor shows: in mixed mode an ID3v2 edit then
/// refreshes the file's ID3v1 tag from its ID3v2 tag, as the list shows both.
tags::Status applySingleEdit(TagEditor editor, tags::TMP3& file, const EditorEditSet& edits);

/// Applies the edits to every file of the editor's kind as one undoable command.
operations::CommandReport applyEditorEdits(operations::TUndoList& undo, TagEditor editor,
                                           const QList<library::FileHandle>& files,
                                           const EditorEditSet& edits,
                                           const operations::CommandProgress& progress = {});
/// applySingleEdit as an undo group of its own.
operations::CommandReport applyEditorEditsToOne(operations::TUndoList& undo, TagEditor editor,
                                                const library::FileHandle& file,
                                                const EditorEditSet& edits);

} // namespace editors
