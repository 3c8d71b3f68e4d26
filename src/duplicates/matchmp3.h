#pragma once

#include <QDateTime>
#include <QStringList>

namespace duplicates {

/// What the duplicate search knows of one file: a few values, not an audio object, so a
/// large library fits in memory.
struct DuplicateRecord {
    QString path;
    QString fileName; ///< without folder and extension
    QString artist;
    QString album;
    QString title;
    qint64 size = 0;
    int bitRate = 0;
    int length = 0; ///< seconds
    QDateTime dateTime;
    /// What the finder window shows of the file (its 16 column texts); empty elsewhere.
    QStringList columns;
    int kind = 0; ///< 0 MP3, 1 OGG, 2 WMA, 3 WAV
};

/// The things two files can be compared by.
enum class Criterion { FileName, Artist, Album, Title, Size, BitRate, Length, DateTime };
constexpr int kCriterionCount = int(Criterion::DateTime) + 1;

/// "name", "artist", "album", "title", "size", "bitrate", "length", "date".
QString criterionName(Criterion criterion);
std::optional<Criterion> criterionFromName(const QString& name);
bool isTextCriterion(Criterion criterion);
/// The text a text criterion compares.
const QString& criterionText(const DuplicateRecord& record, Criterion criterion);
/// The value an equality criterion compares.
qint64 criterionValue(const DuplicateRecord& record, Criterion criterion);

/// Decides how similar two files are, as a percentage, from their names, tags and stream
/// values. Texts are compared word by word: the text with fewer words is the probe, and the
/// score is the share of its words found as whole words in the other. On equal word counts
/// the probe is FileB's text, so Compare is not symmetric.
class TMatchMP3 {
public:
    const DuplicateRecord* FileA = nullptr; ///< the head of a group
    const DuplicateRecord* FileB = nullptr; ///< the candidate
    int Threshold = 80;
    int MinWords = 2;
    int MinWordLength = 2;
    bool IgnoreCase = true;
    bool UseFileName = true;
    bool UseArtist = false;
    bool UseAlbum = false;
    bool UseTitle = false;
    bool UseSize = false;
    bool UseBitRate = false;
    bool UseLength = false;
    bool UseDateTime = false;
    bool MatchAll = true;
    bool MatchAny = false;

    int TextSimilarity(const QString& textA, const QString& textB) const;
    /// The similarity of FileA and FileB. Match All decides when both modes are set; with
    /// neither, or with Match All and no criterion, the result is 0.
    int Compare() const;

    bool uses(Criterion criterion) const;
    void setUses(Criterion criterion, bool on);
    QList<Criterion> enabledCriteria() const;
    /// The words of a text as compared: punctuation blanked, double blanks halved once,
    /// a to z upper-cased with IgnoreCase; an empty text is the one word " ".
    QStringList wordsOf(const QString& text, QString* normalised = nullptr) const;
};

/// The score of a probe of `words` words with `matches` of them found, before rounding:
/// 100 / words added up `matches` times in single precision.
float similarityScore(int words, int matches);
/// Rounds to the nearest integer, a half to the even one.
int roundHalfEven(float value);
/// The fewest matches a probe of `words` words needs to score at least `level` (1..100)
/// after rounding; -1 when no number does.
int matchesNeeded(int words, int level);
/// sum / count rounded to the nearest integer, a half to the even one; 0 for no count.
int averageRounded(int sum, int count);

} // namespace duplicates
