#pragma once

#include "operations/filecommand.h"
#include "tagdb.h"

#include <QList>
#include <QPair>
#include <memory>

namespace tags {
class TMP3;
enum class Field;
} // namespace tags

namespace operations {
class TUndoList;
}

namespace online {

/// What the apply step asks the user; the desktop shows message boxes, the command line
/// answers on its own.
class LookupPrompter {
public:
    virtual ~LookupPrompter() = default;
    /// The service found too many results for `fileName`; false stops the remaining files.
    virtual bool continueAfterTooManyResults(const QString& fileName) = 0;
    /// The service said its database is not available; the remaining files are skipped.
    virtual void databaseUnavailable() = 0;
};

/// One looked-up file: held weakly, so a file whose row went away meanwhile is skipped.
struct LookupItem {
    std::weak_ptr<tags::TMP3> file;
    QString path;
    LookupOutcome outcome;
};

/// What became of one file.
struct LookupFileReport {
    enum Result { Changed, Unchanged, Ambiguous, TooMany, Unavailable, Skipped, Failed, NotSent };
    QString path;
    Result result = Unchanged;
    int candidates = 0;
    QList<QPair<QString, QString>> changes; ///< (field name, new value), in field order
    QString error;
};

/// The result names the command line prints ("changed", "too-many" ...).
QString lookupResultName(LookupFileReport::Result result);

/// The fields an answer sets: only an answer with status 1, exactly one candidate and
/// exactly one track counts; each field only when its value is not empty, the genre only
/// when it is one of the list.
QList<QPair<tags::Field, QString>> lookupChanges(const TagDBAnswer& answer);

/// Runs a step over files as one undoable command: runPerFile, or the list session's run with
/// its busy guard and progress.
using PerFileRunner = std::function<operations::CommandReport(
    const QList<library::FileHandle>& files, const operations::FileStep& step)>;

/// Applies the answers as one undoable command over the files still there, in order.
/// Status 2 asks whether to go on; status 3 skips every remaining file. Returns one report
/// per item, in the items' order.
QList<LookupFileReport> applyLookup(const PerFileRunner& run, const QList<LookupItem>& items,
                                    LookupPrompter& prompter);
/// As above, through runPerFile into `undo` as the group "TagDB".
QList<LookupFileReport> applyLookup(operations::TUndoList& undo, const QList<LookupItem>& items,
                                    LookupPrompter& prompter);

} // namespace online
