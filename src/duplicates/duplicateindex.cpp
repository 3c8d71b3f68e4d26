/*
 * Builds, once per search, postings that map each text criterion's words and each value
 * criterion's value to the files holding them, then answers candidatesOf() for heads in ascending
 * order. Word ids are shared by all text criteria through m_wordIds. The constructor picks a mode
 * from the matcher: All lists every later live file, None lists nothing, Union gathers from every
 * criterion, and Intersection gathers through the cheapest criterion and filters by the rest.
 * Postings shrink as they are read, since files at or before the current head and grouped files
 * leave them for good.
 */
#include "duplicateindex.h"

#include <algorithm>

namespace duplicates {

namespace {

const QString kBlankWord = QStringLiteral(" ");

/// The least level each criterion must reach for a Match All average of `threshold` over
/// `count` criteria; 0 when none has to score at all.
int requiredLevel(int threshold, int count) {
    // Finds the least total score whose rounded average reaches the threshold; what remains after
    // the other count - 1 criteria score 100 each is what the weakest one must still give. For
    // example, with 2 criteria, if the least such total is 160, the level is 160 - 100 = 60. 101
    // means no total reaches the threshold.
    for (int sum = 0; sum <= 100 * count; ++sum)
        if (averageRounded(sum, count) >= threshold)
            return std::max(0, sum - 100 * (count - 1));
    return 101;
}

} // namespace

CandidateIndex::CandidateIndex(const QList<DuplicateRecord>& files, const TMatchMP3& matcher)
    : m_files(files), m_matcher(matcher), m_alive(size_t(files.size()), true),
      m_countedFor(size_t(files.size()), -1) {
    const QList<Criterion> criteria = matcher.enabledCriteria();
    const int threshold = matcher.Threshold;
    if (threshold <= 0) {
        m_mode = Mode::All; // every score reaches it
        return;
    }
    if (threshold > 100 || criteria.isEmpty() || (!matcher.MatchAll && !matcher.MatchAny))
        return; // no score reaches it
    // Under Match Any each text criterion is indexed at the threshold itself, and a file may come
    // from any criterion.
    int level = threshold;
    m_mode = Mode::Union;
    if (matcher.MatchAll) {
        level = requiredLevel(threshold, int(criteria.size()));
        // A level above 0 means every criterion must score, so a candidate must turn up in each
        // criterion's index; otherwise one criterion may score 0, and any file scoring at least 1
        // on some criterion is gathered.
        if (level > 0) {
            m_mode = Mode::Intersection;
        } else {
            level = 1;
        }
    }
    for (Criterion criterion : criteria) {
        if (isTextCriterion(criterion))
            buildText(criterion, level);
        else
            buildValues(criterion);
    }
}

void CandidateIndex::buildText(Criterion criterion, int level) {
    TextIndex index;
    index.files.resize(size_t(m_files.size()));
    // The blank word takes its id before the files' words, so it exists even when no text holds
    // three blanks.
    if (!m_wordIds.contains(kBlankWord))
        m_wordIds.insert(kBlankWord, int(m_wordIds.size()));
    const int blankId = m_wordIds.value(kBlankWord);
    std::vector<std::vector<int>> occurrences(size_t(m_files.size()));
    QHash<int, int> fileCounts;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        QString normalised;
        const QStringList words =
            m_matcher.wordsOf(criterionText(m_files[i], criterion), &normalised);
        TextFile& file = index.files[size_t(i)];
        file.wordCount = int(words.size());
        file.eligible = file.wordCount >= m_matcher.MinWords;
        if (!file.eligible)
            continue;
        for (const QString& word : words) {
            // An unknown word gets the next free id; ids are never reused, so a word has one id
            // across all criteria.
            const int id = m_wordIds.value(word, int(m_wordIds.size()));
            if (id == int(m_wordIds.size()))
                m_wordIds.insert(word, id);
            // Only words of at least MinWordLength characters feed the prefix, each occurrence
            // separately; keys take every word of any length, made distinct below.
            if (word.size() >= m_matcher.MinWordLength)
                occurrences[size_t(i)].push_back(id);
            if (id != blankId)
                file.keys.push_back(id);
        }
        // The blank word is found where three blanks remain (the text padded with one).
        if ((QLatin1Char(' ') + normalised + QLatin1Char(' ')).contains(QLatin1String("   ")))
            file.keys.push_back(blankId);
        std::sort(file.keys.begin(), file.keys.end());
        file.keys.erase(std::unique(file.keys.begin(), file.keys.end()), file.keys.end());
        // fileCounts holds, per word, how many eligible files have it as a key; it sets the
        // rarest-first order.
        for (int key : file.keys)
            ++fileCounts[key];
    }
    const auto rarer = [&fileCounts](int a, int b) {
        const int countA = fileCounts.value(a);
        const int countB = fileCounts.value(b);
        // Ties go to the lower id, so the order is total and the same for every file, as the
        // prefix argument needs one global order.
        return countA != countB ? countA < countB : a < b;
    };
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        TextFile& file = index.files[size_t(i)];
        if (!file.eligible)
            continue;
        std::vector<int>& words = occurrences[size_t(i)];
        // Example: with 5 countable words and needed = 3, the prefix is the 3 rarest; a text
        // sharing 3 of the 5 must share one of them, since only 2 lie outside. If needed < 1 or
        // exceeds the countable words, the prefix stays empty.
        const int needed = matchesNeeded(file.wordCount, level);
        const int size = needed < 1 ? 0 : int(words.size()) - needed + 1;
        if (size > 0) {
            std::sort(words.begin(), words.end(), rarer);
            file.prefix.assign(words.begin(), words.begin() + size);
            std::sort(file.prefix.begin(), file.prefix.end());
            file.prefix.erase(std::unique(file.prefix.begin(), file.prefix.end()),
                              file.prefix.end());
        }
        // Files are pushed in ascending i, so every posting starts sorted, and collect()'s
        // compaction keeps that order.
        for (int key : file.keys)
            index.allWords[key].files.push_back(int(i));
        for (int word : file.prefix)
            index.prefixes[word].files.push_back(int(i));
    }
    m_texts.push_back(std::move(index));
}

void CandidateIndex::buildValues(Criterion criterion) {
    ValueIndex index;
    for (qsizetype i = 0; i < m_files.size(); ++i) {
        index.values.push_back(criterionValue(m_files[i], criterion));
        // Each file sits in the posting of its own value, so a head's lookup finds at least its
        // own entry.
        index.files[index.values.back()].files.push_back(int(i));
    }
    m_values.push_back(std::move(index));
}

template <typename Filter>
void CandidateIndex::collect(Posting& posting, int head, const Filter& keep) {
    // Compacts as it reads: heads done and grouped files leave the posting for good.
    std::vector<int>& files = posting.files;
    size_t write = 0;
    for (size_t read = 0; read < files.size(); ++read) {
        const int file = files[read];
        // Dropping files at or before the head holds only because heads come in ascending order; a
        // file the filter rejects still stays, since a later head may want it.
        if (file <= head || !m_alive[size_t(file)])
            continue;
        files[write++] = file;
        if (keep(file))
            addCandidate(file);
    }
    files.resize(write);
}

void CandidateIndex::addCandidate(int file) {
    // m_countedFor is never cleared: tagging a file with the current head marks it seen for this
    // head only, so a file reached through several words or criteria enters m_found once.
    if (m_countedFor[size_t(file)] != m_head) {
        m_countedFor[size_t(file)] = m_head;
        m_found.push_back(file);
    }
}

void CandidateIndex::gatherText(TextIndex& index, int head) {
    const TextFile& self = index.files[size_t(head)];
    if (!self.eligible)
        return;
    // The two word-count filters split the pairs so each is tested from one side only: candidates
    // longer than the head through the head's prefix, the rest through their own prefixes, as
    // mayMatch() does.
    for (int word : self.prefix) // the head is the probe: longer candidates
        if (auto it = index.allWords.find(word); it != index.allWords.end())
            collect(*it, head,
                    [&](int file) { return index.files[size_t(file)].wordCount > self.wordCount; });
    for (int key : self.keys) // the candidate is the probe
        if (auto it = index.prefixes.find(key); it != index.prefixes.end())
            collect(*it, head, [&](int file) {
                return index.files[size_t(file)].wordCount <= self.wordCount;
            });
}

void CandidateIndex::gatherValues(ValueIndex& index, int head) {
    if (auto it = index.files.find(index.values[size_t(head)]); it != index.files.end())
        collect(*it, head, [](int) { return true; });
}

size_t CandidateIndex::costOf(const TextIndex& index, int head) const {
    const TextFile& self = index.files[size_t(head)];
    if (!self.eligible)
        return 0; // no candidate at all: the cheapest
    const auto sizeOf = [](const QHash<int, Posting>& postings, int word) {
        const auto it = postings.constFind(word);
        return it == postings.cend() ? size_t(0) : it->files.size();
    };
    // Counts the entries gatherText() would scan, stale ones included; an ineligible head costs 0,
    // so it is chosen and gathers nothing.
    size_t cost = 0;
    for (int word : self.prefix)
        cost += sizeOf(index.allWords, word);
    for (int key : self.keys)
        cost += sizeOf(index.prefixes, key);
    return cost;
}

bool CandidateIndex::mayMatch(const TextIndex& index, int head, int file) {
    const TextFile& self = index.files[size_t(head)];
    const TextFile& other = index.files[size_t(file)];
    if (!self.eligible || !other.eligible)
        return false;
    // Picks the same probe as gatherText(): the head's prefix against the candidate's keys when
    // the candidate has more words, else the candidate's prefix against the head's keys.
    const bool headIsProbe = other.wordCount > self.wordCount;
    const std::vector<int>& prefix = headIsProbe ? self.prefix : other.prefix;
    const std::vector<int>& keys = headIsProbe ? other.keys : self.keys;
    // Both are sorted: one merge pass.
    for (auto a = prefix.begin(), b = keys.begin(); a != prefix.end() && b != keys.end();) {
        if (*a == *b)
            return true;
        *a < *b ? ++a : ++b;
    }
    return false;
}

std::vector<int> CandidateIndex::candidatesOf(int head) {
    // m_head must be set before gathering, as addCandidate() dedups against it.
    m_head = head;
    m_found.clear();
    if (m_mode == Mode::None)
        return {};
    if (m_mode == Mode::All) {
        // Positions are walked upwards, so this list needs no sort.
        for (int file = head + 1; file < int(m_files.size()); ++file)
            if (m_alive[size_t(file)])
                m_found.push_back(file);
        return m_found;
    }
    if (m_mode == Mode::Union) {
        for (TextIndex& index : m_texts)
            gatherText(index, head);
        for (ValueIndex& index : m_values)
            gatherValues(index, head);
    } else {
        gatherRequired(head);
    }
    // Gathered from several postings, so sorted here into ascending positions.
    std::sort(m_found.begin(), m_found.end());
    return m_found;
}

void CandidateIndex::gatherRequired(int head) {
    // Every criterion must name the file: gather through the cheapest one's postings and
    // test the others file by file.
    size_t cheapestText = m_texts.size();
    size_t leastCost = std::numeric_limits<size_t>::max();
    for (size_t i = 0; i < m_texts.size(); ++i)
        if (const size_t cost = costOf(m_texts[i], head); cost < leastCost) {
            leastCost = cost;
            cheapestText = i;
        }
    // The head's value posting replaces the cheapest text when it is no larger; with no text
    // criteria leastCost stays at its maximum, so the values are always used then.
    if (!m_values.empty()) {
        const ValueIndex& values = m_values.front();
        const auto same = values.files.constFind(values.values[size_t(head)]);
        if (same == values.files.cend() || same->files.size() <= leastCost)
            cheapestText = m_texts.size();
    }
    if (cheapestText < m_texts.size())
        gatherText(m_texts[cheapestText], head);
    else
        gatherValues(m_values.front(), head);
    // Only files named by every criterion stay: the text gathered through needs no recheck, and
    // each value criterion needs an exactly equal value.
    std::erase_if(m_found, [&](int file) {
        for (size_t i = 0; i < m_texts.size(); ++i)
            if (i != cheapestText && !mayMatch(m_texts[i], head, file))
                return true;
        for (const ValueIndex& index : m_values)
            if (index.values[size_t(file)] != index.values[size_t(head)])
                return true;
        return false;
    });
}

} // namespace duplicates
