#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <memory>

/// One canned HTTP answer of the loopback server.
struct CannedResponse {
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    bool sendContentLength = true;
    /// Above 0: the body goes out `dripBytes` at a time per interval, as a slow server.
    int dripIntervalMs = 0;
    int dripBytes = 1;
    /// Above 0: the connection closes after this many body bytes (a cut-off transfer).
    qint64 cutAfter = 0;
};

/// The certificate of the https loopback server (for 127.0.0.1, in tests/data/online).
inline QSslCertificate loopbackCertificate() {
    QFile file(QStringLiteral(VARLO_TEST_DATA "/online/loopback-cert.pem"));
    file.open(QIODevice::ReadOnly);
    return QSslCertificate(&file, QSsl::Pem);
}

/// Makes this process trust the https loopback server, as a system would trust a real one.
inline void trustLoopbackServer() {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificate(loopbackCertificate());
    QSslConfiguration::setDefaultConfiguration(config);
}

/// An HTTP (or https) server on 127.0.0.1 for tests, on a thread of its own so that a test
/// may block (waiting for varlo-cli) while it answers. Unknown paths answer 404 with HTML.
class LoopbackServer {
public:
    enum Scheme { Http, Https };

    explicit LoopbackServer(Scheme scheme = Http) : m_scheme(scheme) {
        m_anchor.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_anchor,
            [this] {
                if (m_scheme == Https) {
                    auto server = std::make_unique<QSslServer>();
                    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
                    config.setLocalCertificate(loopbackCertificate());
                    QFile key(QStringLiteral(VARLO_TEST_DATA "/online/loopback-key.pem"));
                    key.open(QIODevice::ReadOnly);
                    config.setPrivateKey(QSslKey(&key, QSsl::Ec));
                    server->setSslConfiguration(config);
                    m_server = std::move(server);
                } else {
                    m_server = std::make_unique<QTcpServer>();
                }
                QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable,
                                 m_server.get(), [this] { accept(); });
                m_server->listen(QHostAddress::LocalHost);
                m_port = m_server->serverPort();
            },
            Qt::BlockingQueuedConnection);
    }
    ~LoopbackServer() {
        QMetaObject::invokeMethod(
            &m_anchor, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Answers requests whose target starts with `prefix` ("/path" or "/path?artist=A") with
    /// `response`; the longest matching prefix wins.
    void route(const QString& prefix, const CannedResponse& response) {
        QMutexLocker lock(&m_mutex);
        m_routes.insert(prefix, response);
    }
    /// Answers `path` with a redirect to `location`.
    void redirect(const QString& path, const QByteArray& location) {
        CannedResponse response;
        response.status = 302;
        response.headers = {{"Location", location}};
        route(path, response);
    }
    QUrl url(const QString& pathAndQuery) const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(m_scheme == Https ? "https" : "http")
                        .arg(m_port)
                        .arg(pathAndQuery));
    }
    /// Every request target received, in order ("/path?query").
    QStringList requests() const {
        QMutexLocker lock(&m_mutex);
        return m_requests;
    }

private:
    /// Lives on the server thread so that everything created from it does too.
    struct Anchor : QObject {};

    void accept() {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                socket->setProperty("request",
                                    socket->property("request").toByteArray() + socket->readAll());
                const QByteArray request = socket->property("request").toByteArray();
                if (request.contains("\r\n\r\n") && !socket->property("answered").toBool()) {
                    socket->setProperty("answered", true);
                    answer(socket, request);
                }
            });
        }
    }

    void answer(QTcpSocket* socket, const QByteArray& request) {
        const QString target = QString::fromLatin1(request.split(' ').value(1));
        CannedResponse response;
        {
            QMutexLocker lock(&m_mutex);
            m_requests << target;
            response = notFound();
            qsizetype longest = -1;
            for (auto it = m_routes.cbegin(); it != m_routes.cend(); ++it)
                if (target.startsWith(it.key()) && it.key().size() > longest) {
                    longest = it.key().size();
                    response = it.value();
                }
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Canned\r\n";
        for (const auto& [name, value] : response.headers)
            head += name + ": " + value + "\r\n";
        if (response.sendContentLength)
            head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        if (response.dripIntervalMs > 0) {
            drip(socket, response.body, response.dripIntervalMs, response.dripBytes);
            return;
        }
        socket->write(response.cutAfter > 0 ? response.body.left(response.cutAfter)
                                            : response.body);
        socket->disconnectFromHost();
    }

    static void drip(QTcpSocket* socket, const QByteArray& body, int intervalMs, int bytes) {
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent, bytes] {
            if (*sent >= body.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(body.mid(*sent, bytes));
            *sent += bytes;
        });
        timer->start(intervalMs);
    }

    static CannedResponse notFound() {
        CannedResponse response;
        response.status = 404;
        response.headers = {{"Content-Type", "text/html"}};
        response.body = "<html><body><h1>Not Found</h1></body></html>";
        return response;
    }

    Scheme m_scheme;
    QThread m_thread;
    Anchor m_anchor;
    std::unique_ptr<QTcpServer> m_server;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QHash<QString, CannedResponse> m_routes;
    QStringList m_requests;
};
