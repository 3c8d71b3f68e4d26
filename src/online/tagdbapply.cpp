/*
 * Turns finished lookup outcomes into tag changes, with one report per item. applyLookup locks
 * each item's weak handle, binds each live file to its item index in a LookupStep, and passes the
 * step to the runner, which calls it for the files inside one undoable command. The step reads
 * that file's outcome, asks the prompter on status 2 or 3, and writes only what lookupChanges
 * allows. Once a prompt stops the run, a flag in the step makes each later call report Skipped.
 */
#include "tagdbapply.h"

#include "operations/filecommand.h"
#include "operations/undolist.h"
#include "tags/audiofile.h"

#include <QHash>

namespace online {

namespace {

using Report = LookupFileReport;

/// The fields the lookup can change, in the order they are reported.
constexpr tags::Field kReportedFields[] = {tags::Field::Title,    tags::Field::Artist,
                                           tags::Field::Album,    tags::Field::Year,
                                           tags::Field::GenreStr, tags::Field::Track};

// Values follow kReportedFields order, so index i of a before list and of an after list always
// names the same field.
QStringList reportedValues(tags::TMP3& file) {
    QStringList values;
    for (const tags::Field field : kReportedFields)
        values << file.get(field);
    return values;
}

bool isUnambiguous(const TagDBAnswer& answer) {
    return answer.status == 1 && answer.candidates.size() == 1 &&
           answer.candidates.first().tracks.size() == 1;
}

// lookupChanges writes Genre as a number, which goes through the numeric setter. Genre is not a
// reported field, so a genre change shows in the report as GenreStr.
void setField(tags::TMP3& file, tags::Field field, const QString& value) {
    if (field == tags::Field::Genre)
        file.setGenre(value.toInt());
    else if (field == tags::Field::Track)
        file.setTrack(value.toInt());
    else
        file.set(field, value);
}

/// The per-file step: applies one file's outcome and notes what came of it.
class LookupStep {
public:
    LookupStep(const QList<LookupItem>& items, QList<Report>& reports, LookupPrompter& prompter)
        : m_items(items), m_reports(reports), m_prompter(prompter) {}

    void bind(tags::TMP3* file, int index) { m_indexOf.insert(file, index); }

    tags::Status operator()(tags::TMP3& file) {
        const int index = m_indexOf.value(&file, -1);
        if (index < 0)
            return tags::Status::success();
        Report& report = m_reports[index];
        if (m_skipRest) {
            report.result = Report::Skipped;
            return tags::Status::success();
        }
        // The stop flag is checked first, so after a stop NotSent and Failed files are reported
        // Skipped too.
        const LookupOutcome& outcome = m_items[index].outcome;
        if (outcome.kind == LookupOutcome::NotSent) {
            report.result = Report::NotSent;
            return tags::Status::success();
        }
        // Pending outcomes also count as Failed here.
        if (outcome.kind != LookupOutcome::Answered) {
            report.result = Report::Failed;
            report.error = outcome.error;
            return tags::Status::success();
        }
        applyAnswer(file, outcome.answer, report);
        return tags::Status::success();
    }

private:
    void applyAnswer(tags::TMP3& file, const TagDBAnswer& answer, Report& report) {
        report.candidates = int(answer.candidates.size());
        if (answer.status == 2) {
            report.result = Report::TooMany;
            // False stops every later file; this file itself stays TooMany, with its candidate
            // count already noted above.
            m_skipRest = !m_prompter.continueAfterTooManyResults(file.FileName());
            return;
        }
        if (answer.status == 3) {
            report.result = Report::Unavailable;
            m_prompter.databaseUnavailable();
            m_skipRest = true;
            return;
        }
        const QList<QPair<tags::Field, QString>> changes = lookupChanges(answer);
        // With no changes, an unambiguous answer whose values were all blank, or a status other
        // than 1, 2 and 3, is Unchanged. Status 1 without a single candidate holding a single
        // track is Ambiguous.
        if (changes.isEmpty()) {
            report.result =
                isUnambiguous(answer) || answer.status != 1 ? Report::Unchanged : Report::Ambiguous;
            return;
        }
        // Comparing values read back, rather than the change list, leaves out fields that already
        // held the answer's value; if every reported field already matches, the result is
        // Unchanged.
        const QStringList before = reportedValues(file);
        for (const auto& [field, value] : changes)
            setField(file, field, value);
        const QStringList after = reportedValues(file);
        for (int i = 0; i < after.size(); ++i)
            if (after[i] != before[i])
                report.changes.append({tags::fieldName(kReportedFields[i]), after[i]});
        report.result = report.changes.isEmpty() ? Report::Unchanged : Report::Changed;
    }

    const QList<LookupItem>& m_items;
    QList<Report>& m_reports;
    LookupPrompter& m_prompter;
    QHash<const tags::TMP3*, int> m_indexOf;
    bool m_skipRest = false;
};

} // namespace

// Indexed by the enum value, so the names must stay in Result's declaration order.
QString lookupResultName(Report::Result result) {
    static const char* const kNames[] = {"changed",     "unchanged", "ambiguous", "too-many",
                                         "unavailable", "skipped",   "failed",    "not-sent"};
    return QLatin1String(kNames[result]);
}

QList<QPair<tags::Field, QString>> lookupChanges(const TagDBAnswer& answer) {
    if (!isUnambiguous(answer))
        return {};
    const TagDBCandidate& candidate = answer.candidates.first();
    const TagDBTrack& track = candidate.tracks.first();
    // Genre 255 and track 0 become empty strings, so the blank test below drops them.
    const std::pair<tags::Field, QString> values[] = {
        {tags::Field::Album, candidate.album},
        {tags::Field::Year, candidate.year},
        {tags::Field::Genre, candidate.genre == 255 ? QString() : QString::number(candidate.genre)},
        {tags::Field::Title, track.title},
        {tags::Field::Artist, track.artist},
        {tags::Field::Track, track.number > 0 ? QString::number(track.number) : QString()}};
    QList<QPair<tags::Field, QString>> changes;
    for (const auto& [field, value] : values)
        if (!value.trimmed().isEmpty())
            changes.append({field, value.trimmed()});
    return changes;
}

QList<LookupFileReport> applyLookup(operations::TUndoList& undo, const QList<LookupItem>& items,
                                    LookupPrompter& prompter) {
    return applyLookup(
        [&undo](const QList<library::FileHandle>& files, const operations::FileStep& step) {
            return operations::runPerFile(undo, QStringLiteral("TagDB"), files, step);
        },
        items, prompter);
}

QList<LookupFileReport> applyLookup(const PerFileRunner& run, const QList<LookupItem>& items,
                                    LookupPrompter& prompter) {
    QList<Report> reports(items.size());
    LookupStep step(items, reports, prompter);
    QList<library::FileHandle> files;
    for (int i = 0; i < items.size(); ++i) {
        reports[i].path = items[i].path;
        library::FileHandle file = items[i].file.lock();
        // An expired handle is reported at once and never reaches the runner.
        if (!file) {
            reports[i].result = Report::Skipped;
            reports[i].error = QStringLiteral("the file is no longer in the list");
            continue;
        }
        step.bind(file.get(), i);
        files << file;
    }
    // step and reports are locals, so the runner must make every call before it returns.
    run(files, [&step](tags::TMP3& file) { return step(file); });
    return reports;
}

} // namespace online
