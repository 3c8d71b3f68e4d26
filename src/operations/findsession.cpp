// Where Find, Replace and Select stand in a list, and their runs over its rows.
#include "findsession.h"

#include "listsession.h"
#include "prompter.h"
#include "replaceworker.h"

#include "tags/audiofile.h"

#include <QEventLoop>
#include <QHash>
#include <QThread>

namespace operations {

namespace {

// Both Replace and Replace All record their undo entries under this name.
const QString kUndoGroup = QStringLiteral("Search&Replace");

/// Rows already in memory are searched in a blink; the progress is told only now and then
/// about them, so that letting events through does not cost more than the search.
constexpr int kRowsPerProgressStep = 256;

/// The progress of a run over rows, made only once the run turns out long: after a file read
/// from disk or a batch of rows.
class RowProgress {
public:
    // The progress dialog is created on the first reporting step, so a short run over rows in
    // memory never shows one.
    RowProgress(TPrompter& prompter, const QString& title, int total)
        : m_prompter(prompter), m_title(title), m_total(total) {}
    /// False when the user asked to stop.
    bool step(int done, bool readFromDisk) {
        // A file read from disk reports every time; otherwise only every 256th row reports (done =
        // 256, 512, …).
        if (!readFromDisk && done % kRowsPerProgressStep != 0)
            return true;
        if (!m_progress)
            m_progress = m_prompter.startProgress(m_title, m_total);
        return m_progress->step(done, m_total, QString());
    }

private:
    TPrompter& m_prompter;
    QString m_title;
    int m_total;
    std::unique_ptr<TProgress> m_progress;
};

// Used as a problem line: the file's path and the field where the pattern gave up.
QString limitProblem(tags::TMP3& file, FindField field) {
    return QStringLiteral("%1: the pattern gave up in %2 (too many steps)")
        .arg(file.FilePath(), findFieldName(field));
}

// Global scope takes every row, otherwise only selected rows.
bool inScope(const TFindRows& rows, int row, FindScope scope) {
    return scope == FindScope::Global || rows.isSelected(row);
}

// An outcome with only its end and error set.
FindOutcome ended(FindEnd end, const QString& error = {}) {
    FindOutcome outcome;
    outcome.end = end;
    outcome.error = error;
    return outcome;
}

/// Plans the replacements on a worker thread while this thread's events go on; false when
/// the user stopped it.
bool planOnWorker(QList<FindValues> values, const TTextMatcher& matcher, FindFields fields,
                  TPrompter& prompter, QList<PlannedReplacement>& plans) {
    // The values are moved into a worker that runs on a local thread, started by the thread's
    // started signal. A local event loop runs until `finished`, so this thread keeps handling
    // events and the progress dialog meanwhile. The lambdas have `loop` as their context, so Qt
    // runs them on this thread: batches are appended to `plans` here, and a stop from the dialog
    // is passed on to the worker.
    const int total = int(values.size());
    auto worker = std::make_unique<TReplaceWorker>(std::move(values), matcher, fields);
    QThread thread;
    worker->moveToThread(&thread);
    QEventLoop loop;
    const std::unique_ptr<TProgress> progress =
        prompter.startProgress(QStringLiteral("Replace All"), total);
    TReplaceWorker* running = worker.get();
    bool stopped = false;
    QObject::connect(running, &TReplaceWorker::planned, &loop,
                     [&plans](const QList<PlannedReplacement>& batch) { plans += batch; });
    QObject::connect(running, &TReplaceWorker::progress, &loop,
                     [running, &progress](int done, int all) {
                         if (!progress->step(done, all, QString()))
                             running->stop();
                     });
    QObject::connect(running, &TReplaceWorker::finished, &loop, [&loop, &stopped](bool halted) {
        stopped = halted;
        loop.quit();
    });
    QObject::connect(&thread, &QThread::started, running, &TReplaceWorker::run);
    thread.start();
    loop.exec();
    // The worker's thread is quit and waited for before return, which then destroys the thread
    // object and afterwards the worker.
    thread.quit();
    thread.wait();
    return !stopped;
}

/// Writes one file's plan, unless its values changed since they were copied for the worker.
tags::Status applyPlan(tags::TMP3& file, const FileReplacement& plan) {
    // A plan carrying an error fails the file unchanged. Otherwise the values are read again, and
    // one changed field differing from its copied `before` rejects the whole plan.
    if (!plan.error.isEmpty())
        return tags::Status::error(tags::ErrorCode::InvalidData, plan.error);
    const FindValues now = readFindValues(file);
    for (const FieldChange& change : plan.changes)
        if (now[size_t(change.field)] != change.before)
            return tags::Status::error(
                tags::ErrorCode::InvalidData,
                QStringLiteral("%1 changed while the replacements were worked out; it was kept")
                    .arg(findFieldName(change.field)));
    return applyReplacement(file, plan);
}

} // namespace

// Its result is the "read from disk" flag for progress: a file that should be synced, is not yet,
// has a cache link and has no unsaved changes.
bool needsReading(const tags::TMP3& file) {
    return file.ShouldSyn() && !file.IsSyn() && file.cacheLink() && !file.Changed();
}

// Collects the rows whose file passes `test`, in row order, skipping empty rows.
QList<int> rowsWhere(const TFindRows& rows, const std::function<bool(tags::TMP3&)>& test,
                     TPrompter& prompter, const QString& title, bool& stopped) {
    QList<int> found;
    stopped = false;
    const int total = rows.count();
    RowProgress progress(prompter, title, total);
    for (int row = 0; row < total; ++row) {
        const library::FileHandle file = rows.fileAt(row);
        if (!file)
            continue;
        const bool read = needsReading(*file);
        if (test(*file))
            found << row;
        // A stop asked for after the last row is ignored, so a complete run is not reported as
        // stopped.
        if (!progress.step(row + 1, read) && row + 1 < total) {
            stopped = true;
            break;
        }
    }
    return found;
}

// Forgets the remembered match and the count of replacements made.
void TFindSession::reset() {
    m_file.reset();
    m_field = 0;
    m_position = -1;
    m_length = 0;
    m_replaceCount = 0;
}

bool TFindSession::hasMatch() const {
    // A match counts only while its file still exists, since the file is held through m_file's
    // expired and lock.
    return m_position >= 0 && !m_file.expired();
}

library::FileHandle TFindSession::matchedFile() const {
    return m_position >= 0 ? m_file.lock() : nullptr;
}

// Switching to another list forgets the match; the same list keeps it.
void TFindSession::attach(TListSession& list) {
    if (m_list == &list)
        return;
    reset();
    m_list = &list;
}

// The row is looked up through the file, so the match follows its file when rows move.
int TFindSession::rememberedRow(const TFindRows& rows) const {
    const library::FileHandle file = matchedFile();
    return file ? rows.rowOf(*file) : -1;
}

// Ends a run: reports the replacements counted so far and resets, so the next Find starts again
// from the top.
FindOutcome TFindSession::finish(QStringList problems) {
    FindOutcome outcome = ended(FindEnd::Finished);
    outcome.replaced = m_replaceCount;
    outcome.problems = std::move(problems);
    reset();
    return outcome;
}

// Resumes at `row`, `field` and `from`; both field and from go back to 0 for each later field and
// row. Problems gathered on the way go out with any outcome. A hit is remembered for the next Find
// and for Replace, and progress is stepped only after a row without a hit.
FindOutcome TFindSession::searchFrom(int row, int field, qsizetype from, const TFindRows& rows,
                                     const FindRequest& request, const TTextMatcher& matcher) {
    QStringList problems;
    const int total = rows.count();
    RowProgress progress(m_prompter, QStringLiteral("Find"), total);
    for (; row < total; ++row, field = 0, from = 0) {
        const library::FileHandle file = rows.fileAt(row);
        if (!file || !inScope(rows, row, request.scope))
            continue;
        const bool read = needsReading(*file);
        const FindValues values = readFindValues(*file);
        for (; field < kFindFieldCount; ++field, from = 0) {
            if (!request.fields.test(size_t(field)))
                continue;
            const TextMatch match = matcher.matchFrom(values[size_t(field)], from);
            // A field where the pattern gave up has no match, so it is reported and skipped.
            if (match.limitHit)
                problems << limitProblem(*file, FindField(field));
            if (!match.found())
                continue;
            m_file = file;
            m_field = field;
            m_position = match.position;
            m_length = match.length;
            FindOutcome outcome = ended(FindEnd::Found);
            outcome.file = file;
            outcome.row = row;
            outcome.field = FindField(field);
            outcome.position = match.position;
            outcome.length = match.length;
            outcome.problems = problems;
            return outcome;
        }
        if (!progress.step(row + 1, read) && row + 1 < total) {
            FindOutcome outcome = ended(FindEnd::Stopped);
            outcome.problems = problems;
            return outcome;
        }
    }
    return finish(problems);
}

FindOutcome TFindSession::findNext(TListSession& list, const TFindRows& rows,
                                   const FindRequest& request) {
    attach(list);
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(request.options, error);
    if (!matcher)
        return ended(FindEnd::Invalid, error);
    // Without a remembered row, the search starts at the top. Otherwise, for example, a last match
    // at 0 makes the next search start at 1 in the same field, so "aa" in "aaa" is found at 0 and
    // then at 1.
    const int row = rememberedRow(rows);
    if (row < 0) {
        reset();
        return searchFrom(0, 0, 0, rows, request, *matcher);
    }
    // The next search starts one character into the last match, so overlapping and empty
    // matches are found too.
    return searchFrom(row, m_field, m_position + 1, rows, request, *matcher);
}

FindOutcome TFindSession::findInNextRow(TListSession& list, const TFindRows& rows,
                                        const FindRequest& request) {
    attach(list);
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(request.options, error);
    if (!matcher)
        return ended(FindEnd::Invalid, error);
    // With no remembered match, rememberedRow gives -1, so the search starts at row 0.
    return searchFrom(rememberedRow(rows) + 1, 0, 0, rows, request, *matcher);
}

FindOutcome TFindSession::replace(TListSession& list, const TFindRows& rows,
                                  const FindRequest& request) {
    attach(list);
    if (list.isBusy())
        return ended(FindEnd::Busy);
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(request.options, error);
    if (!matcher)
        return ended(FindEnd::Invalid, error);
    const int row = rememberedRow(rows);
    // With no remembered match, Replace first acts as Find Next.
    if (row < 0)
        return findNext(list, rows, request);
    const library::FileHandle file = matchedFile();
    const FindField field = FindField(m_field);
    // The value may have changed since the match was shown (an editor, undo, other options):
    // only a match still standing at the same place is replaced.
    const QString value = readFindValues(*file)[size_t(field)];
    const std::optional<TextMatch> match = matcher->matchAt(value, m_position);
    // A match no longer there is not replaced; the search goes on from the same position.
    if (!match)
        return searchFrom(row, m_field, m_position, rows, request, *matcher);
    qsizetype continueAt = 0;
    const QString replaced = matcher->splice(value, *match, continueAt);
    // Written through runOnSelection as one undoable step; the count grows only when that write
    // reported no error.
    const CommandReport report = list.runOnSelection(
        kUndoGroup, {file}, [&](tags::TMP3& f) { return writeFindField(f, field, replaced); });
    if (report.errors.isEmpty())
        ++m_replaceCount;
    // The search goes on after the inserted text, in the same field.
    return searchFrom(row, m_field, continueAt, rows, request, *matcher);
}

FindOutcome TFindSession::replaceAll(TListSession& list, const TFindRows& rows,
                                     const FindRequest& request) {
    attach(list);
    if (list.isBusy())
        return ended(FindEnd::Busy);
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(request.options, error);
    if (!matcher)
        return ended(FindEnd::Invalid, error);
    // Kept because reset zeroes the count.
    const int replacedBefore = m_replaceCount;
    reset();

    QList<library::FileHandle> files;
    QList<FindValues> values;
    const int total = rows.count();
    RowProgress reading(m_prompter, QStringLiteral("Replace All"), total);
    // First pass on this thread: copies the values of the rows in scope. A stop here returns
    // before anything is planned or written.
    for (int row = 0; row < total; ++row) {
        const library::FileHandle file = rows.fileAt(row);
        if (!file || !inScope(rows, row, request.scope))
            continue;
        const bool read = needsReading(*file);
        values << readFindValues(*file);
        files << file;
        if (!reading.step(row + 1, read) && row + 1 < total)
            return ended(FindEnd::Stopped);
    }

    QList<PlannedReplacement> plans;
    if (!planOnWorker(std::move(values), *matcher, request.fields, m_prompter, plans))
        return ended(FindEnd::Stopped);
    // planned.index points into `files`. The map lets the step look up its plan by the file object
    // it is handed.
    QHash<const tags::TMP3*, const FileReplacement*> planOf;
    QList<library::FileHandle> targets;
    for (const PlannedReplacement& planned : std::as_const(plans)) {
        targets << files[planned.index];
        planOf.insert(files[planned.index].get(), &planned.plan);
    }
    int replaced = 0;
    const CommandReport report = list.runOnSelection(kUndoGroup, targets, [&](tags::TMP3& file) {
        const FileReplacement& plan = *planOf.value(&file);
        const tags::Status status = applyPlan(file, plan);
        // Only replacements in files whose write succeeded are counted.
        if (status)
            replaced += plan.count;
        return status;
    });
    m_replaceCount = replacedBefore + replaced;
    // Files written before the stop keep their changes and are counted, but the outcome is
    // Stopped.
    if (report.stopped)
        return ended(FindEnd::Stopped);
    return finish({});
}

// Every row is tested whatever request.scope says. Each file's chosen fields are searched from the
// start until the first hit.
FindOutcome TFindSession::selectAll(TListSession& list, const TFindRows& rows,
                                    const FindRequest& request) {
    attach(list);
    reset();
    QString error;
    const std::optional<TTextMatcher> matcher = TTextMatcher::compile(request.options, error);
    if (!matcher)
        return ended(FindEnd::Invalid, error);
    QStringList problems;
    const auto matches = [&](tags::TMP3& file) {
        const FindValues values = readFindValues(file);
        bool found = false;
        for (int field = 0; field < kFindFieldCount && !found; ++field) {
            if (!request.fields.test(size_t(field)))
                continue;
            const TextMatch match = matcher->matchFrom(values[size_t(field)], 0);
            if (match.limitHit)
                problems << limitProblem(file, FindField(field));
            // A field where the limit was hit gives no match, so the next field is still tried.
            found = match.found();
        }
        return found;
    };
    bool stopped = false;
    const QList<int> found =
        rowsWhere(rows, matches, m_prompter, QStringLiteral("Select"), stopped);
    if (stopped)
        return ended(FindEnd::Stopped);
    // The problems gathered go out with the rows found.
    FindOutcome outcome = finish(problems);
    outcome.rows = found;
    return outcome;
}

} // namespace operations
