#pragma once

#include "library/filehandle.h"
#include "settings/plugins.h"

#include <QList>
#include <QPair>
#include <QString>

namespace operations {

class TUndoList;

/// What one run of a plug-in did.
struct PlugInRunReport {
    int result = 0; ///< the plug-in's result byte
    QList<library::FileHandle> changed;
    QList<library::FileHandle> unchanged;
    /// Files the plug-in renamed or moved away without Varlo finding them, as (path, message).
    QList<QPair<QString, QString>> errors;
    bool failed() const { return result == VarloPlugInFailed; }
};

/// Runs a plug-in on `files` as one undoable command: each file is snapshotted, the plug-in
/// called once with all of them, and every file that now differs from its snapshot is marked
/// changed with its undo entry, whatever the result byte says. After "renamed" results each
/// file is looked for under its path; a file no longer there is reported.
/// Runs on the thread that owns the files' rows.
PlugInRunReport runPlugIn(const settings::TPlugIn& plugIn, TUndoList& undo,
                          const QList<library::FileHandle>& files, int language);

/// "Error executing PlugIn " and the plug-in's name, for result 0.
QString plugInErrorText(const settings::TPlugIn& plugIn, int language);

} // namespace operations
