#pragma once

#include "httpfetch.h"
#include "productinfo.h"

#include <QDate>
#include <QNetworkAccessManager>
#include <QObject>
#include <optional>

namespace online {

/// The address of the version file shipped with the program; empty until there is a server,
/// which keeps the automatic check silent.
inline constexpr char kBuiltInVersionFileUrl[] = "";

/// The version file address: the "S:VersionFileURL" override, else the built-in one.
QString versionFileAddress(const QString& storedOverride);

/// Whether the automatic check is due: a week after the last one, or when none is stored.
/// A stored date in the future counts as due, so a wrong clock cannot block checks.
bool isUpdateCheckDue(const std::optional<QDate>& lastCheck, const QDate& today);

/// The stored form of the last check's date: days since 30 December 1899, as the settings
/// store has always kept it.
double storedCheckDate(const QDate& date);
/// The date of a stored value; nothing for a value that is no date.
std::optional<QDate> checkDateFromStored(double stored);

/// How a check ended.
struct UpdateCheckResult {
    enum Kind { UpToDate, NewVersion, Failed };
    Kind kind = Failed;
    TProductInfo newest; ///< for NewVersion
    QString error;       ///< for Failed
};

/// Fetches the version file (in memory, never into the working folder) and compares its
/// newest version with the running one. Asynchronous on the thread it lives on.
class TUpdateChecker : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxVersionFileBytes = 256 * 1024;

    explicit TUpdateChecker(const NetworkSettings& settings, QObject* parent = nullptr);

    /// Starts a check of `address` for a version of `running` above it, with the file
    /// descriptions in `languageCode`.
    void start(const QString& address, const TProductInfo& running, const QString& languageCode);
    /// Ends the check without `finished`.
    void cancel();

    /// The result for a fetched version file.
    static UpdateCheckResult evaluate(const QByteArray& document, const TProductInfo& running,
                                      const QString& languageCode);

signals:
    void finished(const online::UpdateCheckResult& result);

private:
    NetworkSettings m_settings;
    QNetworkAccessManager m_manager;
    THttpFetch m_fetch;
    TProductInfo m_running;
    QString m_languageCode;
};

} // namespace online
