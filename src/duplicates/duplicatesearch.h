#pragma once

#include "matchmp3.h"

#include <functional>

namespace duplicates {

struct Duplicate {
    int file = 0; ///< index into the searched list
    int score = 0;
};

/// A head (the first file of the group) and its duplicates, in list order.
struct DuplicateGroup {
    int head = 0;
    QList<Duplicate> duplicates;
};

/// Asked between files; true ends the search with the groups found so far.
using StopCheck = std::function<bool()>;
/// Told of each group as soon as it is complete, and of the heads done so far.
using GroupFound = std::function<void(const DuplicateGroup& group)>;

/// The duplicate rule as it reads: each file not yet grouped is a head, every later file
/// not yet grouped is compared with it, and those reaching the threshold join its group.
/// Needs up to n(n-1)/2 comparisons; the reference for findDuplicates.
QList<DuplicateGroup> findDuplicatesPairwise(const QList<DuplicateRecord>& files,
                                             const TMatchMP3& matcher, const StopCheck& stop = {});

/// The same groups in the same order as findDuplicatesPairwise, without comparing all
/// pairs: an index from words (per text criterion) and values (per equality criterion) to
/// files gives each head only the later files that can still reach the threshold, and
/// those are scored by TMatchMP3::Compare in list order.
QList<DuplicateGroup> findDuplicates(const QList<DuplicateRecord>& files, const TMatchMP3& matcher,
                                     const StopCheck& stop = {}, const GroupFound& found = {});

} // namespace duplicates
