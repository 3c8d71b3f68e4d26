#pragma once

#include "library/cachesync.h"
#include "operations/filecommand.h"
#include "tags/id3frame.h"

#include <QHash>
#include <QList>
#include <functional>
#include <optional>
#include <vector>

namespace editors {

struct CommonField;

/// What the editor shows for a field or for the picture list over the edited files.
enum class ValueState {
    Unheld, ///< no edited file's format has a place for it: shown disabled
    Common, ///< every file holding it has the same value
    Mixed,  ///< the files differ: shown empty with the mixed mark, written only when edited
};

struct FieldValue {
    ValueState state = ValueState::Unheld;
    QString value;
};

/// Takes one more file's value into what the editor shows: the first value is common, a
/// different later one makes the field mixed.
void mergeValue(FieldValue& shown, const QString& value);
/// The same for a picture list: common while every file has the same pictures.
void mergePictures(ValueState& state, QList<tags::TID3Frame>& shown,
                   const QList<tags::TID3Frame>& pictures);

/// The values the editor opens with, one per row of commonFields().
struct CommonValues {
    std::vector<FieldValue> fields;
    ValueState pictureState = ValueState::Unheld;
    QList<tags::TID3Frame> pictures; ///< the common picture frames (APIC)
    int files = 0;                   ///< files gathered (WAV files are skipped)
    bool stopped = false;            ///< the progress callback ended the run: show nothing
};

/// Walks `files` for an editor's gathering: each file `takes` accepts is read from disk if it
/// came from the cache and handed to `gather`, with progress after every file. Returns the
/// number gathered; `stopped` is set when the progress callback ended the walk early.
int gatherEach(const QList<library::FileHandle>& files,
               const std::function<bool(const tags::TMP3&)>& takes,
               const std::function<void(tags::TMP3&)>& gather,
               const operations::CommandProgress& progress, bool& stopped);

/// Reads the values of `files` and compares them: a field is common while every file whose
/// format holds it has the same text. Cached files are read here. WAV files take no part.
/// With `versionValues` (the list's common mode) an MPEG file's artist, title, album, year
/// and track are read as the list shows them: from the tag version the file works on, else
/// from the other one.
CommonValues gatherCommonValues(const QList<library::FileHandle>& files,
                                const operations::CommandProgress& progress = {},
                                bool versionValues = false);

/// The fields and pictures the user edited; nothing else is written.
struct CommonEditSet {
    QHash<int, QString> fields; ///< row of commonFields() -> value ("" removes)
    /// The whole picture list as edited (a common list); replaces every picture.
    std::optional<QList<tags::TID3Frame>> pictures;
    /// Pictures added to each file's own list (a mixed list, or a script's add).
    QList<tags::TID3Frame> addedPictures;
    /// An added picture first removes the file's pictures of its type.
    bool replaceSameType = true;

    bool isEmpty() const { return fields.isEmpty() && !pictures && addedPictures.isEmpty(); }
    /// Sets a field by its key; false for an unknown key.
    bool setField(const QString& key, const QString& value);
};

/// The length field's text that stands for each file's own play time.
inline constexpr char kAutoLength[] = "Auto";

/// Applies the edits to one file. Fields its format does not hold are passed over. In mixed
/// mode an ID3v1 tag created by the edit takes the file's own values for untouched fields,
/// and an ID3v2 tag created on a file that had only ID3v1 starts from that tag.
tags::Status applyCommonEdits(tags::TMP3& file, const CommonEditSet& edits);

/// The value as stored in this file: trimmed unless it has several lines, a length of
/// kAutoLength as the file's play time.
QString storedFieldValue(tags::TMP3& file, const CommonField& field, const QString& value);

/// Applies the picture part of an edit set to an MPEG file's ID3v2 tag.
void applyPictureEdits(tags::TMP3& file, const CommonEditSet& edits);

/// The undo group of an apply.
inline constexpr char kMassCommonSet[] = "MassCommonSet";

/// Applies the edits to every file as one undoable command.
operations::CommandReport applyCommonEdits(operations::TUndoList& undo,
                                           const QList<library::FileHandle>& files,
                                           const CommonEditSet& edits,
                                           const operations::CommandProgress& progress = {});

/// Whether the file can hold pictures through the editors (MPEG files with ID3v2).
bool holdsPictures(tags::TMP3& file);
/// The file's picture frames, in tag order.
QList<tags::TID3Frame> pictureFrames(tags::TMP3& file);

} // namespace editors
