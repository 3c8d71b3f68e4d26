/*
 * Reduces a selection of files to one value per summary item, then turns that into the panel's
 * lines. summarise walks a fixed rule table, one rule per SummaryItem. It reads each item through
 * the rule's getter and swaps in the rule's mixed value as soon as two files disagree.
 * summaryTexts works only from the resulting SelectionSummary and falls back to language texts for
 * empty or mixed items. elideEnd and elidePath shorten a line against the caller's fit test with a
 * binary search, and folderPictureFiles lists a folder's pictures in mask order.
 */
#include "filesummary.h"

#include "tags/noreadscope.h"

#include <QDir>

namespace operations {

using tags::Field;

namespace {

// One row of the table: the item it fills, how that item is read from a file, and what replaces it
// once files disagree (text looked up under mixedKey when set, otherwise mixedValue).
struct SummaryRule {
    SummaryItem item;
    // The bool selects the common-mode reading; the stream, WAV, stereo-mode and path getters
    // ignore it.
    std::function<QVariant(tags::TMP3&, bool commonMode)> value;
    const char* mixedKey; ///< language text for a mixed text item; nullptr for numbers
    // Only used when mixedKey is nullptr; text rules leave it an empty QVariant.
    QVariant mixedValue;
};

// In common mode the per-version value with fallback (FallbackText), otherwise the unified field
// through get.
QVariant shown(tags::TMP3& file, Field field, bool commonMode) {
    return commonMode ? file.FallbackText(field) : file.get(field);
}

// A text rule whose mixed value is the language text under mixedKey.
SummaryRule fieldRule(SummaryItem item, Field field, const char* mixedKey) {
    return {item,
            [field](tags::TMP3& f, bool common) { return shown(f, field, common); },
            mixedKey,
            {}};
}

// A rule that reads the file's stream information; these are numbers or flags, so the mixed value
// is fixed (such as -2) and no language key is given.
SummaryRule streamRule(SummaryItem item, std::function<QVariant(const tags::TMP3::Stream&)> get,
                       QVariant mixedValue) {
    return {item, [get](tags::TMP3& f, bool) { return get(f.stream()); }, nullptr, mixedValue};
}

// Built once, on first use. It has one rule for each of the 16 items, and summarise indexes by
// rule.item, so mixedCount can reach kSummaryItemCount.
const std::vector<SummaryRule>& rules() {
    using S = tags::TMP3::Stream;
    static const std::vector<SummaryRule> table = {
        fieldRule(SummaryItem::Artist, Field::Artist, "MultiArtists"),
        fieldRule(SummaryItem::Title, Field::Title, "MultiTitles"),
        fieldRule(SummaryItem::Album, Field::Album, "MultiAlbums"),
        {SummaryItem::Track,
         [](tags::TMP3& f, bool common) {
             // In common mode the track text goes through toInt, so empty or non-numeric text
             // gives 0. The mixed value 255 lies outside 1..254, so albumTrackLine never prints it
             // as a track number.
             return common ? f.FallbackText(Field::Track).toInt() : f.Track();
         },
         nullptr, 255},
        fieldRule(SummaryItem::Year, Field::Year, "MultiYears"),
        fieldRule(SummaryItem::Genre, Field::GenreStr, "MultiGenres"),
        fieldRule(SummaryItem::Comment, Field::Comment, "MultiComments"),
        streamRule(
            SummaryItem::TimeLength, [](const S& s) { return s.TimeLength; }, -2),
        streamRule(
            SummaryItem::Size, [](const S& s) { return s.Size; }, qint64(-2)),
        streamRule(
            SummaryItem::BitRate, [](const S& s) { return s.BitRate; }, -2),
        streamRule(
            SummaryItem::BitsPerSample, [](const S& s) { return s.BitsPerSample; }, -2),
        {SummaryItem::WAV, [](tags::TMP3& f, bool) { return f.WAV(); }, nullptr, false},
        streamRule(
            SummaryItem::VBR, [](const S& s) { return s.VBR; }, false),
        streamRule(
            SummaryItem::SampleRate, [](const S& s) { return s.SampleRate; }, -2),
        {SummaryItem::StereoMode,
         [](tags::TMP3& f, bool) { return f.StereoModeStr(); },
         "MultiModes",
         {}},
        {SummaryItem::FilePath, [](tags::TMP3& f, bool) { return f.FilePath(); }, "MultiFiles", {}},
    };
    return table;
}

// Pads to at least two digits: 7 gives "07", while 125 stays "125".
QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// An empty value is replaced by the language text under `key`.
QString orUnknown(const QString& value, const TextLookup& text, const char* key) {
    return value.isEmpty() ? text(QLatin1String(key)) : value;
}

// Example: album "Live" and track 3 give "Live, <Track text> 03". Track 0 leaves the album alone,
// and mixed tracks append the MultiTracks text, checked before the range.
QString albumTrackLine(const SelectionSummary& s, const TextLookup& text) {
    QString line = orUnknown(s.value(SummaryItem::Album).toString(), text, "UnknownAlbum");
    const int track = s.value(SummaryItem::Track).toInt();
    if (s.isMixed(SummaryItem::Track))
        line += QStringLiteral(", ") + text(QStringLiteral("MultiTracks"));
    else if (track >= 1 && track <= 254)
        line += QStringLiteral(", ") + text(QStringLiteral("Track")) + ' ' + twoDigits(track);
    return line;
}

// Year is left out when mixed, since its value is then the MultiYears text; genre and comment are
// shown even as their mixed texts. Example: "1999", "Rock" and an empty comment give "1999 Rock"
// once the trailing space is trimmed.
QString yearGenreCommentLine(const SelectionSummary& s) {
    QString line;
    const QString year = s.value(SummaryItem::Year).toString();
    if (!s.isMixed(SummaryItem::Year) && !year.isEmpty())
        line += year + ' ';
    const QString genre = s.value(SummaryItem::Genre).toString();
    if (!genre.isEmpty())
        line += genre + ' ';
    const QString comment = s.value(SummaryItem::Comment).toString();
    if (!comment.isEmpty())
        line += '(' + comment + ')';
    return line.trimmed();
}

// The CBR/VBR prefix appears only for exactly one non-WAV file. The sample rate is whole kHz by
// integer division, so 44100 gives "44KHz, ". The stereo mode is its shared value or the
// MultiModes text.
QString streamLine(const SelectionSummary& s, const TextLookup& text) {
    QString line;
    if (s.files == 1 && !s.value(SummaryItem::WAV).toBool())
        line =
            s.value(SummaryItem::VBR).toBool() ? QStringLiteral("VBR, ") : QStringLiteral("CBR, ");
    if (s.isMixed(SummaryItem::SampleRate))
        line += text(QStringLiteral("MultiRates")) + QStringLiteral(", ");
    else
        line += QStringLiteral("%1KHz, ").arg(s.value(SummaryItem::SampleRate).toInt() / 1000);
    return line + s.value(SummaryItem::StereoMode).toString();
}

// WAV selections show bits per sample under "BPS:", others the bitrate in kbps. A mixed WAV flag
// becomes false (its mixedValue), so a selection of WAV and other files takes the bitrate branch.
void writeBitrate(const SelectionSummary& s, const TextLookup& text, SummaryTexts& out) {
    if (s.value(SummaryItem::WAV).toBool()) {
        out.bitrateCaption = QStringLiteral("BPS:");
        out.bitrate = s.isMixed(SummaryItem::BitsPerSample)
                          ? text(QStringLiteral("MultiBitrates"))
                          : QString::number(s.value(SummaryItem::BitsPerSample).toInt());
        return;
    }
    out.bitrateCaption = text(QStringLiteral("Bitrate")) + ':';
    out.bitrate =
        s.isMixed(SummaryItem::BitRate)
            ? text(QStringLiteral("MultiBitrates"))
            : QString::number(s.value(SummaryItem::BitRate).toInt()) + QStringLiteral(" kbps");
}

/// The longest prefix length of `length` characters for which `fitsWith(n)` holds; widths
/// grow with the text, so a binary search measures a long path only a few times.
qsizetype longestFitting(qsizetype length, const std::function<bool(qsizetype)>& fitsWith) {
    // `low` always fits (0 is taken to fit and never tested), and every length above `high` is
    // known not to. Example with lengths up to 6 fitting out of 10: tests 5 (low=5), 8 (high=7), 6
    // (low=6), 7 (high=6), and returns 6.
    qsizetype low = 0;
    qsizetype high = length;
    while (low < high) {
        // Rounding up makes `low = middle` move forward, so the loop ends even when high is low+1.
        const qsizetype middle = (low + high + 1) / 2;
        if (fitsWith(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

} // namespace

// Null handles are skipped and not counted in `files`.
SelectionSummary summarise(const QList<tags::FileHandle>& files, bool commonMode,
                           const TextLookup& text) {
    SelectionSummary summary;
    int mixedCount = 0;
    for (const tags::FileHandle& file : files) {
        if (!file)
            continue;
        // Held while this file's rules are read, so the getters give what is already held (such as
        // cached values) instead of reading the file.
        tags::NoReadScope noRead(*file);
        // `first` is true only for the first non-null file, which sets every item's starting
        // value.
        const bool first = summary.files++ == 0;
        for (const SummaryRule& rule : rules()) {
            const size_t at = size_t(rule.item);
            // A mixed item is not read again from later files.
            if (summary.mixed[at])
                continue;
            const QVariant value = rule.value(*file, commonMode);
            if (first) {
                summary.values[at] = value;
            } else if (value != summary.values[at]) {
                summary.values[at] =
                    rule.mixedKey ? QVariant(text(QLatin1String(rule.mixedKey))) : rule.mixedValue;
                summary.mixed[at] = true;
                ++mixedCount;
            }
        }
        // Once all items are mixed, no later file can change the summary.
        if (mixedCount == kSummaryItemCount)
            break;
    }
    return summary;
}

SummaryTexts summaryTexts(const SelectionSummary& s, const TextLookup& text,
                          const QLocale& locale) {
    SummaryTexts out;
    // Zero files give all lines empty.
    if (s.files == 0)
        return out;
    out.artistTitle = orUnknown(s.value(SummaryItem::Artist).toString(), text, "UnknownArtist") +
                      QStringLiteral(" - ") +
                      orUnknown(s.value(SummaryItem::Title).toString(), text, "UnknownTitle");
    out.albumTrack = albumTrackLine(s, text);
    out.yearGenreComment = yearGenreCommentLine(s);
    out.lengthCaption = text(QStringLiteral("Length")) + ':';
    // Example: 185 seconds gives "03:05". Minutes past 99 print with three digits.
    const int seconds = s.value(SummaryItem::TimeLength).toInt();
    out.length = s.isMixed(SummaryItem::TimeLength)
                     ? text(QStringLiteral("MultiLengths"))
                     : twoDigits(seconds / 60) + ':' + twoDigits(seconds % 60);
    out.sizeCaption = text(QStringLiteral("Size")) + ':';
    // Rounds up to whole kilobytes: 1 byte gives 1 KB, 1024 gives 1, 1025 gives 2, and 0 gives 0.
    out.size = s.isMixed(SummaryItem::Size)
                   ? text(QStringLiteral("MultiSizes"))
                   : locale.toString((s.value(SummaryItem::Size).toLongLong() + 1023) / 1024) +
                         QStringLiteral(" KB");
    writeBitrate(s, text, out);
    out.stream = streamLine(s, text);
    // For several files with different paths this is the MultiFiles text.
    out.path = s.value(SummaryItem::FilePath).toString();
    return out;
}

// Searches for the longest start of `text` that still fits with "..." appended. If even "..."
// alone does not fit, the result is "...".
QString elideEnd(const QString& text, const FitsWidth& fits) {
    if (fits(text))
        return text;
    const QString dots = QStringLiteral("...");
    const qsizetype kept =
        longestFitting(text.size(), [&](qsizetype n) { return fits(text.left(n) + dots); });
    return text.left(kept) + dots;
}

QString elidePath(const QString& path, const FitsWidth& fits) {
    if (fits(path))
        return path;
    // The prefix is a slash and a single ellipsis character. A leading slash is dropped from the
    // rest so it is not doubled, and the kept tail is rest.right(n).
    const QString prefix = QStringLiteral("/\u2026");
    const QString rest = path.startsWith('/') ? path.mid(1) : path;
    const qsizetype kept =
        longestFitting(rest.size(), [&](qsizetype n) { return fits(prefix + rest.right(n)); });
    return prefix + rest.right(kept);
}

// This order is the order in which folderPictureFiles returns its matches.
const QStringList& folderPictureMasks() {
    static const QStringList masks = {QStringLiteral("*.gif"), QStringLiteral("*.jpg"),
                                      QStringLiteral("*.jpe"), QStringLiteral("*.jpeg"),
                                      QStringLiteral("*.png"), QStringLiteral("*.bmp"),
                                      QStringLiteral("*.ico")};
    return masks;
}

// A folder that cannot be listed gives no entries and so an empty list. The limit is checked
// before each entry, so at most `limit` paths come back, and a limit of 0 or less gives none. Each
// mask's suffix is mask.mid(2), so "*.jpeg" matches the suffix "jpeg".
QStringList folderPictureFiles(const QString& folder, int limit) {
    // One listing of the folder, then mask by mask: the masks' order is the showing order.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        folderPictureMasks(), QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList found;
    for (const QString& mask : folderPictureMasks()) {
        const QString suffix = mask.mid(2);
        for (const QFileInfo& entry : entries) {
            if (found.size() >= limit)
                return found;
            if (entry.isFile() && entry.suffix().compare(suffix, Qt::CaseInsensitive) == 0)
                found.append(entry.absoluteFilePath());
        }
    }
    return found;
}

} // namespace operations
