/*
 * Runs one guarded HTTP GET and supplies the proxy and time-out helpers that callers set it up
 * with. start resets the state and sends the first request. The reply's metadata, readyRead and
 * finished signals then drive onMetaData, onReadyRead and onReplyFinished, which either follow a
 * redirect with a fresh request or end the transfer through fail or succeed. Both endings go
 * through abort, which drops the reply and stops both timers, so nothing from the old reply
 * arrives after finished. m_result collects the outcome across redirect hops; m_cap, m_redirects
 * and m_statusFailure are per-transfer state that start resets.
 */
#include "httpfetch.h"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace online {

namespace {

constexpr int kDefaultTimeoutSeconds = 10;

/// Asks the system for every request, so a proxy set there is used without a restart.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

QString schemeOf(const QUrl& url) {
    return url.scheme().toLower();
}

} // namespace

// A non-positive setting falls back to the default: 0 gives 10 * 1000 = 10000 ms, and 15 gives
// 15000.
int requestTimeoutMs(const NetworkSettings& settings) {
    const int seconds =
        settings.timeoutSeconds > 0 ? settings.timeoutSeconds : kDefaultTimeoutSeconds;
    return seconds * 1000;
}

void applyProxy(QNetworkAccessManager& manager, const NetworkSettings& settings) {
    const QString host = settings.proxyHost.trimmed();
    if (host.isEmpty()) {
        // The manager takes ownership of the factory it is given.
        manager.setProxyFactory(new SystemProxyFactory);
        return;
    }
    bool ok = false;
    // A port that does not parse or lies outside 1..65535 becomes 80: "8080" gives 8080, while ""
    // or "70000" gives 80.
    const uint port = settings.proxyPort.trimmed().toUInt(&ok);
    manager.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, host,
                                   ok && port > 0 && port < 65536 ? quint16(port) : quint16(80)));
}

bool redirectAllowed(const QUrl& from, const QUrl& to, const QStringList& schemes) {
    // An https source forbids any non-https target even when "http" is in schemes, so https to
    // http is refused while http to https passes.
    const bool downgrade =
        schemeOf(from) == QLatin1String("https") && schemeOf(to) != QLatin1String("https");
    return to.isValid() && !downgrade && schemes.contains(schemeOf(to));
}

THttpFetch::THttpFetch(QNetworkAccessManager& manager, QObject* parent)
    : QObject(parent), m_manager(manager) {
    // The total timer fires once per transfer; the stall timer is restarted by hand on each chunk.
    m_totalTimer.setSingleShot(true);
    m_stallTimer.setSingleShot(true);
    connect(&m_totalTimer, &QTimer::timeout, this, [this] {
        fail(
            QStringLiteral("no complete answer within %1 s").arg(m_limits.totalTimeoutMs / 1000.0));
    });
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("no data for %1 s").arg(m_limits.stallTimeoutMs / 1000.0));
    });
}

THttpFetch::~THttpFetch() {
    dropReply();
}

void THttpFetch::start(const QUrl& url, const FetchLimits& limits, QIODevice* sink) {
    // The previous transfer is dropped and all state reset first, so start may be called on a
    // running fetch, whose finished is then never emitted.
    dropReply();
    m_limits = limits;
    m_sink = sink;
    m_result = {};
    m_statusFailure.clear();
    m_cap = limits.maxBytes;
    m_redirects = 0;
    if (!url.isValid() || !limits.schemes.contains(schemeOf(url))) {
        // Reported from the event loop, as every other outcome, so callers see one path.
        m_result.error = QStringLiteral("address not allowed: %1").arg(url.toDisplayString());
        QMetaObject::invokeMethod(
            this, [this, result = m_result] { emit finished(result); }, Qt::QueuedConnection);
        return;
    }
    if (limits.totalTimeoutMs > 0)
        m_totalTimer.start(limits.totalTimeoutMs);
    sendRequest(url);
}

void THttpFetch::abort() {
    dropReply();
    m_totalTimer.stop();
    m_stallTimer.stop();
}

void THttpFetch::sendRequest(const QUrl& url) {
    QNetworkRequest request(url);
    // Redirects are followed by hand so each hop is checked against the limits.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // Every hop goes to the network, so a cached answer never stands in for a fresh one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // Byte counts are compared with Content-Length, which a compressed body would not match.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Varlo"));
    // Set on each hop, so after redirects finalUrl holds the last address asked.
    m_result.finalUrl = url;
    m_reply = m_manager.get(request);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &THttpFetch::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &THttpFetch::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &THttpFetch::onReplyFinished);
    if (m_limits.stallTimeoutMs > 0)
        m_stallTimer.start(m_limits.stallTimeoutMs);
}

int THttpFetch::statusCode() const {
    // 0 when there is no reply or no status has arrived yet; onMetaData waits for a real status.
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

bool THttpFetch::isRedirect() const {
    const int status = statusCode();
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

void THttpFetch::onMetaData() {
    // Runs from the metadata signal and again from onReplyFinished, so repeating it must be
    // harmless; redirects are left to onReplyFinished.
    if (!m_reply || isRedirect() || statusCode() == 0)
        return;
    if (statusCode() != 200) {
        // The reply is let finish (its body unread): aborting it now makes Qt report its
        // own error for the status a second time.
        m_statusFailure =
            QStringLiteral("the server answered %1 %2")
                .arg(statusCode())
                .arg(m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
        return;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_result.contentLength = length.isValid() ? length.toLongLong() : -1;
    // With capAtContentLength the server's length replaces maxBytes as the cap, so the check below
    // cannot fail and body bytes past it fail in onReadyRead. Without it, a maxBytes of 1048576
    // and a Content-Length of 2000000 fail here before any body is read.
    if (m_limits.capAtContentLength && m_result.contentLength >= 0)
        m_cap = m_result.contentLength;
    if (m_result.contentLength > m_cap)
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_cap));
}

void THttpFetch::onReadyRead() {
    if (!m_reply)
        return;
    if (m_limits.stallTimeoutMs > 0)
        m_stallTimer.start(m_limits.stallTimeoutMs);
    // Read before the checks so the reply's buffer is drained even when the data is thrown away.
    const QByteArray data = m_reply->readAll();
    if (isRedirect() || !m_statusFailure.isEmpty())
        return; // the body of a redirect or of an error status is never used
    m_result.bytes += data.size();
    // The count includes this chunk, so the transfer fails as soon as one byte passes the cap.
    if (m_result.bytes > m_cap) {
        fail(QStringLiteral("the answer is larger than %1 bytes").arg(m_cap));
        return;
    }
    if (m_sink) {
        // A short write fails the transfer; bytes already written stay in the sink for the caller
        // to deal with.
        if (m_sink->write(data) != data.size()) {
            fail(QStringLiteral("cannot write: %1").arg(m_sink->errorString()));
            return;
        }
    } else {
        m_result.body += data;
    }
    emit progress(m_result.bytes, m_result.contentLength);
}

void THttpFetch::onReplyFinished() {
    if (!m_reply)
        return;
    if (isRedirect()) {
        followRedirect();
        return;
    }
    if (m_statusFailure.isEmpty())
        onMetaData(); // a reply may finish without its metadata signal having been seen
    if (!m_statusFailure.isEmpty()) {
        fail(m_statusFailure);
        return;
    }
    // onMetaData may have failed the transfer, for a Content-Length over the cap, which drops the
    // reply.
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    // Picks up bytes that came with the finished signal; this may itself fail and drop the reply,
    // hence the check before succeed.
    onReadyRead();
    if (m_reply)
        succeed();
}

void THttpFetch::followRedirect() {
    const QUrl from = m_reply->url();
    // A relative Location is resolved against the address just fetched.
    const QUrl to = from.resolved(QUrl::fromEncoded(m_reply->rawHeader("Location")));
    // Counted before the check, so with maxRedirects 3 the fourth redirect fails.
    if (++m_redirects > m_limits.maxRedirects) {
        fail(QStringLiteral("more than %1 redirects").arg(m_limits.maxRedirects));
        return;
    }
    if (!redirectAllowed(from, to, m_limits.schemes)) {
        fail(QStringLiteral("redirect to %1 refused").arg(to.toDisplayString()));
        return;
    }
    // The old reply goes before the new request so only one reply is ever connected, and its
    // status failure must not carry over to the next hop.
    dropReply();
    m_statusFailure.clear();
    sendRequest(to);
}

void THttpFetch::dropReply() {
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // m_reply is already null and the signals are cut before aborting, so nothing that abort
    // triggers re-enters this object.
    reply->disconnect(this);
    // Aborting a reply that has already ended (with an error of its own) makes Qt report
    // the error a second time.
    if (reply->isRunning())
        reply->abort();
    // Deleted later, as this may run inside one of the reply's own signals.
    reply->deleteLater();
}

void THttpFetch::fail(const QString& reason) {
    // Everything stops before emitting, so a handler that calls start again finds the fetch idle;
    // the partial body is cleared while bytes keeps the count received.
    abort();
    m_result.ok = false;
    m_result.error = reason;
    m_result.body.clear();
    emit finished(m_result);
}

void THttpFetch::succeed() {
    abort();
    m_result.ok = true;
    emit finished(m_result);
}

} // namespace online
