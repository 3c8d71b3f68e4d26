#pragma once

#include "html.h"

#include "operations/templatevars.h"

#include <QList>
#include <QString>

#include <optional>

namespace exporting {

/// The documents an export writes, in the order the wizard lists them.
enum class ExportFormat { HtmlTable, HtmlLinks, Template, Csv, Tsv, Pls, M3u, Nml };

/// One row of the format table.
struct FormatInfo {
    ExportFormat format;
    const char* name;       ///< the command line's name ("html-links")
    const char* extension;  ///< with the dot (".htm")
    const char* captionKey; ///< language key of the wizard's caption
};

const QList<FormatInfo>& exportFormats();
const FormatInfo& formatInfo(ExportFormat format);
/// The format of a command-line name; nothing for an unknown name.
std::optional<ExportFormat> formatByName(const QString& name);

/// The 36 variables an export offers, in their default order.
const QList<operations::TVN>& exportVariables();
bool isExportVariable(operations::TVN variable);

/// Everything a writer needs besides the files.
struct ExportOptions {
    ExportFormat format = ExportFormat::HtmlTable;
    /// The fields written, in order (table and text formats).
    QList<operations::TVN> fields;
    bool header = true;
    bool unknownIfEmpty = false;
    bool skipEmpty = false;
    bool fullPaths = false;
    QString templatePath;
    QString playlistName;
    /// The document's own path, which relative m3u lines are measured from; empty when it
    /// goes to a stream (every path stays full).
    QString outputPath;
    TTableOptions table;
    TCellOptions cell;
    bool versionValues = false;
    QString unknownText = QStringLiteral("Unknown %1");
    QString userText;
};

/// The table options the wizard starts with (border, spacing and padding 2).
ExportOptions wizardDefaults(ExportFormat format);

} // namespace exporting
