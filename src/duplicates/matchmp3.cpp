/*
 * Scores how alike two DuplicateRecords are as a percentage. Text criteria are normalised and
 * split into words, and each is scored as the share of the shorter word list found as whole words
 * in the other text. Equality criteria score 100 or 0. Compare averages the scores of the enabled
 * criteria under MatchAll, or takes the best under MatchAny. matchesNeeded turns the
 * single-precision scoring around: it precomputes the fewest matches that reach each level for
 * each word count, using the same summation and rounding.
 */
#include "matchmp3.h"

#include <array>
#include <cmath>

namespace duplicates {

namespace {

// The order must follow the Criterion enum, because criterionName and criterionFromName index this
// array by the enum value.
constexpr const char* kCriterionNames[kCriterionCount] = {"name", "artist",  "album",  "title",
                                                          "size", "bitrate", "length", "date"};

bool isPunctuation(QChar c) {
    static const QString kBlanked = QStringLiteral("`~!@#$%^&*()-_=+\\|[]{};:,./<>?'\"");
    return kBlanked.contains(c);
}

// Only ASCII a to z are upper-cased; other letters keep their case even with ignoreCase.
QString normalise(const QString& text, bool ignoreCase) {
    QString result = text;
    for (QChar& c : result) {
        if (isPunctuation(c))
            c = QLatin1Char(' ');
        else if (ignoreCase && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    // One pass, left to right: three blanks become two, four become two.
    result.replace(QLatin1String("  "), QLatin1String(" "));
    return result;
}

/// Scores of every word count up to 255, computed once with the scoring loop itself.
constexpr int kTableWords = 255;

// The table is filled by running similarityScore and roundHalfEven themselves, so its answers
// agree with TextSimilarity for every word count up to 255.
struct NeededTable {
    std::array<std::array<qint16, 101>, kTableWords + 1> needed{};
    NeededTable() {
        for (int words = 0; words <= kTableWords; ++words)
            for (int level = 0; level <= 100; ++level)
                needed[words][level] = qint16(compute(words, level));
    }
    // Returns the smallest match count whose rounded score reaches the level. For example, 4 words
    // at level 80 scores 25, 50, 75 and 100, so it returns 4. With 0 words the score stays 0, so
    // any level above 0 gives -1.
    static int compute(int words, int level) {
        for (int matches = 0; matches <= words; ++matches)
            if (roundHalfEven(similarityScore(words, matches)) >= level)
                return matches;
        return -1;
    }
};

} // namespace

QString criterionName(Criterion criterion) {
    return QLatin1String(kCriterionNames[int(criterion)]);
}

std::optional<Criterion> criterionFromName(const QString& name) {
    for (int i = 0; i < kCriterionCount; ++i)
        if (name.compare(QLatin1String(kCriterionNames[i]), Qt::CaseInsensitive) == 0)
            return Criterion(i);
    return std::nullopt;
}

bool isTextCriterion(Criterion criterion) {
    // This relies on the four text criteria coming first in the enum.
    return criterion <= Criterion::Title;
}

const QString& criterionText(const DuplicateRecord& record, Criterion criterion) {
    switch (criterion) {
    case Criterion::Artist:
        return record.artist;
    case Criterion::Album:
        return record.album;
    case Criterion::Title:
        return record.title;
    default:
        // FileName falls to the default case.
        return record.fileName;
    }
}

qint64 criterionValue(const DuplicateRecord& record, Criterion criterion) {
    switch (criterion) {
    case Criterion::Size:
        return record.size;
    case Criterion::BitRate:
        return record.bitRate;
    case Criterion::Length:
        return record.length;
    default:
        // A missing date becomes the lowest qint64, so two files that both lack a date count as
        // equal.
        return record.dateTime.isValid() ? record.dateTime.toMSecsSinceEpoch()
                                         : std::numeric_limits<qint64>::min();
    }
}

float similarityScore(int words, int matches) {
    // Each step is added in extended precision and stored in single precision, so a sum
    // such as 15 of 24 words ends at 62.500008 and rounds up.
    float score = 0;
    // With 0 matches the loop never runs, so 0 words does not divide by zero.
    for (int i = 0; i < matches; ++i)
        score = float(static_cast<long double>(score) + 100.0L / words);
    return score;
}

int roundHalfEven(float value) {
    return int(std::nearbyint(value)); // the default rounding mode: a half to the even one
}

int matchesNeeded(int words, int level) {
    // The static table is built once, on the first call. Word counts or levels outside it fall
    // back to computing the answer directly.
    static const NeededTable table;
    if (words >= 0 && words <= kTableWords && level >= 0 && level <= 100)
        return table.needed[words][level];
    return NeededTable::compute(words, level);
}

int averageRounded(int sum, int count) {
    if (count <= 0)
        return 0;
    // Example: sum 250 and count 4 give quotient 62 and twiceRest 4, which equals count, and 62 is
    // even, so the result is 62. Sum 270 and count 4 give 67 with the same tie, and 67 is odd, so
    // the result is 68.
    const int quotient = sum / count;
    const int twiceRest = 2 * (sum % count);
    if (twiceRest > count || (twiceRest == count && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

QStringList TMatchMP3::wordsOf(const QString& text, QString* normalised) const {
    const QString norm = normalise(text, IgnoreCase);
    if (normalised)
        *normalised = norm;
    // Only an empty input gives an empty normalised text. Counting it as one word makes it fail
    // the default MinWords of 2, while a text of blanks alone splits into no words at all.
    if (norm.isEmpty())
        return {QStringLiteral(" ")};
    return norm.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

int TMatchMP3::TextSimilarity(const QString& textA, const QString& textB) const {
    QString normA;
    QString normB;
    const QStringList wordsA = wordsOf(textA, &normA);
    const QStringList wordsB = wordsOf(textB, &normB);
    if (wordsA.size() < MinWords || wordsB.size() < MinWords)
        return 0;
    // The probe is A only when it has strictly fewer words, so equal counts probe B.
    const bool probeIsA = wordsA.size() < wordsB.size();
    const QStringList& probe = probeIsA ? wordsA : wordsB;
    // Padding the other text with blanks lets its first and last words match as " word ".
    const QString other = QLatin1Char(' ') + (probeIsA ? normB : normA) + QLatin1Char(' ');
    int matches = 0;
    for (const QString& word : probe)
        if (word.size() >= MinWordLength &&
            other.contains(QLatin1Char(' ') + word + QLatin1Char(' ')))
            ++matches;
    return roundHalfEven(similarityScore(int(probe.size()), matches));
}

int TMatchMP3::Compare() const {
    int sum = 0;
    int best = 0;
    int count = 0;
    for (Criterion criterion : enabledCriteria()) {
        const int score =
            isTextCriterion(criterion)
                ? TextSimilarity(criterionText(*FileA, criterion), criterionText(*FileB, criterion))
                : (criterionValue(*FileA, criterion) == criterionValue(*FileB, criterion) ? 100
                                                                                          : 0);
        sum += score;
        best = std::max(best, score);
        ++count;
    }
    // MatchAll with no enabled criterion gives 0, because averageRounded returns 0 for a count of
    // 0.
    if (MatchAll)
        return averageRounded(sum, count);
    return MatchAny ? best : 0;
}

bool TMatchMP3::uses(Criterion criterion) const {
    // The flags are listed in Criterion enum order, because they are indexed by the enum value.
    const bool flags[] = {UseFileName, UseArtist,  UseAlbum,  UseTitle,
                          UseSize,     UseBitRate, UseLength, UseDateTime};
    return flags[int(criterion)];
}

void TMatchMP3::setUses(Criterion criterion, bool on) {
    bool* flags[] = {&UseFileName, &UseArtist,  &UseAlbum,  &UseTitle,
                     &UseSize,     &UseBitRate, &UseLength, &UseDateTime};
    *flags[int(criterion)] = on;
}

QList<Criterion> TMatchMP3::enabledCriteria() const {
    QList<Criterion> criteria;
    for (int i = 0; i < kCriterionCount; ++i)
        if (uses(Criterion(i)))
            criteria << Criterion(i);
    return criteria;
}

} // namespace duplicates
