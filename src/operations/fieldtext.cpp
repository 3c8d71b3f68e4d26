// The displayed text of tag fields and the tests of "Select files without ...".
#include "fieldtext.h"

#include "tags/audiofile.h"

namespace operations {

bool followsTagMode(tags::Field field) {
    using tags::Field;
    // Only these six fields use the fallback read in common mode; any other field is read through
    // get.
    switch (field) {
    case Field::Artist:
    case Field::Title:
    case Field::Album:
    case Field::GenreStr:
    case Field::Comment:
    case Field::Year:
        return true;
    default:
        return false;
    }
}

QString displayedFieldText(tags::TMP3& file, tags::Field field, bool commonMode) {
    // In common mode a field from followsTagMode reads through FallbackText; outside common mode,
    // and for all other fields, get is used.
    return commonMode && followsTagMode(field) ? file.FallbackText(field) : file.get(field);
}

std::optional<MissingField> missingFieldByName(QStringView name) {
    // Names are compared whole and case-insensitively, so "artist" and "ARTIST" match but a prefix
    // does not.
    const std::pair<const char*, MissingField> names[] = {{"Artist", MissingField::Artist},
                                                          {"Title", MissingField::Title},
                                                          {"Album", MissingField::Album},
                                                          {"ID3v1", MissingField::ID3v1},
                                                          {"ID3v2", MissingField::ID3v2}};
    for (const auto& [text, field] : names)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return field;
    return std::nullopt;
}

bool lacksField(tags::TMP3& file, MissingField field, bool commonMode) {
    // Ogg and WMA files are never reported as lacking an ID3v1 or ID3v2 tag.
    const bool holdsId3 = !file.OGG() && !file.WMA();
    switch (field) {
    case MissingField::Artist:
        return displayedFieldText(file, tags::Field::Artist, commonMode).isEmpty();
    case MissingField::Title:
        return displayedFieldText(file, tags::Field::Title, commonMode).isEmpty();
    case MissingField::Album:
        return displayedFieldText(file, tags::Field::Album, commonMode).isEmpty();
    case MissingField::ID3v1:
        return holdsId3 && !file.Ver1();
    case MissingField::ID3v2:
        return holdsId3 && !file.Ver2();
    }
    // Reached only for a value outside the enumeration, which is not counted as missing.
    return false;
}

} // namespace operations
