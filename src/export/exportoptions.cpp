/*
 * Holds the static tables of export formats and variables, their lookups, and the options the
 * wizard starts with.
 */
#include "exportoptions.h"

namespace exporting {

using operations::TVN;

const QList<FormatInfo>& exportFormats() {
    static const QList<FormatInfo> formats = {
        {ExportFormat::HtmlTable, "html", ".htm", "ExportFormatHtml"},
        {ExportFormat::HtmlLinks, "html-links", ".htm", "ExportFormatHtmlLinks"},
        {ExportFormat::Template, "template", ".htm", "ExportFormatTemplate"},
        {ExportFormat::Csv, "csv", ".txt", "ExportFormatCsv"},
        {ExportFormat::Tsv, "tsv", ".txt", "ExportFormatTsv"},
        {ExportFormat::Pls, "pls", ".pls", "ExportFormatPls"},
        {ExportFormat::M3u, "m3u", ".m3u", "ExportFormatM3u"},
        {ExportFormat::Nml, "nml", ".nml", "ExportFormatNml"},
    };
    return formats;
}

const FormatInfo& formatInfo(ExportFormat format) {
    // Indexes by the enum's value, so the table rows must stay in the order of `ExportFormat`.
    return exportFormats()[int(format)];
}

// Compares the whole name with case: "html-links" gives HtmlLinks, and "HTML" gives nothing.
std::optional<ExportFormat> formatByName(const QString& name) {
    for (const FormatInfo& info : exportFormats())
        if (name == QLatin1String(info.name))
            return info.format;
    return std::nullopt;
}

const QList<TVN>& exportVariables() {
    static const QList<TVN> variables = {
        TVN::vNam, TVN::vDir, TVN::vArt, TVN::vTit, TVN::vAlb, TVN::vTra, TVN::vGen, TVN::vCom,
        TVN::vBps, TVN::vYea, TVN::vLen, TVN::vSiz, TVN::vFdt, TVN::vLan, TVN::vBpm, TVN::vExt,
        TVN::vCmp, TVN::vCon, TVN::vSub, TVN::vCnt, TVN::vRem, TVN::vBan, TVN::vOar, TVN::vOal,
        TVN::vIke, TVN::vPos, TVN::vPld, TVN::vOye, TVN::vCor, TVN::vMoo, TVN::vSit, TVN::vCur,
        TVN::vTem, TVN::vPat, TVN::vUsr, TVN::vCou};
    return variables;
}

bool isExportVariable(TVN variable) {
    return exportVariables().contains(variable);
}

ExportOptions wizardDefaults(ExportFormat format) {
    ExportOptions options;
    options.format = format;
    options.table.Border = 2;
    options.table.CellSpacing = 2;
    options.table.CellPadding = 2;
    // Only the two HTML table formats start with a header row; text formats start without one.
    options.header = format == ExportFormat::HtmlTable || format == ExportFormat::HtmlLinks;
    // Every format starts with artist, title, album and length, in that order.
    options.fields = {TVN::vArt, TVN::vTit, TVN::vAlb, TVN::vLen};
    return options;
}

} // namespace exporting
