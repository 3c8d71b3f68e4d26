/*
 * Maps each Field to its display name and, for fields kept in tags, to further name strings and an
 * ID3v2 frame identifier. kFieldNames is indexed by the numeric value of Field, so fieldName and
 * fieldFromName convert both ways through position alone. kMain adds an ID3v1Block slot for five
 * fields, and kExtended covers the other fields with tag names. Lookups are linear scans of these
 * fixed tables. Genre, GenreStr, Track, Mood, Situation and Tempo appear in neither mapping table,
 * so both lookups return nullptr for them.
 */
#include "fields.h"

#include "id3v1.h"

namespace tags {

namespace {

// The order must match the Field enumeration: the name at position i is the name of Field(i), so
// inserting or reordering entries changes which name each field gets. The array is sized
// kFieldCount, so every index that fieldFromName tries has a slot.
const char* const kFieldNames[kFieldCount] = {"Title",
                                              "SubTitle",
                                              "Artist",
                                              "Band",
                                              "Conductor",
                                              "RemixedBy",
                                              "Album",
                                              "Year",
                                              "Comment",
                                              "Genre",
                                              "GenreStr",
                                              "Track",
                                              "Language",
                                              "Mood",
                                              "Situation",
                                              "Tempo",
                                              "BPM",
                                              "Content",
                                              "Composer",
                                              "OriginalArtist",
                                              "OriginalLyricist",
                                              "OriginalAlbum",
                                              "OriginalYear",
                                              "Copyright",
                                              "Publisher",
                                              "Contact",
                                              "ISRC",
                                              "Lyrics",
                                              "CopyrightURL",
                                              "AudioFileURL",
                                              "AudioSourceURL",
                                              "AuthorURL",
                                              "EncodedBy",
                                              "EncodingSettings",
                                              "EncodingTime",
                                              "InitialKey",
                                              "OriginalFilename",
                                              "PartOfSet",
                                              "PlaylistDelay",
                                              "RadioStationName",
                                              "RadioStationOwner",
                                              "Writer"};

// The pairings of OriginalYear with TDAT, Lyrics with TXXX and Contact with WXXX are what
// files written by earlier versions hold; keep them.
const ExtendedFieldMapping kExtended[] = {
    {Field::SubTitle, "SubTitle", "SubTitle", "TIT3"},
    {Field::Band, "Band", "Author", "TPE2"},
    {Field::Conductor, "Performer", "Conductor", "TPE3"},
    {Field::RemixedBy, "RemixedBy", "ModifiedBy", "TPE4"},
    {Field::Language, "", "Language", "TLAN"},
    {Field::BPM, "BPM", "BeatsPerMinute", "TBPM"},
    {Field::Content, "Content", "ContentGroupDescription", "TIT1"},
    {Field::Composer, "Composer", "Composer", "TCOM"},
    {Field::OriginalArtist, "OriginalArtist", "OriginalArtist", "TOPE"},
    {Field::OriginalLyricist, "OriginalLyricist", "OriginalLyricist", "TOLY"},
    {Field::OriginalAlbum, "OriginalAlbum", "OriginalAlbumTitle", "TOAL"},
    {Field::OriginalYear, "OriginalYear", "OriginalReleaseYear", "TDAT"},
    {Field::Copyright, "Copyright", "Copyright", "TCOP"},
    {Field::Publisher, "Organization", "Publisher", "TPUB"},
    {Field::Contact, "Contact", "", "WXXX"},
    {Field::ISRC, "ISRC", "ISRC", "TSRC"},
    {Field::Lyrics, "Lyrics", "Lyrics", "TXXX"},
    {Field::CopyrightURL, "", "CopyrightURL", "WCOP"},
    {Field::AudioFileURL, "", "AudioFileURL", "WOAF"},
    {Field::AudioSourceURL, "", "AudioSourceURL", "WOAS"},
    {Field::AuthorURL, "", "AuthorURL", "WOAR"},
    {Field::EncodedBy, "", "EncodedBy", "TENC"},
    {Field::EncodingSettings, "", "EncodingSettings", "TSSE"},
    {Field::EncodingTime, "", "EncodingTime", "TDEN"},
    {Field::InitialKey, "", "InitialKey", "TKEY"},
    {Field::OriginalFilename, "", "OriginalFilename", "TOFN"},
    {Field::PartOfSet, "PartOfSet", "PartOfSet", "TPOS"},
    {Field::PlaylistDelay, "", "PlaylistDelay", "TDLY"},
    {Field::RadioStationName, "", "RadioStationName", "TRSN"},
    {Field::RadioStationOwner, "", "RadioStationOwner", "TRSO"},
    {Field::Writer, "Writer", "Writer", "TEXT"},
};

// Each entry has the same string columns as kExtended, plus the slot that the field occupies in an
// ID3v1 block.
const MainFieldMapping kMain[] = {
    {Field::Title, "Title", "Title", "TIT2", ID3v1Block::Title},
    {Field::Artist, "Artist", "Artist", "TPE1", ID3v1Block::Artist},
    {Field::Album, "Album", "Album", "TALB", ID3v1Block::Album},
    {Field::Year, "Year", "Year", "TYER", ID3v1Block::Year},
    {Field::Comment, "Comment", "Comment", "COMM", ID3v1Block::Comment},
};

} // namespace

// Returns a pointer into the static table, valid for the whole program, or nullptr for a field
// without an ID3v1 slot, such as SubTitle.
const MainFieldMapping* mainMapping(Field field) {
    for (const MainFieldMapping& mapping : kMain)
        if (mapping.field == field)
            return &mapping;
    return nullptr;
}

// Reads decimal digits from the start and stops at the first non-digit, so "12/15" gives 12 while
// "abc" and "" give 0. Once the value exceeds 100,000,000 no further digit is taken: "1234567890"
// yields 123456789, and the largest result, 1,000,000,009, stays within int. QChar::isDigit also
// accepts digits of other scripts, which are added by their digitValue.
int leadingNumber(const QString& text) {
    int value = 0;
    for (QChar c : text) {
        if (!c.isDigit() || value > 100'000'000)
            break;
        value = value * 10 + c.digitValue();
    }
    return value;
}

// Returns the text up to but not including the first NUL, so "ab\0cd" gives "ab"; text without a
// NUL is returned whole.
QString cutAtNul(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString fieldName(Field field) {
    // Indexes without a range check, so the field must be a valid value below kFieldCount.
    return QString::fromLatin1(kFieldNames[int(field)]);
}

// Matching ignores case, so "title" and "TITLE" both give Title; the first matching position wins
// and unknown names give nullopt.
std::optional<Field> fieldFromName(const QString& name) {
    for (int i = 0; i < kFieldCount; ++i)
        if (name.compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) == 0)
            return Field(i);
    return std::nullopt;
}

// Works like mainMapping over the extended table; Title and the other main fields give nullptr.
const ExtendedFieldMapping* extendedMapping(Field field) {
    for (const ExtendedFieldMapping& mapping : kExtended)
        if (mapping.field == field)
            return &mapping;
    return nullptr;
}

} // namespace tags
