/*
 * Gathers what the common editor shows over many files and writes its edits back. Gathering walks
 * the files through gatherEach and merges each file's text for every commonFields() row into one
 * FieldValue: Unheld, then Common, then Mixed at the first differing value. Picture frames are
 * merged the same way. Applying prepares both ID3 tags in mixed mode, writes fields through
 * writeField, collects the three lyrics parts into one writeLyrics call, and then applies the
 * picture edits to the ID3v2 tag. The list form runs the single-file apply as one undoable
 * command.
 */
#include "commonedit.h"

#include "commonfields.h"

#include "tags/audiofile.h"
#include "tags/id3picture.h"

namespace editors {

namespace {

// True when every frame of `a` has a frame in `b` with the same body. mergePictures checks both
// directions, so order does not matter and counts are not compared; for example, [X, X] and [X]
// compare equal.
bool containsEvery(const QList<tags::TID3Frame>& a, const QList<tags::TID3Frame>& b) {
    for (const tags::TID3Frame& frame : a) {
        const bool found = std::any_of(b.begin(), b.end(), [&](const tags::TID3Frame& other) {
            return tags::SameBody(other, frame);
        });
        if (!found)
            return false;
    }
    return true;
}

/// The fields the list's common mode shows through the version-selected readers.
const std::pair<const char*, tags::Field> kVersionSelected[] = {
    {"TPE1", tags::Field::Artist}, {"TIT2", tags::Field::Title}, {"TALB", tags::Field::Album},
    {"TYER", tags::Field::Year},   {"TRCK", tags::Field::Track},
};

// For the five keys in kVersionSelected, an MPEG file's value comes from FallbackText rather than
// readField. Track text that does not convert to a positive integer shows as empty: "0" gives "",
// and "7" gives "7".
QString shownValue(tags::TMP3& file, const CommonField& field, bool versionValues) {
    if (versionValues && file.MP3())
        for (const auto& [key, tagField] : kVersionSelected)
            if (QByteArrayView(field.key) == key) {
                if (tagField != tags::Field::Track)
                    return file.FallbackText(tagField);
                const int track = file.FallbackText(tagField).toInt();
                return track < 1 ? QString() : QString::number(track);
            }
    return readField(file, field);
}

void gatherFile(tags::TMP3& file, CommonValues& values, bool versionValues) {
    // Only rows the file's layout holds are merged, so a row stays Unheld until some file has a
    // place for it.
    const TagLayout layout = tagLayout(file);
    const auto fields = commonFields();
    for (size_t row = 0; row < fields.size(); ++row)
        if (layoutHolds(layout, fields[row]))
            mergeValue(values.fields[row], shownValue(file, fields[row], versionValues));
    if (holdsPictures(file))
        mergePictures(values.pictureState, values.pictures, pictureFrames(file));
}

/// In mixed mode the edit reaches both ID3 tags: a tag it brings into being starts from the
/// file's other tag, so untouched fields keep the values the file showed.
void prepareMixedTags(tags::TMP3& file, const CommonEditSet& edits) {
    const auto fields = commonFields();
    // ID3v1 counts as touched only when an edited row has an ID3v1 slot. Any field or picture edit
    // counts as touching ID3v2. Copying or seeding happens before the writes, so the written
    // fields then override the copied ones.
    const bool touchesV1 = std::any_of(edits.fields.keyBegin(), edits.fields.keyEnd(),
                                       [&](int row) { return fields[row].v1Field >= 0; });
    const bool touchesV2 =
        !edits.fields.isEmpty() || edits.pictures || !edits.addedPictures.isEmpty();
    if (touchesV2 && !file.Ver2() && file.Tag())
        file.CopyID3v1ToID3v2();
    if (touchesV1 && !file.Tag())
        seedId3v1FromId3v2(file);
}

void addPicture(tags::TID3v2& tag, const tags::TID3Frame& picture) {
    // The copy shares the picture bytes: a cover added to many files is held once.
    tag.AddFrame("APIC") = picture;
}

void deletePicturesOfType(tags::TID3v2& tag, int type) {
    // Walks backwards so that deleting a frame does not shift the indices still to be visited.
    for (int i = tag.frameCount() - 1; i >= 0; --i) {
        const tags::TID3Frame& frame = tag.frame(i);
        if (frame.id == "APIC" && tags::PictureType(frame) == type)
            tag.deleteFrame(&frame);
    }
}

bool isSingleLine(FieldKind kind) {
    return kind != FieldKind::Comment && kind != FieldKind::Lyrics;
}

} // namespace

// Example: TLEN set to "Auto" on a stream whose TimeLength is 215 is stored as "215000". Comment
// and lyrics keep their surrounding spaces and line breaks; every other kind is trimmed.
QString storedFieldValue(tags::TMP3& file, const CommonField& field, const QString& value) {
    if (QByteArrayView(field.key) == "TLEN" && value == QLatin1String(kAutoLength))
        return QString::number(qint64(file.stream().TimeLength) * 1000);
    return isSingleLine(field.kind) ? value.trimmed() : value;
}

// Mixed is final: later values never bring it back to Common. Example: the values "A", "A", "B"
// give Common "A", Common "A", then Mixed with an empty value.
void mergeValue(FieldValue& shown, const QString& value) {
    if (shown.state == ValueState::Unheld)
        shown = {ValueState::Common, value};
    else if (shown.state == ValueState::Common && shown.value != value)
        shown = {ValueState::Mixed, QString()};
}

// Same rule as mergeValue for a picture list: the first file's frames become the shown list, and
// any file whose list differs (checked both ways with containsEvery) makes it Mixed and empties
// it.
void mergePictures(ValueState& state, QList<tags::TID3Frame>& shown,
                   const QList<tags::TID3Frame>& pictures) {
    if (state == ValueState::Unheld) {
        state = ValueState::Common;
        shown = pictures;
    } else if (state == ValueState::Common &&
               !(containsEvery(shown, pictures) && containsEvery(pictures, shown))) {
        state = ValueState::Mixed;
        shown.clear();
    }
}

void applyPictureEdits(tags::TMP3& file, const CommonEditSet& edits) {
    tags::TID3v2& tag = file.ID3v2();
    // A common list first removes every APIC frame, then adds the edited ones. Added pictures come
    // after, and with replaceSameType each one first drops the file's pictures of its type,
    // including any just placed from edits.pictures. modified is set only when something was
    // written.
    if (edits.pictures) {
        tag.DeleteFrames("APIC");
        for (const tags::TID3Frame& picture : *edits.pictures)
            addPicture(tag, picture);
        tag.modified = true;
    }
    for (const tags::TID3Frame& picture : edits.addedPictures) {
        if (edits.replaceSameType)
            deletePicturesOfType(tag, tags::PictureType(picture));
        addPicture(tag, picture);
        tag.modified = true;
    }
}

// Progress is reported after every file, skipped ones included, with `done` counting all of them.
// A false answer stops the walk only while files remain, so refusing on the last file does not set
// `stopped`. Null handles and files `takes` refuses count toward `done` but not toward the result.
int gatherEach(const QList<library::FileHandle>& files,
               const std::function<bool(const tags::TMP3&)>& takes,
               const std::function<void(tags::TMP3&)>& gather,
               const operations::CommandProgress& progress, bool& stopped) {
    int gathered = 0;
    const int total = int(files.size());
    for (int done = 0; done < total;) {
        const library::FileHandle& file = files[done];
        if (file && takes(*file)) {
            file->ensureSynchronised();
            gather(*file);
            ++gathered;
        }
        ++done;
        if (progress && !progress(done, total) && done < total) {
            stopped = true;
            break;
        }
    }
    return gathered;
}

CommonValues gatherCommonValues(const QList<library::FileHandle>& files,
                                const operations::CommandProgress& progress, bool versionValues) {
    CommonValues values;
    // The fields are sized to the table before gathering, so gatherFile can index them by row.
    values.fields.resize(commonFields().size());
    values.files = gatherEach(
        files, [](const tags::TMP3& file) { return !file.WAV(); },
        [&](tags::TMP3& file) { gatherFile(file, values, versionValues); }, progress,
        values.stopped);
    return values;
}

bool CommonEditSet::setField(const QString& key, const QString& value) {
    // Unknown keys are refused. A repeated key replaces the earlier value in the hash.
    const int row = commonFieldIndex(key);
    if (row < 0)
        return false;
    fields.insert(row, value);
    return true;
}

tags::Status applyCommonEdits(tags::TMP3& file, const CommonEditSet& edits) {
    // The file is synchronised first, so the layout and writes act on its current tags. Every path
    // returns an empty status; a file with layout None is left as it is.
    file.ensureSynchronised();
    const TagLayout layout = tagLayout(file);
    if (layout == TagLayout::None)
        return {};
    if (layout == TagLayout::Id3v2 && file.options().tagMode == tags::TagOptions::Mixed)
        prepareMixedTags(file, edits);
    const auto fields = commonFields();
    LyricsEdit lyrics;
    for (auto it = edits.fields.cbegin(); it != edits.fields.cend(); ++it) {
        const CommonField& field = fields[it.key()];
        const QString value = storedFieldValue(file, field, it.value());
        // The three parts of the lyrics frame go in together, so none is lost to the order.
        if (layout == TagLayout::Id3v2 && field.kind == FieldKind::LyricsLang)
            lyrics.language = value;
        else if (layout == TagLayout::Id3v2 && field.kind == FieldKind::LyricsDesc)
            lyrics.description = value;
        else if (layout == TagLayout::Id3v2 && field.kind == FieldKind::Lyrics)
            lyrics.text = value;
        else
            writeField(file, field, value);
    }
    // writeLyrics receives only the parts that were edited and keeps the frame's other parts.
    // Pictures are applied only in the ID3v2 layout, which holdsPictures also requires.
    if (lyrics.language || lyrics.description || lyrics.text)
        writeLyrics(file, lyrics);
    if (layout == TagLayout::Id3v2)
        applyPictureEdits(file, edits);
    return {};
}

operations::CommandReport applyCommonEdits(operations::TUndoList& undo,
                                           const QList<library::FileHandle>& files,
                                           const CommonEditSet& edits,
                                           const operations::CommandProgress& progress) {
    // Each file goes through the single-file applyCommonEdits above under the kMassCommonSet undo
    // group.
    return operations::runPerFile(
        undo, QLatin1String(kMassCommonSet), files,
        [&edits](tags::TMP3& file) { return applyCommonEdits(file, edits); }, progress);
}

bool holdsPictures(tags::TMP3& file) {
    // True in the ID3v2 layout, that is, an MPEG file in any tag mode except ID3v1Only.
    return tagLayout(file) == TagLayout::Id3v2;
}

QList<tags::TID3Frame> pictureFrames(tags::TMP3& file) {
    QList<tags::TID3Frame> pictures;
    tags::TID3v2& tag = file.ID3v2();
    for (int i = 0; i < tag.frameCount(); ++i)
        if (tag.frame(i).id == "APIC")
            pictures << tag.frame(i);
    return pictures;
}

} // namespace editors
