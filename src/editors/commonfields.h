#pragma once

#include <QString>
#include <optional>
#include <span>

namespace tags {
class TMP3;
}

namespace editors {

/// The page of the common editor a field sits on.
enum class EditorPage { Identification, Advanced, Lyrics, Streaming };

/// How a field's value is read and written beyond plain text.
enum class FieldKind {
    Text,       ///< a frame, comment or attribute holding the text as it stands
    Track,      ///< Ogg and WMA store the leading number
    Genre,      ///< a genre name or free text
    Language,   ///< a three-letter code
    Comment,    ///< the file's comment (several lines)
    Lyrics,     ///< lyrics text (several lines)
    LyricsDesc, ///< description of the lyrics frame
    LyricsLang, ///< language of the lyrics frame
    MusicMatch, ///< an ID3v2 comment named "MusicMatch_" plus the rest of the key after "MM_"
};

/// The tag layout an edit reaches in one file.
enum class TagLayout { None, Id3v1, Id3v2, Vorbis, Wma };

/// One field of the common editor: where it lives in each format and how the dialog shows it.
struct CommonField {
    const char* key;     ///< the name scripts use: the ID3v2 part of the control name
    const char* label;   ///< the dialog's caption
    const char* frameId; ///< ID3v2 frame (or special name); "" when MPEG files lack it
    const char* vorbis;  ///< Vorbis comment property; "" when Ogg files lack it
    const char* wma;     ///< WMA identifier or property; "" when WMA files lack it
    int limit;           ///< longest text typing may give; 0 for none
    EditorPage page;
    FieldKind kind;
    /// The ID3v1 field the value also goes to (an ID3v1Block::Field, or kTrack/kGenre), -1 none.
    int v1Field;
};

/// Every field in dialog order.
std::span<const CommonField> commonFields();
/// The row of `key` (compared without regard to case); -1 when there is none.
int commonFieldIndex(const QString& key);
/// "_mp3_<frame>_ogg_<vorbis>_wma_<wma>", leaving out the formats that lack the field.
QString controlName(const CommonField& field);

/// What an edit reaches in `file` under its tag mode: nothing for WAV files, the ID3v1 block
/// in ID3v1-only mode, else the file's own format.
TagLayout tagLayout(tags::TMP3& file);
/// True when `layout` has a place for the field.
bool layoutHolds(TagLayout layout, const CommonField& field);
/// The field's value in the file (line breaks as "\n"); empty when absent.
QString readField(tags::TMP3& file, const CommonField& field);
/// Writes one field into the file; an empty value removes it where the format can.
void writeField(tags::TMP3& file, const CommonField& field, const QString& value);

/// An MPEG file's ID3v2 value of a field, whatever the tag mode.
QString readId3v2Field(tags::TMP3& file, const CommonField& field);
/// Writes one field into the ID3v2 tag alone; an empty value removes it.
void writeId3v2Field(tags::TMP3& file, const CommonField& field, const QString& value);

/// An edit of the lyrics frame the editor shows (the first USLT): the parts not given keep
/// the frame's own.
struct LyricsEdit {
    std::optional<QString> language, description, text;
};
/// Replaces the shown lyrics frame of an MPEG file; with no description and no text left
/// the frame goes.
void writeLyrics(tags::TMP3& file, const LyricsEdit& edit);
/// Fills the file's ID3v1 block from its ID3v2 values (before mixed mode creates the block).
void seedId3v1FromId3v2(tags::TMP3& file);

} // namespace editors
