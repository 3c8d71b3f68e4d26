/*
 * Runs the format-specific tag editors over the main window's selection. runFormatEditor sends a
 * selection that mixes WMA, Ogg and other files to the common editor, and reports when no file
 * suits the requested editor. Otherwise it edits several files in one form, or steps through a
 * single file with Previous and Next. While stepping, each row opens the editor of its own kind,
 * and WAV rows open nothing. formatNeighbour finds the next row; unless editing is combined, it
 * stays within files of the same kind.
 */
#include "formateditflow.h"

#include "formformattag.h"
#include "tags/audiofile.h"

#include <QProgressDialog>

namespace editors {

namespace {

const char* noFileKey(TagEditor editor) {
    // Any other editor falls back to the MP3 message key.
    switch (editor) {
    case TagEditor::Ogg:
        return "NoOGGInSelection";
    case TagEditor::Wma:
        return "NoWMAInSelection";
    default:
        return "NoMP3InSelection";
    }
}

/// The editor a row opens in the stepping loop; none for a WAV file.
std::optional<TagEditor> editorForRow(const tags::TMP3& file, TagEditor mpegEditor) {
    switch (editKindOf(file)) {
    case EditKind::Wma:
        return TagEditor::Wma;
    case EditKind::Ogg:
        return TagEditor::Ogg;
    case EditKind::Other:
        break;
    }
    // A WAV file counts as Other, but no editor opens for it.
    if (file.WAV())
        return std::nullopt;
    return mpegEditor;
}

EditorValues gatherWithProgress(QWidget* parent, TagEditor editor,
                                const QList<library::FileHandle>& files) {
    QProgressDialog progress(QObject::tr("Reading tags..."), QObject::tr("Stop"), 0,
                             int(files.size()), parent);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // The callback returns false once Stop is pressed, which ends gathering with values.stopped
    // set and abandons the editor.
    return gatherEditorValues(editor, files, [&progress](int done, int) {
        progress.setValue(done);
        return !progress.wasCanceled();
    });
}

void editSeveral(TagEditor editor, TFormatEditSource& source,
                 const QList<library::FileHandle>& files) {
    TFormFormatTag& form = source.form(editor);
    const EditorValues values = gatherWithProgress(form.parentWidget(), editor, files);
    if (values.stopped)
        return;
    form.Reset(true);
    form.setPlayTimeMs(std::nullopt);
    form.Fill(values);
    if (form.exec() != QDialog::Accepted)
        return;
    if (const EditorEditSet edits = form.edits(); !edits.isEmpty())
        source.applyToAll(editor, files, edits);
}

int editOne(TagEditor editor, TFormatEditSource& source, const library::FileHandle& file) {
    // The list is read anew for each file, so the step buttons match the rows as they are when
    // this file opens.
    const QList<library::FileHandle> list = source.listedFiles();
    const bool combined = source.combinedEditing();
    TFormFormatTag& form = source.form(editor);
    form.Reset(false);
    form.setPlayTimeMs(qint64(file->stream().TimeLength) * 1000);
    form.Fill(gatherEditorValues(editor, {file}), file->FilePath());
    form.setStepping(bool(formatNeighbour(list, file, -1, combined)),
                     bool(formatNeighbour(list, file, +1, combined)));
    const int result = form.exec();
    // The file is saved on Ok, Previous or Next when the form reports a change; Cancel discards
    // its edits.
    if (result != QDialog::Rejected && form.Modified())
        source.applyToOne(editor, file, form.edits());
    return result;
}

void editStepping(TagEditor asked, TFormatEditSource& source, library::FileHandle file) {
    const bool id3 = asked == TagEditor::Id3v1 || asked == TagEditor::Id3v2;
    // An ID3 editor requested by the caller is kept for every MPEG row; otherwise MPEG rows open
    // the version the list shows, 1 for ID3v1 and anything else for ID3v2.
    const TagEditor mpegEditor = id3                              ? asked
                                 : source.displayedVersion() == 1 ? TagEditor::Id3v1
                                                                  : TagEditor::Id3v2;
    int result = TFormFormatTag::Next; // a WAV row passes the last pass's way on
    while (file) {
        // A WAV row opens nothing and keeps the previous result, so stepping Next onto a WAV file
        // moves straight on past it.
        if (const std::optional<TagEditor> editor = editorForRow(*file, mpegEditor))
            result = editOne(*editor, source, file);
        // Ok, Cancel or any other result ends stepping.
        if (result != TFormFormatTag::Previous && result != TFormFormatTag::Next)
            break;
        // Looked up now: rows may have come or gone while the dialog was open.
        file =
            formatNeighbour(source.listedFiles(), file,
                            result == TFormFormatTag::Previous ? -1 : +1, source.combinedEditing());
        if (file)
            source.select(file);
    }
}

} // namespace

EditKind editKindOf(const tags::TMP3& file) {
    if (file.WMA())
        return EditKind::Wma;
    if (file.OGG())
        return EditKind::Ogg;
    return EditKind::Other;
}

library::FileHandle formatNeighbour(const QList<library::FileHandle>& list,
                                    const library::FileHandle& file, int direction, bool combined) {
    const qsizetype at = list.indexOf(file);
    // The at >= 0 test makes a file missing from the list give null. In combined mode any non-null
    // row is a neighbour; otherwise only a row of the same kind is, e.g. stepping +1 from an Ogg
    // file passes over MPEG rows to the next Ogg file.
    for (qsizetype i = at + direction; at >= 0 && i >= 0 && i < list.size(); i += direction) {
        if (!list[i])
            continue;
        if (combined || editKindOf(*list[i]) == editKindOf(*file))
            return list[i];
    }
    return nullptr;
}

void runFormatEditor(TagEditor editor, TFormatEditSource& source) {
    QList<library::FileHandle> files = source.selectedFiles();
    // Null handles are removed because editKindOf below dereferences every file.
    files.removeAll(nullptr);
    if (files.isEmpty())
        return;
    const EditKind kind = editKindOf(*files.first());
    // A selection of more than one kind goes to the common editor instead.
    if (std::any_of(files.cbegin(), files.cend(), [kind](const library::FileHandle& file) {
            return editKindOf(*file) != kind;
        })) {
        source.editCommon();
        return;
    }
    // With one file selected, found is that file; with several, the search only checks that at
    // least one suits the editor, and all of them are passed on.
    const auto found = std::find_if(files.cbegin(), files.cend(), [editor](const auto& file) {
        return editorTakes(editor, *file);
    });
    if (found == files.cend()) {
        source.tellNoFile(QLatin1String(noFileKey(editor)));
        return;
    }
    if (files.size() == 1)
        editStepping(editor, source, *found);
    else
        editSeveral(editor, source, files);
}

} // namespace editors
