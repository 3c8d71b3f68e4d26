/*
 * Builds the per-file step that a template operation runs, and uses it to preview a template on a
 * few files. templateStep picks the work by section: Restructure, Rename and Swap capture the text
 * and options and call their builder for each file, while GenerateTag and Extract cut the text
 * into tokens once and share them across files. previewTemplate checks the template first and then
 * runs the step on a copy of each of the first kPreviewFiles files. For each copy it records the
 * name before and after, the folder and the fields that changed, using fieldValues before the step
 * and changedFields after it. TemplateRunOptions::fromSettings fills only the name options and
 * separators, so restructure stays default-constructed.
 */
#include "templatepreview.h"

#include "filenameparser.h"
#include "settings/settings.h"
#include "tags/audiofile.h"

#include <QFileInfo>

namespace operations {

namespace {

QString nameWithExtension(tags::TMP3& file) {
    const QString extension = file.Extension();
    // An empty extension gives the bare name with no trailing dot: "song" with "mp3" gives
    // "song.mp3", and "README" with "" gives "README".
    return file.FileName() + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
}

QStringList separatorsOf(const TemplateRunOptions& options) {
    // An empty list means the default ParseOptions separators, not an empty set of separators.
    return options.separators.isEmpty() ? ParseOptions().separators : options.separators;
}

} // namespace

TemplateRunOptions TemplateRunOptions::fromSettings(const settings::Settings& settings) {
    TemplateRunOptions options;
    options.names.unknownIfEmpty = settings.unknownIfEmpty();
    options.names.spaceToUnderscore = settings.spaceToUnderscore();
    options.names.encodePercent = settings.encodePercent();
    options.names.lowercase = settings.filenameLowercase();
    options.names.separator = settings.filenameSeparator();
    options.separators = settings.separators();
    return options;
}

FileStep templateStep(TemplateSection section, const QString& text,
                      const TemplateRunOptions& options) {
    switch (section) {
    case TemplateSection::Restructure:
        // Only folder templates are trimmed, and only once, when the step is built; the other
        // sections use the text unchanged.
        return [text = text.trimmed(), options](tags::TMP3& file) {
            QString folder;
            const tags::Status status =
                BuildRestructurePath(file, text, options.restructure, folder);
            // The folder is set only on success, so a failed build leaves the file's NewFileDir as
            // it was and the status carries the reason.
            if (status)
                file.setNewFileDir(folder);
            return status;
        };
    case TemplateSection::Rename:
        return [text, options](tags::TMP3& file) {
            RenameByTemplate(file, text, options.names);
            return tags::Status::success();
        };
    case TemplateSection::Swap:
        return [text, options](tags::TMP3& file) {
            SwapByTemplate(file, text, options.names.versionValues);
            return tags::Status::success();
        };
    case TemplateSection::GenerateTag:
    case TemplateSection::Extract:
        // Breaking out of the switch leads to the shared parsing branch below, which serves both
        // of these sections.
        break;
    }
    // Parsing templates are cut into tokens once for every file.
    const QStringList tokens = TokenizeTemplate(text);
    const QStringList separators = separatorsOf(options);
    const bool extract = section == TemplateSection::Extract;
    // The lambda captures copies, so the returned step stays usable after `text` and `options` are
    // gone.
    return [tokens, separators, extract](tags::TMP3& file) {
        if (extract)
            ExtractFromName(file, tokens, separators);
        else
            GenerateFromName(file, tokens, separators);
        return tags::Status::success();
    };
}

QStringList fieldValues(tags::TMP3& file) {
    QStringList values;
    for (int i = 0; i < tags::kFieldCount; ++i)
        values << file.get(tags::Field(i));
    return values;
}

QStringList changedFields(tags::TMP3& file, const QStringList& before) {
    QStringList changes;
    for (int i = 0; i < tags::kFieldCount; ++i) {
        const auto field = tags::Field(i);
        // before.value(i) gives an empty string when `before` is shorter, so any non-empty field
        // past its end counts as changed; Genre is never listed.
        if (field != tags::Field::Genre && file.get(field) != before.value(i))
            changes << tags::fieldName(field) + QLatin1Char('=') + file.get(field);
    }
    return changes;
}

TemplatePreview previewTemplate(TemplateSection section, const QString& text,
                                const QList<library::FileHandle>& files,
                                const TemplateRunOptions& options) {
    TemplatePreview preview;
    preview.check = checkTemplate(section, text);
    // A failed check gives a preview with the problem and no rows, so the step is never built for
    // a bad template.
    if (!preview.check.ok())
        return preview;
    const FileStep step = templateStep(section, text, options);
    for (const library::FileHandle& file : files.mid(0, kPreviewFiles)) {
        // The step runs only on `copy`, which is built with no path and the file's options; the
        // handle in `files` is never passed to the step.
        tags::TMP3 copy(QString(), file->options());
        copy.Assign(*file);
        PreviewRow row;
        row.oldName = nameWithExtension(copy);
        const QStringList before = fieldValues(copy);
        // A failed step still fills newName, folder and fields below, so the row shows whatever
        // the step changed before it failed.
        if (const tags::Status status = step(copy); !status)
            row.error = status.message();
        row.newName = nameWithExtension(copy);
        row.folder = copy.NewFileDir();
        row.fields = changedFields(copy, before);
        preview.rows << row;
    }
    return preview;
}

} // namespace operations
