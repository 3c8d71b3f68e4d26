/*
 * Holds the table of fields the common editor edits, and the readers and writers that map each row
 * onto a file's tag format. tagLayout picks the format from the file type and tag mode.
 * layoutHolds tells whether a row has a place in that format (a frame id, a Vorbis or WMA name, or
 * an ID3v1 slot), and readField and writeField dispatch to the per-format helpers. The three
 * lyrics parts share one USLT frame, so a single-part write goes through writeLyrics, which keeps
 * the frame's other parts. In mixed mode, rows with an ID3v1 slot are written to both ID3 tags.
 */
#include "commonfields.h"

#include "tags/audiofile.h"
#include "tags/genres.h"

namespace editors {

namespace {

using P = EditorPage;
using K = FieldKind;
using V1 = tags::ID3v1Block;
// kNoV1 marks rows with no ID3v1 slot. Track and genre get their own constants because the block
// keeps them as numbers, handled apart from the text fields in readV1 and writeV1.
constexpr int kNoV1 = -1;
constexpr int kV1Track = V1::kTrack;
constexpr int kV1Genre = V1::kGenre;

// The one table of the common editor: the dialog is built from it, the command line names
// fields by its keys, and gathering and applying walk it. Keep the order: it is the order
// the dialog and the command line show.
const CommonField kFields[] = {
    {"TIT1", "Content:", "TIT1", "Content", "g_wszWMContentGroupDescription", 0, P::Identification,
     K::Text, kNoV1},
    {"TIT2", "Songname:", "TIT2", "Title", "g_wszWMTitle", 0, P::Identification, K::Text,
     V1::Title},
    {"TIT3", "Subtitle:", "TIT3", "SubTitle", "g_wszWMSubTitle", 0, P::Identification, K::Text,
     kNoV1},
    {"TPE1", "Lead artist:", "TPE1", "Artist", "g_wszWMAlbumArtist", 0, P::Identification, K::Text,
     V1::Artist},
    {"TPE2", "Band:", "TPE2", "Band", "g_wszWMAuthor", 0, P::Identification, K::Text, kNoV1},
    {"TPE3", "Conductor:", "TPE3", "Performer", "g_wszWMConductor", 0, P::Advanced, K::Text, kNoV1},
    {"TPE4", "Remixed by:", "TPE4", "RemixedBy", "g_wszWMModifiedBy", 0, P::Advanced, K::Text,
     kNoV1},
    {"TALB", "Album:", "TALB", "Album", "g_wszWMAlbumTitle", 0, P::Identification, K::Text,
     V1::Album},
    {"TCOM", "Composer:", "TCOM", "Composer", "g_wszWMComposer", 0, P::Identification, K::Text,
     kNoV1},
    {"TOPE", "Original performer:", "TOPE", "OriginalArtist", "g_wszWMOriginalArtist", 0,
     P::Advanced, K::Text, kNoV1},
    {"TOAL", "Original album:", "TOAL", "OriginalAlbum", "g_wszWMOriginalAlbumTitle", 0,
     P::Advanced, K::Text, kNoV1},
    {"TYER", "Year:", "TYER", "Year", "g_wszWMYear", 4, P::Identification, K::Text, V1::Year},
    {"TDAT", "Date:", "TDAT", "OriginalYear", "g_wszWMOriginalReleaseYear", 10, P::Advanced,
     K::Text, kNoV1},
    {"TRCK", "Track:", "TRCK", "TrackString", "g_wszWMTrackNumber", 0, P::Identification, K::Track,
     kV1Track},
    {"TBPM", "BPM:", "TBPM", "BPM", "g_wszWMBeatsPerMinute", 0, P::Advanced, K::Text, kNoV1},
    {"TMED", "Media type:", "TMED", "", "", 0, P::Advanced, K::Text, kNoV1},
    {"TFLT", "File type:", "TFLT", "", "", 0, P::Advanced, K::Text, kNoV1},
    {"TDLY", "Delay:", "TDLY", "", "g_wszWMPLaylistDelay", 0, P::Advanced, K::Text, kNoV1},
    {"TLEN", "Length:", "TLEN", "", "", 0, P::Advanced, K::Text, kNoV1},
    {"TPOS", "Set:", "TPOS", "", "g_wszWMPartOfSet", 0, P::Identification, K::Text, kNoV1},
    {"TKEY", "Key:", "TKEY", "", "g_wszWMInitialKey", 0, P::Advanced, K::Text, kNoV1},
    {"TCOP", "Copyright:", "TCOP", "Copyright", "g_wszWMCopyright", 0, P::Advanced, K::Text, kNoV1},
    {"TPUB", "Publisher:", "TPUB", "Organization", "g_wszWMPublisher", 0, P::Advanced, K::Text,
     kNoV1},
    {"TOWN", "Licence:", "TOWN", "", "", 0, P::Advanced, K::Text, kNoV1},
    {"WPUB", "URL Publisher:", "WPUB", "", "", 0, P::Advanced, K::Text, kNoV1},
    {"WXXX", "URL:", "WXXX", "Contact", "", 0, P::Advanced, K::Text, kNoV1},
    {"TEXT", "Writer:", "TEXT", "", "g_wszWMWriter", 0, P::Advanced, K::Text, kNoV1},
    {"OriginalLyricist", "Original lyricist:", "", "OriginalLyricist", "g_wszWMOriginalLyricist", 0,
     P::Advanced, K::Text, kNoV1},
    {"MainGenre", "Genre:", "MainGenre", "Genre", "Genre", 0, P::Identification, K::Genre,
     kV1Genre},
    {"TLAN", "Language:", "TLAN", "", "Language", 0, P::Advanced, K::Language, kNoV1},
    {"Comment", "Comment:", "Comment", "Comment", "g_wszWMDescription", 0, P::Identification,
     K::Comment, V1::Comment},
    {"LyricsLang", "Language:", "LyricsLang", "", "", 0, P::Lyrics, K::LyricsLang, kNoV1},
    {"LyricsDesc", "Description:", "LyricsDesc", "", "", 0, P::Lyrics, K::LyricsDesc, kNoV1},
    {"USLT", "Lyrics:", "USLT", "Lyrics", "g_wszWMLyrics", 0, P::Lyrics, K::Lyrics, kNoV1},
};

// The table's strings are turned into QString as Latin-1.
QString latin(const char* text) {
    return QString::fromLatin1(text);
}

/// Text form line breaks (CR LF, CR) as the "\n" editors and scripts use.
QString plainBreaks(QString text) {
    // CR LF is replaced before lone CR, so a CR LF pair becomes one break, not two. Example:
    // "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString withoutTrailingBreaks(QString text) {
    // Removes every trailing "\n": "text\n\n" becomes "text", and "\n" alone becomes "".
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

// --- ID3v1 ---

QString readV1(tags::TMP3& file, const CommonField& field) {
    // A track of 0 shows as empty. A genre is shown by the name GenreNames gives for the block's
    // index; other slots are read as text.
    const tags::ID3v1Block& block = file.id3v1();
    if (field.v1Field == kV1Track)
        return block.track() > 0 ? QString::number(block.track()) : QString();
    if (field.v1Field == kV1Genre)
        return tags::GenreNames::NameOf(block.genre());
    return block.read(V1::Field(field.v1Field));
}

void writeV1(tags::TMP3& file, const CommonField& field, const QString& value) {
    tags::ID3v1Block& block = file.id3v1();
    // Track text is reduced to its leading number and capped at 255. A genre name is turned into
    // its index through GenreNames. Every write, an empty value included, ends with setTag(true).
    if (field.v1Field == kV1Track)
        block.setTrackByte(qMin(tags::leadingNumber(value), 255));
    else if (field.v1Field == kV1Genre)
        block.setGenre(tags::GenreNames::IndexOf(value));
    else
        block.write(V1::Field(field.v1Field), value);
    file.setTag(true);
}

// --- ID3v2 ---

/// The lyrics frame the editor shows: the file's first USLT frame.
tags::TID3Frame* lyricsFrame(tags::TMP3& file) {
    return file.ID3v2().FindFrame("USLT");
}

struct LyricsParts {
    QString language, description, text;
};

// The frame text is split by SplitTextForm: the first line is the language, the second the
// description, and the rest is joined with "\n" and stripped of trailing breaks. Without a frame
// all three parts are empty. This matches the layout writeLyrics builds.
LyricsParts readLyrics(tags::TMP3& file) {
    tags::TID3Frame* frame = lyricsFrame(file);
    if (!frame)
        return {};
    const QStringList lines = tags::SplitTextForm(tags::GetFrameText(*frame));
    return {lines.value(0), lines.value(1), withoutTrailingBreaks(lines.mid(2).join('\n'))};
}

tags::TID3Frame* textFrame(tags::TMP3& file, const CommonField& field) {
    // WXXX is found as the user frame with an empty description; other rows are found by their
    // frame id.
    if (QByteArrayView(field.frameId) == "WXXX")
        return file.ID3v2().FindUserFrame("WXXX", QString());
    return file.ID3v2().FindFrame(field.frameId);
}

QString readV2(tags::TMP3& file, const CommonField& field) {
    switch (field.kind) {
    // The genre comes from the TCON frame through GenreTextOf, so the frame's stored form is
    // turned into text there.
    case K::Genre: {
        tags::TID3Frame* frame = file.ID3v2().FindFrame("TCON");
        return frame ? tags::GenreTextOf(*frame) : QString();
    }
    case K::Comment: {
        // The comment frame is split like the lyrics frame, and its first two lines are dropped.
        // Each lyrics part reads the frame anew through readLyrics.
        tags::TID3Frame* frame = file.commentFrame();
        return frame ? withoutTrailingBreaks(
                           tags::SplitTextForm(tags::GetFrameText(*frame)).mid(2).join('\n'))
                     : QString();
    }
    case K::LyricsLang:
        return readLyrics(file).language;
    case K::LyricsDesc:
        return readLyrics(file).description;
    case K::Lyrics:
        return readLyrics(file).text;
    default: {
        tags::TID3Frame* frame = textFrame(file, field);
        return frame ? tags::GetFrameText(*frame) : QString();
    }
    }
}

void writeTextFrame(tags::TMP3& file, const CommonField& field, const QString& value) {
    tags::TID3v2& tag = file.ID3v2();
    tags::TID3Frame* frame = textFrame(file, field);
    // An empty value removes the frame instead of writing an empty one, and a missing frame is
    // created only for a non-empty value.
    if (value.isEmpty()) {
        if (frame)
            tag.deleteFrame(frame);
        return;
    }
    if (!frame)
        frame = QByteArrayView(field.frameId) == "WXXX" ? &tag.FindOrAddUserFrame("WXXX", QString())
                                                        : &tag.AddFrame(field.frameId);
    tags::SetFrameText(*frame, value);
}

void writeGenreFrame(tags::TMP3& file, const QString& value) {
    tags::TID3v2& tag = file.ID3v2();
    if (value.isEmpty()) {
        tag.DeleteFrames("TCON");
        return;
    }
    tags::TID3Frame& frame = tag.FindOrAddFrame("TCON");
    // The index is stored only when it maps back to exactly the same name. Any other text, unknown
    // names included, is stored as text.
    const int index = tags::GenreNames::IndexOf(value);
    if (index != tags::GenreNames::kNone && tags::GenreNames::NameOf(index) == value)
        tags::SetGenreIndex(frame, index);
    else
        tags::SetGenreText(frame, value);
}

void writeV2(tags::TMP3& file, const CommonField& field, const QString& value) {
    switch (field.kind) {
    case K::Genre:
        writeGenreFrame(file, value);
        break;
    case K::Comment:
        file.setID3v2Comment(value);
        break;
    case K::LyricsLang:
        // Each single-part lyrics write reads the frame's other two parts back through
        // writeLyrics, so editing only the description keeps the language and the text.
        writeLyrics(file, {value, std::nullopt, std::nullopt});
        break;
    case K::LyricsDesc:
        writeLyrics(file, {std::nullopt, value, std::nullopt});
        break;
    case K::Lyrics:
        writeLyrics(file, {std::nullopt, std::nullopt, value});
        break;
    default:
        writeTextFrame(file, field, value);
        break;
    }
    // The tag is marked modified after every write, deletions included.
    file.ID3v2().modified = true;
}

// --- Vorbis and WMA ---

QString readVorbis(tags::TMP3& file, const CommonField& field) {
    // Vorbis text has its line breaks normalised to "\n" as the other readers give them.
    return plainBreaks(file.OggTag().field(latin(field.vorbis)));
}

void writeVorbis(tags::TMP3& file, const CommonField& field, const QString& value) {
    // A track is stored as the leading number of the text; other rows are set by their Vorbis
    // name.
    if (field.kind == K::Track)
        file.OggTag().setTrack(tags::leadingNumber(value));
    else
        file.OggTag().setField(latin(field.vorbis), value);
    file.setTag(true);
}

QString readWma(tags::TMP3& file, const CommonField& field) {
    tags::TWMA& wma = file.WmaTag();
    // The Genre property wins when it has text; otherwise the name of GenreId is shown. Other
    // values are cut at the first NUL and have their breaks normalised.
    if (field.kind == K::Genre) {
        const QString text = wma.property(QStringLiteral("Genre"));
        return text.isEmpty() ? tags::GenreNames::NameOf(wma.GenreId()) : text;
    }
    if (field.kind == K::Language)
        return wma.property(QStringLiteral("Language"));
    return plainBreaks(tags::cutAtNul(wma.GetByIdentifier(latin(field.wma))));
}

void writeWma(tags::TMP3& file, const CommonField& field, const QString& value) {
    tags::TWMA& wma = file.WmaTag();
    switch (field.kind) {
    case K::Track:
        wma.setTrack(tags::leadingNumber(value));
        break;
    // Both the genre id and the Genre text property are written, so readWma finds the text first,
    // even for names without an index.
    case K::Genre:
        wma.setGenreId(tags::GenreNames::IndexOf(value));
        wma.setProperty(QStringLiteral("Genre"), value);
        break;
    case K::Language:
        wma.setProperty(QStringLiteral("Language"), value);
        break;
    default:
        wma.SetByIdentifier(latin(field.wma), value);
        break;
    }
    file.setTag(true);
}

} // namespace

std::span<const CommonField> commonFields() {
    return kFields;
}

// Matches the key case-insensitively and returns the first matching row; an unknown key gives -1.
// Example: "tpe1" gives 3, the TPE1 row.
int commonFieldIndex(const QString& key) {
    for (size_t i = 0; i < std::size(kFields); ++i)
        if (key.compare(latin(kFields[i].key), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QString controlName(const CommonField& field) {
    QString name;
    // For each format column that is not empty, its marker is followed by the column's name, in
    // the order mp3, ogg, wma. Example: the TLEN row has only a frame id and gives "_mp3_TLEN";
    // the TIT2 row gives "_mp3_TIT2_ogg_Title_wma_g_wszWMTitle".
    for (const auto& [marker, part] :
         {std::pair{"_mp3_", field.frameId}, std::pair{"_ogg_", field.vorbis},
          std::pair{"_wma_", field.wma}})
        if (*part)
            name += latin(marker) + latin(part);
    return name;
}

TagLayout tagLayout(tags::TMP3& file) {
    // WAV, OGG and WMA are tested before the tag mode, so the tag mode only chooses between ID3v1
    // and ID3v2 for the remaining files.
    if (file.WAV())
        return TagLayout::None;
    if (file.OGG())
        return TagLayout::Vorbis;
    if (file.WMA())
        return TagLayout::Wma;
    return file.options().tagMode == tags::TagOptions::ID3v1Only ? TagLayout::Id3v1
                                                                 : TagLayout::Id3v2;
}

bool layoutHolds(TagLayout layout, const CommonField& field) {
    // A row is held when its column for the layout is not empty, or when it has an ID3v1 slot in
    // the ID3v1 layout. The None layout holds nothing.
    switch (layout) {
    case TagLayout::Id3v1:
        return field.v1Field != kNoV1;
    case TagLayout::Id3v2:
        return *field.frameId;
    case TagLayout::Vorbis:
        return *field.vorbis;
    case TagLayout::Wma:
        return *field.wma;
    case TagLayout::None:
        break;
    }
    return false;
}

QString readField(tags::TMP3& file, const CommonField& field) {
    file.ensureSynchronised();
    const TagLayout layout = tagLayout(file);
    if (!layoutHolds(layout, field))
        return {};
    switch (layout) {
    case TagLayout::Id3v1:
        return readV1(file, field);
    case TagLayout::Id3v2:
        // A file with only an ID3v1 tag shows it in mixed mode.
        if (file.WorkVersion() == 1)
            return field.v1Field != kNoV1 ? readV1(file, field) : QString();
        return readV2(file, field);
    case TagLayout::Vorbis:
        return readVorbis(file, field);
    case TagLayout::Wma:
        return readWma(file, field);
    case TagLayout::None:
        break;
    }
    return {};
}

void writeField(tags::TMP3& file, const CommonField& field, const QString& value) {
    // Unlike readField this does not synchronise the file; applyCommonEdits does that before
    // calling.
    const TagLayout layout = tagLayout(file);
    if (!layoutHolds(layout, field))
        return;
    switch (layout) {
    case TagLayout::Id3v1:
        writeV1(file, field, value);
        break;
    case TagLayout::Id3v2:
        writeV2(file, field, value);
        // In mixed mode, rows with an ID3v1 slot are written to both tags so the two stay alike.
        if (field.v1Field != kNoV1 && file.options().tagMode == tags::TagOptions::Mixed)
            writeV1(file, field, value);
        break;
    case TagLayout::Vorbis:
        writeVorbis(file, field, value);
        break;
    case TagLayout::Wma:
        writeWma(file, field, value);
        break;
    case TagLayout::None:
        break;
    }
}

void writeLyrics(tags::TMP3& file, const LyricsEdit& edit) {
    // Parts left as nullopt keep the frame's current values.
    const LyricsParts old = readLyrics(file);
    const LyricsParts parts{edit.language.value_or(old.language),
                            edit.description.value_or(old.description),
                            edit.text.value_or(old.text)};
    tags::TID3v2& tag = file.ID3v2();
    tags::TID3Frame* frame = lyricsFrame(file);
    // The tag is marked modified before the branch, so deleting the frame also marks it.
    tag.modified = true;
    // An empty description and text delete the frame even when a language is set. An empty
    // language is written as "eng". Example: "deu", "Intro", "la la" with the text edited to "" is
    // written as "deu\r\nIntro\r\n".
    if (parts.description.isEmpty() && parts.text.isEmpty()) {
        if (frame)
            tag.deleteFrame(frame);
        return;
    }
    if (!frame)
        frame = &tag.AddFrame("USLT");
    const QString language = parts.language.isEmpty() ? QStringLiteral("eng") : parts.language;
    tags::SetFrameText(*frame, language + QLatin1String("\r\n") + parts.description +
                                   QLatin1String("\r\n") + parts.text);
}

QString readId3v2Field(tags::TMP3& file, const CommonField& field) {
    return readV2(file, field);
}

void writeId3v2Field(tags::TMP3& file, const CommonField& field, const QString& value) {
    writeV2(file, field, value);
}

void seedId3v1FromId3v2(tags::TMP3& file) {
    // Every row with an ID3v1 slot is copied from its ID3v2 value, empty ones included, so the new
    // ID3v1 tag matches what the ID3v2 tag held.
    for (const CommonField& field : kFields)
        if (field.v1Field != kNoV1)
            writeV1(file, field, readV2(file, field));
}

} // namespace editors
