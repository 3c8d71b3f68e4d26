#pragma once

#include "library/cachesync.h"

namespace editors {

struct CommonEditSet;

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
    /// The list's common mode: MPEG files show the values the list shows (see
    /// gatherCommonValues()).
    virtual bool versionValues() = 0;
    /// Applies the edits to `files` as one undoable command ("MassCommonSet") and shows
    /// its failures once.
    virtual void apply(const QList<library::FileHandle>& files, const CommonEditSet& edits) = 0;
};

/// The nearest file of `list` before (-1) or after (+1) `file` that is not a WAV file.
library::FileHandle editableNeighbour(const QList<library::FileHandle>& list,
                                      const library::FileHandle& file, int direction);

/// Runs the common editor on the selection: several files are gathered (with progress and
/// Stop, which abandons the editor) and edited at once as one undo group; one file is
/// edited with Previous and Next, each file applied as its own undo group.
void runCommonTagEditor(TFormCommonTag& form, TEditTagSource& source);

} // namespace editors
