#pragma once

#include "library/cachesync.h"
#include "operations/filecommand.h"

class QWidget;

namespace operations {
class TUndoList;
}

namespace editors {

class TFormCommonTag;

/// The list "Edit Tag" and "Edit Tags" work on, as the main window offers it. The editor
/// holds file handles, never row numbers, so rows inserted meanwhile redirect nothing.
class TEditTagSource {
public:
    virtual ~TEditTagSource() = default;
    virtual QList<library::FileHandle> selectedFiles() = 0;
    /// The nearest file before (-1) or after (+1) `file` in the list that is not a WAV file;
    /// null when there is none.
    virtual library::FileHandle neighbour(const library::FileHandle& file, int direction) = 0;
    /// Makes `file`'s row the only selected one, focused and visible.
    virtual void select(const library::FileHandle& file) = 0;
};

/// Runs the common editor on the selection: several files are gathered (with progress and
/// Stop, which abandons the editor) and edited at once as one undo group; one file is
/// edited with Previous and Next, each file applied as its own undo group. Returns what the
/// applies did, errors of every file together.
operations::CommandReport runCommonTagEditor(TFormCommonTag& form, TEditTagSource& source,
                                             operations::TUndoList& undo);

} // namespace editors
