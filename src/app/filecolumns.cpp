/*
 * Turns an audio file object into the cells, sort order and row image of the file lists, driven by
 * the kColumns table. A column number indexes that table, and its ColumnKind picks how columnText
 * builds the text, taken from the file name, a tag field under the current RowView, or stream
 * data. displayText wraps columnText for display. compareByColumn compares numeric kinds by their
 * raw values and every other kind by cell text. Each function that touches a file holds a
 * NoReadScope on it for the whole call.
 */
#include "filecolumns.h"

#include "operations/fieldtext.h"
#include "tags/audiofile.h"

#include <QLocale>

namespace app {

using tags::Field;

namespace {

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter | Qt::AlignVCenter;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr int kDefaultWidth = 80;

// Entries are identified by position, so a column added at the end keeps stored layouts valid,
// while inserting or reordering shifts every later identifier. columnText reads the field member
// only for ColumnKind::Field entries.
constexpr FileColumn kColumns[] = {
    {"Filename", ColumnKind::FileName, Field::Title, 200, kLeft},
    {"Directory", ColumnKind::Directory, Field::Title, 85, kLeft},
    {"Artist", ColumnKind::Field, Field::Artist, 100, kLeft},
    {"Title", ColumnKind::Field, Field::Title, 150, kLeft},
    {"Album", ColumnKind::Field, Field::Album, 150, kLeft},
    {"Track", ColumnKind::Track, Field::Track, 40, kCentre},
    {"Genre", ColumnKind::Field, Field::GenreStr, 75, kLeft},
    {"Comment", ColumnKind::Field, Field::Comment, 100, kLeft},
    {"BitRate", ColumnKind::BitRate, Field::Title, kDefaultWidth, kCentre},
    {"Year", ColumnKind::Field, Field::Year, kDefaultWidth, kLeft},
    {"Length", ColumnKind::Length, Field::Title, kDefaultWidth, kLeft},
    {"Size", ColumnKind::Size, Field::Title, kDefaultWidth, kRight},
    {"DateTime", ColumnKind::DateTime, Field::Title, 130, kLeft},
    {"Language", ColumnKind::Field, Field::Language, kDefaultWidth, kLeft},
    {"BPM", ColumnKind::Field, Field::BPM, kDefaultWidth, kLeft},
    {"Extension", ColumnKind::Extension, Field::Title, kDefaultWidth, kLeft},
    {"Composer", ColumnKind::Field, Field::Composer, 0, kLeft},
    {"Conductor", ColumnKind::Field, Field::Conductor, 0, kLeft},
    {"Subtitle", ColumnKind::Field, Field::SubTitle, 0, kLeft},
    {"Content", ColumnKind::Field, Field::Content, 0, kLeft},
    {"Remixed", ColumnKind::Field, Field::RemixedBy, 0, kLeft},
    {"Band", ColumnKind::Field, Field::Band, 0, kLeft},
    {"Original Performer", ColumnKind::Field, Field::OriginalArtist, 0, kLeft},
    {"Original Album", ColumnKind::Field, Field::OriginalAlbum, 0, kLeft},
    {"Key", ColumnKind::Field, Field::InitialKey, 0, kLeft},
    {"Set", ColumnKind::Field, Field::PartOfSet, 0, kLeft},
    {"Delay", ColumnKind::Field, Field::PlaylistDelay, 0, kLeft},
    {"Date", ColumnKind::Field, Field::OriginalYear, 0, kLeft},
    {"Copyright", ColumnKind::Field, Field::Copyright, 0, kLeft},
    {"URL", ColumnKind::Field, Field::Contact, 0, kLeft},
    {"Sample Rate", ColumnKind::SampleRate, Field::Title, kDefaultWidth, kLeft},
};

/// The main fields follow the tag mode; every other field reads the same in both modes.
QString fieldText(tags::TMP3& file, Field field, const RowView& view) {
    return operations::displayedFieldText(file, field, view.commonMode);
}

// In common mode the track comes from the fallback text, so text such as "3/12" fails toInt, gives
// 0 and leaves the cell empty. Otherwise the unified Track() value is used.
int trackOf(tags::TMP3& file, const RowView& view) {
    return view.commonMode ? file.FallbackText(Field::Track).toInt() : file.Track();
}

// Pads to at least two digits: 7 gives "07", while 123 stays "123".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Minutes are not wrapped into hours: 3725 seconds gives "62:05".
QString lengthText(int seconds) {
    return twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60);
}

// Builds -1, 0 or 1 from operator< alone, so it works for QDateTime as well as for numbers.
template <typename T> int threeWay(T a, T b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

std::span<const FileColumn> fileColumns() {
    return kColumns;
}

QString columnText(tags::TMP3& file, int column, const RowView& view) {
    // An out-of-range column gives an empty string rather than indexing past the table.
    if (column < 0 || column >= int(std::size(kColumns)))
        return {};
    // Held for the whole switch, so none of the accessors below reads the file while the cell is
    // built.
    NoReadScope noRead(file);
    const FileColumn& c = kColumns[column];
    switch (c.kind) {
    case ColumnKind::FileName:
        return file.FileName();
    case ColumnKind::Directory:
        return file.FolderName();
    case ColumnKind::Field:
        return fieldText(file, c.field, view);
    case ColumnKind::Track: {
        const int track = trackOf(file, view);
        // Zero or negative, which includes common-mode text that does not parse, leaves the cell
        // empty.
        if (track <= 0)
            return {};
        return view.leadingZero ? twoDigits(track) : QString::number(track);
    }
    case ColumnKind::BitRate:
        return file.BitRateStr();
    case ColumnKind::Length:
        return lengthText(file.stream().TimeLength);
    case ColumnKind::Size:
        // Bytes are rounded up to whole KiB: 1 and 1024 give 1, 1025 gives 2, and 0 gives 0.
        return QString::number((file.stream().Size + 1023) / 1024);
    case ColumnKind::DateTime: {
        const QDateTime date = file.DateTime();
        // An invalid date gives an empty cell. A valid one is converted to local time and shown in
        // the locale's short format.
        return date.isValid() ? QLocale().toString(date.toLocalTime(), QLocale::ShortFormat)
                              : QString();
    }
    case ColumnKind::Extension:
        return file.Extension().toUpper();
    case ColumnKind::SampleRate:
        return QString::number(file.stream().SampleRate);
    }
    return {};
}

QString visibleControls(QString text) {
    static const std::pair<QChar, QChar> kMarks[] = {{QLatin1Char('\n'), QChar(0x21B5)},
                                                     {QLatin1Char('\r'), QChar(0x23CE)},
                                                     {QLatin1Char('\t'), QChar(0x21E5)}};
    // Each control character is replaced wherever it occurs in the copy taken by value.
    for (const auto& [character, mark] : kMarks)
        text.replace(character, mark);
    return text;
}

QString displayText(tags::TMP3& file, int column, const RowView& view) {
    const QString text = columnText(file, column, view);
    // Checks the bounds again because kColumns must not be indexed with a bad column, which
    // columnText has already turned into empty text.
    const bool isName = column >= 0 && column < int(std::size(kColumns)) &&
                        (kColumns[column].kind == ColumnKind::FileName ||
                         kColumns[column].kind == ColumnKind::Directory);
    return isName ? visibleControls(text) : text;
}

int compareByColumn(tags::TMP3& a, tags::TMP3& b, int column, const RowView& view) {
    if (column < 0 || column >= int(std::size(kColumns)))
        return 0;
    // Both files stay unread for the whole comparison, including the text fallback below.
    NoReadScope noReadA(a);
    NoReadScope noReadB(b);
    switch (kColumns[column].kind) {
    case ColumnKind::Track:
        return threeWay(trackOf(a, view), trackOf(b, view));
    case ColumnKind::BitRate:
        return threeWay(a.stream().BitRate, b.stream().BitRate);
    case ColumnKind::Length:
        return threeWay(a.stream().TimeLength, b.stream().TimeLength);
    case ColumnKind::Size:
        // Numeric kinds compare raw values: as text, sizes of 9 and 10 KiB would put "10" first,
        // but numerically 9 comes first.
        return threeWay(a.stream().Size, b.stream().Size);
    case ColumnKind::DateTime:
        return threeWay(a.DateTime(), b.DateTime());
    case ColumnKind::SampleRate:
        return threeWay(a.stream().SampleRate, b.stream().SampleRate);
    default:
        // Every other kind, file names and tag fields included, compares columnText ignoring case.
        // This is the real text, without the visible control marks.
        return columnText(a, column, view)
            .compare(columnText(b, column, view), Qt::CaseInsensitive);
    }
}

int rowIconIndex(tags::TMP3* file, int displayedVersion) {
    if (!file)
        return kInfoRowIcon;
    NoReadScope noRead(*file);
    // The default index. It is kept when no case below picks another, for example when
    // displayedVersion is outside 1 to 3.
    int icon = 14;
    if (file->WMA())
        icon = 0;
    else if (file->OGG())
        icon = 2;
    else if (file->WAV())
        return 10; // WAV files carry no tag Varlo writes, so no changed mark either
    else {
        const bool v1 = file->Ver1();
        const bool v2 = file->Ver2();
        switch (displayedVersion) {
        case 1:
            icon = v1 ? 4 : 14;
            break;
        case 2:
            icon = v2 ? 6 : 14;
            break;
        case 3:
            // In the mixed view, both tags give 8, only version 2 gives 6, only version 1 gives 4,
            // and neither gives 14.
            icon = v1 && v2 ? 8 : (v2 ? 6 : (v1 ? 4 : 14));
            break;
        default:
            break;
        }
    }
    // A changed file in the mixed view with both tags gives 8 + 1 = 9.
    return file->Changed() ? icon + 1 : icon;
}

} // namespace app
