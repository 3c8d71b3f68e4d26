#pragma once

#include "editors/formatedit.h"

namespace editors {

class TFormFormatTag;

/// The list the format editors work on, as the main window offers it. The editors hold file
/// handles, never row numbers, so rows inserted meanwhile redirect nothing.
class TFormatEditSource {
public:
    virtual ~TFormatEditSource() = default;
    virtual QList<library::FileHandle> selectedFiles() = 0;
    /// The files of the list in row order (the neighbours of Previous and Next).
    virtual QList<library::FileHandle> listedFiles() = 0;
    /// Makes `file`'s row the only selected one, focused and visible.
    virtual void select(const library::FileHandle& file) = 0;
    /// "Combined format editing": Previous and Next step to any row, the editor of its kind
    /// opening.
    virtual bool combinedEditing() = 0;
    /// The list's tag version (1 ID3v1, 2 ID3v2, 3 mixed): the MPEG editor of a step that
    /// asked for none.
    virtual int displayedVersion() = 0;
    /// The editor of a kind, created on first use.
    virtual TFormFormatTag& form(TagEditor editor) = 0;
    /// Edits of many files: one undoable command of the editor's mass-apply step.
    virtual void applyToAll(TagEditor editor, const QList<library::FileHandle>& files,
                            const EditorEditSet& edits) = 0;
    /// Edits of the one file shown: an undo group of its own.
    virtual void applyToOne(TagEditor editor, const library::FileHandle& file,
                            const EditorEditSet& edits) = 0;
    /// The selection holds several kinds: the common editor edits it.
    virtual void editCommon() = 0;
    /// No selected file is of the editor's kind: tells the language text `key`.
    virtual void tellNoFile(const QString& key) = 0;
};

/// The three kinds the editors tell apart: WMA, Ogg and all other files.
enum class EditKind { Wma, Ogg, Other };
EditKind editKindOf(const tags::TMP3& file);

/// The neighbour of `file` before (-1) or after (+1) it in `list`: the next row with
/// combined editing, else the nearest row of the same kind.
library::FileHandle formatNeighbour(const QList<library::FileHandle>& list,
                                    const library::FileHandle& file, int direction, bool combined);

/// Runs a format editor on the selection: several kinds go to the common editor, no file of
/// the kind is told, several files are edited at once, one file is edited with Previous and
/// Next (through the editors of the rows' kinds when editing is combined).
void runFormatEditor(TagEditor editor, TFormatEditSource& source);

} // namespace editors
