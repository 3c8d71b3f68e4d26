/*
 * Turns list rows into an export document: `TExportWriter` holds the options, the variable script
 * that produces each field's text, and the output device, and each format's subclass fills in
 * `begin`, `writeFile` and `writeEnd`. The expected order is `begin`, then `add` for each file,
 * then `finish`, which writes the end and reports any failed write. `createExportWriter` picks the
 * subclass from the format and loads a template first when one is needed.
 */
#include "exportwriter.h"

#include "templatefill.h"

#include "playlists/playlistwriter.h"
#include "tags/audiofile.h"

#include <QDir>
#include <QFileInfo>

namespace exporting {

using operations::TVN;

TExportWriter::TExportWriter(const ExportOptions& options, QIODevice& out)
    : m_options(options), m_script(options.versionValues), m_out(out) {
    m_script.UnknownIfEmpty = options.unknownIfEmpty;
    m_script.UnknownText = options.unknownText;
    m_script.UserText = options.userText;
    // The counter starts at 1, so the first written file sees 1.
    m_script.Counter = 1;
}

tags::Status TExportWriter::add(tags::TMP3& file) {
    const tags::Status status = writeFile(file);
    // The counter moves only for files that were written, so a file left out leaves no gap in the
    // numbering.
    if (status)
        m_script.IncCounter();
    return status;
}

tags::Status TExportWriter::finish() {
    writeEnd();
    if (m_writeFailed)
        return tags::Status::error(tags::ErrorCode::WriteFailed, m_out.errorString());
    return tags::Status::success();
}

void TExportWriter::writeBytes(const QByteArray& bytes) {
    // After the first short write, later writes are skipped, and `finish` reports the device's
    // error.
    if (!m_writeFailed && m_out.write(bytes) != bytes.size())
        m_writeFailed = true;
}

void TExportWriter::writeLine(const QString& line) {
    // Each line is UTF-8 and ends with CR LF, for every format that writes lines.
    writeBytes(line.toUtf8() + "\r\n");
}

QString TExportWriter::value(TVN variable, tags::TMP3& file) const {
    return m_script.GetValue(variable, file);
}

namespace {

/// An HTML page with one table row per file.
class THtmlTableWriter : public TExportWriter {
public:
    THtmlTableWriter(const ExportOptions& options, QIODevice& out, bool links)
        : TExportWriter(options, out), m_links(links) {
        m_html.TableOptions = options.table;
        m_html.CellOptions = options.cell;
        // Body cells are the default; `writeHeader` switches to header cells only for its own row.
        m_html.CellOptions.Header = false;
    }

    tags::Status begin() override {
        for (const char* line :
             {"<html>", "<head>", "<meta name=\"GENERATOR\" content=\"Varlo\">",
              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">",
              "<title>Varlo Export</title>", "</head>", "<body>"})
            writeLine(QString::fromLatin1(line));
        writeLine(m_html.TableStart());
        writeLine(QStringLiteral("<tbody>"));
        if (m_options.header)
            writeHeader();
        return tags::Status::success();
    }

protected:
    tags::Status writeFile(tags::TMP3& file) override {
        writeLine(m_html.RowStart());
        for (TVN variable : m_options.fields) {
            const QString text = value(variable, file);
            QString cell = htmlEscape(text);
            // Only a non-empty name column links to the file; the link wraps the escaped text.
            if (m_links && variable == TVN::vNam && !text.isEmpty())
                cell = m_html.Link(file.FilePath(), cell);
            writeLine(m_html.CellStart());
            // An empty cell gets a non-breaking space, so no table cell is written empty.
            writeLine(cell.isEmpty() ? QStringLiteral("&nbsp;") : cell);
            writeLine(m_html.CellEnd());
        }
        writeLine(m_html.RowEnd());
        return tags::Status::success();
    }

    void writeEnd() override {
        for (const char* line : {"</tbody>", "</table>", "</body>", "</html>"})
            writeLine(QString::fromLatin1(line));
    }

private:
    void writeHeader() {
        m_html.CellOptions.Header = true;
        writeLine(m_html.RowStart());
        for (TVN variable : m_options.fields) {
            writeLine(m_html.CellStart());
            writeLine(htmlEscape(operations::variableCaption(variable)));
            writeLine(m_html.CellEnd());
        }
        writeLine(m_html.RowEnd());
        m_html.CellOptions.Header = false;
    }

    THtml m_html;
    bool m_links;
};

/// A user's template with the rows spliced in at its block marker.
class TTemplateWriter : public TExportWriter {
public:
    TTemplateWriter(const ExportOptions& options, QIODevice& out, TTemplateFill fill)
        : TExportWriter(options, out), m_fill(std::move(fill)) {
        // Every variable is cleared first, then only those the export offers are marked for
        // replacement.
        m_script.ReplacedVariables.reset();
        for (TVN variable : exportVariables())
            m_script.ReplacedVariables.set(size_t(variable));
    }

    tags::Status begin() override {
        writeBytes(m_fill.head());
        return tags::Status::success();
    }

protected:
    tags::Status writeFile(tags::TMP3& file) override {
        // Rows are numbered from 0 in the order the files arrive.
        writeBytes(m_fill.row(m_index++, file, m_script));
        return tags::Status::success();
    }
    void writeEnd() override { writeBytes(m_fill.tail()); }

private:
    TTemplateFill m_fill;
    int m_index = 0;
};

/// Comma- or tab-separated text. A field holding the separator, a quote or a line break is
/// quoted with its quotes doubled, so spreadsheets and csv readers get the value back whole.
class TTextWriter : public TExportWriter {
public:
    TTextWriter(const ExportOptions& options, QIODevice& out, QChar separator)
        : TExportWriter(options, out), m_separator(separator) {}

    tags::Status begin() override {
        if (m_options.header) {
            QStringList captions;
            for (TVN variable : m_options.fields)
                captions << operations::variableCaption(variable);
            writeRecord(captions);
        }
        return tags::Status::success();
    }

protected:
    tags::Status writeFile(tags::TMP3& file) override {
        QStringList values;
        for (TVN variable : m_options.fields) {
            const QString text = value(variable, file);
            // With `skipEmpty` an empty value is dropped, and the later values move left: empty
            // title between artist and album gives "Artist,Album".
            if (!text.isEmpty() || !m_options.skipEmpty)
                values << text;
        }
        writeRecord(values);
        return tags::Status::success();
    }
    void writeEnd() override {}

private:
    // `say "hi"` with a comma separator becomes `"say ""hi"""`; `a,b` becomes `"a,b"`; plain text
    // stays as it is.
    QString field(QString text) const {
        const bool quote = text.contains(m_separator) || text.contains(QLatin1Char('"')) ||
                           text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
        if (!quote)
            return text;
        return QLatin1Char('"') + text.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
               QLatin1Char('"');
    }
    void writeRecord(const QStringList& values) {
        QStringList fields;
        for (const QString& text : values)
            fields << field(text);
        writeLine(fields.join(m_separator));
    }

    QChar m_separator;
};

/// pls and m3u through the playlist writers the save's write-back uses too.
class TPlaylistWriter : public TExportWriter {
public:
    TPlaylistWriter(const ExportOptions& options, QIODevice& out)
        : TExportWriter(options, out), m_m3u(m3uFolder(options)) {}

    tags::Status begin() override {
        writeBytes(isM3u() ? m_m3u.header().toUtf8()
                           : m_pls.header(m_options.playlistName).toUtf8());
        return tags::Status::success();
    }

protected:
    tags::Status writeFile(tags::TMP3& file) override {
        const playlists::PlaylistEntry entry{value(TVN::vPat, file), value(TVN::vTit, file),
                                             file.stream().TimeLength};
        QString lines;
        // A refused entry writes nothing and its status goes back to the job, which lists the file
        // as left out.
        const tags::Status status = isM3u() ? m_m3u.entry(entry, lines) : m_pls.entry(entry, lines);
        if (status)
            writeBytes(lines.toUtf8());
        return status;
    }
    void writeEnd() override {
        // Only pls has a closing part; an m3u ends after its last entry.
        if (!isM3u())
            writeBytes(m_pls.footer().toUtf8());
    }

private:
    static QString m3uFolder(const ExportOptions& options) {
        // With full paths asked for, or no output file, the folder is empty and every path stays
        // full; otherwise paths are measured from the output's folder.
        if (options.fullPaths || options.outputPath.isEmpty())
            return {};
        return QDir::cleanPath(QFileInfo(options.outputPath).absolutePath());
    }
    bool isM3u() const { return m_options.format == ExportFormat::M3u; }

    playlists::TM3uWriter m_m3u;
    playlists::TPlsWriter m_pls;
};

} // namespace

tags::Status createExportWriter(const ExportOptions& options, QIODevice& out,
                                std::unique_ptr<TExportWriter>& writer) {
    switch (options.format) {
    case ExportFormat::HtmlTable:
    case ExportFormat::HtmlLinks:
        writer = std::make_unique<THtmlTableWriter>(options, out,
                                                    options.format == ExportFormat::HtmlLinks);
        break;
    case ExportFormat::Template: {
        TTemplateFill fill;
        // A template that fails to load returns its status and leaves `writer` unset.
        if (const tags::Status loaded = TTemplateFill::load(options.templatePath, fill); !loaded)
            return loaded;
        writer = std::make_unique<TTemplateWriter>(options, out, std::move(fill));
        break;
    }
    case ExportFormat::Csv:
        writer = std::make_unique<TTextWriter>(options, out, QLatin1Char(','));
        break;
    case ExportFormat::Tsv:
        writer = std::make_unique<TTextWriter>(options, out, QLatin1Char('\t'));
        break;
    case ExportFormat::Pls:
    case ExportFormat::M3u:
        writer = std::make_unique<TPlaylistWriter>(options, out);
        break;
    case ExportFormat::Nml:
        writer = createNmlWriter(options, out);
        break;
    }
    return tags::Status::success();
}

} // namespace exporting
