/*
 * Packs dragged rows as the sending model's address followed by the row numbers, with the files
 * also attached as URLs. Only the same model unpacks the rows again, so other drop targets see the
 * files alone.
 */
#include "listrowsmime.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <QUrl>

namespace playlists {

QMimeData* encodeListRows(const QString& format, const void* owner, const QList<int>& rows,
                          const QStringList& paths) {
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << quintptr(owner);
    for (int row : rows)
        stream << row;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    auto* data = new QMimeData;
    data->setData(format, encoded);
    data->setUrls(urls);
    return data;
}

QList<int> decodeListRows(const QMimeData& data, const QString& format, const void* owner,
                          int rowCount) {
    QDataStream stream(data.data(format));
    quintptr source = 0;
    stream >> source;
    QList<int> rows;
    // A different address yields no rows.
    if (source != quintptr(owner))
        return rows;
    while (!stream.atEnd()) {
        int row = -1;
        stream >> row;
        // Values that are out of range or failed to read are skipped one by one, e.g. row 7 with
        // rowCount 5, and the rest are kept.
        if (stream.status() == QDataStream::Ok && row >= 0 && row < rowCount)
            rows << row;
    }
    return rows;
}

QStringList droppedLocalPaths(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    return paths;
}

} // namespace playlists
