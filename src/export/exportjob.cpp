/*
 * Writes an export on the GUI thread: `start` opens a `QSaveFile`, builds the format's writer and
 * schedules `writeSlice`, which hands up to 500 files per event-loop turn to the writer and
 * reschedules itself until the list is done, then commits the file. `finish` is the one exit: it
 * discards the temporary file on failure and emits `finished` with the files the writer left out.
 * The free functions walk a template's folder, to copy what lies beside it or to check whether it
 * is too big to copy.
 */
#include "exportjob.h"

#include "exportwriter.h"

#include "tags/audiofile.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTimer>

namespace exporting {

namespace {

constexpr int kSliceSize = 500;

} // namespace

TExportJob::TExportJob(const ExportOptions& options, QList<tags::TMP3*> files,
                       const QString& outputPath, QObject* parent)
    : QObject(parent), m_options(options), m_files(std::move(files)), m_file(outputPath) {
    // The writer gets the output path through the options, so m3u lines can be made relative to
    // the document's own folder.
    m_options.outputPath = outputPath;
}

TExportJob::~TExportJob() = default;

void TExportJob::start() {
    // On these early failures `finished` is emitted before `start` returns.
    if (!m_file.open(QIODevice::WriteOnly)) {
        finish(tags::Status::error(tags::ErrorCode::WriteFailed, m_file.errorString()));
        return;
    }
    if (const tags::Status created = createExportWriter(m_options, m_file, m_writer); !created) {
        finish(created);
        return;
    }
    m_writer->begin();
    // Writing begins on a later event-loop turn, so `start` returns first, and progress and
    // `finished` always come from the loop.
    QTimer::singleShot(0, this, &TExportJob::writeSlice);
}

void TExportJob::writeSlice() {
    // A stop is seen only between slices, so up to 500 more files may be written after `stop` is
    // called.
    if (m_stopRequested) {
        finish(tags::Status::error(tags::ErrorCode::WriteFailed, tr("Stopped")));
        return;
    }
    // With 1200 files, the slices end at 500, 1000 and 1200, and progress reports those counts out
    // of 1200.
    const qsizetype end = qMin(m_next + kSliceSize, m_files.size());
    for (; m_next < end; ++m_next) {
        tags::TMP3& file = *m_files[m_next];
        // A file the writer refuses is listed as "PATH: reason" and the export goes on.
        if (const tags::Status added = m_writer->add(file); !added)
            m_leftOut << file.FilePath() + QStringLiteral(": ") + added.message();
    }
    emit progress(int(m_next), int(m_files.size()));
    if (m_next < m_files.size()) {
        QTimer::singleShot(0, this, &TExportJob::writeSlice);
        return;
    }
    tags::Status status = m_writer->finish();
    // The file is committed only if the writer succeeded, and a failed commit replaces the success
    // status.
    if (status && !m_file.commit())
        status = tags::Status::error(tags::ErrorCode::WriteFailed, m_file.errorString());
    finish(status);
}

void TExportJob::finish(const tags::Status& status) {
    // Cancelling means the later commit never happens, so the old file stays as it was; when
    // opening failed the file is not open and there is nothing to cancel.
    if (!status && m_file.isOpen())
        m_file.cancelWriting();
    emit finished(status, m_leftOut);
}

tags::Status copyRelatedFiles(const QString& templatePath, const QString& targetFolder,
                              QStringList& skipped) {
    const QFileInfo templateInfo(templatePath);
    const QDir source(templateInfo.absolutePath());
    // When the template already sits in the target folder there is nothing to copy.
    if (QDir::cleanPath(source.absolutePath()) ==
        QDir::cleanPath(QDir(targetFolder).absolutePath()))
        return tags::Status::success();
    QDirIterator it(source.absolutePath(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The template itself is skipped, and so is everything that already exists at the target.
        if (QFileInfo(path) == templateInfo)
            continue;
        const QString relative = source.relativeFilePath(path);
        const QString target = QDir(targetFolder).filePath(relative);
        // Folders are recreated, hidden entries included, so the files below them have somewhere
        // to go.
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        if (QFileInfo::exists(target)) {
            skipped << relative;
            continue;
        }
        // The first copy that fails ends the walk; files already copied stay in place.
        if (!QFile::copy(path, target))
            return tags::Status::error(tags::ErrorCode::WriteFailed,
                                       QStringLiteral("cannot copy \"%1\"").arg(relative));
    }
    return tags::Status::success();
}

// Counts only files, the template included, in every subfolder. With `maxFiles` 100 it returns
// true on the 101st file without looking further.
bool relatedFilesExceed(const QString& templatePath, qint64 maxFiles, qint64 maxBytes) {
    qint64 count = 0;
    qint64 bytes = 0;
    QDirIterator it(QFileInfo(templatePath).absolutePath(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
        if (++count > maxFiles || bytes > maxBytes)
            return true;
    }
    return false;
}

} // namespace exporting
