/*
 * Bridges TImportRun to Qt: each callback emits a signal from the worker thread, and the conflict
 * callback blocks on a semaphore until answerConflict or abort releases it.
 */
#include "importworker.h"

namespace importing {

TImportWorker::TImportWorker(ImportSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {
    // Registered so these types can travel through queued connections to another thread.
    qRegisterMetaType<ImportEntry>();
    qRegisterMetaType<ConflictQuestion>();
    qRegisterMetaType<ImportReport>();
    ImportCallbacks callbacks;
    callbacks.started = [this](int index, int count, const QString& from, const QString& to) {
        emit entryStarted(index, count, from, to);
    };
    callbacks.fileProgress = [this](int percent) { emit fileProgress(percent); };
    callbacks.done = [this](const ImportEntry& entry) { emit entryDone(entry); };
    callbacks.askConflict = [this](const ConflictQuestion& question) {
        return waitForAnswer(question);
    };
    m_run = std::make_unique<TImportRun>(m_settings, callbacks);
}

void TImportWorker::run() {
    const ImportReport report = m_run->run();
    emit finished(report);
}

ConflictAnswer TImportWorker::waitForAnswer(const ConflictQuestion& question) {
    if (m_aborted)
        return ConflictAnswer::Abort;
    emit conflictAsked(question);
    m_answered.acquire();
    // abort also releases the semaphore, so the flag is checked again to tell its wake-up from a
    // real answer.
    return m_aborted ? ConflictAnswer::Abort : ConflictAnswer(m_answer.load());
}

void TImportWorker::answerConflict(ConflictAnswer answer) {
    m_answer = int(answer);
    m_answered.release();
}

void TImportWorker::abort() {
    m_aborted = true;
    m_run->requestStop();
    m_answered.release();
}

} // namespace importing
