#pragma once

#include "tags/audiofile.h"

#include <QLocale>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

namespace operations {

/// The values the file summary shows, for one file or for several selected at once.
enum class SummaryItem {
    Artist,
    Title,
    Album,
    Track,
    Year,
    Genre,
    Comment,
    TimeLength,
    Size,
    BitRate,
    BitsPerSample,
    WAV,
    VBR,
    SampleRate,
    StereoMode,
    FilePath
};
constexpr int kSummaryItemCount = int(SummaryItem::FilePath) + 1;

/// What the selected files have in common: a value all of them share, or the item's
/// "mixed" value (a language text such as "MultiTitles", -2 for numbers, 255 for the track).
struct SelectionSummary {
    std::array<QVariant, kSummaryItemCount> values;
    std::array<bool, kSummaryItemCount> mixed{};
    int files = 0;

    QVariant value(SummaryItem item) const { return values[size_t(item)]; }
    bool isMixed(SummaryItem item) const { return mixed[size_t(item)]; }
};

/// Looks a language text up by its key.
using TextLookup = std::function<QString(const QString& key)>;

/// Walks the files in order, field by field, and stops early once every item is mixed.
/// Never reads a file: a file listed from the cache gives its cached values.
/// `commonMode`: per-version values with fallback instead of the unified fields.
SelectionSummary summarise(const QList<tags::FileHandle>& files, bool commonMode,
                           const TextLookup& text);

/// The summary's lines as the panel and `varlo-cli summary` show them, unshortened.
struct SummaryTexts {
    QString artistTitle;
    QString albumTrack;
    QString yearGenreComment;
    QString lengthCaption;
    QString length;
    QString sizeCaption;
    QString size;
    QString bitrateCaption;
    QString bitrate;
    QString stream;
    QString path;
};

/// The lines of a summary; numbers are written in `locale` (kilobytes with its thousands
/// separator). A summary of no file gives empty lines.
SummaryTexts summaryTexts(const SelectionSummary& summary, const TextLookup& text,
                          const QLocale& locale = QLocale());

/// Whether a text fits where it is to be shown (a label's width, a column count).
using FitsWidth = std::function<bool(const QString& text)>;

/// `text` cut at its end until it fits with "..." appended; unchanged when it fits.
QString elideEnd(const QString& text, const FitsWidth& fits);

/// `path` shortened at its front to "/…" and its tail, so the file name stays in view;
/// unchanged when it fits, "/…" alone when not even the name fits.
QString elidePath(const QString& path, const FitsWidth& fits);

/// The picture masks searched in a file's folder when its tag holds no picture, in order.
const QStringList& folderPictureMasks();

/// The picture files in `folder`: regular files only, mask by mask in folderPictureMasks()
/// order (ignoring case), by name within a mask, at most `limit` of them.
QStringList folderPictureFiles(const QString& folder, int limit = 32);

} // namespace operations
