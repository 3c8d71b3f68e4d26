#pragma once

#include "httpfetch.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <memory>

namespace online {

/// The local name for a download: the address's last path segment, decoded and made a
/// plain file name (no folders, no leading dots), never empty.
QString downloadFileName(const QUrl& url);
/// `folder`/`name`, numbered " (1)", " (2)" ... before the extension while that name or its
/// ".part" file is taken, so nothing is ever overwritten.
QString freeDownloadPath(const QString& folder, const QString& name);

/// How a download ended.
struct DownloadResult {
    bool ok = false;
    QString path;  ///< the complete, verified file
    QString error; ///< why nothing was kept
};

/// Downloads an installer into a folder without ever running it: the bytes go to
/// "NAME.part", which becomes NAME only when its length equals the declared size
/// (Content-Length, else the version file's size) and its SHA-256 the expected digest.
/// Anything else deletes the part file, as does a server sending nothing for the time-out.
/// Only https addresses are fetched.
class TSafeDownload : public QObject {
    Q_OBJECT
public:
    explicit TSafeDownload(const NetworkSettings& settings, QObject* parent = nullptr);
    ~TSafeDownload() override;

    /// `declaredSize` is the version file's size, used when the server sends no length;
    /// `sha256` the expected hex digest, or empty.
    void start(const QUrl& url, const QString& folder, qint64 declaredSize, const QString& sha256);
    /// Stops the download and deletes the part file; no `finished` follows.
    void abort();

signals:
    void progress(qint64 received, qint64 total);
    void finished(const online::DownloadResult& result);

private:
    void onFetched(const FetchResult& result);
    QString verify(const FetchResult& result);
    void finish(DownloadResult result);
    void discardPart();

    QNetworkAccessManager m_manager;
    THttpFetch m_fetch;
    std::unique_ptr<QFile> m_part;
    QString m_target;
    qint64 m_declaredSize = 0;
    QString m_sha256;
    int m_stallTimeoutMs = 0; ///< the longest wait for the next bytes: the time-out setting
};

} // namespace online
