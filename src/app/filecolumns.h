#pragma once

#include "tags/fields.h"
#include "tags/noreadscope.h"

#include <QString>
#include <Qt>

#include <span>

namespace tags {
class TMP3;
}

namespace app {

/// What a column of the file list shows.
enum class ColumnKind {
    FileName,
    Directory,
    Field, ///< a tag field, chosen per tag mode
    Track,
    BitRate,
    Length,
    Size,
    DateTime,
    Extension,
    SampleRate
};

/// One column of the file lists; its position in fileColumns() is its identifier, which
/// stored column layouts refer to.
struct FileColumn {
    const char* caption;
    ColumnKind kind;
    tags::Field field; ///< for ColumnKind::Field
    int defaultWidth;  ///< 0 = hidden at start
    Qt::Alignment alignment;
};

/// Every column of the file lists, in their designed order.
std::span<const FileColumn> fileColumns();

/// How rows show their files: the main window's tag mode and track style.
struct RowView {
    bool commonMode = false; ///< per-version values with fallback instead of unified fields
    bool leadingZero = true; ///< tracks with two digits
};

/// The text of one cell. Never reads the file: a file listed from the cache shows its
/// cached values until it has been read.
QString columnText(tags::TMP3& file, int column, const RowView& view);

/// `text` with line breaks and tabs drawn as visible symbols (\u21b5 for a line break,
/// \u23ce for a carriage return, \u21e5 for a tab), so a file name holding them stays on its
/// one line and the user sees what is in it.
QString visibleControls(QString text);

/// The text a row shows in a cell: columnText(), with visibleControls() in file and folder
/// names. Editing starts from columnText(), the real name.
QString displayText(tags::TMP3& file, int column, const RowView& view);

/// Three-way comparison of two files by a column (negative, 0, positive), ascending.
/// Numeric columns compare numbers (bytes, seconds, kbit/s), text columns ignore case.
int compareByColumn(tags::TMP3& a, tags::TMP3& b, int column, const RowView& view);

/// The image of a row: which tags the file has for the displayed tag version (1, 2 or 3 for
/// mixed), plus one when it has unsaved changes (never for WAV). `kInfoRowIcon` for a row
/// without a file.
int rowIconIndex(tags::TMP3* file, int displayedVersion);
constexpr int kInfoRowIcon = 13;

using NoReadScope = tags::NoReadScope;

} // namespace app
