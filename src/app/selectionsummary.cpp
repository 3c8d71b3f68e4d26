/*
 * Reduces a selection of tag files to one value per summary item and turns each value into display
 * text. A static rule table gives each item its caption, how to read it from a file, and what to
 * store once files disagree. summarise() walks the files once, keeps the first file's values, and
 * swaps in the mixed marker at the first disagreement. summaryText() then formats each stored
 * value, leaving numeric items blank when mixed.
 */
#include "selectionsummary.h"

#include "tags/audiofile.h"

namespace app {

using tags::Field;

namespace {

// One row of the table. Text items give a language key in mixedKey; numeric items leave it null
// and store mixedNumber instead.
struct SummaryRule {
    SummaryItem item;
    const char* caption;
    std::function<QVariant(tags::TMP3&, const RowView&)> value;
    const char* mixedKey; ///< language text for a mixed text item; nullptr for numbers
    QVariant mixedNumber;
};

// In common mode the field goes through FallbackText(); otherwise get() reads it directly.
QVariant shown(tags::TMP3& file, Field field, const RowView& view) {
    return view.commonMode ? file.FallbackText(field) : file.get(field);
}

// summaryCaption() indexes this table by the item's value, so the rows must stay in SummaryItem
// order.
const std::vector<SummaryRule>& rules() {
    static const std::vector<SummaryRule> table = {
        {SummaryItem::Artist,
         "Artist",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::Artist, v); },
         "MultiArtists",
         {}},
        {SummaryItem::Title,
         "Title",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::Title, v); },
         "MultiTitles",
         {}},
        {SummaryItem::Album,
         "Album",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::Album, v); },
         "MultiAlbums",
         {}},
        {SummaryItem::Track, "Track",
         [](tags::TMP3& f, const RowView& v) {
             // Common mode parses the fallback text as an integer, so text with no number reads as
             // 0, which summaryText() shows as blank.
             return v.commonMode ? f.FallbackText(Field::Track).toInt() : f.Track();
         },
         nullptr, 255},
        {SummaryItem::Year,
         "Year",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::Year, v); },
         "MultiYears",
         {}},
        {SummaryItem::Genre,
         "Genre",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::GenreStr, v); },
         "MultiGenres",
         {}},
        {SummaryItem::Comment,
         "Comment",
         [](tags::TMP3& f, const RowView& v) { return shown(f, Field::Comment, v); },
         "MultiComments",
         {}},
        {SummaryItem::TimeLength, "Length",
         [](tags::TMP3& f, const RowView&) { return f.stream().TimeLength; }, nullptr, -2},
        {SummaryItem::Size, "Size", [](tags::TMP3& f, const RowView&) { return f.stream().Size; },
         nullptr, -2},
        {SummaryItem::BitRate, "Bitrate",
         [](tags::TMP3& f, const RowView&) { return f.BitRateStr(); }, nullptr, -2},
        {SummaryItem::VBR, "VBR", [](tags::TMP3& f, const RowView&) { return f.stream().VBR; },
         nullptr, false},
        {SummaryItem::SampleRate, "Sample rate",
         [](tags::TMP3& f, const RowView&) { return f.stream().SampleRate; }, nullptr, -2},
        {SummaryItem::StereoMode, "Mode",
         [](tags::TMP3& f, const RowView&) { return f.StereoModeStr(); }, nullptr, 255},
        {SummaryItem::FilePath,
         "File",
         [](tags::TMP3& f, const RowView&) { return f.FilePath(); },
         "MultiFiles",
         {}},
    };
    return table;
}

QString twoDigits(int value) {
    // Pads to at least two digits: 5 becomes "05", while 125 stays "125".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

SelectionSummary summarise(const QList<library::FileHandle>& files, const RowView& view,
                           const TextLookup& text) {
    SelectionSummary summary;
    int mixedCount = 0;
    for (const library::FileHandle& file : files) {
        // Null handles are skipped and not counted in summary.files.
        if (!file)
            continue;
        NoReadScope noRead(*file);
        // Counts the file and records whether it is the first counted one, whose values seed the
        // summary.
        const bool first = summary.files++ == 0;
        for (const SummaryRule& rule : rules()) {
            const size_t at = size_t(rule.item);
            // Once an item is mixed, no later file can change it, so its reader is not called
            // again.
            if (summary.mixed[at])
                continue;
            const QVariant value = rule.value(*file, view);
            if (first) {
                summary.values[at] = value;
            } else if (value != summary.values[at]) {
                summary.values[at] =
                    rule.mixedKey ? QVariant(text(QLatin1String(rule.mixedKey))) : rule.mixedNumber;
                summary.mixed[at] = true;
                ++mixedCount;
            }
        }
        // With every item mixed, no later file can change the result, so the walk stops early.
        if (mixedCount == kSummaryItemCount)
            break;
    }
    return summary;
}

QString summaryCaption(SummaryItem item) {
    return QString::fromLatin1(rules()[size_t(item)].caption);
}

QString summaryText(const SelectionSummary& summary, SummaryItem item) {
    const QVariant value = summary.value(item);
    const bool mixed = summary.isMixed(item);
    switch (item) {
    case SummaryItem::Track:
        // Mixed, zero or negative track numbers show as blank.
        return mixed || value.toInt() <= 0 ? QString() : QString::number(value.toInt());
    case SummaryItem::TimeLength: {
        const int seconds = value.toInt();
        // Minutes are not wrapped into hours: 3725 seconds shows as "62:05".
        return mixed ? QString() : twoDigits(seconds / 60) + ':' + twoDigits(seconds % 60);
    }
    case SummaryItem::Size:
        // Rounds up to whole kilobytes: 1025 bytes gives "2 KB", and 0 gives "0 KB".
        return mixed ? QString() : QStringLiteral("%1 KB").arg((value.toLongLong() + 1023) / 1024);
    case SummaryItem::BitRate:
    case SummaryItem::StereoMode:
        return mixed ? QString() : value.toString();
    case SummaryItem::VBR:
        return !mixed && value.toBool() ? QStringLiteral("VBR") : QString();
    case SummaryItem::SampleRate:
        return mixed ? QString() : QStringLiteral("%1 Hz").arg(value.toInt());
    case SummaryItem::FilePath:
        // Not blank when mixed: the stored text is then the "MultiFiles" language text.
        return visibleControls(value.toString());
    // Text items show their stored value, which for a mixed item is the language text that
    // summarise() put there.
    default:
        return value.toString();
    }
}

} // namespace app
