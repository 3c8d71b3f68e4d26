#pragma once

#include "templatestore.h"
#include "templatevars.h"

#include <QList>
#include <QString>

namespace operations {

/// Which of the two template editors offers the variables: the guided one lets generate tag
/// and extract read a few more than the expert one.
enum class TemplateEditor { Guided, Expert };

/// The variables an editor offers for an operation, in the order they are listed.
QList<TVN> offeredVariables(TemplateSection section, TemplateEditor editor);

/// Why a template text cannot be saved or run, found before anything is changed.
struct TemplateCheck {
    enum Problem {
        None,
        Empty,           ///< no text at all
        InvalidVariable, ///< a "#" that starts no code the operation may use
        VolumeRootOnly,  ///< a folder template of "\" alone
        LineBreak,       ///< would split the stored line
    } problem = None;
    QString code; ///< the offending four characters of an invalid variable
    bool ok() const { return problem == None; }
};

/// Checks a template as the editors do before OK: every "#" must start a code (for
/// restructure, one of its own folder variables; elsewhere any of the template variables),
/// and a folder template may not be "\" alone.
TemplateCheck checkTemplate(TemplateSection section, const QString& text);

/// The text a checked template is stored as: a folder template always ends in "\".
QString storedTemplateText(TemplateSection section, const QString& text);

/// Completes unbalanced brackets, counting "()", "{}" and "[]" together: when closing ones
/// outnumber opening ones, each unpaired closing bracket gets its opening one put in front;
/// when opening ones outnumber closing ones, the missing closing ones are appended.
QString completeBrackets(const QString& text);

} // namespace operations
