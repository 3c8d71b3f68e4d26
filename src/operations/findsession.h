#pragma once

#include "findreplace.h"
#include "library/filehandle.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace operations {

class TListSession;
class TPrompter;

/// The rows a search goes through, in the order the list shows them; the list's view
/// implements it, so the search never needs a widget.
class TFindRows {
public:
    virtual ~TFindRows() = default;
    virtual int count() const = 0;
    virtual library::FileHandle fileAt(int row) const = 0;
    /// The row showing `file`; -1 when none does.
    virtual int rowOf(const tags::TMP3& file) const = 0;
    virtual bool isSelected(int row) const = 0;
};

/// "Global" searches every row, "Selected items" only the selected ones.
enum class FindScope { Global, Selected };

/// What to look for, where.
struct FindRequest {
    FindOptions options;
    FindFields fields = FindFields().set();
    FindScope scope = FindScope::Global;
};

/// How a step of the search ended.
enum class FindEnd {
    Found,    ///< stopped at a match
    Finished, ///< reached the end of the list; the position is reset
    Stopped,  ///< the user stopped a long run
    Invalid,  ///< the pattern does not compile; `error` says why and where
    Busy,     ///< another command runs; nothing was done
};

/// The outcome of a step: the match where it stopped, or how it ended otherwise.
struct FindOutcome {
    FindEnd end = FindEnd::Finished;
    library::FileHandle file; ///< the matched file (Found)
    int row = -1;
    FindField field = FindField::Filename;
    qsizetype position = -1;
    qsizetype length = 0;
    QString error;
    /// "PATH: message" of files a pattern gave up on; such a file is never taken as having
    /// no match.
    QStringList problems;
    int replaced = 0; ///< replacements counted when the end was reached
    /// The rows that matched (Select All), in list order.
    QList<int> rows;
};

/// Where the search of one list stands between the user's clicks: the file of the last
/// match (held weakly, since rows come and go), its field and place. Another list, a file
/// no longer listed or the end of the list start the next search at the first row again.
///
/// Lives on the GUI thread. Files listed from the tag cache are read on first access; runs
/// over many rows show progress with Stop through the prompter.
class TFindSession {
public:
    explicit TFindSession(TPrompter& prompter) : m_prompter(prompter) {}

    /// Forgets the position: the next search starts at the first row. Called when the list
    /// is reloaded, sorted or shortened.
    void reset();
    /// True while a match is remembered.
    bool hasMatch() const;
    /// The file of the remembered match; empty when none (or it is gone).
    library::FileHandle matchedFile() const;
    int replaceCount() const { return m_replaceCount; }

    /// The next match after the remembered one (Find next).
    FindOutcome findNext(TListSession& list, const TFindRows& rows, const FindRequest& request);
    /// The first match in the row after the remembered one (F3 in the main window).
    FindOutcome findInNextRow(TListSession& list, const TFindRows& rows,
                              const FindRequest& request);
    /// Replaces the remembered match when the find text still matches there in the field's
    /// current value, as its own undoable command, then finds the next match; otherwise
    /// only searches.
    FindOutcome replace(TListSession& list, const TFindRows& rows, const FindRequest& request);
    /// Replaces every occurrence in every row in scope, from the first row whatever the
    /// position, as one undoable command; the position is reset.
    FindOutcome replaceAll(TListSession& list, const TFindRows& rows, const FindRequest& request);
    /// The rows of the whole list with a match in a searched field (the Select tab); the
    /// position is reset.
    FindOutcome selectAll(TListSession& list, const TFindRows& rows, const FindRequest& request);

private:
    /// Starts over when the list is not the one the position belongs to.
    void attach(TListSession& list);
    FindOutcome searchFrom(int row, int field, qsizetype from, const TFindRows& rows,
                           const FindRequest& request, const TTextMatcher& matcher);
    /// The row of the remembered file; -1 when none or no longer listed.
    int rememberedRow(const TFindRows& rows) const;
    FindOutcome finish(QStringList problems);

    TPrompter& m_prompter;
    const TListSession* m_list = nullptr;
    std::weak_ptr<tags::TMP3> m_file;
    int m_field = 0;
    qsizetype m_position = -1;
    qsizetype m_length = 0;
    int m_replaceCount = 0;
};

/// Whether reading `file` goes to the disk: an object made from a tag cache record that
/// has not been read yet.
bool needsReading(const tags::TMP3& file);

/// The rows of `rows` (all of them, in order) whose file satisfies `test`, reading files
/// with progress and Stop; `stopped` tells whether the user stopped the run.
QList<int> rowsWhere(const TFindRows& rows, const std::function<bool(tags::TMP3&)>& test,
                     TPrompter& prompter, const QString& title, bool& stopped);

} // namespace operations
