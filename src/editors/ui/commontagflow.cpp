/*
 * Drives the common tag editor over the main window's selection. runCommonTagEditor drops null and
 * WAV handles. It then either edits several files at once, after gathering their shared values
 * under a progress dialog, or steps through one file at a time. When stepping, it asks the source
 * for the neighbour before and after each file so Previous and Next know where to go. Edits reach
 * the files only through TEditTagSource::apply, once for the whole batch or once per stepped file,
 * and editableNeighbour is a list walk a source can use for its neighbour lookup.
 */
#include "commontagflow.h"

#include "editors/commonedit.h"
#include "formcommontag.h"
#include "tags/audiofile.h"

#include <QProgressDialog>

namespace editors {

namespace {

/// Gathers with a progress dialog that appears when gathering takes a while.
CommonValues gatherWithProgress(QWidget* parent, const QList<library::FileHandle>& files,
                                bool versionValues) {
    QProgressDialog progress(QObject::tr("Reading tags..."), QObject::tr("Stop"), 0,
                             int(files.size()), parent);
    progress.setWindowModality(Qt::WindowModal);
    // The dialog appears only when gathering lasts past 400 ms; the callback returns false once
    // Stop is pressed, which ends gathering with values.stopped set.
    progress.setMinimumDuration(400);
    return gatherCommonValues(
        files,
        [&progress](int done, int) {
            progress.setValue(done);
            return !progress.wasCanceled();
        },
        versionValues);
}

void editSeveral(TFormCommonTag& form, TEditTagSource& source,
                 const QList<library::FileHandle>& files) {
    const CommonValues values =
        gatherWithProgress(form.parentWidget(), files, source.versionValues());
    // Stop abandons the editor before the form is ever shown.
    if (values.stopped)
        return;
    form.Reset(true);
    // Several files have no single play time or path, so both are cleared.
    form.setPlayTimeMs(std::nullopt);
    form.setFilePath({});
    form.Fill(values);
    if (form.exec() != QDialog::Accepted)
        return;
    // Only a non-empty edit set reaches the files, so Ok with nothing changed calls no apply.
    if (const CommonEditSet edits = form.edits(); !edits.isEmpty())
        source.apply(files, edits);
}

void editStepping(TFormCommonTag& form, TEditTagSource& source, library::FileHandle file) {
    while (file) {
        form.Reset(false);
        // TimeLength is scaled from seconds to milliseconds, e.g. 215 becomes 215000.
        form.setPlayTimeMs(qint64(file->stream().TimeLength) * 1000);
        form.setFilePath(file->FilePath());
        form.Fill(gatherCommonValues({file}, {}, source.versionValues()));
        // Neighbours are looked up before exec so the step buttons are enabled only when there is
        // a file to step to.
        const library::FileHandle previous = source.neighbour(file, -1);
        const library::FileHandle next = source.neighbour(file, +1);
        form.setStepping(bool(previous), bool(next));
        const int result = form.exec();
        // The file is saved when it is left by Ok, Previous or Next and the form reports a change;
        // Cancel discards its edits.
        if (result != QDialog::Rejected && form.Modified())
            source.apply({file}, form.edits());
        // Any other result ends stepping, and a null neighbour ends the loop at the while test.
        if (result == TFormCommonTag::Previous)
            file = previous;
        else if (result == TFormCommonTag::Next)
            file = next;
        else
            break;
        if (file)
            source.select(file);
    }
}

} // namespace

library::FileHandle editableNeighbour(const QList<library::FileHandle>& list,
                                      const library::FileHandle& file, int direction) {
    const qsizetype at = list.indexOf(file);
    // The at >= 0 test makes a file not in the list yield null; null and WAV entries are skipped,
    // e.g. in [A, a WAV file, C] the next file after A is C.
    for (qsizetype i = at + direction; at >= 0 && i >= 0 && i < list.size(); i += direction)
        if (list[i] && !list[i]->WAV())
            return list[i];
    return nullptr;
}

void runCommonTagEditor(TFormCommonTag& form, TEditTagSource& source) {
    QList<library::FileHandle> files = source.selectedFiles();
    // WAV files and null handles are never edited here, so a WAV file in the selection is left out
    // and the rest are still edited.
    files.removeIf([](const library::FileHandle& file) { return !file || file->WAV(); });
    if (files.size() == 1)
        editStepping(form, source, files.first());
    else if (!files.isEmpty())
        editSeveral(form, source, files);
}

} // namespace editors
