#pragma once

#include "findreplace.h"

#include <QObject>

#include <atomic>

namespace operations {

/// One file's plan, tagged with the caller's index of that file.
struct PlannedReplacement {
    int index = 0;
    FileReplacement plan;
};

/// Plans "Replace All" over copied field values away from the GUI thread.
///
/// Lives on a worker thread: run() goes through the values and sends the plans of files that
/// change (or fail) in batches; the GUI thread applies them to its files, which the worker
/// never touches. stop() may be called from any thread and is answered after the value being
/// matched, which the pattern's step limit keeps short.
class TReplaceWorker : public QObject {
    Q_OBJECT
public:
    TReplaceWorker(QList<FindValues> values, TTextMatcher matcher, FindFields fields);

    /// Thread-safe: ends run() after the current value.
    void stop() { m_stop.store(true); }

public slots:
    void run();

signals:
    void progress(int done, int total);
    void planned(const QList<operations::PlannedReplacement>& plans);
    /// Sent last; `stopped` when stop() ended the run early.
    void finished(bool stopped);

private:
    QList<FindValues> m_values;
    TTextMatcher m_matcher;
    FindFields m_fields;
    std::atomic<bool> m_stop{false};
};

} // namespace operations

Q_DECLARE_METATYPE(QList<operations::PlannedReplacement>)
