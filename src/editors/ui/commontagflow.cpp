#include "commontagflow.h"

#include "editors/commonedit.h"
#include "formcommontag.h"
#include "tags/audiofile.h"

#include <QProgressDialog>

namespace editors {

namespace {

void addReport(operations::CommandReport& total, const operations::CommandReport& part) {
    total.changed += part.changed;
    total.unchanged += part.unchanged;
    total.errors += part.errors;
    total.stopped |= part.stopped;
}

/// Gathers with a progress dialog that appears when gathering takes a while.
CommonValues gatherWithProgress(QWidget* parent, const QList<library::FileHandle>& files) {
    QProgressDialog progress(QObject::tr("Reading tags..."), QObject::tr("Stop"), 0,
                             int(files.size()), parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    return gatherCommonValues(files, [&progress](int done, int) {
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

operations::CommandReport editSeveral(TFormCommonTag& form, const QList<library::FileHandle>& files,
                                      operations::TUndoList& undo) {
    const CommonValues values = gatherWithProgress(form.parentWidget(), files);
    if (values.stopped)
        return {};
    form.Reset(true);
    form.setPlayTimeMs(std::nullopt);
    form.Fill(values);
    if (form.exec() != QDialog::Accepted)
        return {};
    const CommonEditSet edits = form.edits();
    return edits.isEmpty() ? operations::CommandReport() : applyCommonEdits(undo, files, edits);
}

operations::CommandReport editStepping(TFormCommonTag& form, TEditTagSource& source,
                                       library::FileHandle file, operations::TUndoList& undo) {
    operations::CommandReport total;
    while (file) {
        form.Reset(false);
        form.setPlayTimeMs(qint64(file->stream().TimeLength) * 1000);
        form.Fill(gatherCommonValues({file}));
        const library::FileHandle previous = source.neighbour(file, -1);
        const library::FileHandle next = source.neighbour(file, +1);
        form.setStepping(bool(previous), bool(next));
        const int result = form.exec();
        if (result != QDialog::Rejected && form.Modified())
            addReport(total, applyCommonEdits(undo, {file}, form.edits()));
        if (result == TFormCommonTag::Previous)
            file = previous;
        else if (result == TFormCommonTag::Next)
            file = next;
        else
            break;
        if (file)
            source.select(file);
    }
    return total;
}

} // namespace

operations::CommandReport runCommonTagEditor(TFormCommonTag& form, TEditTagSource& source,
                                             operations::TUndoList& undo) {
    QList<library::FileHandle> files = source.selectedFiles();
    files.removeIf([](const library::FileHandle& file) { return !file || file->WAV(); });
    if (files.isEmpty())
        return {};
    if (files.size() == 1)
        return editStepping(form, source, files.first(), undo);
    return editSeveral(form, files, undo);
}

} // namespace editors
