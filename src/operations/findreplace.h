#pragma once

#include "tags/status.h"

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <array>
#include <bitset>
#include <optional>

namespace tags {
class TMP3;
}

namespace operations {

/// The fields Find and Replace search, in their order.
enum class FindField { Filename, Title, Artist, Album, Comment };
constexpr int kFindFieldCount = 5;
using FindFields = std::bitset<kFindFieldCount>;
/// The values of the searched fields of one file, copied so a worker can search them.
using FindValues = std::array<QString, kFindFieldCount>;

/// "Filename", "Title", "Artist", "Album", "Comment".
QString findFieldName(FindField field);
std::optional<FindField> findFieldByName(QStringView name);

/// What to look for and what to put in its place.
struct FindOptions {
    QString find;
    QString replace;
    bool caseSensitive = false;
    /// `find` is a regular expression; `replace` may then use \0 to \9 for the whole match
    /// and its groups, and \\ for a backslash.
    bool regex = false;
    /// Steps one match of a regular expression may take before it gives up; a pattern that
    /// backtracks without end stops here instead of freezing the program; tag values are
    /// short, so honest patterns stay far below it.
    int matchLimit = 20000;
};

/// One place where the text was found; `limitHit` when a regular expression gave up there.
struct TextMatch {
    qsizetype position = -1;
    qsizetype length = 0;
    bool limitHit = false;
    QStringList captures; ///< \0 to \9 of a regular expression
    bool found() const { return position >= 0; }
};

/// The outcome of replacing every occurrence in one value.
struct ValueReplacement {
    QString value;
    int count = 0;
    bool limitHit = false; ///< the value is then left as it was
};

/// Finds and replaces the text of FindOptions in field values.
///
/// Without case sensitivity the value itself is compared with Qt::CaseInsensitive, so a
/// match's position and length are those of the value (lowering it first can change its
/// length, as "İ" does). A search after a replacement goes on after the inserted text.
class TTextMatcher {
public:
    /// A matcher, or nothing with `error` saying why the pattern does not compile (and
    /// where). An empty find text compiles and never matches.
    static std::optional<TTextMatcher> compile(const FindOptions& options, QString& error);

    /// The first match at or after `from`; empty matches of a pattern count.
    TextMatch matchFrom(const QString& value, qsizetype from) const;
    /// Whether the text matches exactly at `position` (Replace checks that the remembered
    /// match is still there in the current value).
    std::optional<TextMatch> matchAt(const QString& value, qsizetype position) const;
    /// The value with `match` replaced; `continueAt` receives the position after the
    /// inserted text, where the next search starts.
    QString splice(const QString& value, const TextMatch& match, qsizetype& continueAt) const;
    /// Every occurrence replaced, left to right.
    ValueReplacement replaceAll(const QString& value) const;

private:
    QString replacementFor(const TextMatch& match) const;

    FindOptions m_options;
    QRegularExpression m_pattern;
};

/// One field a replacement changes.
struct FieldChange {
    FindField field;
    QString before;
    QString after;
};

/// What "Replace All" does to one file: the changed fields and the number of replacements,
/// or the error that kept the file unchanged.
struct FileReplacement {
    QList<FieldChange> changes;
    int count = 0;
    QString error;
};

/// The searched values of a file, as Find reads them (the unified fields; the comment as the
/// displayed tag version shows it).
FindValues readFindValues(tags::TMP3& file);
/// Every occurrence in the chosen fields replaced, computed on copied values; a regular
/// expression that gives up in any field is an error for the file and changes nothing.
FileReplacement planReplaceAll(const FindValues& values, const TTextMatcher& matcher,
                               FindFields fields);
/// Writes one changed value into its field. A file name goes through the file-name
/// sanitiser; when nothing usable is left the name stays and an error says so.
tags::Status writeFindField(tags::TMP3& file, FindField field, const QString& value);
/// Writes every change of a plan; the first error is returned, the other fields still set.
tags::Status applyReplacement(tags::TMP3& file, const FileReplacement& plan);

} // namespace operations
