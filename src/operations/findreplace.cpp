// Finding and replacing text in the searched fields of files.
#include "findreplace.h"

#include "namebuilder.h"

#include "tags/audiofile.h"

namespace operations {

namespace {

// Indexed by int(FindField), so the order must match the enum: Filename, Title, Artist, Album,
// Comment.
const char* const kFieldNames[kFindFieldCount] = {"Filename", "Title", "Artist", "Album",
                                                  "Comment"};

// An inline PCRE2 start option that caps the steps of a match. Because it is put in front of the
// user's pattern, compile shifts error offsets back by its length. Example: 20000 gives
// "(*LIMIT_MATCH=20000)".
QString limitPrefix(int limit) {
    return QStringLiteral("(*LIMIT_MATCH=%1)").arg(limit);
}

/// Expands \0 to \9 and \\ of a regular expression's replacement text.
QString expandReplacement(const QString& replacement, const QStringList& captures) {
    // Example: replacement "\2-\1" with captures ["ab","a","b"] gives "b-a", and "\\" gives one
    // backslash. A backslash before any other character, or at the very end, is kept as it is. A
    // group number past the captures gives empty text through QStringList::value.
    QString result;
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c != QLatin1Char('\\') || i + 1 == replacement.size()) {
            result += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next.isDigit() && next.digitValue() <= 9) {
            result += captures.value(next.digitValue());
            ++i;
        } else if (next == QLatin1Char('\\')) {
            result += next;
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

} // namespace

// Valid only for the five enum values, which index kFieldNames.
QString findFieldName(FindField field) {
    return QLatin1String(kFieldNames[int(field)]);
}

// Case-insensitive, so "title" gives Title; an unknown name gives nullopt.
std::optional<FindField> findFieldByName(QStringView name) {
    for (int i = 0; i < kFindFieldCount; ++i)
        if (name.compare(QLatin1String(kFieldNames[i]), Qt::CaseInsensitive) == 0)
            return FindField(i);
    return std::nullopt;
}

std::optional<TTextMatcher> TTextMatcher::compile(const FindOptions& options, QString& error) {
    TTextMatcher matcher;
    matcher.m_options = options;
    // Plain text and empty find texts need no pattern. matchFrom returns early for an empty find
    // and uses indexOf for plain text, so m_pattern stays unset and unused.
    if (!options.regex || options.find.isEmpty())
        return matcher;
    const QString prefix = limitPrefix(options.matchLimit);
    matcher.m_pattern.setPattern(prefix + options.find);
    matcher.m_pattern.setPatternOptions(options.caseSensitive
                                            ? QRegularExpression::NoPatternOption
                                            : QRegularExpression::CaseInsensitiveOption);
    // Example: with a 20-character prefix, an error at offset 23 is reported at 3 in the user's
    // text. Errors inside the prefix are clamped to 0.
    if (!matcher.m_pattern.isValid()) {
        error = QStringLiteral("%1 (at offset %2)")
                    .arg(matcher.m_pattern.errorString())
                    .arg(std::max<qsizetype>(0, matcher.m_pattern.patternErrorOffset() -
                                                    prefix.size()));
        return std::nullopt;
    }
    matcher.m_pattern.optimize();
    return matcher;
}

TextMatch TTextMatcher::matchFrom(const QString& value, qsizetype from) const {
    TextMatch match;
    // An empty find never matches. `from` equal to the size is still searched, so a pattern can
    // match empty at the end of the value.
    if (m_options.find.isEmpty() || from > value.size())
        return match;
    if (!m_options.regex) {
        match.position =
            value.indexOf(m_options.find, from,
                          m_options.caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
        match.length = match.position >= 0 ? m_options.find.size() : 0;
        return match;
    }
    const QRegularExpressionMatch found = m_pattern.match(value, from);
    // The pattern was checked in compile, so an invalid match object here is taken to mean the
    // step limit was hit.
    if (!found.isValid()) {
        match.limitHit = true;
        return match;
    }
    if (!found.hasMatch())
        return match;
    match.position = found.capturedStart();
    match.length = found.capturedLength();
    // Index 0 is the whole match and the groups follow, which is how expandReplacement reads \0 to
    // \9.
    match.captures = found.capturedTexts();
    return match;
}

std::optional<TextMatch> TTextMatcher::matchAt(const QString& value, qsizetype position) const {
    TextMatch match = matchFrom(value, position);
    // matchFrom gives the first match at or after `position`; it is only accepted when it starts
    // exactly there.
    if (match.position != position)
        return std::nullopt;
    return match;
}

QString TTextMatcher::replacementFor(const TextMatch& match) const {
    return m_options.regex ? expandReplacement(m_options.replace, match.captures)
                           : m_options.replace;
}

QString TTextMatcher::splice(const QString& value, const TextMatch& match,
                             qsizetype& continueAt) const {
    const QString inserted = replacementFor(match);
    // The next search starts after the inserted text, so the replacement itself is never searched
    // again. Example: "aaa" with "a" replaced by "aa" continues at 2 in "aaaa", and replaceAll
    // ends with "aaaaaa" and a count of 3.
    continueAt = match.position + inserted.size();
    // An empty match would be found again where it stood; the search steps over one character.
    if (match.length == 0)
        ++continueAt;
    QString result = value;
    return result.replace(match.position, match.length, inserted);
}

ValueReplacement TTextMatcher::replaceAll(const QString& value) const {
    ValueReplacement result{value, 0, false};
    qsizetype from = 0;
    // `from` may equal the size, so an empty match at the end is replaced too. The extra step in
    // splice for empty matches makes `from` grow each time.
    while (from <= result.value.size()) {
        const TextMatch match = matchFrom(result.value, from);
        // A limit hit anywhere throws away every replacement already made in this value: the
        // original comes back with a count of 0.
        if (match.limitHit)
            return {value, 0, true};
        if (!match.found())
            break;
        result.value = splice(result.value, match, from);
        ++result.count;
    }
    return result;
}

// The order must match FindField: Filename, Title, Artist, Album, Comment.
FindValues readFindValues(tags::TMP3& file) {
    return {file.FileName(), file.get(tags::Field::Title), file.get(tags::Field::Artist),
            file.get(tags::Field::Album), file.CommentForDisplay()};
}

FileReplacement planReplaceAll(const FindValues& values, const TTextMatcher& matcher,
                               FindFields fields) {
    FileReplacement plan;
    // Only the chosen fields are searched. The count includes replacements that leave the value
    // equal (such as "a" by "a"), but those add no FieldChange.
    for (int i = 0; i < kFindFieldCount; ++i) {
        if (!fields.test(size_t(i)))
            continue;
        const ValueReplacement replaced = matcher.replaceAll(values[size_t(i)]);
        // The whole plan is dropped, including changes from fields already handled, and only the
        // error is returned.
        if (replaced.limitHit)
            return {{},
                    0,
                    QStringLiteral("the pattern gave up in %1 (too many steps); nothing "
                                   "was replaced")
                        .arg(findFieldName(FindField(i)))};
        plan.count += replaced.count;
        if (replaced.value != values[size_t(i)])
            plan.changes << FieldChange{FindField(i), values[size_t(i)], replaced.value};
    }
    return plan;
}

tags::Status writeFindField(tags::TMP3& file, FindField field, const QString& value) {
    switch (field) {
    case FindField::Filename: {
        // The error quotes the value as given, before sanitising.
        const QString name = sanitizeFileName(value);
        if (!isUsableFileName(name))
            return tags::Status::error(
                tags::ErrorCode::InvalidData,
                QStringLiteral("the new file name \"%1\" is not usable; the name was kept")
                    .arg(value));
        file.setFileName(name);
        return tags::Status::success();
    }
    case FindField::Title:
        file.set(tags::Field::Title, value);
        break;
    case FindField::Artist:
        file.set(tags::Field::Artist, value);
        break;
    case FindField::Album:
        file.set(tags::Field::Album, value);
        break;
    case FindField::Comment:
        file.set(tags::Field::Comment, value);
        break;
    }
    return tags::Status::success();
}

tags::Status applyReplacement(tags::TMP3& file, const FileReplacement& plan) {
    // `first` stays as constructed until a write fails; after that it tests false, so later
    // failures do not overwrite it, and the remaining fields are still written.
    tags::Status first;
    for (const FieldChange& change : plan.changes)
        if (tags::Status status = writeFindField(file, change.field, change.after);
            !status && first)
            first = status;
    return first;
}

} // namespace operations
