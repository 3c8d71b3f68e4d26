/*
 * Decides when an automatic update check is due, converts the stored last-check date to and from a
 * day count, and runs the check itself. TUpdateChecker fetches the version file through its
 * THttpFetch with a size cap and timeout, then evaluate parses it with readVersionFile and
 * compares the newest version with the running product; results and failures both leave through
 * the finished signal.
 */
#include "updatecheck.h"

#include <cmath>

namespace online {

namespace {

constexpr int kCheckIntervalDays = 7;
// Day zero of the stored form as a Julian day number, so a stored value is a difference of Julian
// days: 31 December 1899 stores as 1.0.
const qint64 kStoredDateEpoch = QDate(1899, 12, 30).toJulianDay();

} // namespace

QString versionFileAddress(const QString& storedOverride) {
    const QString address = storedOverride.trimmed();
    // An override of only blanks counts as none.
    return address.isEmpty() ? QString::fromLatin1(kBuiltInVersionFileUrl) : address;
}

double storedCheckDate(const QDate& date) {
    return double(date.toJulianDay() - kStoredDateEpoch);
}

std::optional<QDate> checkDateFromStored(double stored) {
    // NaN, infinities and values beyond ten million days are rejected before converting; floor
    // drops a time-of-day fraction, so 45000.75 gives the same date as 45000.
    if (!std::isfinite(stored) || std::abs(stored) > 1e7)
        return std::nullopt;
    return QDate::fromJulianDay(kStoredDateEpoch + qint64(std::floor(stored)));
}

bool isUpdateCheckDue(const std::optional<QDate>& lastCheck, const QDate& today) {
    if (!lastCheck || !lastCheck->isValid())
        return true;
    // Six days after the last check gives 6, not due; seven gives 7, due; a negative count means
    // the stored date lies after today.
    const qint64 days = lastCheck->daysTo(today);
    return days < 0 || days >= kCheckIntervalDays;
}

TUpdateChecker::TUpdateChecker(const NetworkSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_fetch(m_manager) {
    // The proxy goes onto the manager before any request is made through it.
    applyProxy(m_manager, settings);
    connect(&m_fetch, &THttpFetch::finished, this, [this](const FetchResult& result) {
        // A failed fetch yields a result of the default Failed kind carrying only the fetch error.
        if (!result.ok) {
            UpdateCheckResult failed;
            failed.error = result.error;
            emit finished(failed);
            return;
        }
        emit finished(evaluate(result.body, m_running, m_languageCode));
    });
}

void TUpdateChecker::start(const QString& address, const TProductInfo& running,
                           const QString& languageCode) {
    // Product and language are kept for the finished handler, which evaluates the body when the
    // fetch ends.
    m_running = running;
    m_languageCode = languageCode;
    FetchLimits limits;
    limits.maxBytes = kMaxVersionFileBytes;
    limits.totalTimeoutMs = requestTimeoutMs(m_settings);
    m_fetch.start(QUrl(address.trimmed()), limits);
}

void TUpdateChecker::cancel() {
    m_fetch.abort();
}

UpdateCheckResult TUpdateChecker::evaluate(const QByteArray& document, const TProductInfo& running,
                                           const QString& languageCode) {
    const VersionFileResult read = readVersionFile(document, running.productId, languageCode);
    UpdateCheckResult result;
    // A read error counts only when no version was found; with a version found, the error is
    // ignored and the comparison goes ahead.
    if (!read.foundVersion && !read.error.isEmpty()) {
        result.error = QStringLiteral("the version file cannot be read: ") + read.error;
        return result;
    }
    // No version and no error gives UpToDate, as does a newest version that isNewer does not
    // accept.
    result.kind = read.foundVersion && isNewer(read.newest, running) ? UpdateCheckResult::NewVersion
                                                                     : UpdateCheckResult::UpToDate;
    result.newest = read.newest;
    return result;
}

} // namespace online
