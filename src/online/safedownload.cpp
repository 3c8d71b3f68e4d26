/*
 * Downloads a file over https into a ".part" file and keeps it under a free name only after
 * checking it. start picks the final path with freeDownloadPath, creates the part file exclusively
 * and hands it to THttpFetch as the sink. onFetched then runs verify for length, flush and
 * checksum, and either renames the part file into place or deletes it. abort and every failure go
 * through discardPart, so a part file does not outlive its transfer.
 */
#include "safedownload.h"

#include "operations/namebuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace online {

namespace {

const QString kPartSuffix = QStringLiteral(".part");

QString sha256Of(QFile& file) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Read from the start through the same handle that was written, so the digest covers the whole
    // file.
    file.seek(0);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

QString downloadFileName(const QUrl& url) {
    // The last segment is cut from the encoded path, so an encoded "/" cannot add folders.
    const QString segment = QUrl::fromPercentEncoding(
        url.path(QUrl::FullyEncoded).section(QLatin1Char('/'), -1).toLatin1());
    QString name = operations::sanitizeFileName(segment).trimmed();
    // Dots are stripped after cleaning, so ".hidden" becomes "hidden" and "..", left empty,
    // becomes "download".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.trimmed().isEmpty() ? QStringLiteral("download") : name;
}

QString freeDownloadPath(const QString& folder, const QString& name) {
    const QDir dir(folder);
    const QFileInfo info(name);
    // A name with no base, such as ".cfg", is numbered as a whole into ".cfg (1)"; "setup.tar.gz"
    // splits into "setup.tar" and ".gz", giving "setup.tar (1).gz".
    const QString base = info.completeBaseName().isEmpty() ? name : info.completeBaseName();
    const QString suffix = info.completeBaseName().isEmpty() || info.suffix().isEmpty()
                               ? QString()
                               : QLatin1Char('.') + info.suffix();
    QString candidate = dir.filePath(name);
    // Both the name and its .part file must be free, so the name of a download in progress is not
    // reused.
    for (int n = 1; QFileInfo::exists(candidate) || QFileInfo::exists(candidate + kPartSuffix); ++n)
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(suffix));
    return candidate;
}

TSafeDownload::TSafeDownload(const NetworkSettings& settings, QObject* parent)
    : QObject(parent), m_fetch(m_manager), m_stallTimeoutMs(requestTimeoutMs(settings)) {
    applyProxy(m_manager, settings);
    connect(&m_fetch, &THttpFetch::progress, this, &TSafeDownload::progress);
    connect(&m_fetch, &THttpFetch::finished, this, &TSafeDownload::onFetched);
}

TSafeDownload::~TSafeDownload() {
    abort();
}

void TSafeDownload::start(const QUrl& url, const QString& folder, qint64 declaredSize,
                          const QString& sha256) {
    abort();
    m_declaredSize = declaredSize;
    m_sha256 = sha256.trimmed().toLower();
    m_target = freeDownloadPath(folder, downloadFileName(url));
    m_part = std::make_unique<QFile>(m_target + kPartSuffix);
    // NewOnly makes creation fail instead of opening a file that appeared after the free-name
    // check.
    if (!m_part->open(QIODevice::ReadWrite | QIODevice::NewOnly)) {
        const QString reason = m_part->errorString();
        m_part.reset();
        // Queued so this failure arrives from the event loop, like a fetch result.
        QMetaObject::invokeMethod(
            this,
            [this, reason] {
                emit finished({false, {}, QStringLiteral("cannot create the file: ") + reason});
            },
            Qt::QueuedConnection);
        return;
    }
    FetchLimits limits;
    limits.schemes = {QStringLiteral("https")};
    // Without a Content-Length the declared size is the cap; with one, capAtContentLength makes
    // the server's length the cap.
    limits.maxBytes = declaredSize;
    limits.capAtContentLength = true;
    // No total limit, so a large file is not cut off by time; only a stall longer than the
    // time-out setting ends it.
    limits.totalTimeoutMs = 0;
    limits.stallTimeoutMs = m_stallTimeoutMs;
    m_fetch.start(url, limits, m_part.get());
}

void TSafeDownload::abort() {
    m_fetch.abort();
    discardPart();
}

void TSafeDownload::discardPart() {
    if (!m_part)
        return;
    m_part->close();
    m_part->remove();
    m_part.reset();
}

QString TSafeDownload::verify(const FetchResult& result) {
    if (!result.ok)
        return result.error;
    // For example, with no Content-Length, a declared 5000000 and 4999000 received, the download
    // counts as cut off.
    const qint64 expected = result.contentLength >= 0 ? result.contentLength : m_declaredSize;
    if (result.bytes != expected)
        return QStringLiteral("the download was cut off: %1 of %2 bytes")
            .arg(result.bytes)
            .arg(expected);
    // Buffered bytes are written out before hashing, so a late write error is reported as such.
    if (!m_part->flush())
        return QStringLiteral("cannot write: ") + m_part->errorString();
    if (!m_sha256.isEmpty() && sha256Of(*m_part) != m_sha256)
        return QStringLiteral("the file does not match its SHA-256 checksum");
    return {};
}

void TSafeDownload::onFetched(const FetchResult& result) {
    const QString error = verify(result);
    if (!error.isEmpty()) {
        discardPart();
        emit finished({false, {}, error});
        return;
    }
    // Closed before the rename, which works on the file by its name.
    m_part->close();
    // The final name may have been taken while downloading: look again, never replace.
    const QString target =
        QFileInfo::exists(m_target)
            ? freeDownloadPath(QFileInfo(m_target).absolutePath(), QFileInfo(m_target).fileName())
            : m_target;
    if (!QFile::rename(m_part->fileName(), target)) {
        discardPart();
        emit finished({false, {}, QStringLiteral("cannot rename the finished download")});
        return;
    }
    m_part.reset();
    emit finished({true, target, {}});
}

} // namespace online
