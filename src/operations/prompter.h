#pragma once

#include "leavecheck.h"
#include "saverun.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace operations {

/// The progress of one long run on the thread that owns the files: the desktop shows a
/// window with a Stop button, tests and the command line show nothing.
class TProgress {
public:
    virtual ~TProgress() = default;
    /// `done` of `total` are through, `label` is next; false when the user asked to stop.
    virtual bool step(int done, int total, const QString& label) = 0;
};

/// The questions and notices of a list's operations, behind an interface so that tests
/// answer them without a modal box and the core never includes widgets.
class TPrompter {
public:
    using Answer = operations::Answer;

    virtual ~TPrompter() = default;
    /// Yes / No / Cancel: save the changes first, discard them, or stay.
    virtual Answer askSaveChanges(const QString& question) = 0;
    virtual void inform(const QString& title, const QString& text) = 0;
    /// A list of problems shown once, e.g. files that could not be read.
    virtual void showProblems(const QString& title, const QString& intro,
                              const QStringList& lines) = 0;
    /// Yes / No.
    virtual bool confirm(const QString& question) = 0;
    /// A folder chosen by the user, starting at `start`; empty when cancelled.
    virtual QString chooseFolder(const QString& start) = 0;
    /// A text file to read, e.g. a list of names; empty when cancelled.
    virtual QString chooseTextFile(const QString& start) = 0;
    /// A file to open or to write (`filter` as file dialogs take it, e.g. "M3U playlist
    /// (*.m3u)"); empty when cancelled or when nothing can ask.
    virtual QString chooseOpenFile(const QString& start, const QString& filter);
    virtual QString chooseSaveFile(const QString& start, const QString& filter);
    /// A line of text, e.g. a template; nothing when cancelled.
    virtual std::optional<QString> askText(const QString& title, const QString& label,
                                           const QString& proposal) = 0;
    /// What to do when a saved file's wanted name is taken.
    virtual DuplicateAnswer askDuplicateName(const DuplicateQuestion& question) = 0;
    /// The progress of a run over `total` files titled `title`; by default one that is never
    /// shown and never stops.
    virtual std::unique_ptr<TProgress> startProgress(const QString& title, int total);
};

} // namespace operations
