#pragma once

#include "filecommand.h"
#include "library/filehandle.h"
#include "namebuilder.h"
#include "restructure.h"
#include "templatecheck.h"

#include <QList>
#include <QStringList>

namespace settings {
class Settings;
}

namespace operations {

/// What running a template reads besides its text: the file-name options, where folder
/// templates are anchored and what "|" may stand for.
struct TemplateRunOptions {
    NameOptions names;
    RestructureOptions restructure;
    QStringList separators; ///< empty: the delivered list

    /// The options as set in the options dialog; the window fills in its common mode and
    /// the folder it has open.
    static TemplateRunOptions fromSettings(const settings::Settings& settings);
};

/// The per-file work of an operation with one template text (a folder template trimmed),
/// the same for the menus and for the editors' preview.
FileStep templateStep(TemplateSection section, const QString& text,
                      const TemplateRunOptions& options);

/// Every unified field's value, in field order, to compare after a step.
QStringList fieldValues(tags::TMP3& file);
/// "Field=value" for each field that differs from `before` (Genre left to GenreStr).
QStringList changedFields(tags::TMP3& file, const QStringList& before);

/// What one template would do to one file.
struct PreviewRow {
    QString oldName;    ///< the file's name with extension
    QString newName;    ///< the name it would get
    QString folder;     ///< the folder it would go to
    QStringList fields; ///< "Field=value" for each field set
    QString error;      ///< why the step failed for this file
    bool operator==(const PreviewRow&) const = default;
};

/// The editors' preview: the check's problem, or one row per file.
struct TemplatePreview {
    TemplateCheck check;
    QList<PreviewRow> rows;
};

/// At most this many files are shown in a preview.
constexpr int kPreviewFiles = 5;

/// Runs the template on copies of the first files; the files themselves never change.
TemplatePreview previewTemplate(TemplateSection section, const QString& text,
                                const QList<library::FileHandle>& files,
                                const TemplateRunOptions& options);

} // namespace operations
