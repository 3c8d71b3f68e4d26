#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;

namespace online {

/// The connection settings of the options dialog's Online page.
struct NetworkSettings {
    QString proxyHost;       ///< FreeDBProxy; empty: the system's proxy settings
    QString proxyPort;       ///< ProxyServerPort; "80" when a host is set and this is blank
    int timeoutSeconds = 10; ///< FreeDBTimeout; 0 means the default
};

/// The whole-request time limit in milliseconds: 0 seconds stands for the default 10.
int requestTimeoutMs(const NetworkSettings& settings);
/// Points `manager` at the stored proxy when a host is set, else at the system's proxy.
void applyProxy(QNetworkAccessManager& manager, const NetworkSettings& settings);

/// What one transfer may do; anything beyond is a failure, never a partial success.
struct FetchLimits {
    /// Schemes the address and every redirect may use ("http", "https").
    QStringList schemes = {QStringLiteral("http"), QStringLiteral("https")};
    qint64 maxBytes = 1 << 20; ///< the body cap
    /// The body cap is the Content-Length when the server sends one (for downloads whose
    /// declared size is their own).
    bool capAtContentLength = false;
    int totalTimeoutMs = 10000; ///< the whole request, redirects included; 0: none
    int stallTimeoutMs = 0;     ///< the longest wait for the next bytes; 0: none
    int maxRedirects = 3;
};

/// Whether a redirect from `from` to `to` may be followed: `to` uses one of `schemes` and an
/// https address never leads to a plain one.
bool redirectAllowed(const QUrl& from, const QUrl& to, const QStringList& schemes);

/// How a transfer ended.
struct FetchResult {
    bool ok = false;
    QString error;             ///< why it failed, for the user
    QByteArray body;           ///< the body, when no sink was given
    qint64 bytes = 0;          ///< body bytes received
    qint64 contentLength = -1; ///< the final response's Content-Length; -1 when absent
    QUrl finalUrl;
};

/// One asynchronous GET with every limit a program fetching from servers it does not control
/// needs: allowed schemes, at most a few redirects and never from https to http, TLS errors
/// failing, time and size limits, and anything but status 200 failing. The body goes into
/// memory or into `sink`. Lives on the thread of its network manager.
class THttpFetch : public QObject {
    Q_OBJECT
public:
    explicit THttpFetch(QNetworkAccessManager& manager, QObject* parent = nullptr);
    ~THttpFetch() override;

    /// Starts the transfer; `finished` is emitted exactly once, later, unless aborted.
    void start(const QUrl& url, const FetchLimits& limits, QIODevice* sink = nullptr);
    /// Ends the transfer without emitting `finished`.
    void abort();
    bool isRunning() const { return m_reply != nullptr; }

signals:
    void progress(qint64 received, qint64 total);
    void finished(const online::FetchResult& result);

private:
    void sendRequest(const QUrl& url);
    void onMetaData();
    void onReadyRead();
    void onReplyFinished();
    void followRedirect();
    void fail(const QString& reason);
    void succeed();
    void dropReply();
    bool isRedirect() const;
    int statusCode() const;

    QNetworkAccessManager& m_manager;
    FetchLimits m_limits;
    QPointer<QIODevice> m_sink;
    QPointer<QNetworkReply> m_reply;
    QTimer m_totalTimer;
    QTimer m_stallTimer;
    FetchResult m_result;
    qint64 m_cap = 0;
    QString m_statusFailure; ///< set by a status other than 200 until the reply ends
    int m_redirects = 0;
};

} // namespace online
