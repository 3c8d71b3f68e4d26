#pragma once

#include "library/filehandle.h"
#include "operations/templatepreview.h"

#include <functional>

namespace operations {

/// What the template manager and its editors show besides the templates: the files the
/// preview runs on, the options a run reads and the language's texts.
struct TemplateEditorContext {
    /// The selected files; the preview uses the first few, on copies.
    QList<library::FileHandle> files;
    TemplateRunOptions options;
    /// A language text by key; empty when the language has none.
    std::function<QString(const QString&)> language;

    /// The language's text for `key`, else `english`.
    QString text(const QString& key, const QString& english) const {
        const QString translated = language ? language(key) : QString();
        return translated.isEmpty() ? english : translated;
    }
};

} // namespace operations
