#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QMimeData;

namespace playlists {

/// Rows dragged out of one of our lists: `format` carries the owning model's address and the
/// rows, so that they come back only to the list they left; the files go along as URLs for
/// any other drop target.
QMimeData* encodeListRows(const QString& format, const void* owner, const QList<int>& rows,
                          const QStringList& paths);
/// The rows `owner` sent in `format`, those below `rowCount`; empty when another list sent
/// them.
QList<int> decodeListRows(const QMimeData& data, const QString& format, const void* owner,
                          int rowCount);
/// The local files among the dropped URLs.
QStringList droppedLocalPaths(const QMimeData& data);

} // namespace playlists
