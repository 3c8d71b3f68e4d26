#pragma once

#include "matchmp3.h"

#include <QHash>

#include <vector>

namespace duplicates {

/// Finds, for each head of the duplicate search, a superset of the later files not yet
/// grouped that can reach the threshold, in ascending list position.
///
/// Text criteria use prefix filtering. A probe of n words needs t = matchesNeeded(n, level)
/// of its words in the other text, so any e - t + 1 of its e countable words (those of at
/// least MinWordLength characters, counted each time they occur) hold one of them. Each
/// file's prefix is its first e - t + 1 countable words in one global order (rarest first),
/// sized by its own word count. The probe is the text with fewer words (the candidate's on
/// equal counts), so a head looks its prefix up among all words of longer candidates, and
/// all its words up among the prefixes of candidates no longer than it. The empty text's
/// word " " is found in texts that hold three blanks in a row; both have postings of
/// their own.
///
/// Which criteria must be met: under Match Any a candidate of any criterion at the
/// threshold; under Match All, when the threshold cannot be reached without each criterion
/// scoring some least level, candidates of every criterion at that level, else candidates
/// scoring above 0 on any criterion.
class CandidateIndex {
public:
    CandidateIndex(const QList<DuplicateRecord>& files, const TMatchMP3& matcher);

    /// The later files not grouped yet that may reach the threshold with `head`, ascending.
    std::vector<int> candidatesOf(int head);
    void markGrouped(int file) { m_alive[size_t(file)] = false; }
    bool isGrouped(int file) const { return !m_alive[size_t(file)]; }
    /// The head leaves the postings (it is never a candidate again).
    void finishHead(int head) { m_alive[size_t(head)] = false; }

private:
    /// Files in ascending position; entries at or before the current head, or grouped,
    /// are dropped as they are met.
    struct Posting {
        std::vector<int> files;
    };
    struct TextFile {
        int wordCount = 0;
        bool eligible = false;   ///< has at least MinWords words
        std::vector<int> keys;   ///< distinct words it can be found by (" " for three blanks)
        std::vector<int> prefix; ///< distinct words of its prefix
    };
    struct TextIndex {
        std::vector<TextFile> files;
        QHash<int, Posting> allWords;
        QHash<int, Posting> prefixes;
    };
    struct ValueIndex {
        std::vector<qint64> values;
        QHash<qint64, Posting> files;
    };
    enum class Mode { None, All, Union, Intersection };

    void buildText(Criterion criterion, int level);
    void buildValues(Criterion criterion);
    template <typename Filter> void collect(Posting& posting, int head, const Filter& keep);
    void addCandidate(int file);
    void gatherText(TextIndex& index, int head);
    void gatherValues(ValueIndex& index, int head);
    void gatherRequired(int head);
    size_t costOf(const TextIndex& index, int head) const;
    /// Whether the file is a candidate of the text criterion for `head` (the postings' test
    /// for one pair).
    static bool mayMatch(const TextIndex& index, int head, int file);

    const QList<DuplicateRecord>& m_files;
    TMatchMP3 m_matcher;
    Mode m_mode = Mode::None;
    std::vector<bool> m_alive;
    QHash<QString, int> m_wordIds;
    std::vector<TextIndex> m_texts;
    std::vector<ValueIndex> m_values;
    /// The head that last counted each file, so a file is gathered once per head.
    std::vector<int> m_countedFor;
    int m_head = -1;
    std::vector<int> m_found;
};

} // namespace duplicates
