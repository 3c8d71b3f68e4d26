#pragma once

#include "exportoptions.h"

#include "tags/status.h"

#include <QIODevice>

#include <memory>

namespace tags {
class TMP3;
}

namespace exporting {

/// Writes one export document to a device as the files come, so that 100,000 files need
/// no more memory than one: begin(), add() per file in list order, finish(). Text is UTF-8
/// with CR LF line ends; a template keeps its own bytes.
///
/// A writer reads only the file handed to add(), on the caller's thread; a front end that
/// exports list rows calls it on the GUI thread in slices.
class TExportWriter {
public:
    virtual ~TExportWriter() = default;
    /// Writes the start of the document.
    virtual tags::Status begin() = 0;
    /// Writes one file. An error leaves this file out (the caller reports it); the document
    /// goes on with the next.
    tags::Status add(tags::TMP3& file);
    /// Writes the end of the document; an error when any write to the device failed.
    tags::Status finish();

protected:
    TExportWriter(const ExportOptions& options, QIODevice& out);
    virtual tags::Status writeFile(tags::TMP3& file) = 0;
    virtual void writeEnd() = 0;
    void writeLine(const QString& line);
    void writeBytes(const QByteArray& bytes);
    QString value(operations::TVN variable, tags::TMP3& file) const;

    ExportOptions m_options;
    operations::TVarScript m_script;

private:
    QIODevice& m_out;
    bool m_writeFailed = false;
};

/// The writer of the options' format. An error (and no writer) when the template cannot
/// be read.
tags::Status createExportWriter(const ExportOptions& options, QIODevice& out,
                                std::unique_ptr<TExportWriter>& writer);

/// The NML writer (its own file, being the largest).
std::unique_ptr<TExportWriter> createNmlWriter(const ExportOptions& options, QIODevice& out);

} // namespace exporting
