#pragma once

#include "importrun.h"

#include <QObject>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace importing {

/// Runs an import on a worker thread (move it there, then call run() through a queued
/// call). It reads and copies only its own files and objects; each step reaches the GUI
/// through queued signals. On a conflict it emits conflictAsked() and waits for
/// answerConflict(); abort() (any thread) stops the copy and releases that wait.
class TImportWorker : public QObject {
    Q_OBJECT
public:
    explicit TImportWorker(ImportSettings settings, QObject* parent = nullptr);

    /// Thread-safe.
    void answerConflict(importing::ConflictAnswer answer);
    /// Thread-safe: stops after the current block, leaving no partial file.
    void abort();

public slots:
    void run();

signals:
    void entryStarted(int index, int count, const QString& from, const QString& to);
    void fileProgress(int percent);
    void entryDone(const importing::ImportEntry& entry);
    void conflictAsked(const importing::ConflictQuestion& question);
    void finished(const importing::ImportReport& report);

private:
    ConflictAnswer waitForAnswer(const ConflictQuestion& question);

    ImportSettings m_settings;
    std::unique_ptr<TImportRun> m_run;
    QSemaphore m_answered;
    std::atomic<int> m_answer = int(ConflictAnswer::Skip);
    std::atomic_bool m_aborted = false;
};

} // namespace importing

Q_DECLARE_METATYPE(importing::ImportEntry)
Q_DECLARE_METATYPE(importing::ConflictQuestion)
Q_DECLARE_METATYPE(importing::ImportReport)
