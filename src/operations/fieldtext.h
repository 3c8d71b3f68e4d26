#pragma once

#include "tags/fields.h"

#include <QString>

#include <optional>

namespace tags {
class TMP3;
}

namespace operations {

/// Whether a field follows the displayed tag version (read with the fallback to the other
/// ID3 version in common mode).
bool followsTagMode(tags::Field field);

/// The text the file list shows for a tag field: in common mode the value with the fallback
/// to the other ID3 version, otherwise the unified field.
QString displayedFieldText(tags::TMP3& file, tags::Field field, bool commonMode);

/// The fields "Select files without ..." and `list --missing` test.
enum class MissingField { Artist, Title, Album, ID3v1, ID3v2 };

/// The field of a name as the command line writes it ("artist", "ID3v1"), any case.
std::optional<MissingField> missingFieldByName(QStringView name);

/// Whether a file lacks the field: an empty displayed Artist, Title or Album; no ID3v1 tag,
/// or an ID3v2 tag without frames, for files that can hold one (not Ogg or WMA).
bool lacksField(tags::TMP3& file, MissingField field, bool commonMode);

} // namespace operations
