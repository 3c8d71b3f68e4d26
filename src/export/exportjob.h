#pragma once

#include "exportoptions.h"

#include "tags/status.h"

#include <QList>
#include <QObject>
#include <QSaveFile>

#include <memory>

namespace tags {
class TMP3;
}

namespace exporting {

class TExportWriter;

/// Writes an export of list rows into a file on the GUI thread, a slice of files per event
/// loop turn, so the window stays responsive and Stop works without a worker ever reading
/// row objects. The file is replaced only when everything was written: a failure or a stop
/// leaves the old file as it was.
class TExportJob : public QObject {
    Q_OBJECT
public:
    TExportJob(const ExportOptions& options, QList<tags::TMP3*> files, const QString& outputPath,
               QObject* parent = nullptr);
    ~TExportJob() override;

    /// Starts writing; finished() follows (also for a failure to begin).
    void start();
    void stop() { m_stopRequested = true; }

signals:
    void progress(int done, int total);
    /// `leftOut` lists "PATH: reason" for files the format could not hold.
    void finished(const tags::Status& status, const QStringList& leftOut);

private:
    void writeSlice();
    void finish(const tags::Status& status);

    ExportOptions m_options;
    QList<tags::TMP3*> m_files;
    QSaveFile m_file;
    std::unique_ptr<TExportWriter> m_writer;
    qsizetype m_next = 0;
    bool m_stopRequested = false;
    QStringList m_leftOut;
};

/// Copies what sits beside a template (pictures, style sheets, their folders) into
/// `targetFolder`, never the template itself and never over an existing name: those are
/// skipped and listed in `skipped`. Nothing is deleted.
tags::Status copyRelatedFiles(const QString& templatePath, const QString& targetFolder,
                              QStringList& skipped);

/// Whether the folder of a template holds more than `maxFiles` files or `maxBytes` bytes, to
/// ask before copying a big one. Stops counting at the first limit passed.
bool relatedFilesExceed(const QString& templatePath, qint64 maxFiles, qint64 maxBytes);

} // namespace exporting
