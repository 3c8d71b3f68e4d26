// Planning "Replace All" on a worker thread.
#include "replaceworker.h"

namespace operations {

namespace {
/// Files per batch of plans and progress report: often enough for a live progress bar, rare
/// enough that the GUI thread is not flooded with events.
constexpr int kBatchSize = 500;
} // namespace

TReplaceWorker::TReplaceWorker(QList<FindValues> values, TTextMatcher matcher, FindFields fields)
    : m_values(std::move(values)), m_matcher(std::move(matcher)), m_fields(fields) {
    qRegisterMetaType<QList<operations::PlannedReplacement>>();
}

void TReplaceWorker::run() {
    const int total = int(m_values.size());
    QList<PlannedReplacement> batch;
    for (int i = 0; i < total; ++i) {
        if (m_stop.load()) {
            emit planned(batch);
            emit finished(true);
            return;
        }
        FileReplacement plan = planReplaceAll(m_values[i], m_matcher, m_fields);
        if (!plan.changes.isEmpty() || !plan.error.isEmpty())
            batch.append({i, std::move(plan)});
        if ((i + 1) % kBatchSize == 0) {
            emit planned(batch);
            batch.clear();
            emit progress(i + 1, total);
        }
    }
    emit planned(batch);
    emit progress(total, total);
    emit finished(false);
}

} // namespace operations
