/*
 * Holds the field tables of the four format editors and routes the reads and writes of their
 * fields to each format's code. Each table row gives its key, caption, place in each format,
 * typing limit, page and kind. editorFields, editorFieldIndex and fieldChoices serve the rows to
 * the dialogs and the command line. readEditorField and writeEditorField switch on the editor:
 * ID3v1 rows work byte by byte on the file's ID3v1 block, MusicMatch rows on COMM frames found by
 * their description, and the rest go to the common readers and writers. In ID3v1 the comment and
 * the track share bytes, so a comment write reads the current track first.
 */
#include "formatfields.h"

#include "tags/audiofile.h"
#include "tags/genres.h"

namespace editors {

namespace {

using P = EditorPage;
using K = FieldKind;
using V1 = tags::ID3v1Block;
// Marks a row with no ID3v1 place; every row outside the ID3v1 table carries it.
constexpr int kNoV1 = -1;

// One table per editor; the dialogs are built from them and the command line names fields by
// their keys. Keep the order: it is the order the dialog and the command line show.

const CommonField kId3v1Fields[] = {
    {"Title", "Title:", "", "", "", 30, P::Identification, K::Text, V1::Title},
    {"Artist", "Artist:", "", "", "", 30, P::Identification, K::Text, V1::Artist},
    {"Album", "Album:", "", "", "", 30, P::Identification, K::Text, V1::Album},
    {"Comment", "Comment:", "", "", "", 28, P::Identification, K::Text, V1::Comment},
    {"Year", "Year:", "", "", "", 4, P::Identification, K::Text, V1::Year},
    {"Track", "Track:", "", "", "", 2, P::Identification, K::Track, V1::kTrack},
    {"Genre", "Genre:", "", "", "", 0, P::Identification, K::Genre, V1::kGenre},
};

// Builds an Ogg row whose key is the property prefixed with "t_" and whose Vorbis slot holds the
// property itself. For example, OGG("Title", ...) gives the key "t_Title" and the property
// "Title", with no MPEG or WMA place. The TrackString row is written out because its key has no
// prefix.
#define OGG(name, label, limit, page, kind)                                                        \
    { "t_" name, label, "", name, "", limit, page, kind, kNoV1 }
// TrackString is the only Track-kind row, so applyFields writes it before the others; Comment and
// Lyrics are the multi-line rows.
const CommonField kOggFields[] = {
    OGG("Title", "Songname:", 0, P::Identification, K::Text),
    OGG("Artist", "Lead artist:", 0, P::Identification, K::Text),
    OGG("Album", "Album:", 0, P::Identification, K::Text),
    OGG("Year", "Year:", 4, P::Identification, K::Text),
    {"TrackString", "Track:", "", "TrackString", "", 0, P::Identification, K::Track, kNoV1},
    OGG("BPM", "B&PM:", 0, P::Identification, K::Text),
    OGG("Genre", "Genre:", 0, P::Identification, K::Genre),
    OGG("Comment", "Comment:", 0, P::Identification, K::Comment),
    OGG("SubTitle", "Subtitle:", 0, P::Identification, K::Text),
    OGG("Content", "Content:", 0, P::Identification, K::Text),
    OGG("Composer", "Composer:", 0, P::Identification, K::Text),
    OGG("Performer", "Conductor:", 0, P::Identification, K::Text),
    OGG("Band", "Band:", 0, P::Identification, K::Text),
    OGG("RemixedBy", "Remixed by:", 0, P::Identification, K::Text),
    OGG("OriginalArtist", "Original performer:", 0, P::Identification, K::Text),
    OGG("OriginalAlbum", "Original album:", 0, P::Identification, K::Text),
    OGG("OriginalYear", "Original Year:", 4, P::Identification, K::Text),
    OGG("Organization", "Publisher:", 0, P::Identification, K::Text),
    OGG("Copyright", "Copyright:", 0, P::Identification, K::Text),
    OGG("Contact", "URL:", 0, P::Identification, K::Text),
    OGG("ISRC", "ISRC:", 0, P::Identification, K::Text),
    OGG("Lyrics", "Lyrics:", 0, P::Lyrics, K::Lyrics),
    OGG("OriginalLyricist", "Original lyricist:", 0, P::Lyrics, K::Text),
};
#undef OGG

// Builds a WMA row keyed by its own identifier. Rows written out in full (Track, Genre, Language,
// Mood) have a key that differs from what is stored. Mood is keyed "Mood" so that fieldChoices
// gives it the mood list.
#define WMA(name, label, limit, page, kind)                                                        \
    { name, label, "", "", name, limit, page, kind, kNoV1 }
// Only Year and Original Year (4) and Encoded time (10) carry typing limits; the rest have none.
const CommonField kWmaFields[] = {
    WMA("g_wszWMTitle", "Songname:", 0, P::Identification, K::Text),
    WMA("g_wszWMAlbumArtist", "Lead artist:", 0, P::Identification, K::Text),
    WMA("g_wszWMAuthor", "Band:", 0, P::Identification, K::Text),
    WMA("g_wszWMAlbumTitle", "Album:", 0, P::Identification, K::Text),
    WMA("g_wszWMYear", "Year:", 4, P::Identification, K::Text),
    {"Track", "Track:", "", "", "g_wszWMTrackNumber", 0, P::Identification, K::Track, kNoV1},
    WMA("g_wszWMBeatsPerMinute", "BPM:", 0, P::Identification, K::Text),
    {"Genre", "Genre:", "", "", "Genre", 0, P::Identification, K::Genre, kNoV1},
    WMA("g_wszWMDescription", "Comment:", 0, P::Identification, K::Comment),
    WMA("g_wszWMSubTitle", "Subtitle:", 0, P::Identification, K::Text),
    WMA("g_wszWMContentGroupDescription", "Content:", 0, P::Identification, K::Text),
    WMA("g_wszWMComposer", "Composer:", 0, P::Identification, K::Text),
    WMA("g_wszWMConductor", "Conductor:", 0, P::Identification, K::Text),
    WMA("g_wszWMModifiedBy", "Remixed by:", 0, P::Identification, K::Text),
    {"Language", "Language:", "", "", "Language", 0, P::Identification, K::Language, kNoV1},
    WMA("g_wszWMOriginalArtist", "Original performer:", 0, P::Identification, K::Text),
    WMA("g_wszWMOriginalAlbumTitle", "Original album:", 0, P::Identification, K::Text),
    WMA("g_wszWMOriginalReleaseYear", "Original Year:", 4, P::Identification, K::Text),
    WMA("g_wszWMPLaylistDelay", "Delay:", 0, P::Identification, K::Text),
    WMA("g_wszWMInitialKey", "Key:", 0, P::Identification, K::Text),
    WMA("g_wszWMPartOfSet", "Set:", 0, P::Identification, K::Text),
    WMA("g_wszWMAuthorURL", "Author URL:", 0, P::Identification, K::Text),
    {"Mood", "Mood:", "", "", "g_wszWMMood", 0, P::Advanced, K::Text, kNoV1},
    WMA("g_wszWMOriginalFilename", "Original filename:", 0, P::Advanced, K::Text),
    WMA("g_wszWMAudioFileURL", "Audio file URL:", 0, P::Advanced, K::Text),
    WMA("g_wszWMAudioSourceURL", "Audio source URL:", 0, P::Advanced, K::Text),
    WMA("g_wszWMISRC", "ISRC:", 0, P::Advanced, K::Text),
    WMA("g_wszWMPublisher", "Publisher:", 0, P::Advanced, K::Text),
    WMA("g_wszWMCopyright", "Copyright:", 0, P::Advanced, K::Text),
    WMA("g_wszWMCopyrightURL", "URL Copyright:", 0, P::Advanced, K::Text),
    WMA("g_wszWMRadioStationName", "Station name:", 0, P::Advanced, K::Text),
    WMA("g_wszWMRadioStationOwner", "Station owner:", 0, P::Advanced, K::Text),
    WMA("g_wszWMEncodedBy", "Encoded by:", 0, P::Advanced, K::Text),
    WMA("g_wszWMEncodingSettings", "Encoding params:", 0, P::Advanced, K::Text),
    WMA("g_wszWMEncodingTime", "Encoded time:", 10, P::Advanced, K::Text),
    WMA("g_wszWMLyrics", "Lyrics:", 0, P::Lyrics, K::Lyrics),
    WMA("g_wszWMWriter", "Writer:", 0, P::Lyrics, K::Text),
    WMA("g_wszWMOriginalLyricist", "Original lyricist:", 0, P::Lyrics, K::Text),
};
#undef WMA

// Builds an ID3v2 text row whose key and frame slot are both the frame ID. The rows written out in
// full hold a special name in the frame slot or a kind other than Text; Language is keyed apart
// from its TLAN frame.
#define V2(id, label, page)                                                                        \
    { id, label, id, "", "", 0, page, K::Text, kNoV1 }
// LyricsLang, LyricsDesc and USLT are the three parts that applyFields gathers into one
// writeLyrics call. The MM_ rows carry the comment description their MusicMatch box reads and
// writes.
const CommonField kId3v2Fields[] = {
    V2("TIT1", "Content:", P::Identification),
    V2("TIT2", "Title:", P::Identification),
    V2("TIT3", "Subtitle:", P::Identification),
    V2("TPE1", "Lead artist:", P::Identification),
    V2("TPE2", "Band:", P::Identification),
    V2("TPE3", "Conductor:", P::Identification),
    V2("TPE4", "Remixed by:", P::Identification),
    V2("TALB", "Album:", P::Identification),
    V2("TCOM", "Composer:", P::Identification),
    V2("TOPE", "Original performer:", P::Identification),
    V2("TYER", "Year:", P::Identification),
    V2("TRCK", "Track:", P::Identification),
    V2("TBPM", "BPM:", P::Identification),
    V2("TENC", "Encoded by:", P::Identification),
    V2("TDLY", "Delay:", P::Identification),
    V2("TPOS", "Set:", P::Identification),
    V2("TKEY", "Key:", P::Identification),
    V2("TLEN", "Length:", P::Identification),
    V2("TDAT", "Date:", P::Identification),
    V2("TMED", "Media type:", P::Identification),
    V2("TFLT", "File type:", P::Identification),
    {"MainGenre", "Genre:", "MainGenre", "", "", 0, P::Identification, K::Genre, kNoV1},
    {"Language", "Language:", "TLAN", "", "", 0, P::Identification, K::Language, kNoV1},
    {"Comment", "Comment:", "Comment", "", "", 0, P::Identification, K::Comment, kNoV1},
    V2("TCOP", "Copyright:", P::Advanced),
    V2("TPUB", "Publisher:", P::Advanced),
    V2("TOWN", "Licence:", P::Advanced),
    V2("WPUB", "URL Publisher:", P::Advanced),
    V2("WXXX", "URL:", P::Advanced),
    {"MM_Tempo", "Tempo:", "MusicMatch_Tempo", "", "", 0, P::Advanced, K::MusicMatch, kNoV1},
    {"MM_Mood", "Mood:", "MusicMatch_Mood", "", "", 0, P::Advanced, K::MusicMatch, kNoV1},
    {"MM_Situation", "Situation:", "MusicMatch_Situation", "", "", 0, P::Advanced, K::MusicMatch,
     kNoV1},
    {"MM_Preference", "Preference:", "MusicMatch_Preference", "", "", 0, P::Advanced, K::MusicMatch,
     kNoV1},
    V2("TEXT", "Writer:", P::Lyrics),
    {"LyricsLang", "Language:", "LyricsLang", "", "", 0, P::Lyrics, K::LyricsLang, kNoV1},
    {"LyricsDesc", "Description:", "LyricsDesc", "", "", 0, P::Lyrics, K::LyricsDesc, kNoV1},
    {"USLT", "Lyrics:", "USLT", "", "", 0, P::Lyrics, K::Lyrics, kNoV1},
    V2("TRSN", "Station name:", P::Streaming),
    V2("TRSO", "Station owner:", P::Streaming),
    V2("TSSE", "Encoding settings:", P::Streaming),
    V2("WORS", "Station URL:", P::Streaming),
    V2("PCNT", "Play count:", P::Streaming),
};
#undef V2

// These are the choice lists for the MusicMatch boxes and the WMA mood row, in the order
// fieldChoices returns them.
const char* const kTempos[] = {"Fast", "Moderate", "None", "Pretty fast", "Pretty slow", "Slow"};
const char* const kMoods[] = {"Comatose", "Mellow", "Morose", "None", "Tranquil", "Upbeat", "Wild"};
const char* const kSituations[] = {"Any",  "Background", "Dance", "Dinner",   "Drunken Brawl",
                                   "None", "Party",      "Rave",  "Romantic", "Seasonal"};
const char* const kPreferences[] = {"Bad taste", "Excellent", "Fair",     "Good",
                                    "None",      "Poor",      "Very good"};

// Turns a fixed array of Latin-1 texts into a QStringList, keeping their order.
template <size_t N> QStringList listOf(const char* const (&texts)[N]) {
    QStringList list;
    for (const char* text : texts)
        list << QString::fromLatin1(text);
    return list;
}

// --- ID3v1 ---

/// An ID3v1.0 block (byte 125 not zero) keeps a 30-character comment in bytes 97-126.
bool isId3v10(const V1& block) {
    // Any nonzero marker counts as ID3v1.0; a zero marker reads as ID3v1.1, where the track byte
    // follows it.
    return block.byteAt(V1::kTrackMarker) != 0;
}

QString readV1Comment(const V1& block) {
    // An ID3v1.0 block reads all 30 comment bytes because no track takes the last ones; otherwise
    // the comment takes the block's own comment length.
    const int length = isId3v10(block) ? 30 : V1::length(V1::Comment);
    QByteArray bytes = block.bytes().mid(V1::Comment, length);
    // The text ends at the first NUL, which drops the zero padding, and surrounding spaces are
    // trimmed.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes).trimmed();
}

QString readV1(tags::TMP3& file, const CommonField& field) {
    // With no ID3v1 tag every field reads as empty.
    if (!file.Tag())
        return {};
    const V1& block = file.id3v1();
    switch (field.v1Field) {
    case V1::kTrack:
        // Track 0 means no track and shows as empty.
        return block.track() > 0 ? QString::number(block.track()) : QString();
    case V1::kGenre:
        return tags::GenreNames::NameOf(block.genre());
    case V1::Comment:
        return readV1Comment(block);
    default:
        return block.read(V1::Field(field.v1Field));
    }
}

/// A written comment replaces the whole old one: 28 characters beside a track, else 30.
void writeV1Comment(V1& block, const QString& text) {
    const int track = block.track();
    // For example, with track 7 a 35-character text keeps its first 28 characters; with no track
    // it keeps 30.
    const QByteArray latin = text.toLatin1().left(track > 0 ? 28 : 30);
    // The marker and track bytes are zeroed and all 30 comment bytes rewritten with zero padding,
    // so no old comment text survives. The track is put back afterwards.
    block.setByteAt(V1::kTrackMarker, 0);
    block.setByteAt(V1::kTrack, 0);
    for (int i = 0; i < 30; ++i)
        block.setByteAt(V1::Comment + i, i < latin.size() ? quint8(latin[i]) : 0);
    if (track > 0)
        block.setTrackByte(track);
}

/// A written track makes the block ID3v1.1; clearing a track an ID3v1.0 block never had
/// leaves its comment whole.
void writeV1Track(V1& block, const QString& text) {
    // The leading number is clamped to 0..255, the range of one byte.
    const int track = qBound(0, tags::leadingNumber(text), 255);
    // For example, clearing the track of an ID3v1.0 block (marker nonzero) writes nothing, so the
    // last bytes of its 30-character comment stay; on an ID3v1.1 block the track byte becomes 0.
    if (track > 0 || !isId3v10(block))
        block.setTrackByte(track);
}

void writeV1(tags::TMP3& file, const CommonField& field, const QString& value) {
    V1& block = file.id3v1();
    // A file with no ID3v1 tag starts from a cleared block, so stale bytes never show up as
    // fields.
    if (!file.Tag())
        block.clear();
    switch (field.v1Field) {
    case V1::kTrack:
        writeV1Track(block, value);
        break;
    case V1::kGenre:
        // The genre is stored as the index that GenreNames gives for the name.
        block.setGenre(tags::GenreNames::IndexOf(value));
        break;
    case V1::Comment:
        writeV1Comment(block, value);
        break;
    default:
        block.write(V1::Field(field.v1Field), value);
        break;
    }
    // The file is marked as having an ID3v1 tag after every write, an empty value included.
    file.setTag(true);
}

// --- ID3v2 extras ---

/// The comment frame a MusicMatch box stands for, its description matched without regard
/// to case and whatever its language.
tags::TID3Frame* musicMatchFrame(tags::TID3v2& tag, const QString& description) {
    // Frames are scanned from the start and the first match is returned, so when several comments
    // match only the first is read or written.
    for (int i = 0; i < tag.frameCount(); ++i) {
        tags::TID3Frame& frame = tag.frame(i);
        // Opaque frames are passed over. Part 1 of the split text is matched because
        // writeMusicMatch puts the description there, after the language.
        if (frame.id == "COMM" && !frame.opaque &&
            tags::SplitTextForm(tags::GetFrameText(frame))
                    .value(1)
                    .compare(description, Qt::CaseInsensitive) == 0)
            return &frame;
    }
    return nullptr;
}

QString readMusicMatch(tags::TMP3& file, const CommonField& field) {
    tags::TID3Frame* frame = musicMatchFrame(file.ID3v2(), QLatin1String(field.frameId));
    // Part 2 is the value, after language and description; a missing frame reads as empty.
    return frame ? tags::SplitTextForm(tags::GetFrameText(*frame)).value(2) : QString();
}

void writeMusicMatch(tags::TMP3& file, const CommonField& field, const QString& value) {
    tags::TID3v2& tag = file.ID3v2();
    const QString description = QLatin1String(field.frameId);
    tags::TID3Frame* frame = musicMatchFrame(tag, description);
    // The tag is flagged modified even when no frame is removed or the value is unchanged.
    tag.modified = true;
    if (value.isEmpty()) {
        if (frame)
            tag.deleteFrame(frame);
        return;
    }
    // A new COMM frame is added only when no frame has that description.
    if (!frame)
        frame = &tag.AddFrame("COMM");
    // The text is stored as language, description and value joined by CRLF, with the language
    // always eng, replacing any other the frame had. For example, the value Mellow for
    // MusicMatch_Mood is stored as "eng\r\nMusicMatch_Mood\r\nMellow".
    tags::SetFrameText(*frame,
                       QStringLiteral("eng\r\n") + description + QStringLiteral("\r\n") + value);
}

} // namespace

std::span<const CommonField> editorFields(TagEditor editor) {
    switch (editor) {
    case TagEditor::Id3v1:
        return kId3v1Fields;
    case TagEditor::Id3v2:
        return kId3v2Fields;
    case TagEditor::Ogg:
        return kOggFields;
    case TagEditor::Wma:
        return kWmaFields;
    }
    // Reached only for a value outside the four editors, giving an empty span.
    return {};
}

int editorFieldIndex(TagEditor editor, const QString& key) {
    const auto fields = editorFields(editor);
    // Keys are compared without regard to case, so "T_TITLE" finds row 0 of the Ogg table.
    for (size_t i = 0; i < fields.size(); ++i)
        if (key.compare(QLatin1String(fields[i].key), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool editorTakes(TagEditor editor, const tags::TMP3& file) {
    switch (editor) {
    case TagEditor::Id3v1:
    case TagEditor::Id3v2:
        // Both ID3 editors take MPEG files; the Ogg and WMA editors take files of their own kind.
        return file.MP3();
    case TagEditor::Ogg:
        return file.OGG();
    case TagEditor::Wma:
        return file.WMA();
    }
    return false;
}

QStringList fieldChoices(const CommonField& field) {
    // Choices go by key, so the WMA row keyed "Mood" shares the MusicMatch mood list. An empty
    // list means the field has no fixed choices.
    const QByteArrayView key(field.key);
    if (key == "MM_Tempo")
        return listOf(kTempos);
    if (key == "MM_Mood" || key == "Mood")
        return listOf(kMoods);
    if (key == "MM_Situation")
        return listOf(kSituations);
    if (key == "MM_Preference")
        return listOf(kPreferences);
    return {};
}

QString readEditorField(TagEditor editor, tags::TMP3& file, const CommonField& field) {
    // Every read starts with ensureSynchronised, whichever editor is used; writeEditorField does
    // not call it, and applyEditorEdits calls it before its writes.
    file.ensureSynchronised();
    switch (editor) {
    case TagEditor::Id3v1:
        return readV1(file, field);
    case TagEditor::Id3v2:
        // The ID3v2 editor reads the ID3v2 tag whatever the tag mode, while Ogg and WMA go through
        // readField.
        return field.kind == K::MusicMatch ? readMusicMatch(file, field)
                                           : readId3v2Field(file, field);
    case TagEditor::Ogg:
    case TagEditor::Wma:
        return readField(file, field);
    }
    return {};
}

void writeEditorField(TagEditor editor, tags::TMP3& file, const CommonField& field,
                      const QString& value) {
    switch (editor) {
    case TagEditor::Id3v1:
        writeV1(file, field, value);
        break;
    case TagEditor::Id3v2:
        // MusicMatch rows bypass writeId3v2Field, since their frame slot holds a comment
        // description rather than a frame ID.
        if (field.kind == K::MusicMatch)
            writeMusicMatch(file, field, value);
        else
            writeId3v2Field(file, field, value);
        break;
    case TagEditor::Ogg:
    case TagEditor::Wma:
        writeField(file, field, value);
        break;
    }
}

} // namespace editors
