/*
 * Groups files whose score against a head file reaches the threshold, in two ways that give the
 * same groups. findDuplicatesPairwise keeps a shrinking list of ungrouped indices and compares
 * each head with every index left in it. findDuplicates asks a CandidateIndex for the later files
 * worth scoring, and tells it which files were grouped and which heads are done. Both copy the
 * options into a local matcher and point its FileA and FileB at records of the list.
 */
#include "duplicatesearch.h"

#include "duplicateindex.h"

namespace duplicates {

QList<DuplicateGroup> findDuplicatesPairwise(const QList<DuplicateRecord>& files,
                                             const TMatchMP3& options, const StopCheck& stop) {
    TMatchMP3 matcher = options;
    QList<int> remaining;
    for (int i = 0; i < files.size(); ++i)
        remaining << i;
    QList<DuplicateGroup> groups;
    while (remaining.size() > 1 && !(stop && stop())) {
        // takeFirst removes the head, so a file is never compared with itself.
        DuplicateGroup group{remaining.takeFirst(), {}};
        matcher.FileA = &files[group.head];
        // i moves on only when nothing was taken, because takeAt shifts the next index into place
        // i; a grouped file leaves the list and can never head or join another group.
        for (qsizetype i = 0; i < remaining.size();) {
            matcher.FileB = &files[remaining[i]];
            const int score = matcher.Compare();
            if (score >= matcher.Threshold)
                group.duplicates << Duplicate{remaining.takeAt(i), score};
            else
                ++i;
        }
        if (!group.duplicates.isEmpty())
            groups << group;
    }
    return groups;
}

QList<DuplicateGroup> findDuplicates(const QList<DuplicateRecord>& files, const TMatchMP3& options,
                                     const StopCheck& stop, const GroupFound& found) {
    TMatchMP3 matcher = options;
    CandidateIndex index(files, matcher);
    QList<DuplicateGroup> groups;
    // The last file has no later file to compare with, so it is never a head.
    for (int head = 0; head + 1 < files.size(); ++head) {
        if (stop && stop())
            break;
        // A file already taken into an earlier group is skipped, as it would be missing from the
        // pairwise list.
        if (index.isGrouped(head))
            continue;
        DuplicateGroup group{head, {}};
        matcher.FileA = &files[head];
        for (int candidate : index.candidatesOf(head)) {
            matcher.FileB = &files[candidate];
            const int score = matcher.Compare();
            if (score >= matcher.Threshold) {
                group.duplicates << Duplicate{candidate, score};
                index.markGrouped(candidate);
            }
        }
        // finishHead is called even when the group is empty, so the index knows every head before
        // this one is done.
        index.finishHead(head);
        if (!group.duplicates.isEmpty()) {
            groups << group;
            if (found)
                found(group);
        }
    }
    return groups;
}

} // namespace duplicates
